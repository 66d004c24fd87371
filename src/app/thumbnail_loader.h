#pragma once
// The overview's pictures: each picon as the receiver shows it, small, decoded on worker
// threads and kept while memory allows.

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include "commands/picon_picture.h"

namespace picon {

// Thumbnails of picon files: the receiver's picture of each, made as the export makes it and
// scaled down to the cell, on worker threads, on demand,
// and kept in a cache bounded by memory, so a grid of 10,000 channels holds only what was
// seen lately. Many channels share a picon: one file, one thumbnail.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    struct Thumbnail {
        QImage image;     // null when the picon cannot be read
        QString problem;  // why, for the tooltip
    };

    explicit ThumbnailLoader(QSize size, QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    QSize Size() const { return size_; }
    // Thumbnails made from now on take this look; those of another one are forgotten.
    void SetLook(const PictureLook& look);
    // The thumbnail when it is ready; nullptr otherwise.
    const Thumbnail* Find(const QString& path) const { return cache_.object(path); }
    // Starts decoding the file unless it is ready or on its way.
    void Request(const QString& path);
    // Forgets the requests no worker has started: after a scroll the cells in view ask again.
    void DropQueued();
    // Forgets every thumbnail: after a parse the files may be others.
    void Clear();
    int Pending() const { return static_cast<int>(pending_.size()); }

signals:
    void Ready(const QString& path);

private:
    void Deliver(const QString& path, const QImage& image, const QString& problem,
                 quint64 generation);

    QSize size_;
    PictureLook look_;
    QThreadPool pool_;
    QCache<QString, Thumbnail> cache_;
    QSet<QString> pending_;
    quint64 generation_ = 0;
};

}  // namespace picon
