// How the batch command's text reaches a console: whole lines, whole letters.

#include "cli/console.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace picon {
namespace {

using Pieces = std::vector<std::string>;

LineWriter::Write Into(Pieces& pieces) {
    return [&pieces](std::string_view text) {
        pieces.emplace_back(text);
        return true;
    };
}

// An error stream flushes after every output; on a console each flush would be a write of its
// own, the line end apart from its line.
TEST(LineWriter, AnErrorStreamHandsOverEachLineInOnePiece) {
    std::ostringstream former;
    std::ostream err(former.rdbuf());
    err.setf(std::ios_base::unitbuf);
    Pieces pieces;
    {
        const LineWriterInPlace console(err, Into(pieces));
        err << "picon-converter: unknown option \"--x\"" << '\n'
            << "Usage: "
            << "batch" << '\n';
        EXPECT_EQ(pieces, (Pieces{"picon-converter: unknown option \"--x\"\n", "Usage: batch\n"}));
        // A prompt without a line end goes out when flushed.
        err << "Нажмите любую клавишу" << std::flush;
        EXPECT_EQ(pieces.back(), "Нажмите любую клавишу");
    }
    // Afterwards the stream is what it was.
    EXPECT_EQ(err.rdbuf(), former.rdbuf());
    EXPECT_TRUE(err.flags() & std::ios_base::unitbuf);
    err << "after";
    EXPECT_EQ(former.str(), "after");
}

// A long text is handed over before its line ends, but never in the middle of a letter.
TEST(LineWriter, ALongLineIsNeverCutInsideALetter) {
    std::ostringstream former;
    std::ostream out(former.rdbuf());
    Pieces pieces;
    std::string line;
    {
        const LineWriterInPlace console(out, Into(pieces));
        for (int i = 0; i < 3000; ++i) line += "Ж";  // two bytes each, 6000 in all
        line += "\n";
        for (const char c : line) out.put(c);
    }
    ASSERT_GE(pieces.size(), 2u);
    std::string joined;
    for (const std::string& piece : pieces) {
        // A piece that begins with a continuation byte holds the rest of a letter cut in two.
        ASSERT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80)
            << "a letter cut after " << joined.size() << " bytes";
        joined += piece;
    }
    EXPECT_EQ(joined, line);
}

}  // namespace
}  // namespace picon
