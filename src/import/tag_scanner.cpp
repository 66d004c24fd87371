#include "import/tag_scanner.h"

#include <cstring>
#include <system_error>

#include "base/picon_error.h"
#include "fileio/whole_file.h"

namespace picon {

namespace {

constexpr size_t npos = std::string_view::npos;

// Position of the first `lead` + `tag` + `tail` at or after `from`, or npos. Searching for
// the pieces in place keeps the scanner free of allocations for any tag length.
size_t FindMark(std::string_view text, size_t from, std::string_view lead, std::string_view tag,
                char tail) {
    const size_t markSize = lead.size() + tag.size() + 1;
    while (from < text.size()) {
        const size_t at = text.find(lead, from);
        if (at == npos || text.size() - at < markSize) return npos;
        if (text.compare(at + lead.size(), tag.size(), tag) == 0 &&
            text[at + lead.size() + tag.size()] == tail) {
            return at;
        }
        from = at + 1;
    }
    return npos;
}

size_t FindOpening(std::string_view text, std::string_view tag, size_t from = 0) {
    return FindMark(text, from, "<", tag, ' ');
}

size_t OpeningSize(std::string_view tag) { return tag.size() + 2; }

}  // namespace

std::string LoadXmlText(const std::string& path) {
    std::string bytes;
    if (const std::error_code error = TryReadWholeFile(path, bytes)) {
        throw PiconError("Cannot open file \"" + path + "\". " + SystemText(error.value()));
    }
    size_t size = bytes.size();
    if (const void* nul = std::memchr(bytes.data(), '\0', size)) {
        size = static_cast<size_t>(static_cast<const char*>(nul) - bytes.data());
    }

    // Lines joined by one blank each; a trailing break only adds a blank, which the trim
    // removes, so mapping every break to a blank gives the same text. A CR LF pair is one
    // break: the text after it moves up by one.
    char* const data = bytes.data();
    size_t out = 0;
    size_t from = 0;
    while (from < size) {
        const void* found = std::memchr(data + from, '\r', size - from);
        const size_t cr =
            found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
        if (out != from) std::memmove(data + out, data + from, cr - from);
        out += cr - from;
        if (cr == size) break;
        data[out++] = ' ';
        from = cr + 1;
        if (from < size && data[from] == '\n') ++from;
    }
    size = out;
    for (char* lf = data; (lf = static_cast<char*>(std::memchr(lf, '\n', data + size - lf)));) {
        *lf = ' ';
    }
    const std::string_view trimmed = TrimView(std::string_view(data, size));
    const size_t front = static_cast<size_t>(trimmed.data() - data);
    bytes.resize(front + trimmed.size());
    bytes.erase(0, front);
    return bytes;
}

std::string_view ScanBlock(std::string_view& source, std::string_view tag, bool consume) {
    const size_t open = FindOpening(source, tag);
    if (open == npos) return {};
    const size_t close = FindMark(source, 0, "</", tag, '>');
    if (close == npos) return {};
    const size_t end = close + tag.size() + 3;  // just past "</tag>"
    std::string_view block;
    if (close >= open) block = TrimView(source.substr(open, end - open));
    if (consume) source = TrimView(source.substr(end));
    return block;
}

std::string_view ScanElement(std::string_view& source, std::string_view tag, bool selfClosing,
                             bool consume) {
    const size_t open = FindOpening(source, tag);
    if (open == npos) return {};
    const std::string_view marker = selfClosing ? "/>" : ">";
    const size_t close = source.find(marker, open + OpeningSize(tag));
    if (close == npos) return {};
    const size_t end = close + marker.size();
    const std::string_view element = TrimView(source.substr(open, end - open));
    if (consume) source = TrimView(source.substr(end));
    return element;
}

std::string_view GetAttrValue(std::string_view element, std::string_view name) {
    // An empty name is never found, as a search for the empty text finds nothing.
    const size_t at = name.empty() ? npos : element.find(name);
    if (at == npos) return {};
    const size_t quote = element.find('"', at + name.size());
    if (quote == npos) return {};
    const size_t start = quote + 1;
    const size_t stop = element.find('"', start);
    const std::string_view value =
        stop == npos ? element.substr(start) : element.substr(start, stop - start);
    return TrimView(value);
}

}  // namespace picon
