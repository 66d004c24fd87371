#pragma once
// The window speaks Russian whatever the system's language: Qt's own texts (dialog buttons,
// the file dialog) and the numbers, sizes and dates of its dialogs.

class QCoreApplication;
class QFileDialog;

namespace picon {

// Makes Russian the default locale and loads Qt's own Russian texts when they are installed.
// Returns false when they are not; Qt's own texts then stay in English.
bool InstallQtTranslations(QCoreApplication& app);

// The file dialog's list in Russian: Qt words a folder's type and writes sizes and dates in
// the system's locale (English under C.UTF-8), whatever the default locale says.
void SpeakRussian(QFileDialog* dialog);

}  // namespace picon
