/*
 * Turns a reward list file into ids: load appends the name to a fixed folder and hands the bytes
 * to parseList, which touches no file.
 */
#include "battle/RandomRewardListLoader.h"

#include "battle/TextTableRows.h"
#include "core/FileHelpers.h"

namespace vorrak {

std::vector<std::string> RandomRewardListLoaderFromFile::load(const std::string& listName) {
  const ByteArray bytes = readFileData("data/arena/arena_rewards/random_rewards/" + listName);
  // The explicit length keeps a zero byte from ending the text early.
  return parseList(std::string(reinterpret_cast<const char*>(bytes.getData()), bytes.getLength()));
}

std::vector<std::string> RandomRewardListLoaderFromFile::parseList(const std::string& text) {
  std::vector<std::string> ids;
  LineTokenizer lines(text);
  for (std::string line; lines.next(line);) {
    if (!line.empty() && line.front() != '#') ids.push_back(line);
  }
  return ids;
}

}  // namespace vorrak
