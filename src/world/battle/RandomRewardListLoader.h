#ifndef VORRAK_BATTLE_RANDOMREWARDLISTLOADER_H
#define VORRAK_BATTLE_RANDOMREWARDLISTLOADER_H

#include <string>
#include <vector>

namespace vorrak {

/// Where the arena reward box gets the lists of characters and abilities it draws from.
class IRandomRewardListLoader {
 public:
  /// The ids of the named list, in order; empty when there is none.
  virtual std::vector<std::string> load(const std::string& listName) = 0;
  virtual ~IRandomRewardListLoader() = default;
};

/// Random reward lists from the text files "data/arena/arena_rewards/random_rewards/" + name:
/// one id per line, '#' lines and empty ones left out.
class RandomRewardListLoaderFromFile : public IRandomRewardListLoader {
 public:
  /// A missing or unreadable file gives no ids.
  std::vector<std::string> load(const std::string& listName) override;
  /// The ids of a list's text: every line that is neither empty nor begins with '#', whole and
  /// untrimmed. Lines end at "\n", "\r" or "\r\n".
  static std::vector<std::string> parseList(const std::string& text);
};

}  // namespace vorrak

#endif
