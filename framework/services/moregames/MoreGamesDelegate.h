#ifndef ZQUTIL_MOREGAMESDELEGATE_H
#define ZQUTIL_MOREGAMESDELEGATE_H

#include <string>

namespace zqutil {

/// Hears the more-games service.
class MoreGamesDelegate {
 public:
  virtual ~MoreGamesDelegate() = default;
  /// The module is done: its page was closed, or there was nothing to show.
  virtual void onPlayButtonClicked(const std::string& moduleId) = 0;
};

}  // namespace zqutil

#endif
