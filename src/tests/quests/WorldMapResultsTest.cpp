/*
 * Builds quest results from a tag and an attribute map, executes them on a recording target and
 * compares the log it writes with what is expected. The first test covers how attribute values are
 * read and what stands in for missing ones. The second limits the target to one screen at a time
 * and expects the other screen's results to leave the log empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ResultTestSupport.h"
#include "quests/WorldMapResults.h"

namespace vorrak::test {
namespace world_map_results_test {

class WorldMapResultsTest : public CoreTest {
 protected:
  Log log;
  // Takes the address of log and so must stay declared after it: members are destroyed in reverse
  // order, which keeps the log alive as long as the target.
  RecordingResultTarget target{&log};
};

TEST_F(WorldMapResultsTest, AttributesDecideWhetherAResultIsKeptAndWhatItAsksOfTheWorldMap) {
  // An override line ends with the custom flag and the difficulty, which is 1 when not given. The
  // mode is compared by exact case, and " 7th" reads as 7. Empty parts and repeats in keys are
  // dropped, but a value without a semicolon gives no key: "forest" yields [], "forest;" yields
  // [{forest}].
  const std::vector<ResultCase> cases = {
      {"show-location", {{"name", "mill"}}, "show mill 1"},
      {"show-location", {{"name", "mill"}, {"anim", "no"}}, "show mill 1"},
      {"show-location", {{"name", "mill"}, {"anim", "false"}}, "show mill 0"},
      {"show-location", {}, "show  1"},
      {"lock-location", {{"name", "mill"}, {"lock-conversation", "c"}}, "lock mill 'c'"},
      {"override-location",
       {{"location", "mill"}, {"map", "m2"}, {"override-id", "o"}, {"mode", "once"}},
       "override mill 'm2' 'o' 0 1"},
      {"override-location", {{"location", "mill"}, {"mode", "custom"}, {"difficulty", "0"}}, "override mill '' '' 1 0"},
      {"override-location",
       {{"location", "mill"}, {"mode", "Custom"}, {"difficulty", " 7th"}},
       "override mill '' '' 0 7"},
      {"override-location", {{"map", "m2"}}, ""},
      {"generate-event", {{"keys", "a;;b"}}, "event 0/0        [{a}{b}]"},
      {"generate-event",
       {{"x", "4"},
        {"y", "6"},
        {"map-id", "m"},
        {"quest-file", "q.xml"},
        {"background", "bg"},
        {"foreground", "fg"},
        {"title", "T"},
        {"description", "D"},
        {"icon", "i"},
        {"keys", "forest"}},
       "event 4/6 m q.xml bg fg T D i []"},
      {"generate-event", {{"keys", "forest;"}}, "event 0/0        [{forest}]"},
      {"generate-event", {{"keys", "a;b;a"}}, "event 0/0        [{a}{b}]"},
      {"enable-worldevent-spawning", {}, "generate ''"},
      {"enable-worldevent-spawning", {{"subtitle", "T_SUB"}}, "generate 'T_SUB'"},
  };
  expectResultLines(cases, target, log);
}

// Each screen answers only its own operations (and the shared ones: message lines, sounds and
// conversations); a result meant for the other screen must ask nothing it would answer.
TEST_F(WorldMapResultsTest, ResultsMeantForTheOtherScreenChangeNothingThere) {
  // One wide attribute set serves each tag, so that a result is less likely to stay silent merely
  // because an attribute it needs is missing.
  const QuestAttributes everything = {{"x", "1"},        {"y", "1"},          {"name", "a"},    {"id", "a"},
                                      {"state", "idle"}, {"element", "TILE"}, {"message", "T"}, {"sound", "s"},
                                      {"location", "a"}, {"resource", "hp"},  {"value", "1"},   {"text", "T"}};
  const std::vector<const char*> battleTags = {
      "spawn-pool",      "spawn-list",     "set-aistate",       "set-faction",  "set-unit-value",
      "make-invincible", "despawn",        "set-speech-bubble", "select-unit",  "mark",
      "unmark",          "move-camera",    "tooltip-show",      "tooltip-hide", "mark-hud-element",
      "mark-ability",    "unmark-ability", "enqueue-sound",     "switch-theme"};
  const std::vector<const char*> worldMapTags = {
      "show-location", "lock-location", "override-location", "generate-event", "enable-worldevent-spawning",
      "show-popup"};
  // The pairing is crossed on purpose: the world map is given the battle tags and the battle the
  // world map's.
  const struct {
    const char* screen;
    bool worldMap;
    const std::vector<const char*>& tags;
  } screens[] = {{"world map", true, battleTags}, {"battle", false, worldMapTags}};
  for (const auto& screen : screens) {
    target.worldMapOnly = screen.worldMap;
    target.battleOnly = !screen.worldMap;
    for (const char* tag : screen.tags) {
      SCOPED_TRACE(std::string(screen.screen) + ": " + tag);
      std::unique_ptr<Result> result = createResult(tag, everything);
      ASSERT_TRUE(result);
      result->execute(&target);
      // The log is not cleared between tags, so after one unwanted line the later tags fail too;
      // the first trace names the culprit.
      EXPECT_EQ(log, Log{});
    }
  }
  // Checked apart from the table because it needs its own state value. The flags are set again
  // since the loop ended on the battle screen.
  std::unique_ptr<Result> hero = createResult("inflict-state-on-heroes", {{"state", "stunned"}});
  target.worldMapOnly = true;
  target.battleOnly = false;
  hero->execute(&target);
  EXPECT_EQ(log, Log{});
}

}  // namespace world_map_results_test
}  // namespace vorrak::test
