/*
 * Shows channels as a grid of picon thumbnails that are decoded off the window's thread. Painting
 * a cell asks the loader's cache for its picture; a miss draws a grey plate and queues a decode,
 * whose result is posted back, cached and followed by a repaint. The model holds only channel
 * numbers, in ascending order, and reads names and paths from the shared tables when asked.
 * Release must therefore run before the tables are rebuilt and Open afterwards, since between the
 * two the model reports no rows.
 */
#include "app/overview_page.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

#include "app/core_paths.h"
#include "commands/browser.h"

namespace picon {

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The receiver's box, 204 x 126, scaled down to a quarter of a row of the page.
constexpr QSize kThumbnailSize(120, 74);
// Wider than a thumbnail by 5 pixels on each side; below the plate 94 - 3 - 74 = 17 pixels remain
// for the name.
constexpr QSize kCellSize(130, 94);
constexpr int kPlateTop = 3;

// About 2,500 thumbnails: a few screens of a grid, every screen of a small one.
constexpr int kCacheBytes = 64 * 1024 * 1024;

QColor MarkColour(PiconHow how) {
    switch (how) {
        case PiconHow::Keys:
            return QColor(0x2e, 0x7d, 0x32);
        case PiconHow::Shared:
            return QColor(0xef, 0x6c, 0x00);
        case PiconHow::Name:
            return QColor(0x15, 0x65, 0xc0);
        case PiconHow::Hand:
            return QColor(0x6a, 0x1b, 0x9a);
        case PiconHow::Removed:
            return QColor(0x6d, 0x4c, 0x41);
        case PiconHow::None:
            break;
    }
    return Qt::transparent;
}

// The picture as the receiver shows it: stretched to its box whatever its own shape, or
// fitted into it between margins, on the background the export would choose for it.
QImage MakeThumbnail(const ShownPicture& shown, QSize size, const ThumbnailLook& look) {
    // Only wraps the decoded bytes without copying them, so shown must outlive picture. The
    // thumbnail has its own pixels and can be returned.
    const QImage picture(shown.rgba.data(), shown.width, shown.height,
                         static_cast<qsizetype>(shown.rowBytes), QImage::Format_RGBA8888);
    QImage thumbnail(size, QImage::Format_RGB32);
    // RGB32 keeps no transparency, so the background goes in first: it shows through transparent
    // pixels and forms the margins of a fitted picture.
    thumbnail.fill(ShownOnBlack(shown, look.background) ? Qt::black : Qt::white);
    QRect target(QPoint(0, 0), size);
    if (look.fit) {
        // A square 100 x 100 picture becomes 74 x 74 here and is placed at x = (120 - 74) / 2 =
        // 23, y = 0.
        const QSize fitted = picture.size().scaled(size, Qt::KeepAspectRatio);
        target = QRect(
            QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2),
            fitted);
    }
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    return thumbnail;
}

}  // namespace

// --- ThumbnailLoader ---

ThumbnailLoader::ThumbnailLoader(QSize size, QObject* parent)
    : QObject(parent), size_(size), cache_(kCacheBytes) {
    // Leave cores to the window and to the other programs.
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
}

ThumbnailLoader::~ThumbnailLoader() {
    // The workers post their results to this object; none may outlive it.
    pool_.clear();
    // Clearing drops only jobs that have not started; running ones have to be waited for. Results
    // already posted are discarded together with this object.
    pool_.waitForDone();
}

void ThumbnailLoader::Request(const QString& path) {
    // Failed pictures are cached too, so an unreadable file is not decoded again at each repaint.
    if (cache_.contains(path) || pending_.contains(path)) return;
    pending_.insert(path);
    // The job gets copies, taken on the calling thread, so a worker never reads members that
    // SetLook or Clear may be changing.
    const QSize size = size_;
    const ThumbnailLook look = look_;
    const quint64 generation = generation_;
    pool_.start([this, path, size, look, generation] {
        const ShownPicture shown = ReadShownPicture(CorePath(path));
        const QString problem =
            QString::fromUtf8(shown.problem.data(), static_cast<qsizetype>(shown.problem.size()));
        const QImage thumbnail =
            shown.problem.empty() ? MakeThumbnail(shown, size, look) : QImage();
        // The queued call runs Deliver on the loader's own thread, which is why cache_, pending_
        // and generation_ need no lock.
        QMetaObject::invokeMethod(
            this,
            [this, path, thumbnail, problem, generation] {
                Deliver(path, thumbnail, problem, generation);
            },
            Qt::QueuedConnection);
    });
}

void ThumbnailLoader::Deliver(const QString& path, const QImage& image, const QString& problem,
                              quint64 generation) {
    // Returns before touching pending_, because the same path may have been requested again since.
    // A job started in generation 3 and finished after Clear made it 4 leaves the newer request
    // alone.
    if (generation != generation_) return;  // decoded from the files of an earlier parse
    pending_.remove(path);
    auto* thumbnail = new Thumbnail{image, problem};
    // A null image has 0 bytes and would cost nothing; the floor of 1024 limits the cache to
    // 65,536 failures.
    const qsizetype bytes = std::max<qsizetype>(image.sizeInBytes(), 1024);
    // The cache owns the thumbnail and may delete others to make room, so a pointer from Find
    // holds only until the next insert or Clear.
    cache_.insert(path, thumbnail, bytes);
    emit Ready(path);
}

// Both sets must be emptied together: a path left in pending_ after its job was dropped would make
// Request ignore it from then on. The generation stays, so pictures being decoded are still
// accepted.
void ThumbnailLoader::DropQueued() {
    pool_.clear();
    // A worker already running still delivers; a request made again meanwhile costs one
    // decode more, no wrong picture.
    pending_.clear();
}

void ThumbnailLoader::SetLook(const ThumbnailLook& look) {
    // An unchanged look keeps the cache, so reopening the page with the same settings decodes
    // nothing again.
    if (look == look_) return;
    look_ = look;
    Clear();
}

void ThumbnailLoader::Clear() {
    pool_.clear();
    pending_.clear();
    cache_.clear();
    // Running jobs cannot be recalled; the new number makes Deliver reject what they bring.
    ++generation_;
}

// --- OverviewModel ---

OverviewModel::OverviewModel(const ParseTables& tables, ThumbnailLoader* loader, QObject* parent)
    : QAbstractListModel(parent), tables_(tables), loader_(loader) {}

// The row lookups below are binary searches, so the numbers returned here have to be in ascending
// order.
std::vector<int32_t> OverviewModel::Rows() const {
    if (!readable_) return {};
    return OverviewRows(tables_, filter_, search_.toStdString());
}

// Resets even when the numbers come out the same, since after a parse they may stand for different
// channels.
void OverviewModel::Reload(bool readable) {
    beginResetModel();
    readable_ = readable;
    rows_ = Rows();
    endResetModel();
}

void OverviewModel::SetFilter(OverviewFilter filter, const QString& searchText) {
    filter_ = filter;
    search_ = searchText;
    std::vector<int32_t> rows = Rows();
    // A reset would lose the selection, so it is skipped when the filter or text changes nothing.
    if (rows == rows_) return;
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Compares the channel's place in the old rows with the new ones and tells the view of a single
// row's change. This relies on no other channel having entered or left the filter. With rows {2,
// 5, 9}, channel 5 leaving removes row 1, while channel 7 joining is inserted at row 2, before 9.
// A channel in neither list causes no signal.
void OverviewModel::ChannelChanged(int32_t channel) {
    std::vector<int32_t> rows = Rows();
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), channel);
    const bool was = at != rows_.end() && *at == channel;
    const bool is = std::binary_search(rows.begin(), rows.end(), channel);
    // Taken before rows_ is replaced, which would invalidate the iterator. For a channel that is
    // absent, this is the row where it belongs.
    const int row = static_cast<int>(at - rows_.begin());
    if (was && is) {
        rows_ = std::move(rows);
        emit dataChanged(index(row), index(row));
    } else if (was) {
        // Leaving the filter, as a picked channel leaves "without picon": the rest stay put.
        beginRemoveRows({}, row, row);
        rows_ = std::move(rows);
        endRemoveRows();
    } else if (is) {
        beginInsertRows({}, row, row);
        rows_ = std::move(rows);
        endInsertRows();
    }
}

// Gives -1 for a row out of range. An invalid index has row -1, so clicks on empty space end up
// here as well.
int32_t OverviewModel::ChannelAt(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return -1;
    return rows_[static_cast<size_t>(row)];
}

// Gives -1 for a channel the filter hides.
int OverviewModel::RowOf(int32_t channel) const {
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), channel);
    if (at == rows_.end() || *at != channel) return -1;
    return static_cast<int>(at - rows_.begin());
}

int OverviewModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children; the list is flat.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
    const int32_t channelIndex = ChannelAt(index.row());
    // Rows are rebuilt whenever the tables are; a row past their end shows nothing.
    if (channelIndex < 0 || static_cast<size_t>(channelIndex) >= tables_.ChanelList.size())
        return {};
    const TChanel& channel = tables_.ChanelList[static_cast<size_t>(channelIndex)];
    switch (role) {
        case Qt::DisplayRole:
            return Q(channel.Name);
        case Qt::ToolTipRole: {
            std::string problem;
            if (channel.HasPicon) {
                // Only looks in the cache and starts no decode, so the reason appears once the
                // cell has been painted and its file tried.
                const auto* thumbnail = loader_->Find(QtPath(channel.PiconFile));
                if (thumbnail && thumbnail->image.isNull())
                    problem = thumbnail->problem.toStdString();
            }
            return Q(CellToolTip(channel, problem));
        }
        case ChannelRole:
            return channelIndex;
        case PiconRole:
            return channel.HasPicon ? QtPath(channel.PiconFile) : QString();
        case HowRole:
            return static_cast<int>(HowOf(channel));
        default:
            return {};
    }
}

// --- OverviewDelegate ---

OverviewDelegate::OverviewDelegate(const ParseTables& tables, ThumbnailLoader* loader,
                                   QObject* parent)
    : QStyledItemDelegate(parent), tables_(tables), loader_(loader) {}

QSize OverviewDelegate::CellSize() { return kCellSize; }

QSize OverviewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return kCellSize;
}

// Draws from back to front: selection, plate or picture, badge, name. What it shows comes through
// the model's roles, and save and restore keep its pens and fonts from leaking into the next cell.
void OverviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    const QRect cell = option.rect;
    const QPalette& palette = option.palette;
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(cell.adjusted(1, 1, -1, -1), palette.highlight().color().lighter(160));
    }
    const QSize size = loader_->Size();
    // In a 130 x 94 cell at the origin the plate starts at (5, 3) and its last pixel row is 76,
    // which puts the name in rows 78 to 92.
    const QRect plate(cell.left() + (cell.width() - size.width()) / 2, cell.top() + kPlateTop,
                      size.width(), size.height());
    const QString path = index.data(OverviewModel::PiconRole).toString();
    const auto how = static_cast<PiconHow>(index.data(OverviewModel::HowRole).toInt());

    if (path.isEmpty()) {
        // No picon: the empty plate the receiver shows.
        painter->fillRect(plate, QColor(0xf5, 0xf5, 0xf5));
        painter->setPen(QPen(QColor(0xb0, 0xbe, 0xc5), 1, Qt::DashLine));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
        // shrinking.
        painter->drawRect(plate.adjusted(0, 0, -1, -1));
    } else if (const ThumbnailLoader::Thumbnail* thumbnail = loader_->Find(path)) {
        if (!thumbnail->image.isNull()) {
            painter->drawImage(plate.topLeft(), thumbnail->image);
        } else {
            // A picon the export would skip: crossed out, the reason in the tooltip.
            painter->fillRect(plate, Qt::white);
            const QColor red(0xc6, 0x28, 0x28);
            painter->setPen(QPen(red, 1));
            painter->drawRect(plate.adjusted(0, 0, -1, -1));
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(red, 3));
            const QRect inner = plate.adjusted(4, 4, -4, -4);
            painter->drawLine(inner.topLeft(), inner.bottomRight());
            painter->drawLine(inner.topRight(), inner.bottomLeft());
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
    } else {
        // On its way from a worker; the cell repaints when it arrives.
        painter->fillRect(plate, QColor(0xe0, 0xe4, 0xe8));
        // Repeated repaints may ask again at no cost, as a pending path is ignored. The answer is
        // queued and cannot change the cache during this paint.
        loader_->Request(path);
    }

    const QString mark = Q(HowMark(how));
    if (!mark.isEmpty()) {
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        // The badge is a square that follows the font's height, so the mark fits at other font
        // sizes.
        const int side = QFontMetrics(font).height() + 1;
        const QRect badge(plate.right() - side - 1, plate.top() + 2, side, side);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(MarkColour(how));
        painter->drawRoundedRect(badge, 3, 3);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, mark);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }

    painter->setFont(option.font);
    painter->setPen(palette.text().color());
    const QRect nameRect(cell.left() + 2, plate.bottom() + 2, cell.width() - 4,
                         cell.bottom() - plate.bottom() - 2);
    const QString name = option.fontMetrics.elidedText(
        index.data(Qt::DisplayRole).toString().trimmed(), Qt::ElideRight, nameRect.width());
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop, name);
    painter->restore();
}

// --- OverviewPage ---

OverviewPage::OverviewPage(const ParseTables& tables, QComboBox* filter, QLineEdit* search,
                           QListView* view, QObject* parent)
    : QObject(parent), filter_(filter), search_(search), view_(view) {
    loader_ = new ThumbnailLoader(kThumbnailSize, this);
    model_ = new OverviewModel(tables, loader_, this);
    // The items must follow the order of OverviewFilter, because ApplyFilter casts the item's
    // position to it.
    for (const std::string_view name : kOverviewFilterNames) filter_->addItem(Q(name));
    search_->setPlaceholderText(Q(kOverviewSearchHint));

    view_->setViewMode(QListView::IconMode);
    view_->setMovement(QListView::Static);
    view_->setResizeMode(QListView::Adjust);
    view_->setWrapping(true);
    view_->setFlow(QListView::LeftToRight);
    view_->setUniformItemSizes(true);  // 10,000 cells laid out without asking each one
    view_->setGridSize(kCellSize);
    view_->setSpacing(0);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One wheel or arrow step is 94 / 3 = 31 pixels, about a third of a row.
    view_->verticalScrollBar()->setSingleStep(kCellSize.height() / 3);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setModel(model_);
    // A view does not own its delegate, so the view is made its parent.
    view_->setItemDelegate(new OverviewDelegate(tables, loader_, view_));

    // Repaints the whole viewport, since several cells may show the same file.
    connect(loader_, &ThumbnailLoader::Ready, view_->viewport(),
            [this] { view_->viewport()->update(); });
    // Cells scrolled away need no picture any more; those in view ask again as they paint.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, loader_,
            &ThumbnailLoader::DropQueued);
    connect(filter_, &QComboBox::currentIndexChanged, this, &OverviewPage::ApplyFilter);
    connect(search_, &QLineEdit::textChanged, this, &OverviewPage::ApplyFilter);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const int32_t channel = model_->ChannelAt(index.row());
        if (channel >= 0) emit OpenChannel(channel);
    });

    menu_ = new QMenu(view_);
    menu_->setObjectName(QStringLiteral("PM_Overview"));
    pick_ = menu_->addAction(QStringLiteral("Выбрать Пикон"));
    pick_->setObjectName(QStringLiteral("OverviewPick"));
    remove_ = menu_->addAction(Q(kRemovePiconAction));
    remove_->setObjectName(QStringLiteral("OverviewRemove"));
    // The position is in viewport coordinates, which suits both indexAt and the mapping to the
    // screen.
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = view_->indexAt(pos);
        const int32_t channel = model_->ChannelAt(index.row());
        if (channel < 0) return;
        view_->setCurrentIndex(index);
        remove_->setEnabled(!index.data(OverviewModel::PiconRole).toString().isEmpty());
        // popup returns at once, so the clicked channel is kept on the menu; the actions read it
        // later, even if the rows have moved.
        menu_->setProperty("channel", channel);
        menu_->popup(view_->viewport()->mapToGlobal(pos));
    });
    connect(pick_, &QAction::triggered, this,
            [this] { emit PickPicon(menu_->property("channel").toInt()); });
    connect(remove_, &QAction::triggered, this,
            [this] { emit RemovePicon(menu_->property("channel").toInt()); });
}

void OverviewPage::ApplyFilter() {
    // A box without a current item reports -1, which is taken as the first filter.
    const int item = std::max(filter_->currentIndex(), 0);
    model_->SetFilter(static_cast<OverviewFilter>(item), search_->text());
}

void OverviewPage::Open(const ThumbnailLook& look) {
    loader_->SetLook(look);
    if (stale_) {
        stale_ = false;
        loader_->Clear();
        // The model is still unreadable here, so this only stores the filter and text; Reload then
        // builds the rows once.
        ApplyFilter();
        model_->Reload(true);
        return;
    }
    // The browser may have given channels picons meanwhile.
    ApplyFilter();
    // A new picon may leave the rows as they were, in which case SetFilter signals nothing and the
    // cells need this repaint.
    view_->viewport()->update();
}

// Until Open, typing in the search field or changing the filter yields no rows and does not touch
// the tables. The stale mark makes the next Open rebuild everything.
void OverviewPage::Release() {
    stale_ = true;
    loader_->Clear();
    model_->Reload(false);
}

}  // namespace picon
