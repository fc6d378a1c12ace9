/*
 * Feeds battle messages straight to the action recorder and checks what it keeps of a computer
 * player's turn. A turn start decides whether it records. An action that starts while none is
 * running becomes a record and may set the message that is expected to end it; until that arrives,
 * further actions count as consequences. The message that the AI overlay is shown takes a snapshot
 * of units, id counter and random state, and drops the older records. The last tests restore such
 * a snapshot, then write the recorder to a data chunk and read intact and damaged chunks back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RecorderTestSupport.h"
#include "abilities/AbilityMessages.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "map/HexMap.h"
#include "map/HexTile.h"

namespace vorrak::test {
namespace {

/// The recorder on a built battle, fed with messages directly. Red's knight stands at (1, 2),
/// blue's at (4, 3).
class ActionRecorderTest : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    buildBattle();
    red = spawn(kKnight, "red", 1, 2);
    blue = spawn(kKnight, "blue", 4, 3);
    // The tests call the recorder without checking it, so a battle built without one has to stop
    // here.
    ASSERT_NE(recorder(), nullptr);
  }
  HexMap* map() const { return scene->getMap(); }
  /// Only the recorder hears the test's messages: the players would act on them.
  void hear(const Message& message) { recorder()->handleEvent(message); }
  // Player 1 is the computer and player 0 the human, so the argument decides whether recording
  // starts.
  void beginTurnOf(Player* player) { hear(PlayerMessage(kMsgTurnStarted, 0, 0, player)); }
  std::shared_ptr<AbilityTargetInfo> castInfo(std::set<Coordinate> tiles, uint8_t kind) const {
    // Blue is the caster whose progress is used, even where a test sends the cast in red's name.
    AbilityCastingInfo request(ability(kStrike), blue->getAbilityProgress(ability(kStrike)), std::move(tiles), kind, 0);
    return std::make_shared<AbilityTargetInfo>(std::move(request), 1);
  }
  /// Lines of the captured output that the recorder wrote.
  static int recorderLines(const std::string& output) {
    // Counts mentions of the recorder's name, which equals the number of lines as long as a line
    // names it once.
    int lines = 0;
    for (size_t at = output.find("ActionRecorder"); at != std::string::npos; at = output.find("ActionRecorder", at + 1))
      ++lines;
    return lines;
  }

  Unit* red = nullptr;
  Unit* blue = nullptr;
};

TEST_F(ActionRecorderTest, EachMessageOfAComputerTurnBecomesItsRecordAndExpectsItsCompletion) {
  struct Row {
    const char* what;
    // Builds the message when the row runs and hands it over on the heap; the loop takes
    // ownership. The units come in as arguments because the rows are general about who acts.
    std::function<Message*(Unit* red, Unit* blue)> make;
    int kind;
    bool actorIsBlue;  // else red
    int target;        // 0 none, 1 red, 2 blue
    std::string name;
    Coordinate tile;
    // Id of the message that ends the action, or -1 when nothing is waited for. For the numbered
    // pairs it is the next id, so 38 waits for 39.
    int expected;
  };
  const auto unitMessage = [](int type, int value = 0) {
    return [type, value](Unit*, Unit* b) -> Message* { return new UnitMessage(type, value, 0, b); };
  };
  const auto interaction = [](int type) {
    // Blue is the source and red the target in each of these messages. For 50 the record turns
    // them round, with red as the actor.
    return [type](Unit* r, Unit* b) -> Message* { return new UnitInteractionMessage(type, b, r, 0); };
  };
  Player* computer = player(1);
  const auto playerMessage = [computer](int type) {
    return [computer, type](Unit*, Unit*) -> Message* { return new PlayerMessage(type, 0, 0, computer); };
  };
  const auto cast = [this](std::set<Coordinate> tiles, uint8_t kind) {
    // The tiles are captured by value, because the row runs long after this call has returned.
    return [this, tiles, kind](Unit*, Unit* b) -> Message* {
      return new AbilityTargetMessage(kMsgAbilityStarted, b, castInfo(tiles, kind));
    };
  };
  // The move step's message carries 3, 3, yet the record holds blue's own tile (4, 3). Message 97
  // splits by its value: 0 gives kind 12, 1 gives kind 13. A cast at the one tile where red stands
  // names red as its target; a cast at two tiles names none and keeps one of the tiles.
  const Row rows[] = {
      {"move step",
       [](Unit*, Unit* b) -> Message* { return new UnitBoolMessage(kMsgMovedOneTile, 3, 3, b, false); },
       0,
       true,
       0,
       "",
       {4, 3},
       -1},
      {"38", interaction(38), 1, true, 1, "", {-1, -1}, 39},
      {"46", interaction(46), 2, true, 1, "", {-1, -1}, 47},
      {"48", interaction(48), 3, true, 1, "", {-1, -1}, 49},
      {"50 swaps source and target", interaction(50), 4, false, 2, "", {-1, -1}, 51},
      {"52",
       [](Unit* r, Unit* b) -> Message* { return new TargetedUnitInteractionMessage(52, b, r, 0, 2, 5); },
       5,
       true,
       1,
       "",
       {2, 5},
       53},
      {"54", unitMessage(54), 6, true, 0, "", {-1, -1}, 55},
      {"56", unitMessage(56), 7, true, 0, "", {-1, -1}, 57},
      {"58", unitMessage(58), 8, true, 0, "", {-1, -1}, 59},
      {"60", unitMessage(60), 9, true, 0, "", {-1, -1}, 61},
      {"40", unitMessage(40), 10, true, 0, "", {4, 3}, 41},
      {"98", unitMessage(98), 11, true, 0, "", {-1, -1}, -1},
      {"97 with 0", unitMessage(97, 0), 12, true, 0, "", {-1, -1}, -1},
      {"97 with 1", unitMessage(97, 1), 13, true, 0, "", {-1, -1}, -1},
      {"28", unitMessage(28), 15, true, 0, "", {-1, -1}, -1},
      {"137", unitMessage(137), 18, true, 0, "", {-1, -1}, 138},
      {"139", playerMessage(139), 19, false, 0, "blue", {-1, -1}, -1},
      {"141", playerMessage(141), 20, false, 0, "blue", {-1, -1}, -1},
      {"chosen cast at red", cast({{1, 2}}, kCastChosen), 16, true, 1, "red", {1, 2}, 126},
      {"channelled turn at red", cast({{1, 2}}, kCastChannelTurn), 17, true, 1, "red", {1, 2}, 126},
      {"cast at two tiles", cast({{3, 4}, {5, 1}}, kCastChosen), 16, true, 0, "", {5, 1}, 126},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new turn clears what the previous row is still waiting for. Without it the next message
    // would pass for a consequence and not be recorded.
    beginTurnOf(player(1));
    ASSERT_TRUE(recorder()->isRecording());
    const size_t before = recorder()->getRecords().size();
    std::unique_ptr<Message> message(row.make(red, blue));
    hear(*message);
    ASSERT_EQ(recorder()->getRecords().size(), before + 1);
    const RecordedAction& record = recorder()->getRecords().back();
    EXPECT_EQ(record.kind, row.kind);
    // Kinds 19 and 20 belong to a player and not to a unit: no actor id, with the player's faction
    // in the name.
    const bool playerRow = row.kind == 19 || row.kind == 20;
    EXPECT_EQ(record.actorId, playerRow ? -1 : (row.actorIsBlue ? blue : red)->getActorId());
    EXPECT_EQ(record.targetId, row.target == 0 ? -1 : (row.target == 1 ? red : blue)->getActorId());
    EXPECT_EQ(record.name, row.name);
    EXPECT_EQ((Coordinate{record.tileX, record.tileY}), row.tile);
    // Casting details are kept for the two cast kinds and for nothing else.
    EXPECT_EQ(record.castInfo != nullptr, row.kind == 16 || row.kind == 17);
    EXPECT_EQ(recorder()->getExpectedMessage(), row.expected);
  }
}

TEST_F(ActionRecorderTest, OnlyActionsStartingWhileNothingRunsAreRecordedAndOnlyInComputerTurns) {
  // A human turn: nothing recorded, but an attack still waits for its end.
  beginTurnOf(player(0));
  hear(UnitInteractionMessage(38, red, blue, 0));
  EXPECT_EQ(recorder()->getExpectedMessage(), 39);
  // Arrives while the attack is running and leaves the expectation alone; message 39 is what ends
  // it.
  hear(UnitBoolMessage(kMsgMovedOneTile, 1, 2, red, false));
  hear(UnitInteractionMessage(39, red, blue, 0));
  EXPECT_EQ(recorder()->getExpectedMessage(), -1);
  EXPECT_TRUE(recorder()->getRecords().empty());

  // A computer turn: the consequences of an action come back with it, proc casts by themselves.
  beginTurnOf(player(1));
  hear(UnitInteractionMessage(38, blue, red, 0));
  // Red's step falls inside blue's attack, so it is a consequence and the list still holds the
  // attack alone.
  hear(UnitBoolMessage(kMsgMovedOneTile, 1, 2, red, false));
  EXPECT_EQ(recordedKinds(), std::vector<int>{1});
  hear(UnitInteractionMessage(39, blue, red, 0));
  // Nothing is running at this point, yet a triggered cast is neither recorded nor waited for.
  hear(AbilityTargetMessage(kMsgAbilityStarted, red, castInfo({{4, 3}}, kCastTriggered)));
  EXPECT_EQ(recordedKinds(), std::vector<int>{1});
  EXPECT_EQ(recorder()->getExpectedMessage(), -1);
  // A message of a recorded type in the wrong class records nothing.
  hear(Message(54));
  EXPECT_EQ(recordedKinds(), std::vector<int>{1});
  hear(PlayerMessage(kMsgTurnEnded, 0, 0, player(1)));
  EXPECT_FALSE(recorder()->isRecording());
  // After the turn's end a step is ignored, while the records made before it stay.
  hear(UnitBoolMessage(kMsgMovedOneTile, 4, 3, blue, false));
  EXPECT_EQ(recordedKinds(), std::vector<int>{1});
}

TEST_F(ActionRecorderTest, ActionsAreHiddenWhileAComputerTurnIsRecordedUnlessTheyAreShown) {
  EXPECT_FALSE(recorder()->isActionHidden());
  beginTurnOf(player(1));
  EXPECT_TRUE(recorder()->isActionHidden());
  // A value of 1 shows the computer's actions, although the turn is still being recorded.
  Utility::getBlackboard()->setObject(kKeyAiShow, gx::GxInteger::create(1));
  EXPECT_FALSE(recorder()->isActionHidden());
  // Put back to 0 so that the last check depends on the end of the turn and not on this setting.
  Utility::getBlackboard()->setObject(kKeyAiShow, gx::GxInteger::create(0));
  hear(PlayerMessage(kMsgTurnEnded, 0, 0, player(1)));
  EXPECT_FALSE(recorder()->isActionHidden());
}

TEST_F(ActionRecorderTest, ARecordConcernsAPlayerThroughItsUnitsOrWhatItCanSee) {
  HexTile* far = map()->getTile(7, 5);
  // Both ways of seeing are closed first, the tile here and the actor below. Each later check then
  // opens one reason at a time.
  far->resetSight();
  blue->setHiddenByFog(true, 0.0f);
  // Ids of -1 and a tile of (-1, -1) stand for "none", as in the recorder's own records.
  const auto record = [](int actor, int target, Coordinate tile) {
    RecordedAction action;
    action.actorId = actor;
    action.targetId = target;
    action.tileX = tile.x;
    action.tileY = tile.y;
    return action;
  };
  const int b = blue->getActorId();
  const int r = red->getActorId();
  EXPECT_FALSE(recorder()->isRecordVisibleTo(player(0), record(b, -1, {7, 5}))) << "a hidden actor on a hidden tile";
  EXPECT_TRUE(recorder()->isRecordVisibleTo(player(1), record(b, -1, {7, 5}))) << "its own unit";
  // Being the target's owner is enough, even with actor and tile out of sight.
  EXPECT_TRUE(recorder()->isRecordVisibleTo(player(0), record(b, r, {7, 5}))) << "aimed at its unit";
  EXPECT_FALSE(recorder()->isRecordVisibleTo(player(0), record(-1, -1, {-1, -1}))) << "nothing at all";
  // Makes the tile visible while the actor stays hidden, so the tile alone has to decide.
  far->changeVisibility(false, false);
  EXPECT_TRUE(recorder()->isRecordVisibleTo(player(0), record(b, -1, {7, 5}))) << "on a tile it sees";
  blue->setHiddenByFog(false, 0.0f);
  // No tile and no target are left here, so the visible actor is the one remaining reason.
  EXPECT_TRUE(recorder()->isRecordVisibleTo(player(0), record(b, -1, {-1, -1}))) << "an actor in plain sight";
}

TEST_F(ActionRecorderTest, ASnapshotRestoreSpawnsTheDeadAgainAndRemovesTheNew) {
  Unit* third = spawn(kScout, "red", 2, 4);
  const int firstId = red->getActorId();
  const int secondId = blue->getActorId();
  const int thirdId = third->getActorId();
  // Set before the snapshot, so the snapshot holds a known random state.
  Utility::setBattleRandomState(77);
  // Takes the snapshot. What follows in this test up to the restore is meant to be undone.
  hear(Message(kMsgAiTurnOverlayShown));
  // Read before the wolf is spawned. The restore has to rewind the counter, or replayed spawns
  // would get other ids than in the recorded turn.
  const int counter = ActorObject::getIdCounter();
  const uint64_t random = Utility::getBattleRandomState();

  // The turn: the first unit walks and loses health, the second leaves, a fourth comes.
  red->setHealth(5);
  // Tiles keep track of their units separately from a unit's position, so the old tile is given up
  // before the move and the new one taken after it.
  map()->vacateTiles(red);
  red->setTilePosition(3, 0);
  map()->occupyTiles(red);
  // From here on the unit is reached through its saved id; the old pointer is not used again.
  UnitFactory::getInstance()->removeUnit(blue);
  ASSERT_EQ(Unit::findById(secondId), nullptr);
  const int fourthId = spawn(kWolf, "blue", 5, 5)->getActorId();
  // Moves the random state on, so that the last check has a change to see undone.
  Utility::getRandomGenerator().nextFloat();

  recorder()->restoreSnapshot();
  // Looked up again by id, since ids are what stays the same across a restore.
  Unit* first = Unit::findById(firstId);
  Unit* second = Unit::findById(secondId);
  ASSERT_NE(second, nullptr) << "the unit that left is spawned again";
  EXPECT_EQ(second->getDataIndex(), kKnight);
  EXPECT_EQ(second->getTilePosition(), (Coordinate{4, 3}));
  EXPECT_EQ(second->getFactionId(), "blue");
  EXPECT_TRUE(map()->getTile(4, 3)->hasUnit(second));
  // Back from the 5 set during the turn to the health the unit had at the snapshot.
  EXPECT_EQ(first->getHealth(), 60);
  EXPECT_EQ(first->getTilePosition(), (Coordinate{1, 2}));
  EXPECT_TRUE(map()->getTile(1, 2)->hasUnit(first));
  // The tile taken during the turn has to be free again, otherwise the unit would stand on two
  // tiles.
  EXPECT_FALSE(map()->getTile(3, 0)->hasUnit(first));
  EXPECT_NE(Unit::findById(thirdId), nullptr);
  EXPECT_EQ(Unit::findById(fourthId), nullptr) << "the unit made after the snapshot is gone";
  EXPECT_EQ(ActorObject::getIdCounter(), counter);
  EXPECT_EQ(Utility::getBattleRandomState(), random);
}

TEST_F(ActionRecorderTest, ChunkSixKeepsRecordsRandomStateAndSnapshotsButNoCasts) {
  Utility::setBattleRandomState(4242);
  hear(Message(kMsgAiTurnOverlayShown));
  beginTurnOf(player(1));
  // A step waits for no completion, so the cast after it is recorded as well and the chunk gets
  // two records.
  hear(UnitBoolMessage(kMsgMovedOneTile, 3, 3, blue, false));
  hear(AbilityTargetMessage(kMsgAbilityStarted, blue, castInfo({{1, 2}}, kCastChosen)));
  hear(PlayerMessage(kMsgTurnEnded, 0, 0, player(1)));
  // A copy, because the recorder's own list is emptied before the chunk is read back.
  const std::vector<RecordedAction> written = recorder()->getRecords();
  const size_t units = recorder()->getUnitSnapshots().size();
  const gx::gx_shared_ptr<DataChunk> chunk = gx::gxShared(recorder()->toDataChunk());
  EXPECT_EQ(chunk->getType(), kActionRecorderChunk);
  EXPECT_EQ(chunk->getVersion(), 0);

  hear(Message(kMsgAiTurnOverlayShown));  // a new turn forgets the old one
  ASSERT_TRUE(recorder()->getRecords().empty());
  ASSERT_TRUE(recorder()->fromDataChunk(chunk.get()));
  ASSERT_EQ(recorder()->getRecords().size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    const RecordedAction& read = recorder()->getRecords()[i];
    EXPECT_EQ(read.kind, written[i].kind);
    EXPECT_EQ(read.actorId, written[i].actorId);
    EXPECT_EQ(read.targetId, written[i].targetId);
    EXPECT_EQ(read.name, written[i].name);
    EXPECT_EQ(read.tileX, written[i].tileX);
    EXPECT_EQ(read.tileY, written[i].tileY);
    // Casting details are not written, so a record that was read back has none, even for a cast.
    EXPECT_EQ(read.castInfo, nullptr);
  }
  // The state at the snapshot comes back from the chunk together with the units.
  EXPECT_EQ(recorder()->getRandomStateAtSnapshot(), 4242u);
  EXPECT_EQ(recorder()->getUnitSnapshots().size(), units);
  EXPECT_EQ(recorder()->getRecordedPlayer(), player(1));
  EXPECT_TRUE(recorder()->hasRestoredRecords());

  // A faction that no player has keeps the recorded player.
  DataChunk* stranger = DataChunk::create(kActionRecorderChunk, 3);
  DataChunkOutputStream& out = *stranger->getOutputStream();
  // A payload written by hand: the faction's name, a record count of 0, the random state, and a
  // closing 0.
  out.writeString("green");
  out.writeInt(0);
  out.writeLong(1);
  out.writeInt(0);
  ASSERT_TRUE(recorder()->fromDataChunk(stranger));
  // The chunk is accepted although its faction is unknown, and the player set by the earlier read
  // stays in place.
  EXPECT_EQ(recorder()->getRecordedPlayer(), player(1));
}

TEST_F(ActionRecorderTest, ADamagedChunkIsRefusedWithOneLineAndLeavesNothingToReplay) {
  hear(Message(kMsgAiTurnOverlayShown));
  beginTurnOf(player(1));
  hear(UnitBoolMessage(kMsgMovedOneTile, 3, 3, blue, false));
  // An intact payload with one step in it, from which the damaged ones are made.
  const std::string good = gx::gxShared(recorder()->toDataChunk())->getPayload();

  const auto chunkOf = [](const std::string& payload) {
    DataChunk* chunk = DataChunk::create(kActionRecorderChunk, 0);
    chunk->setPayload(payload);
    return chunk;
  };
  std::string hugeCount = good;
  // The count really is 1. With this byte set it becomes at least 127, far more records than the
  // payload can hold.
  hugeCount[8] = '\x7f';  // the record count, after "blue" and its four-byte length
  DataChunk* badUnit = chunkOf(good);
  // The payload itself is intact here. The failure comes from the empty unit chunk, so it is met
  // after the records were read.
  badUnit->addChild(DataChunk::create(kUnitChunk, 2));
  const std::pair<const char*, DataChunk*> cases[] = {
      {"cut in the records", chunkOf(good.substr(0, 20))},
      {"cut before the random state", chunkOf(good.substr(0, good.size() - 6))},
      {"a count beyond the payload", chunkOf(hugeCount)},
      {"an empty payload", chunkOf(std::string())},
      {"a damaged unit snapshot", badUnit},
  };
  for (const auto& [what, chunk] : cases) {
    SCOPED_TRACE(what);
    // Captures around this single call, so the one line counted below belongs to this chunk.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(recorder()->fromDataChunk(chunk));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(recorderLines(output), 1) << output;
    // The recorder held a record from the turn above when the first chunk came in. A refused chunk
    // therefore clears the old state too, and half-read records are not kept.
    EXPECT_FALSE(recorder()->hasRecords());
    EXPECT_TRUE(recorder()->getUnitSnapshots().empty());
    EXPECT_FALSE(recorder()->hasReplayFor(player(0)));
  }
}

}  // namespace
}  // namespace vorrak::test
