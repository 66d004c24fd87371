/*
 * Builds the names of temporary files in the target's own folder and recognises them again from
 * the bare file name. Both directions share the suffix and the short prefix, but the order of the
 * parts is written out in each, so a change to a builder needs the same change in TemporaryTarget.
 */
#include "fileio/temporary_name.h"

#include <algorithm>
#include <cstdio>

namespace picon {

namespace {

constexpr size_t kLongestKept = 200;
constexpr std::string_view kSuffix = ".tmp";
constexpr std::string_view kShortPrefix = ".~";

size_t NameStart(const std::string& path) {
#ifdef _WIN32
    return path.find_last_of("\\/") + 1;  // 0 without a folder
#else
    return path.rfind('/') + 1;
#endif
}

bool AllOf(std::string_view text, bool (*digit)(char)) {
    // all_of is true for an empty range, hence the separate test.
    return !text.empty() && std::all_of(text.begin(), text.end(), digit);
}
bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string TemporaryPath(const std::string& path, uint64_t number) {
    const size_t nameStart = NameStart(path);
    size_t nameEnd = path.size();
    if (nameEnd - nameStart > kLongestKept) {
        nameEnd = nameStart + kLongestKept;
        // Steps back over UTF-8 continuation bytes: if a two-byte character fills offsets 199 and
        // 200 of the name, the cut moves to 199 and drops it whole.
        while (nameEnd > nameStart && (static_cast<unsigned char>(path[nameEnd]) & 0xC0) == 0x80)
            --nameEnd;
    }
    std::string temporary;
    // Two dots, up to 20 digits and the four characters of the suffix make 26.
    temporary.reserve(nameEnd + 26);
    temporary.append(path, 0, nameStart).append(1, '.');
    temporary.append(path, nameStart, nameEnd - nameStart);
    temporary.append(1, '.').append(std::to_string(number)).append(kSuffix);
    return temporary;
}

std::string ShortTemporaryPath(const std::string& path, uint64_t number) {
    // Eight digits and the terminating zero; numbers that differ only above the low 32 bits give
    // the same name.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(number & 0xFFFFFFFFu));
    return path.substr(0, NameStart(path)) + std::string(kShortPrefix) + digits +
           std::string(kSuffix);
}

std::optional<std::string_view> TemporaryTarget(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kSuffix)) return std::nullopt;
    name.remove_suffix(kSuffix.size());
    if (name.starts_with(kShortPrefix)) {
        const std::string_view digits = name.substr(kShortPrefix.size());
        if (digits.size() <= 8 && AllOf(digits, IsHex)) return std::string_view();
    }
    // The last dot counts, as the target may hold dots itself: ".a.png.12.tmp" gives "a.png". A
    // dot at index 1 would mean an empty target name.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot <= 1 || !AllOf(name.substr(dot + 1), IsDecimal))
        return std::nullopt;
    // The result points into the caller's characters and must not outlive them.
    return name.substr(1, dot - 1);
}

}  // namespace picon
