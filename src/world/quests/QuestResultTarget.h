#ifndef VORRAK_QUESTS_QUESTRESULTTARGET_H
#define VORRAK_QUESTS_QUESTRESULTTARGET_H

#include <set>
#include <string>

#include "battle/Statement.h"
#include "core/Coordinate.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"

namespace vorrak {

class Conversation;
class DifficultyData;
class QuestHandler;

/// The screen a quest's results act on: the battle scene or the world map. Each screen carries
/// out the operations that make sense on it; every operation does nothing unless overridden.
class QuestResultTarget {
 public:
  virtual ~QuestResultTarget() = default;

  /// Experience from a quest; no screen grants it.
  virtual void gainXp(int amount) {}

  // The battle map.
  virtual void triggerSpawnPool(const std::string& name) {}
  virtual void triggerSpawnList(const std::string& name, const Coordinate& position, const std::string& faction,
                                const std::string& groupName) {}
  /// The level is won. Empty texts keep what the next level brings; a null difficulty keeps the
  /// battle's.
  virtual void mapFinished(const std::string& questFile, const std::string& rulesFile, const std::string& mapId,
                           const DifficultyData* difficulty, int showRewardScreen, const std::string& cutscene) {}
  virtual void mapFailed() {}
  virtual void showMarker(const std::string& name, const Coordinate& tile, const std::string& targetName,
                          int tileMarker, int hoverMarker, int includeChildren) {}
  virtual void hideMarker(const std::string& name) {}
  /// The conversation is the quest database's and outlives the popup.
  virtual void startConversation(Conversation* conversation) {}
  virtual void moveCamera(const Coordinate& target, int radius, bool back, const std::string& name,
                          const std::string& targetName, const std::string& sync, bool continuously, float movementTime,
                          float waitTime) {}
  virtual void inflictStateOnHeroes(unsigned state) {}
  virtual void cureStateOfHeroes(unsigned state) {}
  virtual void setAiState(const std::string& unitName, int state) {}
  virtual void setFaction(const std::string& unitName, const std::string& factionId, bool notify) {}
  virtual void setGlobalKey(const std::string& key, bool value) {}
  virtual void switchTheme(const std::string& themeName) {}
  virtual void switchInvincibleState(const std::string& unitName, bool invincible, float percent) {}
  /// The animation is empty when the quest names none.
  virtual void tacticalRetreat(const std::string& unitName, const std::string& animation) {}
  virtual void wantToTalk(const std::string& unitName) {}
  virtual void setLockFlag(const std::string& flagName, int value) {}
  virtual void markHudElement(const CustomHudElementInfo& info) {}
  virtual void markAbility(const std::string& abilityId, bool mark) {}
  virtual void showTooltip(const CustomTooltipInfo& info) {}
  virtual void hideTooltip(HudElement element) {}
  virtual void selectUnit(const std::string& unitName) {}
  virtual void playSound(const Statement::SoundEntry& entry) {}
  virtual void enqueueSound(const Statement::SoundEntry& entry, int priority) {}

  // The world map.
  virtual void showLocation(const std::string& location, bool animated) {}
  virtual void lockLocation(const std::string& location, const std::string& lockConversation) {}
  virtual void overrideLocation(const std::string& location, const std::string& map, const std::string& overrideId,
                                int mode, int difficulty) {}
  virtual void generateWorldEvent(const Coordinate& position, const std::string& mapId, const std::string& questFile,
                                  const std::string& background, const std::string& foreground,
                                  const std::string& title, const std::string& description, const std::string& icon,
                                  const std::set<std::string>& keys) {}
  virtual void startGeneratingWorldEvents(const std::string& subtitle) {}
  virtual void showPopup(const std::string& textKey) {}

  // Both.
  /// A message line; the text is already in the player's language.
  virtual void showMessage(const std::string& text) {}
  /// The quests of this screen; null where there are none.
  virtual QuestHandler* getQuestHandler() const { return nullptr; }
};

}  // namespace vorrak

#endif
