#ifndef VORRAK_UNITS_ANIMATIONTABLE_H
#define VORRAK_UNITS_ANIMATIONTABLE_H

#include <string>
#include <vector>

namespace vorrak {

/// One row of the animation table: going to `to`, play `via` first (a transition), and the
/// cross-fade time from the animation `from` to the animation `to`.
struct AnimationTableEntry {
  std::string from;
  std::string to;
  std::string via;
  float mix = 0.0f;  ///< seconds
};

/// Replaces the process-wide table with the rows of "animation_table.csv". False, leaving the
/// table empty, when the file cannot be read or is empty.
bool loadAnimationTable();
/// Replaces the table with the rows of a text in the file's format: "from;to;via;mix" lines,
/// "#" in the first column for comments. Lines with fewer than four fields are skipped; a row is
/// kept when its via is not empty or its mix above 0, unless it closes a chain of transitions
/// into a circle, which is refused with one log line. Returns the number of rows kept.
int parseAnimationTable(const std::string& text);
/// Replaces the rows as given, without any check (tests).
void setAnimationTable(std::vector<AnimationTableEntry> rows);
/// The rows in file order.
const std::vector<AnimationTableEntry>& getAnimationTable();

/// The first row that decides the change from the current to the requested state, or null. A
/// row with a named `from` is taken only while that state is the current one.
const AnimationTableEntry* findAnimationTransition(const std::string& current, const std::string& requested);

}  // namespace vorrak

#endif
