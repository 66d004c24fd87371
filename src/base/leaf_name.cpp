/*
 * Cuts the text after its last separator without copying it; a path that ends in a separator gives
 * an empty name.
 */
#include "base/leaf_name.h"

#include <filesystem>

namespace picon {

std::string_view LeafName(std::string_view path) {
    constexpr bool kBackslash = std::filesystem::path::preferred_separator == '\\';
    const size_t separator = path.find_last_of(kBackslash ? "/\\" : "/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace picon
