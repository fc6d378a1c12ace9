#ifndef VORRAK_CORE_FLAGMESSAGE_H
#define VORRAK_CORE_FLAGMESSAGE_H

#include "core/Message.h"
#include "core/MessageTypes.h"

namespace vorrak {

/// A rule flag changed (message 257): its number, its new state, and whether the change is a
/// saved flag announced again as the battle enters the screen rather than a live change.
class FlagMessage : public Message {
 public:
  FlagMessage(int flag, bool value, bool restored)
      : Message(kMsgRuleFlagChanged), m_flag(flag), m_value(value), m_restored(restored) {}

  int getFlag() const { return m_flag; }
  bool getValue() const { return m_value; }
  bool isRestored() const { return m_restored; }

 private:
  int m_flag;
  bool m_value;
  bool m_restored;
};

}  // namespace vorrak

#endif
