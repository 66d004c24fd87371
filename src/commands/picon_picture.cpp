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
ShownPicture ReadPicture(const std::string& path, Make make) {
    ShownPicture shown;
    std::error_code ec;
    if (PictureFormatOf(path) == PictureFormat::Other) {
        shown.problem = "рисунки с таким расширением не показываются";
    } else if (!std::filesystem::is_regular_file(PathFromText(path), ec)) {
        shown.problem = "файл не найден";
    } else {
        try {
            const std::vector<uint8_t> bytes = ReadWholeFile(path);
            PngPicture picture = make(bytes);
            shown.width = picture.width;
            shown.height = picture.height;
            shown.rowBytes = picture.rowBytes;
            shown.rgba = std::move(picture.pixels);
        } catch (const std::exception& e) {
            // Shown to the user in place of the picture; the window goes on.
            shown = ShownPicture{};
            shown.problem = e.what();
        }
        if (shown.problem.empty() && (shown.width <= 0 || shown.height <= 0)) {
            shown = ShownPicture{};
            shown.problem = "рисунок пуст";
        }
    }
    return shown;
}

}  // namespace

ShownPicture ReadShownPicture(const std::string& path) {
    return ReadPicture(path, [](std::span<const uint8_t> bytes) { return DecodePicture(bytes); });
}

ShownPicture ReadReceiverPicture(const std::string& path, const PictureLook& look) {
    return ReadPicture(path, [&look](std::span<const uint8_t> bytes) {
        return RenderReceiverPicture(bytes, look).picture;
    });
}

std::string PictureProblemText(const std::string& path, const std::string& problem) {
    return "Не удалось показать рисунок \"" + path + "\": " + problem;
}

}  // namespace picon
