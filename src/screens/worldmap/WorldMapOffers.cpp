/*
 * Picks the shop offer the world map presents on its own and builds its card. A caller asks
 * isGateOpen whether enough time has passed, collects the candidates, draws a number below
 * sumWeights and passes it to choose, then has createItem make the card. Opening the gate does not
 * restart the wait; markOffered does. The time of the last offer is shared by the whole process,
 * while the weights come from the player's profile.
 */
#include "worldmap/WorldMapOffers.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

#include "core/UiClock.h"
#include "data/CurrencySpentReason.h"
#include "data/PlayerProfile.h"
#include "party/Group.h"
#include "shop/ShopData.h"
#include "shop/ShopItemCustom.h"
#include "shop/ShopLayer.h"

namespace vorrak {

namespace {

constexpr int kOfferFifthSlotBonus = 2;
constexpr int kOfferDoubleXpBonus = 3;
constexpr int kOfferDoubleRegenBonus = 10;
/// Set once the free first heal-all of the party screen was used.
constexpr int kOfferFreeHealUsedFlag = 0;
constexpr float kOfferItemScale = 1.4f;
constexpr char kHealAllIconFrame[] = "heal_all";

/// One row of the offer table: the offer and when it may be made.
struct WorldMapOfferRow {
  WorldMapOffer offer;
  bool (*applies)(const PlayerProfile& profile, const Group& group);
};

// The row order is the candidate order, and so decides which range of the draw belongs to which
// offer. The weight of 0 is a placeholder that collectCandidates replaces.
const WorldMapOfferRow kWorldMapOfferRows[] = {
    {{WorldMapOffer::kExtraGroupSlot, "ExtraGroupSlot", "T_SHOP_5TH_SLOT_DESCRIPTION", 0},
     [](const PlayerProfile& profile, const Group&) { return !profile.hasBonus(kOfferFifthSlotBonus); }},
    {{WorldMapOffer::kDoubleRegeneration, "DoubleRegeneration", "T_SHOP_FASTER_RECOVERY_OFFER", 0},
     [](const PlayerProfile& profile, const Group&) { return !profile.hasBonus(kOfferDoubleRegenBonus); }},
    {{WorldMapOffer::kDoubleXp, "DoubleXP", "T_SHOP_DOUBLE_XP_OFFER", 0},
     [](const PlayerProfile& profile, const Group&) { return !profile.hasBonus(kOfferDoubleXpBonus); }},
    {{WorldMapOffer::kRemoveAds, "RemoveAds", "T_SHOP_REMOVE_ADS_OFFER", 0},
     [](const PlayerProfile& profile, const Group&) { return profile.hasAds(); }},
    {{WorldMapOffer::kHealAll, "HealAll", "T_GAME_HEALALL_DESC", 0},
     [](const PlayerProfile& profile, const Group& group) {
       // Offered only while someone in the group needs care and the free heal has been used, so a
       // player is not asked to pay while it is still available.
       return group.countNeedingCare() >= 1 && profile.isOneTimeFlagSet(kOfferFreeHealUsedFlag);
     }},
};

constexpr int kWorldMapOfferKinds = static_cast<int>(sizeof(kWorldMapOfferRows) / sizeof(kWorldMapOfferRows[0]));

std::optional<UiTimePoint>& lastOfferTime() {
  static std::optional<UiTimePoint> time;
  return time;
}

}  // namespace

// With the five rows above and a 32-bit int the cap is 2147483647 / 5 = 429496729. Five capped
// weights add up to 2147483645, so sumWeights cannot overflow on the candidates collected here.
const int32_t WorldMapOffers::kMaxWeight = std::numeric_limits<int>::max() / kWorldMapOfferKinds;

std::vector<WorldMapOffer> WorldMapOffers::collectCandidates(const PlayerProfile& profile, const Group& group) {
  std::vector<WorldMapOffer> candidates;
  const PlayerProfile::StringIntMap& weights = profile.getOfferWeights();
  for (const WorldMapOfferRow& row : kWorldMapOfferRows) {
    // The weights are keyed by the offer's name; a missing name counts like a weight of 0 and
    // drops the offer.
    auto weight = weights.find(row.offer.name);
    if (weight == weights.end() || weight->second <= 0 || !row.applies(profile, group)) continue;
    WorldMapOffer offer = row.offer;
    offer.weight = std::min(weight->second, kMaxWeight);
    candidates.push_back(offer);
  }
  return candidates;
}

int WorldMapOffers::sumWeights(const std::vector<WorldMapOffer>& candidates) {
  int sum = 0;
  for (const WorldMapOffer& offer : candidates) sum += offer.weight;
  return sum;
}

// Walks the weights as adjoining ranges. With weights 5 and 3, a draw of 6 passes the first,
// becomes 1 and lands on the second; 8 runs off the end and gives null. The result points into the
// given vector, so it must not outlive it.
const WorldMapOffer* WorldMapOffers::choose(const std::vector<WorldMapOffer>& candidates, int r) {
  if (r < 0) return nullptr;
  for (const WorldMapOffer& offer : candidates) {
    if (r < offer.weight) return &offer;
    r -= offer.weight;
  }
  return nullptr;
}

bool WorldMapOffers::isGateOpen(int timeoutSeconds) {
  std::optional<UiTimePoint>& last = lastOfferTime();
  const UiTimePoint now = uiNow();
  if (!last) {
    last = now;
    return false;
  }
  // Strictly more: with a timeout of 60, exactly 60 seconds still keeps the gate shut.
  return now - *last > std::chrono::seconds(timeoutSeconds);
}

void WorldMapOffers::markOffered() { lastOfferTime() = uiNow(); }

void WorldMapOffers::resetLastOfferTime() { lastOfferTime().reset(); }

// The price of the heal-all card is read when the card is made, but the group is fetched again at
// the purchase, so the healing applies to the group as it is then.
ShopItem* WorldMapOffers::createItem(const WorldMapOffer& offer, std::function<void()> afterPurchase) {
  switch (offer.kind) {
    case WorldMapOffer::kHealAll: {
      Group* group = Group::getInstance();
      return ShopItemCustom::create(
          kSpentHealAll,
          [afterPurchase] {
            Group::getInstance()->healAll();
            // The callback may be empty; it runs after the healing, so it sees the healed group.
            if (afterPurchase) afterPurchase();
          },
          group->getHealAllPrice(), kHealAllIconFrame, "T_GAME_HEALALL", 0, kOfferItemScale);
    }
    case WorldMapOffer::kExtraGroupSlot:
      return ShopLayer::createAdditionalSlotItem(kOfferItemScale, std::move(afterPurchase));
    case WorldMapOffer::kDoubleRegeneration:
    case WorldMapOffer::kDoubleXp:
    case WorldMapOffer::kRemoveAds: {
      const std::string& product = offer.kind == WorldMapOffer::kDoubleRegeneration ? kProductDoubleRegen
                                   : offer.kind == WorldMapOffer::kDoubleXp         ? kProductDoubleXp
                                                                                    : kProductRemoveAds;
      const ShopDataEntry* entry = ShopData::getItem(product);
      // A product without a catalogue row gives no card, so the caller must handle null.
      return entry ? ShopItem::create(*entry, std::move(afterPurchase), kOfferItemScale) : nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace vorrak
