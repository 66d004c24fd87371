#pragma once
// The in-memory model of one parse: the transponders and channels read from the
// receiver's exports, the picons found in the picon folders, the key lists that
// decide which satellites are in use, and the variables the window's commands share.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/picon_error.h"  // every caller of the tables throws and catches it
#include "tables/duplicate_note.h"

namespace picon {

// One transponder of a satellite. There is no satellite record: the satellite's key,
// name and position are repeated in each of its transponders.
struct Ttp {
    int32_t TpKey = 0;
    uint8_t SatKey = 0;     // low 8 bits of the satellite's sat_key
    std::string SatName;    // UTF-8
    int32_t Longitude = 0;  // orbital position, in the unit picon names use
    int32_t Tsid = 0;
    int32_t Onid = 0;
    int32_t Frequency = 0;  // in the unit picon names use
    char Polarization = 0;  // first character of the attribute; 'V' is vertical
};

// The rule by which a channel got its picon, for report 5, the matches list and the browser.
enum class PiconRule : uint8_t {
    None = 0,   // no picon
    Pass1 = 1,  // E2 with frequency; Pass2 to Pass6 follow in number order
    Pass2,      // E2 by position
    Pass3,      // E2 with frequency, re-use
    Pass4,      // E2 by position, re-use
    Pass5,      // Spark
    Pass6,      // Spark, re-use
    Name,       // by the channel's name, from SNP_Picon/
    Hand,       // picked by hand, in the browser or from the choices file
    Removed,    // the user took the picon away
};

// Which style of name-named picon file matched.
enum class NameStyle : uint8_t { Ascii, Utf8 };

struct PiconHow {
    PiconRule Rule = PiconRule::None;
    bool Shared = false;                 // the picon was handed out to another channel first
    NameStyle Style = NameStyle::Ascii;  // with PiconRule::Name
    bool WithoutQuality = false;         // with PiconRule::Name: the name without "HD", "SD", ...
    bool WithoutTimeShift = false;       // with PiconRule::Name: the name without "(+2)", ...
    bool WithoutNumber = false;          // with PiconRule::Name: the name without its leading "02 "
    // With PiconRule::Hand or Removed: no line of the choices file names this channel; the
    // decision is that of another channel of its receiver file.
    bool ByReceiverFile = false;
};

// A picon of SNP_Picon/ whose name is close to a channel's that has none: offered to the user
// to confirm, never given by itself.
struct TNameSuggestion {
    std::string FileName;  // full path
    double Score = 0;      // 0..1, higher is closer
    std::string Reason;  // why it is offered, in the user's words ("файл добавляет слово TV")
};

// A channel's picon as the matching passes left it, kept when a hand decision overrules it so
// that the decision can be taken back.
struct TAutomaticPicon {
    bool HasPicon = false;
    std::string PiconFile;
    TDuplicateNote DuplicateNote;
    PiconHow How;
};

// One channel of tv_prog.xml.
struct TChanel {
    uint8_t SatKey = 0;  // low 8 bits of the channel's sat_key
    int32_t TpKey = 0;
    int32_t Sid = 0;
    std::string Provider;  // UTF-8
    std::string Name;      // UTF-8
    bool HasPicon = false;
    std::string PiconFile;  // full path of the picon given to the channel
    bool IsDuplicate = false;
    TDuplicateNote DuplicateNote;  // worded by DuplicateNoteText (matching/duplicate_notes)
    PiconHow How;                  // set with HasPicon by every rule that gives or takes a picon
    // Up to three, best first, for a channel the rules left without a picon; read only while
    // it still has none (How.Rule is None).
    std::vector<TNameSuggestion> Suggestions;
    // What the rules gave, while the picon is one chosen by hand (rule Hand or Removed).
    std::optional<TAutomaticPicon> Automatic;
};

// The one way a channel gets its picon, so that HasPicon, PiconFile, How and the duplicate
// marks always tell the same story: a non-empty note marks the channel a duplicate, any other
// picon clears the mark. A hand decision (How.Rule Hand) keeps what the rules gave first.
void GivePicon(TChanel& channel, const std::string& piconFile, const PiconHow& how,
               TDuplicateNote duplicateNote = {});

// Takes the channel's picon away as the user asked: no picon, no duplicate, rule Removed, what
// the rules gave kept.
void TakePiconAway(TChanel& channel);

// Gives the channel back what the rules gave before a hand decision; false when it holds no
// hand decision.
bool ReturnToAutomatic(TChanel& channel);

// One picon file named in the E2 scheme.
struct Te2Picon {
    int32_t Sid = 0;
    int32_t Tsid = 0;
    int32_t Onid = 0;
    int32_t Position = 0;
    int32_t Frequency = 0;
    std::string FileName;  // full path
    bool Used = false;
};

// One picon file named in the Spark scheme.
struct TSparkPicon {
    int32_t Position = 0;
    int32_t Frequency = 0;
    uint8_t Polarization = 2;  // 0 horizontal, 1 vertical, 2 when the name has no such piece
    int32_t Sid = 0;
    std::string FileName;  // full path
    bool Used = false;
};

// One picon file of SNP_Picon/, named by a channel's name.
struct TNamePicon {
    std::string FileName;  // full path
    std::string Stem;      // the file's name without its folder and extension, as the scan read it
    bool Used = false;
};

// The choices file's lines for the channels of one receiver file disagree: the decision all of
// them took, that of the latest line.
struct TChoicesConflict {
    size_t Line = 0;        // its line number in the choices file
    std::string PiconFile;  // full path of the picon picked; empty: the picon taken away
};

// One file the receiver takes a picon from, named in the Spark scheme: the channels whose
// transponder and service id give that name (same position, frequency, polarization and
// service id), in table order. The receiver shows one picture for all of them.
struct TReceiverFile {
    std::string SparkName;
    std::vector<size_t> Channels;
    std::optional<TChoicesConflict> Conflict;
};

// The receiver files of one parse, built once after the receiver's lists are read.
struct TReceiverFileIndex {
    std::vector<TReceiverFile> Files;  // in the order of their first channel
    std::vector<int32_t> FileOf;       // per channel of ChanelList: index in Files, -1 without
                                       // a transponder (no Spark name, nothing exported)
};

using TArrTp = std::vector<Ttp>;
using TArrChanel = std::vector<TChanel>;
using TArrE2Picon = std::vector<Te2Picon>;
using TArrSparkPicon = std::vector<TSparkPicon>;
using TArrNamePicon = std::vector<TNamePicon>;

// The tables and shared variables of one program run. The window owns one instance, the
// batch command its own; nothing else holds parse state.
class ParseTables {
public:
    TArrTp TpList;
    TArrChanel ChanelList;
    TArrE2Picon E2PiconList;
    TArrSparkPicon SparkPiconList;
    std::vector<int32_t> SatKeyList;
    std::vector<int32_t> SatLongitudeList;
    TArrNamePicon NamePiconList;
    bool NamePiconFolder = false;  // SNP_Picon/ exists: the reports then speak of it
    // The lines of the choices file that the last parse could not apply, each a full
    // message naming the file and the line.
    std::vector<std::string> SkippedChoices;
    // Which receiver file each channel's picon goes to: the parse builds it once its lists
    // are read (picons/receiver_files); tables filled by other hands are indexed on first use.
    mutable TReceiverFileIndex ReceiverFiles;

    std::string BaseDir;  // working folder, ending in the platform's separator
    int32_t CurChanel = 0;
    int32_t PiconFoundCount = 0;
    int32_t ChanelCount = 0;
    std::string SearchText;
    bool Parsed = false;

    // Empties every table and sets CurChanel to 0; the shared variables stay.
    void ClearTables();

    // Index in TpList of the transponder with these keys, the lowest one when several
    // match; -1 when none does. Backed by an index that follows appends to TpList.
    int32_t FindTp(int satKey, int32_t tpKey) const;

private:
    mutable std::unordered_map<uint64_t, int32_t> tpIndex_;
    mutable size_t tpIndexed_ = 0;
};

}  // namespace picon
