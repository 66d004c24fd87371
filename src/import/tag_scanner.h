#pragma once
// The receiver's exports are not read with an XML parser: a file is loaded as one line of
// text and cut up by the literal marks of its tags. The scanner knows nothing else of XML
// (no comments, entities, single-quoted values); matching is case-sensitive.
//
// A text being consumed is a std::string_view over the caller's unchanged text: every
// consuming call moves its front past what it returned (and trims the rest), so reading a
// whole file costs time linear in its size. Results are views into the same text and live
// as long as it does.

#include <string>
#include <string_view>

#include "base/trim.h"  // TrimView, with which every consuming call trims

namespace picon {

// The file as one line: every line break (CR LF, CR or LF) becomes one blank, a NUL byte
// ends the text, and the result is trimmed. The file is only read. Throws PiconError
// "Cannot open file \"<path>\". <reason>" when it cannot be opened or read.
std::string LoadXmlText(const std::string& path);

// The first element `tag` from its opening text "<tag " through its closing text "</tag>",
// or empty when either is missing or the closing text comes first. With `consume`,
// `source` becomes the trimmed rest after the closing text (unless one was missing).
std::string_view ScanBlock(std::string_view& source, std::string_view tag, bool consume);

// The first tag `tag` from its opening text "<tag " through the first close marker after
// it ("/>" when `selfClosing`, else ">"), or empty. With `consume`, `source` becomes the
// trimmed rest after the close marker; it stays unchanged when nothing is found.
std::string_view ScanElement(std::string_view& source, std::string_view tag, bool selfClosing,
                             bool consume);

// The value of the attribute whose text `name` (the name followed by "=") occurs first in
// `element`: the text between the next two double quotes (up to the end of `element` when
// the second is missing), trimmed. Empty when `name` or the first quote is missing.
std::string_view GetAttrValue(std::string_view element, std::string_view name);

}  // namespace picon
