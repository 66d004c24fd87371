/*
 * Pins down how XML exports are read as plain text, without a real XML parser. LoadXmlText turns a
 * file into one trimmed line, ScanBlock and ScanElement cut pieces out of a text view, and
 * GetAttrValue takes a value out of such a piece. The scanners can either peek or consume, and
 * consuming moves the caller's view past what was read. Many cases record how malformed or unusual
 * input is treated, so a stricter search would change these results.
 */
#include "import/tag_scanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/picon_error.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

// Every case of this file writes into one scratch folder of its own.
fs::path ScratchFile(const std::string& name) {
    // Created at the first call and kept until the program ends, so the cases share it and must
    // not leave files that another case expects to be missing.
    static const test::ScratchFolder scratch("picon-xml");
    return scratch / name;
}

TEST(LoadXmlText, LineBreaksBecomeOneBlankEachAndTheTextIsTrimmed) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // CR LF counts as one break, while two LF give two blanks. In the case with blanks inside
    // lines, two blanks, one for the break and two more make the five expected. The NUL case
    // passes its length, 11, because a string built from the bare literal would stop at the NUL.
    const std::vector<Case> cases = {
        {"empty file", "", ""},
        {"only blanks and breaks", " \r\n\t\n\r  \n", ""},
        {"CR LF", "<a>\r\n<b>", "<a> <b>"},
        {"CR alone and LF alone", "<a>\r<b>\n<c>", "<a> <b> <c>"},
        {"empty line gives two blanks", "<a>\n\n<b>", "<a>  <b>"},
        {"break at the end adds nothing", "<a>\r\n", "<a>"},
        {"blanks inside lines stay", "  <a  x=\"1\">  \n  <b>", "<a  x=\"1\">     <b>"},
        {"NUL ends the text", std::string("<a>\n<b>\0<c>", 11), "<a> <b>"},
        {"byte-order mark stays in front", "\xEF\xBB\xBF<a>\n", "\xEF\xBB\xBF<a>"},
    };
    for (const Case& c : cases) {
        const fs::path path = ScratchFile("load.xml");
        test::WriteFile(path, c.bytes);
        EXPECT_EQ(LoadXmlText(path.string()), c.text) << c.name;
        fs::remove(path);
    }
}

TEST(LoadXmlText, FileThatCannotBeOpenedNamesItself) {
    const fs::path path = ScratchFile("missing.xml");
    try {
        LoadXmlText(path.string());
        FAIL() << "no error";
    } catch (const PiconError& e) {
        // rfind with position 0 matches only at the start, so this checks the prefix and leaves
        // the system's reason after it open.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + path.string() + "\". ", 0),
                  0u)
            << e.what();
    }
}

TEST(LoadXmlText, FolderIsRefused) {
    // The temporary folder exists, so the error comes from its being a folder and not from a
    // missing path.
    EXPECT_THROW(LoadXmlText(fs::temp_directory_path().string()), PiconError);
}

// An empty result means nothing was found, but rest may still differ from source then.
struct ScanCase {
    const char* name;
    std::string source;
    std::string tag;
    std::string result;
    std::string rest;  // source after a consuming call
};

TEST(ScanBlock, FindsTheFirstBlockAndConsumesThroughItsClosingText) {
    // The opening text is the name plus a blank, so a tab or ">" after the name does not match.
    // The closing text is sought from the start of the source: with "</sat> <sat a="1"></sat>" the
    // first "</sat>" precedes the opening, the result is empty, and a consuming call still drops
    // that "</sat>" and the blank after it. When either text is absent the source stays whole.
    const std::vector<ScanCase> cases = {
        {"two blocks", "<sat a=\"1\"><t b=\"2\"/></sat> \n <sat a=\"2\"></sat>", "sat",
         "<sat a=\"1\"><t b=\"2\"/></sat>", "<sat a=\"2\"></sat>"},
        {"text before the block is dropped", "<?xml v=\"1\"?> <sat a=\"1\"></sat>", "sat",
         "<sat a=\"1\"></sat>", ""},
        {"closing text before the opening text", "</sat> <sat a=\"1\"></sat>", "sat", "",
         "<sat a=\"1\"></sat>"},
        {"name followed by >", "<sat><t/></sat>", "sat", "", "<sat><t/></sat>"},
        {"name followed by a tab", "<sat\ta=\"1\"></sat>", "sat", "", "<sat\ta=\"1\"></sat>"},
        {"longer name is not the tag", "<programs a=\"1\"></programs>", "prog", "",
         "<programs a=\"1\"></programs>"},
        {"longer closing name is passed over", "<prog a=\"1\"></programs></prog> x", "prog",
         "<prog a=\"1\"></programs></prog>", "x"},
        {"case matters", "<SAT a=\"1\"></SAT>", "sat", "", "<SAT a=\"1\"></SAT>"},
        {"no closing text", "<sat a=\"1\"><t/>", "sat", "", "<sat a=\"1\"><t/>"},
        {"empty source", "", "sat", "", ""},
    };
    for (const ScanCase& c : cases) {
        std::string_view peek = c.source;
        // With false as the last argument the result is the same but the view must not move.
        EXPECT_EQ(ScanBlock(peek, c.tag, false), c.result) << c.name;
        EXPECT_EQ(peek, c.source) << c.name;
        std::string_view source = c.source;
        EXPECT_EQ(ScanBlock(source, c.tag, true), c.result) << c.name;
        EXPECT_EQ(source, c.rest) << c.name;
    }
}

TEST(ScanElement, EmptyElementTags) {
    // Unlike in ScanBlock, the close marker counts only after the opening text, so the "/>" of an
    // earlier element does no harm. A tag lacking its own marker runs on to the next one and
    // swallows the tag in between.
    const std::vector<ScanCase> cases = {
        {"consecutive tags", "<prog a=\"1\"/> <prog a=\"2\"/></programs>", "prog",
         "<prog a=\"1\"/>", "<prog a=\"2\"/></programs>"},
        {"\"/>\" of another element before it", "<x b=\"0\"/> <prog a=\"1\"/> <y/>", "prog",
         "<prog a=\"1\"/>", "<y/>"},
        {"only a closing text", "</sat>", "transponder", "", "</sat>"},
        {"no close marker", "<prog a=\"1\">", "prog", "", "<prog a=\"1\">"},
        {"close marker of the next tag ends a broken one", "<prog a=\"1\" <prog a=\"2\"/>x", "prog",
         "<prog a=\"1\" <prog a=\"2\"/>", "x"},
        {"longer name is not the tag", "<programs a=\"1\"><prog a=\"2\"/>", "prog",
         "<prog a=\"2\"/>", ""},
    };
    for (const ScanCase& c : cases) {
        std::string_view peek = c.source;
        EXPECT_EQ(ScanElement(peek, c.tag, true, false), c.result) << c.name;
        EXPECT_EQ(peek, c.source) << c.name;
        std::string_view source = c.source;
        EXPECT_EQ(ScanElement(source, c.tag, true, true), c.result) << c.name;
        EXPECT_EQ(source, c.rest) << c.name;
    }
}

TEST(ScanElement, StartTags) {
    // With false as the third argument the element ends at the first ">", even one inside quotes:
    // name="a>b" is cut after "a>", and sat_key stays behind in the rest.
    const std::vector<ScanCase> cases = {
        {"start tag of a block", "<sat name=\"A\" sat_key=\"1\"> <transponder/></sat>", "sat",
         "<sat name=\"A\" sat_key=\"1\">", "<transponder/></sat>"},
        {"ends at a \">\" inside a value", "<sat name=\"a>b\" sat_key=\"1\">", "sat",
         "<sat name=\"a>", "b\" sat_key=\"1\">"},
        {"empty-element tag ends at its \">\"", "<sat a=\"1\"/>x", "sat", "<sat a=\"1\"/>", "x"},
    };
    for (const ScanCase& c : cases) {
        std::string_view source = c.source;
        EXPECT_EQ(ScanElement(source, c.tag, false, true), c.result) << c.name;
        EXPECT_EQ(source, c.rest) << c.name;
    }
}

TEST(GetAttrValue, FirstOccurrenceOfTheNameAndTheNextDoubleQuotes) {
    struct Case {
        const char* name;
        std::string element;
        std::string attr;
        std::string value;
    };
    // The search is purely textual. In <p a="name=z" name="y"/> the first "name=" lies inside the
    // value of a; the next quote is the one closing that value, and the text up to the following
    // quote, trimmed, is "name=". A missing attribute and an empty value both give an empty text,
    // so callers cannot tell them apart.
    const std::vector<Case> cases = {
        {"plain", "<prog sat_key=\"5\" tp_key=\"7\"/>", "tp_key=", "7"},
        {"attribute whose name ends in the name", "<sat satname=\"x\" name=\"y\">", "name=", "x"},
        {"occurrence inside an earlier value", "<p a=\"name=z\" name=\"y\"/>", "name=", "name="},
        {"single quotes are not recognised", "<p name='x' id=\"5\"/>", "name=", "5"},
        {"no closing quote", "<p name=\"abc />", "name=", "abc />"},
        {"blanks inside the quotes", "<p name=\"  x y \t\"/>", "name=", "x y"},
        {"empty quotes", "<p name=\"\" id=\"5\"/>", "name=", ""},
        {"missing attribute", "<p id=\"5\"/>", "name=", ""},
        {"no quote after the name", "<p name=x/>", "name=", ""},
        {"characters before the quote are passed over", "<p name= x \"v\"/>", "name=", "v"},
        {"entities are not decoded", "<p name=\"A&amp;B\"/>", "name=", "A&amp;B"},
        {"case matters", "<p NAME=\"x\"/>", "name=", ""},
        {"empty name finds nothing", "<p name=\"x\"/>", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetAttrValue(c.element, c.attr), c.value) << c.name;
    }
}

}  // namespace
}  // namespace picon
