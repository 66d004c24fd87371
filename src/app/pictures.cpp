#include "app/pictures.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace picon {

QImage ReadPicture(const QString& path, QString* error) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray format;
    if (suffix == QStringLiteral("png")) format = "png";
    if (suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg")) format = "jpeg";
    QString reason;
    QImage image;
    if (format.isEmpty()) {
        reason = QStringLiteral("рисунки с таким расширением не показываются");
    } else if (!QFileInfo(path).isFile()) {
        reason = QStringLiteral("файл не найден");
    } else {
        QImageReader reader(path, format);
        reader.setAutoDetectImageFormat(false);  // the extension decides, as for the export
        image = reader.read();
        if (image.isNull()) reason = reader.errorString();
    }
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
