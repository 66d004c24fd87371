#pragma once
// The working folder last chosen in the window, kept between runs with QSettings
// (~/.config/picon-converter/picon-converter.conf), so that a start from the desktop menu
// opens on the receiver's folder again.

#include <string>

namespace picon {

// The names QSettings files the setting under; set once, before the first QSettings.
void SetSettingsNames();

// The folder last chosen, as the file system spells it; empty when none was.
std::string RememberedFolder();
void RememberFolder(const std::string& folder);

}  // namespace picon
