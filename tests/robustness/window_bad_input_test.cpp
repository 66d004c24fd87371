// Bad input in the window: junk and broken exports, damaged pictures in the browser, in the
// export and picked by hand. Each ends in a status text or a message box naming the file,
// and the window goes on working afterwards.
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <random>
#include <string>

#include "tests/app/app_test_support.h"
#include "tests/support/files.h"
#include "tests/support/test_pictures.h"

namespace picon::test {

namespace {

// The size is passed along because pictures contain zero bytes, at which a conversion from a plain
// C string would stop.
QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The fixed seed gives the same bytes on every run. 1 + random() % 255 lies in 1..255, so the junk
// has no zero byte.
QByteArray Junk(size_t size) {
    std::mt19937 random(7);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    for (char& c : bytes) c = static_cast<char>(1 + random() % 255);
    return bytes;
}

// badSid replaces the service_id of the last channel alone, and its name keeps the number:
// Channels(3, "12x") has the ids 1, 2 and 12x, named C1, C2 and C3.
QByteArray Channels(int count, const char* badSid = nullptr) {
    QByteArray text = "<programs count=\"1\">";
    for (int sid = 1; sid <= count; ++sid) {
        const QByteArray id = badSid && sid == count ? QByteArray(badSid) : QByteArray::number(sid);
        text += "<prog sat_key=\"1\" tp_key=\"1\" service_id=\"" + id +
                "\" provider=\"P\" name=\"C" + QByteArray::number(sid) + "\"/>";
    }
    return text + "</programs>";
}

// sat_key and tp_key match those written by Channels, so every channel belongs to this one
// transponder. Its longitude and frequency reappear in hex in SparkName: 192 is C0 and 12073 is
// 2F29.
const QByteArray kSatellites =
    "<sat name=\"Astra\" longitude=\"192\" sat_key=\"1\"><transponder tp_key=\"1\" "
    "transport_stream_id=\"1\" original_network_id=\"1\" frequency=\"12073\" "
    "polarization=\"H\"/></sat>";

QString SparkName(int sid, const char* extension) {
    return QStringLiteral("0_0_0_C0_2F29_0_%1%2")
        .arg(QString::number(sid, 16).toUpper(), QString::fromLatin1(extension));
}

}  // namespace

class WindowBadInputTest : public QObject, WindowFixture {
    Q_OBJECT

private:
    // Waits until Button1 is enabled again, so that the status text read afterwards belongs to the
    // finished parse.
    void Parse() {
        Click(window_.get(), "Button1");
        QTRY_VERIFY(Control(window_.get(), "Button1")->isEnabled());
    }

    // Channels 1 and 2 have good picons, 3 to 6 damaged ones, 7 none.
    void PutPicons() {
        const std::string png = test::MakeRgbaPng(40, 30);
        const std::string jpeg = test::MakeJpeg(64, 48);
        WriteFile(Path(QStringLiteral("Spark_Picon/") + SparkName(1, ".png")), Bytes(png));
        WriteFile(Path(QStringLiteral("Spark_Picon/") + SparkName(2, ".jpg")), Bytes(jpeg));
        // Half the file still holds the signature and the IHDR chunk, 33 bytes together, and
        // breaks off inside IDAT.
        WriteFile(Path(QStringLiteral("Spark_Picon/") + SparkName(3, ".png")),
                  Bytes(png.substr(0, png.size() / 2)));
        WriteFile(Path(QStringLiteral("Spark_Picon/") + SparkName(4, ".png")), Junk(4096));
        // The chunks and their CRCs are valid, but the header promises 100000 x 100000 RGBA
        // pixels, 40 GB when decoded, while IDAT holds a single row of 64 bytes.
        WriteFile(
            Path(QStringLiteral("Spark_Picon/") + SparkName(5, ".png")),
            Bytes(test::PngSignature() + test::PngHeader(100000, 100000, 8, 6) +
                  test::PngChunk("IDAT", test::PngImageData(1, 64)) + test::PngChunk("IEND", "")));
        WriteFile(Path(QStringLiteral("Spark_Picon/") + SparkName(6, ".jpg")), Junk(3000));

        QVERIFY(QDir().mkpath(Path("to_Korvex")));
    }

private slots:
    // Qt Test calls this before every test function, so each one starts with a newly opened window
    // and no state from the one before.
    void init() {
        OpenWindow();
        ClickTab(window_.get(), 1);
    }
    // Qt Test calls this after a failed test function too, so the window is closed in that case as
    // well.
    void cleanup() { CloseWindow(); }

    void junkExportsThenGoodOnes() {
        WriteFile(Path("from_Korvex/tv_prog.xml"), Junk(2 << 20));
        WriteFile(Path("from_Korvex/sat.xml"), Junk(1 << 20));
        Parse();
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Не найдены каналы в файле \"tv_prog.xml\"!!! Не найдены "
                                "трансподеры в файле \"sat.xml\"!!!"));

        // The same window parses again, which shows that the failed parse left nothing behind. No
        // picons are written in this test, hence 0 of 3.
        WriteFile(Path("from_Korvex/tv_prog.xml"), Channels(3));
        WriteFile(Path("from_Korvex/sat.xml"), kSatellites);
        Parse();
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 0 из 3, каналов без пикона 3."));
    }

    void readerErrorNamesTheFileThenAGoodParse() {
        WriteFile(Path("from_Korvex/tv_prog.xml"), Channels(3, "12x"));
        WriteFile(Path("from_Korvex/sat.xml"), kSatellites);
        QString message;
        // The answer is set up before the click that brings up the box. Parse() is not used here
        // because the message has to be awaited before the button.
        AnswerMessageBox(&message);
        Click(window_.get(), "Button1");
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY2(message.contains(QStringLiteral("'12x' is not a valid integer value")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("tv_prog.xml")), qPrintable(message));
        QTRY_VERIFY(Control(window_.get(), "Button1")->isEnabled());

        WriteFile(Path("from_Korvex/tv_prog.xml"), Channels(3));
        Parse();
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 0 из 3, каналов без пикона 3."));
    }

    void damagedPicturesInTheBrowserAndTheExport() {
        WriteFile(Path("from_Korvex/tv_prog.xml"), Channels(7));
        WriteFile(Path("from_Korvex/sat.xml"), kSatellites);
        PutPicons();
        Parse();
        // The parse counts a picon by its file and not by its content: the four damaged ones are
        // among the 6 found, and channel 7 alone has none.
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 6 из 7, каналов без пикона 1."));

        // The browser opens on the channel without a picon; stepping through all channels
        // from there, each damaged picture is refused with a message naming its file.
        ClickTab(window_.get(), 2);
        auto* onlyWithout = Control<QCheckBox>(window_.get(), "CB_AllPicon");
        // Clicked only when checked, so the box ends up cleared whatever state the page opened in.
        // The steps below need all seven channels in the list.
        if (onlyWithout->isChecked()) Click(window_.get(), "CB_AllPicon");
        QVERIFY(!onlyWithout->isChecked());
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 6 из 7, каналов без пикона 1. Номер канала 7"));
        auto* picture = Control<QLabel>(window_.get(), "IPicon");
        // Next wraps around from channel 7 to channel 1, and the second click goes on to channel
        // 2, so the loop starts at channel 3.
        Click(window_.get(), "Bnext");
        QVERIFY(!picture->pixmap().isNull());
        Click(window_.get(), "Bnext");
        for (int sid = 3; sid <= 6; ++sid) {
            // A new string for each step, so that the name from an earlier box cannot satisfy the
            // check for this one.
            QString message;
            AnswerMessageBox(&message);
            Click(window_.get(), "Bnext");
            QVERIFY2(!message.isEmpty(), qPrintable(QString::number(sid)));
            QVERIFY2(message.contains(SparkName(sid, sid == 6 ? ".jpg" : ".png")),
                     qPrintable(message));
        }
        Click(window_.get(), "Bnext");
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 6 из 7, каналов без пикона 1. Номер канала 7"));
        // Back from channel 7, the first four clicks land on 6, 5, 4 and 3 and bring a message
        // each. The fifth reaches channel 2, whose picture is good.
        for (int i = 0; i < 5; ++i) {
            QString message;
            if (i < 4) AnswerMessageBox(&message);
            Click(window_.get(), "Bprev");
            QCOMPARE(message.isEmpty(), i == 4);
        }
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 6 из 7, каналов без пикона 1. Номер канала 2"));
        QVERIFY(!picture->pixmap().isNull());

        // The export skips the damaged pictures, names them and writes the good ones.
        QString summary;
        AnswerMessageBox(&summary);
        Click(window_.get(), "Button8");
        QTRY_VERIFY(!summary.isEmpty());
        for (int sid = 3; sid <= 6; ++sid) {
            QVERIFY2(summary.contains(SparkName(sid, sid == 6 ? ".jpg" : ".png")),
                     qPrintable(summary));
        }
        // The files are listed only once the button is enabled again, when the export has ended.
        QTRY_VERIFY(Control(window_.get(), "Button8")->isEnabled());
        QDir out(Path("to_Korvex"));
        // Channel 1 had a PNG and comes out as .jpg. Hidden and system files are listed too, so a
        // leftover from a skipped picture would fail the comparison.
        QCOMPARE(out.entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({SparkName(1, ".jpg"), SparkName(2, ".jpg")}));

        // And the window is still there for the next command.
        Click(window_.get(), "Bprev");
        // The browser stood on channel 2 before the export, so one step back gives channel 1: the
        // export did not move the position.
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 6 из 7, каналов без пикона 1. Номер канала 1"));
    }

    void damagedPicturePickedByHand() {
        WriteFile(Path("from_Korvex/tv_prog.xml"), Channels(7));
        WriteFile(Path("from_Korvex/sat.xml"), kSatellites);
        PutPicons();
        Parse();
        ClickTab(window_.get(), 2);
        // CurChanel counts from zero, so index 6 is channel 7. The index is kept to look at the
        // same entry after the refusal.
        const size_t shown = static_cast<size_t>(window_->Tables().CurChanel);
        QCOMPARE(shown, size_t{6});  // the channel without a picon
        const QString bad = Path(QStringLiteral("Spark_Picon/") + SparkName(4, ".png"));

        QString message;
        // Both answers are prepared before the click, since Button2 leads first to the file dialog
        // and then to the message about the chosen file.
        AnswerFileDialog(bad);
        AnswerMessageBox(&message);
        Click(window_.get(), "Button2");
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY2(message.contains(SparkName(4, ".png")), qPrintable(message));
        // A refused picture must leave the channel as it was: no picon flag, no file name and, in
        // the status text, unchanged counts.
        QVERIFY(!window_->Tables().ChanelList[shown].HasPicon);
        QVERIFY(window_->Tables().ChanelList[shown].PiconFile.empty());
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 6 из 7, каналов без пикона 1. Номер канала 7"));
    }

    // Qt's JPEG reader would show a truncated JPEG with its missing rows grey; the browser
    // reads pictures as the export does, so it refuses the picture the export would skip.
    void truncatedJpegInTheBrowser() {
        const std::string jpeg = test::MakeJpeg(64, 48);
        WriteFile(Path("from_Korvex/tv_prog.xml"), Channels(1));
        WriteFile(Path("from_Korvex/sat.xml"), kSatellites);
        WriteFile(Path(QStringLiteral("Spark_Picon/") + SparkName(1, ".jpg")),
                  Bytes(jpeg.substr(0, jpeg.size() / 2)));
        Parse();
        // Every channel shown, so that the page opens on the channel with the picture.
        Control<QCheckBox>(window_.get(), "CB_AllPicon")->setChecked(false);
        QString message;
        // Set up before the tab is clicked, because opening the page already loads the picture and
        // brings up the message.
        AnswerMessageBox(&message);
        ClickTab(window_.get(), 2);
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY2(message.contains(SparkName(1, ".jpg")), qPrintable(message));
        // The label stays empty, so not even the part of the picture that could be decoded is
        // shown.
        QVERIFY(Control<QLabel>(window_.get(), "IPicon")->pixmap().isNull());
    }
};

}  // namespace picon::test

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(picon::test::WindowBadInputTest)
#include "window_bad_input_test.moc"
