#ifndef VORRAK_UI_CHARACTEROVERVIEW_H
#define VORRAK_UI_CHARACTEROVERVIEW_H

#include <vector>

#include "core/IGameEventReceiver.h"
#include "core/ISelectionHandler.h"
#include "nodes/GxNode.h"

namespace vorrak {

class GroupMemberPortrait;

/// The row of round party portraits under a party screen's card list: five on a stone base or
/// one between two border pieces; the fifth place is locked until it has been unlocked. The row
/// is its portraits' selection handler: it passes taps on to the screen's handler and marks the
/// portrait of the character whose card is current. Screens create its subclasses.
class CharacterOverview : public gx::GxNode, public ISelectionHandler, public IGameEventReceiver {
 public:
  /// Leaves the event bus.
  ~CharacterOverview() override;
  bool init() override;

  /// Into the first free unlocked portrait, marked when it is the focused character; null
  /// when no portrait is free.
  virtual GroupMemberPortrait* addCharacter(Character* character);
  virtual void setCharacterAt(Character* character, GroupMemberPortrait* portrait);
  /// Empties the character's portrait and hides its mark; null when no portrait shows it.
  virtual GroupMemberPortrait* removeCharacter(Character* character);
  void onCharacterSelected(Character* character) override;
  void onCharacterDeselected(Character* character) override;
  /// Whether a free unlocked portrait exists.
  bool canSelectCharacter(Character* character) override;
  virtual bool hasAnyCharacter();
  void onCharacterInfo(Character* character) override {}
  void onEmptySlotTouched(GroupMemberPortrait* portrait) override;
  void onCharacterUpgrade(Character* character) override {}
  /// Remembers the character and marks or unmarks its portrait.
  void setCharacterFocused(Character* character, bool focused) override;
  void onNoFreeSlot() override {}
  void handleEvent(const Message& message) override {}

  /// Null outside the row.
  GroupMemberPortrait* getPortrait(int index) const;
  /// One entry per portrait, left to right; null for an empty one.
  std::vector<Character*> getCharacters() const;
  const std::vector<GroupMemberPortrait*>& getPortraits() const { return m_portraits; }
  gx::GxNode* getPanel() const { return m_panel; }
  int getPortraitCount() const { return m_portraitCount; }

 protected:
  /// The handler is not retained.
  CharacterOverview(ISelectionHandler* handler, int portraitCount);
  GroupMemberPortrait* findPortrait(const Character* character) const;

  gx::GxNode* m_panel = nullptr;
  std::vector<GroupMemberPortrait*> m_portraits;  ///< children of the panel
  ISelectionHandler* m_handler;
  int m_portraitCount;
  Character* m_focusedCharacter = nullptr;

 private:
  GroupMemberPortrait* freePortrait() const;
};

}  // namespace vorrak

#endif
