#ifndef VORRAK_TESTS_QUESTS_BATTLEQUESTTESTSUPPORT_H
#define VORRAK_TESTS_QUESTS_BATTLEQUESTTESTSUPPORT_H

#include <string>
#include <vector>

#include "../battle/GameSceneTestSupport.h"
#include "GxTempDir.h"
#include "battle/GameMessages.h"
#include "battle/TurnHandler.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "data/LevelEnums.h"
#include "data/UnitData.h"
#include "quests/ObjectiveFactory.h"
#include "quests/QuestDB.h"
#include "quests/QuestTracker.h"

namespace vorrak::test {

/// A battle of the human red side (seat 0) against the computer's blue one, with a neutral grey
/// side, on a 6 x 5 map, and unit definitions "scout" (0) and "ghoul" (1); quests are loaded from
/// objective elements and started one by one.
class BattleQuestTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    levelStores().units = std::vector<UnitData>(2);
    levelStores().units[0].id = "scout";
    levelStores().units[1].id = "ghoul";
    build(makeLevel({{"red", 0}, {"blue", 2}, {"grey", 1}}));
  }
  void TearDown() override {
    if (scene) scene->getQuestHandler()->stopAll();
    GameSceneTest::TearDown();
    levelStores().units.clear();
  }
  /// A unit of the player on the tile, with a name and a definition (-1: none).
  Unit* add(Player* owner, int x, int y, const std::string& name = "", int definition = -1) {
    Unit* unit = addUnit(owner, x, y);
    unit->setName(name);
    if (definition >= 0) unit->setDataIndex(definition);
    return unit;
  }
  /// Takes the unit off its tile and puts it on another; the step message follows, with `last`
  /// telling whether the tile ends its path.
  void step(Unit* unit, int x, int y, bool last) {
    const Coordinate from = unit->getTilePosition();
    if (HexTile* tile = scene->getMap()->getTile(from)) tile->removeUnit(unit);
    unit->setTilePosition(x, y);
    if (HexTile* tile = scene->getMap()->getTile(x, y)) tile->addUnit(unit);
    send(UnitBoolMessage(kMsgMovedOneTile, from.x, from.y, unit, last));
  }
  /// The turn order as a save would restore it: the seat whose turn it is and the round.
  void setTurn(int seat, int round) {
    DataChunk* chunk = DataChunk::create(kTurnHandlerChunk, 1);
    DataChunkOutputStream* out = chunk->getOutputStream();
    out->writeInt(0);
    out->writeInt(seat);
    out->writeInt(round);
    out->writeInt(0);
    turns()->fromDataChunk(chunk);
  }
  void turnStarts(int seat) { send(PlayerMessage(kMsgTurnStartComplete, 0, 0, player(seat))); }
  /// Loads one quest per objective element, each with an objective that never completes, so
  /// the quests and their trackers stay.
  void loadQuests(const std::vector<std::string>& elements) {
    std::string text = "<questdb>";
    for (size_t i = 0; i < elements.size(); ++i) {
      text += "<quest id='q" + std::to_string(i) + "'><objectives>" + elements[i] + "<false/></objectives></quest>";
    }
    ASSERT_TRUE(scene->getQuestHandler()->loadQuestFile(m_questFolder.write("quests.xml", text + "</questdb>")));
  }
  /// Starts the quest of that element; its first objective's tracker, or null when it was dropped.
  ObjectiveTracker* begin(size_t index) {
    QuestHandler* handler = scene->getQuestHandler();
    Quest* quest = handler->getQuestDB()->getQuest("q" + std::to_string(index));
    QuestTracker* tracker = quest ? handler->startQuest(quest) : nullptr;
    if (!tracker || tracker->getObjectiveTrackers().size() < 2) return nullptr;
    return tracker->getObjectiveTrackers().front().get();
  }
  /// The trackers of one quest per element, started in order.
  std::vector<ObjectiveTracker*> startAll(const std::vector<std::string>& elements) {
    loadQuests(elements);
    std::vector<ObjectiveTracker*> trackers;
    for (size_t i = 0; i < elements.size(); ++i) trackers.push_back(begin(i));
    return trackers;
  }
  ObjectiveTracker* startWith(const std::string& element) { return startAll({element}).front(); }

  gxtest::TempDir m_questFolder;
};

}  // namespace vorrak::test

#endif
