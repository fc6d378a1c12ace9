/*
 * Opens the fifth portrait of a party row for players who hold the bonus and plays the effect once
 * per profile. Screens may call it repeatedly, since the profile's flag stops a second effect.
 */
#include "worldmap/FifthSlotUnlock.h"

#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "data/PlayerProfile.h"
#include "framework/core/GxActionSuicide.h"
#include "ui/CharacterOverview.h"
#include "units/AnimatedSpineNode.h"
#include "worldmap/GroupMemberPortrait.h"

namespace vorrak {

namespace {

constexpr int kFifthSlotBonus = 2;
constexpr int kFifthPortraitIndex = 4;
constexpr int kFifthSlotEffectZ = 10000;
constexpr const char* kFifthSlotEffectSkeleton = "menu/unlock_slot_fx.json";

}  // namespace

bool playFifthSlotUnlock(gx::GxNode* layer, CharacterOverview* row) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  if (!layer || !row || !profile->hasBonus(kFifthSlotBonus)) return false;
  GroupMemberPortrait* portrait = row->getPortrait(kFifthPortraitIndex);
  if (!portrait) return false;
  // Comes before the check of the flag, so a row built anew later still gets its open portrait.
  portrait->setLocked(false);
  if (profile->isFifthSlotUnlockShown()) return false;
  // Recorded before the effect is loaded: if loading fails, later calls do not try again.
  profile->setFifthSlotUnlockShown(true);

  AnimatedSpineNode* effect = AnimatedSpineNode::create(nullptr, kFifthSlotEffectSkeleton, "default");
  if (!effect) {
    GXLOG("playFifthSlotUnlock: the effect '%s' could not be loaded", kFifthSlotEffectSkeleton);
    return false;
  }
  float seconds = 0;
  effect->playAnimationOnce("stand_idle", nullptr, &seconds);
  const gx::GxSize size = portrait->getContentSize();
  // The portrait and the effect have different parents, so the centre goes through world space
  // into the layer's coordinates.
  const gx::GxPoint centre = portrait->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2));
  effect->setPosition(layer->convertToNodeSpace(centre));
  layer->addChild(effect, kFifthSlotEffectZ);
  effect->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(seconds), zqutil::GxActionSuicide::create()));
  return true;
}

}  // namespace vorrak
