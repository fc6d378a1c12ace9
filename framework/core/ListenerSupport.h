#ifndef ZQUTIL_LISTENERSUPPORT_H
#define ZQUTIL_LISTENERSUPPORT_H

#include <algorithm>
#include <vector>

namespace zqutil {

/// A list of listeners an observable class notifies. Listeners are not owned.
template <typename Listener>
class ListenerSupport {
 public:
  /// Appends the listener unless it is already in the list.
  void addListener(Listener* listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
      m_listeners.push_back(listener);
    }
  }

  /// Removes the occurrence nearest the end; an absent listener is ignored.
  void removeListener(Listener* listener) {
    const auto found = std::find(m_listeners.rbegin(), m_listeners.rend(), listener);
    if (found != m_listeners.rend()) m_listeners.erase(std::next(found).base());
  }

  /// Calls `notify(listener)` for every listener, the most recently added first. The list is
  /// read afresh at every step, so a listener may remove itself or others during its call;
  /// the pass ends when its next position lies beyond a list that shrank.
  template <typename Function>
  void notifyListeners(Function&& notify) {
    for (size_t index = m_listeners.size(); index > 0; --index) {
      if (index > m_listeners.size()) break;
      notify(m_listeners[index - 1]);
    }
  }

  const std::vector<Listener*>& getListeners() const { return m_listeners; }

 protected:
  std::vector<Listener*> m_listeners;
};

}  // namespace zqutil

#endif
