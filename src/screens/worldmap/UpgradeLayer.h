#ifndef VORRAK_WORLDMAP_UPGRADELAYER_H
#define VORRAK_WORLDMAP_UPGRADELAYER_H

#include <string>
#include <vector>

#include "core/IAbilitySelectionHandler.h"
#include "core/IGameEventReceiver.h"
#include "core/ISelectionHandler.h"
#include "core/SceneCreator.h"
#include "scenes/SelectionLayer.h"
#include "shop/ShopItem.h"

namespace vorrak {

class AbilityData;
class AbilityDescriptionPage;
class AbilityItem;
class AbilityOverview;
class AbilitySlotView;
class Character;
class MoneyExpBox;
class TooltipNode;
class Unit;
class UnitDescriptionTooltip;

/// The ability screen's layer: a card per ability of the shown character, the party's portraits
/// with their upgrade counters, the shown character's three skill slots and the gold box. Every
/// member must have a skill slot filled before the party may go on; free slots that could still
/// be filled earn one warning. Leaving saves the profile and with it the roster.
class UpgradeLayer : public SelectionLayer,
                     public IGameEventReceiver,
                     public ISelectionHandler,
                     public IAbilitySelectionHandler,
                     public ShopItemListener {
 public:
  /// Autoreleased; null when init fails. The characters are roster entries, not retained.
  static UpgradeLayer* create(Character* character, const std::vector<Character*>& party, const gx::GxSize& size,
                              SceneCreator back, SceneCreator next);
  /// Leaves the bus and lets the bubble and the description go.
  ~UpgradeLayer() override;

  virtual bool init(Character* character, const std::vector<Character*>& party, const gx::GxSize& size,
                    SceneCreator back, SceneCreator next);
  /// The cards turn over to the character's abilities, from the carousel's left edge to its
  /// right; the slots show the character.
  virtual void showCharacter(Character* character, bool animated);
  void handleEvent(const Message& message) override;
  /// A level was bought on a card.
  virtual void onAbilityItemChanged(const AbilityData* ability);
  /// A tap on the portrait of another character shows that character.
  virtual void onPortraitTapped(Character* character);
  /// Empties the ability's slot in the roster and on the screen.
  virtual void removeFromSlot(Character* character, const std::string& abilityId);

  // A tapped portrait is the only report of the portrait row that matters here.
  void onCharacterSelected(Character* character) override {}
  void onCharacterDeselected(Character* character) override { onPortraitTapped(character); }
  bool canSelectCharacter(Character* character) override { return false; }
  void onCharacterInfo(Character* character) override {}
  void onEmptySlotTouched(GroupMemberPortrait* portrait) override {}
  void onCharacterUpgrade(Character* character) override {}
  void setCharacterFocused(Character* character, bool focused) override {}
  void onNoFreeSlot() override {}

  void onShopItemPurchaseStarted(const std::string& itemId) override {}
  /// A purchase closes every popup.
  void onShopItemPurchaseFinished(const std::string& itemId, bool success) override;

  // Of the slot panel's reports only a tap on a filled slot does something.
  void onAbilitySelected(Character* character, std::string abilityId) override {}
  void onAbilityDeselected(Character* character, std::string abilityId) override {
    removeFromSlot(character, abilityId);
  }
  void onEmptyAbilitySlotTouched(AbilitySlotPortrait* slot) override {}
  void setAbilityFocused(Character* character, std::string abilityId, bool focused) override {}
  void onNoFreeAbilitySlot() override {}

  /// Listens to 242, 255, 241, 245, 246, 73 and 119; shows the fifth place's unlock when the
  /// bonus is owned and its effect was shown before.
  void onEnter() override;
  /// Input goes live and 239 tells the music; the fifth place's unlock may follow.
  void onEnterTransitionFinish() override;
  /// Next and back stop working and 240 tells the music.
  void onExitTransitionStart() override;
  /// Saves the profile (the roster with it) and leaves the bus.
  void onExit() override;
  /// Input is blocked while a popup dims the screen; the fifth place's unlock may follow.
  void onUiStackChanged() override;
  /// The back key: blocked after a warning, when the counters bump instead.
  void onBackKeyWithoutState() override;
  /// Next: checks the skills, then goes on (campaign) or opens the arena's entry fee (245).
  void onPlayClicked() override;
  void onBackClicked() override;
  /// Runs the bubble's display time out.
  void update(float dt) override;

  /// Shows the bubble with the text of `key` pointing at `anchor` (may be null), on the side
  /// `arrowKind` allows; the former bubble goes.
  void showHint(gx::GxNode* anchor, int arrowKind, const std::string& key);
  void hideHint();
  /// The description of a character, at the node it was asked from.
  void showCharacterDescriptionPage(const Character* character, gx::GxNode* anchor);
  void showAbilityDescriptionPage(const Character* character, const AbilityData* ability);

  /// Seconds before card `index` of `count` turns over when card `centred` is in the middle.
  static float flipDelay(int index, int centred, int count);

  Character* getCharacter() const { return m_character; }
  const std::vector<AbilityItem*>& getItems() const { return m_items; }
  AbilityOverview* getPortraitRow() const { return m_portraitRow; }
  AbilitySlotView* getSlotPanel() const { return m_slotPanel; }
  MoneyExpBox* getMoneyBox() const { return m_moneyBox; }
  TooltipNode* getHintTooltip() const { return m_hintTooltip; }
  UnitDescriptionTooltip* getDescriptionTooltip() const { return m_descriptionTooltip; }
  AbilityDescriptionPage* getDescriptionPage() const { return m_descriptionPage; }
  bool isSingleCharacter() const { return m_singleCharacter; }
  bool isLeaving() const { return m_leaving; }
  bool isWarned() const { return m_warned; }

 private:
  UpgradeLayer() = default;
  using SelectionLayer::init;

  /// Whether the party may leave through `button` (the back or the play button, or null for the
  /// back key); a block shows its bubble there and bumps the counters.
  bool checkSkills(gx::GxNode* button);
  /// Slots the character could still fill: min(learned abilities, 3) less the filled ones.
  static int freeFillableSlots(const Character* character);
  /// The first time a character has more than three learned abilities, once per game.
  void checkSkillSelectionHint(const AbilityItem* item);
  void refreshNextButton();
  void refreshCounters();
  /// Campaign next and message 246: to the next scene, once.
  void goOn();
  void onHintClosed(TooltipNode* tooltip);
  /// A display unit of the character at full health and mana; null without a definition.
  static Unit* createDisplayUnit(const Character* character);
  void layoutBottomBar(bool withNext);

  bool m_singleCharacter = false;
  Character* m_character = nullptr;  ///< a roster entry
  SceneCreator m_backSceneCreator;
  SceneCreator m_nextSceneCreator;
  std::vector<AbilityItem*> m_items;             ///< owned by the list
  AbilityOverview* m_portraitRow = nullptr;      ///< a child
  AbilitySlotView* m_slotPanel = nullptr;        ///< a child
  MoneyExpBox* m_moneyBox = nullptr;             ///< a child
  TooltipNode* m_hintTooltip = nullptr;          ///< retained
  UnitDescriptionTooltip* m_descriptionTooltip = nullptr;  ///< retained
  AbilityDescriptionPage* m_descriptionPage = nullptr;     ///< retained
  Unit* m_descriptionUnit = nullptr;             ///< retained while a description shows it
  bool m_warned = false;
  bool m_leaving = true;
  bool m_finished = false;
};

}  // namespace vorrak

#endif
