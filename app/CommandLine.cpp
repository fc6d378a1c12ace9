/*
 * Turns the program's arguments into a filled CommandLine, and that into the option sets for the
 * GL surface and the frame driver. parseCommandLine() declares the options with their checks and
 * dependencies, lets CLI11 parse, and last applies the rules that span several options or need a
 * value split by hand. The text checks answer an empty string for a good value and the message
 * otherwise, as CLI11 expects of a validator. Whatever was not given keeps the struct's default.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace vorrak {

namespace {

constexpr int kMaxWindowSide = 16384;

// Level ids are lower-case words joined by underscores, as the level files name them.
std::string checkLevelId(const std::string& text) {
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return "a level id holds lower-case letters, digits and underscores, such as ford_of_ash";
  }
  // The loop never runs for empty text, so it is refused here.
  return text.empty() ? "a level id holds lower-case letters, digits and underscores, such as ford_of_ash" : "";
}

// "WIDTHxHEIGHT" with both sides in range; the message when it is not.
std::string readSize(const std::string& text, int& width, int& height) {
  int w = 0;
  int h = 0;
  char extra = 0;
  // The trailing %c catches anything after the second number: 1280x800 converts two fields and
  // passes, 1280x800px converts three and 1280 only one, and both are refused.
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > kMaxWindowSide ||
      h > kMaxWindowSide)
    return "the size is WIDTHxHEIGHT in pixels, such as 1280x800";
  // Written only once both sides have passed, so a refused text leaves the caller's size as it
  // was.
  width = w;
  height = h;
  return "";
}

}  // namespace

gx::GxSurfaceOptions CommandLine::surfaceOptions() const {
  gx::GxSurfaceOptions options;
  options.width = width;
  options.height = height;
  options.fullscreen = fullscreen;
  options.headless = headless;
  options.title = "Vorrak";
  return options;
}

gx::GxFrameDriverOptions CommandLine::frameOptions() const {
  gx::GxFrameDriverOptions options;
  options.fixedStep = fixedStep;
  options.runFrames = frames;
  options.capturePath = capturePath;
  options.captureFrame = captureFrame;
  options.skipDrawing = skipDrawing;
  return options;
}

int parseCommandLine(int argc, const char* const* argv, CommandLine& commandLine, std::ostream& output,
                     std::ostream& errors) {
  CLI::App app("Vorrak: a turn-based fantasy tactics game on hex maps.", "vorrak");
  std::string size;
  app.add_option("-r,--resources", commandLine.resources, "Folder of the game's resources")
      ->check(CLI::ExistingDirectory);
  app.add_option("-s,--size", size, "Window size in pixels, WIDTHxHEIGHT (default 960x640)")
      ->check([&](const std::string& text) {
        // The check runs during parsing and needs only the message, so it reads into throwaway
        // numbers; the real size is stored after the parse.
        int w = 0;
        int h = 0;
        return readSize(text, w, h);
      });
  app.add_flag("-f,--fullscreen", commandLine.fullscreen, "Fill the whole screen");
  app.add_flag("--headless", commandLine.headless, "Draw without a window (tests, CI)");
  app.add_flag("--fixed-step", commandLine.fixedStep, "Advance the clock by exactly one frame per frame");
  app.add_option("-n,--frames", commandLine.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  app.add_flag("--skip-drawing", commandLine.skipDrawing,
               "With --headless: run the frames without drawing them, except a captured one (faster checks)")
      ->needs("--headless");
  app.add_option("-c,--capture", commandLine.capturePath, "Write one frame to this PNG file");
  app.add_option("--capture-frame", commandLine.captureFrame,
                 "The frame to capture, counting from 1 (default: the last of --frames)")
      ->check(CLI::PositiveNumber);
  CLI::Option* battle =
      app.add_option("--battle", commandLine.battle, "Start a battle on this level at once (developer start)")
          ->check(checkLevelId, "LEVEL");
  app.add_option("--variant", commandLine.variant, "The level's variant (default: its first)")->needs(battle);
  app.add_option("--seed", commandLine.seed, "Seed of the battle's random generator (default 1; a resumed battle takes its save's)")
      ->check(CLI::NonNegativeNumber)
      ->needs(battle);
  // The delimiter splits human,computer into two entries, each held against the two allowed words;
  // given entries replace the default pair.
  app.add_option("--sides", commandLine.sides, "Who plays each side: human or computer, comma-separated")
      ->delimiter(',')
      ->check(CLI::IsMember({"human", "computer"}))
      ->needs(battle);
  app.add_option("--quests", commandLine.quests,
                 "The battle's quest file instead of data/quests/ingame/LEVEL.xml, or none for no quests")
      ->type_name("FILE|none")
      ->needs(battle);
  // A typed bound is 0 or more, so the field's -1 survives only when the option is absent.
  app.add_option("--max-turns", commandLine.maxTurns,
                 "A battle of computer players only ends as a draw once each side has had N turns (default 200; "
                 "0: no bound)")
      ->check(CLI::NonNegativeNumber)
      ->type_name("N")
      ->needs(battle);
  app.add_flag("--write-profile", commandLine.writeProfile,
               "With --headless: the battle or the world map writes the player's profile (default: a folder of its "
               "own)");
  std::vector<std::string> saveAtTurn;
  app.add_option("--save-at-turn", saveAtTurn,
                 "When turn N starts, write the battle save to FILE, print one line and quit (developer check)")
      ->expected(2)
      ->type_name("N FILE")
      ->needs(battle);
  app.add_option("--resume", commandLine.resumePath,
                 "Restore the battle from this battle save and play on; --battle names its level")
      ->type_name("FILE")
      ->needs(battle);
  app.add_option("--end-save", commandLine.endSavePath,
                 "When the battle ends or --frames runs out, write the battle save to FILE")
      ->type_name("FILE")
      ->needs(battle);
  CLI::Option* worldMap =
      app.add_flag("--worldmap", commandLine.worldMap,
                   "Open the world map at once (developer start); a location's battle returns to it")
          ->excludes(battle);
  app.add_option("--map-mode", commandLine.mapMode,
                 "The world map's mode: 0 or 1 a plain entry, 2 back from a lost battle, 3 back from a won one "
                 "(default 0)")
      ->check(CLI::Range(0, 3))
      ->type_name("N")
      ->needs(worldMap);
  // With the world map's own exclusion, at most one of --battle, --worldmap and --cheat-menu gets
  // through.
  app.add_flag("--cheat-menu", commandLine.cheatMenu,
               "Run the start-up, then show the developer cheat menu instead of the intro (developer start)")
      ->excludes(battle)
      ->excludes(worldMap);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for --help as well as for bad arguments; exit() prints the help to output or
    // the message to errors and gives 0 or a nonzero status.
    return app.exit(error, output, errors);
  }
  // The option's check has already accepted this text, so the answer is not looked at; without
  // --size the default 960x640 stays.
  if (!size.empty()) readSize(size, commandLine.width, commandLine.height);
  // Typing --seed 1 leaves the same value as the default, so only the count tells the two apart.
  commandLine.seedGiven = app.count("--seed") > 0;
  // needs() demands every option it is given, while one of three is enough here, so the rule is
  // tested by hand.
  if (commandLine.writeProfile && commandLine.battle.empty() && !commandLine.worldMap && !commandLine.cheatMenu) {
    errors << "--write-profile needs --battle, --worldmap or --cheat-menu\n";
    return 2;
  }
  if (!saveAtTurn.empty()) {
    char extra = 0;
    int turn = 0;
    // Exactly one field must convert: 3 passes, while 3x converts two; 0 or an empty file name is
    // refused as well.
    if (std::sscanf(saveAtTurn[0].c_str(), "%d%c", &turn, &extra) != 1 || turn < 1 || saveAtTurn[1].empty()) {
      errors << "--save-at-turn takes a turn number from 1 and a file, such as --save-at-turn 3 turn3.sav\n";
      return 2;
    }
    commandLine.saveAtTurn = turn;
    commandLine.saveAtTurnPath = saveAtTurn[1];
  }
  // A capture frame of 0 stands for the last of --frames, so --frames 60 alone captures frame 60;
  // with both at 0 there is no frame to name.
  if (!commandLine.capturePath.empty() && commandLine.captureFrame == 0 && commandLine.frames == 0) {
    errors << "--capture needs --frames or --capture-frame\n";
    return 2;
  }
  return -1;
}

}  // namespace vorrak
