// The battle as the arena's waves see it: its rules, seats, difficulty, quests, markers and the
// arena's won result.
#include <string>

#include "battle/ArenaHandler.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/TurnHandler.h"
#include "data/Localization.h"
#include "quests/QuestHandler.h"

namespace vorrak {

// The old handler is dropped before the table is read, so rules without an encounter table leave
// the battle with no arena handler, even when a saved chunk is passed. With a table, a saved chunk
// restores the arena and null starts a new one.
void GameScene::startArena(DataChunk* saved) {
  m_arenaHandler.reset();
  const std::string table = m_rules.getProperties().getString(GameRules::kEncounterTable, "");
  if (table.empty()) return;
  m_arenaHandler = saved ? ArenaHandler::fromDataChunk(*this, saved) : ArenaHandler::create(*this, table);
}

int GameScene::getCurrentPlayerIndex() const { return m_turnHandler ? m_turnHandler->getCurrentIndex() : -1; }

int GameScene::getFixedDifficultyLevel() const { return m_difficulty.getFixedLevel(); }

// Running quests are stopped before the new file is loaded, and the instant quests start last,
// once that file is in. Without a quest handler the file is not loaded at all.
void GameScene::startWaveQuests(const std::string& questFile) {
  if (!m_questHandler) return;
  m_questHandler->stopAll();
  loadQuestFile(questFile);
  m_questHandler->startInstantQuests();
}

// Unlike startWaveQuests, this also clears the finished quests and loads nothing in their place.
void GameScene::clearQuests() {
  if (!m_questHandler) return;
  m_questHandler->stopAll();
  m_questHandler->clearFinishedQuests();
}

void GameScene::showObjective(const std::string& textKey, int wave) {
  const std::string number = std::to_string(wave);
  GameSceneServices::get().setQuestPanelText(
      m_hud, getLocalizedTextWithParams(textKey.c_str(), "WAVE_NR", number.c_str(), nullptr));
}

void GameScene::removeMarkers() {
  m_markers.removeAllTileMarkers();
  m_markers.removeAllTargetMarkers();
}

void GameScene::finishArena() { mapFinished("", "", "", nullptr, 1, ""); }

}  // namespace vorrak
