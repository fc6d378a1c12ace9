#ifndef VORRAK_SHOP_ARENAREWARDBOXCARD_H
#define VORRAK_SHOP_ARENAREWARDBOXCARD_H

#include <functional>
#include <string>

#include "layers/GxLayer.h"
#include "shop/ArenaRewardDraw.h"

namespace gx {
class GxNodeRGBA;
class GxSprite;
}  // namespace gx
namespace spine {
class GxSpineSkeletonData;
class GxSpineSkeletonNode;
}  // namespace spine

namespace vorrak {

class AbilityDescriptionPage;
class ArenaRewardBox;
class LongpressIndicator;
class UnitDescriptionTooltip;

/// One card of the arena reward box: a skeleton that lies face down, is mixed, turns over when
/// tapped to show the reward the draw gave it (handing the box the action that grants it) and
/// turns back for a reroll. Face up, a long press opens a page on its character or ability.
class ArenaRewardBoxCard : public gx::GxLayer {
 public:
  static constexpr const char* kSkeletonFile = "hud/reward_card_flip/card_flip.json";

  /// Autoreleased; null when init fails (the card's skeleton cannot be read).
  static ArenaRewardBoxCard* create(ArenaRewardBox* box);
  ~ArenaRewardBoxCard() override;
  bool init() override;
  /// Advances a long press; a complete one opens the card's page.
  void update(float dt) override;
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) override {}
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override {}

  void setRewardType(int32_t kind) { m_rewardKind = kind; }
  int32_t getRewardType() const { return m_rewardKind; }
  void setRewardId(const std::string& id) { m_rewardId = id; }
  const std::string& getRewardId() const { return m_rewardId; }
  /// The roster character's entry and the character; neither is owned.
  void setAbilityUpgrade(AbilityProgress* upgrade, Character* character);
  AbilityProgress* getAbilityUpgrade() const { return m_upgrade; }

  void setClickable(bool clickable) { m_clickable = clickable; }
  bool isClickable() const { return m_clickable; }
  bool isFlipped() const { return m_flipped; }
  /// On: the shine behind the card fades in and pulses; off: it vanishes.
  void setBackgroundGlowEnabled(bool on);

  /// Turns face up: the face is built when the animation fires its event, the box hears at
  /// once and is set to state 3 when the turn ends.
  void flip();
  /// Turns face down (the face goes at the animation's event), then runs the function.
  void flipBack(std::function<void()> onDone);
  /// Plays the mix, then runs the function.
  void playMixAnimation(std::function<void()> onDone);
  /// Builds the face of the reward and hands the box its accept action.
  void onAddAdditionalContent();
  void onRemoveAdditionalContent();
  void startLongpress();
  void stopLongpress();
  void showUnitDescriptionPage();
  void showAbilityDescriptionPage();

  /// "icon_gold_" and the size of the amount: "s" below 1000, "m", "l" from 2500, "xl" from
  /// 5000, "xxl" from 10000.
  static std::string goldIconName(int amount);

  spine::GxSpineSkeletonNode* getCardSkeleton() const { return m_cardSkeleton; }
  gx::GxSprite* getGlowSprite() const { return m_glowSprite; }
  /// Null until the first face.
  gx::GxNode* getFaceNode() const { return m_faceNode; }
  LongpressIndicator* getLongpressIndicator() const { return m_longpress; }
  UnitDescriptionTooltip* getUnitPage() const { return m_unitPage; }
  AbilityDescriptionPage* getAbilityPage() const { return m_abilityPage; }

 private:
  explicit ArenaRewardBoxCard(ArenaRewardBox* box) : m_box(box) {}
  /// Runs the function once the named animation's length has passed.
  void afterAnimation(const std::string& animation, std::function<void()> function);
  /// The icon, the frame and the accept action of the reward; false for a card without one.
  bool buildFace(gx::GxNodeRGBA* content);
  spine::GxSpineSkeletonNode* createEffectSkeleton(const std::string& animation);

  spine::GxSpineSkeletonNode* m_cardSkeleton = nullptr;  ///< retained
  spine::GxSpineSkeletonNode* m_glowSkeleton = nullptr;  ///< retained
  spine::GxSpineSkeletonNode* m_starSkeleton = nullptr;  ///< retained
  gx::GxSprite* m_glowSprite = nullptr;                  ///< retained
  gx::GxNode* m_faceNode = nullptr;                      ///< retained
  spine::GxSpineSkeletonData* m_skeletonData = nullptr;  ///< retained
  ArenaRewardBox* m_box;
  int32_t m_rewardKind = kArenaCardNone;
  std::string m_rewardId;
  AbilityProgress* m_upgrade = nullptr;
  Character* m_upgradeCharacter = nullptr;
  bool m_clickable = true;
  bool m_flipped = false;
  LongpressIndicator* m_longpress = nullptr;     ///< retained
  UnitDescriptionTooltip* m_unitPage = nullptr;  ///< retained
  AbilityDescriptionPage* m_abilityPage = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
