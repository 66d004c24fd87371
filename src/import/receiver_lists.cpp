/*
 * Fills the channel, satellite key and transponder tables from the two exports, cutting the text
 * up by its tags. LoadReceiverLists drives the order: channels first, then the distinct satellite
 * keys they use, then the satellites, of which only those with a collected key are kept. Both
 * parsers move string views along one loaded text and append each row before its fields are
 * converted. Meanwhile a Place counts the elements, so that a failed conversion can say where it
 * happened.
 */
#include "import/receiver_lists.h"

#include <array>
#include <filesystem>
#include <optional>

#include "base/folder_layout.h"
#include "base/utf8.h"
#include "import/tag_scanner.h"
#include "import/text_convert.h"

namespace picon {

namespace {

std::string ExportPath(const ParseTables& tables, std::string_view name) {
    return ExportFilePath(tables.BaseDir, name);
}

// Where a bad value stands, so that the user can find it in the export.
struct Place {
    // Views on the caller's file name and on literal tag names, so a Place must not outlive the
    // parser call that made it.
    std::string_view fileName;
    std::string_view tag;
    // Counts from 1, since the parsers raise it before they read an element's values.
    size_t number = 0;
    std::string_view innerTag;  // empty for a channel
    size_t innerNumber = 0;

    // For the fifth transponder of the second satellite the text ends in "элемент sat № 2,
    // transponder № 5".
    std::string Text() const {
        std::string text = "Файл \"";
        text.append(fileName);
        text += "\", элемент ";
        text.append(tag);
        text += " № " + std::to_string(number);
        if (!innerTag.empty()) {
            text += ", ";
            text.append(innerTag);
            text += " № " + std::to_string(innerNumber);
        }
        return text;
    }
};

int32_t ToInt(std::string_view value, const Place& place) {
    const std::optional<int32_t> number = TryStrToInt(value);
    if (!number) throw PiconError(InvalidIntegerText(value) + "\n" + place.Text());
    return *number;
}

// A missing attribute reads as empty text, which does not convert, so it throws just as a
// malformed number does.
int32_t AttrToInt(std::string_view element, std::string_view name, const Place& place) {
    return ToInt(GetAttrValue(element, name), place);
}

}  // namespace

void ParseTvProgXml(std::string_view text, TArrChanel& channels, std::string_view fileName) {
    Place place{fileName, "prog", 0, {}, 0};
    std::string_view rest = text;
    std::string_view block = ScanBlock(rest, "programs", true);
    while (!block.empty()) {
        std::string_view tag = ScanElement(block, "prog", true, true);
        while (!tag.empty()) {
            // Runs on across the "programs" blocks: after 10 tags in the first block, the first
            // tag of the second is number 11.
            ++place.number;
            // Filled field by field in place: a bad key leaves the channel with what it got.
            TChanel& channel = channels.emplace_back();
            channel.SatKey = static_cast<uint8_t>(AttrToInt(tag, "sat_key=", place));
            channel.TpKey = AttrToInt(tag, "tp_key=", place);
            channel.Sid = AttrToInt(tag, "service_id=", place);
            channel.Provider = DecodeUtf8(GetAttrValue(tag, "provider="));
            channel.Name = DecodeUtf8(GetAttrValue(tag, "name="));
            tag = ScanElement(block, "prog", true, true);
        }
        block = ScanBlock(rest, "programs", true);
    }
}

void CollectSatKeys(ParseTables& tables) {
    // One flag for each value a uint8_t key can take, so a repeated key costs one lookup. The
    // flags are local: a second call on the same tables would append the keys again.
    std::array<bool, 256> seen{};
    for (const TChanel& channel : tables.ChanelList) {
        if (seen[channel.SatKey]) continue;
        seen[channel.SatKey] = true;
        tables.SatKeyList.push_back(channel.SatKey);
    }
}

bool IsSatKeyListed(const ParseTables& tables, std::string_view text) {
    // Collected keys lie in 0 to 255, so -1 stands for text that does not convert and matches none
    // of them.
    const int32_t key = TryStrToInt(text).value_or(-1);
    for (const int32_t listed : tables.SatKeyList) {
        if (listed == key) return true;
    }
    return false;
}

void ParseSatXml(std::string_view text, ParseTables& tables, std::string_view fileName) {
    Place place{fileName, "sat", 0, "transponder", 0};
    std::string_view rest = text;
    // The scanner looks for "<sat " with its blank, so a longer tag name that merely begins with
    // "sat" does not open a block.
    std::string_view block = ScanBlock(rest, "sat", true);
    while (!block.empty()) {
        // Raised before the key is checked, so skipped satellites count too and the number is the
        // element's place in the file.
        ++place.number;
        place.innerNumber = 0;
        // Consuming the start tag leaves the transponders in the block. The attribute views below
        // stay valid, because only the view's front moves, not the text.
        const std::string_view start = ScanElement(block, "sat", false, true);
        const std::string_view name = GetAttrValue(start, "name=");
        const std::string_view longitude = GetAttrValue(start, "longitude=");
        const std::string_view satKey = GetAttrValue(start, "sat_key=");
        std::string_view tag = ScanElement(block, "transponder", true, true);
        if (IsSatKeyListed(tables, satKey)) {
            // A position that is not a number is left out quietly; it only stops the
            // reading once a transponder needs it.
            if (const std::optional<int32_t> position = TryStrToInt(longitude)) {
                tables.SatLongitudeList.push_back(*position);
            }
            const std::string satName = DecodeUtf8(name);
            while (!tag.empty()) {
                ++place.innerNumber;
                Ttp& tp = tables.TpList.emplace_back();
                tp.SatName = satName;
                // Converted again for each transponder, so a bad longitude throws at the
                // satellite's first one, and a satellite without transponders passes with no
                // error.
                tp.Longitude = ToInt(longitude, place);
                // The key has already been found in SatKeyList, so with keys from CollectSatKeys
                // the cast loses nothing.
                tp.SatKey = static_cast<uint8_t>(ToInt(satKey, place));
                tp.TpKey = AttrToInt(tag, "tp_key=", place);
                tp.Tsid = AttrToInt(tag, "transport_stream_id=", place);
                tp.Onid = AttrToInt(tag, "original_network_id=", place);
                tp.Frequency = AttrToInt(tag, "frequency=", place);
                // Without a value there is no letter: the zero character, not vertical.
                const std::string_view polarization = GetAttrValue(tag, "polarization=");
                tp.Polarization = polarization.empty() ? '\0' : polarization.front();
                tag = ScanElement(block, "transponder", true, true);
            }
        }
        block = ScanBlock(rest, "sat", true);
    }
}

void LoadReceiverLists(ParseTables& tables, const StatusFn& status) {
    status("Отчистка динамических массивов");
    tables.ClearTables();
    {
        // The scope releases this export's text before sat.xml is loaded, so the two are not held
        // in memory together.
        status("Загрузка tv_prog.xml");
        const std::string path = ExportPath(tables, kTvProgFile);
        const std::string text = LoadXmlText(path);
        status("Парсинг tv_prog.xml");
        ParseTvProgXml(text, tables.ChanelList, path);
    }
    status("Создание динамического массива Спутников(ключей)");
    // Has to run between the two parsers: with SatKeyList still empty, ParseSatXml would skip
    // every satellite.
    CollectSatKeys(tables);
    {
        status("Загрузка sat.xml");
        const std::string path = ExportPath(tables, kSatFile);
        const std::string text = LoadXmlText(path);
        status("Парсинг sat.xml");
        ParseSatXml(text, tables, path);
    }
    status("Создание динамических структур завершено");
}

}  // namespace picon
