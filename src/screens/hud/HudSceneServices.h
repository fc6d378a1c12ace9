#ifndef VORRAK_HUD_HUDSCENESERVICES_H
#define VORRAK_HUD_HUDSCENESERVICES_H

#include <functional>
#include <string>
#include <vector>

#include "core/ServiceSlot.h"

namespace gx {
class GxNode;
class GxScene;
}  // namespace gx

namespace util {
class UiState;
}

namespace vorrak {

class AbilityData;
class GameScene;
class PauseMenuListener;
class Player;
class QuestHandler;
class Unit;

/// The arena's progress as the turn banners read it.
struct ArenaStatus {
  bool endless = false;
  bool harderEnemies = false;
  int wave = 0;
  int waveCount = 0;
  int endTurnPresses = 0;  ///< since the turn began
  int clearedWaves = 0;
  std::vector<int> rewardWaves;  ///< the waves that bring new rewards
};

/// What the battle HUD needs of its battle scene, the scene's handlers, the quests, the shop and
/// the ads, behind one replaceable object; the battle installs its own. The defaults answer like
/// a battle in round 0 outside the arena with nothing recorded, with the scene's quest panel, the
/// game's shop popup and potion offer.
class HudSceneServices : public ServiceSlot<HudSceneServices> {
 public:
  virtual ~HudSceneServices() = default;

  /// The scene as an engine scene; null when there is none.
  virtual gx::GxScene* getSceneNode(GameScene* scene);
  /// The turn handler's round number.
  virtual int getRoundNumber(GameScene* scene) { return 0; }
  /// The back key outside the player's turn.
  virtual void confirmContinueWithoutAds(GameScene* scene) {}
  virtual ArenaStatus getArenaStatus(GameScene* scene) { return {}; }

  /// The action recorder holds a turn to replay to the player.
  virtual bool hasRecordsFor(Player* player) { return false; }
  /// Plays the rest of the recorded turn at once.
  virtual void startReplay() {}

  /// The scene's quest handler; null without a scene.
  virtual QuestHandler* getQuestHandler(GameScene* scene);
  /// The quest objectives' frame (a QuestObjectiveFrame of the scene's quest handler).
  virtual gx::GxNode* createQuestFrame(GameScene* scene);
  /// Slides a quest objective frame in or out; another node fades.
  virtual void setQuestFrameShown(gx::GxNode* frame, bool shown, float duration);

  /// Autoreleased popups; null when there is none to show.
  virtual util::UiState* createPausePopup(GameScene* scene, PauseMenuListener* listener, bool withSurrender);
  /// The shop popup for the gold-spending reason.
  virtual util::UiState* createShopPopup(int reason);
  /// The offer of a potion (type 1 health, 2 mana) for `price` gold, autoreleased: a potion
  /// card whose buy button runs `onBuy`; `onClose` runs once the card goes.
  virtual gx::GxNode* createPotionOffer(int potionType, int price, std::function<void()> onBuy,
                                        std::function<void()> onClose);
  /// A potion card shrinks away; another node is removed at once.
  virtual void closePotionOffer(gx::GxNode* offer);

  /// Shows the banner without asking for a new one, or hides it, through the game's ad delegate.
  virtual void setAdBannerShown(bool shown);
  /// The battle map ignores its input while a popup is open.
  virtual void setMapInputBlocked(bool blocked) {}
  /// Why the unit cannot use the ability now; empty when it can.
  virtual std::string getAbilityUsabilityText(const AbilityData* ability, Unit* unit) { return {}; }
  /// The ability the player is targeting; null when none.
  virtual const AbilityData* getTargetedAbility() { return nullptr; }
};

}  // namespace vorrak

#endif
