#pragma once
#include <QImage>
#include <QString>

class QFileDialog;
class QWidget;

namespace picon {

// Reads a picon picture, the decoder chosen by the file's extension (.png; .jpg and .jpeg).
// A null image with *error set (naming the file) when it cannot be shown.
QImage ReadPicture(const QString& path, QString* error);

// The same picture, or a null image with *reason saying why it cannot be shown (without the
// file's name). Safe on any thread.
QImage DecodePicture(const QString& path, QString* reason);

// The open-picture dialog: the two picture filters, opening in folder, and a preview of the
// selected picture beside the file list.
QFileDialog* CreatePictureDialog(QWidget* parent, const QString& folder);

// Readies the dialog for a hand pick for the channel named `channelName`: its title names the
// channel, and its filters offer both kinds of picture at once, then each kind.
void PreparePictureDialog(QFileDialog* dialog, const QString& channelName);

}  // namespace picon
