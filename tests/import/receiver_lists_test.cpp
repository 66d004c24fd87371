/*
 * Tests how the receiver's two XML exports become the channel, satellite and transponder tables.
 * Small helpers assemble the XML, and the readers are first tested one by one on text in memory,
 * then together on files in a scratch folder. The stages depend on each other: channels give the
 * satellite keys in use, and those keys decide which satellites and transponders are read. Bad
 * numbers are a main theme: the tests fix the error text, the place it names and what stays in the
 * tables afterwards.
 */
#include "import/receiver_lists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

std::string Prog(const std::string& attrs) { return "<prog " + attrs + "/>"; }

// The attribute matters, because a programs element without any is ignored. Its value stays 1 even
// when a test puts several channels inside and expects them all.
std::string Programs(const std::string& progs) {
    return "<programs count=\"1\">\n" + progs + "\n</programs>";
}

std::string Sat(const std::string& attrs, const std::string& tps = "") {
    return "<sat " + attrs + ">" + tps + "</sat>\n";
}

// The fixed numbers 2, 3 and 11700 are what the satellite test later expects in Tsid, Onid and
// Frequency. Passing extra replaces the default polarization.
std::string Tp(const std::string& key, const std::string& extra = "polarization=\"H\"") {
    return "<transponder tp_key=\"" + key +
           "\" transport_stream_id=\"2\" original_network_id=\"3\" frequency=\"11700\" " + extra +
           "/>";
}

// The message of the error that `read` throws.
template <typename Read>
std::string ErrorOf(Read read) {
    // Only PiconError is turned into text; any other exception goes on to GoogleTest and fails the
    // test.
    try {
        read();
    } catch (const PiconError& e) {
        return e.what();
    }
    return "(no error)";
}

// Attributes may come in any order, and numbers may be decimal, hexadecimal with $, 0x or X in
// front, negative, or preceded by spaces. Elements between the blocks and a prog without
// attributes add no channel.
TEST(ParseTvProgXml, ChannelsOfEveryProgramsElementInFileOrder) {
    const std::string text =
        "<?xml version=\"1.0\"?> " +
        Programs(Prog("sat_key=\"300\" tp_key=\"1\" service_id=\"10\" provider=\"ORF\" "
                      "name=\"ORF1 HD\"") +
                 Prog("service_id=\"$1F\" tp_key=\"0x10\" sat_key=\"-1\" name=\"Первый канал\" "
                      "provider=\"Триколор\"")) +
        " <other a=\"1\"/> " +
        Programs(Prog("sat_key=\"X2C\" tp_key=\"-5\" service_id=\"  7\" name=\"Bad\xFF\"") +
                 "<prog><bare/>");
    TArrChanel channels;
    ParseTvProgXml(text, channels);
    struct Expected {
        uint8_t satKey;
        int32_t tpKey, sid;
        std::string provider, name;
    };
    // The satellite key is kept as one byte, so 300 becomes 300 - 256 = 44 and -1 becomes 255,
    // while X2C is 44 directly. The byte 0xFF is not valid UTF-8 and turns into the replacement
    // character, EF BF BD.
    const std::vector<Expected> expected = {
        {44, 1, 10, "ORF", "ORF1 HD"},
        {255, 16, 31, "Триколор", "Первый канал"},
        {44, -5, 7, "", "Bad\xEF\xBF\xBD"},
    };
    ASSERT_EQ(channels.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TChanel& c = channels[i];
        EXPECT_EQ(c.SatKey, expected[i].satKey) << i;
        EXPECT_EQ(c.TpKey, expected[i].tpKey) << i;
        EXPECT_EQ(c.Sid, expected[i].sid) << i;
        EXPECT_EQ(c.Provider, expected[i].provider) << i;
        EXPECT_EQ(c.Name, expected[i].name) << i;
        EXPECT_FALSE(c.HasPicon || c.IsDuplicate) << i;
        EXPECT_TRUE(c.PiconFile.empty() && c.DuplicateNote.empty()) << i;
    }
}

TEST(ParseTvProgXml, ProgramsWithoutAttributesOrOutsideTheBlockAreIgnored) {
    const std::string prog = Prog("sat_key=\"1\" tp_key=\"1\" service_id=\"1\"");
    // The channel itself is well formed, so only its surroundings can make the result empty. In
    // the third text a closing tag ahead of the first block hides the complete block after it.
    for (const std::string& text : {"<programs>" + prog + "</programs>", prog,
                                    "</programs> " + Programs(prog), std::string()}) {
        TArrChanel channels;
        ParseTvProgXml(text, channels);
        EXPECT_TRUE(channels.empty()) << text;
    }
}

// The numbers are read in the order sat_key, tp_key, service_id, into a channel already added to
// the list. So the failing channel remains with the fields read before the error, its name still
// empty, and the third channel is never reached. A missing attribute reads as empty text, which is
// not a number.
TEST(ParseTvProgXml, BadKeyStopsWithTheValueAndThePlaceAndKeepsWhatWasRead) {
    struct Case {
        const char* name;
        std::string attrs;  // of the second channel
        std::string message;
        uint8_t satKey;
        int32_t tpKey;
    };
    // Without a file argument the message uses the bare export name; the number is 2 because the
    // second prog fails.
    const std::string place = "\nФайл \"tv_prog.xml\", элемент prog № 2";
    const std::vector<Case> cases = {
        {"missing sat_key", "tp_key=\"1\" service_id=\"1\"", "'' is not a valid integer value", 0,
         0},
        {"non-numeric tp_key", "sat_key=\"9\" tp_key=\"abc\" service_id=\"1\"",
         "'abc' is not a valid integer value", 9, 0},
        {"too large service_id", "sat_key=\"9\" tp_key=\"4\" service_id=\"4294967296\"",
         "'4294967296' is not a valid integer value", 9, 4},
        {"missing service_id", "sat_key=\"9\" tp_key=\"4\" name=\"x\"",
         "'' is not a valid integer value", 9, 4},
    };
    for (const Case& c : cases) {
        const std::string text =
            Programs(Prog("sat_key=\"1\" tp_key=\"2\" service_id=\"3\" name=\"A\"") +
                     Prog(c.attrs) + Prog("sat_key=\"1\" tp_key=\"2\" service_id=\"4\""));
        TArrChanel channels;
        EXPECT_EQ(ErrorOf([&] { ParseTvProgXml(text, channels); }), c.message + place) << c.name;
        ASSERT_EQ(channels.size(), 2u) << c.name;
        EXPECT_EQ(channels[0].Sid, 3) << c.name;
        EXPECT_EQ(channels[0].Name, "A") << c.name;
        EXPECT_EQ(channels[1].SatKey, c.satKey) << c.name;
        EXPECT_EQ(channels[1].TpKey, c.tpKey) << c.name;
        EXPECT_EQ(channels[1].Sid, 0) << c.name;
        EXPECT_TRUE(channels[1].Name.empty()) << c.name;
    }
}

// The count does not restart with a new block: two channels in the first and one in the second
// make the bad one number 4. The given path replaces the default file name in the message.
TEST(ParseTvProgXml, PlaceCountsProgTagsAcrossProgramsElements) {
    const std::string good = Prog("sat_key=\"1\" tp_key=\"2\" service_id=\"3\"");
    const std::string text = Programs(good + good) + Programs(good + Prog("sat_key=\"z\""));
    TArrChanel channels;
    EXPECT_EQ(ErrorOf([&] { ParseTvProgXml(text, channels, "/w/from_Korvex/tv_prog.xml"); }),
              "'z' is not a valid integer value\n"
              "Файл \"/w/from_Korvex/tv_prog.xml\", элемент prog № 4");
    EXPECT_EQ(channels.size(), 4u);
}

TEST(CollectSatKeys, DistinctKeysInOrderOfFirstAppearance) {
    ParseTables t;
    // Both 0 and 255 count as ordinary keys, with no value reserved for "none".
    for (uint8_t key : {5, 3, 5, 0, 255, 3, 0}) t.ChanelList.emplace_back().SatKey = key;
    CollectSatKeys(t);
    EXPECT_EQ(t.SatKeyList, (std::vector<int32_t>{5, 3, 0, 255}));
}

// Unlike the key of a channel, the key here is not cut to a byte. Cut down, 300 would match 44, -1
// would match 255 and 256 would match 0, yet all three must be refused. Text that is no number
// gives false, not an error.
TEST(IsSatKeyListed, ComparesTheFullNumber) {
    ParseTables t;
    EXPECT_FALSE(IsSatKeyListed(t, "0"));
    t.SatKeyList = {0, 44, 255};
    struct Case {
        std::string text;
        bool listed;
    };
    const std::vector<Case> cases = {
        {"44", true},  {"0", true},    {"$2C", true},  {" 255", true}, {"300", false},
        {"-1", false}, {"256", false}, {"abc", false}, {"", false},    {"45", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSatKeyListed(t, c.text), c.listed) << c.text;
}

// Sets the keys in use directly, so these tests do not depend on the channel reader.
class ParseSatXmlTest : public ::testing::Test {
protected:
    void SetUp() override { tables_.SatKeyList = {44, 255}; }
    ParseTables tables_;
};

// Of the seven satellites only keys 44 and 255 are in use. The keys -1 and 300 would hit them if
// cut to a byte, and have to be skipped. A key that is missing or not a number skips its satellite
// without an error.
TEST_F(ParseSatXmlTest, OnlySatellitesInUseAreRead) {
    const std::string text =
        Sat("name=\"Astra\" longitude=\"192\" sat_key=\"44\"", Tp("1") + Tp("2")) +
        Sat("name=\"Words\" longitude=\"1\" sat_key=\"abc\"", Tp("3")) +
        Sat("name=\"Negative\" longitude=\"2\" sat_key=\"-1\"", Tp("4")) +
        Sat("name=\"Too large\" longitude=\"3\" sat_key=\"300\"", Tp("5")) +
        Sat("name=\"Max\" longitude=\"4\" sat_key=\"256\"", Tp("6")) +
        Sat("name=\"Empty key\" longitude=\"5\"", Tp("7")) +
        Sat("name=\"Hotbird\" longitude=\"130\" sat_key=\"255\"", Tp("8"));
    ParseSatXml(text, tables_);
    EXPECT_EQ(tables_.SatLongitudeList, (std::vector<int32_t>{192, 130}));
    ASSERT_EQ(tables_.TpList.size(), 3u);
    // The second transponder of Astra: the satellite's name, position and key are repeated in each
    // of its transponders.
    const Ttp& tp = tables_.TpList[1];
    EXPECT_EQ(tp.SatName, "Astra");
    EXPECT_EQ(tp.Longitude, 192);
    EXPECT_EQ(tp.SatKey, 44);
    EXPECT_EQ(tp.TpKey, 2);
    EXPECT_EQ(tp.Tsid, 2);
    EXPECT_EQ(tp.Onid, 3);
    EXPECT_EQ(tp.Frequency, 11700);
    EXPECT_EQ(tp.Polarization, 'H');
    EXPECT_EQ(tables_.TpList[2].SatName, "Hotbird");
    EXPECT_EQ(tables_.TpList[2].SatKey, 255);
}

TEST_F(ParseSatXmlTest, SatellitesWithoutTransponderTwiceOrWithABadPosition) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int32_t> longitudes;
        size_t transponders;
    };
    const std::string astra = Sat("name=\"Astra\" longitude=\"192\" sat_key=\"44\"", Tp("1"));
    // A satellite in use enters its position even with no transponders, and a repeated one is
    // entered twice. A bad position passes silently here because no transponder follows; with one
    // it is an error, as a later test shows.
    const std::vector<Case> cases = {
        {"in use without transponders", Sat("longitude=\"-50\" sat_key=\"44\""), {-50}, 0},
        {"listed twice", astra + astra, {192, 192}, 2},
        {"position not a number, no transponder", Sat("longitude=\"east\" sat_key=\"44\""), {}, 0},
        {"closing text before the first satellite", "</sat> " + astra, {}, 0},
        {"start tag without attributes", "<sat>" + Tp("1") + "</sat>", {}, 0},
    };
    for (const Case& c : cases) {
        ParseTables t;
        t.SatKeyList = {44};
        ParseSatXml(c.text, t);
        EXPECT_EQ(t.SatLongitudeList, c.longitudes) << c.name;
        EXPECT_EQ(t.TpList.size(), c.transponders) << c.name;
    }
}

TEST_F(ParseSatXmlTest, NoChannelMeansNoSatelliteInUse) {
    // With an empty key list even key 0 finds no match, so neither table gets an entry.
    tables_.SatKeyList.clear();
    ParseSatXml(Sat("longitude=\"192\" sat_key=\"0\"", Tp("1")), tables_);
    EXPECT_TRUE(tables_.TpList.empty());
    EXPECT_TRUE(tables_.SatLongitudeList.empty());
}

TEST_F(ParseSatXmlTest, PolarizationIsTheFirstCharacterOrZero) {
    struct Case {
        std::string attr;
        char polarization;
    };
    // Leading spaces are skipped before the first character is taken, and its case is kept. An
    // empty and a missing attribute both give the zero character.
    const std::vector<Case> cases = {
        {"polarization=\"V\"", 'V'}, {"polarization=\"Vertical\"", 'V'},
        {"polarization=\"v\"", 'v'}, {"polarization=\" H \"", 'H'},
        {"polarization=\"\"", '\0'}, {"", '\0'},
    };
    for (const Case& c : cases) {
        ParseTables t;
        t.SatKeyList = {44};
        ParseSatXml(Sat("longitude=\"1\" sat_key=\"44\"", Tp("1", c.attr)), t);
        ASSERT_EQ(t.TpList.size(), 1u) << c.attr;
        EXPECT_EQ(t.TpList[0].Polarization, c.polarization) << c.attr;
    }
}

TEST_F(ParseSatXmlTest, SatelliteNameIsDecodedFromUtf8) {
    ParseSatXml(Sat("name=\"Экспресс\xFF АМ6\" longitude=\"530\" sat_key=\"44\"", Tp("1")),
                tables_);
    ASSERT_EQ(tables_.TpList.size(), 1u);
    EXPECT_EQ(tables_.TpList[0].SatName, "Экспресс\xEF\xBF\xBD АМ6");
}

// A transponder record is added before its numbers are read, so the failing one counts and already
// carries the satellite's name. In the second case that makes 1 + 1 + 1 = 3 records. A position
// enters the list only if it could be read: 130 is there, "east" is not. Transponder numbers in
// the message start again at 1 for each satellite.
TEST_F(ParseSatXmlTest, BadNumberStopsWithTheValueAndThePlaceAndKeepsWhatWasRead) {
    struct Case {
        const char* name;
        std::string second;  // the second satellite
        std::string message;
        size_t transponders;
        std::vector<int32_t> longitudes;
    };
    const std::string first = Sat("name=\"A\" longitude=\"192\" sat_key=\"44\"", Tp("1"));
    const std::vector<Case> cases = {
        {"position not a number with a transponder",
         Sat("name=\"B\" longitude=\"east\" sat_key=\"44\"", Tp("1")),
         "'east' is not a valid integer value\n"
         "Файл \"sat.xml\", элемент sat № 2, transponder № 1",
         2,
         {192}},
        {"second transponder without tp_key",
         Sat("name=\"B\" longitude=\"130\" sat_key=\"255\"",
             Tp("5") + "<transponder frequency=\"1\"/>"),
         "'' is not a valid integer value\nФайл \"sat.xml\", элемент sat № 2, transponder № 2",
         3,
         {192, 130}},
        {"frequency in hexadecimal is fine, with a fraction it is not",
         Sat("name=\"B\" longitude=\"130\" sat_key=\"44\"",
             "<transponder tp_key=\"$A\" transport_stream_id=\"1\" original_network_id=\"1\" "
             "frequency=\"11.7\"/>"),
         "'11.7' is not a valid integer value\nФайл \"sat.xml\", элемент sat № 2, transponder № 1",
         2,
         {192, 130}},
    };
    for (const Case& c : cases) {
        ParseTables t;
        t.SatKeyList = {44, 255};
        // The good satellite appended at the end would add another transponder and position if
        // reading went on after the error.
        EXPECT_EQ(ErrorOf([&] { ParseSatXml(first + c.second + first, t); }), c.message) << c.name;
        EXPECT_EQ(t.TpList.size(), c.transponders) << c.name;
        EXPECT_EQ(t.SatLongitudeList, c.longitudes) << c.name;
        // The failing record keeps the fields set before the bad number.
        EXPECT_EQ(t.TpList.back().SatName, "B") << c.name;
        EXPECT_EQ(t.TpList.back().Frequency, 0) << c.name;
    }
}

// A scratch working folder holding the exports a case writes.
class LoadReceiverListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "from_Korvex");
        // BaseDir carries its trailing separator, as the folder text does elsewhere in the
        // program's tests.
        tables_.BaseDir = dir_.string() + static_cast<char>(fs::path::preferred_separator);
    }

    void Write(const std::string& name, const std::string& text) {
        test::WriteFile(dir_ / "from_Korvex" / name, text);
    }
    // Runs the whole load, gathering the status texts in the order they arrive, and returns the
    // error message or "(no error)". Clearing first keeps texts of an earlier run out.
    std::string Load() {
        statuses_.clear();
        return ErrorOf([this] {
            LoadReceiverLists(tables_, [this](const std::string& s) { statuses_.push_back(s); });
        });
    }
    std::string Path(const std::string& name) const {
        return (dir_ / "from_Korvex" / name).string();
    }

    // Must be declared before dir_, which is initialised from it.
    test::ScratchFolder scratch_{"picon-import"};
    const fs::path dir_ = scratch_.path();
    ParseTables tables_;
    std::vector<std::string> statuses_;
};

TEST_F(LoadReceiverListsTest, ReadsBothExportsWithTheStatusTextsInOrder) {
    Write("tv_prog.xml",
          Programs(Prog("sat_key=\"44\" tp_key=\"1\" service_id=\"10\" name=\"A\"") + "\r\n" +
                   Prog("sat_key=\"300\" tp_key=\"2\" service_id=\"11\" name=\"B\"")));
    Write("sat.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<sats count=\"2\">\r\n" +
                         Sat("name=\"Astra\" longitude=\"192\" sat_key=\"44\"", Tp("1") + Tp("2")) +
                         Sat("name=\"Other\" longitude=\"130\" sat_key=\"7\"", Tp("1")) +
                         "</sats>\r\n");
    // Leftovers of an earlier load, which the new one has to clear: five channels become two and
    // the position returns to 0.
    tables_.ChanelList.resize(5);
    tables_.CurChanel = 3;
    EXPECT_EQ(Load(), "(no error)");
    EXPECT_EQ(statuses_,
              (std::vector<std::string>{
                  "Отчистка динамических массивов", "Загрузка tv_prog.xml", "Парсинг tv_prog.xml",
                  "Создание динамического массива Спутников(ключей)", "Загрузка sat.xml",
                  "Парсинг sat.xml", "Создание динамических структур завершено"}));
    EXPECT_EQ(tables_.CurChanel, 0);
    ASSERT_EQ(tables_.ChanelList.size(), 2u);
    EXPECT_EQ(tables_.SatKeyList, (std::vector<int32_t>{44}));
    EXPECT_EQ(tables_.SatLongitudeList, (std::vector<int32_t>{192}));
    ASSERT_EQ(tables_.TpList.size(), 2u);
    // Channel B has key 300, stored as 44, so it belongs to Astra. Its tp_key 2 is that
    // satellite's second transponder, at index 1.
    EXPECT_EQ(tables_.FindTp(tables_.ChanelList[1].SatKey, tables_.ChanelList[1].TpKey), 1);
}

// The sat.xml here is valid, yet nothing of it may appear: the bad service_id stops the load
// before the satellite keys are collected. Both channels stay, the failing one included.
TEST_F(LoadReceiverListsTest, ReaderErrorNamesTheExportAndStopsTheReading) {
    Write("tv_prog.xml", Programs(Prog("sat_key=\"44\" tp_key=\"1\" service_id=\"10\"") +
                                  Prog("sat_key=\"44\" tp_key=\"1\" service_id=\"ten\"")));
    Write("sat.xml", Sat("longitude=\"192\" sat_key=\"44\"", Tp("1")));
    EXPECT_EQ(Load(), "'ten' is not a valid integer value\nФайл \"" + Path("tv_prog.xml") +
                          "\", элемент prog № 2");
    EXPECT_EQ(statuses_.back(), "Парсинг tv_prog.xml");
    EXPECT_EQ(tables_.ChanelList.size(), 2u);
    EXPECT_TRUE(tables_.SatKeyList.empty());
    EXPECT_TRUE(tables_.TpList.empty());
}

TEST_F(LoadReceiverListsTest, ExportThatCannotBeOpenedStopsAtItsLoading) {
    Write("tv_prog.xml", Programs(Prog("sat_key=\"44\" tp_key=\"1\" service_id=\"10\"")));
    const std::string message = Load();
    // Compares only the start of the message, since the system's own reason follows it. By then
    // the first export has been read completely, so its channel and satellite key remain.
    EXPECT_EQ(message.rfind("Cannot open file \"" + Path("sat.xml") + "\". ", 0), 0u) << message;
    EXPECT_EQ(statuses_.back(), "Загрузка sat.xml");
    EXPECT_EQ(tables_.ChanelList.size(), 1u);
    EXPECT_EQ(tables_.SatKeyList, (std::vector<int32_t>{44}));
}

}  // namespace
}  // namespace picon
