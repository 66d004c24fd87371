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

#include "export/picture.h"
#include "export/picture_decode.h"
#include "fileio/whole_file.h"

namespace picon {

namespace {

// The picture through the export's own decoders, so that the browser shows exactly the
// pictures the export can write and refuses those it would skip (a truncated JPEG included,
// which Qt's reader would show with grey rows). Its content, not its extension, says what it
// is.
QImage DecodeWithExportRules(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    const PngPicture picture = DecodePicture(bytes);
    return QImage(picture.pixels.data(), picture.width, picture.height,
                  static_cast<qsizetype>(picture.rowBytes), QImage::Format_RGBA8888)
        .copy();
}

}  // namespace

QImage DecodePicture(const QString& path, QString* reason) {
    const std::string file = QFile::encodeName(path).toStdString();
    QString problem;
    QImage image;
    if (PictureFormatOf(file) == PictureFormat::Other) {
        problem = QStringLiteral("рисунки с таким расширением не показываются");
    } else if (!QFileInfo(path).isFile()) {
        problem = QStringLiteral("файл не найден");
    } else {
        try {
            image = DecodeWithExportRules(file);
        } catch (const std::exception& e) {
            // Shown to the user in place of the picture; the window goes on.
            problem = QString::fromUtf8(e.what());
            image = QImage();
        }
        if (image.isNull() && problem.isEmpty()) problem = QStringLiteral("рисунок пуст");
    }
    if (reason) *reason = problem;
    return image;
}

QImage ReadPicture(const QString& path, QString* error) {
    QString reason;
    QImage image = DecodePicture(path, &reason);
    if (image.isNull() && error)
        *error = QStringLiteral("Не удалось показать рисунок \"%1\": %2").arg(path, reason);
    return image;
}

QFileDialog* CreatePictureDialog(QWidget* parent, const QString& folder) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("OD"));
    // Qt's own dialog, so that the preview can sit beside the file list.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters({QStringLiteral("Portable Network Graphics (*.png)"),
                            QStringLiteral("JPEG Image File (*.jpg)")});
    dialog->setDirectory(folder);

    auto* preview = new QWidget(dialog);
    preview->setObjectName(QStringLiteral("ODPreview"));
    auto* picture = new QLabel(preview);
    picture->setObjectName(QStringLiteral("ODPreviewPicture"));
    picture->setFixedSize(204, 126);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    auto* size = new QLabel(preview);
    size->setObjectName(QStringLiteral("ODPreviewSize"));
    size->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(preview);
    column->addWidget(picture);
    column->addWidget(size);
    column->addStretch();
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);

    QObject::connect(
        dialog, &QFileDialog::currentChanged, picture, [picture, size](const QString& path) {
            const QImage image = QFileInfo(path).isFile() ? ReadPicture(path, nullptr) : QImage();
            if (image.isNull()) {
                picture->clear();
                size->clear();
                return;
            }
            picture->setPixmap(QPixmap::fromImage(
                image.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            size->setText(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height()));
        });
    return dialog;
}

}  // namespace picon
