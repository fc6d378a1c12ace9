/*
 * Tests how the world map picks an offer to show: which offers become candidates, how a weighted
 * draw chooses among them, and when enough time has passed for another. The fixture gives the
 * profile store a single unit and replaces the UI clock with one the tests move by hand. Offer
 * weights, one-time flags, bonuses and the roster's wounds are set on the shared profile and
 * group, then read back through the candidate list. The time of the last offer outlives a test, so
 * it is reset on both sides of each one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "../data/ProfileTestSupport.h"
#include "core/UiClock.h"
#include "data/LevelDatabase.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "party/Group.h"
#include "worldmap/WorldMapOffers.h"

namespace vorrak::test {
namespace world_map_offers_test {

// Keeps the order of the offers, so comparisons check the candidates' order as well as their
// presence.
std::vector<std::string> namesOf(const std::vector<WorldMapOffer>& offers) {
  std::vector<std::string> names;
  for (const WorldMapOffer& offer : offers) names.push_back(offer.name);
  return names;
}

/// A profile with the offers' weights and a roster of one character, on a UI clock of its own.
class WorldMapOffersTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    levelStores().units = std::vector<UnitData>(1);
    levelStores().units[0].id = "offer_medic";
    levelStores().units[0].role = 1;
    ASSERT_EQ(Group::getInstance()->getRoster().size(), 1u);
    m_now = UiTimePoint(std::chrono::seconds(5000));
    // The clock reads m_now at each call, so a test passes time by adding to it. The lambda holds
    // this fixture's pointer, which is why TearDown must take the clock away before the fixture is
    // gone.
    setUiClock([this] { return m_now; });
    WorldMapOffers::resetLastOfferTime();
  }
  void TearDown() override {
    WorldMapOffers::resetLastOfferTime();
    setUiClock(nullptr);
    ProfileTest::TearDown();
    levelStores().units.clear();
  }

  static PlayerProfile& profile() { return *PlayerProfile::getInstance(); }
  static Group& group() { return *Group::getInstance(); }
  static void weighAll(int32_t weight) {
    for (const char* name : {"ExtraGroupSlot", "DoubleRegeneration", "DoubleXP", "RemoveAds", "HealAll"}) {
      profile().setOfferWeight(name, weight);
    }
  }
  static void woundTheRoster() { group().getRoster()[0].setMissingHealth(12); }

  UiTimePoint m_now;
};

// With weights 1 and 3 the sum is 4: r = 0 falls to the first candidate, 1 to 3 to the second, and
// 4 or -1 lies outside the draw and yields null.
TEST_F(WorldMapOffersTest, TheDrawWalksTheCandidatesInTheirOrder) {
  const std::vector<WorldMapOffer> candidates{{WorldMapOffer::kExtraGroupSlot, "ExtraGroupSlot", "", 1},
                                              {WorldMapOffer::kDoubleRegeneration, "DoubleRegeneration", "", 3}};
  ASSERT_EQ(WorldMapOffers::sumWeights(candidates), 4);
  const struct {
    int r;
    const char* chosen;  ///< null: none
  } rows[] = {{0, "ExtraGroupSlot"}, {1, "DoubleRegeneration"}, {3, "DoubleRegeneration"}, {4, nullptr},
              {-1, nullptr}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.r);
    const WorldMapOffer* chosen = WorldMapOffers::choose(candidates, row.r);
    if (!row.chosen) {
      EXPECT_EQ(chosen, nullptr);
    } else {
      ASSERT_NE(chosen, nullptr);
      EXPECT_STREQ(chosen->name, row.chosen);
    }
  }
  EXPECT_EQ(WorldMapOffers::choose({}, 0), nullptr);
}

TEST_F(WorldMapOffersTest, OnlyWeighedOffersWhoseConditionHoldsAreCandidates) {
  // Every offer gets the same positive weight, so whatever is absent below was kept out by its
  // condition.
  weighAll(2);
  EXPECT_EQ(namesOf(WorldMapOffers::collectCandidates(profile(), group())),
            (std::vector<std::string>{"ExtraGroupSlot", "DoubleRegeneration", "DoubleXP"}))
      << "ads are off, and nobody needs care";

  woundTheRoster();
  EXPECT_EQ(WorldMapOffers::collectCandidates(profile(), group()).size(), 3u) << "the first heal-all is free";
  profile().setOneTimeFlag(0);
  EXPECT_EQ(namesOf(WorldMapOffers::collectCandidates(profile(), group())).back(), "HealAll");

  // A weight of 0 or below, or none at all, takes an offer out; so does having bought it.
  profile().setOfferWeight("DoubleRegeneration", 0);
  profile().setOfferWeight("DoubleXP", -5);
  // Bonus 2 removes ExtraGroupSlot; the two weights above removed the double offers, which leaves
  // HealAll alone.
  profile().setBonus(2);
  EXPECT_EQ(namesOf(WorldMapOffers::collectCandidates(profile(), group())), (std::vector<std::string>{"HealAll"}));

  for (int bonus : {3, 10}) profile().setBonus(bonus);
  // Positive weights return to all five, so only the bonuses and the healed roster can empty the
  // list.
  weighAll(7);
  group().healAll();
  EXPECT_TRUE(WorldMapOffers::collectCandidates(profile(), group()).empty()) << "everything bought, nobody wounded";
}

TEST_F(WorldMapOffersTest, HugeRemoteWeightsAreCappedSoTheirSumFitsTheDraw) {
  weighAll(std::numeric_limits<int32_t>::max());
  woundTheRoster();
  profile().setOneTimeFlag(0);
  const std::vector<WorldMapOffer> candidates = WorldMapOffers::collectCandidates(profile(), group());
  ASSERT_EQ(candidates.size(), 4u);
  for (const WorldMapOffer& offer : candidates) EXPECT_EQ(offer.weight, WorldMapOffers::kMaxWeight);
  const int sum = WorldMapOffers::sumWeights(candidates);
  EXPECT_GT(sum, 0);
  // The product is taken in 64 bits so that the expected value cannot itself overflow.
  EXPECT_EQ(static_cast<int64_t>(sum), int64_t{4} * WorldMapOffers::kMaxWeight);
  // The highest valid draw, sum - 1, must land on the last candidate.
  ASSERT_NE(WorldMapOffers::choose(candidates, sum - 1), nullptr);
  EXPECT_STREQ(WorldMapOffers::choose(candidates, sum - 1)->name, "HealAll");
  EXPECT_STREQ(WorldMapOffers::choose(candidates, 0)->name, "ExtraGroupSlot");
}

TEST_F(WorldMapOffersTest, TheFirstCheckStartsTheClockAndAnOfferRestartsIt) {
  EXPECT_FALSE(WorldMapOffers::isGateOpen(60)) << "the first check only starts the clock";
  m_now += std::chrono::seconds(60);
  EXPECT_FALSE(WorldMapOffers::isGateOpen(60)) << "more than the timeout must pass";
  m_now += std::chrono::milliseconds(1);
  EXPECT_TRUE(WorldMapOffers::isGateOpen(60));
  WorldMapOffers::markOffered();
  m_now += std::chrono::seconds(30);
  // Only 30 s have passed since the offer, but over 90 s since the first check, so a closed gate
  // proves that markOffered restarted the wait.
  EXPECT_FALSE(WorldMapOffers::isGateOpen(60));
  m_now += std::chrono::seconds(31);
  EXPECT_TRUE(WorldMapOffers::isGateOpen(60));
}

}  // namespace world_map_offers_test
}  // namespace vorrak::test
