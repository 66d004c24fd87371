// Everything the program reads comes from outside: receiver exports, picon collections from
// the internet, pictures picked by hand. Whatever they hold, the batch command ends or skips
// with a message naming the file, writes nothing for a bad picture, writes the good ones and
// never changes a source file.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"
#include "utf8_check.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

using test::MakeJpeg;
using test::MakeRgbaPng;
using test::PngChunk;
using test::PngHeader;
using test::PngImageData;
using test::PngSignature;

using test::ReadFile;
using test::WriteFile;

// A given seed yields the same bytes on each run with one standard library; another library's
// distribution may map them differently. Passing 1 as lowest keeps NUL bytes out. The distribution
// works on int because the standard does not allow it on char types.
std::string RandomBytes(size_t size, uint32_t seed, int lowest = 0) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(lowest, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    return bytes;
}

// Upper case without leading zeros, as Spark names need it: 10 gives "A" and 200000 gives "30D40".
// It is separate from the program's own hex writer, so the expected names do not depend on it.
std::string Hex(uint32_t value) {
    std::ostringstream s;
    s << std::uppercase << std::hex << value;
    return s.str();
}

// The Spark name of channel `sid` on the one transponder of the standard exports.
std::string SparkName(uint32_t sid, const std::string& extension) {
    // The fixed pieces come from kSatellites: longitude 192 is C0, frequency 12073 is 2F29, and
    // polarization H is written as 0. Channel 10 with ".png" gives 0_0_0_C0_2F29_0_A.png. A change
    // to that constant has to be made here too.
    return "0_0_0_C0_2F29_0_" + Hex(sid) + extension;
}

// Builds the first line of stdout after a successful parse. The last number is derived:
// CountLine(1, 5) says 1 of 5 and 4 without a picon.
std::string CountLine(int found, int channels) {
    return "Найдено пиконов: " + std::to_string(found) + " из " + std::to_string(channels) +
           ", каналов без пикона " + std::to_string(channels - found) + ".";
}

// Service ids run from 1 to count. The count attribute stays "1" however many channels follow, so
// the expected totals also show that the program does not take its number of channels from there.
std::string Channels(uint32_t count) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<programs count=\"1\">\n";
    for (uint32_t sid = 1; sid <= count; ++sid) {
        text += "<prog sat_key=\"1\" tp_key=\"1\" service_id=\"" + std::to_string(sid) +
                "\" provider=\"P\" name=\"Channel " + std::to_string(sid) + "\"/>\n";
    }
    return text + "</programs>\n";
}

// One satellite with one transponder. Its sat_key and tp_key are the ones each generated prog
// element refers to, so the channels join to it.
const std::string kSatellites =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n"
    "<sat name=\"Astra\" longitude=\"192\" sat_key=\"1\">\n"
    "<transponder tp_key=\"1\" transport_stream_id=\"1\" original_network_id=\"1\" "
    "frequency=\"12073\" polarization=\"H\"/>\n</sat>\n</satellites>\n";

// A working folder in the receiver's layout, removed with the test.
class WorkingFolder {
public:
    // dir_ is copied from scratch_, which therefore has to be declared first. SNP_Picon is not
    // created here; a test that needs it adds it itself.
    WorkingFolder() : scratch_("picon-robust"), dir_(scratch_.path()) {
        for (const char* sub : {"from_Korvex", "E2_Picon", "Spark_Picon", "to_Korvex"}) {
            fs::create_directory(dir_ / sub);
        }
    }

    const fs::path& dir() const { return dir_; }
    fs::path operator/(const std::string& rel) const { return dir_ / rel; }

    void Exports(const std::string& tvProg, const std::string& sat) const {
        WriteFile(dir_ / "from_Korvex" / "tv_prog.xml", tvProg);
        WriteFile(dir_ / "from_Korvex" / "sat.xml", sat);
    }

    // Every file below the folder with its bytes.
    std::map<std::string, std::string> Snapshot(const std::string& sub) const {
        // Does not descend and reads each entry as a file, so it suits flat folders of files.
        // Comparing two snapshots reveals added, removed and changed files at once.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir_ / sub)) {
            files[entry.path().filename().string()] = ReadFile(entry.path());
        }
        return files;
    }

private:
    test::ScratchFolder scratch_;
    fs::path dir_;
};

struct BatchRun {
    int status;
    std::string out;
    std::string err;

    // For checks that care whether a message was given, not on which stream it came.
    std::string All() const { return out + err; }
};

// Runs the command within the test process and captures both streams. The folder option goes in
// front, so a test passes just the options it is about; args is a copy, so the caller's list is
// unchanged.
BatchRun Batch(const WorkingFolder& folder, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--dir", folder.dir().string()});
    std::ostringstream out, err;
    const int status = RunBatch(args, out, err);
    return {status, out.str(), err.str()};
}

// The line of `text` that mentions `name`, or empty.
std::string LineNaming(const std::string& text, const std::string& name) {
    // A plain substring search that returns the first hit. Picon names are passed with their
    // extension, which keeps channel 1 ("_0_1.png") from matching channel 16 ("_0_10.png").
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(name) != std::string::npos) return line;
    }
    return {};
}

// ---- pictures ----

struct BadPicture {
    const char* what;
    const char* extension;
    std::string bytes;
};

// A PNG chunk ends in its four CRC bytes, so changing the last byte leaves length, type and data
// intact. XOR with a value other than 0 is sure to change it.
std::string WithCrcBroken(std::string chunk) {
    chunk.back() = static_cast<char>(chunk.back() ^ 0x5A);
    return chunk;
}

// Bit depth 8 with colour type 6 is RGBA, four bytes a pixel. Width and height go into the header
// alone, so a caller can make header and image data disagree.
std::string PngWithImageData(const std::string& idat, uint32_t width = 8, uint32_t height = 8) {
    return PngSignature() + PngHeader(width, height, 8, 6) + PngChunk("IDAT", idat) +
           PngChunk("IEND", "");
}

// A marker inside the entropy-coded data, where only restart markers may stand.
std::string WithMarkerInScan(std::string jpeg) {
    // FF DA starts the scan header. The two bytes after it give its length, high byte first and
    // counting themselves, so the coded data begins at sos + 2 + length. With three colour
    // components the length is 12 and the data begins at sos + 14.
    const size_t sos = jpeg.find("\xFF\xDA");
    const size_t at =
        sos + 2 +
        ((static_cast<uint8_t>(jpeg[sos + 2]) << 8) | static_cast<uint8_t>(jpeg[sos + 3]));
    // Goes in a third of the way through the data, so decoding is under way when it is reached.
    // Restart markers run from FF D0 to FF D7 in turn; D3 followed at once by D5 breaks that order
    // whatever restart interval the picture has.
    jpeg.insert(at + (jpeg.size() - at) / 3, "\xFF\xD3\xFF\xD5");
    return jpeg;
}

std::string WithJpegSize(std::string jpeg, uint16_t width, uint16_t height) {
    // FF C0 is the frame header of a baseline JPEG, so this fits baseline pictures alone. After
    // the marker come two length bytes and one precision byte, then height and width, each high
    // byte first. 65000 is FDE8 and is stored as FD, E8.
    const size_t sof = jpeg.find("\xFF\xC0");
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

std::vector<BadPicture> BadPictures() {
    // The cuts in the list follow the PNG layout. Twenty bytes are the signature (8), the length
    // and type of the first chunk (8) and four of its 13 data bytes, so the height is missing. The
    // last 12 bytes are the whole end chunk: length, type and CRC without data.
    const std::string png = MakeRgbaPng(40, 30);
    const std::string jpeg = MakeJpeg(64, 48);
    // Eight rows of 32 bytes fit an 8 x 8 RGBA picture exactly. Cases that use it are therefore
    // wrong in the one respect their description gives.
    const std::string idat = PngImageData(8, 8 * 4);
    std::string brokenZlibHeader = idat;
    // A zlib stream opens with two bytes. Zeros there still pass the divisible-by-31 check but
    // name compression method 0, where deflate is 8; the rest of the stream is left as it was.
    brokenZlibHeader[0] = '\x00';
    brokenZlibHeader[1] = '\x00';
    // Colour type 3 takes its colours from PLTE, three bytes each. Six bytes make two colours, so
    // the valid indices are 0 and 1, and the image data is built to go beyond them.
    const std::string palette = PngSignature() + PngHeader(2, 1, 8, 3) +
                                PngChunk("PLTE", std::string(6, '\x7F')) +
                                PngChunk("IDAT", PngImageData(1, 2, 5)) + PngChunk("IEND", "");
    // An entry's index decides its channel, so a new entry shifts the channels of those behind it.
    // The WebP start is given with its length of 16 because it contains NUL bytes. At four bytes a
    // pixel, 100000 x 100000 would take 40 GB, while the data holds a single row of 400 bytes.
    return {
        {"truncated PNG", ".png", png.substr(0, png.size() / 2)},
        {"PNG cut inside its header", ".png", png.substr(0, 20)},
        {"PNG without its end chunk", ".png", png.substr(0, png.size() - 12)},
        {"PNG with a bad CRC in its image data", ".png",
         PngSignature() + PngHeader(8, 8, 8, 6) + WithCrcBroken(PngChunk("IDAT", idat)) +
             PngChunk("IEND", "")},
        {"PNG with a bad CRC in an ancillary chunk", ".png",
         MakeRgbaPng(8, 8, WithCrcBroken(PngChunk("tEXt", std::string("Comment\0bad", 11))))},
        {"PNG whose zlib stream has a broken header", ".png", PngWithImageData(brokenZlibHeader)},
        {"PNG whose zlib stream is cut short", ".png",
         PngWithImageData(idat.substr(0, idat.size() / 2))},
        {"PNG with fewer rows than it declares", ".png", PngWithImageData(PngImageData(4, 32))},
        {"PNG with more rows than it declares", ".png", PngWithImageData(PngImageData(16, 32))},
        {"PNG declaring 100000 x 100000 pixels", ".png",
         PngWithImageData(PngImageData(1, 400), 100000, 100000)},
        {"PNG declaring the widest width", ".png", PngWithImageData(idat, 0x7FFFFFFF, 1)},
        {"PNG of width 0", ".png", PngWithImageData(idat, 0, 8)},
        {"PNG with a palette index beyond its palette", ".png", palette},
        {"random bytes named .png", ".png", RandomBytes(4096, 1)},
        {"empty file named .png", ".png", ""},
        {"WebP named .png", ".png", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16) + RandomBytes(40, 3)},
        {"GIF named .png", ".png", "GIF89a" + RandomBytes(40, 4)},
        {"BMP named .jpg", ".jpg", "BM" + RandomBytes(60, 5)},
        {"Photoshop picture named .jpg", ".jpg", "8BPS" + RandomBytes(60, 7)},
        {"truncated JPEG", ".jpg", jpeg.substr(0, jpeg.size() / 2)},
        {"JPEG cut after its header", ".jpg", jpeg.substr(0, jpeg.find("\xFF\xDA") + 14)},
        {"JPEG with a marker inside its scan data", ".jpg", WithMarkerInScan(jpeg)},
        {"JPEG declaring 65000 x 65000 pixels", ".jpg", WithJpegSize(jpeg, 65000, 65000)},
        {"JPEG declaring width 0", ".jpg", WithJpegSize(jpeg, 0, 48)},
        {"random bytes named .jpg", ".jpg", RandomBytes(4096, 2)},
        {"empty file named .jpg", ".jpg", ""},
    };
}

constexpr uint32_t kGoodPng = 1;
constexpr uint32_t kGoodJpeg = 2;
// PutPicons writes this number by hand at the end of the long name, so the two must change
// together.
constexpr uint32_t kLongNamed = 3;
// Bad picture i belongs to channel 10 + i. Channels 4 to 9 have no picon, which leaves room for
// more good ones.
constexpr uint32_t kFirstBad = 10;

// Good picons on channels 1 to 3 and one bad picture per later channel.
void PutPicons(const WorkingFolder& folder, const std::vector<BadPicture>& bad) {
    // Neither good picture has the 204 x 126 pixels of the resized output, so the tests can tell a
    // resized picture from one left at its own size.
    WriteFile(folder / "Spark_Picon" / SparkName(kGoodPng, ".png"), MakeRgbaPng(220, 132));
    WriteFile(folder / "Spark_Picon" / SparkName(kGoodJpeg, ".jpg"), MakeJpeg(100, 100));
    // The first three pieces of a Spark name are passed over, however long they are.
    WriteFile(folder / "Spark_Picon" / (std::string(200, 'a') + "_b_c_C0_2F29_0_3.png"),
              MakeRgbaPng(4, 4));
    // Names that only look like picon names, at the length a folder entry allows.
    WriteFile(folder / "E2_Picon" / std::string(255, '_'), "x");
    // The tail has 18 characters, so 237 digits go in front to make 255. C02F29 lands in the fifth
    // piece instead of the seventh, which leaves the position at 0, and no satellite of the
    // standard exports stands there.
    const std::string e2Tail = "_1_1_1_C02F29_.png";
    WriteFile(folder / "E2_Picon" / (std::string(255 - e2Tail.size(), '1') + e2Tail), "x");
    for (size_t i = 0; i < bad.size(); ++i) {
        WriteFile(folder / "Spark_Picon" /
                      SparkName(kFirstBad + static_cast<uint32_t>(i), bad[i].extension),
                  bad[i].bytes);
    }
}

void ExpectSparkJpeg(const fs::path& path, int width, int height) {
    int w = 0, h = 0;
    // A failed assertion leaves this helper but not the test that called it, so the sizes are not
    // compared with 0 and the caller's further checks still run.
    ASSERT_TRUE(test::ReadJpegSize(ReadFile(path), w, h)) << path;
    EXPECT_EQ(w, width) << path;
    EXPECT_EQ(h, height) << path;
}

TEST(BadPictures, AreSkippedWithTheirNameAndTheGoodOnesWritten) {
    const std::vector<BadPicture> bad = BadPictures();
    WorkingFolder folder;
    // With n bad pictures the channels run to 10 + n, one past the last bad picture at 10 + n - 1,
    // so each of them has a channel that leads the export to it.
    folder.Exports(Channels(kFirstBad + static_cast<uint32_t>(bad.size())), kSatellites);
    PutPicons(folder, bad);
    const auto sources = folder.Snapshot("Spark_Picon");

    const BatchRun run = Batch(folder, {"--priority", "Spark_Picon", "--export"});
    // Skipped pictures turn the exit status to 1 even though the good ones are written.
    EXPECT_EQ(run.status, 1) << run.All();

    for (size_t i = 0; i < bad.size(); ++i) {
        const std::string name = SparkName(kFirstBad + static_cast<uint32_t>(i), bad[i].extension);
        SCOPED_TRACE(bad[i].what);
        const std::string line = LineNaming(run.All(), name);
        EXPECT_FALSE(line.empty()) << "no message names " << name << ":\n" << run.All();
        // A line holding little more than the name would not tell the user why the picture was
        // skipped. More than four further characters is a rough test that leaves the wording free.
        EXPECT_GT(line.size(), name.size() + 4) << "the message gives no reason: " << line;
    }
    // The good pictures are there, and nothing else: no file for a bad picture, no leftover
    // temporary file.
    std::set<std::string> written;
    for (const auto& [name, bytes] : folder.Snapshot("to_Korvex")) written.insert(name);
    EXPECT_EQ(written,
              (std::set<std::string>{SparkName(kGoodPng, ".jpg"), SparkName(kGoodJpeg, ".jpg"),
                                     SparkName(kLongNamed, ".jpg")}));
    // Both outputs have the same size whatever the shape of the source: 220 x 132 and 100 x 100
    // each become 204 x 126.
    ExpectSparkJpeg(folder / "to_Korvex" / SparkName(kGoodPng, ".jpg"), 204, 126);
    ExpectSparkJpeg(folder / "to_Korvex" / SparkName(kGoodJpeg, ".jpg"), 204, 126);
    EXPECT_EQ(folder.Snapshot("Spark_Picon"), sources) << "a source picon was changed";
}

// Without resizing a JPEG picon is copied as it is, without being decoded, so only PNG
// picons are judged by their content here.
TEST(BadPictures, PngPiconsAtTheirOwnSize) {
    std::vector<BadPicture> bad;
    for (BadPicture& b : BadPictures()) {
        // The conversion to std::string makes this compare text; two char pointers would be
        // compared by address. Moving out of the loop variable is fine, because the temporary
        // vector lives until the loop ends.
        if (std::string(b.extension) == ".png") bad.push_back(std::move(b));
    }
    WorkingFolder folder;
    folder.Exports(Channels(kFirstBad + static_cast<uint32_t>(bad.size())), kSatellites);
    PutPicons(folder, bad);

    const BatchRun run = Batch(folder, {"--priority", "Spark_Picon", "--export", "--keep-size"});
    EXPECT_EQ(run.status, 1) << run.All();
    for (size_t i = 0; i < bad.size(); ++i) {
        // The index counts within the filtered list, so a bad picture may sit on another channel
        // here than in the test above.
        const std::string name = SparkName(kFirstBad + static_cast<uint32_t>(i), ".png");
        EXPECT_FALSE(LineNaming(run.All(), name).empty()) << bad[i].what << ":\n" << run.All();
        EXPECT_FALSE(fs::exists(folder / "to_Korvex" /
                                SparkName(kFirstBad + static_cast<uint32_t>(i), ".jpg")))
            << bad[i].what;
    }
    ExpectSparkJpeg(folder / "to_Korvex" / SparkName(kGoodPng, ".jpg"), 220, 132);
    // The comparison relies on MakeJpeg giving the same bytes for the same size. A JPEG that had
    // been decoded and written again would hardly match byte for byte.
    EXPECT_EQ(ReadFile(folder / "to_Korvex" / SparkName(kGoodJpeg, ".jpg")), MakeJpeg(100, 100));
    EXPECT_EQ(folder.Snapshot("to_Korvex").size(), 3u);
}

TEST(BadPictures, OutputFolderThatIsAFileIsNamed) {
    WorkingFolder folder;
    folder.Exports(Channels(2), kSatellites);
    PutPicons(folder, {});
    // The folder is still empty at this point, so a plain remove is enough; it has to go before a
    // file can take its name.
    fs::remove(folder / "to_Korvex");
    WriteFile(folder / "to_Korvex", "not a folder");

    const BatchRun run = Batch(folder, {"--priority", "Spark_Picon", "--export"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(LineNaming(run.All(), "to_Korvex").empty()) << run.All();
    EXPECT_EQ(ReadFile(folder / "to_Korvex"), "not a folder");
}

// A file that a failed picture would have replaced keeps its old content, whole.
TEST(BadPictures, LeaveAnEarlierOutputFileAsItWas) {
    WorkingFolder folder;
    folder.Exports(Channels(2), kSatellites);
    const std::string png = MakeRgbaPng(40, 30);
    // Taking 40 bytes off the end removes the 12-byte end chunk and 28 bytes before it, so the
    // start of the picture is still valid and the failure comes late.
    WriteFile(folder / "Spark_Picon" / SparkName(1, ".png"), png.substr(0, png.size() - 40));
    WriteFile(folder / "Spark_Picon" / SparkName(2, ".jpg"), RandomBytes(2000, 6));
    WriteFile(folder / "to_Korvex" / SparkName(1, ".jpg"), "earlier 1");
    WriteFile(folder / "to_Korvex" / SparkName(2, ".jpg"), "earlier 2");

    const BatchRun run = Batch(folder, {"--priority", "Spark_Picon", "--export"});
    EXPECT_EQ(run.status, 1) << run.All();
    EXPECT_EQ(ReadFile(folder / "to_Korvex" / SparkName(1, ".jpg")), "earlier 1");
    EXPECT_EQ(ReadFile(folder / "to_Korvex" / SparkName(2, ".jpg")), "earlier 2");
    // Two files are the two earlier ones, so no temporary file was left beside them.
    EXPECT_EQ(folder.Snapshot("to_Korvex").size(), 2u);
}

// Collections unpacked from archives hold folders, links and other entries with picon names;
// none of them is a picture, and none may stop or stall the parse or the export.
TEST(BadPiconFolders, EntriesThatAreNoPicturesAreLeftOut) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows folders hold no pipes, and links need an administrator";
#else
    // Each channel stands for one kind of entry: 1 a folder, 2 a pipe, 3 a broken link, 4 a link
    // to a good picture, 5 nothing at all. Channel 4 alone has a picon, which gives the count of 1
    // out of 5.
    WorkingFolder folder;
    folder.Exports(Channels(5), kSatellites);
    const fs::path spark = folder / "Spark_Picon";
    fs::create_directory(spark / SparkName(1, ".png"));
    // Reading a pipe without a writer would block, so a program that opened it would stall here
    // instead of reporting an error.
    ASSERT_EQ(::mkfifo((spark / SparkName(2, ".png")).c_str(), 0600), 0);
    fs::create_symlink(spark / "missing.png", spark / SparkName(3, ".png"));
    WriteFile(folder / "good.png", MakeRgbaPng(8, 8));
    fs::create_symlink(folder / "good.png", spark / SparkName(4, ".png"));
    // A picon folder that is a file holds no picons.
    fs::remove(folder / "E2_Picon");
    WriteFile(folder / "E2_Picon", "not a folder");

    const BatchRun run = Batch(folder, {"--priority", "Spark_Picon", "--export"});
    // Such entries are dropped during the scan and never reach the export, so they do not raise
    // the status to 1 as unreadable pictures do.
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), CountLine(1, 5));
    std::set<std::string> written;
    for (const auto& [name, bytes] : folder.Snapshot("to_Korvex")) written.insert(name);
    // The output goes by the name of the link, which holds the channel's keys, and not by good.png
    // behind it.
    EXPECT_EQ(written, std::set<std::string>{SparkName(4, ".jpg")});
#endif
}

// ---- exports ----

const std::string kNoChannels = "Не найдены каналы в файле \"tv_prog.xml\"!!!";
// The leading blank separates the two messages when both appear in one line. With no channels both
// are expected, even where sat.xml is well formed; with channels but no transponders the line
// starts with the blank.
const std::string kNoTransponders = " Не найдены трансподеры в файле \"sat.xml\"!!!";

// The id is text and nothing is escaped, so tests can place letters, numbers out of range and
// malformed bytes in the attributes.
std::string Prog(const std::string& sid, const std::string& name = "N",
                 const std::string& provider = "P") {
    return "<prog sat_key=\"1\" tp_key=\"1\" service_id=\"" + sid + "\" provider=\"" + provider +
           "\" name=\"" + name + "\"/>";
}

std::string Programs(const std::string& inner) {
    return "<programs count=\"1\">" + inner + "</programs>";
}

// A case ends in one of two ways. With errorParts empty, statusLine must be the first line of
// stdout; otherwise each part must appear on stderr and statusLine is not looked at.
struct BadExport {
    const char* what;
    std::string tvProg;
    std::string sat;
    int status;
    std::string statusLine;               // the first line printed, when the parse ends itself
    std::vector<std::string> errorParts;  // else: what the error message must hold
};

std::vector<BadExport> BadExports() {
    const std::string two = Programs(Prog("1") + Prog("2"));
    // Four MiB without a NUL byte. A NUL seems to end the text, as the cases below show, so junk
    // containing one would not test the full length.
    const std::string junk = RandomBytes(4 << 20, 3, 1);
    using namespace std::string_literals;
    // The NUL cases show where it matters: behind the closing tag both channels are still found,
    // inside the element none is. A number that cannot be read ends the parse even after a valid
    // channel; 4294967296 is 2^32, one past 32 bits. A name left open costs nothing, as that
    // channel still counts. Strings with a NUL carry the s suffix, since a plain literal would be
    // cut there.
    return {
        {"NUL byte inside the programs element",
         Programs(Prog("1") + "\0"s + Prog("2")),
         kSatellites,
         1,
         kNoChannels + kNoTransponders,
         {}},
        {"NUL byte after the channels", two + "\0junk"s, kSatellites, 0, CountLine(0, 2), {}},
        {"NUL byte inside the satellite",
         two,
         "<sat name=\"A\" longitude=\"192\" sat_key=\"1\">\0</sat>"s,
         1,
         kNoTransponders,
         {}},
        {"NUL byte inside a value",
         Programs(Prog("1", "Na\0me"s)),
         kSatellites,
         1,
         kNoChannels + kNoTransponders,
         {}},
        {"unterminated prog tag",
         Programs("<prog sat_key=\"1\" tp_key=\"1\""),
         kSatellites,
         1,
         kNoChannels + kNoTransponders,
         {}},
        {"unterminated programs element",
         "<programs a=\"1\">" + Prog("1"),
         kSatellites,
         1,
         kNoChannels + kNoTransponders,
         {}},
        {"unterminated value",
         Programs(Prog("1") + "<prog sat_key=\"1\" tp_key=\"1\" "
                              "service_id=\"2\" name=\"open/>"),
         kSatellites,
         0,
         CountLine(0, 2),
         {}},
        {"unterminated key value",
         Programs("<prog sat_key=\"1\" tp_key=\"1\" service_id=\"2/>"),
         kSatellites,
         1,
         {},
         {"'2/>' is not a valid integer value", "tv_prog.xml"}},
        {"unterminated transponder tag",
         two,
         "<sat name=\"A\" longitude=\"192\" sat_key=\"1\"><transponder tp_key=\"1\"</sat>",
         1,
         kNoTransponders,
         {}},
        {"channel key that is not a number",
         Programs(Prog("1") + Prog("12x")),
         kSatellites,
         1,
         {},
         {"'12x' is not a valid integer value", "tv_prog.xml"}},
        {"channel key beyond 32 bits",
         Programs(Prog("4294967296")),
         kSatellites,
         1,
         {},
         {"'4294967296' is not a valid integer value", "tv_prog.xml"}},
        {"transponder frequency that is not a number",
         two,
         "<sat name=\"A\" longitude=\"192\" sat_key=\"1\"><transponder tp_key=\"1\" "
         "transport_stream_id=\"1\" original_network_id=\"1\" frequency=\"\xff\xfe\"/></sat>",
         1,
         {},
         {"is not a valid integer value", "sat.xml"}},
        {"megabytes of junk as tv_prog.xml",
         junk,
         kSatellites,
         1,
         kNoChannels + kNoTransponders,
         {}},
        {"megabytes of junk as sat.xml", two, junk, 1, kNoTransponders, {}},
        {"binary junk with NUL bytes",
         RandomBytes(1 << 20, 4),
         RandomBytes(1 << 20, 5),
         1,
         kNoChannels + kNoTransponders,
         {}},
        {"empty exports", "", "", 1, kNoChannels + kNoTransponders, {}},
    };
}

TEST(BadExports, EndWithAMessageNamingTheFile) {
    for (const BadExport& c : BadExports()) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no export from the case before can be read by mistake.
        WorkingFolder folder;
        folder.Exports(c.tvProg, c.sat);
        const auto sources = folder.Snapshot("from_Korvex");
        const BatchRun run = Batch(folder);
        EXPECT_EQ(run.status, c.status) << run.All();
        if (c.errorParts.empty()) {
            // Without a line end find gives npos, and substr then takes the whole text.
            EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.statusLine);
        } else {
            for (const std::string& part : c.errorParts) {
                EXPECT_NE(run.err.find(part), std::string::npos) << part << " in:\n" << run.err;
            }
        }
        EXPECT_TRUE(fuzzcheck::IsWellFormedUtf8(run.out));
        EXPECT_EQ(folder.Snapshot("from_Korvex"), sources);
    }
}

TEST(BadExports, ExportThatIsAFolderIsMissing) {
    WorkingFolder folder;
    fs::create_directory(folder / "from_Korvex" / "tv_prog.xml");
    WriteFile(folder / "from_Korvex" / "sat.xml", kSatellites);
    const BatchRun run = Batch(folder);
    EXPECT_EQ(run.status, 1);
    // The whole of stdout is compared, so nothing may follow this line: the parse ends there
    // although sat.xml is present and valid.
    EXPECT_EQ(run.out, " Не найден XML \"tv_prog.xml\"!!!\n") << run.All();
}

// Names reach the reports as well-formed UTF-8, however the export spelt them.
TEST(BadExports, MalformedAndVeryLongNamesAreRead) {
    const std::string longName(1 << 20, 'n');
    // Each entry breaks UTF-8 in its own way: a lead byte without a continuation, a surrogate, a
    // five-byte form, a character cut short, an overlong "/", bytes that UTF-8 never uses, and F4
    // 90 80 80, which would be U+110000 and so one past the last code point. The last has good
    // text before the cut.
    const std::vector<std::string> badUtf8 = {
        "\xC3\x28", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80", "\xE2\x82",
        "\xC0\xAF", "\xFF\xFE\xFD", "\xF4\x90\x80\x80",     "ok \xD0\x9F\xD1",
    };
    std::string progs;
    uint32_t sid = 1;
    for (const std::string& name : badUtf8) progs += Prog(std::to_string(sid++), name, name);
    progs += Prog(std::to_string(sid++), longName, std::string(64 << 10, 'p'));

    WorkingFolder folder;
    folder.Exports(Programs(progs), kSatellites);
    const BatchRun run = Batch(folder, {"--report", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    // sid ends one past the last id used: eight malformed names and one long one take 1 to 9, sid
    // stands at 10, and nine channels are expected.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), CountLine(0, static_cast<int>(sid - 1)));
    EXPECT_TRUE(fuzzcheck::IsWellFormedUtf8(run.out));
    // The name of one MiB must arrive whole, so no report may shorten it.
    EXPECT_NE(run.out.find(longName), std::string::npos);
}

TEST(BadExports, TwoHundredThousandChannels) {
    constexpr uint32_t kCount = 200'000;
    WorkingFolder folder;
    folder.Exports(Channels(kCount), kSatellites);
    // The one picon belongs to the last channel, 200000 or 30D40 in hex, so finding it shows that
    // the whole list was read and matched.
    WriteFile(folder / "Spark_Picon" / SparkName(kCount, ".png"), MakeRgbaPng(8, 8));
    const BatchRun run = Batch(folder, {"--priority", "Spark_Picon", "--export"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), CountLine(1, kCount));
    EXPECT_TRUE(fs::exists(folder / "to_Korvex" / SparkName(kCount, ".jpg")));
}

// ---- choices file ----

// A line of picon-choices.txt for channel `sid` of the standard exports.
std::string ChoiceLine(uint32_t sid, const std::string& picon) {
    // The fields are separated by tabs. Longitude, frequency and polarization repeat kSatellites
    // and the name repeats Channels(), so a change there has to be carried over here for the
    // choice to fit its channel.
    return "192\t12073\tH\t" + std::to_string(sid) + "\t1\t1\tChannel " + std::to_string(sid) +
           "\t" + picon;
}

// Channel 1 has its Spark picon, channel 2 none, before any choice.
void PutChoiceFolder(const WorkingFolder& folder) {
    folder.Exports(Channels(2), kSatellites);
    WriteFile(folder / "Spark_Picon" / SparkName(1, ".png"), MakeRgbaPng(8, 8));
}

// The lines of stderr that name the choices file of this working folder (with whichever
// separators the platform writes).
std::vector<std::string> ChoiceMessages(const WorkingFolder& folder, const BatchRun& run) {
    const std::string scratch = folder.dir().filename().string();
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
        // Searching from the folder's name onwards requires the file name to follow it, as in a
        // path, so a line that merely mentions picon-choices.txt is not counted.
        const size_t at = line.find(scratch);
        if (at != std::string::npos && line.find("picon-choices.txt", at) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

TEST(BadChoices, ChoicesFileThatIsAFolderIsNamedAndTheParseGoesOn) {
    WorkingFolder folder;
    PutChoiceFolder(folder);
    fs::create_directory(folder / "picon-choices.txt");

    const BatchRun run = Batch(folder, {"--priority", "Spark_Picon", "--export"});
    // An unreadable choices file is reported but does not raise the status; the result is the one
    // without any choices, with channel 1 found and channel 2 not.
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), CountLine(1, 2));
    EXPECT_EQ(ChoiceMessages(folder, run).size(), 1u) << run.err;
    EXPECT_TRUE(fs::is_directory(folder / "picon-choices.txt"));
    EXPECT_TRUE(fs::exists(folder / "to_Korvex" / SparkName(1, ".jpg")));
}

// Any bytes: every line that is no choice is named with its number, and nothing changes.
TEST(BadChoices, BinaryGarbageIsSkippedLineByLine) {
    for (const uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        WorkingFolder folder;
        PutChoiceFolder(folder);
        // Each byte is a line feed with a chance of 1 in 256, so 6000 bytes give about 23 lines to
        // skip.
        const std::string garbage = RandomBytes(6000, seed);
        WriteFile(folder / "picon-choices.txt", garbage);

        const BatchRun run = Batch(folder, {"--priority", "Spark_Picon", "--report", "5"});
        EXPECT_EQ(run.status, 0) << run.All();
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), CountLine(1, 2));
        const std::vector<std::string> messages = ChoiceMessages(folder, run);
        EXPECT_FALSE(messages.empty()) << run.err;
        // This is the text in front of the line number, so a message without it would not lead the
        // user to the line.
        for (const std::string& m : messages) EXPECT_NE(m.find(", строка "), std::string::npos);
        EXPECT_EQ(ReadFile(folder / "picon-choices.txt"), garbage);
    }
}

// A file edited on Windows: a byte order mark and CR LF line ends read as the program's own.
TEST(BadChoices, CrLfLinesAndAByteOrderMarkApply) {
    WorkingFolder folder;
    PutChoiceFolder(folder);
    WriteFile(folder / "own.png", MakeRgbaPng(10, 10));
    // The mark has to be removed before the first line is judged, or that line would not start
    // with "#" and would be reported. A carriage return left in place would turn "none" into the
    // name of a file.
    const std::string text = "\xEF\xBB\xBF# picked by hand\r\n" + ChoiceLine(1, "none") + "\r\n" +
                             ChoiceLine(2, "own.png") + "\r\n\r\n";
    WriteFile(folder / "picon-choices.txt", text);

    const BatchRun run = Batch(folder, {"--priority", "Spark_Picon", "--matches", "-", "--export"});
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_TRUE(ChoiceMessages(folder, run).empty()) << run.err;
    // The count alone proves nothing here: channel 1 loses its picon and channel 2 gains one, so
    // it stays at 1 of 2 as without choices. The two checks on single channels below tell the
    // difference.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), CountLine(1, 2));
    EXPECT_NE(LineNaming(run.out, "Channel 1").find(",none,,"), std::string::npos) << run.out;
    EXPECT_NE(LineNaming(run.out, "Channel 2").find(",hand,"), std::string::npos) << run.out;
    std::set<std::string> written;
    for (const auto& [name, bytes] : folder.Snapshot("to_Korvex")) written.insert(name);
    EXPECT_EQ(written, std::set<std::string>{SparkName(2, ".jpg")});
    EXPECT_EQ(ReadFile(folder / "picon-choices.txt"), text);
}

// The window's hand pick takes a picture from anywhere and writes its path relative to the
// working folder ("../logo.png") or, on another drive, whole; such lines apply as written. A
// path that leads to no file is skipped, and whatever a line names is only ever read: the
// export writes into to_Korvex/ alone, and a file that is no picture is named, not copied.
TEST(BadChoices, PiconPathsOutsideThePiconFoldersAreOnlyRead) {
    WorkingFolder folder;
    // Lies beside the scratch folder, so removing that folder does not remove it; the test deletes
    // it at the end. The scratch folder's name is part of it to keep it apart from files of other
    // runs.
    const fs::path outside = folder.dir().parent_path() /
                             ("picon-robust-outside-" + folder.dir().filename().string() + ".png");
    WriteFile(outside, MakeRgbaPng(12, 12));
    // applies says that the parse accepts the line, not that the export succeeds. The receiver
    // export in the last row is a file and is accepted; that it holds no picture shows only when
    // it is exported.
    struct Case {
        const char* what;
        std::string picon;
        bool applies;
    };
    const std::vector<Case> cases = {
        {"a picture beside the working folder", "../" + outside.filename().string(), true},
        {"a picture by its whole path", outside.generic_string(), true},
        {"a path up to nothing", "../../no-such-folder/x.png", false},
        {"the folder above", "..", false},
        {"the root folder", "/", false},
        {"the working folder itself", ".", false},
        {"a picon folder", "Spark_Picon", false},
        {"a receiver export", "from_Korvex/tv_prog.xml", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one working folder, so an output of the case before would pass for one
        // of this case.
        fs::remove_all(folder / "to_Korvex");
        fs::create_directory(folder / "to_Korvex");
        PutChoiceFolder(folder);
        const std::string tvProg = ReadFile(folder / "from_Korvex" / "tv_prog.xml");
        WriteFile(folder / "picon-choices.txt", ChoiceLine(2, c.picon) + "\n");

        const BatchRun run = Batch(folder, {"--priority", "Spark_Picon", "--export"});
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), CountLine(c.applies ? 2 : 1, 2))
            << run.All();
        // A line that is skipped gives one message about the choices file; one that applies gives
        // none, even if its picture later fails.
        EXPECT_EQ(ChoiceMessages(folder, run).size(), c.applies ? 0u : 1u) << run.err;
        // True where channel 2 should get an output: the choice applies and leads to a real
        // picture.
        const bool picture = c.applies && c.picon.find("tv_prog") == std::string::npos;
        EXPECT_EQ(fs::exists(folder / "to_Korvex" / SparkName(2, ".jpg")), picture) << run.All();
        if (c.applies && !picture) {
            EXPECT_EQ(run.status, 1) << run.All();
            EXPECT_FALSE(LineNaming(run.All(), "tv_prog.xml").empty()) << run.All();
        }
        // Channel 1 is exported in each case, so one file is the least, and channel 2 adds the
        // second.
        EXPECT_EQ(folder.Snapshot("to_Korvex").size(), picture ? 2u : 1u);
        EXPECT_EQ(ReadFile(folder / "from_Korvex" / "tv_prog.xml"), tvProg);
        EXPECT_EQ(ReadFile(outside), MakeRgbaPng(12, 12));
    }
    fs::remove(outside);
}

// ---- picons named by channel name ----

// Collections from the internet name their files in any encoding and any length; none of
// them stops the scan, the reports, the lists or the export, and the good one is found.
TEST(BadNamePicons, NamesThatAreNoUtf8EmptyOrVeryLongAreLeftOrRead) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names are UTF-16 and cannot hold these bytes";
#else
    WorkingFolder folder;
    std::string progs;
    // Channel i + 1 gets name i. The first is meant to be found, and its picon is called
    // channel1.png, so case and blanks do not count in the match. The rest are names that must not
    // be joined to any stray below.
    const std::vector<std::string> names = {"Channel 1",           "Café",        "...", "",
                                            std::string(200, 'l'), "\xC3\x28 bad"};
    for (size_t i = 0; i < names.size(); ++i) progs += Prog(std::to_string(i + 1), names[i]);
    folder.Exports(Programs(progs), kSatellites);
    const fs::path snp = folder / "SNP_Picon";
    fs::create_directory(snp);
    WriteFile(snp / "channel1.png", MakeRgbaPng(8, 8));
    const std::string stray = MakeRgbaPng(6, 6);
    // Several of these resemble a channel: Latin-1 for "Café", other signs without letters for
    // "...", and 251 times "l" against a name of 200, which shows that a common start is not
    // enough. 251 + 4 makes the 255 bytes an entry may have.
    const std::vector<std::string> strays = {
        "caf\xE9.png",                   // Latin-1
        "\xFF\xFE.png",                  // no UTF-8 at all
        "\xC3\x29 bad.png",              // broken as the channel's name, but otherwise
        ".png",                          // no name
        "---.png",                       // a name without letters, as "..." is
        " .png",                         // a blank
        std::string(251, 'l') + ".png",  // the longest a folder entry allows
        "\xD0.jpg",                      // a letter cut in half
    };
    for (const std::string& name : strays) WriteFile(snp / name, stray);
    fs::create_directory(snp / "cafe.png");  // a folder is no picon

    const fs::path sheet = folder / "sheet.html";
    // Reports, matches and sheet all run over the same names, so one run shows that none of these
    // outputs trips over them. The matches go to stdout, where they are searched below.
    const BatchRun run = Batch(folder, {"--report", "0", "--report", "1", "--report", "5",
                                        "--matches", "-", "--sheet", sheet.string(), "--export"});
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), CountLine(1, static_cast<int>(names.size())));
    EXPECT_NE(LineNaming(run.out, "1,P,Channel 1,").find(",name,"), std::string::npos) << run.out;
    EXPECT_TRUE(fuzzcheck::IsWellFormedUtf8(run.out));
    const std::string page = ReadFile(sheet);
    // The sheet is checked on its own because it is written to a file and so is not part of
    // stdout.
    EXPECT_TRUE(fuzzcheck::IsWellFormedUtf8(page));
    std::set<std::string> written;
    for (const auto& [name, bytes] : folder.Snapshot("to_Korvex")) written.insert(name);
    // The output takes the Spark name with the channel's keys, although the source was found by
    // the channel's name.
    EXPECT_EQ(written, std::set<std::string>{SparkName(1, ".jpg")});
    for (const std::string& name : strays) EXPECT_EQ(ReadFile(snp / name), stray) << name;
#endif
}

}  // namespace
}  // namespace picon
