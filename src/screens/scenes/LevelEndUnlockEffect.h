#ifndef VORRAK_SCENES_LEVELENDUNLOCKEFFECT_H
#define VORRAK_SCENES_LEVELENDUNLOCKEFFECT_H

#include <functional>
#include <memory>
#include <string>

#include "actions/GxActionInterval.h"
#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxLabelTTF;
class GxSprite;
}  // namespace gx
namespace solvane {
class ScissorNode;
}

namespace vorrak {

class AbilityData;
class AbilityProgress;
class Character;
class ILocationData;
class UnitData;

/// The reward screens' announcement that something new is available: a stone-framed icon
/// appears amid bursting rings, a paper window with the text slides out from behind it and
/// glows, and after a hold everything fades, the finished function runs and the effect leaves
/// its parent (4.5 s in all). Its origin is the icon's centre at the start.
class LevelEndUnlockEffect : public gx::GxNodeRGBA {
 public:
  /// The caller's own icon (its pictures centred on its origin) and text; autoreleased, or null.
  static LevelEndUnlockEffect* create(gx::GxNodeRGBA* icon, const std::string& text,
                                      std::function<void()> onFinished);
  /// The unit's portrait in the round stone frame; "T_GAME_LEVELEND_NEWCHAR" with its name.
  static LevelEndUnlockEffect* createCharacterUnlock(const UnitData* unit, std::function<void()> onFinished);
  /// The ability's icon in the skill frame with the character's portrait and the new level.
  static LevelEndUnlockEffect* createUpgradeUnlock(const AbilityProgress& progress, const Character& character,
                                                   std::function<void()> onFinished);
  /// The ability's icon in the skill frame with the character's portrait (none for null).
  static LevelEndUnlockEffect* createSkillUnlock(const AbilityData* ability, const Character* character,
                                                 std::function<void()> onFinished);
  /// The same for the first roster character that owns or can learn the ability.
  static LevelEndUnlockEffect* createSkillUnlock(const AbilityData* ability, std::function<void()> onFinished);
  /// The arena icon in the round stone frame; "T_GAME_ARENA_UNLOCKED" with the arena's title.
  static LevelEndUnlockEffect* createArenaUnlock(const std::shared_ptr<ILocationData>& arena,
                                                 std::function<void()> onFinished);
  ~LevelEndUnlockEffect() override;

  using gx::GxNodeRGBA::init;
  /// Builds the parts and starts the effect; a null icon counts as an empty one.
  virtual bool init(gx::GxNodeRGBA* icon, std::string text, std::function<void()> onFinished);

  /// Replaces the function run once the effect has faded out; it may be empty.
  void setFinishedCallback(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }
  /// The slide at eased progress t (0..1): the window, right-anchored in the clip, slides out to
  /// the right from behind the icon and fades in while the group moves left to stay centred.
  void setProgress(float t);
  /// The window leaves the clip for the effect itself, the clip is emptied and dropped, and the
  /// glow flashes with the second sound.
  void onProgressFinished();

  gx::GxNodeRGBA* getIcon() const { return m_icon; }
  gx::GxNodeRGBA* getContent() const { return m_content; }
  gx::GxSprite* getWindow() const { return m_window; }
  gx::GxSprite* getGlow() const { return m_glow; }
  gx::GxLabelTTF* getLabel() const { return m_label; }
  /// Null once the slide has ended.
  solvane::ScissorNode* getScissor() const { return m_scissor; }

 private:
  void addRings();
  void finish();

  gx::GxNodeRGBA* m_icon = nullptr;     ///< retained
  gx::GxNodeRGBA* m_content = nullptr;  ///< retained; holds the icon and moves with the slide
  gx::GxSprite* m_window = nullptr;     ///< retained
  gx::GxSprite* m_glow = nullptr;       ///< retained
  solvane::ScissorNode* m_scissor = nullptr;  ///< retained until the slide ends
  gx::GxLabelTTF* m_label = nullptr;    ///< held by the window
  std::function<void()> m_onFinished;
};

/// Drives LevelEndUnlockEffect::setProgress on its target and ends the slide once, however often
/// t = 1 is reported; other targets are left alone.
class ActionCharacterUnlockEffectProgress : public gx::GxActionInterval {
 public:
  /// Autoreleased.
  static ActionCharacterUnlockEffectProgress* create(float duration);

  /// Starts over: the slide may end again.
  void startWithTarget(gx::GxNode* target) override;
  void update(float t) override;

 private:
  bool m_finished = false;
};

}  // namespace vorrak

#endif
