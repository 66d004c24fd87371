#include "commands/contact_sheet.h"

#include <array>
#include <exception>
#include <filesystem>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/utf8.h"
#include "commands/overview.h"
#include "commands/parse_command.h"
#include "export/picture.h"
#include "export/picture_decode.h"
#include "fileio/path_text.h"
#include "fileio/whole_file.h"

namespace picon {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSheetTitle = "Обзор пиконов";

// The grid reflows to the screen: two cells across a phone, more on a desktop. A picture is
// stretched to the receiver's 204 x 126 box whatever its own size; a plate without picture
// keeps the same box, crossed in red when the picon cannot be read.
constexpr std::string_view kStyle =
    "body{margin:0;padding:12px;font-family:sans-serif;background:#eceff1;color:#212121}"
    "h1{margin:0 0 4px;font-size:1.3em}"
    ".count{margin:0 0 12px}"
    ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(150px,1fr));gap:8px;"
    "margin:0;padding:0;list-style:none}"
    ".cell{background:#fff;border:1px solid #cfd8dc;border-radius:4px;padding:4px;"
    "position:relative;overflow-wrap:anywhere}"
    ".cell img{background:#fff}.cell img.black{background:#000}.fit .cell img{object-fit:contain}"
    ".cell img,.plate{display:block;width:100%;height:auto;aspect-ratio:204/126;"
    "box-sizing:border-box}"
    ".plate{background:#f5f5f5;border:1px dashed #b0bec5}"
    ".bad{border:1px solid #c62828;background:"
    "linear-gradient(to top right,transparent calc(50% - 2px),#c62828 calc(50% - 2px),"
    "#c62828 calc(50% + 2px),transparent calc(50% + 2px)),"
    "linear-gradient(to bottom right,transparent calc(50% - 2px),#c62828 calc(50% - 2px),"
    "#c62828 calc(50% + 2px),transparent calc(50% + 2px)),#fff}"
    ".name{margin:4px 0 0;font-size:.9em}"
    ".how{margin:0;font-size:.75em;color:#607d8b}"
    ".mark{position:absolute;top:6px;right:6px;min-width:1.3em;padding:0 2px;"
    "border-radius:3px;color:#fff;font-size:.75em;font-weight:bold;text-align:center}"
    ".keys .mark{background:#2e7d32}.shared .mark{background:#ef6c00}"
    ".byname .mark{background:#1565c0}.hand .mark{background:#6a1b9a}"
    ".removed .mark{background:#6d4c41}";

// The cell's class, which colours its mark; in the order of PiconHowGroup.
constexpr std::array<std::string_view, 6> kHowClasses = {"none",   "keys", "shared",
                                                         "byname", "hand", "removed"};

// File names may carry bytes that are no UTF-8; the page stays well-formed with U+FFFD in
// their place (the links keep the bytes, percent-encoded).
void AppendEscaped(std::string& out, std::string_view rawText) {
    const std::string text = DecodeUtf8(rawText);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // DEL and the C1 controls (U+0080..U+009F, C2 80..C2 9F) are no HTML text either.
        if (c == '\x7F') {
            out += ' ';
            continue;
        }
        if (c == '\xC2' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += ' ';
            ++i;
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '\n':
                out += "&#10;";  // a line of the tooltip
                break;
            default:
                // Other control characters are not allowed in HTML text; names from the
                // export may carry them.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                    out += ' ';
                } else {
                    out += c;
                }
        }
    }
}

// Every byte but the unreserved ones and the separators written as %XX, so that blanks,
// '#', '?' and Cyrillic letters in picon names stay part of the path.
void AppendUrlPath(std::string& out, std::string_view path) {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~' ||
                           b == '/';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
}

void AppendBase64(std::string& out, const std::vector<uint8_t>& bytes) {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const uint32_t v = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += two ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

// One picon file as the page uses it: why it cannot be shown, or how it is drawn and, once
// embedded, where its data stands in the page, so that a picon shared by many channels is
// copied from there instead of being kept a second time.
struct SheetPicture {
    std::string problem;
    bool onBlack = false;  // the export draws it on black
    bool png = false;      // by its content, which the data: URI's type follows
    size_t dataBegin = std::string::npos;
    size_t dataSize = 0;
};

// Made the way the export makes the receiver's picture, so the page crosses exactly the
// picons the export would skip (a truncated JPEG included, which a browser would show with
// grey rows) and puts on black exactly those the export writes on black. The file's bytes go
// into `bytes`, which every picon reuses: the page holds one picture's bytes at a time.
SheetPicture ReadSheetPicture(const std::string& path, const PictureLook& look,
                              SparkPictureMaker& maker, std::vector<uint8_t>& bytes) {
    SheetPicture picture;
    bytes.clear();
    const PictureFormat format = PictureFormatOf(path);
    if (format == PictureFormat::Other) {
        picture.problem = "не PNG и не JPEG";
        return picture;
    }
    try {
        ReadWholeFile(path, bytes);
        maker.Render(bytes, look);
        picture.onBlack = maker.OnBlack();
        picture.png = SignatureOf(bytes) == PictureSignature::Png;
    } catch (const std::exception& e) {
        // The page shows the reason in place of the picture and goes on with the rest.
        picture.problem = e.what();
        bytes.clear();
    }
    return picture;
}

std::string PictureLink(const std::string& piconFile, const fs::path& sheetFolder) {
    std::string out;
    const fs::path picon = PathFromText(piconFile).lexically_normal();
    const fs::path relative = picon.lexically_relative(sheetFolder);
    if (!relative.empty()) {
        AppendUrlPath(out, GenericPathText(relative));
        return out;
    }
    // Another drive: only a full address reaches it.
    out = "file://";
    std::string absolute = GenericPathText(picon);
    if (!absolute.starts_with('/')) absolute.insert(0, 1, '/');
    AppendUrlPath(out, absolute);
    return out;
}

}  // namespace

std::string BuildContactSheet(const ParseTables& tables, const std::string& sheetFolder,
                              const SheetOptions& options) {
    const fs::path folder = PathFromText(sheetFolder).lexically_normal();
    std::unordered_map<std::string, SheetPicture> pictures;  // a shared picon is read once
    SparkPictureMaker maker;
    std::vector<uint8_t> bytes;  // the picon just read

    std::string out;
    out += "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>";
    out += kSheetTitle;
    out += "</title>\n<style>";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<h1>";
    out += kSheetTitle;
    out += "</h1>\n<p class=\"count\">";
    AppendEscaped(out, CountLine(tables));
    const bool fit = options.look.resize && options.look.keepAspect;
    out += fit ? "</p>\n<ul class=\"grid fit\">\n" : "</p>\n<ul class=\"grid\">\n";
    for (const TChanel& channel : tables.ChanelList) {
        // The sheet shows what the export writes: an offer is no picon yet.
        const PiconHowGroup how =
            GroupOf(channel) == PiconHowGroup::Suggested ? PiconHowGroup::None : GroupOf(channel);
        SheetPicture* picture = nullptr;
        if (channel.HasPicon) {
            auto [it, fresh] = pictures.try_emplace(channel.PiconFile);
            if (fresh) it->second = ReadSheetPicture(channel.PiconFile, options.look, maker, bytes);
            picture = &it->second;
        }
        const std::string problem = picture ? picture->problem : std::string();
        out += "<li class=\"cell ";
        out += kHowClasses.at(static_cast<size_t>(how));
        out += "\" title=\"";
        AppendEscaped(out, CellToolTip(channel, problem));
        out += "\">";
        if (!picture) {
            out += "<div class=\"plate\"></div>";
        } else if (!problem.empty()) {
            out += "<div class=\"plate bad\"></div>";
        } else {
            out += picture->onBlack ? "<img class=\"black\" src=\"" : "<img src=\"";
            if (options.embed) {
                // The content decides the type, as it decided the decoder.
                out += picture->png ? "data:image/png;base64," : "data:image/jpeg;base64,";
                if (picture->dataBegin == std::string::npos) {
                    picture->dataBegin = out.size();
                    AppendBase64(out, bytes);
                    picture->dataSize = out.size() - picture->dataBegin;
                } else {
                    out.append(out, picture->dataBegin, picture->dataSize);
                }
            } else {
                out += PictureLink(channel.PiconFile, folder);
            }
            out += "\" width=\"204\" height=\"126\" alt=\"\">";
        }
        const std::string_view mark = GroupMark(how);
        if (!mark.empty()) {
            out += "<span class=\"mark\">";
            out += mark;
            out += "</span>";
        }
        out += "<p class=\"name\">";
        AppendEscaped(out, channel.Name);
        out += "</p><p class=\"how\">";
        out += GroupText(how);
        out += "</p></li>\n";
    }
    out += "</ul>\n</body>\n</html>\n";
    return out;
}

void WriteContactSheet(const ParseTables& tables, const std::string& path,
                       const SheetOptions& options) {
    std::error_code ec;
    fs::path target = fs::absolute(PathFromText(path), ec);
    if (ec) target = PathFromText(path);
    const std::string text = BuildContactSheet(tables, PathText(target.parent_path()), options);
    // The page's own bytes, not a copy: the page is by far the most the sheet holds.
    WriteFileReplacing(
        PathText(target),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace picon
