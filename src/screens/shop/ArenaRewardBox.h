#ifndef VORRAK_SHOP_ARENAREWARDBOX_H
#define VORRAK_SHOP_ARENAREWARDBOX_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nodes/GxNode.h"

namespace gx {
class GxLabelTTF;
class GxNodeRGBA;
}  // namespace gx
namespace solvane {
class StretchBox;
}
namespace util {
class UiStack;
}

namespace vorrak {

class AbilityData;
class AbilityProgress;
class ArenaRewardBoxCard;
class ArenaRewardDraw;
class Character;
class IArenaRewardLoader;
class LevelEndUnlockEffect;
class MenuButton;
class UnitData;

/// The screen on which the player collects an arena run's reward: a stone panel falls in,
/// three face-down cards are mixed and spread, the player turns one and accepts its reward or
/// pays to mix and draw again. Accepting grants the reward, shows its unlock effect and moves
/// the panel out; then the on-closed function runs, once.
class ArenaRewardBox : public gx::GxNode {
 public:
  enum State { kStateBusy = 0, kStateChooseCard = 2, kStateCardChosen = 3 };

  /// The level end's way in: the box for the arena's reward table, already falling in, with
  /// the owner's popup stack and the function run once it has left. Autoreleased, for the owner
  /// to add; null, with a log line, when the table offers nothing to draw (the owner then goes
  /// on by itself; `onClosed` is not run).
  static ArenaRewardBox* create(const std::string& rewardTable, bool endlessArena, int wavesDefeated,
                                util::UiStack* uiStack, std::function<void()> onClosed);
  /// The box alone; the owner sets the stack and the on-closed function before adding it.
  static ArenaRewardBox* create(const std::string& rewardTable, bool endlessArena, int wavesDefeated);
  ~ArenaRewardBox() override;
  /// Builds the panel, cards, title and buttons and starts the fall-in; false when the table
  /// offers nothing to draw or the cards cannot be made.
  bool init() override;

  void setUiStack(util::UiStack* uiStack) { m_uiStack = uiStack; }
  util::UiStack* getUiStack() const { return m_uiStack; }
  void setOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }
  /// Set by the card turned face up; run by the accept button.
  void setAcceptAction(std::function<void()> action) { m_acceptAction = std::move(action); }
  /// The buttons' and cards' states: 0 busy, 2 choose a card, 3 card chosen.
  void setState(int state);
  int getState() const { return m_state; }

  /// A card started to turn: no card can be tapped, the others shrink a little.
  void onCardSelected(ArenaRewardBoxCard* card);
  void showCharacterUnlock(const UnitData* unit);
  void showSkillUnlock(const AbilityData* ability);
  void showUpgradeUnlock(const AbilityProgress& progress, const Character& character);
  void showUnlockEffect(gx::GxNodeRGBA* icon, const std::string& text);
  /// Shows the effect on the panel; its end starts the move-out.
  void processUnlockEffect(LevelEndUnlockEffect* effect);

  void onButtonAccept(MenuButton* sender);
  /// Asks for the reroll's payment in a popup.
  void onButtonReroll(MenuButton* sender);
  /// Fills the three cards from the draw.
  void generateRewards();

  // The sequence of the screen.
  void showScreenAnimation_startFallIn();
  void mixingAnimation_startMixingAnimation();
  void mixingAnimation_moveCardsBackToPosition();
  /// A paid reroll: the turned card turns back, then the cards gather and are mixed again.
  void mixingAnimation_start();
  void mixingAnimation_moveToMiddle();
  void hideScreenAnimation_startMoveOut();

  const std::vector<ArenaRewardBoxCard*>& getCards() const { return m_cards; }
  ArenaRewardDraw& getDraw() { return *m_draw; }
  bool isForcedUnlock() const { return m_forcedUnlock; }
  int getRerollCount() const { return m_rerollCount; }
  gx::GxNode* getRootNode() const { return m_root; }
  solvane::StretchBox* getPanel() const { return m_panel; }
  MenuButton* getAcceptButton() const { return m_acceptButton; }
  MenuButton* getAcceptButtonInactive() const { return m_acceptButtonInactive; }
  MenuButton* getRerollButton() const { return m_rerollButton; }
  MenuButton* getRerollButtonInactive() const { return m_rerollButtonInactive; }
  gx::GxLabelTTF* getTitleLabel() const { return m_titleLabel; }

  /// The sheets of the box's pictures, loaded when their frames are missing.
  static void loadSheets();

 private:
  ArenaRewardBox(const std::string& rewardTable, bool endlessArena, int wavesDefeated);
  solvane::StretchBox* createPanel();
  MenuButton* createButton(bool accept, bool active);
  gx::GxNode* createButtonHolder(MenuButton* button, bool right);
  void onMovedOut();

  std::unique_ptr<IArenaRewardLoader> m_rewardLoader;
  /// The reward list, the endless flag, the waves defeated and the random list loader.
  std::unique_ptr<ArenaRewardDraw> m_draw;
  gx::GxNode* m_root = nullptr;              ///< retained
  solvane::StretchBox* m_panel = nullptr;    ///< retained
  std::function<void()> m_onClosed;
  std::vector<ArenaRewardBoxCard*> m_cards;  ///< held by the panel
  bool m_forcedUnlock = false;
  std::function<void()> m_acceptAction;
  MenuButton* m_acceptButton = nullptr;          ///< retained
  MenuButton* m_acceptButtonInactive = nullptr;  ///< retained
  MenuButton* m_rerollButton = nullptr;          ///< retained
  MenuButton* m_rerollButtonInactive = nullptr;  ///< retained
  gx::GxLabelTTF* m_titleLabel = nullptr;        ///< retained
  int m_state = kStateBusy;
  util::UiStack* m_uiStack = nullptr;
  int m_rerollCount = 0;
};

}  // namespace vorrak

#endif
