#pragma once
class QCoreApplication;

namespace picon {

// Loads Qt's own Russian texts (dialog buttons, file dialog) when they are installed.
// Returns false when they are not; the dialogs then stay in English.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace picon
