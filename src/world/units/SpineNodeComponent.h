#ifndef VORRAK_UNITS_SPINENODECOMPONENT_H
#define VORRAK_UNITS_SPINENODECOMPONENT_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "units/BaseVisualComponent.h"

namespace gx {
class GxAction;
class GxNodeRGBA;
class GxSprite;
}  // namespace gx

namespace skeletal {
struct Event;
}

namespace spine {
class GxSpineSkeletonNode;
}

namespace vorrak {

class AnimatedSpineNode;
class BuffEffectData;
class MapObject;

/// The visual component of units and skeletal map objects: plays the states of its base on an
/// AnimatedSpineNode, takes the table's cross-fade times, and returns to the target state on
/// the frame after a one-shot ends. For units it also shows the conditions (shackle, silence
/// and stun skeletons on the head, ice crystals) and one skeleton per active buff that has a
/// visual, and starts the effect skeletons that "start_animation" events name.
class SpineNodeComponent : public BaseVisualComponent {
 public:
  /// Autoreleased; null when the skeleton file cannot be loaded.
  static SpineNodeComponent* create(GameObject* owner, int id, const char* name, const std::string& skeletonFile,
                                    const std::string& skinName);
  ~SpineNodeComponent() override;

  using BaseVisualComponent::init;
  /// Makes the visual, adds it to the unit's living node (or the owner's node) and starts the
  /// effective state.
  virtual bool init(GameObject* owner, int id, const char* name, const std::string& skeletonFile,
                    const std::string& skinName);
  /// Tasks 119 and 123 for the owning unit; the rest go to the base.
  void handleTask(const TaskData& task) override;
  /// Releases the visual and the condition overlays and cancels a pending continuation; the
  /// visual stays in the node tree.
  void dispose() override;

  bool hasAnimation(const std::string& animationName) override;
  float getAnimationDuration(const std::string& animationName) override;
  /// The animation already current on track 0 is not restarted.
  void playAnimation(const std::string& animationName, bool loop) override;
  gx::GxNode* getNode() override;
  void setShaderProgram(gx::GxGLProgram* program) override;
  bool attachNodeToBone(const std::string& boneName, gx::GxNode* node, int z) override;
  void detachNodesFromBone(const std::string& boneName) override;
  void hide() override;
  void show() override;
  gx::GxRect getBounds() override;
  void setBounds(const gx::GxRect& bounds) override;
  bool containsPoint(const gx::GxPoint& point) override;

  virtual void onAnimationEvent(int trackIndex, const skeletal::Event& event);
  /// Ignored while a new animation is being set; otherwise schedules continueAfterAnimation for
  /// the next frame, once.
  virtual void onAnimationEnd(int trackIndex);
  virtual void continueAfterAnimation();
  /// Kind: 0 shackled, 1 silenced, 2 stunned, 3 frozen.
  virtual void onUnitStateChanged(int kind, bool on);
  /// The definitions of the unit's effects in list order; buffs that left lose their visual.
  virtual void onUnitBuffsChanged(const std::vector<const BuffEffectData*>& effects);

  AnimatedSpineNode* getVisual() const { return m_visual; }
  /// The overlays shown; null when not.
  gx::GxSprite* getShackleOverlay() const { return m_shackleOverlay; }
  spine::GxSpineSkeletonNode* getSilenceOverlay() const { return m_silenceOverlay; }
  spine::GxSpineSkeletonNode* getStunOverlay() const { return m_stunOverlay; }
  gx::GxNodeRGBA* getIceNode() const { return m_iceNode; }
  /// The buff visual of a definition, or null.
  AnimatedSpineNode* getBuffVisual(const BuffEffectData* definition) const;

 private:
  /// Sets the entry's end and event listeners.
  void listenToCurrentEntry();
  void cancelContinuation();
  Unit* getOwnerUnit() const;
  gx::GxNode* getMapObjectNode() const;
  void dispatchSound(const char* soundName);
  void showShackle(Unit* unit);
  /// Shows the looping skeleton on the head bone, or takes it away; nothing shows without the
  /// skeleton file or the bone.
  void switchHeadOverlay(spine::GxSpineSkeletonNode*& overlay, bool on, const std::string& skeletonFile,
                         const std::string& skinName, const std::string& animationName);
  void showIce(Unit* unit);
  void addBuffVisual(const BuffEffectData* definition, bool hidden);
  void removeBuffVisual(const BuffEffectData* definition, const std::shared_ptr<AnimatedSpineNode>& node,
                        bool hidden);

  AnimatedSpineNode* m_visual = nullptr;  ///< retained
  GameObject* m_owner = nullptr;          ///< not retained
  MapObject* m_mapObject = nullptr;       ///< not retained
  gx::GxAction* m_pendingContinuation = nullptr;
  gx::GxSprite* m_shackleOverlay = nullptr;
  spine::GxSpineSkeletonNode* m_silenceOverlay = nullptr;
  spine::GxSpineSkeletonNode* m_stunOverlay = nullptr;
  gx::GxNodeRGBA* m_iceNode = nullptr;
  std::map<const BuffEffectData*, std::shared_ptr<AnimatedSpineNode>> m_buffVisuals;
  bool m_playing = false;
};

}  // namespace vorrak

#endif
