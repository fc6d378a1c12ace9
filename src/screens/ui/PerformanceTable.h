#ifndef VORRAK_UI_PERFORMANCETABLE_H
#define VORRAK_UI_PERFORMANCETABLE_H

#include <string>
#include <vector>

namespace vorrak {

class LevelObject;

/// One line of "performance_table.csv": a decorative map object and the lowest details level
/// at which it is shown.
struct PerformanceTableEntry {
  enum Kind { Other = 0, Spine = 1, Sprite = 2, Anim = 3 };
  int kind = Other;
  std::string name;
  int minimumLevel = 0;
};

/// Reads "performance_table.csv" once; later calls keep the records. A missing or empty file
/// leaves the table empty, so every object is allowed.
void loadPerformanceTable();
/// Appends the records of a text in that file's format; returns how many were added. Lines
/// with fewer than three ';' fields or a blank first field are skipped; a level that does not
/// start with a number is 0.
int parsePerformanceTable(const std::string& text);
const std::vector<PerformanceTableEntry>& getPerformanceTable();
/// Empties the table (tests).
void clearPerformanceTable();

/// Whether the profile's details level lets the battle map show the level object.
bool isMapObjectAllowed(const LevelObject& object);
/// The profile's unit-sound switch.
bool isSoundOptionEnabled();
/// The profile's effects switch.
bool isEffectsOptionEnabled();

}  // namespace vorrak

#endif
