#pragma once
#include <QImage>
#include <QString>

class QFileDialog;
class QWidget;

namespace picon {

// Reads a picon picture by the export's rules: its content chooses the decoder (PNG or
// JPEG, whatever it is called), and files whose extension is no picon's are not shown. A
// null image with *error set (naming the file) when it cannot be shown.
QImage ReadPicture(const QString& path, QString* error);

// The same picture, or a null image with *reason saying why it cannot be shown (without the
// file's name). Safe on any thread.
QImage DecodePictureImage(const QString& path, QString* reason);

// The open-picture dialog: the two picture filters, opening in folder, and a preview of the
// selected picture beside the file list.
QFileDialog* CreatePictureDialog(QWidget* parent, const QString& folder);

// Readies the dialog for a hand pick for the channel named `channelName`: its title names the
// channel, and its filters offer both kinds of picture at once, then each kind.
void PreparePictureDialog(QFileDialog* dialog, const QString& channelName);

}  // namespace picon
