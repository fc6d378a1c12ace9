/*
 * Works out what a finished battle pays and hands it out in animated steps. computeRewards fills a
 * queue of reward lines and the lists of unlocks. startNextRewardStep then starts one step per
 * call, and the step's action or effect reports back through onRewardEffectFinished, which moves
 * the scene from step 13 to step 12. XP and gold taken from a line but not yet paid wait in
 * m_pendingXp and m_pendingGold. applyRemainingRewards pays whatever is left at once, and
 * saveResults does not look at the queue, so rewards have to be applied before it runs.
 */
#include <algorithm>
#include <cmath>

#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "battle/ArenaHandler.h"
#include "battle/ArenaLocationData.h"
#include "battle/BookmarkSavegame.h"
#include "battle/GameConfig.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "data/AbilityData.h"
#include "data/InventoryManager.h"
#include "data/LocalNotification.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "data/UnitData.h"
#include "hud/NewAbilitiesEffect.h"
#include "labels/GxLabelTTF.h"
#include "party/AchievementTriggers.h"
#include "party/Character.h"
#include "party/Group.h"
#include "quests/QuestDB.h"
#include "quests/QuestHandler.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LevelEndUnlockEffect.h"
#include "scenes/LevelEndXpBar.h"
#include "scenes/LevelUpEffect.h"
#include "services/GameAnalytics.h"
#include "solvane/gx/LambdaAction.h"
#include "ui/ActionLabelNumberTicker.h"

namespace vorrak {

namespace {

constexpr int kRewardMaxLevel = 50;
constexpr int32_t kXpItem = 0;
constexpr int32_t kGoldItem = 1;

// Thresholds are compared with the total XP in the inventory, which a level-up does not reduce.
int64_t levelXp(int level) { return static_cast<int64_t>(GameConfig::computeXpForLevel(level)); }

/// The bar's fill for the experience at the level.
float xpProgress(int64_t xp, int level) {
  // With thresholds of 100 and 300, 150 XP gives (150 - 100) / (300 - 100) = 0.25. XP below the
  // lower threshold counts as 0.
  const int64_t low = levelXp(std::min(level, kRewardMaxLevel));
  const int64_t high = levelXp(std::min(level + 1, kRewardMaxLevel));
  // From level 50 on both thresholds are equal, so the bar is full and the division by zero is
  // avoided.
  if (high <= low) return 1;
  return static_cast<float>(xp < low ? 0 : xp - low) / static_cast<float>(high - low);
}

std::string separated(int64_t value) {
  return Utility::formatNumber(value, getLocalizedText("T_GAME_TEXT_NRSEPERATOR"));
}

}  // namespace

// Needs the battle scene, because the bookmark, start parameters and savegame slot are taken from
// it for later. Lines get running ids from 1, which startNextRewardStep compares with
// m_shownRewardId to tell a new line from one already shown. The lists are appended to, so a
// second call would add the rewards again.
void LevelEndScene::computeRewards(GameScene* gameScene) {
  if (!gameScene) return;
  m_bookmark = gameScene->createBookmarkSavegame();
  m_startParameters = gameScene->createGameStartParameters();
  m_savegameSlot = gameScene->getSavegameSlot();
  m_savegameVariant = gameScene->getSavegameVariant();

  const int64_t enemyXp =
      m_player && m_player->getInventory() ? static_cast<int64_t>(m_player->getInventory()->getCount(kXpItem)) : 0;
  if (enemyXp != 0) {
    m_rewards.push_back({1, true, getLocalizedText("T_GAME_LEVELEND_REWARDSCREEN_XP_ENEMIES"), enemyXp, 0});
  }
  int count = static_cast<int>(m_rewards.size());

  const solvane::Properties& rules = gameScene->getRules().getProperties();
  if (ArenaHandler* arena = gameScene->getArenaHandler()) {
    const int waves = arena->getWaveNumber();
    const int waveCount = arena->getWaveCount();
    m_arena = true;
    m_wavesDefeated = waves;
    m_showArenaRewardBox = waves == waveCount;
    m_endlessArena = rules.getBool("IsEndlessArena", false);
    const std::string defeated = std::to_string(waves);
    const std::string total = std::to_string(waveCount);
    std::string text;
    if (m_endlessArena) {
      text = getLocalizedTextWithParams("T_GAME_ARENA_REWARD_SCREEN_ENDLESS_WAVES_DEFEATED", "ENCOUNTERS_DEFEATED",
                                        defeated.c_str(), nullptr);
      // For an endless arena this replaces the comparison with the wave count by a threshold from
      // the rules, 10 if they set none.
      m_showArenaRewardBox = waves >= rules.getInt("EnableRewardScreen", 10);
    } else {
      text = getLocalizedTextWithParams(
          waves == waveCount ? "T_GAME_ARENA_REWARD_SCREEN_ALL_WAVES" : "T_GAME_ARENA_REWARD_SCREEN_WAVES_DEFEATED",
          "ENCOUNTERS_DEFEATED", defeated.c_str(), "ENCOUNTERS_COUNT", total.c_str(), nullptr);
    }
    m_rewardTableName = rules.getString("RewardTable");
    m_rewards.push_back({count + 1, true, text, GameConfig::computeArenaLevelEndXPReward(waves),
                         GameConfig::computeArenaLevelEndGoldReward(waves)});
    ++count;
  } else {
    GameSceneServices::get().applyBattleResult(m_player ? m_player->getUnitList() : std::vector<Unit*>());
  }

  bool unlockArenas = false;
  const int difficulty = gameScene->getMapDifficultyLevel();
  QuestHandler* quests = gameScene->getQuestHandler();
  if (quests && quests->getQuestDB()) {
    for (const std::unique_ptr<Quest>& quest : quests->getQuestDB()->getQuests()) {
      if (!quest->reward) continue;
      const QuestReward& reward = *quest->reward;
      const bool succeeded = quests->isQuestSucceeded(quest->id);
      // A failed quest still gets a line unless it is to be hidden. Its applies flag is false, so
      // the text is shown but nothing is paid for it.
      if (!succeeded && reward.hideWhenFailed) continue;
      Reward line;
      line.id = ++count;
      line.applies = succeeded;
      line.text = getLocalizedText(reward.message.empty() ? quest->title.c_str() : reward.message.c_str());
      // Capped before narrowing to int: 3000000000 becomes 2147483647.
      const int gold = static_cast<int>(std::min<int64_t>(reward.gold, INT32_MAX));
      line.gold = static_cast<int64_t>(GameConfig::computeRandomGoldValue(gold, gold, difficulty));
      // Negative XP is raised to 0 first, as the unsigned cast would turn -1 into a huge number.
      line.xp = static_cast<int64_t>(GameConfig::computeXpReward(static_cast<uint64_t>(std::max<int64_t>(reward.xp, 0)),
                                                                  difficulty));
      m_questGold += line.gold;
      if (succeeded) {
        if (!reward.unlockCharacter.empty()) m_charactersToUnlock.push_back(reward.unlockCharacter);
        if (!reward.unlockAbility.empty()) m_abilitiesToUnlock.push_back(reward.unlockAbility);
      }
      if (reward.flags & QuestReward::kUnlockArenas) unlockArenas = true;
      m_rewards.push_back(line);
    }
  }

  Group* group = Group::getInstance();
  for (Character* character : group->getCharacters()) character->setLevelEndCount(character->getLevelEndCount() + 1);

  PlayerProfile* profile = PlayerProfile::getInstance();
  if (unlockArenas) {
    // Locations are announced on the first unlock only, so this test has to come before
    // setArenaUnlocked.
    if (!ArenaLocationData::isArenaUnlocked()) {
      for (const ArenaLocationData::Handle& location : ArenaLocationData::getForLevel(profile->getPlayerLevel())) {
        m_newArenaLocations.push_back(location);
      }
    }
    ArenaLocationData::setArenaUnlocked(true);
  }
  updateFavoriteCharacter();
}

bool LevelEndScene::startNextRewardStep() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  const int64_t xp = static_cast<int64_t>(profile->getInventory()->getCount(kXpItem));
  const int level = profile->getPlayerLevel();
  Group* group = Group::getInstance();

  if (m_rewards.empty()) {
    while (!m_charactersToUnlock.empty()) {
      const std::string id = m_charactersToUnlock.front();
      m_charactersToUnlock.erase(m_charactersToUnlock.begin());
      const UnitData* unit = UnitData::find(id);
      // Unknown or already unlocked ids are dropped without using up a step, so a duplicate shows
      // no second effect.
      if (!unit || group->isCharacterUnlocked(id)) continue;
      group->unlockCharacter(id);
      showEffect(LevelEndUnlockEffect::createCharacterUnlock(unit, [this] { onRewardEffectFinished(); }));
      return true;
    }
    while (!m_abilitiesToUnlock.empty()) {
      const std::string id = m_abilitiesToUnlock.front();
      m_abilitiesToUnlock.erase(m_abilitiesToUnlock.begin());
      const AbilityData* ability = AbilityData::getById(id);
      if (!ability || group->isAbilityUnlocked(id)) continue;
      group->unlockAbility(id);
      showEffect(LevelEndUnlockEffect::createSkillUnlock(ability, [this] { onRewardEffectFinished(); }));
      return true;
    }
    if (!m_newUpgrades.empty()) {
      showEffect(NewAbilitiesEffect::create(m_newUpgrades, this,
                                            static_cast<gx::SEL_CallFunc>(&LevelEndScene::onRewardEffectFinished)));
      m_newUpgrades.clear();
      return true;
    }
    if (!m_newArenaLocations.empty()) {
      std::shared_ptr<ILocationData> location = m_newArenaLocations.front();
      m_newArenaLocations.erase(m_newArenaLocations.begin());
      showEffect(LevelEndUnlockEffect::createArenaUnlock(location, [this] { onRewardEffectFinished(); }));
      if (auto* arena = dynamic_cast<ArenaLocationData*>(location.get())) arena->setNew(true);
      return true;
    }
    return false;
  }

  Reward& reward = m_rewards.front();
  if (reward.id != m_shownRewardId) {
    startRewardMessageEvent(reward);
    m_shownRewardId = reward.id;
  } else if (reward.xp != 0 && reward.applies && level < kRewardMaxLevel) {
    startRewardXpEventBegin();
    // The amount moves out of the line, so it is held in one place and applyRemainingRewards
    // cannot count it twice.
    m_pendingXp = reward.xp;
    reward.xp = 0;
  } else if (m_pendingXp != 0) {
    m_pendingXp = startRewardXpEvent(m_pendingXp);
  } else if (level < kRewardMaxLevel && xp != 0 && xp >= levelXp(level + 1)) {
    m_pendingXp = startRewardXpEvent(m_pendingXp);
  } else if (reward.gold != 0 && reward.applies) {
    startRewardGoldEventBegin();
    m_pendingGold = reward.gold;
    reward.gold = 0;
  } else if (m_pendingGold != 0) {
    profile->getInventory()->addCount(kGoldItem, m_pendingGold);
    m_pendingGold = 0;
    runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(1.0f),
                                                   solvane::LambdaAction::create([this] { onRewardEffectFinished(); })));
  } else {
    // The reward reference is invalid after this erase. The step has nothing to show, but still
    // ends through the same callback.
    m_rewards.erase(m_rewards.begin());
    runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(0),
                                                   solvane::LambdaAction::create([this] { onRewardEffectFinished(); })));
  }
  return true;
}

// Common end of the steps. Without a held effect the release does nothing. In a step other than 13
// the callback leaves the step alone, so a late one cannot set the scene back to 12.
void LevelEndScene::onRewardEffectFinished() {
  GX_SAFE_RELEASE_NULL(m_currentEffect);
  if (getStep() == 13) {
    refreshXpDisplay();
    setStep(12);
  }
}

// Keeps a reference of its own besides the layer's, so m_currentEffect stays valid until it is
// released here or in onRewardEffectFinished.
void LevelEndScene::showEffect(gx::GxNode* effect) {
  if (!effect) {
    // Without its effect the step ends at once.
    runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(0),
                                                   solvane::LambdaAction::create([this] { onRewardEffectFinished(); })));
    return;
  }
  GX_SAFE_RELEASE_NULL(m_currentEffect);
  gx::GxPoint place;
  if (m_xpBar) place = m_xpBar->getPosition();
  // The bar's position is relative to its panel, so the panel's offset is added: a bar at (100,
  // 40) in a panel at (20, 300) gives (120, 340).
  if (m_panelRoot) place = gx::GxPoint(place.x + m_panelRoot->getPositionX(), place.y + m_panelRoot->getPositionY());
  effect->setPosition(place);
  m_currentEffect = effect;
  m_currentEffect->retain();
  m_mainLayer->addChild(effect, 6);
}

// Goes one stage forward and returns the XP still to be paid, which the caller must keep. With 400
// XP at level 3, a threshold of 500 for level 4 and an amount of 250, the first call adds 100 and
// returns 150, the second raises the level and returns 150 unchanged, and the third fills towards
// level 5.
int64_t LevelEndScene::startRewardXpEvent(int64_t amount) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  const int64_t before = static_cast<int64_t>(profile->getInventory()->getCount(kXpItem));
  const int level = profile->getPlayerLevel();
  gx::GxNode* runner = m_xpBar ? static_cast<gx::GxNode*>(m_xpBar) : this;
  // At the top level the remaining amount is dropped, but the step must still end, hence the
  // callback.
  if (level >= kRewardMaxLevel) {
    runner->runAction(solvane::LambdaAction::create([this] { onRewardEffectFinished(); }));
    return 0;
  }
  const int64_t high = levelXp(std::min(level + 1, kRewardMaxLevel));
  if (before < high) {
    const int64_t add = std::min(high - before, amount);
    const int64_t after = before + add;
    // A whole bar takes 2 seconds, with a minimum of 0.5: moving from 0.25 to 0.75 takes 1 second,
    // from 0.1 to 0.2 takes 0.5.
    const float duration =
        std::max(2 * std::fabs(xpProgress(after, level) - xpProgress(before, level)), 0.5f);
    if (m_xpBar) {
      m_xpBar->runAction(gx::GxSequence::createWithTwoActions(
          gx::GxEaseSineInOut::create(LevelEndXpBarSetProgress::create(duration, xpProgress(after, level))),
          solvane::LambdaAction::create([this] { onRewardEffectFinished(); })));
    } else {
      runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(duration),
                                                     solvane::LambdaAction::create([this] { onRewardEffectFinished(); })));
    }
    if (m_xpLabel) {
      m_xpLabel->runAction(gx::GxEaseSineInOut::create(
          util::ActionLabelNumberTicker::create(before, after, getLocalizedText("T_GAME_TEXT_NRSEPERATOR"), duration)));
    }
    // The inventory gets the final value at once while bar and label are still moving, so cutting
    // the animation short loses no XP.
    profile->getInventory()->setCount(kXpItem, static_cast<uint64_t>(after));
    return amount - add;
  }
  processLevelUp(level + 1);
  profile->setPlayerLevel(level + 1);
  // This timer only switches the bar and labels to the new level's range; the step ends through
  // the effect's callback.
  runner->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(3.0f), solvane::LambdaAction::create([this] { refreshXpDisplay(); })));
  LevelUpEffect* effect = LevelUpEffect::createForLevel(level + 1, this,
                                                        static_cast<gx::SEL_CallFunc>(&LevelEndScene::onRewardEffectFinished));
  showEffect(effect);
  return amount;
}

// Takes the level just reached and must run once for each level gained, because it looks for
// things that open at exactly this level: going from 3 to 5 needs calls with 4 and 5. The
// profile's level is neither read nor changed here.
void LevelEndScene::processLevelUp(int level) {
  GameAnalytics::logPlayerLevelUp(level);
  Group* group = Group::getInstance();
  for (Character& character : group->getRoster()) {
    const UnitData* definition = character.getDefinition();
    if (definition && definition->purchaseLevel == level) character.setNew(true);
    if (!character.isUnlocked()) continue;
    std::vector<AbilityProgress>& list = character.getAbilityProgressList();
    for (AbilityProgress& entry : list) {
      const AbilityData* ability = AbilityData::getById(entry.getAbilityId());
      if (!ability || entry.getLevel() >= ability->getMaxLevel() || !entry.isUnlocked()) continue;
      const AbilityProgress next = entry.withNextLevel();
      // Picks upgrades that this level opens: barred at level - 1, allowed at level. Those open
      // earlier are not announced again.
      if (!ability->isLevelUnlocked(next.getLevel(), level - 1, list) &&
          ability->isLevelUnlocked(next.getLevel(), level, list)) {
        entry.setFlag(0, true);
        m_newUpgrades.push_back(next);
      }
    }
  }
  if (ArenaLocationData::isArenaUnlocked()) {
    for (const ArenaLocationData::Handle& location : ArenaLocationData::getAll()) {
      if (location->getDifficulty().getLevel() == level) m_newArenaLocations.push_back(location);
    }
  }
}

// Can be called part way through the steps. If 100 of a 250 XP line has been added, 150 is pending
// and reward.xp is 0, so exactly 150 is still paid.
void LevelEndScene::applyRemainingRewards() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  int64_t xp = static_cast<int64_t>(profile->getInventory()->getCount(kXpItem)) + m_pendingXp;
  int64_t gold = m_pendingGold;
  m_pendingXp = 0;
  m_pendingGold = 0;
  for (const Reward& reward : m_rewards) {
    if (!reward.applies) continue;
    xp += reward.xp;
    gold += reward.gold;
  }
  m_rewards.clear();
  xp = std::min(xp, levelXp(kRewardMaxLevel));
  if (gold != 0) profile->getInventory()->addCount(kGoldItem, gold);

  int level = profile->getPlayerLevel();
  // Climbs level by level for processLevelUp. With thresholds of 500, 900 and 1500 for levels 4, 5
  // and 6, 1200 XP leads from level 3 to 5. The check inside stops at 50 whatever the threshold
  // for 51 is.
  while (xp >= levelXp(level + 1)) {
    if (level >= kRewardMaxLevel) {
      level = kRewardMaxLevel;
      break;
    }
    processLevelUp(level + 1);
    ++level;
  }

  Group* group = Group::getInstance();
  for (const std::string& id : m_charactersToUnlock) {
    if (UnitData::find(id) && !group->isCharacterUnlocked(id)) group->unlockCharacter(id);
  }
  m_charactersToUnlock.clear();
  for (const std::string& id : m_abilitiesToUnlock) group->unlockAbility(id);
  m_abilitiesToUnlock.clear();
  m_newArenaLocations.clear();

  // XP and level are written before the refresh, which reads both from the profile.
  profile->getInventory()->setCount(kXpItem, static_cast<uint64_t>(xp));
  profile->setPlayerLevel(level);
  refreshXpDisplay();
}

void LevelEndScene::saveResults() {
  const LevelData* level = getLevel();
  // A following battle takes over the slot with its start state; otherwise the slot is deleted.
  if (m_nextBattle) {
    SaveGames::saveBattleStart(m_savegameSlot, m_savegameVariant, m_nextBattle->level.get(),
                               BookmarkSavegame(m_nextBattle).toDataChunk());
  } else {
    PlayerProfile::getInstance()->setWorldMapMode(m_mode);
    SaveGames::deleteSlot(m_savegameSlot, level, m_savegameVariant);
  }
  GameAnalytics::logGoldEarned(1, level, m_questGold);
  NotificationListener::rescheduleAll();
  // Saved last, so that the world map mode set above is included.
  PlayerProfile::getInstance()->save();
}

// Sets the display straight from the profile, replacing what an animation left behind. Without a
// bar the labels are not updated either.
void LevelEndScene::refreshXpDisplay() {
  if (!m_xpBar) return;
  PlayerProfile* profile = PlayerProfile::getInstance();
  const int64_t xp = static_cast<int64_t>(profile->getInventory()->getCount(kXpItem));
  const int level = profile->getPlayerLevel();
  m_xpBar->setProgress(level < kRewardMaxLevel ? xpProgress(xp, level) : 1);
  if (m_levelLabel) {
    m_levelLabel->setString(
        (std::string(getLocalizedText("T_GAME_LEVELEND_REWARDSCREEN_LVL")) + " " + std::to_string(level)).c_str());
  }
  if (m_xpLabel) m_xpLabel->setString(separated(xp).c_str());
  if (m_nextLevelXpLabel) {
    m_nextLevelXpLabel->setString(separated(levelXp(std::min(level + 1, kRewardMaxLevel))).c_str());
  }
}

}  // namespace vorrak
