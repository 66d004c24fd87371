#include "app/thumbnail_loader.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>

#include "app/core_paths.h"

namespace picon {

namespace {

// About 2,500 thumbnails: a few screens of a grid, every screen of a small one.
constexpr int kCacheBytes = 64 * 1024 * 1024;

// The receiver's picture, already on its background and between its margins, scaled to the
// cell's box; a picture kept at its own size is stretched to the box as the receiver's are.
QImage MakeThumbnail(const RgbaPicture& receiver, QSize size) {
    const QImage picture(receiver.pixels.data(), receiver.width, receiver.height,
                         static_cast<qsizetype>(receiver.RowBytes()), QImage::Format_RGBA8888);
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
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
    const PictureLook look = look_;
    const quint64 generation = generation_;
    pool_.start([this, path, size, look, generation] {
        RgbaPicture receiver;
        const std::string reason = ReadReceiverPicture(CorePath(path), look, receiver);
        const QString problem =
            QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
        const QImage thumbnail = reason.empty() ? MakeThumbnail(receiver, size) : QImage();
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

void ThumbnailLoader::SetLook(const PictureLook& look) {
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
