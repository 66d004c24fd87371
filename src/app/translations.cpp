/*
 * Puts Qt's own texts and its file dialog into Russian. InstallQtTranslations sets the default
 * locale and loads the translator; SpeakRussian then hooks an icon provider and a proxy model into
 * one dialog. The proxy formats sizes and dates with the default locale, so InstallQtTranslations
 * has to run first for them to come out in Russian.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace picon {

namespace {

// QFileSystemModel takes the text of its type column from the icon provider, so overriding type()
// is enough to reword folders there.
class RussianIconProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Папка");
        return QFileIconProvider::type(info);
    }
};

// The columns of Qt's file list: name, size, type, date.
class RussianFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        // The index belongs to this proxy, and QFileSystemModel accepts only its own, hence
        // mapToSource.
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == 3)
            return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        if (info.isDir()) return QString();
        return SizeText(info.size());
    }

private:
    // Divides by 1024 until the value is below 1024 or the units run out, with one decimal below
    // 10: 1536 bytes give "1,5 КБ" and 10240 give "10 КБ" in the Russian locale.
    static QString SizeText(qint64 bytes) {
        static const char* const kUnits[] = {"КБ", "МБ", "ГБ", "ТБ"};
        if (bytes < 1024) return QStringLiteral("%1 байт").arg(bytes);
        double size = static_cast<double>(bytes) / 1024;
        size_t unit = 0;
        while (size >= 1024 && unit + 1 < std::size(kUnits)) {
            size /= 1024;
            ++unit;
        }
        return QLocale().toString(size, 'f', size < 10 ? 1 : 0) + QLatin1Char(' ') +
               QString::fromUtf8(kUnits[unit]);
    }
};

}  // namespace

bool InstallQtTranslations(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The default locale set above stays Russian even when the texts are not found.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void SpeakRussian(QFileDialog* dialog) {
    static RussianIconProvider icons;  // outlives every dialog, as the dialog asks
    dialog->setIconProvider(&icons);
    // The dialog makes its file system model the proxy's source, which is what the cast in data()
    // expects.
    dialog->setProxyModel(new RussianFileList(dialog));
}

}  // namespace picon
