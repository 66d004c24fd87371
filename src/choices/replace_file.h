#pragma once
// Writing a file the tool keeps for the user (the choices file, the matches list) so that a
// crash or a full disk never leaves it half written: the bytes go to a temporary file in the
// same folder, which then replaces the old file in one rename.

#include <filesystem>
#include <string_view>

namespace picon {

// Replaces `path` with `content`. Throws PiconError "Не удалось записать файл \"path\": why"
// and leaves the old file as it was when anything fails.
void ReplaceFile(const std::filesystem::path& path, std::string_view content);

}  // namespace picon
