/*
 * Checks the results that show or play something: markers, messages, camera moves, tooltips,
 * highlights, sounds, themes and conversations. A result is built from a tag and its attributes
 * and then run against a recording target, which writes each request as a line in the log. The
 * first test covers the attributes with one table. The later ones cover what is decided only when
 * a result runs, such as the text for a key or the search for a conversation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../data/ScopedTexts.h"
#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "ResultTestSupport.h"
#include "quests/PresentationResults.h"
#include "quests/QuestHandler.h"

namespace vorrak::test {
namespace presentation_results_test {

class PresentationResultsTest : public CoreTest {
 protected:
  // The target writes through a pointer to this log, so the log comes first and outlives it.
  Log log;
  RecordingResultTarget target{&log};
};

// A row holds the tag, the attributes and the line expected from running the result, and an empty
// line means the element is refused. The three digits ending a mark line are tile marker, hover
// marker and include children, with 010 as the default. Only the exact word that turns a flag
// round has an effect: "yes" leaves the tile marker off, and "no" leaves the hover marker on.
TEST_F(PresentationResultsTest, AttributesDecideWhetherAResultIsKeptAndWhatItAsksOfTheScreen) {
  // A camera line gives the place, radius, back flag, name, target, sync, continuous flag,
  // movement time and wait time. Speed "fast" means 0.65, "slow" 2.5 and no speed 1.5, while the
  // wait defaults to 1. A target alone leaves the camera's place at 0/0, unlike the -1/-1 of a
  // marker.
  const std::vector<ResultCase> cases = {
      // Markers: a target name alone stands for (−1, −1); with coordinates both are passed.
      {"mark", {{"target-name", "boss"}, {"name", "m"}}, "mark m -1/-1 'boss' 010"},
      {"mark", {{"target-name", "boss"}, {"x", "3"}, {"y", "4"}, {"name", "m"}}, "mark m 3/4 'boss' 010"},
      {"mark",
       {{"x", "3"}, {"y", "4"}, {"name", "m"}, {"tile-marker", "true"}, {"hover-marker", "no"}},
       "mark m 3/4 '' 110"},
      {"mark",
       {{"x", "3"},
        {"y", "4"},
        {"name", "m"},
        {"tile-marker", "yes"},
        {"hover-marker", "false"},
        {"include-children", "true"}},
       "mark m 3/4 '' 001"},
      {"mark", {{"x", "3"}, {"name", "m"}}, ""},
      {"mark", {{"target-name", "boss"}}, ""},
      {"unmark", {{"name", "m"}}, "unmark m"},
      {"unmark", {}, ""},
      {"message", {}, ""},
      {"show-popup", {{"text", "T_POPUP"}}, "popup T_POPUP"},
      {"show-popup", {}, ""},
      {"start-conversation", {}, ""},
      // Camera: "movementTime" wins over "speed"; a target name is ignored beside coordinates.
      {"move-camera",
       {{"x", "2"}, {"y", "5"}, {"target-name", "boss"}, {"speed", "slow"}, {"movementTime", "3"}},
       "camera 2/5 r-1 back0 '' '' '' cont0 3 1"},
      {"move-camera", {{"target-name", "boss"}, {"speed", "fast"}}, "camera 0/0 r-1 back0 '' 'boss' '' cont0 0.65 1"},
      {"move-camera", {{"target-name", "boss"}, {"speed", "slow"}}, "camera 0/0 r-1 back0 '' 'boss' '' cont0 2.5 1"},
      {"move-camera", {{"x", "1"}, {"y", "1"}}, "camera 1/1 r-1 back0 '' '' '' cont0 1.5 1"},
      {"move-camera",
       {{"x", "1"},
        {"y", "1"},
        {"radius", "3"},
        {"back", "true"},
        {"waitTime", "0.5"},
        {"name", "pan"},
        {"sync", "s"},
        {"continuously", "true"}},
       "camera 1/1 r3 back1 'pan' '' 's' cont1 1.5 0.5"},
      // Tooltips: on a tile the id is the tile; elsewhere "tileX" and "tileY" mean nothing.
      {"tooltip-show",
       {{"element", "TILE"}, {"id", "x"}, {"tileX", "4"}, {"tileY", "9"}, {"message", "T_TIP"}},
       "tooltip 14 '4:9' T_TIP 0"},
      {"tooltip-show",
       {{"element", "TILE"}, {"tileX", "3"}, {"tileY", "07"}, {"message", "T_TIP"}},
       "tooltip 14 '3:7' T_TIP 0"},
      {"tooltip-show",
       {{"element", "BUTTON_NEXT"},
        {"id", "x"},
        {"tileX", "4"},
        {"tileY", "9"},
        {"message", "T_TIP"},
        {"closable", "false"}},
       "tooltip 9 'x' T_TIP 1"},
      {"tooltip-show", {{"element", "TILE"}, {"tileX", "4"}, {"tileY", "9"}}, ""},
      {"tooltip-show", {{"element", "tile"}, {"message", "T_TIP"}}, ""},
      {"tooltip-hide", {{"element", "BUTTON_MENU"}}, "hide tooltip 10"},
      {"tooltip-hide", {{"element", "MENU"}}, ""},
      {"mark-hud-element", {{"element", "ABILITY_SLOT_2"}, {"id", "fire"}}, "hud 5 'fire' 0"},
      {"mark-hud-element", {{"element", "GOLD_DROP"}}, "hud 17 '' 0"},
      {"mark-hud-element", {}, ""},
      {"mark-ability", {}, "ability '' 1"},
      {"unmark-ability", {{"id", "fire"}}, "ability 'fire' 0"},
      // Sounds: "sound" must be there, though it may be empty.
      {"play-sound", {{"sound", ""}}, "sound '' '' -1/-1"},
      {"play-sound", {{"sound", "horn"}, {"onUnit", "king"}, {"x", "2"}, {"y", "3"}}, "sound 'horn' 'king' 2/3"},
      {"play-sound", {{"onUnit", "king"}}, ""},
      {"enqueue-sound", {{"sound", "drum"}, {"priority", "HIGH"}}, "queue 'drum' '' -1/-1 0"},
      {"enqueue-sound", {{"sound", "drum"}, {"priority", "high"}}, "queue 'drum' '' -1/-1 10"},
      {"enqueue-sound", {{"sound", "drum"}, {"priority", "low"}}, "queue 'drum' '' -1/-1 -10"},
      {"enqueue-sound", {{"priority", "low"}}, ""},
      {"switch-theme", {{"name", "desert"}}, "theme desert"},
      {"switch-theme", {}, ""},
  };
  // Some rows guard the spelling rules. Tile coordinates are read as numbers, so "07" becomes 7 in
  // the tooltip id. Element names must match in case, so "tile" is refused, while a priority of
  // "HIGH" is kept and merely falls back to 0 instead of 10. The last digit of a tooltip line
  // turns to 1 when closable is "false".
  expectResultLines(cases, target, log);
}

TEST_F(PresentationResultsTest, ACameraMoveWithoutAPlaceRaisesTheEngineAssertion) {
  // The assertion is printed to standard output, so the element is built inside the capture. The
  // refusal itself is checked there too, since the text alone would not prove that no result came
  // back.
  const std::string out = gxtest::captureStdout([] { EXPECT_FALSE(createResult("move-camera", {{"speed", "slow"}})); });
  EXPECT_NE(out.find("needs at least x/y or target name!"), std::string::npos) << out;
  // This mark has a name but neither a place nor a target, so it is refused for a similar lack but
  // must print nothing.
  const std::string quiet = gxtest::captureStdout([] { EXPECT_FALSE(createResult("mark", {{"name", "m"}})); });
  EXPECT_TRUE(quiet.empty()) << "other refusals are silent: " << quiet;
}

TEST_F(PresentationResultsTest, AMessageIsLookedUpWhenItRunsAndAMissingKeyShowsItself) {
  std::unique_ptr<Result> hello = createResult("message", {{"text", "T_HELLO"}});
  std::unique_ptr<Result> missing = createResult("message", {{"text", "T_NOT_THERE"}});
  ASSERT_TRUE(hello && missing);
  {
    // The texts hold for this block. The next block puts other texts under the same key, so one
    // result object has to give "Hello" first and "Hallo" later. That works only if it keeps the
    // key and not the text found at creation.
    const ScopedTexts english({{"T_HELLO", "Hello"}});
    hello->execute(&target);
  }
  {
    const ScopedTexts german({{"T_HELLO", "Hallo"}});
    hello->execute(&target);
    missing->execute(&target);
  }
  EXPECT_EQ(log, (Log{"message Hello", "message Hallo", "message T_NOT_THERE"}));
}

TEST_F(PresentationResultsTest, AConversationComesFromTheTargetsQuestFileAndAMissingOneIsNoSuccess) {
  gxtest::TempDir folder;
  QuestHandler handler(&target);
  // The result reaches the quest file through the target's handler, so the handler must be set
  // before anything is executed.
  target.handler = &handler;
  ASSERT_TRUE(handler.loadQuestFile(
      folder.write("talk.xml", "<questdb><conversation id='intro'><statement text='T_HI'/></conversation></questdb>")));
  std::unique_ptr<Result> intro = createResult("start-conversation", {{"id", "intro"}});
  // An id that the quest file lacks is no reason to refuse the element. It shows up on execution,
  // which returns false and asks nothing of the screen.
  std::unique_ptr<Result> missing = createResult("start-conversation", {{"id", "outro"}});
  ASSERT_TRUE(intro && missing);
  EXPECT_TRUE(intro->execute(&target));
  EXPECT_FALSE(missing->execute(&target));
  EXPECT_EQ(log, Log{"conversation intro"});
}

}  // namespace presentation_results_test
}  // namespace vorrak::test
