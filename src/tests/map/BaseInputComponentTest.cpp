/*
 * Checks that input components take their settings only when they have an owner, and that the
 * touch bookkeeping can be cleared at one stroke. That bookkeeping is static and shared between
 * all input components, so a touch claimed by one counts for the others as well.
 */
#include "../core/CoreTestSupport.h"
#include "map/BaseInputComponent.h"

namespace vorrak::test {
namespace {

/// Claims touches through the shared touch state, as the map input does.
class ClaimingInput : public BaseInputComponent {
 public:
  // Updates owner, active touch and count together; the three describe the same touches and have
  // to agree.
  void claim(int touch) {
    touchOwners()[touch] = this;
    activeTouches()[touch] = true;
    ++activeTouchCount();
  }
  static size_t owned() { return touchOwners().size(); }
  static size_t active() { return activeTouches().size(); }
  static int count() { return activeTouchCount(); }
};

using BaseInputComponentTest = CoreTest;

TEST_F(BaseInputComponentTest, InitStoresTheInputSettingsOnlyWithAnOwner) {
  auto* owner = new GameObject();
  owner->init(nullptr);
  ClaimingInput orphan;
  // Fails for want of an owner and must leave the defaults: none of the values passed in may
  // stick.
  EXPECT_FALSE(orphan.init(nullptr, 1, "map-input", 5, true, true));
  EXPECT_EQ(orphan.getTouchPriority(), 0);
  EXPECT_FALSE(orphan.isCheckTouchArea());
  EXPECT_FALSE(orphan.isPinchEnabled());
  ClaimingInput input;
  ASSERT_TRUE(input.init(owner, 1, "map-input", 5, true, true));
  EXPECT_EQ(input.getTouchPriority(), 5);
  EXPECT_TRUE(input.isCheckTouchArea());
  EXPECT_TRUE(input.isPinchEnabled());
  EXPECT_EQ(input.getName(), "map-input");
  owner->release();
}

TEST_F(BaseInputComponentTest, ResettingTheTouchStateForgetsEveryTouch) {
  // Two separate components claim one touch each, and one reset clears both claims.
  ClaimingInput a, b;
  a.claim(1);
  b.claim(2);
  EXPECT_EQ(ClaimingInput::owned(), 2u);
  BaseInputComponent::resetTouchState();
  EXPECT_EQ(ClaimingInput::owned(), 0u);
  EXPECT_EQ(ClaimingInput::active(), 0u);
  EXPECT_EQ(ClaimingInput::count(), 0);
}

}  // namespace
}  // namespace vorrak::test
