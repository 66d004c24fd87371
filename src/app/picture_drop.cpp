#include "app/picture_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace picon {

QString DraggedPicture(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    // One channel takes one picon: a drag of several files is no pick.
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    const QString path = urls.first().toLocalFile();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("jpg") &&
        suffix != QLatin1String("jpeg"))
        return {};
    return path;
}

PictureDropTarget::PictureDropTarget(QWidget* widget, PlaceCheck accepts)
    : QObject(widget), accepts_(std::move(accepts)) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool PictureDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Taken for the whole widget when it carries a picture; each move says whether
            // the place under it takes the drop.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const bool here = event->type() == QEvent::DragEnter || !accepts_ ||
                              accepts_(drag->position().toPoint());
            const bool picture = !DraggedPicture(drag->mimeData()).isEmpty();
            if (picture && here) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
                // Said as the files come over, since a refused drag never drops.
                if (!picture && event->type() == QEvent::DragEnter && drag->mimeData() &&
                    drag->mimeData()->hasUrls())
                    emit Refused();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = DraggedPicture(drop->mimeData());
            const QPoint pos = drop->position().toPoint();
            if (path.isEmpty() || (accepts_ && !accepts_(pos))) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            QMetaObject::invokeMethod(
                this, [this, path, pos] { emit Dropped(path, pos); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace picon
