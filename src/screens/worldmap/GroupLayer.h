#ifndef VORRAK_WORLDMAP_GROUPLAYER_H
#define VORRAK_WORLDMAP_GROUPLAYER_H

#include <functional>
#include <string>
#include <vector>

#include "base/GxSharedPtr.h"
#include "core/IGameEventReceiver.h"
#include "core/SceneCreator.h"
#include "scenes/SelectionLayer.h"
#include "worldmap/ISelectionHandler.h"

namespace gx {
class GxGLProgram;
class GxNode;
class GxScene;
}  // namespace gx

namespace vorrak {

class AnimatedSpineNode;
class GroupMemberItem;
class GroupOverview;
class MenuButtonSprite;
class MenuMusicComponent;
class MoneyExpBox;
class TooltipNode;
class UnitDescriptionTooltip;

/// The party screen before a battle: a card per roster character, the chosen party as portraits
/// below, gold and experience above, back, play and heal-all buttons. Play hands the party to
/// the ability screen, whose next step is the caller's next creator; the party itself lives in
/// the roster.
class GroupLayer : public SelectionLayer, public ISelectionHandler, public IGameEventReceiver {
 public:
  /// Fewer chosen characters never go on, unless fewer are unlocked.
  static constexpr int kMinimumPartySize = 2;

  /// Makes the ability screen play leads to; the default builds `UpgradeScreen`.
  using UpgradeScreenCreator = std::function<gx::GxScene*(Character* first, const std::vector<Character*>& party,
                                                          SceneCreator back, SceneCreator next)>;

  /// Autoreleased; null when the frame cannot be built. An empty back creator hides back.
  static GroupLayer* create(const gx::GxSize& size, SceneCreator back, SceneCreator next);
  /// Leaves the bus; gives back the description bubble.
  ~GroupLayer() override;

  using SelectionLayer::init;
  virtual bool init(const gx::GxSize& size, SceneCreator back, SceneCreator next);

  void onEnter() override;
  /// Clears `leaving`, starts the menu music (237), unlocks the fifth place and may show the
  /// heal hint.
  void onEnterTransitionFinish() override;
  void onExitTransitionStart() override;
  /// Also clears the roster's knocked-out look: it shows only on the first visit after a battle.
  void onExit() override;
  /// Refreshes the roster's healing every half second.
  void update(float dt) override;
  /// A closed popup may have sold the fifth place: its unlock runs.
  void onUiStackChanged() override;
  void onBackKeyWithoutState() override { back(); }
  /// This screen never holds the global input block.
  void blockInput() override {}
  void unblockInput() override {}
  void onPlayClicked() override { next(); }
  void onBackClicked() override { back(); }

  /// Goes on to the ability screen once the party is big enough; else a warning bubble.
  virtual void next();
  virtual void back();

  void onCharacterSelected(Character* character) override;
  void onCharacterDeselected(Character* character) override;
  bool canSelectCharacter(Character* character) override;
  void onCharacterInfo(Character* character) override;
  /// Fills the portrait with the centred card's character when it may join.
  void onEmptySlotTouched(GroupMemberPortrait* portrait) override;
  void onCharacterUpgrade(Character* character) override;
  void setCharacterFocused(Character* character, bool focused) override;
  /// Offers the fifth place while it is not bought.
  void onNoFreeSlot() override;

  /// Unlocked characters first, otherwise roster order.
  virtual void sortCharacters(std::vector<Character*>& characters);
  virtual void onHealAllClicked();
  virtual void healAllPurchased();
  /// Closes the bubble and forgets it.
  virtual void hideTooltip(TooltipNode* tooltip);
  virtual int getSelectedCount();
  virtual int getUnlockedCount();
  virtual bool isPartyFull();
  virtual bool hasFreeSlot(Character* character);
  virtual bool hasAnySelected();
  /// A bubble over play; a dismissable one may be replaced by the next warning.
  virtual void showTooltip(const std::string& text, bool dismissable);
  virtual void showHealHint();
  virtual void show5thSlotPopup();
  /// Greys the heal-all button and stops its taps.
  virtual void deactiveateHealButton();
  void handleEvent(const Message& message) override;
  virtual void showCharacterDescriptionPage(const Character* character, gx::GxNode* anchor);

  /// Replaces how the ability screen is made (tests); an empty creator restores the default.
  static void setUpgradeScreenCreator(UpgradeScreenCreator creator);

  GroupOverview* getOverview() const { return m_overview; }
  MoneyExpBox* getMoneyBox() const { return m_moneyBox; }
  MenuButtonSprite* getHealButton() const { return m_healButton; }
  TooltipNode* getMessageTooltip() const { return m_messageTooltip.get(); }
  bool isMessageTooltipDismissable() const { return m_messageTooltipDismissable; }
  TooltipNode* getHealHintTooltip() const { return m_healHintTooltip.get(); }
  UnitDescriptionTooltip* getDescriptionTooltip() const { return m_descriptionTooltip; }
  bool isLeaving() const { return m_leaving; }
  /// The card of the character, or null.
  GroupMemberItem* findCard(const Character* character) const;

 private:
  /// The buy effect over a bought character's card, following it while the list moves.
  struct BuyEffect {
    AnimatedSpineNode* node;  ///< a child
    GroupMemberItem* card;    ///< owned by the list
  };

  GroupLayer() = default;
  /// Highlights play when the party is full.
  void updatePlayButton();
  void onCardBought(const Message& message);
  void buildDecoration(const gx::GxSize& size);
  void fitMoneyBoxBetweenButtons(const gx::GxSize& size);
  void removeDescriptionTooltip();
  /// A bubble of the screen's style pointing at `target`.
  TooltipNode* createBubble(gx::GxNode* target, const std::string& text);

  SceneCreator m_backSceneCreator;
  SceneCreator m_nextSceneCreator;    ///< follows the ability screen
  MoneyExpBox* m_moneyBox = nullptr;  ///< a child
  gx::gx_shared_ptr<TooltipNode> m_messageTooltip;
  bool m_messageTooltipDismissable = true;
  gx::gx_shared_ptr<TooltipNode> m_healHintTooltip;
  MenuButtonSprite* m_healButton = nullptr;  ///< a child of the play button's holder
  gx::gx_shared_ptr<gx::GxGLProgram> m_lockedButtonShader;
  GroupOverview* m_overview = nullptr;  ///< a child
  /// Starts full so the first frame refreshes at once.
  float m_healingClock = 0.5f;
  bool m_moreCharactersWarned = false;
  UnitDescriptionTooltip* m_descriptionTooltip = nullptr;  ///< retained, or null
  gx::gx_shared_ptr<MenuMusicComponent> m_musicComponent;
  std::vector<BuyEffect> m_buyEffects;
  /// A scene change is under way; set until the enter transition has ended.
  bool m_leaving = true;
};

}  // namespace vorrak

#endif
