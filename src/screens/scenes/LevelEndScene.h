#ifndef VORRAK_SCENES_LEVELENDSCENE_H
#define VORRAK_SCENES_LEVELENDSCENE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "battle/GameStartParameters.h"
#include "core/IGameEventReceiver.h"
#include "core/SceneCreator.h"
#include "data/AbilityProgress.h"
#include "scenes/LoadingScene.h"
#include "transitions/GxTransitionScene.h"

namespace gx {
class GxFiniteTimeAction;
class GxLabelTTF;
class GxNode;
class GxSprite;
}  // namespace gx
namespace solvane {
class StretchBox;
}
namespace spine {
class GxSpineSkeletonNode;
}
namespace util {
class UiStack;
}
namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

class BookmarkSavegame;
class GameScene;
class ILocationData;
class LevelEndBackground;
class LevelEndScene;
class LevelEndXpBar;
class MenuButton;
class MenuButtonCosts;
class MoneyBox;
class Player;

/// Shows the level end over the frozen battle: zero length, the level end on top, touches on,
/// and the battle not cleaned up when the level end takes over.
class LevelEndTransitionScene : public gx::GxTransitionScene {
 public:
  /// Autoreleased, or null.
  static LevelEndTransitionScene* create(LevelEndScene* scene);
  void onEnter() override;
  void cleanup() override;
  /// Gives the stage to the level end, the battle staying under it.
  void handOver();

 private:
  bool m_handedOver = false;
};

/// The screen after a battle with a result: the victory or defeat banner, a paid revive when the
/// party fell, the reward lines with their level-ups and unlocks, and the way to the next scene.
/// Its progress is the loading scene's step (see the step list in the source).
class LevelEndScene : public LoadingScene, public IGameEventReceiver {
 public:
  /// One reward line.
  struct Reward {
    int id = 0;
    bool applies = true;  ///< false: a missed quest, shown but not paid
    std::string text;
    int64_t xp = 0;
    int64_t gold = 0;
  };
  /// What the arena reward box needs, and the function that ends the screen once it closes.
  struct ArenaRewardRequest {
    std::string rewardTable;
    bool endless = false;
    int wavesDefeated = 0;
    util::UiStack* uiStack = nullptr;
    std::function<void()> onClosed;
  };
  /// Makes the arena reward box (autoreleased), or null.
  using ArenaRewardBoxCreator = std::function<gx::GxNode*(const ArenaRewardRequest&)>;

  /// Autoreleased, or null when init fails. Mode 0 won, 1 map failed, 2 party fallen.
  static LevelEndScene* create(GameScene* gameScene, Player* player, int mode);
  /// Replaces the arena reward box shown after an arena run (empty: the game's own box); when
  /// none is made the screen ends as if it had closed.
  static void setArenaRewardBoxCreator(ArenaRewardBoxCreator creator);
  ~LevelEndScene() override;

  /// The reward screens' 20 interface sounds, in a fixed order; the battle's loading scene
  /// loads them into the "ui" pool, so that every reward screen finds them.
  static const std::vector<std::string>& getPreloadSounds();
  /// A ring of sparkles, drawn from the frames "sparkle_01", "sparkle_02", … while they exist,
  /// that starts on the edges of the rectangle (in the parent's space) after `delay` seconds,
  /// drifts out from its centre, fades and removes itself. An edge too short for a sparkle gets
  /// none; without sparkle frames nothing is added.
  static void addSparkles(gx::GxNode* parent, const gx::GxRect& rectangle, int z, float delay);

  /// Sets a reward line's text on the card's label: the normal size, 4 sizes smaller when it is
  /// taller than 32 points, and scaled down to 32 points when still taller.
  static void fitRewardText(gx::GxLabelTTF* label, const std::string& text);

  bool init() override;
  void update(float dt) override;
  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void handleEvent(const Message& message) override;
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;

  void setNextBattle(GameStartParameters::Handle nextBattle) { m_nextBattle = std::move(nextBattle); }
  void setCinematicName(const std::string& name) { m_cinematicName = name; }
  /// Releases a previous transition and makes the one the battle shows this scene through.
  gx::GxScene* createTransition();
  /// The scene after this one, chosen from the battle's slot, the result and what follows.
  SceneCreator getNextSceneCreator();

  void onTap();
  void onSurrenderPressed(MenuButton* button);
  void onRevivePressed(MenuButton* button);
  void onContinuePressed(MenuButton* button);
  void onReplayPressed(MenuButton* button);
  /// The hand-over to the arena reward box once the panel has risen.
  void onRewardUiDisappeared();

  // The rewards.
  void computeRewards(GameScene* gameScene);
  /// Starts the next step of the presentation; false when everything is done.
  bool startNextRewardStep();
  void onRewardEffectFinished();
  /// Grants everything still pending at once.
  void applyRemainingRewards();
  /// Writes the results; the callers guard it to once per screen.
  void saveResults();
  void refreshXpDisplay();
  void processLevelUp(int level);

  int getMode() const { return m_mode; }
  bool isArena() const { return m_arena; }
  bool showsArenaRewardBox() const { return m_showArenaRewardBox; }
  bool areResultsSaved() const { return m_resultsSaved; }
  int64_t getRevivePrice() const { return m_revivePrice; }
  int64_t getQuestGold() const { return m_questGold; }
  const std::vector<Reward>& getRewards() const { return m_rewards; }
  const std::vector<std::string>& getCharactersToUnlock() const { return m_charactersToUnlock; }
  const std::vector<std::string>& getAbilitiesToUnlock() const { return m_abilitiesToUnlock; }
  const std::vector<AbilityProgress>& getNewUpgrades() const { return m_newUpgrades; }
  size_t countNewArenaLocations() const { return m_newArenaLocations.size(); }
  GameScene* getGameScene() const { return m_gameScene; }
  gx::GxNode* getCurrentEffect() const { return m_currentEffect; }
  gx::GxNode* getMainLayer() const { return m_mainLayer; }
  gx::GxNode* getPanelRoot() const { return m_panelRoot; }
  spine::GxSpineSkeletonNode* getResultAnimation() const { return m_resultAnimation; }
  LevelEndBackground* getBackground() const { return m_levelEndBackground; }
  MenuButton* getSurrenderButton() const { return m_surrenderButton; }
  MenuButtonCosts* getReviveButton() const { return m_reviveButton; }
  MenuButton* getContinueButton() const { return m_continueButton; }
  MenuButton* getReplayButton() const { return m_replayButton; }
  LevelEndXpBar* getXpBar() const { return m_xpBar; }
  gx::GxLabelTTF* getRewardTextLabel() const { return m_rewardTextLabel; }
  gx::GxLabelTTF* getLevelLabel() const { return m_levelLabel; }
  gx::GxLabelTTF* getXpLabel() const { return m_xpLabel; }
  gx::GxLabelTTF* getNextLevelXpLabel() const { return m_nextLevelXpLabel; }
  gx::GxSprite* getCheckDone() const { return m_checkDone; }
  gx::GxSprite* getCheckMissed() const { return m_checkMissed; }
  gx::GxSprite* getXpFrame() const { return m_xpFrame; }
  gx::GxSprite* getGoldFrame() const { return m_goldFrame; }
  util::UiStack* getUiStack() const { return m_uiStack; }
  zqutil::AudioPlayer* getMusic() const { return m_music; }

 private:
  LevelEndScene() = default;

  void beginTransition(float dt);
  void onResultAnimationDone();
  void buildDefeatPanel();
  void beginWipeScreenAppearance();
  void beginWipeScreenDisappearance();
  void removeDefeatPanel();
  void releaseGameScene();
  void beginUiAppearance();
  void onRewardsFinished();
  void beginUiDisappearance();
  void finishRewardScreen();
  void goToNextScene();
  /// The scene is shown through a fade; a missing one is logged and the screen stays.
  bool showScene(gx::GxScene* next);
  void snapResultAnimation(const gx::GxPoint& position);
  const LevelData* getLevel() const;

  // The panel and its animations.
  void buildRewardPanel();
  void buildRewardCard(gx::GxNode* barFrame);
  void startRewardMessageEvent(const Reward& reward);
  void setRewardCardContent(const Reward& reward);
  void flyRewardNumber(gx::GxLabelTTF* source, gx::GxNode* target, const std::string& sound,
                       gx::GxFiniteTimeAction* finalAction);
  void startRewardXpEventBegin();
  int64_t startRewardXpEvent(int64_t amount);
  void startRewardGoldEventBegin();
  void showEffect(gx::GxNode* effect);

  int m_mode = 0;
  GameScene* m_gameScene = nullptr;  ///< retained until step 7
  Player* m_player = nullptr;
  bool m_arena = false;
  bool m_showArenaRewardBox = false;
  int m_savegameSlot = 0;
  int m_savegameVariant = 0;
  std::shared_ptr<BookmarkSavegame> m_bookmark;
  GameStartParameters::Handle m_startParameters;
  GameStartParameters::Handle m_nextBattle;
  std::string m_cinematicName;
  int64_t m_revivePrice = 0;
  float m_resultAnimDuration = 0;
  float m_layerScale = 1;
  bool m_resultsSaved = false;
  LevelEndTransitionScene* m_transition = nullptr;  ///< retained
  zqutil::AudioPlayer* m_music = nullptr;           ///< retained
  gx::GxNode* m_mainLayer = nullptr;                ///< retained
  util::UiStack* m_uiStack = nullptr;                    ///< retained
  LevelEndBackground* m_levelEndBackground = nullptr;  ///< retained
  MoneyBox* m_moneyBox = nullptr;                      ///< retained
  spine::GxSpineSkeletonNode* m_resultAnimation = nullptr;  ///< retained
  gx::GxPoint m_resultStartPosition;
  gx::GxPoint m_defeatPanelPosition;
  gx::GxPoint m_rewardPanelPosition;
  gx::GxRect m_defeatPanelRect;
  gx::GxRect m_rewardPanelRect;
  gx::GxNode* m_panelRoot = nullptr;          ///< retained
  solvane::StretchBox* m_panelFrame = nullptr;  ///< retained
  MenuButton* m_surrenderButton = nullptr;      ///< retained
  MenuButtonCosts* m_reviveButton = nullptr;    ///< retained
  MenuButton* m_continueButton = nullptr;       ///< retained
  MenuButton* m_replayButton = nullptr;         ///< retained

  // The reward panel's nodes, held by the panel.
  LevelEndXpBar* m_xpBar = nullptr;
  gx::GxLabelTTF* m_levelLabel = nullptr;
  gx::GxLabelTTF* m_xpLabel = nullptr;
  gx::GxLabelTTF* m_nextLevelXpLabel = nullptr;
  gx::GxSprite* m_rewardPaper = nullptr;
  gx::GxSprite* m_xpFrame = nullptr;
  gx::GxSprite* m_goldFrame = nullptr;
  gx::GxLabelTTF* m_xpValueLabel = nullptr;
  gx::GxLabelTTF* m_goldValueLabel = nullptr;
  gx::GxLabelTTF* m_rewardTextLabel = nullptr;
  gx::GxSprite* m_checkFrame = nullptr;
  gx::GxSprite* m_checkDone = nullptr;
  gx::GxSprite* m_checkMissed = nullptr;
  float m_textYWithValues = 0;
  float m_textYCentered = 0;

  // The rewards.
  std::vector<Reward> m_rewards;
  std::vector<std::string> m_charactersToUnlock;
  std::vector<std::string> m_abilitiesToUnlock;
  std::vector<AbilityProgress> m_newUpgrades;
  std::vector<std::shared_ptr<ILocationData>> m_newArenaLocations;
  int64_t m_pendingXp = 0;
  int64_t m_pendingGold = 0;
  int64_t m_questGold = 0;
  int m_shownRewardId = -1;
  gx::GxNode* m_currentEffect = nullptr;  ///< retained
  std::string m_rewardTableName;
  bool m_endlessArena = false;
  int m_wavesDefeated = 0;
};

}  // namespace vorrak

#endif
