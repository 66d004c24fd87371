#include "app/thumbnail_loader.h"

#include <QMetaObject>
#include <QPainter>
#include <QThread>
#include <algorithm>

#include "app/core_paths.h"

namespace picon {

namespace {

// About 2,500 thumbnails: a few screens of a grid, every screen of a small one.
constexpr int kCacheBytes = 64 * 1024 * 1024;

// The picture as the receiver shows it: stretched to its box whatever its own shape, or
// fitted into it between margins, on the background the export would choose for it.
QImage MakeThumbnail(const ShownPicture& shown, QSize size, const ThumbnailLook& look) {
    const QImage picture(shown.rgba.data(), shown.width, shown.height,
                         static_cast<qsizetype>(shown.rowBytes), QImage::Format_RGBA8888);
    QImage thumbnail(size, QImage::Format_RGB32);
    thumbnail.fill(ShownOnBlack(shown, look.background) ? Qt::black : Qt::white);
    QRect target(QPoint(0, 0), size);
    if (look.fit) {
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

ThumbnailLoader::ThumbnailLoader(QSize size, QObject* parent)
    : QObject(parent), size_(size), cache_(kCacheBytes) {
    // Leave cores to the window and to the other programs.
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
}

ThumbnailLoader::~ThumbnailLoader() {
    // The workers post their results to this object; none may outlive it.
    pool_.clear();
    pool_.waitForDone();
}

void ThumbnailLoader::Request(const QString& path) {
    if (cache_.contains(path) || pending_.contains(path)) return;
    pending_.insert(path);
    const QSize size = size_;
    const ThumbnailLook look = look_;
    const quint64 generation = generation_;
    pool_.start([this, path, size, look, generation] {
        const ShownPicture shown = ReadShownPicture(CorePath(path));
        const QString problem =
            QString::fromUtf8(shown.problem.data(), static_cast<qsizetype>(shown.problem.size()));
        const QImage thumbnail =
            shown.problem.empty() ? MakeThumbnail(shown, size, look) : QImage();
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
    if (generation != generation_) return;  // decoded from the files of an earlier parse
    pending_.remove(path);
    auto* thumbnail = new Thumbnail{image, problem};
    const qsizetype bytes = std::max<qsizetype>(image.sizeInBytes(), 1024);
    cache_.insert(path, thumbnail, bytes);
    emit Ready(path);
}

void ThumbnailLoader::DropQueued() {
    pool_.clear();
    // A worker already running still delivers; a request made again meanwhile costs one
    // decode more, no wrong picture.
    pending_.clear();
}

void ThumbnailLoader::SetLook(const ThumbnailLook& look) {
    if (look == look_) return;
    look_ = look;
    Clear();
}

void ThumbnailLoader::Clear() {
    pool_.clear();
    pending_.clear();
    cache_.clear();
    ++generation_;
}

}  // namespace picon
