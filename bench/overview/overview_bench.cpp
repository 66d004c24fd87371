// The overview page on a working folder of 10,000 channels whose picons are real pictures:
// the time from the click on its tab to the first painted cells, the time until every cell in
// view shows its thumbnail, the longest paint while scrolling the grid from end to end (each
// screen waiting for its thumbnails), and the peak memory of the process.
// Usage: overview_bench --fill <working folder>   gives every matched picon file a picture
//        overview_bench <working folder>          measures
// (bench/overview/run.sh does both on bench/cli/make-folder.sh's folder.)

#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "app/main_window.h"
#include "app/overview_page.h"
#include "commands/parse_command.h"

namespace {

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Delivers the viewport's paint events itself, so it knows when a paint has finished and how
// long it took.
class PaintClock : public QObject {
public:
    PaintClock(const QElapsedTimer& clock, QListView* view) : clock_(clock), view_(view) {}
    qint64 lastPaintEnd = -1;
    qint64 longestPaint = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only paints that draw cells count: the grid is empty until the page opens.
        if (event->type() != QEvent::Paint || inside_ || view_->model()->rowCount() == 0)
            return false;
        inside_ = true;
        const qint64 start = clock_.nsecsElapsed();
        static_cast<QWidget*>(watched)->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        watched->installEventFilter(this);
        lastPaintEnd = clock_.nsecsElapsed();
        longestPaint = std::max(longestPaint, lastPaintEnd - start);
        ++paints;
        inside_ = false;
        return true;
    }

private:
    const QElapsedTimer& clock_;
    QListView* view_;
    bool inside_ = false;
};

// True when every cell in view with a picon has its thumbnail (or its cross).
bool ViewComplete(QListView* view, picon::ThumbnailLoader* loader) {
    const QRect area = view->viewport()->rect();
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QRect cell = view->visualRect(index);
        if (cell.top() > area.bottom()) break;
        if (!cell.intersects(area)) continue;
        const QString path = index.data(picon::OverviewModel::PiconRole).toString();
        if (!path.isEmpty() && !loader->Find(path)) return false;
    }
    return true;
}

// Waits until the cells in view have their thumbnails and a paint has shown them; returns
// the time of that paint.
qint64 WaitForThumbnails(QListView* view, picon::ThumbnailLoader* loader, PaintClock& paints,
                         const QElapsedTimer& clock) {
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!ViewComplete(view, loader)) continue;
        const qint64 complete = clock.nsecsElapsed();
        // The delivery asked for a repaint; wait for it to happen.
        while (paints.lastPaintEnd < complete) {
            view->viewport()->update();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return paints.lastPaintEnd;
    }
}

// The folder's picon files are empty (the parse reads names only); the picons the channels
// got become pictures of a usual pack's size, each its own colour and number.
int Fill(const char* folder) {
    picon::ParseTables tables;
    tables.BaseDir = QDir(QString::fromLocal8Bit(folder)).absolutePath().toStdString() + "/";
    picon::RunParseCommand(tables, picon::kPriorityDefault, [](const std::string&) {});
    std::set<std::string> files;
    for (const picon::TChanel& channel : tables.ChanelList)
        if (channel.HasPicon) files.insert(channel.PiconFile);
    int n = 0;
    for (const std::string& file : files) {
        QImage image(220, 132, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromHsv((n * 37) % 360, 200, 200));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRect(6, 6, 208, 120), 18, 18);
        painter.setPen(Qt::white);
        QFont font;
        font.setPixelSize(40);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
        painter.end();
        const QString path = QString::fromStdString(file);
        const bool png = path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
        if (!image.save(path, png ? "PNG" : "JPEG", png ? -1 : 90)) return 1;
        ++n;
    }
    std::printf("pictures written: %d for %zu channels\n", n, tables.ChanelList.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--fill") == 0) {
        QGuiApplication app(argc, argv);  // for the fonts of the painter
        return Fill(argv[2]);
    }
    QApplication app(argc, argv);
    if (argc < 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: overview_bench <working folder>\n");
        return 2;
    }
    picon::TfPiconConverter window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PControl"));
    auto* parse = window.findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* view = window.findChild<QListView*>(QStringLiteral("OverviewGridView"));
    auto* loader = window.findChild<picon::ThumbnailLoader*>();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QTest::mouseClick(parse, Qt::LeftButton);
    if (!QTest::qWaitFor([parse] { return parse->isEnabled(); }, 60000)) return 1;
    const size_t channels = window.Tables().ChanelList.size();
    const double beforeMb = PeakMegabytes();

    QElapsedTimer clock;
    PaintClock paints(clock, view);
    view->viewport()->installEventFilter(&paints);
    clock.start();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
    while (paints.paints == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 firstPaint = paints.lastPaintEnd;
    const qint64 allVisible = WaitForThumbnails(view, loader, paints, clock);
    const qint64 openLongest = paints.longestPaint;

    // End to end, a page at a time, each screen complete before the next step.
    paints.longestPaint = 0;
    QScrollBar* bar = view->verticalScrollBar();
    int screens = 1;
    const qint64 scrollStart = clock.nsecsElapsed();
    while (bar->value() < bar->maximum()) {
        bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
        WaitForThumbnails(view, loader, paints, clock);
        ++screens;
    }
    const qint64 scrollTime = clock.nsecsElapsed() - scrollStart;

    // Typing into the search field: each key narrows the grid over every channel.
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("OverviewSearchEdit"));
    auto* filter = window.findChild<QComboBox*>(QStringLiteral("OverviewFilterBox"));
    qint64 longestKey = 0;
    const QString typed = QStringLiteral("канал 99");
    for (const QChar c : typed) {
        const qint64 start = clock.nsecsElapsed();
        QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, QString(c), {});
        QCoreApplication::processEvents();
        longestKey = std::max(longestKey, clock.nsecsElapsed() - start);
    }
    const int found = view->model()->rowCount();
    qint64 longestFilter = 0;
    search->clear();
    for (int item = filter->count() - 1; item >= 0; --item) {
        const qint64 start = clock.nsecsElapsed();
        filter->setCurrentIndex(item);
        QCoreApplication::processEvents();
        longestFilter = std::max(longestFilter, clock.nsecsElapsed() - start);
    }

    const auto ms = [](qint64 ns) { return static_cast<double>(ns) / 1e6; };
    std::printf("channels: %zu, cells: %d, screens scrolled: %d\n", channels,
                view->model()->rowCount(), screens);
    std::printf("click on the tab -> first painted cells:  %8.1f ms  (target 200 ms)\n",
                ms(firstPaint));
    std::printf("click on the tab -> every cell in view:   %8.1f ms\n", ms(allVisible));
    std::printf("longest paint while opening:              %8.1f ms\n", ms(openLongest));
    std::printf("longest paint while scrolling:            %8.1f ms\n", ms(paints.longestPaint));
    std::printf("scrolled end to end, every screen loaded: %8.1f ms  (%.1f ms a screen)\n",
                ms(scrollTime), ms(scrollTime) / screens);
    std::printf("a key typed into the search (slowest of %d, %d cells left): %.1f ms\n",
                static_cast<int>(typed.size()), found, ms(longestKey));
    std::printf("a filter chosen (slowest of %d):          %8.1f ms\n", filter->count(),
                ms(longestFilter));
    std::printf("peak memory: %.0f MB after the parse, %.0f MB after the scroll  (target 400 MB)\n",
                beforeMb, PeakMegabytes());
    return ms(firstPaint) <= 200 && PeakMegabytes() < 400 ? 0 : 1;
}
