#pragma once
// The core's UTF-8 text as the widgets take it: the one crossing the window's code makes.

#include <QString>
#include <string_view>

namespace picon {

inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace picon
