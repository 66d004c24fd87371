/*
 * Reads a picon file into RGBA rows for display and tells whether it is to be shown on black. A
 * failure becomes text in problem, with no pixels beside it, so callers can test that one field.
 * ShownOnBlack takes the same structure and hands the decision to the export's OnBlack.
 */
#include "commands/picon_picture.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "export/picture.h"
#include "export/picture_decode.h"
#include "fileio/path_text.h"
#include "fileio/whole_file.h"

namespace picon {

ShownPicture ReadShownPicture(const std::string& path) {
    ShownPicture shown;
    std::error_code ec;
    // The extension only decides whether to try at all, before the disk is touched; the decoder
    // gets the bytes without the path.
    if (PictureFormatOf(path) == PictureFormat::Other) {
        shown.problem = "рисунки с таким расширением не показываются";
    } else if (!std::filesystem::is_regular_file(PathFromText(path), ec)) {
        shown.problem = "файл не найден";
    } else {
        try {
            const std::vector<uint8_t> bytes = ReadWholeFile(path);
            PngPicture picture = DecodePicture(bytes);
            shown.width = picture.width;
            shown.height = picture.height;
            shown.rowBytes = picture.rowBytes;
            shown.rgba = std::move(picture.pixels);
        } catch (const std::exception& e) {
            // Shown to the user in place of the picture; the window goes on.
            shown = ShownPicture{};
            // Set after the reset, which drops whatever was filled in before the exception and
            // would wipe this text too.
            shown.problem = e.what();
        }
        if (shown.problem.empty() && (shown.width <= 0 || shown.height <= 0)) {
            shown = ShownPicture{};
            shown.problem = "рисунок пуст";
        }
    }
    return shown;
}

bool ShownOnBlack(const ShownPicture& picture, PiconBackground background) {
    // A fixed background needs no pixels, and under Auto a picture that could not be read counts
    // as not black.
    if (background != PiconBackground::Auto || picture.rgba.empty())
        return background == PiconBackground::Black;
    PngPicture rgba = MakeRgbaPicture(picture.width, picture.height);
    // Copied row by row because the source rows may be longer than their pixels. At width 100 each
    // row gives 400 bytes, and the next one starts rowBytes further on.
    for (int32_t y = 0; y < picture.height; ++y)
        std::copy_n(picture.rgba.data() + static_cast<size_t>(y) * picture.rowBytes,
                    static_cast<size_t>(picture.width) * 4, rgba.Row(y));
    return OnBlack(background, rgba);
}

std::string PictureProblemText(const std::string& path, const std::string& problem) {
    return "Не удалось показать рисунок \"" + path + "\": " + problem;
}

}  // namespace picon
