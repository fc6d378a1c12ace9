#ifndef VORRAK_UNITS_AIRPLANEANIMATION_H
#define VORRAK_UNITS_AIRPLANEANIMATION_H

#include <string>

#include "base/GxGeometry.h"
#include "core/Component.h"

namespace gx {
class GxAction;
class GxAnimation;
class GxNode;
class GxSprite;
class GxSpriteFrame;
}  // namespace gx

namespace vorrak {

class AirplaneShadowModifier;
class Unit;

/// The look of an airplane ("airplane_animation", id 2): the propeller on the figure, still
/// while landed and spinning in flight; the shadow on the ground under it, faint while the
/// figure hovers 16 points up; take-off, landing and the hover as movements of the unit's
/// visual; fades on hiding, showing and death. Its sprites are named after the visual name:
/// "propellerStill <name>", "<name> Shadow" and the animation "Propeller-<name>".
class AirplaneAnimation : public Component {
 public:
  static constexpr const char* kName = "airplane_animation";
  /// How high a flying airplane's figure hovers, in points.
  static constexpr float kFlightHeight = 16.0f;
  /// The altitude control's opacity while flying; the shadow shows 100 × visibility / 255.
  static constexpr unsigned char kFlyingShadowOpacity = 100;

  /// Autoreleased; null when init fails (no owner).
  static AirplaneAnimation* create(GameObject* owner, const std::string& visualName, int id, const char* name);
  ~AirplaneAnimation() override;

  using Component::init;
  /// Builds the propeller on the unit's visual node and the shadow under it, both in the pose
  /// the airplane component reports, and registers for tasks 91, 92, 23, 18, 55, 99, 100.
  bool init(GameObject* owner, const std::string& visualName, int id, const char* name);
  void handleTask(const TaskData& task) override;
  /// Releases what it holds; its sprites stay with their parents.
  void dispose() override;

  /// The landed or the flying pose at once.
  void setLanded(bool landed);

  gx::GxSprite* getPropeller() const { return m_propeller; }
  gx::GxSprite* getShadow() const { return m_shadow; }
  AirplaneShadowModifier* getShadowVisibility() const { return m_shadowVisibility; }
  AirplaneShadowModifier* getShadowAltitude() const { return m_shadowAltitude; }
  /// Seconds of half a hover cycle: 0.45 to 0.54.
  float getHoverPeriod() const { return m_hoverPeriod; }
  bool isDestroyed() const { return m_destroyed; }

 private:
  /// The node of the unit's visual, or null.
  gx::GxNode* getVisualNode() const;
  /// The visual node's resting place: the centre of its size.
  gx::GxPoint getRestPosition() const;
  bool skipsAnimations() const;
  void stopMovements(gx::GxNode* visual);
  void showPropellerStill();
  void spinPropeller();
  void onTakeOffDone();
  void land();
  void takeOff();
  void die();
  void show(float duration);
  void hide(float duration, float delay);

  Unit* m_unit = nullptr;  ///< not retained
  // Retained until dispose: the sprites, the propeller's frame and animation, the movements.
  gx::GxSprite* m_propeller = nullptr;
  gx::GxSpriteFrame* m_propellerStillFrame = nullptr;
  gx::GxAnimation* m_propellerAnimation = nullptr;
  gx::GxSprite* m_shadow = nullptr;
  AirplaneShadowModifier* m_shadowVisibility = nullptr;  ///< a child of the shadow
  AirplaneShadowModifier* m_shadowAltitude = nullptr;    ///< a child of the shadow
  gx::GxAction* m_hoverAction = nullptr;
  gx::GxAction* m_takeOffAction = nullptr;
  gx::GxAction* m_landAction = nullptr;
  float m_hoverPeriod = 0.45f;
  bool m_destroyed = false;
};

}  // namespace vorrak

#endif
