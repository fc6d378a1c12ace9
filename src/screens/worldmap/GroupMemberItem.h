#ifndef VORRAK_WORLDMAP_GROUPMEMBERITEM_H
#define VORRAK_WORLDMAP_GROUPMEMBERITEM_H

#include <cstdint>
#include <string>

#include "core/IGameEventReceiver.h"
#include "ui/ItemSelectionItem.h"

namespace gx {
class GxAction;
class GxGLProgram;
class GxLabelTTF;
class GxSprite;
}  // namespace gx
namespace solvane {
class BitmapLabel;
class ScissorNode;
}  // namespace solvane

namespace vorrak {

class AnimatedSpineNode;
class Character;
class GxProgressSprite;
class ISelectionHandler;
class MenuButton;
class NewBadge;
class ShineNode;
class Unit;
class UpgradeIndicator;

/// The party screen's card of one roster character: its figure in a window, name and level,
/// health bar, healing countdown, info and upgrade buttons and the "new" badges. A locked
/// character stands as a dark, still silhouette and ignores taps. The card speaks to its screen
/// only through the selection handler and messages.
class GroupMemberItem : public ItemSelectionItem, public IGameEventReceiver {
 public:
  /// The silhouette colour of a character that is not unlocked.
  static const gx::gxColor3B kLockedColour;

  /// Autoreleased; null when init fails. Neither argument is retained.
  static GroupMemberItem* create(Character* character, ISelectionHandler* handler);
  /// Releases the shader, the display unit and the running focus actions; leaves the event bus.
  ~GroupMemberItem() override;

  bool init() override;
  /// Shows or hides the healing countdown and writes the time left.
  void update(float dt) override;
  /// Hears 265, refreshes level, health and counters, starts the countdown.
  void onEnter() override;
  void onExit() override;
  /// Centred cards grow to full size and glow; the handler hears of it.
  void selectionStateChanged(bool centred) override;

  /// In the party or not: the frame, the figure's attack and, unless muted, a voice.
  virtual void setSelected(bool selected);
  virtual void onCardClicked(MenuButton* sender);
  virtual void onUpgradeButton(MenuButton* sender);
  virtual void onInfoButton(MenuButton* sender);
  /// A point in fractions of the glow's size from the card's centre.
  virtual gx::GxPoint toCardPoint(const gx::GxPoint& relative);
  void handleEvent(const Message& message) override;
  /// A new display unit; in the campaign the 90 % cap and the end of a knock-out are written
  /// back into the roster character.
  virtual void refreshHealth();
  virtual std::string getCardFrameName() const;
  virtual std::string getNormalFrameName() const;

  Character* getCharacter() const { return m_character; }
  /// True while the character is not unlocked.
  bool isLocked() const;
  /// A centred card takes its centred look at once.
  void applyFocusedState();
  bool isMemberSelected() const { return m_selected; }
  bool isVocalsMuted() const { return m_muteVocals; }
  int64_t getHealEndTime() const { return m_healEndTime; }

  gx::GxNodeRGBA* getContainer() const { return m_container; }
  gx::GxSprite* getGlow() const { return m_glow; }
  MenuButton* getCardButton() const { return m_cardButton; }
  gx::GxSprite* getNormalFrame() const { return m_normalFrame; }
  gx::GxSprite* getSelectedFrame() const { return m_selectedFrame; }
  gx::GxSprite* getLevelFrame() const { return m_levelFrame; }
  gx::GxSprite* getAbilityCounter() const { return m_abilityCounter; }
  MenuButton* getInfoButton() const { return m_infoButton; }
  MenuButton* getUpgradeButton() const { return m_upgradeButton; }
  gx::GxLabelTTF* getNameLabel() const { return m_nameLabel; }
  gx::GxLabelTTF* getLevelLabel() const { return m_levelLabel; }
  solvane::BitmapLabel* getCountdownLabel() const { return m_countdownLabel; }
  /// Null when the skeleton cannot be loaded.
  AnimatedSpineNode* getPreview() const { return m_preview; }
  solvane::ScissorNode* getPreviewWindow() const { return m_previewWindow; }
  ShineNode* getShine() const { return m_shine; }
  UpgradeIndicator* getUpgradeIndicator() const { return m_upgradeIndicator; }
  NewBadge* getNewBadge() const { return m_newBadge; }
  NewBadge* getNewUpgradesBadge() const { return m_newUpgradesBadge; }
  /// The revive effect of a knock-out, while it plays.
  AnimatedSpineNode* getReviveEffect() const { return m_reviveEffect; }
  Unit* getDisplayUnit() const { return m_displayUnit; }
  gx::GxNode* getHealthBarHolder() const { return m_healthBarHolder; }
  GxProgressSprite* getHealthBar() const { return m_healthBar; }

 protected:
  GroupMemberItem(Character* character, ISelectionHandler* handler);
  using ItemSelectionItem::init;

  /// A sprite of the frame, centred on the card point, in the container.
  gx::GxSprite* addPart(const std::string& frame, const gx::GxPoint& cardPoint, int z);
  /// Not unlocked and not one to be bought: shown as a silhouette without level.
  bool showsLockedLook() const;
  /// The time left as HH:MM:SS, each part modulo 60.
  static std::string formatCountdown(int64_t microseconds);

  Character* m_character;        ///< not retained
  ISelectionHandler* m_handler;  ///< not retained
  gx::GxNodeRGBA* m_container = nullptr;
  gx::GxSprite* m_glow = nullptr;
  MenuButton* m_cardButton = nullptr;
  gx::GxSprite* m_normalFrame = nullptr;
  gx::GxSprite* m_selectedFrame = nullptr;
  gx::GxSprite* m_levelFrame = nullptr;
  MenuButton* m_infoButton = nullptr;
  gx::GxLabelTTF* m_nameLabel = nullptr;
  gx::GxLabelTTF* m_levelLabel = nullptr;
  solvane::BitmapLabel* m_countdownLabel = nullptr;
  AnimatedSpineNode* m_preview = nullptr;
  solvane::ScissorNode* m_previewWindow = nullptr;
  MenuButton* m_upgradeButton = nullptr;
  ShineNode* m_shine = nullptr;
  UpgradeIndicator* m_upgradeIndicator = nullptr;
  gx::GxGLProgram* m_lockedShader = nullptr;  ///< retained, or null
  NewBadge* m_newBadge = nullptr;
  NewBadge* m_newUpgradesBadge = nullptr;
  AnimatedSpineNode* m_reviveEffect = nullptr;
  Unit* m_displayUnit = nullptr;  ///< retained, or null
  gx::GxNode* m_healthBarHolder = nullptr;
  GxProgressSprite* m_healthBar = nullptr;  ///< null without its frame
  int64_t m_healEndTime = 0;                ///< roster-clock microseconds
  gx::GxSprite* m_abilityCounter = nullptr;
  bool m_selected = false;
  bool m_muteVocals = true;
  gx::GxAction* m_focusScaleAction = nullptr;  ///< retained while it runs
  gx::GxAction* m_focusFadeAction = nullptr;

 private:
  void buildPreview(const std::string& skin);
  void playVocal();
  void dropFocusActions();
};

/// The card of a locked character that can be bought with gold: a buy button with its price in
/// place of the upgrade button. Bought, it posts 277 with itself; short of gold, 242.
class GroupMemberItemBuyable : public GroupMemberItem {
 public:
  static GroupMemberItemBuyable* create(Character* character, ISelectionHandler* handler);

  bool init() override;
  /// Centred for the first time, the card's "new" badge goes and the new flag is cleared.
  void selectionStateChanged(bool centred) override;
  std::string getCardFrameName() const override;

  virtual void buy(MenuButton* sender);
  /// No button of the card takes taps any more.
  virtual void disable();

  int32_t getPrice() const { return m_price; }
  MenuButton* getBuyButton() const { return m_buyButton; }
  solvane::BitmapLabel* getPriceLabel() const { return m_priceLabel; }

 private:
  using GroupMemberItem::GroupMemberItem;
  /// The shine sweeps after the card's own wait plus 0 to 4 s, again and again.
  void queueShine();

  float m_shineWait = 10;
  int32_t m_price = 25001;
  MenuButton* m_buyButton = nullptr;
  solvane::BitmapLabel* m_priceLabel = nullptr;
};

}  // namespace vorrak

#endif
