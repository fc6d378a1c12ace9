#ifndef VORRAK_QUESTS_QUESTTARGET_H
#define VORRAK_QUESTS_QUESTTARGET_H

#include <string>

#include "quests/MapMarker.h"

namespace gx {
class GxAction;
class GxRGBAProtocol;
}  // namespace gx

namespace vorrak {

class Location;
/// A location's selection state (messages 162 and 163); the location defines its values.
enum SelectionState : int;

/// The quest marker of a world-map location: shown and hidden by the quest messages 169 and 170,
/// raised while its location is selected, faded with its location and gone with it (150, 174).
/// A pinned marker ignores 169 and 170.
class QuestTarget : public MapMarker {
 public:
  /// Autoreleased, with the default arrow; null when init fails. The location is a node whose
  /// opacity the marker takes on every frame; it is not retained.
  template <typename LocationNode>
  static QuestTarget* create(LocationNode* location, const gx::GxRect& visibleRect) {
    return createFor(new QuestTarget(location, location, std::string()), visibleRect);
  }
  ~QuestTarget() override;

  using MapMarker::init;
  /// Registers for its messages and starts hidden and resting.
  bool init() override;
  /// Then takes on the location's opacity.
  void update(float dt) override;
  void handleEvent(const Message& message) override;
  /// Resting: (0, 15); raised: (0, 78).
  gx::GxPoint getAttachOffset() override;

  virtual void registerForMessages();
  virtual void unregisterFromMessages();
  virtual void stopMoveAction();
  virtual void moveToRest();
  virtual void moveToRaised();
  virtual void show() { setVisible(true); }
  virtual void hide() { setVisible(false); }

  /// 2 resting, 1 raised.
  int getMode() const { return m_mode; }
  gx::GxAction* getMoveAction() const { return m_moveAction; }
  bool isPinned() const { return m_pinned; }
  Location* getLocation() const { return m_location; }

 protected:
  static constexpr int kRaised = 1;
  static constexpr int kResting = 2;

  /// `look` is the location as a node with opacity; null for none.
  QuestTarget(Location* location, gx::GxRGBAProtocol* look, std::string imageName);
  /// Sets the rectangle and runs init; autoreleased, or null (the target released) on failure.
  static QuestTarget* createFor(QuestTarget* target, const gx::GxRect& visibleRect);
  void setPinned(bool pinned) { m_pinned = pinned; }

 private:
  void moveTo(int mode, const gx::GxPoint& place);

  Location* m_location;
  gx::GxRGBAProtocol* m_look;
  int m_mode = kResting;
  gx::GxAction* m_moveAction = nullptr;  ///< retained
  bool m_pinned = false;
};

}  // namespace vorrak

#endif
