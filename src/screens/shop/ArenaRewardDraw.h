#ifndef VORRAK_SHOP_ARENAREWARDDRAW_H
#define VORRAK_SHOP_ARENAREWARDDRAW_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/ArenaRewardData.h"

namespace vorrak {

class AbilityProgress;
class Character;
class IRandomRewardListLoader;

/// What an arena reward card offers.
enum ArenaRewardCardKind : int32_t {
  kArenaCardCharacter = 0,
  kArenaCardAbility = 1,
  kArenaCardGold = 2,
  kArenaCardAbilityUpgrade = 3,
  kArenaCardNone = 4,  ///< never given a reward
};

/// "Character", "Ability", "Gold", "AbilityUpgrade"; "None" otherwise.
const char* arenaRewardCardKindName(int32_t kind);

/// The reward under one card.
struct ArenaCardReward {
  int32_t kind = kArenaCardNone;
  std::string id;  ///< character id, ability id, or the gold amount as decimal text
  AbilityProgress* upgrade = nullptr;          ///< AbilityUpgrade: the roster character's entry
  Character* upgradeCharacter = nullptr;       ///< AbilityUpgrade: the roster character owning it
};

/// An ability entry of an unlocked roster character that may rise by one level.
struct ArenaUpgradeCandidate {
  AbilityProgress* progress = nullptr;
  Character* character = nullptr;
};

/// The draw of the arena reward box: reads the table's random lists, filters them against the
/// roster, tops the table up and picks three rows by weight, turning each into a card reward.
/// The table lives as long as the draw and keeps what each draw did to it (erased rows, top-up
/// copies), so a reroll draws from it as the last draw left it. All random numbers come from
/// the game's global generator.
class ArenaRewardDraw {
 public:
  ArenaRewardDraw(ArenaRewardList rewards, bool endlessArena, int wavesDefeated,
                  std::unique_ptr<IRandomRewardListLoader> listLoader);
  ~ArenaRewardDraw();
  ArenaRewardDraw(const ArenaRewardDraw&) = delete;
  ArenaRewardDraw& operator=(const ArenaRewardDraw&) = delete;

  /// Whether a draw would give the cards a reward, judged on a copy of the table without
  /// drawing a random number.
  bool canDraw();
  /// Three card rewards, left to right; all three None (with a log line) when the table offers
  /// nothing. A forced unlock gives all three the same reward and sets the forced flag.
  std::array<ArenaCardReward, 3> draw();
  /// Set by a draw that forced one reward onto all cards; cleared by every draw.
  bool isForcedUnlock() const { return m_forcedUnlock; }

  /// The ids of the list that are not unlocked yet, in list order; ids that name no roster
  /// character (or no ability) leave with a log line.
  std::vector<std::string> loadRandomRewardList(const std::string& listName, bool abilityList);
  /// Removes every ability that no unlocked roster character owns or can learn.
  void filterLearnableAbilities(std::vector<std::string>& abilityIds);
  /// One candidate by weight: the cheaper its next level, the likelier. Null fields for an
  /// empty pool.
  static ArenaUpgradeCandidate chooseAbilityUpgrade(const std::vector<ArenaUpgradeCandidate>& pool);
  /// int(top × (1 / price) + 0.5) in single precision; 0 for a price of 0 or below.
  static int upgradeWeight(int64_t topPrice, int64_t price);

  const ArenaRewardList& getRewardList() const { return m_rewards; }

 private:
  struct Pools {
    std::vector<std::string> characters;
    std::vector<std::string> abilities;
    std::vector<ArenaUpgradeCandidate> upgrades;
  };

  /// Handles the first ForceUnlock row: erases it when its reward is taken (or names nothing),
  /// else fills `forced` and answers true.
  bool findForcedUnlock(ArenaRewardList& rewards, ArenaCardReward* forced);
  /// Fills the pools, erasing rows whose pool part came out empty, then the endless filter.
  void buildPools(ArenaRewardList& rewards, Pools& pools);
  std::vector<ArenaUpgradeCandidate> collectUpgradeCandidates();
  /// Rows that take part in the weighted choice: positive weight, not ForceUnlock.
  static bool isDrawable(const ArenaRewardData& row);

  ArenaRewardList m_rewards;
  bool m_endlessArena;
  int m_wavesDefeated;
  std::unique_ptr<IRandomRewardListLoader> m_listLoader;
  bool m_forcedUnlock = false;
  bool m_quiet = false;  ///< while canDraw looks ahead: its steps log nothing
};

}  // namespace vorrak

#endif
