#include "choices/choices_file.h"

#include <cerrno>

#include "base/file_reason.h"
#include "base/folder_layout.h"
#include "base/utf8.h"
#include "fileio/whole_file.h"

namespace picon {

std::string ChoicesFilePath(const std::string& baseDir) {
    return WorkingFolderPath(baseDir, kChoicesFileName);
}

// The lines of the file, without line ends; a byte order mark an editor put first goes.
std::vector<std::string> SplitLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty lines are kept so that the index plus one is the line number an editor shows. A final
    // line feed adds no line: "a\r\nb\n" gives "a" and "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

bool IsComment(std::string_view line) { return line.empty() || line.front() == '#'; }

std::string Reason(const std::error_code& error) { return FileReason(error); }

// A damaged line is quoted as it stands, and the window and the batch command print these
// messages as text: every byte that is no UTF-8 character shows as U+FFFD.
std::string LineMessage(const std::string& file, size_t number, const std::string& problem) {
    return DecodeUtf8(file + ", строка " + std::to_string(number) + ": " + problem);
}

std::error_code ReadChoices(const std::string& file,
                            std::optional<std::vector<std::string>>& lines) {
    std::string text;
    const std::error_code error = TryReadRegularFile(file, text);
    if (error == std::errc::no_such_file_or_directory) return {};
    if (!error) lines = SplitLines(text);
    return error;
}

}  // namespace picon
