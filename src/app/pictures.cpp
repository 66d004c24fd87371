/*
 * Decodes picture files into QImage and builds the open dialog that previews them. ReadPicture
 * wraps DecodePictureImage and words its reason for the user; the dialog's preview calls
 * ReadPicture on each change of selection. CreatePictureDialog sets the dialog up once, and
 * PreparePictureDialog then gives it the title and filters of one pick.
 */
#include "app/pictures.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <vector>

#include "app/core_paths.h"
#include "app/translations.h"
#include "commands/picon_picture.h"
#include "commands/picture_reasons.h"

namespace picon {

QImage DecodePictureImage(const QString& path, QString* reason) {
    RgbaPicture shown;
    // An empty problem means success, so *reason, when asked for, is written either way and ends
    // up empty for a good picture.
    const std::string problem = ReadShownPicture(CorePath(path), shown);
    if (reason) *reason = QString::fromUtf8(problem.data(), static_cast<qsizetype>(problem.size()));
    if (!problem.empty()) return QImage();
    // This QImage constructor only borrows the pixels of the local `shown`; copy() gives the
    // result its own buffer before `shown` is destroyed.
    return QImage(shown.pixels.data(), shown.width, shown.height,
                  static_cast<qsizetype>(shown.RowBytes()), QImage::Format_RGBA8888)
        .copy();
}

QImage ReadPicture(const QString& path, QString* error) {
    QString reason;
    QImage image = DecodePictureImage(path, &reason);
    // *error is left untouched on success, so callers must test the image, not the text.
    if (image.isNull() && error) {
        const std::string text =
            PictureProblemText(CorePath(path), RussianReason(reason.toStdString()));
        *error = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    return image;
}

QFileDialog* CreatePictureDialog(QWidget* parent, const QString& folder) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("OD"));
    // Qt's own dialog, so that the preview can sit beside the file list.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Comes after DontUseNativeDialog, since Qt ignores a proxy model or an icon provider given to
    // a native dialog.
    SpeakRussian(dialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The original form's two filters; every pick offers its own (PreparePictureDialog).
    dialog->setNameFilters({QStringLiteral("Portable Network Graphics (*.png)"),
                            QStringLiteral("JPEG Image File (*.jpg)")});
    dialog->setDirectory(folder);

    auto* preview = new QWidget(dialog);
    preview->setObjectName(QStringLiteral("PickPreview"));
    auto* picture = new QLabel(preview);
    picture->setObjectName(QStringLiteral("PickPreviewPicture"));
    picture->setFixedSize(204, 126);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    auto* size = new QLabel(preview);
    size->setObjectName(QStringLiteral("PickPreviewSize"));
    size->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(preview);
    column->addWidget(picture);
    column->addWidget(size);
    column->addStretch();
    // The preview takes a new column right of the last one and spans all rows: with columns 0 to 2
    // in use it goes to column 3.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);

    QObject::connect(
        dialog, &QFileDialog::currentChanged, picture, [picture, size](const QString& path) {
            // The signal also comes for folders; isFile() turns them into a null image, which
            // empties the preview instead of leaving the previous picture there.
            const QImage image = QFileInfo(path).isFile() ? ReadPicture(path, nullptr) : QImage();
            if (image.isNull()) {
                picture->clear();
                size->clear();
                return;
            }
            // The picture is fitted to the label in either direction while the text gives the
            // file's own size: 100 x 60 is drawn at 204 x 122 and still labelled "100 x 60".
            picture->setPixmap(QPixmap::fromImage(
                image.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            size->setText(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height()));
        });
    return dialog;
}

void PreparePictureDialog(QFileDialog* dialog, const QString& channelName) {
    dialog->setWindowTitle(QStringLiteral("Пикон для канала \"%1\"").arg(channelName.trimmed()));
    dialog->setNameFilters({QStringLiteral("Рисунки (*.png *.jpg *.jpeg)"),
                            QStringLiteral("Рисунки PNG (*.png)"),
                            QStringLiteral("Рисунки JPEG (*.jpg *.jpeg)")});
}

}  // namespace picon
