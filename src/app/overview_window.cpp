#include "app/overview_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>

#include "app/mark_legend.h"

namespace picon {

namespace {

constexpr auto kGeometryKey = "overviewWindow/geometry";
// Room for about eight columns and five rows of cells on a first opening.
constexpr QSize kFirstSize(1100, 600);

}  // namespace

OverviewWindow::OverviewWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("OverviewWindow"));
    setWindowTitle(QStringLiteral("Обзор"));
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("OverviewWindowFilter"));
    filter_->setMinimumWidth(150);
    satellite_ = new QComboBox(this);
    satellite_->setObjectName(QStringLiteral("OverviewWindowSatellite"));
    satellite_->setMinimumWidth(150);
    satellite_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("OverviewWindowSearch"));
    search_->setMinimumWidth(250);
    search_->setClearButtonEnabled(true);
    grid_ = new QListView(this);
    grid_->setObjectName(QStringLiteral("OverviewWindowGrid"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("OverviewWindowCount"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("OverviewWindowStatus"));
    status_->setTextFormat(Qt::PlainText);
    // A long line is cut rather than widening the window; its tooltip has it whole.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    legend_ = new MarkLegend(this);
    legend_->setObjectName(QStringLiteral("OverviewWindowLegend"));
    legend_->SetWide(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(filter_);
    bar->addWidget(satellite_);
    bar->addWidget(search_);
    bar->addStretch();
    auto* footer = new QHBoxLayout;
    footer->addWidget(count_);
    footer->addSpacing(16);
    footer->addWidget(status_, 1);
    footer->addWidget(legend_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    column->addLayout(bar);
    column->addWidget(grid_, 1);
    column->addLayout(footer);

    const QByteArray geometry = QSettings().value(QLatin1String(kGeometryKey)).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        const QRect screen = owner && owner->screen()
                                 ? owner->screen()->availableGeometry()
                                 : QGuiApplication::primaryScreen()->availableGeometry();
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                        kFirstSize.boundedTo(screen.size()), screen));
    }
}

OverviewWindow::~OverviewWindow() {
    // Closed with the program: the next start opens it where it was.
    if (isVisible()) RememberGeometry();
}

void OverviewWindow::closeEvent(QCloseEvent* event) {
    RememberGeometry();
    // The page shows the same grid without a satellite filter of its own: all of them again.
    satellite_->setCurrentIndex(0);
    QWidget::closeEvent(event);
}

void OverviewWindow::RememberGeometry() const {
    QSettings settings;
    settings.setValue(QLatin1String(kGeometryKey), saveGeometry());
}

}  // namespace picon
