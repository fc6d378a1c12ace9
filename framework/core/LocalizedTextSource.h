#ifndef ZQUTIL_LOCALIZEDTEXTSOURCE_H
#define ZQUTIL_LOCALIZEDTEXTSOURCE_H

#include <string>

namespace zqutil {

/// The game's text lookup: the text of a key, or the key itself when it has none.
using LocalizedTextSource = std::string (*)(const char* key);

/// The game's text table installs itself here when it loads; the framework sits below it.
void setLocalizedTextSource(LocalizedTextSource source);

/// The text of `key` from the installed source; the key itself while none is installed.
std::string localizedText(const char* key);

}  // namespace zqutil

#endif
