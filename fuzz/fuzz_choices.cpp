// The choices file is the user's own text, edited by hand: any bytes must apply or be named
// with their line, a line the program writes must read back the same, and nothing crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "choices/apply_choices.h"
#include "choices/choice_line.h"
#include "choices/choices_file.h"
#include "choices/save_choices.h"
#include "fuzz_support.h"
#include "tests/support/files.h"

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzcheck::TempDir folder("fuzz-choices");
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The first line as one choice: read, written, read again gives the same choice.
    picon::Choice choice;
    const std::string_view first = text.substr(0, text.find('\n'));
    if (picon::ParseChoiceLine(first, choice).empty()) {
        picon::Choice again;
        const std::string line = picon::FormatChoiceLine(choice);
        Check(picon::ParseChoiceLine(line, again).empty(), "a written line reads back");
        Check(again.Keys == choice.Keys && again.Name == choice.Name && again.Picon == choice.Picon,
              "a written line reads back the same choice");
        Check(line.find('\n') == std::string::npos, "a written line is one line");
    }

    // The whole text as the file of a small parse.
    picon::ParseTables tables;
    tables.BaseDir = folder.path().string() + "/";
    picon::Ttp tp;
    tp.TpKey = 10;
    tp.SatKey = 1;
    tp.Longitude = 192;
    tp.Frequency = 12073;
    tp.Polarization = 'V';
    tables.TpList = {tp};
    picon::TChanel channel;
    channel.SatKey = 1;
    channel.TpKey = 10;
    channel.Sid = 100;
    channel.Name = "A";
    tables.ChanelList = {channel, channel};
    picon::test::WriteFile(folder / "picon-choices.txt", text);
    const std::string file = picon::ChoicesFilePath(tables.BaseDir);
    for (const std::string& skipped : picon::ApplyChoices(tables)) {
        Check(skipped.rfind(file, 0) == 0, "a skipped choice names the file");
    }
    for (const picon::TChanel& c : tables.ChanelList) {
        Check(c.HasPicon == !c.PiconFile.empty(), "a channel has a picon exactly with its file");
    }
    picon::SaveChoice(tables, 0);
    Check(picon::ApplyChoices(tables).size() <= tables.SkippedChoices.size() + 1,
          "a saved file applies");
    return 0;
}
