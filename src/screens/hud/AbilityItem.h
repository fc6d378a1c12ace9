#ifndef VORRAK_HUD_ABILITYITEM_H
#define VORRAK_HUD_ABILITYITEM_H

#include <functional>

#include "data/AbilityProgress.h"
#include "ui/ItemSelectionItem.h"

namespace gx {
class GxGLProgram;
class GxLabelTTF;
class GxSprite;
}  // namespace gx

namespace vorrak {

class AbilityData;
class AbilitySlotOverviewBase;
class Character;
class DoubleLabel;
class MenuButton;
class MenuButtonCosts;
class NewBadge;
class ShineNode;

/// The upgrade screen's card of one ability of one character: icon, name and level, a price
/// button to buy the next level, an info button for the description page and a "new" banner;
/// its paper tells whether the ability is in one of the character's slots. Tapping the card puts
/// the ability into a slot or takes it out; learning level 1 puts it in by itself. Abilities the
/// character's unit cannot use themselves (passive ones) never go into a slot.
class AbilityItem : public ItemSelectionItem {
 public:
  /// How a card changes to another character's ability: turning over, or at once.
  enum SwitchStyle { kFlip = 0, kImmediate = 1 };

  /// Autoreleased; null when init fails. The character is not retained.
  static AbilityItem* create(const AbilityProgress& progress, const AbilityData* ability, Character* character);
  /// Releases the banner and the two shader programs.
  ~AbilityItem() override;
  bool init() override;
  /// Selected, the card grows to full size and glows.
  void selectionStateChanged(bool selected) override;

  /// Pays the next level in gold and learns it; short of gold, asks for the shop (242).
  virtual void onUpgradeClicked(MenuButton* sender);
  /// Shows the ability's page in the card's list.
  virtual void onInfoClicked(MenuButton* sender);
  /// Puts the ability into a slot or takes it out, when it may.
  virtual void onCardClicked(MenuButton* sender);
  /// A point given in fractions of the card's size, from its centre.
  virtual gx::GxPoint relativePosition(const gx::GxPoint& fraction);

  /// Shows the current state; not silent, the level pops and the card shines.
  void refreshContent(bool silent);
  /// Turns the card over to another ability after `delay` seconds, or changes it at once.
  void switchAbilityAnimated(Character* character, const AbilityData* ability, const AbilityProgress& progress,
                             SwitchStyle style, float delay);
  /// The papers follow whether the ability is in a slot.
  void updateEquippedMarker();
  /// Nothing when the ability already is (or is not) in a slot, or, when checked, when it may
  /// not change; else the slot view, the roster and message 241 follow.
  void setEquipped(bool equip, bool checkAllowed);
  /// Not with three slots taken by other abilities; else only a learned, unlocked ability
  /// that the character's unit lists.
  bool canToggleEquipped() const;

  const AbilityData* getAbilityData() const { return m_ability; }
  AbilityProgress getAbilityProgress() const { return m_progress; }
  Character* getCharacter() const { return m_character; }
  bool isPassive() const { return m_passive; }
  /// Called after a level was bought.
  void setUpgradeCallback(std::function<void(const AbilityData*)> callback) { m_upgradeCallback = std::move(callback); }

  gx::GxNodeRGBA* getContent() const { return m_content; }
  gx::GxSprite* getPaper() const { return m_paper; }
  gx::GxSprite* getSelectedPaper() const { return m_selectedPaper; }
  gx::GxSprite* getPassivePaper() const { return m_passivePaper; }
  gx::GxLabelTTF* getNameLabel() const { return m_nameLabel; }
  DoubleLabel* getLevelLabel() const { return m_levelLabel; }
  gx::GxLabelTTF* getMaxLabel() const { return m_maxLabel; }
  gx::GxSprite* getIcon() const { return m_icon; }
  MenuButtonCosts* getPriceButton() const { return m_priceButton; }
  MenuButton* getInfoButton() const { return m_infoButton; }
  MenuButton* getCardButton() const { return m_cardButton; }
  gx::GxSprite* getGlow() const { return m_glow; }
  ShineNode* getShine() const { return m_shine; }
  NewBadge* getNewBadge() const { return m_newBadge; }

  /// The screen's slot row; null until the screen sets it.
  AbilitySlotOverviewBase* slotView = nullptr;

 private:
  AbilityItem(const AbilityProgress& progress, const AbilityData* ability, Character* character);
  using ItemSelectionItem::init;
  /// A new name label, its size fitted to the card.
  void updateNameLabel();
  /// The level text flies up and fades; the card shines.
  void popLevel();
  /// The program of every node of the tree, when there is one.
  static void useProgram(gx::GxNode* tree, gx::GxGLProgram* program);

  AbilityProgress m_progress;
  const AbilityData* m_ability;
  Character* m_character;
  bool m_passive = false;
  std::function<void(const AbilityData*)> m_upgradeCallback;
  gx::GxNodeRGBA* m_content = nullptr;
  gx::GxSprite* m_paper = nullptr;
  gx::GxSprite* m_selectedPaper = nullptr;
  gx::GxSprite* m_passivePaper = nullptr;
  gx::GxLabelTTF* m_nameLabel = nullptr;
  DoubleLabel* m_levelLabel = nullptr;
  gx::GxLabelTTF* m_maxLabel = nullptr;
  gx::GxSprite* m_icon = nullptr;
  MenuButtonCosts* m_priceButton = nullptr;
  MenuButton* m_infoButton = nullptr;
  MenuButton* m_cardButton = nullptr;
  gx::GxSprite* m_glow = nullptr;
  ShineNode* m_shine = nullptr;
  NewBadge* m_newBadge = nullptr;            ///< retained; null without its picture
  gx::GxGLProgram* m_sepiaShader = nullptr;   ///< retained, or null
  gx::GxGLProgram* m_bluishShader = nullptr;  ///< retained, or null
};

}  // namespace vorrak

#endif
