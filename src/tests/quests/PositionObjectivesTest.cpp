/*
 * Checks the objectives that depend on places on the map: move-to, see, tile-free and is-near. The
 * first test builds objectives straight from attributes and compares their descriptions. The
 * others start trackers from XML elements, then move units or send messages and read whether each
 * tracker is complete. A tracker judges the map when it is activated and again when a message it
 * listens to arrives, so changing a tile alone shows nothing until such a message follows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "BattleQuestTestSupport.h"
#include "GxTestSupport.h"
#include "quests/PositionObjectives.h"

namespace vorrak::test {
namespace position_objectives_test {

TEST(PositionAttributesTest, AttributesAndDescriptions) {
  struct Case {
    const char* tag;
    QuestAttributes attributes;
    const char* described;  ///< null: dropped by the loader
  };
  // Missing move-to attributes fall back to 0/0, radius 1 and no hit, and "yes" counts as true for
  // hit. For see, a tile needs both coordinates: x alone beside a name gives name mode, and x
  // alone without a name is refused. Writing -1 for both is accepted although it names neither a
  // tile nor a unit.
  const Case cases[] = {
      {"move-to", {{"x", "3"}, {"y", "2"}}, "Objective: move-to(coord: (3/2) / radius: 1 / hit: false )"},
      {"move-to", {{"radius", "-1"}, {"hit", "yes"}}, "Objective: move-to(coord: (0/0) / radius: -1 / hit: true )"},
      {"move-to", {{"hit", "false"}, {"radius", "0"}}, "Objective: move-to(coord: (0/0) / radius: 0 / hit: false )"},
      {"see", {{"x", "4"}, {"y", "1"}, {"name", "ogre"}}, "Objective: See see (tile: (4/1)"},
      {"see", {{"x", "4"}, {"name", "ogre"}}, "Objective: See see target: ogre"},
      {"see", {{"x", "-1"}, {"y", "-1"}}, "Objective: See see"},
      {"see", {{"x", "4"}}, nullptr},
      {"tile-free", {{"x", "5"}, {"y", "4"}}, "Objective: tile-free(tile: {5:4})"},
      {"is-near", {{"target", "ogre"}}, "Objective: is-near"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + (c.described ? c.described : "dropped"));
    std::unique_ptr<Objective> objective;
    // The capture keeps whatever the loader prints about a refused element out of the test's own
    // output.
    gxtest::captureStdout([&] { objective = createObjective(c.tag, c.attributes); });
    if (!c.described) {
      EXPECT_EQ(objective, nullptr);
      continue;
    }
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->describe(), c.described);
  }
  EXPECT_EQ(createObjective("move-to", {})->getIconName(), "res_building.png");
  EXPECT_EQ(createObjective("move-to", {})->getAmount(), 1.0f);
}

class PositionObjectivesTest : public BattleQuestTest {};

TEST_F(PositionObjectivesTest, TheMoveToAreaReachesOneTileBeyondItsRadiusAndIsSavedAsPairs) {
  std::vector<ObjectiveTracker*> trackers = startAll(
      {"<move-to x='10' y='10'/>", "<move-to x='10' y='10' radius='0'/>", "<move-to x='10' y='10' radius='-1'/>"});
  // Tiles have six neighbours, so n rings around a tile hold 1 + 3n(n+1) tiles. The default radius
  // 1 reaches two rings and gives 19, radius 0 reaches one ring and gives 7, and radius -1 leaves
  // the tile itself.
  const size_t sizes[] = {19, 7, 1};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(trackers[i], nullptr);
    EXPECT_EQ(static_cast<ObjectiveMoveToPositionTracker*>(trackers[i])->getArea().size(), sizes[i]);
  }

  // int16 count, then int32 x and y per tile; loaded tiles join those the start built.
  std::stringbuf bytes;
  trackers[1]->save(*DataChunkOutputStream::create(&bytes));
  // Seven tiles give 2 bytes for the count and 7 times 8 for the coordinates, 58 in all.
  EXPECT_EQ(bytes.str().size(), 2u + 7u * 8u);
  auto* single = static_cast<ObjectiveMoveToPositionTracker*>(trackers[2]);
  ASSERT_TRUE(single->load(*DataChunkInputStream::create(&bytes)));
  // The tracker already held 10/10, which is also among the seven loaded tiles. The area is a set,
  // so the union stays at seven and does not become eight.
  EXPECT_EQ(single->getArea().size(), 7u);
  EXPECT_EQ(single->getArea().count(Coordinate{10, 10}), 1u);
  EXPECT_EQ(single->getArea().count(Coordinate{10, 9}), 1u);
}

TEST_F(PositionObjectivesTest, WalkingThroughCompletesAtTheMovesEndOnlyWithoutHit) {
  Unit* scout = add(player(0), 0, 4);
  std::vector<ObjectiveTracker*> trackers = startAll({"<move-to x='3' y='2' radius='-1'/>",
                                                      "<move-to x='3' y='2' radius='-1' hit='true'/>",
                                                      "<move-to x='1' y='2'/>"});
  ObjectiveTracker* through = trackers[0];
  ObjectiveTracker* stand = trackers[1];
  ASSERT_TRUE(through && stand && trackers[2]);
  // The default radius reaches two tiles, and a unit already there completes at activation.
  EXPECT_TRUE(trackers[2]->isComplete());
  EXPECT_FALSE(through->isComplete());

  // The last argument tells whether the move ends on this tile. Here the unit enters the area and
  // walks on, which is remembered but completes nothing yet.
  step(scout, 3, 2, false);
  EXPECT_FALSE(through->isComplete()) << "incomplete while walking on";
  EXPECT_FALSE(stand->isComplete());
  step(scout, 4, 2, true);
  EXPECT_TRUE(through->isComplete()) << "passing through counts at the move's end";
  EXPECT_FALSE(stand->isComplete()) << "with hit the unit must stop inside";

  // Ending a move on the tile itself is what the tracker with hit waits for.
  step(scout, 3, 2, true);
  EXPECT_TRUE(stand->isComplete());
  // This move enters no tile of the area, so having passed through in an earlier move no longer
  // counts.
  step(scout, 4, 2, true);
  EXPECT_FALSE(through->isComplete()) << "a later check falls back once the area is left";
  EXPECT_FALSE(stand->isComplete());
}

TEST_F(PositionObjectivesTest, SeeCompletesForATileOrAnyUnitOfTheNameInSight) {
  Unit* scout = add(player(0), 0, 0);
  // Two units share the name, and only the tile of this first one is kept out of sight below. One
  // visible bearer of the name must be enough.
  add(player(1), 5, 0, "ogre");
  Unit* second = add(player(1), 5, 4, "ogre");
  std::vector<ObjectiveTracker*> trackers =
      startAll({"<see x='2' y='3'/>", "<see name='ogre'/>", "<see x='-1' y='-1'/>", "<see x='9' y='9'/>"});
  for (ObjectiveTracker* tracker : trackers) ASSERT_NE(tracker, nullptr);
  EXPECT_FALSE(trackers[0]->isComplete());

  // Every tile from 0/0 to 5/4 gets the scout as spotter except 5/0, where the first ogre stands.
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      if (x != 5 || y != 0) scene->getMap()->getTile(x, y)->setSpotter(scout, true);
    }
  }
  // Setting spotters does not make a tracker look again, so a settled move is sent to trigger the
  // check.
  send(UnitMessage(kMsgMoveSettled, scout));
  EXPECT_TRUE(trackers[0]->isComplete());
  EXPECT_TRUE(trackers[1]->isComplete()) << "the second ogre is in sight";
  EXPECT_FALSE(trackers[2]->isComplete()) << "-1 and -1 is name mode with no name";
  EXPECT_FALSE(trackers[3]->isComplete()) << "off the map is never in sight";

  // Out of sight again it falls back at the next check; an enemy spotted is one.
  scene->getMap()->getTile(5, 4)->setSpotter(scout, false);
  send(UnitMessage(kMsgMoveSettled, scout));
  EXPECT_FALSE(trackers[1]->isComplete());
  // The tile is put back in sight before the message goes out, because the tracker looks at the
  // map while handling it.
  scene->getMap()->getTile(5, 4)->setSpotter(scout, true);
  send(UnitInteractionMessage(kMsgEnemySpotted, scout, second, 0));
  EXPECT_TRUE(trackers[1]->isComplete());
}

TEST_F(PositionObjectivesTest, TileFreeFollowsEveryStepAndNeedsATileOfTheMap) {
  Unit* scout = add(player(0), 0, 0);
  std::vector<ObjectiveTracker*> trackers = startAll({"<tile-free x='2' y='2'/>", "<tile-free x='9' y='9'/>"});
  ASSERT_TRUE(trackers[0] && trackers[1]);
  // An empty tile counts as free from activation on, without any move. A tile off the map never
  // does, so a wrong coordinate cannot complete the objective.
  EXPECT_TRUE(trackers[0]->isComplete());
  EXPECT_FALSE(trackers[1]->isComplete());
  // The move has not ended here, yet the tile counts as taken at once. The move-to area, by
  // contrast, waits for the end of the move.
  step(scout, 2, 2, false);
  EXPECT_FALSE(trackers[0]->isComplete());
  step(scout, 3, 2, true);
  EXPECT_TRUE(trackers[0]->isComplete());
}

TEST_F(PositionObjectivesTest, IsNearTable) {
  add(player(1), 2, 2, "ogre");
  Unit* hero = add(player(0), 3, 2, "hero");
  add(player(0), 0, 4, "", 0);  // a scout far away
  // The hero stands beside the ogre but has no action points left, which is what makes the need-ap
  // row fail while the plain row passes.
  hero->storeResource(kResourceActionPoints, 0);
  struct Case {
    const char* element;
    bool complete;
  };
  const Case cases[] = {
      {"<is-near target='ogre' character='hero'/>", true},
      {"<is-near target='ogre' character='scout'/>", false},
      {"<is-near target='scout' character='scout'/>", true},  // a unit is near its own tiles
      {"<is-near target='ogre' character='hero' need-ap='true'/>", false},
      {"<is-near target='ogre' character='hero' reverse='true'/>", false},
      {"<is-near target='ogre' character='scout' reverse='true'/>", true},
  };
  std::vector<std::string> elements;
  for (const Case& c : cases) elements.push_back(c.element);
  // The trackers come back in the order of the elements, so an index into the table is also an
  // index into them.
  std::vector<ObjectiveTracker*> trackers = startAll(elements);
  // If the computer's turn start did cause a check, the values compared next would no longer be
  // those of the activation.
  turnStarts(1);  // a computer turn start is no check
  for (size_t i = 0; i < elements.size(); ++i) {
    SCOPED_TRACE(cases[i].element);
    ASSERT_NE(trackers[i], nullptr);
    EXPECT_EQ(trackers[i]->isComplete(), cases[i].complete);
  }
  // Moving the hero away is heard at its settled move.
  step(hero, 5, 4, true);
  send(UnitMessage(kMsgMoveSettled, hero));
  // The plain tracker and its reversed twin must change sides together once the hero stands at
  // 5/4.
  EXPECT_FALSE(trackers[0]->isComplete());
  EXPECT_TRUE(trackers[4]->isComplete());
}

}  // namespace position_objectives_test
}  // namespace vorrak::test
