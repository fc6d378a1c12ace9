#ifndef VORRAK_SCENES_INTROSCRIPT_H
#define VORRAK_SCENES_INTROSCRIPT_H

#include <string>
#include <vector>

namespace vorrak {

/// What a line of a cutscene script does.
enum IntroEntryKind : int {
  kIntroMusic = 1,  ///< argument: a sound of the pool "music"
  kIntroText = 2,   ///< argument: a text key
  kIntroScene = 3,  ///< argument: a skeleton file
  kIntroEnd = 4,
};

/// One used line of a cutscene script.
struct IntroScriptLine {
  int timeMs = 0;
  int kind = kIntroEnd;
  std::string argument;
};

/// The used lines of a cutscene script, in file order. Lines are "time;command;argument";
/// "#" starts a comment; a line with fewer than three fields, an unknown command or (except
/// for "end") an empty argument is skipped.
std::vector<IntroScriptLine> parseIntroScript(std::string text);

}  // namespace vorrak

#endif
