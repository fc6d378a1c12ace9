#ifndef VORRAK_HUD_NEWABILITIESEFFECT_H
#define VORRAK_HUD_NEWABILITIESEFFECT_H

#include <vector>

#include "actions/GxActionInterval.h"
#include "actions/GxCallFunc.h"
#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxSprite;
}
namespace solvane {
class ScissorNode;
}

namespace vorrak {

class AbilityProgress;

/// The level end's announcement of new abilities or upgrades: a green round button fades in
/// amid sparks, a banner unrolls to its right, a glow flashes, and after a pause the whole
/// effect fades out, calls its target back at 5.0 s and removes itself.
class NewAbilitiesEffect : public gx::GxNodeRGBA {
 public:
  /// Autoreleased. The look does not depend on the abilities; missing frames leave their parts
  /// empty. The target is called with the callback when the effect has faded out.
  static NewAbilitiesEffect* create(const std::vector<AbilityProgress>& abilities, gx::GxObject* target,
                                    gx::SEL_CallFunc callback);
  ~NewAbilitiesEffect() override;
  using gx::GxNodeRGBA::init;
  virtual bool init(const std::vector<AbilityProgress>& abilities, gx::GxObject* target, gx::SEL_CallFunc callback);

  /// The unrolling at eased progress t (0..1): the button slides left while the banner, right
  /// anchored in its clip, slides out to its right and fades in.
  void layoutProgress(float t);
  /// The banner leaves the clip for the effect itself; the clip is emptied and dropped, and the
  /// glow flashes.
  void finishUnrolling();

  gx::GxNodeRGBA* getContent() const { return m_content; }
  gx::GxSprite* getButton() const { return m_button; }
  gx::GxSprite* getBanner() const { return m_banner; }
  gx::GxSprite* getGlow() const { return m_glow; }
  /// Null once the banner has unrolled.
  solvane::ScissorNode* getClip() const { return m_clip; }

 private:
  void addSparks();

  gx::GxNodeRGBA* m_content = nullptr;  ///< holds the button and the sparks
  gx::GxSize m_halfButtonSize;
  gx::GxSprite* m_button = nullptr;
  gx::GxSprite* m_banner = nullptr;
  gx::GxSprite* m_glow = nullptr;
  solvane::ScissorNode* m_clip = nullptr;
};

/// Drives NewAbilitiesEffect::layoutProgress on its target until it has run to the end once.
class ActionNewAbilitiesEffectProgress : public gx::GxActionInterval {
 public:
  static ActionNewAbilitiesEffectProgress* create(float duration);

  /// Starts over: clears the finished flag.
  void startWithTarget(gx::GxNode* target) override;
  void update(float t) override;

 private:
  bool m_finished = false;
};

}  // namespace vorrak

#endif
