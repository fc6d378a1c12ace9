#ifndef ZQPLATFORM_LINUXDESKTOP_H
#define ZQPLATFORM_LINUXDESKTOP_H

namespace zqplatform {

/// True when the game shows a window; headless runs answer dialogs and log links instead.
bool hasDesktopWindow();

}  // namespace zqplatform

#endif
