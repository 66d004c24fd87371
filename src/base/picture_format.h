#pragma once
// Which decoder a picon file takes by its name: the one extension rule of the export, the
// window, the contact sheet and the scan of picons named by channel name.

#include <string>
#include <string_view>

namespace picon {

enum class PictureFormat { Png, Jpeg, Other };

// The extension as the file name in `path` has it, from its last dot, lower-cased; empty
// without a dot.
std::string LowerExtension(std::string_view path);

// .png is a PNG, .jpg and .jpeg a JPEG, in any case; every other name is neither.
PictureFormat PictureFormatOf(std::string_view path);

}  // namespace picon
