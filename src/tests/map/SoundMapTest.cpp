/*
 * Checks how lines of the form object = sound become a map of names to sounds that allows one name
 * several times.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "map/SoundMap.h"

namespace vorrak::test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs pairsOf(const SoundMap& sounds) { return Pairs(sounds.begin(), sounds.end()); }

TEST(SoundMapTest, LinesGiveTrimmedPairsAndMalformedOnesNothing) {
  struct Row {
    const char* text;
    Pairs expected;
  };
  // The value ends at a second equals sign. A # marks a comment only as the very first character;
  // after a space it is part of the name.
  const Row rows[] = {
      {"windmill = ambience/wind_meadow", {{"windmill", "ambience/wind_meadow"}}},
      {"  campfire\t=  ambience/embers  \r", {{"campfire", "ambience/embers"}}},
      {"a = b = c", {{"a", "b"}}},
      {"a =", {}},
      {"= b", {}},
      {"no separator", {}},
      {"# well = ambience/water", {}},
      {" # well = ambience/water", {{"# well", "ambience/water"}}},
      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(pairsOf(parseSoundMap(row.text)), row.expected);
  }
}

TEST(SoundMapTest, AnObjectListedTwiceKeepsBothSoundsInFileOrder) {
  const SoundMap sounds = parseSoundMap("well = b\n\nfire = x\nwell = a\n");
  // Names come out sorted, but sounds of the same name keep their order in the text: b before a.
  EXPECT_EQ(pairsOf(sounds), (Pairs{{"fire", "x"}, {"well", "b"}, {"well", "a"}}));
}

TEST(SoundMapTest, SkippedLinesAreCountedInOneLogLine) {
  testing::internal::CaptureStdout();
  parseSoundMap("good = sound\nbroken\n# comment\nalso = \n   \n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Gx: sounds/soundmap: skipped 2 line(s) without \"object = sound\", the first at line 2\n");
}

TEST(SoundMapTest, AMissingFileIsAnEmptyMap) { EXPECT_TRUE(loadSoundMap().empty()); }

}  // namespace
}  // namespace vorrak::test
