#pragma once
// Shared by the window tests: the window in a working folder of its own, answering the modal
// dialogs the window opens, and reaching its controls by object name.

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <string_view>

#include "app/main_window.h"

namespace picon::test {

inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A message as its box shows it: the bare carriage return breaks the line.
inline QString Shown(std::string_view message) {
    return Q(message).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Calls answer with the modal dialog once one is open; answer returns false while the
// dialog it waits for is not there yet.
inline void WhenModal(std::function<bool(QWidget*)> answer, int tries = 500) {
    QTimer::singleShot(5, qApp, [answer, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && answer(modal)) return;
        if (tries > 0) WhenModal(answer, tries - 1);
    });
}

// Closes the next message box and records its text in *text.
inline void AnswerMessageBox(QString* text) {
    WhenModal([text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return false;
        *text = box->text();
        box->accept();
        return true;
    });
}

// Picks `path` in the next file dialog, or cancels it when path is empty.
inline void AnswerFileDialog(const QString& path) {
    WhenModal([path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) return false;
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            // The name field keeps its focus and with it an earlier name; type the path in.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(path);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog checks the selection
        }
        return true;
    });
}

template <typename T = QWidget>
T* Control(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

inline QString StatusText(QWidget* window) {
    return Control<QLabel>(window, "StatusPanel")->text();
}

// Switches the page as the user does, by a click on its tab.
inline void ClickTab(QWidget* window, int index) {
    auto* tabs = Control<QTabWidget>(window, "PControl");
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

inline void Click(QWidget* window, const char* name) {
    QTest::mouseClick(Control(window, name), Qt::LeftButton);
}

// A picture of one colour, written in the format its file name says.
inline void SavePicture(const QString& path, QSize size, Qt::GlobalColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Drags the files onto `target` at `pos` and drops them there, as a file manager does.
// Returns whether the drop was taken.
inline bool DropFiles(QWidget* target, QPoint pos, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The program as it starts, in a fresh empty working folder: a window suite calls
// OpenWindow() from its init() and CloseWindow() from its cleanup(), so every case begins
// afresh.
class WindowFixture {
protected:
    void OpenWindow() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(QDir::setCurrent(dir_->path()));
        window_ = std::make_unique<TfPiconConverter>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void CloseWindow() {
        window_.reset();
        // Out of the folder before it goes, so that nothing holds it.
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    // A path in the working folder.
    QString Path(const QString& relative) const { return dir_->filePath(relative); }
    QString Path(const char* relative) const { return Path(QString::fromUtf8(relative)); }

    // The receiver's lists and the two key-named picon folders of a stored working folder
    // (under the test fixtures), copied into this one.
    void CopyWorkingFolder(const char* fixtureFolder) {
        const QString fixture =
            QString::fromUtf8(PICON_FIXTURES "/") + QString::fromUtf8(fixtureFolder);
        for (const QString& folder : {QStringLiteral("from_Korvex"), QStringLiteral("E2_Picon"),
                                      QStringLiteral("Spark_Picon")}) {
            QVERIFY(QDir().mkpath(Path(folder)));
            for (const QString& file :
                 QDir(fixture + QLatin1Char('/') + folder).entryList(QDir::Files))
                QVERIFY(QFile::copy(fixture + QLatin1Char('/') + folder + QLatin1Char('/') + file,
                                    Path(folder + QLatin1Char('/') + file)));
        }
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TfPiconConverter> window_;
};

}  // namespace picon::test
