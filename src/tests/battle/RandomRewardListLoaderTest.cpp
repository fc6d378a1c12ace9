/*
 * Checks how the text of a reward list is split into ids, and that a list is found by its name
 * below the search path.
 */
#include "battle/RandomRewardListLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GxTempDir.h"
#include "files/GxFileUtils.h"

namespace vorrak {
namespace random_reward_list_loader_test {

TEST(RandomRewardListLoaderTest, IdsAreWholeLinesWithoutCommentsOrEmptyOnes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> ids;
  };
  // A '#' starts a comment only at the very beginning of a line: "#b" is dropped, "a#b" stays
  // whole.
  const Case cases[] = {
      {"line feeds", "a\nb\n", {"a", "b"}},
      {"carriage returns", "a\rb", {"a", "b"}},
      {"both, one line end each", "a\r\nb\r\n", {"a", "b"}},
      {"empty lines and comments", "\n# heroes\na\n\n\r\n#b\nc", {"a", "c"}},
      {"ids are not trimmed", " a \n\tb", {" a ", "\tb"}},
      {"a '#' inside an id", "a#b\n", {"a#b"}},
      {"nothing", "", {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(RandomRewardListLoaderFromFile::parseList(test.text), test.ids);
  }
}

TEST(RandomRewardListLoaderTest, ReadsTheListsFolder) {
  gxtest::TempDir folder;
  folder.write("data/arena/arena_rewards/random_rewards/heroes", "# the locked ones\nbowman\r\npriest");
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  // The file utilities are shared, so the old paths are put back at the end. The cache is purged
  // after each switch, so no entry found under the other paths is reused. EXPECT checks do not end
  // the test, so the restoring also runs after a failed one.
  const std::vector<std::string> oldPaths = files->getSearchPaths();
  files->setSearchPaths({folder.path()});
  files->purgeCachedEntries();
  RandomRewardListLoaderFromFile loader;
  EXPECT_EQ(loader.load("heroes"), (std::vector<std::string>{"bowman", "priest"}));
  EXPECT_TRUE(loader.load("missing").empty());
  files->setSearchPaths(oldPaths);
  files->purgeCachedEntries();
}

}  // namespace random_reward_list_loader_test
}  // namespace vorrak
