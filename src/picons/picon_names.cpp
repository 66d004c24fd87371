#include "picons/picon_names.h"

#include <algorithm>

#include "base/trim.h"

namespace picon {

namespace {

// Picon name pieces are a few characters long, too short for a library search to pay off;
// the folder scan cuts up to 100,000 names per parse.
size_t FindChar(std::string_view text, char c) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) return i;
    }
    return std::string_view::npos;
}

// Walks the "_"-separated pieces of a picon name after the three leading pieces that
// neither scheme reads. Both readers share it so that they cut names identically.
class PieceCutter {
public:
    explicit PieceCutter(std::string_view name) : rest_(name) {
        for (int i = 0; i < 3; ++i) {
            const size_t sep = FindChar(rest_, '_');
            if (sep == std::string_view::npos) break;
            rest_ = TrimView(rest_.substr(sep + 1));
        }
    }

    // The next piece that a "_" closes; false when no "_" is left.
    bool Next(std::string_view& piece) {
        const size_t sep = FindChar(rest_, '_');
        if (sep == std::string_view::npos) return false;
        piece = TrimView(rest_.substr(0, sep));
        rest_ = TrimView(rest_.substr(sep + 1));
        return true;
    }

    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
};

}  // namespace

int32_t HexToInt(std::string_view text) {
    if (text.empty()) return 0;
    uint32_t value = 0;
    for (const char c : text) {
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else {
            return 0;
        }
        // One more digit would push a significant bit out of the 32 bits.
        if (value > 0x0FFFFFFFu) return 0;
        value = value * 16 + digit;
    }
    return static_cast<int32_t>(value);
}

std::string IntToHexTrim(int32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char buffer[8];
    size_t start = sizeof buffer;
    uint32_t v = static_cast<uint32_t>(value);
    do {
        buffer[--start] = kDigits[v & 0xF];
        v >>= 4;
    } while (v != 0);
    return std::string(buffer + start, sizeof buffer - start);
}

void ParseE2PiconName(std::string_view name, Te2Picon& record) {
    record = Te2Picon{};
    PieceCutter cutter(name);
    std::string_view piece;
    for (int taken = 1; taken <= 4 && cutter.Next(piece); ++taken) {
        switch (taken) {
            case 1:
                record.Sid = HexToInt(piece);
                break;
            case 2:
                record.Tsid = HexToInt(piece);
                break;
            case 3:
                record.Onid = HexToInt(piece);
                break;
            default: {
                // The namespace piece: position in front, frequency in the last four digits.
                const size_t split = piece.size() > 4 ? piece.size() - 4 : 0;
                record.Position = HexToInt(TrimView(piece.substr(0, split)));
                record.Frequency = HexToInt(TrimView(piece.substr(split)));
                break;
            }
        }
    }
}

void ParseSparkPiconName(std::string_view name, TSparkPicon& record) {
    record = TSparkPicon{};
    record.Polarization = 2;  // stays only when the name has no polarization piece
    PieceCutter cutter(name);
    std::string_view piece;
    for (int taken = 1; taken <= 3 && cutter.Next(piece); ++taken) {
        switch (taken) {
            case 1:
                record.Position = HexToInt(piece);
                break;
            case 2:
                record.Frequency = HexToInt(piece);
                break;
            default: {
                record.Polarization = static_cast<uint8_t>(HexToInt(piece) & 0xFF);
                // The service id runs up to the extension; without a "." there is none.
                const std::string_view rest = cutter.Rest();
                const size_t dot = FindChar(rest, '.');
                if (dot != std::string_view::npos)
                    record.Sid = HexToInt(TrimView(rest.substr(0, dot)));
                break;
            }
        }
    }
}

bool IsVertical(char polarization) { return polarization == 'V'; }

std::string BuildSparkPiconName(const TChanel& channel, const Ttp& tp) {
    std::string name;
    name.reserve(40);  // the longest name, every number at eight digits, in one allocation
    name += "0_0_0_";
    name += IntToHexTrim(tp.Longitude);
    name += '_';
    name += IntToHexTrim(tp.Frequency);
    name += '_';
    name += IsVertical(tp.Polarization) ? '1' : '0';
    name += '_';
    name += IntToHexTrim(channel.Sid);
    name += ".jpg";
    return name;
}

bool IsBuiltSparkName(std::string_view name) {
    constexpr std::string_view kStart = "0_0_0_";
    constexpr std::string_view kEnd = ".jpg";
    if (!name.starts_with(kStart) || !name.ends_with(kEnd)) return false;
    name.remove_prefix(kStart.size());
    name.remove_suffix(kEnd.size());
    // longitude _ frequency _ polarization _ service id
    auto hex = [](std::string_view piece) {
        return !piece.empty() && piece.size() <= 8 &&
               std::all_of(piece.begin(), piece.end(),
                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
    };
    std::string_view pieces[4];
    for (int i = 0; i < 4; ++i) {
        const size_t underscore = i < 3 ? name.find('_') : name.size();
        if (underscore == std::string_view::npos) return false;
        pieces[i] = name.substr(0, underscore);
        name.remove_prefix(std::min(name.size(), underscore + 1));
    }
    return hex(pieces[0]) && hex(pieces[1]) && (pieces[2] == "0" || pieces[2] == "1") &&
           hex(pieces[3]);
}

}  // namespace picon
