#ifndef VORRAK_CORE_IGAMEEVENTRECEIVER_H
#define VORRAK_CORE_IGAMEEVENTRECEIVER_H

#include <map>

namespace vorrak {

class Message;

/// Anything that hears messages on the game event bus. A class that registers calls
/// GameEventDispatcher::removeReceiver with itself in its destructor or teardown; this base
/// does not unregister.
class IGameEventReceiver {
 public:
  virtual ~IGameEventReceiver() = default;
  virtual void handleEvent(const Message& message) = 0;

 private:
  friend class GameEventDispatcher;
  /// Type → the first priority this receiver was ever registered with for it.
  std::map<int, int> m_priorities;
};

}  // namespace vorrak

#endif
