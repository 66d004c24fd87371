/*
 * Fixes the text forms that carry picon keys: 32-bit numbers as hex, the names of E2 and Spark
 * picons, and the Spark names written for a channel. Most tests push a table of inputs and
 * expected fields through one function. The parsers fill a record the caller owns, so the tests
 * dirty it first to show that old values go. Round trips join writer and reader, because a change
 * to one alone would leave names that no longer read back.
 */
#include "picons/picon_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace picon {
namespace {

// A failed read and a real zero both give 0, so a caller cannot tell them apart. Up to eight
// significant digits are taken as a two's complement pattern: FFFFFFCE is 4294967246, and less
// 2^32 that is -50.
TEST(HexToInt, ReadsHexTextOrGivesZero) {
    struct Case {
        std::string text;
        int32_t value;
    };
    // The last row passes a length because a plain literal would end at the NUL and leave "1",
    // which reads as 1.
    const std::vector<Case> cases = {
        {"", 0},
        {" 1A", 0},  // no trimming
        {"1A ", 0},
        {"-5", 0},  // no sign
        {"+5", 0},
        {"G1", 0},
        {"0x1A", 0},  // no prefix
        {"1a", 26},
        {"1A", 26},
        {"0", 0},
        {"C0", 192},
        {"2F29", 12073},
        {"000000001", 1},  // leading zeros do not count
        {"00000000000000FF", 255},
        {"123456789", 0},  // nine significant digits
        {"100000000", 0},
        {"FFFFFFFF", -1},
        {"ffffffff", -1},
        {"FFFFFFCE", -50},
        {"7FFFFFFF", 2147483647},
        {"80000000", INT32_MIN},
        {"0FFFFFFFF", -1},
        {"FFFFFFFF0", 0},
        {std::string("1\0", 2), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << "text \"" << c.text << "\"";
}

// Negative values are written as their unsigned 32-bit pattern, since HexToInt rejects a minus
// sign. 12073 = 2*4096 + 15*256 + 2*16 + 9 gives 2F29, and 0 keeps one digit instead of trimming
// to nothing.
TEST(IntToHexTrim, WritesUpperCaseWithoutLeadingZeros) {
    struct Case {
        int32_t value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, "0"},
        {255, "FF"},
        {-1, "FFFFFFFF"},
        {-50, "FFFFFFCE"},
        {192, "C0"},
        {12073, "2F29"},
        {16, "10"},
        {INT32_MIN, "80000000"},
        {INT32_MAX, "7FFFFFFF"},
        {0x0ABCDEF, "ABCDEF"},
    };
    for (const Case& c : cases) EXPECT_EQ(IntToHexTrim(c.value), c.text) << "value " << c.value;
}

TEST(HexText, EveryWrittenValueReadsBack) {
    // The elements are long long because 2147483648 does not fit a 32-bit int before the minus
    // applies, and a braced list needs a single element type.
    for (int64_t v : {0LL, 1LL, 15LL, 16LL, 255LL, 65535LL, 0x7FFFFFFFLL, -1LL, -50LL,
                      -2147483648LL, 123456789LL}) {
        const auto value = static_cast<int32_t>(v);
        EXPECT_EQ(HexToInt(IntToHexTrim(value)), value) << v;
    }
}

struct E2Case {
    std::string name;
    int32_t sid, tsid, onid, position, frequency;
};

// Pieces four to six are sid, tsid and onid; the seventh holds position and frequency together.
// Its last four characters are the frequency and whatever precedes them the position: C02F29 gives
// C0 = 192 and 2F29 = 12073, while F29 leaves no position and gives 3881. A piece counts only if a
// "_" closes it, so a name ending in _C02F29.png yields 0 for both.
TEST(ParseE2PiconName, ReadsTheFourKeyPieces) {
    const std::vector<E2Case> cases = {
        {"1_0_1_1B1C_3EF_1_C02F29_0_0_0.png", 6940, 1007, 1, 192, 12073},
        {"1_0_1_1b1c_3ef_1_c02f29_0_0_0.png", 6940, 1007, 1, 192, 12073},  // lower case
        {"1_0_1_1B1C_3EF_1_C00000_0_0_0.png", 6940, 1007, 1, 192, 0},
        {"1_0_1_1B1C_3EF_1_2F29_0_0_0.png", 6940, 1007, 1, 0, 12073},  // four characters
        {"1_0_1_1B1C_3EF_1_F29_0_0_0.png", 6940, 1007, 1, 0, 3881},    // fewer than four
        {"1_0_1_1B1C_3EF_1__0_0_0.png", 6940, 1007, 1, 0, 0},          // empty piece
        {"1_0_1_1B1C_3EF_1_C02F29.png", 6940, 1007, 1, 0, 0},          // seventh piece not closed
        {"1_0_1_1B1C_3EF_1_C02F29_", 6940, 1007, 1, 192, 12073},
        {"1_0_1_1B1C_3EF_1", 6940, 1007, 0, 0, 0},
        {"1_0_1_1B1C", 0, 0, 0, 0, 0},
        {"1_0_1_", 0, 0, 0, 0, 0},
        {"1_0_C02F29.png", 0, 0, 0, 0, 0},  // fewer than three "_"
        {"", 0, 0, 0, 0, 0},
        {"picon.png", 0, 0, 0, 0, 0},
        // The first three pieces are never read, whatever they hold.
        {"x_y_z_1B1C_3EF_1_C02F29_0_0_0.png", 6940, 1007, 1, 192, 12073},
        // Pieces are trimmed, also the two halves of the namespace piece.
        {"1_0_1_ 1B1C _ 3EF_1 _C0 2F29_0.png", 6940, 1007, 1, 192, 12073},
        {"1_0_1_1B1C_3EF_1_C0 2F2_0.png", 6940, 1007, 1, 192, 754},
        // A piece that is not hex reads as 0; the others are still read.
        {"1_0_1_1B1G_3EF_1_C02F29_0.png", 0, 1007, 1, 192, 12073},
        {"1_0_1_1B1C_3EF_1_123456782F29_0.png", 6940, 1007, 1, 0x12345678, 12073},
        {"1_0_1_1B1C_3EF_1_1234567892F29_0.png", 6940, 1007, 1, 0, 12073},
        {"1_0_1_1B1C_3EF_1_FFFFFFCE2F29_0.png", 6940, 1007, 1, -50, 12073},
    };
    for (const E2Case& c : cases) {
        Te2Picon r;
        // No row expects these values, so a field the parser left untouched cannot pass for a
        // parsed 0.
        r.FileName = "left over";
        r.Used = true;
        r.Sid = r.Tsid = r.Onid = r.Position = r.Frequency = 99;
        ParseE2PiconName(c.name, r);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.Sid, c.sid);
        EXPECT_EQ(r.Tsid, c.tsid);
        EXPECT_EQ(r.Onid, c.onid);
        EXPECT_EQ(r.Position, c.position);
        EXPECT_EQ(r.Frequency, c.frequency);
        // The parse clears FileName, so a caller that wants the path in the record has to set it
        // afterwards.
        EXPECT_EQ(r.FileName, "");
        EXPECT_FALSE(r.Used);
    }
}

struct SparkCase {
    std::string name;
    int32_t position, frequency;
    uint8_t polarization;
    int32_t sid;
};

// After three skipped pieces, position, frequency and polarization each need a closing "_"; the
// sid is what remains up to the first ".". Polarization is 2 when its piece is missing or not
// closed, but 0 when the piece is there and is not hex. It keeps eight bits: 101 hex is 257, and
// 257 - 256 = 1.
TEST(ParseSparkPiconName, ReadsPositionFrequencyPolarizationAndSid) {
    const std::vector<SparkCase> cases = {
        {"0_0_0_C0_2F29_1_1B1C.jpg", 192, 12073, 1, 6940},
        {"0_0_0_c0_2f29_0_1b1c.png", 192, 12073, 0, 6940},
        {"0_0_0_C0_2F29_v_1B1C.jpg", 192, 12073, 0, 6940},  // a letter is not hex
        {"0_0_0_C0_2F29_h_1B1C.jpg", 192, 12073, 0, 6940},
        {"0_0_0_C0_2F29_101_1B1C.jpg", 192, 12073, 1, 6940},  // low 8 bits of 257
        {"0_0_0_C0_2F29_1FF_1B1C.jpg", 192, 12073, 0xFF, 6940},
        {"0_0_0_C0_2F29_2_1B1C.jpg", 192, 12073, 2, 6940},
        {"0_0_0_C0_2F29__1B1C.jpg", 192, 12073, 0, 6940},      // empty piece reads as 0, not 2
        {"0_0_0_C0_2F29_1_1B1C", 192, 12073, 1, 0},            // no extension
        {"0_0_0_C0_2F29_1_1B1C.tar.gz", 192, 12073, 1, 6940},  // up to the first "."
        {"0_0_0_C0_2F29_1_1B1C_x.jpg", 192, 12073, 1, 0},      // further "_" before the "."
        {"0_0_0_C0_2F29_1_ 1B1C .jpg", 192, 12073, 1, 6940},
        {"0_0_0_C0_2F29_1_.jpg", 192, 12073, 1, 0},
        {"0_0_0_C0_2F29_1_", 192, 12073, 1, 0},
        {"0_0_0_C0_2F29.jpg", 192, 0, 2, 0},
        {"0_0_0_C0_2F29_1.jpg", 192, 12073, 2, 0},
        {"0_0_0_C0.jpg", 0, 0, 2, 0},
        {"0_0_C0_2F29.jpg", 0, 0, 2, 0},     // three "_" leave nothing to take
        {"C0_2F29_1_1B1C.jpg", 0, 0, 2, 0},  // the three skipped pieces come first
        {"C0_2F29.jpg", 0, 0, 2, 0},         // fewer than three "_"
        {"", 0, 0, 2, 0},
        {"logo.jpg", 0, 0, 2, 0},
        {"a_b_c_C0_2F29_1_1B1C.jpg", 192, 12073, 1, 6940},
        {"0_0_0_ C0 _2F29 _ 1_1B1C.jpg", 192, 12073, 1, 6940},
        {"0_0_0_FFFFFFCE_FFFFFFFF_1_80000000.jpg", -50, -1, 1, INT32_MIN},
        {"0_0_0_123456789_2F29_1_1B1C.jpg", 0, 12073, 1, 6940},
    };
    for (const SparkCase& c : cases) {
        TSparkPicon r;
        r.FileName = "left over";
        r.Used = true;
        r.Position = r.Frequency = r.Sid = 99;
        // 7 differs from the 2 of a missing polarization, so that default must come from the
        // parser.
        r.Polarization = 7;
        ParseSparkPiconName(c.name, r);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.Position, c.position);
        EXPECT_EQ(r.Frequency, c.frequency);
        EXPECT_EQ(r.Polarization, c.polarization);
        EXPECT_EQ(r.Sid, c.sid);
        EXPECT_EQ(r.FileName, "");
        EXPECT_FALSE(r.Used);
    }
}

TEST(IsVertical, OnlyUpperCaseV) {
    EXPECT_TRUE(IsVertical('V'));
    // 0xD6 and 86 + 128 are both 214, which is 'V' with the top bit set; a comparison of seven
    // bits would accept it.
    for (char c : {'v', 'H', 'h', '\0', 'L', 'R', '1', ' ', static_cast<char>(0xD6),
                   static_cast<char>(86 + 128)}) {
        EXPECT_FALSE(IsVertical(c)) << static_cast<int>(c);
    }
}

Ttp Tp(int32_t longitude, int32_t frequency, char polarization) {
    Ttp tp;
    tp.Longitude = longitude;
    tp.Frequency = frequency;
    tp.Polarization = polarization;
    return tp;
}

TChanel Channel(int32_t sid) {
    TChanel c;
    c.Sid = sid;
    return c;
}

// The three leading zeros are the pieces the Spark reader skips. Polarization becomes 1 for 'V'
// and 0 for anything else, a small 'v' included.
TEST(BuildSparkPiconName, WritesTheSparkScheme) {
    struct Case {
        int32_t sid, longitude, frequency;
        char polarization;
        std::string name;
    };
    const std::vector<Case> cases = {
        {6940, 192, 12073, 'V', "0_0_0_C0_2F29_1_1B1C.jpg"},
        {6940, 192, 12073, 'H', "0_0_0_C0_2F29_0_1B1C.jpg"},
        {6940, 192, 12073, 'v', "0_0_0_C0_2F29_0_1B1C.jpg"},
        {0, 0, 0, '\0', "0_0_0_0_0_0_0.jpg"},
        {-1, -50, 11000, 'V', "0_0_0_FFFFFFCE_2AF8_1_FFFFFFFF.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildSparkPiconName(Channel(c.sid), Tp(c.longitude, c.frequency, c.polarization)),
                  c.name);
    }
}

// Numbers survive over the whole 32-bit range, but the polarization letter does not: 'R', 'v' and
// '\0' come back as 0. A written name never reads as 2, because the polarization piece is present
// even for '\0'.
TEST(BuildSparkPiconName, ReadsBackThroughTheSparkReader) {
    struct Case {
        int32_t sid, longitude, frequency;
        char polarization;
    };
    const std::vector<Case> cases = {
        {6940, 192, 12073, 'V'},
        {6940, 192, 12073, 'H'},
        {0, 0, 0, '\0'},
        {-1, -50, -12073, 'V'},
        {INT32_MIN, INT32_MAX, INT32_MIN, 'v'},
        {INT32_MAX, -300, 1, 'R'},
        {1, 1, 1, 'V'},
    };
    for (const Case& c : cases) {
        const std::string name =
            BuildSparkPiconName(Channel(c.sid), Tp(c.longitude, c.frequency, c.polarization));
        TSparkPicon r;
        ParseSparkPiconName(name, r);
        SCOPED_TRACE(name);
        EXPECT_EQ(r.Position, c.longitude);
        EXPECT_EQ(r.Frequency, c.frequency);
        EXPECT_EQ(r.Polarization, IsVertical(c.polarization) ? 1 : 0);
        EXPECT_EQ(r.Sid, c.sid);
    }
}

}  // namespace
}  // namespace picon
