#ifndef VORRAK_CORE_ISELECTIONHANDLER_H
#define VORRAK_CORE_ISELECTIONHANDLER_H

namespace vorrak {

class Character;
class GroupMemberPortrait;

/// What party cards and portraits ask of the screen that shows them.
class ISelectionHandler {
 public:
  virtual ~ISelectionHandler() = default;

  /// The character is to join the selection.
  virtual void onCharacterSelected(Character* character) = 0;
  /// The character is to leave it.
  virtual void onCharacterDeselected(Character* character) = 0;
  /// Whether there is room for the character.
  virtual bool canSelectCharacter(Character* character) = 0;
  /// Show the character's description page.
  virtual void onCharacterInfo(Character* character) = 0;
  /// An empty, unlocked portrait was tapped.
  virtual void onEmptySlotTouched(GroupMemberPortrait* portrait) = 0;
  /// Open the character's upgrade screen.
  virtual void onCharacterUpgrade(Character* character) = 0;
  /// The character became (true) or stopped being (false) the current card.
  virtual void setCharacterFocused(Character* character, bool focused) = 0;
  /// A character cannot join because every place is taken.
  virtual void onNoFreeSlot() = 0;
};

}  // namespace vorrak

#endif
