#ifndef ZQPLATFORM_LINUXDESKTOP_H
#define ZQPLATFORM_LINUXDESKTOP_H

#include <string>

namespace zqplatform {

/// True when the game shows a window; headless runs answer dialogs and log links instead.
bool hasDesktopWindow();

/// Opens a web address in the desktop's browser (http and https only; headless runs log it);
/// false when it was refused or no browser could be started, with one line in the log.
bool openInBrowser(const std::string& url);

/// A modal alert with one button over the game's window; headless runs log it instead.
void showDesktopAlert(const std::string& title, const std::string& message, const std::string& button);

}  // namespace zqplatform

#endif
