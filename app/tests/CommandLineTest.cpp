/*
 * Checks how argument lists become a parsed command line, and which lists are turned away. Every
 * test goes through one helper, which builds a C-style argument array, gives the parser string
 * streams to write to and returns the status, the parsed values and both texts together. A status
 * of -1 means there is nothing to stop for and the run may go on, 0 is the answer to a request for
 * help, and a positive number marks a refused list that has a message on the error stream. The
 * tests cover the defaults, the general options, the refusals and the three developer starts in
 * turn.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// What one parse left behind. The texts are copied out of the streams, so a result can be kept
// after the helper has returned.
struct Parsed {
  int status;
  vorrak::CommandLine commandLine;
  std::string output;
  std::string errors;
};

// The list is taken by value because the program name is put in front of it; a row of a table
// passed here stays as it was.
Parsed parse(std::vector<std::string> arguments) {
  // The parser gets a program name in front, as a real main would. An empty list therefore arrives
  // as one argument, not as none. This has to come before the pointers are collected, since
  // inserting moves the strings.
  arguments.insert(arguments.begin(), "vorrak");
  std::vector<const char*> argv;
  // The pointers lead into the strings of the list, which must stay unchanged until the parser has
  // returned. No null pointer closes the array; the count passed with it is its only bound.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  Parsed parsed;
  std::ostringstream output;
  std::ostringstream errors;
  parsed.status =
      vorrak::parseCommandLine(static_cast<int>(argv.size()), argv.data(), parsed.commandLine, output, errors);
  parsed.output = output.str();
  parsed.errors = errors.str();
  return parsed;
}

TEST(CommandLineTest, DefaultsOpenAWindowAndRunUntilItCloses) {
  const Parsed parsed = parse({});
  EXPECT_EQ(parsed.status, -1);
  const gx::GxSurfaceOptions surface = parsed.commandLine.surfaceOptions();
  EXPECT_EQ(surface.width, 960);
  EXPECT_EQ(surface.height, 640);
  EXPECT_FALSE(surface.headless);
  EXPECT_FALSE(surface.fullscreen);
  const gx::GxFrameDriverOptions frames = parsed.commandLine.frameOptions();
  EXPECT_FALSE(frames.fixedStep);
  // Zero frames stands for no limit: the window decides when the run ends.
  EXPECT_EQ(frames.runFrames, 0);
  EXPECT_TRUE(frames.capturePath.empty());
}

TEST(CommandLineTest, EveryOptionReachesTheSurfaceOrTheFrameDriver) {
  // Each value differs from its default, so an option that got lost on the way would show. The
  // size splits at the x into width 1280 and height 800. The resource folder is the current one
  // because a folder that doesn't exist is refused.
  const Parsed parsed = parse({"--resources", ".", "--size", "1280x800", "--fullscreen", "--headless", "--fixed-step",
                               "--frames", "30", "--capture", "shot.png", "--capture-frame", "12"});
  ASSERT_EQ(parsed.status, -1) << parsed.errors;
  EXPECT_EQ(parsed.commandLine.resources, ".");
  const gx::GxSurfaceOptions surface = parsed.commandLine.surfaceOptions();
  EXPECT_EQ(surface.width, 1280);
  EXPECT_EQ(surface.height, 800);
  EXPECT_TRUE(surface.fullscreen);
  EXPECT_TRUE(surface.headless);
  const gx::GxFrameDriverOptions frames = parsed.commandLine.frameOptions();
  EXPECT_TRUE(frames.fixedStep);
  EXPECT_EQ(frames.runFrames, 30);
  EXPECT_EQ(frames.capturePath, "shot.png");
  EXPECT_EQ(frames.captureFrame, 12);
}

TEST(CommandLineTest, HelpAndBadArgumentsEndTheRun) {
  Parsed parsed = parse({"--help"});
  EXPECT_EQ(parsed.status, 0);
  // Only the name of each option is searched for, so the wording and layout of the help can change
  // without touching this test.
  for (const char* option : {"--resources", "--size", "--fullscreen", "--headless", "--fixed-step", "--frames",
                             "--capture", "--battle", "--variant", "--seed", "--sides", "--max-turns", "--save-at-turn",
                             "--resume", "--end-save", "--worldmap", "--map-mode", "--cheat-menu"})
    EXPECT_NE(parsed.output.find(option), std::string::npos) << option;

  // Each row should break one rule only, since the loop below accepts any message and can't tell
  // which rule refused the list. That is why the bad seeds come with a good battle: "--seed -1"
  // alone would be refused for the missing battle, whatever the parser thinks of the number.
  const struct {
    std::vector<std::string> arguments;
    const char* why;
  } rows[] = {
      {{"--size", "1280"}, "no height"},
      {{"--size", "0x600"}, "empty side"},
      {{"--size", "800x600x2"}, "trailing text"},
      {{"--size", "99999x600"}, "too large"},
      {{"--frames", "-3"}, "negative count"},
      {{"--resources", "/no/such/folder"}, "missing folder"},
      {{"--capture", "shot.png"}, "no frame to capture"},
      {{"--teleport"}, "unknown option"},
      {{"--battle", "Ford of Ash"}, "not a level id"},
      {{"--battle", ""}, "empty level id"},
      {{"--battle", "ford_of_ash", "--sides", "human,robot"}, "unknown side kind"},
      {{"--battle", "ford_of_ash", "--seed", "-1"}, "negative seed"},
      {{"--battle", "ford_of_ash", "--seed", "seven"}, "seed not a number"},
      {{"--seed", "7"}, "seed without a battle"},
      {{"--sides", "human,computer"}, "sides without a battle"},
      {{"--variant", "night"}, "variant without a battle"},
      {{"--max-turns", "50"}, "a round bound without a battle"},
      {{"--battle", "ford_of_ash", "--max-turns", "-1"}, "negative round bound"},
      {{"--battle", "ford_of_ash", "--save-at-turn", "0", "t.sav"}, "turn 0"},
      {{"--battle", "ford_of_ash", "--save-at-turn", "3x", "t.sav"}, "turn not a number"},
      {{"--battle", "ford_of_ash", "--save-at-turn", "3"}, "turn without a file"},
      {{"--resume", "t.sav"}, "resume without a battle"},
      {{"--end-save", "t.sav"}, "end save without a battle"},
      {{"--map-mode", "3"}, "map mode without the world map"},
      {{"--worldmap", "--map-mode", "4"}, "map mode past 3"},
      {{"--worldmap", "--map-mode", "-1"}, "negative map mode"},
      {{"--worldmap", "--battle", "ford_of_ash"}, "world map and battle at once"},
      {{"--write-profile"}, "profile writing without a developer start"},
      {{"--cheat-menu", "--battle", "ford_of_ash"}, "cheat menu and battle at once"},
      {{"--cheat-menu", "--worldmap"}, "cheat menu and world map at once"},
  };
  for (const auto& row : rows) {
    // Names the row in a failure, as all rows share the same two checks.
    SCOPED_TRACE(row.why);
    parsed = parse(row.arguments);
    EXPECT_GT(parsed.status, 0);
    EXPECT_FALSE(parsed.errors.empty());
  }
}

TEST(CommandLineTest, ABattleStartsFromItsLevelVariantSeedAndSides) {
  // The seed is 2^32 - 1, the largest value of 32 unsigned bits, which a signed 32-bit step on the
  // way would spoil. The sides are given in the reverse of their default order, so a parser that
  // ignored them would be caught.
  Parsed parsed = parse({"--battle", "ford_of_ash", "--variant", "night", "--seed", "4294967295", "--sides",
                         "computer,human", "--headless"});
  ASSERT_EQ(parsed.status, -1) << parsed.errors;
  EXPECT_EQ(parsed.commandLine.battle, "ford_of_ash");
  EXPECT_EQ(parsed.commandLine.variant, "night");
  EXPECT_EQ(parsed.commandLine.seed, 4294967295u);
  EXPECT_TRUE(parsed.commandLine.seedGiven);
  EXPECT_EQ(parsed.commandLine.sides, (std::vector<std::string>{"computer", "human"}));
  EXPECT_TRUE(parsed.commandLine.surfaceOptions().headless);

  // The whole result is replaced, so what follows shows the defaults of a battle and nothing of
  // the first list.
  parsed = parse({"--battle", "tutorial_crossing"});
  ASSERT_EQ(parsed.status, -1) << parsed.errors;
  EXPECT_EQ(parsed.commandLine.variant, "");
  EXPECT_EQ(parsed.commandLine.seed, 1u);
  // The seed reads 1 whether it was left out or typed as 1; this flag alone tells the two apart.
  EXPECT_FALSE(parsed.commandLine.seedGiven) << "a resumed battle takes its save's";
  EXPECT_EQ(parsed.commandLine.sides, (std::vector<std::string>{"human", "computer"}));
  // The unset value is -1 because 0 is a bound that can be asked for, as the "--max-turns 0" check
  // shows.
  EXPECT_EQ(parsed.commandLine.maxTurns, -1) << "the launch chooses the bound";
  EXPECT_TRUE(parse({}).commandLine.battle.empty());
  EXPECT_EQ(parse({"--battle", "ford_of_ash", "--max-turns", "0"}).commandLine.maxTurns, 0);

  // The option for saving at a turn takes two values, the turn and then the file. Three different
  // file names make a mix-up between the paths visible.
  parsed = parse({"--battle", "ford_of_ash", "--save-at-turn", "3", "t.sav", "--resume", "r.sav", "--end-save",
                  "e.sav"});
  ASSERT_EQ(parsed.status, -1) << parsed.errors;
  EXPECT_EQ(parsed.commandLine.saveAtTurn, 3);
  EXPECT_EQ(parsed.commandLine.saveAtTurnPath, "t.sav");
  EXPECT_EQ(parsed.commandLine.resumePath, "r.sav");
  EXPECT_EQ(parsed.commandLine.endSavePath, "e.sav");
}

TEST(CommandLineTest, TheWorldMapOpensInTheModeGiven) {
  // Mode 3 is the highest one accepted; the table of refusals holds 4 and -1 as its neighbours on
  // both sides.
  Parsed parsed = parse({"--worldmap", "--map-mode", "3", "--headless", "--write-profile"});
  ASSERT_EQ(parsed.status, -1) << parsed.errors;
  EXPECT_TRUE(parsed.commandLine.worldMap);
  EXPECT_EQ(parsed.commandLine.mapMode, 3);
  EXPECT_TRUE(parsed.commandLine.writeProfile);
  EXPECT_TRUE(parsed.commandLine.battle.empty());

  parsed = parse({"--worldmap"});
  ASSERT_EQ(parsed.status, -1) << parsed.errors;
  EXPECT_EQ(parsed.commandLine.mapMode, 0) << "a plain entry";
  EXPECT_FALSE(parse({}).commandLine.worldMap);
}

TEST(CommandLineTest, TheCheatMenuIsADeveloperStartOfItsOwn) {
  // Writing the profile is refused on its own and needs a developer start beside it; the cheat
  // menu counts as one, just as the world map does.
  Parsed parsed = parse({"--cheat-menu", "--headless", "--write-profile"});
  ASSERT_EQ(parsed.status, -1) << parsed.errors;
  EXPECT_TRUE(parsed.commandLine.cheatMenu);
  EXPECT_TRUE(parsed.commandLine.writeProfile);
  EXPECT_FALSE(parse({}).commandLine.cheatMenu);
}

}  // namespace
