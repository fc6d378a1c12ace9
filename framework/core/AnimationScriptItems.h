#ifndef ZQUTIL_ANIMATIONSCRIPTITEMS_H
#define ZQUTIL_ANIMATIONSCRIPTITEMS_H

#include <string>
#include <utility>
#include <vector>

#include "framework/core/AnimationScript.h"

namespace gx {
class GxAnimation;
}

namespace zqutil {

/// "frame:", "frame-delay:" or a line whose first word ends in ".png": frames of the shared
/// frame cache, each repeated for its duration at the current delay per frame (0.05 s).
class AnimationScript_Animation : public AnimationScriptItem {
 public:
  explicit AnimationScript_Animation(AnimationScriptSet* set);
  ~AnimationScript_Animation() override;
  AnimationScriptItem* parse(AnimationScriptLine& line, AnimationScriptLine end) override;
  gx::GxAction* createAction(AnimationScriptRunner& runner) override;
  gx::GxAnimation* getAnimation() const { return m_animation; }
  /// A frame line without a command: its first word ends in ".png".
  static bool isFrameLine(const std::string& line);

 private:
  void addFrameLine(const std::string& text);

  gx::GxAnimation* m_animation = nullptr;
};

/// "sound:" name; only kept, playing it is the runner's business.
class AnimationScript_Sound : public AnimationScriptItem {
 public:
  using AnimationScriptItem::AnimationScriptItem;
  AnimationScriptItem* parse(AnimationScriptLine& line, AnimationScriptLine end) override;
  const std::string& getSoundName() const { return m_soundName; }

 private:
  std::string m_soundName;
};

/// "delay:" minimum [maximum] in seconds: a wait drawn between the two.
class AnimationScript_Delay : public AnimationScriptItem {
 public:
  using AnimationScriptItem::AnimationScriptItem;
  AnimationScriptItem* parse(AnimationScriptLine& line, AnimationScriptLine end) override;
  gx::GxAction* createAction(AnimationScriptRunner& runner) override;
  float getMinimum() const { return m_minimum; }
  float getMaximum() const { return m_maximum; }

 private:
  float m_minimum = 0;
  float m_maximum = 0;
};

/// "flip_x" [0 or 1], on without an argument.
class AnimationScript_FlipX : public AnimationScriptItem {
 public:
  using AnimationScriptItem::AnimationScriptItem;
  AnimationScriptItem* parse(AnimationScriptLine& line, AnimationScriptLine end) override;
  gx::GxAction* createAction(AnimationScriptRunner& runner) override;
  bool getFlag() const { return m_flag; }

 private:
  bool m_flag = true;
};

/// "flip_y" [0 or 1], on without an argument.
class AnimationScript_FlipY : public AnimationScriptItem {
 public:
  using AnimationScriptItem::AnimationScriptItem;
  AnimationScriptItem* parse(AnimationScriptLine& line, AnimationScriptLine end) override;
  gx::GxAction* createAction(AnimationScriptRunner& runner) override;
  bool getFlag() const { return m_flag; }

 private:
  bool m_flag = true;
};

/// "end": the runner is finished.
class AnimationScript_End : public AnimationScriptItem {
 public:
  using AnimationScriptItem::AnimationScriptItem;
  AnimationScriptItem* parse(AnimationScriptLine& line, AnimationScriptLine end) override;
  void apply(AnimationScriptRunner& runner) override;
};

/// Consecutive "next:" name [weight] lines: a weighted random jump to another script.
class AnimationScript_Next : public AnimationScriptItem {
 public:
  using AnimationScriptItem::AnimationScriptItem;
  AnimationScriptItem* parse(AnimationScriptLine& line, AnimationScriptLine end) override;
  void apply(AnimationScriptRunner& runner) override;
  const std::vector<std::pair<std::string, float>>& getTargets() const { return m_targets; }

 private:
  std::vector<std::pair<std::string, float>> m_targets;
};

/// "echo:" text, logged as it stands.
class AnimationScript_Echo : public AnimationScriptItem {
 public:
  using AnimationScriptItem::AnimationScriptItem;
  AnimationScriptItem* parse(AnimationScriptLine& line, AnimationScriptLine end) override;
  void apply(AnimationScriptRunner& runner) override;
  const std::string& getText() const { return m_text; }

 private:
  std::string m_text;
};

}  // namespace zqutil

#endif
