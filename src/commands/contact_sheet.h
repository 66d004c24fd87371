#pragma once
// The contact sheet: one self-contained HTML page with every channel and its picon as the
// overview page shows them, for a look at a batch run in any browser, a phone's included.

#include <string>

#include "export/spark_picture.h"
#include "tables/parse_tables.h"

namespace picon {

struct SheetOptions {
    // The pictures go into the page as data: URIs; otherwise the page links them relative
    // to its own folder, so it stays with the working folder it describes.
    bool embed = false;
    // As the export makes the receiver's picture: fitted inside 204 x 126 between margins
    // instead of stretched, and what transparent pixels and margins are drawn on, judged on
    // the very picture the export writes.
    PictureLook look;
};

// The page's text, UTF-8. sheetFolder is the folder the page is written to (absolute), the
// base of its links. Every picon is read with the export's decoders first; one that cannot
// be read gets a crossed plate with the reason in its tooltip instead of a picture.
std::string BuildContactSheet(const ParseTables& tables, const std::string& sheetFolder,
                              const SheetOptions& options);

// Builds the page for its place and writes it under a temporary name beside it, renamed
// into place when complete. Throws PiconError naming the file.
void WriteContactSheet(const ParseTables& tables, const std::string& path,
                       const SheetOptions& options);

}  // namespace picon
