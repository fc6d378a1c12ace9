#ifndef VORRAK_WORLDMAP_GROUPMEMBERPORTRAIT_H
#define VORRAK_WORLDMAP_GROUPMEMBERPORTRAIT_H

#include "ui/RoundSlotPortrait.h"

namespace vorrak {

class Character;
class ISelectionHandler;

/// The round portrait of one party place: empty, holding a character's portrait, or locked
/// (the fifth place before it is bought). A tap asks the handler to take the character out or
/// to fill the empty place; a long press asks for the character's description (message 73);
/// a tap on the locked place offers it (message 255).
class GroupMemberPortrait : public RoundSlotPortrait {
 public:
  /// Autoreleased; null when init fails. The handler is not retained.
  static GroupMemberPortrait* create(ISelectionHandler* handler, bool locked);
  virtual bool init(bool locked);
  /// The plus button's target, and a short press on a held portrait.
  virtual void onClicked(MenuButton* sender);

  /// Null empties the portrait.
  void setCharacter(Character* character);
  Character* getCharacter() const { return m_character; }
  bool hasCharacter() const { return m_character != nullptr; }
  /// The node that carries the selection ring.
  void setSelectorParent(gx::GxNode* node) { setHighlightHolder(node); }

 protected:
  void onTapped(MenuButton* sender) override { onClicked(sender); }
  /// Posts message 73 with the character and the frame.
  void onLongPress() override;
  /// The plus button shows only on the locked portrait.
  void lockChanged(bool locked) override;

 private:
  explicit GroupMemberPortrait(ISelectionHandler* handler);
  using gx::GxLayer::init;

  ISelectionHandler* m_listener;   ///< not retained
  Character* m_character = nullptr;  ///< not retained
};

}  // namespace vorrak

#endif
