#ifndef ZQUTIL_EVENTDATA_H
#define ZQUTIL_EVENTDATA_H

#include <string>
#include <utility>

namespace zqutil {

/// Action and label the analytics service keeps for a timed event.
struct EventData {
  EventData(std::string action, std::string label) : eventAction(std::move(action)), eventLabel(std::move(label)) {}

  std::string eventAction;
  std::string eventLabel;
};

}  // namespace zqutil

#endif
