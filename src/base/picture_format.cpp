/*
 * Finds a file's extension from its name alone and maps it to a decoder. Both public functions
 * start from ExtensionOf: LowerExtension returns a lowered copy, while PictureFormatOf compares
 * the characters in place.
 */
#include "base/picture_format.h"

#include "base/leaf_name.h"

namespace picon {

namespace {

// The extension from the last dot of the file name, as the name has it; empty without a dot.
std::string_view ExtensionOf(std::string_view path) {
    // The folders go first, so a dot in one of them is no extension: "a.b/logo" gives none.
    const std::string_view name = LeafName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// `lower` must already be lower case; only `text` is folded, and only from A to Z, whatever the
// locale.
bool EqualsLowered(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

std::string LowerExtension(std::string_view path) {
    std::string extension(ExtensionOf(path));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

PictureFormat PictureFormatOf(std::string_view path) {
    const std::string_view extension = ExtensionOf(path);
    if (EqualsLowered(extension, ".png")) return PictureFormat::Png;
    if (EqualsLowered(extension, ".jpg") || EqualsLowered(extension, ".jpeg")) {
        return PictureFormat::Jpeg;
    }
    return PictureFormat::Other;
}

}  // namespace picon
