#pragma once
// Picture files dragged onto the window from a file manager: a drop is a hand pick, as the
// choice in the open-picture dialog is.

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QEvent;
class QMimeData;
class QWidget;

namespace picon {

// The picture file a drag carries when it is one local PNG or JPEG file (by its name, as the
// dialog's filters choose); empty otherwise. The hand pick checks its content.
QString DraggedPicture(const QMimeData* data);

// Takes drags of one picture file onto a widget; `accepts` says whether a drop may land at a
// point of it (on a grid, only on a cell).
class PictureDropTarget : public QObject {
    Q_OBJECT
public:
    using PlaceCheck = std::function<bool(QPoint)>;
    explicit PictureDropTarget(QWidget* widget, PlaceCheck accepts = {});

signals:
    // Sent once the drop is over: the file manager that started the drag waits for it to
    // end, and the pick may show a message box.
    void Dropped(const QString& path, QPoint pos);
    // Files that are no hand pick (several, a folder, another kind) came over the widget.
    void Refused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlaceCheck accepts_;
};

}  // namespace picon
