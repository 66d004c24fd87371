#pragma once
// Pictures picked by hand from outside the working folder (a download folder, the desktop):
// the choice would name a file the user may tidy away, and the next parse would drop it. Such
// a picture is copied into the working folder's kHandPiconFolder and the choice names the copy.

#include <string>

namespace picon {

// The folder of copied hand picks in the working folder `baseDir` (which ends in a separator).
std::string HandPiconFolderPath(const std::string& baseDir);

// The file a hand pick of `picture` is to name. A picture inside the working folder is
// named as it is, except one in the output folder, which each export rewrites or removes: it
// is copied like an outside one. A copy keeps the original's name, with "-2", "-3"... before
// the extension when that name holds another picture; a copy of the same bytes already there
// is named again rather than copied twice. The folder is made on first use, the copy written
// under the folder's lock through a temporary file flushed to disk, never over another file.
// Throws PiconError "Рисунок \"<picture>\" не скопирован в <folder>: <why>"; nothing is then
// left behind.
std::string KeepHandPicture(const std::string& baseDir, const std::string& picture);

}  // namespace picon
