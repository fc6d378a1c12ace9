#ifndef VORRAK_QUESTS_QUESTTARGET_H
#define VORRAK_QUESTS_QUESTTARGET_H

#include <string>

#include "core/MapObject.h"

namespace vorrak {

class Location;

/// The quest marker of a world-map location. So far its frame name, its showing and hiding by
/// the quest messages 169 and 170, and the pinned flag that keeps it as it is through them.
class QuestTarget : public MapObject {
 public:
  /// `location` is not retained.
  QuestTarget(Location* location, std::string frameName, const gx::GxPoint& position);

  using MapObject::init;
  /// Registers for messages 169 and 170 and starts hidden.
  bool init() override;
  void handleEvent(const Message& message) override;

  virtual void show() { setVisible(true); }
  virtual void hide() { setVisible(false); }
  /// A pinned marker ignores messages 169 and 170.
  void setPinned(bool pinned) { m_pinned = pinned; }
  bool isPinned() const { return m_pinned; }
  Location* getLocation() const { return m_location; }
  const std::string& getFrameName() const { return m_frameName; }

 private:
  Location* m_location;
  std::string m_frameName;
  bool m_pinned = false;
};

}  // namespace vorrak

#endif
