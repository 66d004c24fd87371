#include "demo_folder.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace demo {

namespace {

// ---- Receiver export -------------------------------------------------------------------

struct Transponder {
    int tpKey;
    int frequency;  // MHz, the unit picon names carry
    char polarization;
    int tsid;
    int onid;
};

struct Satellite {
    const char* name;
    int longitude;  // tenths of a degree east, the unit picon names carry
    int satKey;
    std::vector<Transponder> transponders;
};

// Circular polarization (L, R) on 36.0E counts as not vertical, like H.
const std::vector<Satellite> kSatellites = {
    {"Astra 19.2E",
     192,
     1,
     {{1, 11362, 'H', 1101, 1},
      {2, 11494, 'H', 1103, 1},
      {3, 12188, 'H', 1105, 1},
      {4, 12603, 'V', 1107, 133}}},
    {"Hot Bird 13.0E",
     130,
     2,
     {{1, 10992, 'V', 3101, 318}, {2, 11200, 'V', 3102, 318}, {3, 12245, 'H', 3103, 318}}},
    // No channel uses this satellite: its transponders and picons are left out.
    {"Astra 4.8E", 48, 4, {{1, 11766, 'H', 4101, 86}, {2, 12073, 'V', 4102, 86}}},
    {"Eutelsat 36.0E",
     360,
     3,
     {{1, 11727, 'L', 2101, 112}, {2, 11766, 'R', 2102, 112}, {3, 12226, 'L', 2103, 112}}},
};

struct Channel {
    const char* name;
    const char* provider;
    int satKey;
    int tpKey;
    int sid;
};

// Channels that share transponder and service id are the same service listed twice; the
// re-use passes give them one picon and mark the later one as a duplicate.
const std::vector<Channel> kChannels = {
    {"Alpenblick TV", "Bergfunk", 1, 1, 10101},    {"Nordlicht", "Nordmedia", 1, 1, 10102},
    {"Kanal Sieben", "Nordmedia", 1, 1, 10103},    {"Musica Uno", "Sonora", 1, 2, 10201},
    {"Sport Extra", "Arena Media", 1, 2, 10202},   {"Sport Extra +2", "Arena Media", 1, 2, 10202},
    {"Ocean View", "Blue Planet", 1, 3, 10301},    {"Морской", "Blue Planet", 1, 3, 10301},
    {"Kinowelt", "Filmhaus", 1, 3, 10302},         {"Wetter Jetzt HD", "Filmhaus", 1, 3, 10303},
    {"Euronachrichten", "Infokanal", 1, 4, 10401}, {"Reise TV", "Infokanal", 1, 4, 10402},
    {"Dokumente", "Infokanal", 1, 4, 10403},       {"Cucina Italiana", "Gusto", 2, 1, 20101},
    {"Moda e Stile", "Gusto", 2, 1, 20102},        {"Cinema Classico", "Gusto", 2, 1, 20103},
    {"Notizie 24", "Stampa", 2, 2, 20201},         {"Telegiornale", "Stampa", 2, 2, 20201},
    {"Mondo Animali", "Natura", 2, 2, 20202},      {"Musica Folk", "Natura", 2, 3, 20301},
    {"Arte e Cultura", "Natura", 2, 3, 20302},     {"Pianeta Sport", "Stampa", 2, 3, 20303},
    {"Pianeta Sport 2", "Stampa", 2, 3, 20303},    {"Первый Городской", "Медиасеть", 3, 1, 30101},
    {"Новости 24", "Медиасеть", 3, 1, 30102},      {"Детский мир", "Медиасеть", 3, 1, 30103},
    {"Кино Премьера", "Кинопоток", 3, 2, 30201},   {"Кино Хит", "Кинопоток", 3, 2, 30202},
    {"Наука и жизнь", "Знание", 3, 2, 30203},      {"Музыкальный", "Звук", 3, 2, 30204},
    {"Охота и рыбалка", "Знание", 3, 3, 30301},    {"Домашний уют", "Знание", 3, 3, 30302},
    {"Здоровье", "Знание", 3, 3, 30303},           {"Путешествия", "Знание", 3, 3, 30304},
    {"Retro Hits", "Звук", 3, 3, 30305},           {"Новости 24", "Медиасеть", 3, 1, 30102},
};

// ---- Picons ----------------------------------------------------------------------------

enum class Scheme { E2, Spark };

// How the name's keys relate to the transponder's.
enum class Keys {
    Exact,         // E2 with the frequency in the namespace; Spark with the right polarization
    NoFrequency,   // E2 namespace with frequency 0000, as most E2 collections write it
    FrequencyOff,  // E2 frequency one MHz off: found by position only
    WrongPolarization,
};

enum class Picture { PngRgba, PngPalette, PngPaletteOpaque, PngGray, Jpeg };

struct Picon {
    Scheme scheme;
    int satKey;
    int tpKey;
    int sid;
    const char* label;  // drawn on the plate
    Picture picture;
    int width;
    int height;
    Keys keys = Keys::Exact;
    bool lowerCase = false;
};

const std::vector<Picon> kPicons = {
    // E2_Picon/
    {Scheme::E2, 1, 1, 10101, "Alpenblick TV", Picture::PngRgba, 220, 132},
    {Scheme::E2, 1, 1, 10102, "Nordlicht", Picture::PngPalette, 220, 132, Keys::NoFrequency},
    // The same service as PNG and as JPEG: both are taken, the later one is kept.
    {Scheme::E2, 1, 2, 10201, "Musica Uno", Picture::PngRgba, 220, 132, Keys::NoFrequency},
    {Scheme::E2, 1, 2, 10201, "Musica Uno", Picture::Jpeg, 220, 132, Keys::NoFrequency},
    {Scheme::E2, 1, 2, 10202, "Sport Extra", Picture::PngRgba, 400, 240},
    {Scheme::E2, 1, 3, 10301, "Ocean View", Picture::PngPaletteOpaque, 220, 132},
    {Scheme::E2, 1, 3, 10302, "Kinowelt", Picture::PngRgba, 220, 132, Keys::FrequencyOff},
    {Scheme::E2, 1, 4, 10403, "Dokumente", Picture::PngGray, 220, 132, Keys::NoFrequency},
    {Scheme::E2, 1, 1, 10105, "Lokal TV", Picture::PngRgba, 220, 132, Keys::NoFrequency},
    {Scheme::E2, 2, 1, 20101, "Cucina Italiana", Picture::PngRgba, 400, 240},
    {Scheme::E2, 2, 1, 20102, "Moda e Stile", Picture::PngPalette, 220, 132, Keys::NoFrequency,
     true},
    {Scheme::E2, 2, 3, 20303, "Pianeta Sport", Picture::PngRgba, 100, 60, Keys::NoFrequency},
    {Scheme::E2, 2, 1, 20106, "Canale Otto", Picture::PngPalette, 220, 132, Keys::NoFrequency},
    {Scheme::E2, 3, 1, 30101, "Первый Городской", Picture::PngRgba, 220, 132},
    {Scheme::E2, 3, 1, 30102, "Новости 24", Picture::PngPalette, 220, 132, Keys::NoFrequency},
    {Scheme::E2, 3, 2, 30201, "Кино Премьера", Picture::Jpeg, 220, 132, Keys::NoFrequency},
    {Scheme::E2, 3, 3, 30301, "Охота и рыбалка", Picture::PngRgba, 400, 240},
    {Scheme::E2, 3, 3, 30304, "Путешествия", Picture::PngRgba, 220, 132},
    {Scheme::E2, 3, 3, 30309, "Ретро ТВ", Picture::PngRgba, 220, 132, Keys::NoFrequency},
    {Scheme::E2, 4, 1, 8001, "Astra Info", Picture::PngRgba, 220, 132, Keys::NoFrequency},
    // Spark_Picon/
    {Scheme::Spark, 1, 4, 10401, "Euronachrichten", Picture::Jpeg, 204, 126},
    {Scheme::Spark, 1, 4, 10403, "Dokumente", Picture::Jpeg, 204, 126},
    {Scheme::Spark, 2, 2, 20201, "Notizie 24", Picture::Jpeg, 204, 126},
    {Scheme::Spark, 2, 2, 20202, "Mondo Animali", Picture::PngRgba, 204, 126},
    {Scheme::Spark, 2, 3, 20301, "Musica Folk", Picture::PngPalette, 204, 126},
    {Scheme::Spark, 2, 1, 20112, "Canale Nove", Picture::Jpeg, 204, 126},
    {Scheme::Spark, 3, 1, 30103, "Детский мир", Picture::Jpeg, 220, 132},
    {Scheme::Spark, 3, 2, 30203, "Наука и жизнь", Picture::Jpeg, 204, 126, Keys::WrongPolarization},
    {Scheme::Spark, 3, 2, 30204, "Музыкальный", Picture::PngRgba, 204, 126},
    {Scheme::Spark, 3, 3, 30304, "Путешествия", Picture::Jpeg, 204, 126},
    {Scheme::Spark, 4, 2, 8002, "Astra Service", Picture::Jpeg, 204, 126},
};

// SNP_Picon/: picons named by channel name, in both styles of the public packs, for channels
// that no key picon fits. The names are the file names without extension. They are drawn
// after every other plate, the Latin ones last: with a Cyrillic plate, or the hand-picked
// plate below, drawn last, a second write in the same process (as the demo test makes) drew
// two large Latin plates of E2_Picon/ with other pixels.
struct NamePicon {
    const char* fileStem;
    const char* label;
    Picture picture;
};

const std::vector<NamePicon> kNamePicons = {
    {"kinokhit", "Кино Хит", Picture::Jpeg},               // ASCII style, х as kh
    {"наука и жизнь", "Наука и жизнь", Picture::PngRgba},  // UTF-8 style, Cyrillic
    {"domashnijuyut", "Домашний уют", Picture::PngRgba},   // ASCII style, й as j, ю as yu
    {"zdorove", "Здоровье", Picture::Jpeg},                // ASCII style, ь left out
    {"kanalsieben", "Kanal Sieben", Picture::PngRgba},     // ASCII style, Latin
    {"reise tv", "Reise TV", Picture::PngPalette},         // UTF-8 style, Latin
    {"wetterjetzt", "Wetter Jetzt", Picture::PngRgba},     // ASCII style, without "HD"
    // Only with "HD" added: no match, but offered to Cinema Classico as a suggestion.
    {"cinemaclassicohd", "Cinema Classico", Picture::PngRgba},
};

// A picon picked by hand: Retro Hits' E2 picon under the service id the channel had before
// its provider renumbered it, so that no pass finds it; picon-choices.txt gives it back to
// the channel, as the window writes the file after a pick in the browser.
const Picon kHandPicked = {Scheme::E2, 3, 3, 30300, "Retro Hits", Picture::PngRgba, 220, 132};
constexpr int kHandPickedSid = 30305;  // the channel's service id today
constexpr const char* kHandPickedName = "Retro Hits";

const QRgb kPlateColours[] = {0x1565C0, 0xC62828, 0x2E7D32, 0x6A1B9A, 0xEF6C00, 0x00838F,
                              0xAD1457, 0x4E342E, 0x283593, 0x558B2F, 0x37474F, 0x00695C};

// ---- Helpers ---------------------------------------------------------------------------

std::string Hex(uint32_t value, bool lowerCase = false) {
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    const char* digits = lowerCase ? kLower : kUpper;
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

const Satellite& FindSatellite(int satKey) {
    for (const Satellite& sat : kSatellites) {
        if (sat.satKey == satKey) return sat;
    }
    throw std::logic_error("demo content: no satellite " + std::to_string(satKey));
}

const Transponder& FindTransponder(const Satellite& sat, int tpKey) {
    for (const Transponder& tp : sat.transponders) {
        if (tp.tpKey == tpKey) return tp;
    }
    throw std::logic_error("demo content: no transponder " + std::to_string(tpKey) + " on " +
                           sat.name);
}

// The exports are read without an XML parser: no entities are decoded, so no value may
// hold a character that would need one.
std::string Attr(std::string_view name, std::string_view value) {
    if (value.find_first_of("\"<>&") != std::string_view::npos) {
        throw std::logic_error("demo content: value needs escaping: " + std::string(value));
    }
    std::string text(name);
    text += "=\"";
    text += value;
    text += '"';
    return text;
}

std::string Attr(std::string_view name, int value) { return Attr(name, std::to_string(value)); }

// 1_0_1_SID_TSID_ONID_NS_0_0_0 with NS = position and four digits of frequency.
std::string E2Name(const Picon& picon, const Satellite& sat, const Transponder& tp) {
    int frequency = tp.frequency;
    if (picon.keys == Keys::NoFrequency) frequency = 0;
    if (picon.keys == Keys::FrequencyOff) frequency += 1;
    std::string frequencyText = Hex(static_cast<uint32_t>(frequency), picon.lowerCase);
    frequencyText.insert(0, 4 - frequencyText.size(), '0');
    const bool lc = picon.lowerCase;
    return "1_0_1_" + Hex(picon.sid, lc) + "_" + Hex(tp.tsid, lc) + "_" + Hex(tp.onid, lc) + "_" +
           Hex(sat.longitude, lc) + frequencyText + "_0_0_0";
}

// 0_0_0_POS_FREQ_POL_SID, the form the receiver takes.
std::string SparkName(const Picon& picon, const Satellite& sat, const Transponder& tp) {
    bool vertical = tp.polarization == 'V';
    if (picon.keys == Keys::WrongPolarization) vertical = !vertical;
    return "0_0_0_" + Hex(sat.longitude) + "_" + Hex(tp.frequency) + "_" + (vertical ? "1" : "0") +
           "_" + Hex(picon.sid);
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw std::runtime_error(temporary.string() + ": cannot write the file");
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        throw std::runtime_error(path.string() + ": cannot rename into place: " + error.message());
    }
}

// ---- Exports ---------------------------------------------------------------------------

// One programs block per satellite, in the receiver's satellite order; CR LF line ends.
std::string TvProgXml() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<tv_prog version=\"1\">\r\n";
    for (const int satKey : {1, 2, 3}) {
        xml += "  <programs " + Attr("sat_key", satKey) + ">\r\n";
        for (const Channel& channel : kChannels) {
            if (channel.satKey != satKey) continue;
            xml += "    <prog " + Attr("sat_key", channel.satKey) + " " +
                   Attr("tp_key", channel.tpKey) + " " + Attr("service_id", channel.sid) + " " +
                   Attr("type", "tv") + " " + Attr("provider", channel.provider) + " " +
                   Attr("name", channel.name) + "/>\r\n";
        }
        xml += "  </programs>\r\n";
    }
    xml += "</tv_prog>\r\n";
    return xml;
}

std::string SatXml() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n";
    for (const Satellite& sat : kSatellites) {
        xml += "  <sat " + Attr("name", sat.name) + " " + Attr("longitude", sat.longitude) + " " +
               Attr("sat_key", sat.satKey) + ">\n";
        for (const Transponder& tp : sat.transponders) {
            xml += "    <transponder " + Attr("tp_key", tp.tpKey) + " " +
                   Attr("frequency", tp.frequency) + " " + Attr("symbol_rate", 27500) + " " +
                   Attr("polarization", std::string(1, tp.polarization)) + " " +
                   Attr("transport_stream_id", tp.tsid) + " " +
                   Attr("original_network_id", tp.onid) + "/>\n";
        }
        xml += "  </sat>\n";
    }
    xml += "</satellites>\n";
    return xml;
}

// ---- Pictures --------------------------------------------------------------------------

// A coloured plate with the channel's name in white. With a margin, the plate is a rounded
// card on a transparent background, as E2 collections draw them.
QImage DrawPlate(const QString& label, QColor colour, QSize size, bool margin, bool gradient) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF plate = margin ? QRectF(image.rect())
                                      .adjusted(size.width() * 0.04, size.height() * 0.06,
                                                -size.width() * 0.04, -size.height() * 0.06)
                                : QRectF(image.rect());
    QPainterPath path;
    const qreal radius = margin ? size.height() * 0.14 : 0;
    path.addRoundedRect(plate, radius, radius);
    if (gradient) {
        QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
        fill.setColorAt(0, colour.lighter(135));
        fill.setColorAt(1, colour.darker(125));
        painter.fillPath(path, fill);
    } else {
        painter.fillPath(path, colour);
    }

    const QRectF textBox = plate.adjusted(plate.width() * 0.06, plate.height() * 0.08,
                                          -plate.width() * 0.06, -plate.height() * 0.08);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    for (int pixels = static_cast<int>(size.height() * 0.3); pixels >= 6; --pixels) {
        font.setPixelSize(pixels);
        painter.setFont(font);
        const QRectF needed = painter.boundingRect(textBox, flags, label);
        if (needed.width() <= textBox.width() && needed.height() <= textBox.height()) break;
    }
    const qreal shadow = std::max<qreal>(1, size.height() / 66.0);
    painter.setPen(QColor(0, 0, 0, 110));
    painter.drawText(textBox.translated(shadow, shadow), flags, label);
    painter.setPen(Qt::white);
    painter.drawText(textBox, flags, label);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A palette for a solid plate: transparent, the plate colour fading to white for the
// antialiased letters, and the plate colour half-covered for its antialiased edge.
QList<QRgb> PlatePalette(QColor colour, bool withTransparency) {
    QList<QRgb> table;
    if (withTransparency) {
        table.append(qRgba(0, 0, 0, 0));
        for (const int alpha : {64, 128, 192}) {
            table.append(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
        }
    }
    for (int step = 0; step <= 15; ++step) {
        const auto mix = [step](int from) { return from + (255 - from) * step / 15; };
        table.append(qRgb(mix(colour.red()), mix(colour.green()), mix(colour.blue())));
    }
    for (const int darker : {130, 170}) table.append(colour.darker(darker).rgb());
    return table;
}

QByteArray Encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) {
        throw std::runtime_error(std::string("cannot encode a ") + format + " picture");
    }
    return bytes;
}

// Returns the file's extension and its bytes.
std::pair<std::string, QByteArray> MakePicture(const Picon& picon, QColor colour) {
    const QString label = QString::fromUtf8(picon.label);
    const QSize size(picon.width, picon.height);
    switch (picon.picture) {
        case Picture::PngRgba:
            return {".png", Encode(DrawPlate(label, colour, size, true, true), "PNG")};
        case Picture::PngPalette: {
            const QImage plate = DrawPlate(label, colour, size, true, false);
            return {".png",
                    Encode(plate.convertToFormat(QImage::Format_Indexed8,
                                                 PlatePalette(colour, true), Qt::ThresholdDither),
                           "PNG")};
        }
        case Picture::PngPaletteOpaque: {
            const QImage plate = DrawPlate(label, colour, size, false, false);
            return {".png",
                    Encode(plate.convertToFormat(QImage::Format_Indexed8,
                                                 PlatePalette(colour, false), Qt::ThresholdDither),
                           "PNG")};
        }
        case Picture::PngGray: {
            const QImage plate = DrawPlate(label, colour, size, false, true);
            return {".png", Encode(plate.convertToFormat(QImage::Format_Grayscale8), "PNG")};
        }
        case Picture::Jpeg: {
            const QImage plate = DrawPlate(label, colour, size, false, true);
            return {".jpg", Encode(plate.convertToFormat(QImage::Format_RGB32), "JPEG", 90)};
        }
    }
    throw std::logic_error("demo content: unknown picture kind");
}

// ---- Folder ----------------------------------------------------------------------------

// Only a folder that we wrote (or an empty one) may have its content replaced.
void PrepareFolder(const fs::path& folder) {
    std::error_code error;
    if (fs::exists(folder, error)) {
        if (!fs::is_directory(folder, error)) {
            throw std::runtime_error(folder.string() + ": exists and is not a folder");
        }
        if (!fs::is_empty(folder, error) && !fs::exists(folder / kMarkerName, error)) {
            throw std::runtime_error(folder.string() + ": not empty and not a demo folder (no " +
                                     kMarkerName + "); refusing to overwrite it");
        }
    }
    for (const char* sub : {"from_Korvex", "E2_Picon", "Spark_Picon", "SNP_Picon", "to_Korvex"}) {
        const fs::path path = folder / sub;
        fs::create_directories(path, error);
        if (error) {
            throw std::runtime_error(path.string() +
                                     ": cannot create the folder: " + error.message());
        }
        // Files of an earlier run go, so that the folder holds exactly this content.
        for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
            if (entry.is_regular_file() || entry.is_symlink()) fs::remove(entry.path());
        }
    }
    WriteFile(folder / kMarkerName,
              "Written by make-demo; rerunning it replaces the files of this folder.\n");
}

}  // namespace

void WriteDemoFolder(const fs::path& folder) {
    PrepareFolder(folder);
    WriteFile(folder / "from_Korvex" / "tv_prog.xml", TvProgXml());
    WriteFile(folder / "from_Korvex" / "sat.xml", SatXml());

    size_t colourIndex = 0;
    for (const Picon& picon : kPicons) {
        const Satellite& sat = FindSatellite(picon.satKey);
        const Transponder& tp = FindTransponder(sat, picon.tpKey);
        const QColor colour(kPlateColours[colourIndex++ % std::size(kPlateColours)]);
        const auto [extension, bytes] = MakePicture(picon, colour);
        const bool e2 = picon.scheme == Scheme::E2;
        const std::string name =
            (e2 ? E2Name(picon, sat, tp) : SparkName(picon, sat, tp)) + extension;
        WriteFile(folder / (e2 ? "E2_Picon" : "Spark_Picon") / name,
                  std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    {
        const Satellite& sat = FindSatellite(kHandPicked.satKey);
        const Transponder& tp = FindTransponder(sat, kHandPicked.tpKey);
        const QColor colour(kPlateColours[colourIndex++ % std::size(kPlateColours)]);
        const auto [extension, bytes] = MakePicture(kHandPicked, colour);
        const std::string name = E2Name(kHandPicked, sat, tp) + extension;
        WriteFile(folder / "E2_Picon" / name,
                  std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        WriteFile(
            folder / "picon-choices.txt",
            "# picon-converter: picons picked by hand. One line per channel, fields separated "
            "by a tab:\n# position frequency polarization sid tsid onid name picon (relative "
            "to the working folder, or none)\n" +
                std::to_string(sat.longitude) + '\t' + std::to_string(tp.frequency) + '\t' +
                tp.polarization + '\t' + std::to_string(kHandPickedSid) + '\t' +
                std::to_string(tp.tsid) + '\t' + std::to_string(tp.onid) + '\t' + kHandPickedName +
                "\tE2_Picon/" + name + '\n');
    }
    for (const NamePicon& named : kNamePicons) {
        const QColor colour(kPlateColours[colourIndex++ % std::size(kPlateColours)]);
        Picon picon{Scheme::E2, 0, 0, 0, named.label, named.picture, 220, 132};
        const auto [extension, bytes] = MakePicture(picon, colour);
        WriteFile(folder / "SNP_Picon" / (std::string(named.fileStem) + extension),
                  std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
}

}  // namespace demo
