#ifndef VORRAK_UNITS_BASEVISUALCOMPONENT_H
#define VORRAK_UNITS_BASEVISUALCOMPONENT_H

#include <cstdint>
#include <string>

#include "base/GxGeometry.h"
#include "core/VisualComponent.h"

namespace gx {
class GxGLProgram;
class GxNode;
}  // namespace gx

namespace vorrak {

class Unit;

/// The component "drawable" that shows a game object, and the named visual state it shows: the
/// target state follows the owner's condition flags and a base state; one-shot states and the
/// transitions of the animation table play once and then give way to it again. Subclasses play
/// the animations; this class only decides which.
///
/// Flag bits: 0 moving, 1 channeling, 2 frozen, 3 stunned, 4 shackled, 5 silenced (4 and 5
/// only record overlays). A state becomes an animation name through the variant: "<state>_0<n>"
/// when the visual has it, else the state itself.
class BaseVisualComponent : public VisualComponent {
 public:
  enum Flag { kMoving = 0, kChanneling = 1, kFrozen = 2, kStunned = 3, kShackled = 4, kSilenced = 5 };

  /// The unit's visual: the one its map representation shows, else its component "drawable";
  /// null for none.
  static BaseVisualComponent* ofUnit(Unit* unit);

  /// Also registers for the tasks 127, 124, 111, 114, 115 and 5.
  bool init(GameObject* owner, int id, const char* name) override;
  void handleTask(const TaskData& task) override;

  // What the subclass shows. Without animations the base has none.
  virtual bool hasAnimation(const std::string& animationName) { return false; }
  /// Seconds; 0 when there is no such animation.
  virtual float getAnimationDuration(const std::string& animationName) { return 0.0f; }
  virtual void playAnimation(const std::string& animationName, bool loop) {}
  virtual void onStateFlagChanged(int bit, bool on) {}
  virtual void onStateChanged(const std::string& stateName) {}
  virtual void setShaderProgram(gx::GxGLProgram* program) {}
  /// False when there is no such bone.
  virtual bool attachNodeToBone(const std::string& boneName, gx::GxNode* node, int z) { return false; }
  virtual void detachNodesFromBone(const std::string& boneName) {}
  virtual void hide() {}
  virtual void show() {}
  /// Horizontal centre and foot as origin, then width and height.
  virtual gx::GxRect getBounds() { return gx::GxRect(); }
  virtual void setBounds(const gx::GxRect& bounds) {}

  /// Runs updateState when the name changes.
  void setBaseState(const std::string& stateName);
  void setStateFlag(int bit);
  void clearStateFlag(int bit);
  /// Makes the effective state the target and starts it looping, unless it is the target
  /// already (even while a one-shot shows).
  void updateState();
  /// Starts a state, through the table's transition into it when the visual has that one. A
  /// state the visual lacks changes nothing.
  void setState(const std::string& stateName, bool loop);
  /// Once.
  void playState(const std::string& stateName) { setState(stateName, false); }
  /// The target state, looping; after a one-shot or transition has ended.
  void continueToTargetState() { setState(m_targetState, true); }
  /// One-shots by index: 0 "pre_move", 1 "pre_move_move", 2 "post_move", 3 "stand_attack",
  /// 4 "channeling_loop", 5 "hit"; any other index "stand_idle". Those of the table are refused
  /// while frozen or stunned.
  void playOneShot(int index);
  bool hasOneShot(int index);
  float getOneShotDuration(int index);
  /// 0 when the visual lacks the state's animation.
  float getStateDuration(const std::string& stateName);
  bool hasStateAnimation(const std::string& stateName);
  std::string resolveAnimationName(const std::string& stateName);
  /// Frozen, stunned, moving, channeling, the base state, else "stand_idle".
  std::string getEffectiveState() const;

  GameObject* getOwner() const { return m_owner; }
  uint32_t getStateFlags() const { return m_flags; }
  bool hasStateFlag(int bit) const { return (m_flags >> bit) & 1u; }
  const std::string& getBaseState() const { return m_baseState; }
  const std::string& getTargetState() const { return m_targetState; }
  const std::string& getCurrentState() const { return m_currentState; }
  int getVariant() const { return m_variant; }

 private:
  /// At most `hops` transitions more, so that a circle in the table cannot run without end.
  void setStateWithin(const std::string& stateName, bool loop, size_t hops);
  bool isFrozenOrStunned() const { return hasStateFlag(kFrozen) || hasStateFlag(kStunned); }
  void setVariant(int variant);
  void onDamageTaken(const TaskData& task);

  GameObject* m_owner = nullptr;  ///< not retained
  uint32_t m_flags = 0;
  std::string m_baseState;
  std::string m_targetState;
  std::string m_currentState;
  int m_variant = -1;
};

}  // namespace vorrak

#endif
