// The name pass and its suggestions on a hand-made set shaped like the real thing: several
// hundred Russian-language channel names of the satellite packages, and picon files named
// the way the public ASCII-style packs name them (tests/fixtures/channel_names/). It holds
// the pass to what users of those packages need: no wrong picon given by itself, most
// channels found, and the right picon among the suggestions of most of the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "matching/name_pass.h"
#include "picons/picon_scan.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

namespace picon {
namespace {

const std::string kSnp = std::string("/w/SNP_Picon") + test::kSeparator;

struct Evaluation {
    ParseTables tables;
    std::vector<std::string> want;  // per channel: its picon's full path, or empty
};

Evaluation Load() {
    Evaluation e;
    std::istringstream lines(test::ReadFile(PICON_FIXTURES "/channel_names/russian_packages.tsv"));
    std::vector<std::string> files;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("+ ", 0) == 0) {
            files.push_back(line.substr(2));
            continue;
        }
        const size_t tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        if (tab == std::string::npos) continue;
        TChanel c;
        c.Name = line.substr(0, tab);
        const std::string file = line.substr(tab + 1);
        e.tables.ChanelList.push_back(c);
        e.want.push_back(file == "-" ? std::string() : kSnp + file);
        if (file != "-" && std::find(files.begin(), files.end(), file) == files.end()) {
            files.push_back(file);
        }
    }
    for (const std::string& file : files) {
        TNamePicon p;
        p.FileName = kSnp + file;
        p.Stem = NamePiconStem(file);
        e.tables.NamePiconList.push_back(p);
    }
    return e;
}

TEST(NameEvaluation, NoWrongPiconMostFoundTheRestSuggested) {
    Evaluation e = Load();
    ASSERT_GE(e.tables.ChanelList.size(), 300u);
    NamePass(e.tables);
    size_t withPicon = 0, given = 0, right = 0, missed = 0, suggested = 0;
    for (size_t i = 0; i < e.want.size(); ++i) {
        const TChanel& c = e.tables.ChanelList[i];
        SCOPED_TRACE(c.Name);
        if (!e.want[i].empty()) ++withPicon;
        if (c.HasPicon) {
            ++given;
            EXPECT_EQ(c.PiconFile, e.want[i]);
            if (c.PiconFile == e.want[i]) ++right;
            EXPECT_TRUE(c.Suggestions.empty());
        } else if (!e.want[i].empty()) {
            ++missed;
            const bool among =
                std::any_of(c.Suggestions.begin(), c.Suggestions.end(),
                            [&](const TNameSuggestion& s) { return s.FileName == e.want[i]; });
            if (among) ++suggested;
            if (!among)
                std::printf("  not suggested: %s -> %s\n", c.Name.c_str(), e.want[i].c_str());
        }
    }
    const double recall = static_cast<double>(right) / static_cast<double>(withPicon);
    const double precision =
        given == 0 ? 1 : static_cast<double>(right) / static_cast<double>(given);
    const double suggestedShare =
        missed == 0 ? 1 : static_cast<double>(suggested) / static_cast<double>(missed);
    std::printf(
        "%zu channels, %zu with a picon: %zu given, %zu right (recall %.3f, precision %.3f); "
        "of %zu missed, %zu suggested (%.3f)\n",
        e.want.size(), withPicon, given, right, recall, precision, missed, suggested,
        suggestedShare);
    EXPECT_EQ(precision, 1.0);
    EXPECT_GE(recall, 0.85);
    EXPECT_GE(suggestedShare, 0.7);
}

}  // namespace
}  // namespace picon
