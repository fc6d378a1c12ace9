#ifndef VORRAK_WORLDMAP_WORLDMAPOFFERS_H
#define VORRAK_WORLDMAP_WORLDMAPOFFERS_H

#include <cstdint>
#include <functional>
#include <vector>

namespace vorrak {

class Group;
class PlayerProfile;
class ShopItem;

/// One shop offer the world map may present on its own, with the weight it is drawn with.
struct WorldMapOffer {
  enum Kind : int { kHealAll = 0, kDoubleRegeneration = 1, kExtraGroupSlot = 2, kDoubleXp = 3, kRemoveAds = 4 };

  int kind = kHealAll;
  const char* name = "";     ///< the name the remote configuration weighs it by
  const char* textKey = "";  ///< the popup's title
  int32_t weight = 0;
};

/// The world map's timed shop offers: which are candidates, which one a draw lands on, and the
/// process-wide time of the last offer, read on the UI clock.
class WorldMapOffers {
 public:
  /// Largest weight a candidate keeps: the weights are remote values, and their sum must fit
  /// the draw's int.
  static const int32_t kMaxWeight;

  /// The offers whose condition holds and for which the profile holds a weight above 0, in the
  /// order ExtraGroupSlot, DoubleRegeneration, DoubleXP, RemoveAds, HealAll.
  static std::vector<WorldMapOffer> collectCandidates(const PlayerProfile& profile, const Group& group);
  static int sumWeights(const std::vector<WorldMapOffer>& candidates);
  /// The candidate a draw r in [0, sum of weights) lands on; null outside.
  static const WorldMapOffer* choose(const std::vector<WorldMapOffer>& candidates, int r);

  /// False on the first call, which starts the clock; later true once more than `timeoutSeconds`
  /// have passed since the last offer.
  static bool isGateOpen(int timeoutSeconds);
  /// The last offer time becomes now.
  static void markOffered();
  /// Forgets the last offer time, as at process start.
  static void resetLastOfferTime();

  /// The shop card of the offer at scale 1.4; a purchase runs `afterPurchase`. Null when the
  /// card cannot be made (no catalogue row).
  static ShopItem* createItem(const WorldMapOffer& offer, std::function<void()> afterPurchase);
};

}  // namespace vorrak

#endif
