/*
 * Reads a picon file into pixels, or gives a text saying why there are none. Both readers go
 * through one shared routine that does the checks and catches the exceptions; they differ only in
 * the step they hand it, plain decoding or rendering under a look.
 */
#include "commands/picon_picture.h"

#include <exception>
#include <filesystem>
#include <span>
#include <system_error>

#include "export/picture.h"
#include "export/picture_decode.h"
#include "fileio/path_text.h"
#include "fileio/whole_file.h"

namespace picon {

namespace {

// The picture `make` gives of the file's bytes, or why there is none.
template <class Make>
std::string ReadPicture(const std::string& path, RgbaPicture& picture, Make make) {
    // Emptied first, so a refusal below does not leave the previous picture with the caller.
    picture = RgbaPicture{};
    std::error_code ec;
    if (PictureFormatOf(path) == PictureFormat::Other)
        return "рисунки с таким расширением не показываются";
    // With ec a failed lookup counts as not found instead of throwing, which matters because this
    // line is outside the try.
    if (!std::filesystem::is_regular_file(PathFromText(path), ec)) return "файл не найден";
    try {
        make(ReadWholeFile(path), picture);
    } catch (const std::exception& e) {
        // Shown to the user in place of the picture; the window goes on.
        picture = RgbaPicture{};
        return e.what();
    }
    // A decoder may return without throwing and still give no pixels; after this test an empty
    // result means both sides are above 0.
    if (picture.width <= 0 || picture.height <= 0) {
        picture = RgbaPicture{};
        return "рисунок пуст";
    }
    return {};
}

}  // namespace

std::string ReadShownPicture(const std::string& path, RgbaPicture& picture) {
    return ReadPicture(path, picture, [](std::span<const uint8_t> bytes, RgbaPicture& out) {
        out = DecodePicture(bytes);
    });
}

std::string ReadReceiverPicture(const std::string& path, const PictureLook& look,
                                RgbaPicture& picture) {
    return ReadPicture(path, picture, [&look](std::span<const uint8_t> bytes, RgbaPicture& out) {
        out = RenderReceiverPicture(bytes, look).picture;
    });
}

std::string PictureProblemText(const std::string& path, const std::string& problem) {
    return "Не удалось показать рисунок \"" + path + "\": " + problem;
}

}  // namespace picon
