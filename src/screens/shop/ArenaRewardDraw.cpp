/*
 * Turns a reward table into three card rewards. A draw first looks for a forced unlock, which
 * fills all the cards at once; otherwise buildPools gathers the ids and upgrade candidates the
 * table can still give, the table is topped up to three drawable rows, and three rows are picked
 * by weight and resolved against the pools. draw() works on the member table, so erased rows stay
 * gone and copies stay for the next draw, while canDraw() runs the same steps on a copied list
 * with logging silenced.
 */
#include "shop/ArenaRewardDraw.h"

#include <algorithm>
#include <climits>

#include "base/GxLog.h"
#include "battle/RandomRewardListLoader.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/PlayerProfile.h"
#include "party/Group.h"

namespace vorrak {

namespace {

/// 0 to n - 1 from the game's generator (its nextInt may answer n on a rounding edge).
int drawArenaRewardIndex(int64_t n) {
  // n must be at least 1: with 0 the clamp below would return -1 or less, which is no index.
  // Callers check for empty containers or a positive sum first. Sums above INT_MAX are cut to
  // INT_MAX, so the cast cannot overflow.
  const int bound = static_cast<int>(std::min<int64_t>(n, INT_MAX));
  return std::min(RandomGenerator::getGlobal().nextInt(bound), bound - 1);
}

}  // namespace

const char* arenaRewardCardKindName(int32_t kind) {
  switch (kind) {
    case kArenaCardCharacter:
      return "Character";
    case kArenaCardAbility:
      return "Ability";
    case kArenaCardGold:
      return "Gold";
    case kArenaCardAbilityUpgrade:
      return "AbilityUpgrade";
    default:
      return "None";
  }
}

// The loader is dereferenced without a null check as soon as the table holds a list row, so
// callers must pass one.
ArenaRewardDraw::ArenaRewardDraw(ArenaRewardList rewards, bool endlessArena, int wavesDefeated,
                                 std::unique_ptr<IRandomRewardListLoader> listLoader)
    : m_rewards(std::move(rewards)),
      m_endlessArena(endlessArena),
      m_wavesDefeated(wavesDefeated),
      m_listLoader(std::move(listLoader)) {}

// Defined here rather than in the header, where IRandomRewardListLoader is only forward-declared:
// unique_ptr needs the complete type to delete it.
ArenaRewardDraw::~ArenaRewardDraw() = default;

// Draws depend on this filter to end: the pick counts from 1, so it can never land on a row of
// weight 0, and with fewer than three positive rows it would loop forever.
bool ArenaRewardDraw::isDrawable(const ArenaRewardData& row) {
  return row.weight > 0 && row.kind != ArenaRewardData::kForceUnlock;
}

bool ArenaRewardDraw::canDraw() {
  // Copies the list of pointers, not the rows: the steps below erase entries but leave the rows
  // themselves unchanged, so the member table stays as it was.
  ArenaRewardList rewards = m_rewards;
  m_quiet = true;
  bool drawable = findForcedUnlock(rewards, nullptr);
  if (!drawable) {
    Pools pools;
    buildPools(rewards, pools);
    drawable = std::any_of(rewards.begin(), rewards.end(), [](const auto& row) { return isDrawable(*row); });
  }
  m_quiet = false;
  return drawable;
}

std::array<ArenaCardReward, 3> ArenaRewardDraw::draw() {
  std::array<ArenaCardReward, 3> cards;
  m_forcedUnlock = false;
  ArenaCardReward forced;
  // The forced row stays in the table while its reward is locked, so a reroll gives the same
  // reward again. Once the reward is unlocked, the next draw erases the row and goes on to the
  // weighted choice.
  if (findForcedUnlock(m_rewards, &forced)) {
    cards.fill(forced);
    m_forcedUnlock = true;
    return cards;
  }

  Pools pools;
  // Must come before the top-up, so that rows with nothing left to give are neither copied nor
  // chosen.
  buildPools(m_rewards, pools);

  // Top-up: copies of drawable rows until three can be chosen; the copies stay for rerolls.
  const auto drawableRows = [this] {
    std::vector<std::shared_ptr<ArenaRewardData>> rows;
    for (const auto& row : m_rewards) {
      if (isDrawable(*row)) rows.push_back(row);
    }
    return rows;
  };
  std::vector<std::shared_ptr<ArenaRewardData>> rows = drawableRows();
  if (rows.empty()) {
    gx::engineLog("Arena rewards: the reward table offers nothing to draw");
    return cards;
  }
  // With one drawable row of weight 5 this adds two copies, for a total weight of 15 and three
  // cards of that kind. With two rows, the copied one gets twice the chance. A copy is a new
  // object, so the pointer comparison in the pick treats it as a separate row.
  while (rows.size() < cards.size()) {
    m_rewards.push_back(std::make_shared<ArenaRewardData>(*rows[drawArenaRewardIndex(static_cast<int64_t>(rows.size()))]));
    rows = drawableRows();
  }

  // Three distinct rows by weight.
  int64_t total = 0;
  for (const auto& row : rows) total += row->weight;
  std::vector<std::shared_ptr<ArenaRewardData>> chosen;
  // Total is the weight of the rows not chosen yet, so r lands on one of them in each pass. With
  // weights 2, 3 and 5, r runs from 1 to 10; r = 4 passes the first row (leaving 2) and stops at
  // the second, since 3 is not below 2. The next pass draws from 1 to 7 and skips that row.
  while (chosen.size() < cards.size()) {
    int64_t r = drawArenaRewardIndex(total) + 1;
    for (const auto& row : rows) {
      if (std::find(chosen.begin(), chosen.end(), row) != chosen.end()) continue;
      if (row->weight < r) {
        r -= row->weight;
        continue;
      }
      chosen.push_back(row);
      total -= row->weight;
      break;
    }
  }
  // The cards' order, from the same generator so that a seeded draw repeats.
  for (size_t i = chosen.size() - 1; i > 0; --i) {
    // Without this shuffle the heavier rows, which tend to be picked first, would tend to lie on
    // the left.
    std::swap(chosen[i], chosen[drawArenaRewardIndex(static_cast<int64_t>(i) + 1)]);
  }

  for (size_t i = 0; i < cards.size(); ++i) {
    ArenaCardReward& card = cards[i];
    const ArenaRewardData& row = *chosen[i];
    // A list row that survived buildPools has put at least one entry in its pool. The pools are
    // shared by all rows of a kind, so the id may come from another row's list, and two cards of
    // one kind can show the same id, as nothing is taken out of a pool.
    switch (row.kind) {
      case ArenaRewardData::kCharacterList:
        if (!pools.characters.empty()) {
          card.kind = kArenaCardCharacter;
          card.id = pools.characters[drawArenaRewardIndex(static_cast<int64_t>(pools.characters.size()))];
        }
        break;
      case ArenaRewardData::kAbilityList:
        if (!pools.abilities.empty()) {
          card.kind = kArenaCardAbility;
          card.id = pools.abilities[drawArenaRewardIndex(static_cast<int64_t>(pools.abilities.size()))];
        }
        break;
      case ArenaRewardData::kGold:
        card.kind = kArenaCardGold;
        card.id = row.text;
        break;
      case ArenaRewardData::kAbilityUpgrade:
        if (!pools.upgrades.empty()) {
          const ArenaUpgradeCandidate upgrade = chooseAbilityUpgrade(pools.upgrades);
          card.kind = kArenaCardAbilityUpgrade;
          card.upgrade = upgrade.progress;
          card.upgradeCharacter = upgrade.character;
        }
        break;
      default:
        break;
    }
    gx::engineLog("DEBUG: Card #%i Type: %s", static_cast<int>(i), arenaRewardCardKindName(card.kind));
  }
  return cards;
}

bool ArenaRewardDraw::findForcedUnlock(ArenaRewardList& rewards, ArenaCardReward* forced) {
  // Handles one row per call. When that row is erased, a later ForceUnlock row waits for the next
  // draw, and isDrawable keeps it out of the weighted choice meanwhile.
  const auto row = std::find_if(rewards.begin(), rewards.end(),
                                [](const auto& reward) { return reward->kind == ArenaRewardData::kForceUnlock; });
  if (row == rewards.end()) return false;
  Group* group = Group::getInstance();
  // A copy, because the erase below may free the row while the id is still in use.
  const std::string id = (*row)->text;
  const bool isCharacter = group->getCharacter(id) != nullptr;
  const AbilityData* ability = AbilityData::getById(id);
  if (!isCharacter && !ability) {
    if (!m_quiet) gx::engineLog("Arena rewards: ForceUnlock \"%s\" names no character or ability; left out", id.c_str());
    rewards.erase(row);
    return false;
  }
  // An id of both kinds is checked as a character and shown as an ability.
  const bool unlocked = isCharacter ? group->isCharacterUnlocked(id) : group->isAbilityUnlocked(id);
  if (unlocked) {
    rewards.erase(row);
    return false;
  }
  // canDraw passes null, as it needs only the answer.
  if (forced) {
    forced->kind = ability ? kArenaCardAbility : kArenaCardCharacter;
    forced->id = id;
  }
  return true;
}

void ArenaRewardDraw::buildPools(ArenaRewardList& rewards, Pools& pools) {
  // The index moves on only when the row stays, since an erase shifts the next row into its place.
  // Gold and ForceUnlock rows add nothing to the pools and are not erased by this loop.
  for (size_t i = 0; i < rewards.size();) {
    const ArenaRewardData& row = *rewards[i];
    bool empty = false;
    if (row.kind == ArenaRewardData::kCharacterList) {
      std::vector<std::string> ids = loadRandomRewardList(row.text, false);
      empty = ids.empty();
      pools.characters.insert(pools.characters.end(), ids.begin(), ids.end());
    } else if (row.kind == ArenaRewardData::kAbilityList) {
      std::vector<std::string> ids = loadRandomRewardList(row.text, true);
      filterLearnableAbilities(ids);
      empty = ids.empty();
      pools.abilities.insert(pools.abilities.end(), ids.begin(), ids.end());
    } else if (row.kind == ArenaRewardData::kAbilityUpgrade) {
      std::vector<ArenaUpgradeCandidate> candidates = collectUpgradeCandidates();
      empty = candidates.empty();
      pools.upgrades.insert(pools.upgrades.end(), candidates.begin(), candidates.end());
    }
    if (empty) {
      rewards.erase(rewards.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // The pools keep what the endless filter's rows brought in.
  if (m_endlessArena) {
    const int waves = m_wavesDefeated;
    rewards.erase(std::remove_if(rewards.begin(), rewards.end(), [waves](const auto& row) { return row->wave > waves; }),
                  rewards.end());
  }
}

// An id that the list names twice is kept twice and so has twice the chance in the pool.
std::vector<std::string> ArenaRewardDraw::loadRandomRewardList(const std::string& listName, bool abilityList) {
  Group* group = Group::getInstance();
  std::vector<std::string> ids;
  for (const std::string& id : m_listLoader->load(listName)) {
    const bool known = abilityList ? AbilityData::getById(id) != nullptr : group->getCharacter(id) != nullptr;
    if (!known) {
      if (!m_quiet) {
        gx::engineLog("Arena rewards: list %s names no %s \"%s\"; left out", listName.c_str(),
                      abilityList ? "ability" : "character", id.c_str());
      }
      continue;
    }
    const bool unlocked = abilityList ? group->isAbilityUnlocked(id) : group->isCharacterUnlocked(id);
    if (!unlocked) ids.push_back(id);
  }
  return ids;
}

// Expects ids of known abilities, as loadRandomRewardList returns them: the looked-up ability is
// used without a null check. The order of the remaining ids is kept.
void ArenaRewardDraw::filterLearnableAbilities(std::vector<std::string>& abilityIds) {
  Group* group = Group::getInstance();
  const auto learnable = [this, group](const std::string& id) {
    const AbilityData* ability = AbilityData::getById(id);
    for (Character* character : group->getCharactersWithAbility(ability)) {
      if (!m_quiet) {
        gx::engineLog("DEBUG RANDOM REWARDS: Character %s has Ability %s", character->getNameKey().c_str(),
                      ability->getName().c_str());
      }
      if (group->isCharacterUnlocked(character->getId())) return true;
    }
    return false;
  };
  abilityIds.erase(std::remove_if(abilityIds.begin(), abilityIds.end(),
                                  [&learnable](const std::string& id) { return !learnable(id); }),
                   abilityIds.end());
}

std::vector<ArenaUpgradeCandidate> ArenaRewardDraw::collectUpgradeCandidates() {
  Group* group = Group::getInstance();
  const int playerLevel = PlayerProfile::getInstance()->getPlayerLevel();
  std::vector<ArenaUpgradeCandidate> candidates;
  for (Character* character : group->getCharacters()) {
    if (!character->isUnlocked()) continue;
    // Taken by reference because the candidates point at the roster's own entries. They are usable
    // only while the character's list keeps those entries in place.
    for (AbilityProgress& progress : character->getAbilityProgressList()) {
      const AbilityData* ability = AbilityData::getById(progress.getAbilityId());
      if (!ability || !group->isAbilityUnlocked(ability->id) || progress.getLevel() >= ability->getMaxLevel()) continue;
      const AbilityLevelEntry* next = ability->getLevelEntry(progress.getLevel() + 1);
      // At level 3 this looks at the entry for level 4 and skips the ability while that entry asks
      // for a higher player level. Without an entry there is no level requirement.
      if (next && next->requiredPlayerLevel > playerLevel) continue;
      if (!m_quiet) gx::engineLog("Adding not max upgraded ability to list, id: %s", ability->getName().c_str());
      candidates.push_back({&progress, character});
    }
  }
  return candidates;
}

int ArenaRewardDraw::upgradeWeight(int64_t topPrice, int64_t price) {
  if (price <= 0) return 0;
  // With a top price of 1000, a price of 300 gives 3.83 and so weight 3, a price of 1000 gives 1,
  // and a price of 3000 gives 0.83 and so 0: prices above twice the top drop out of the choice.
  const float weight = static_cast<float>(topPrice) * (1.0f / static_cast<float>(price)) + 0.5f;
  // Written as a negation so that NaN also ends up here.
  if (!(weight > 0.0f)) return 0;
  // Converting a float beyond the range of int is undefined, so it is capped first.
  if (weight >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(weight);
}

ArenaUpgradeCandidate ArenaRewardDraw::chooseAbilityUpgrade(const std::vector<ArenaUpgradeCandidate>& pool) {
  if (pool.empty()) return {};
  const AbilityData* mostValuable = AbilityData::getMostValuable();
  // The reference price is the last level of the most valuable ability. Without such an ability it
  // is 0, and each weight comes out as 0.
  const int64_t top = mostValuable ? mostValuable->getUpgradePrice(mostValuable->getMaxLevel()) : 0;
  std::vector<int> weights;
  int64_t sum = 0;
  for (const ArenaUpgradeCandidate& candidate : pool) {
    const AbilityData* ability = AbilityData::getById(candidate.progress->getAbilityId());
    weights.push_back(ability ? upgradeWeight(top, ability->getUpgradePrice(candidate.progress->getLevel() + 1)) : 0);
    sum += weights.back();
  }
  // Without a usable price every weight is 0: the first candidate.
  size_t chosen = 0;
  if (sum > 0) {
    // With weights 3, 1 and 0, r runs from 1 to 4: 1 to 3 choose the first candidate, 4 the
    // second. A weight of 0 is never chosen here, because r stays at 1 or more.
    int64_t r = drawArenaRewardIndex(sum) + 1;
    for (size_t i = 0; i < pool.size(); ++i) {
      if (weights[i] >= r) {
        chosen = i;
        break;
      }
      r -= weights[i];
    }
  }
  const ArenaUpgradeCandidate& upgrade = pool[chosen];
  const AbilityData* ability = AbilityData::getById(upgrade.progress->getAbilityId());
  gx::engineLog("DEBUG Arena Rewards: Chosen Ability Upgrade %s, Level: %i",
                ability ? ability->getName().c_str() : upgrade.progress->getAbilityId().c_str(),
                upgrade.progress->getLevel() + 1);
  return upgrade;
}

}  // namespace vorrak
