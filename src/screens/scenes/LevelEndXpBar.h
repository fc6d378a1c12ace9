#ifndef VORRAK_SCENES_LEVELENDXPBAR_H
#define VORRAK_SCENES_LEVELENDXPBAR_H

#include "actions/GxActionInterval.h"
#include "nodes/GxNode.h"

namespace gx {
class GxSprite;
}
namespace solvane {
class ScissorNode;
}
namespace zqutil {
class AudioPlayer;
}

namespace vorrak {

/// The reward panel's experience bar: a fill revealed through a clip, drawn with a pulse of
/// light, that plays the count-up sound while it moves and flashes when it stops.
class LevelEndXpBar : public gx::GxNode {
 public:
  /// Autoreleased, or null.
  static LevelEndXpBar* create();
  ~LevelEndXpBar() override;

  /// The frames "xp_bar_bg" and "xp_bar"; missing ones leave their part empty.
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float) override {}

  /// Clamped to [0, 1]: the fill's right edge at that share of the width.
  void setProgress(float progress);
  float getProgress() const { return m_progress; }
  /// Stops the fill's flash and starts the count-up sound, once while counting.
  void startCountUp();
  /// When counting: the fill flashes and the sound stops.
  void stopCountUp();
  bool isCounting() const { return m_counting; }

  gx::GxSprite* getFill() const { return m_fill; }
  solvane::ScissorNode* getClip() const { return m_clip; }
  /// Null while no count-up sound plays.
  zqutil::AudioPlayer* getCountUpSound() const { return m_countUpSound; }

 private:
  float m_progress = 0;
  bool m_counting = false;
  solvane::ScissorNode* m_clip = nullptr;       ///< retained
  gx::GxSprite* m_fill = nullptr;               ///< retained
  zqutil::AudioPlayer* m_countUpSound = nullptr;  ///< retained
};

/// Moves a LevelEndXpBar from its progress at the start to an end progress, counting up on
/// the way; other targets are left alone.
class LevelEndXpBarSetProgress : public gx::GxActionInterval {
 public:
  /// Autoreleased.
  static LevelEndXpBarSetProgress* create(float duration, float endProgress);

  void startWithTarget(gx::GxNode* target) override;
  void update(float t) override;

 private:
  float m_startProgress = 0;
  float m_endProgress = 0;
};

}  // namespace vorrak

#endif
