#ifndef VORRAK_BATTLE_ARENAREWARDDATA_H
#define VORRAK_BATTLE_ARENAREWARDDATA_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorrak {

/// One entry of an arena reward table: what the reward box may hand out, how often and from
/// which wave on.
struct ArenaRewardData {
  enum Kind : int32_t {
    kForceUnlock = 0,    ///< text: the character or ability to unlock
    kCharacterList = 1,  ///< text: the random list the candidates come from
    kAbilityList = 2,    ///< text: the random list the candidates come from
    kGold = 3,
    kAbilityUpgrade = 4,  ///< also every unknown kind text
  };

  int32_t kind = kAbilityUpgrade;
  std::string text;
  int32_t weight = 0;  ///< share in the reward box's weighted draw
  int32_t wave = 0;    ///< first wave from which the entry is offered
};

using ArenaRewardList = std::vector<std::shared_ptr<ArenaRewardData>>;

/// Where the reward box gets its reward tables from.
class IArenaRewardLoader {
 public:
  /// The entries of the named table, in order; empty when there is none.
  virtual ArenaRewardList load(const std::string& tableName) = 0;
  virtual ~IArenaRewardLoader() = default;
};

/// Reward tables from the text files "data/arena/arena_rewards/arena_reward_data/" + name: lines
/// of "kind; text; weight; wave", '#' lines and empty ones left out.
class ArenaRewardLoaderTableFile : public IArenaRewardLoader {
 public:
  ArenaRewardList load(const std::string& tableName) override { return readTable(tableName); }
  /// A line without a kind is skipped with a log line; missing weight or wave read as 0. A
  /// missing file gives no entries and no log line.
  static ArenaRewardList readTable(const std::string& tableName);
  /// The entries of a table's text.
  static ArenaRewardList parseTable(const std::string& text);
};

/// False for wave 0; otherwise whether some entry is first offered at that wave.
bool hasArenaRewardForWave(const ArenaRewardList& rewards, int wave);

}  // namespace vorrak

#endif
