#ifndef VORRAK_APP_COMMANDLINE_H
#define VORRAK_APP_COMMANDLINE_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxGLSurface.h"

namespace vorrak {

/// How the game was asked to run.
struct CommandLine {
  std::string resources;  ///< resource folder; empty: the usual lookup
  int width = 960;        ///< window size in pixels
  int height = 640;
  bool fullscreen = false;
  bool headless = false;
  bool fixedStep = false;   ///< the clock advances one frame interval per frame
  int frames = 0;           ///< stop after this many frames; 0 = until the window closes
  std::string capturePath;  ///< PNG of one frame
  int captureFrame = 0;     ///< 1-based; 0 = the last of `frames`
  bool skipDrawing = false;  ///< headless: frames run the logic only
  bool writeProfile = false;  ///< a headless developer battle writes the player's profile too
  std::string battle;       ///< level id of a battle to start directly; empty: the usual start
  std::string variant;      ///< the level's variant; empty: its first
  uint32_t seed = 1;        ///< seeds the battle's random generator
  bool seedGiven = false;   ///< --seed was on the command line
  std::vector<std::string> sides{"human", "computer"};  ///< who plays each side, in slot order
  /// The battle's quest file; empty: the level's own when there is one, "none": no quests.
  std::string quests;
  int maxTurns = -1;  ///< rounds a battle of computer players lasts at most; -1 the default, 0 no bound
  // Checks of the battle save (developer options).
  int saveAtTurn = 0;           ///< write the battle save when this turn starts, then quit; 0 = never
  std::string saveAtTurnPath;   ///< where that save goes
  std::string resumePath;       ///< battle save to restore instead of a new battle
  std::string endSavePath;      ///< battle save written when the battle ends or the frames run out
  bool worldMap = false;  ///< open the world map at once (developer start)
  int mapMode = 0;        ///< the world map's mode: 0 or 1 plain entry, 2 after a lost battle, 3 after a won one
  bool cheatMenu = false;  ///< the start-up, then the developer cheat menu instead of the intro

  gx::GxSurfaceOptions surfaceOptions() const;
  gx::GxFrameDriverOptions frameOptions() const;
};

/// Reads the arguments into `commandLine`. Answers -1 to go on, or the status to exit with
/// after --help (0) or a bad argument (the message is on `errors`).
int parseCommandLine(int argc, const char* const* argv, CommandLine& commandLine, std::ostream& output,
                     std::ostream& errors);

}  // namespace vorrak

#endif
