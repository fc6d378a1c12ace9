/*
 * Reads script lines into items and carries the items out. A parse starts on a line that already
 * matched its command, moves past what it uses and returns itself; frame and "next:" items go on
 * over neighbouring lines of their kind, the others take one line. Later, frames, delays and flips
 * give actions to run, while "end" and "next:" change the runner itself.
 */
#include "framework/core/AnimationScriptItems.h"

#include <cstring>
#include <sstream>

#include "actions/GxActionFlip.h"
#include "actions/GxActionInterval.h"
#include "actions/GxAnimate.h"
#include "animation/GxAnimation.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace zqutil {

namespace {

constexpr float kDefaultDelayPerUnit = 0.05f;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

/// The text after a command prefix.
std::string argumentOf(const std::string& line, const char* prefix) { return line.substr(std::strlen(prefix)); }

/// A number as a text stream reads it; 0 when none can be read.
float readFloat(std::istringstream& in) {
  float value = 0;
  // A number out of range fails too and gives 0; clearing the error lets the stream be read
  // further.
  if (!(in >> value)) {
    in.clear();
    return 0;
  }
  return value;
}

/// Nothing but blanks is left.
bool atEnd(std::istringstream& in) {
  in >> std::ws;
  return in.eof();
}

std::string firstWordOf(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  in >> word;
  return word;
}

bool endsWithPng(const std::string& word) {
  // The length test comes first, because size() - 4 would wrap around on a shorter word.
  return word.size() >= 4 && word.compare(word.size() - 4, 4, ".png") == 0;
}

/// "flip_x" / "flip_y" argument: on without one, else 0 or 1.
bool readFlag(const std::string& argument) {
  std::istringstream in(argument);
  if (atEnd(in)) return true;
  int value = 0;
  in >> value;
  // Text that is no number leaves 0, so "flip_x no" is off, like "flip_x 0".
  return value != 0;
}

}  // namespace

AnimationScript_Animation::AnimationScript_Animation(AnimationScriptSet* set) : AnimationScriptItem(set) {
  m_animation = gx::GxAnimation::create();
  m_animation->retain();
  m_animation->setDelayPerUnit(kDefaultDelayPerUnit);
}

AnimationScript_Animation::~AnimationScript_Animation() { GX_SAFE_RELEASE(m_animation); }

AnimationScriptItem* AnimationScript_Animation::parse(AnimationScriptLine& line, AnimationScriptLine end) {
  // Neighbouring frame lines join into one animation. A "frame-delay:" sets the repeat count for
  // the lines after it, while the animation as a whole keeps the last delay read.
  for (; line != end; ++line) {
    if (startsWith(*line, "frame-delay:")) {
      std::istringstream in(argumentOf(*line, "frame-delay:"));
      m_animation->setDelayPerUnit(readFloat(in));
    } else if (startsWith(*line, "frame:")) {
      addFrameLine(argumentOf(*line, "frame:"));
    } else if (isFrameLine(*line)) {
      addFrameLine(*line);
    } else {
      break;
    }
  }
  // Without a frame the item is refused, though the line has already moved on.
  return m_animation->getFrames() && m_animation->getFrames()->count() > 0 ? this : nullptr;
}

bool AnimationScript_Animation::isFrameLine(const std::string& line) { return endsWithPng(firstWordOf(line)); }

void AnimationScript_Animation::addFrameLine(const std::string& text) {
  std::istringstream in(text);
  std::string name;
  in >> name;
  int repeats = 1;
  if (!atEnd(in)) {
    const float duration = readFloat(in);
    const float delay = m_animation->getDelayPerUnit();
    // At the default 0.05 s, a duration of 0.2 gives 4 units and so 4 repeats, while 0.09 gives
    // 1.8 and the frame is added once. A delay of 0 or less also means once, without dividing.
    const float units = delay > 0 ? duration / delay : 0;
    // Bounded, so a huge duration cannot make a huge animation.
    if (units >= 2) repeats = units < 10000 ? static_cast<int>(units) : 10000;
  }
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
  if (!frame) return;
  for (int i = 0; i < repeats; ++i) m_animation->addSpriteFrame(frame);
}

gx::GxAction* AnimationScript_Animation::createAction(AnimationScriptRunner&) {
  return gx::GxAnimate::create(m_animation);
}

AnimationScriptItem* AnimationScript_Sound::parse(AnimationScriptLine& line, AnimationScriptLine) {
  m_soundName = firstWordOf(argumentOf(*line, "sound:"));
  ++line;
  return this;
}

AnimationScriptItem* AnimationScript_Delay::parse(AnimationScriptLine& line, AnimationScriptLine) {
  std::istringstream in(argumentOf(*line, "delay:"));
  m_minimum = readFloat(in);
  m_maximum = atEnd(in) ? m_minimum : readFloat(in);
  ++line;
  return this;
}

gx::GxAction* AnimationScript_Delay::createAction(AnimationScriptRunner& runner) {
  // From 1 to 3 with a random 0.25, the wait is 1 + 0.25 * 2 = 1.5 seconds.
  return gx::GxDelayTime::create(m_minimum + runner.nextFloat() * (m_maximum - m_minimum));
}

AnimationScriptItem* AnimationScript_FlipX::parse(AnimationScriptLine& line, AnimationScriptLine) {
  m_flag = readFlag(argumentOf(*line, "flip_x"));
  ++line;
  return this;
}

gx::GxAction* AnimationScript_FlipX::createAction(AnimationScriptRunner&) { return gx::GxFlipX::create(m_flag); }

AnimationScriptItem* AnimationScript_FlipY::parse(AnimationScriptLine& line, AnimationScriptLine) {
  m_flag = readFlag(argumentOf(*line, "flip_y"));
  ++line;
  return this;
}

gx::GxAction* AnimationScript_FlipY::createAction(AnimationScriptRunner&) { return gx::GxFlipY::create(m_flag); }

AnimationScriptItem* AnimationScript_End::parse(AnimationScriptLine& line, AnimationScriptLine) {
  ++line;
  return this;
}

void AnimationScript_End::apply(AnimationScriptRunner& runner) { runner.setFinished(true); }

AnimationScriptItem* AnimationScript_Next::parse(AnimationScriptLine& line, AnimationScriptLine end) {
  for (; line != end && startsWith(*line, "next:"); ++line) {
    std::istringstream in(argumentOf(*line, "next:"));
    std::string name;
    in >> name;
    const float weight = atEnd(in) ? 1.0f : readFloat(in);
    m_targets.emplace_back(name, weight);
  }
  return this;
}

void AnimationScript_Next::apply(AnimationScriptRunner& runner) {
  float sum = 0;
  for (const auto& target : m_targets) sum += target.second;
  // Weights 1 and 3 with a random 0.5 give 4 * 0.5 = 2: that is above 1, so 1 is taken off, and
  // the remaining 1 falls within 3, choosing the second target.
  sum *= runner.nextFloat();
  for (const auto& [name, weight] : m_targets) {
    if (sum <= weight) {
      // The name is looked up only now, so a target may be added after this script. An unknown
      // name ends the choice without a jump.
      if (const AnimationScript* script = m_set ? m_set->getScript(name) : nullptr) runner.switchToScript(script);
      return;
    }
    sum -= weight;
  }
}

AnimationScriptItem* AnimationScript_Echo::parse(AnimationScriptLine& line, AnimationScriptLine) {
  m_text = argumentOf(*line, "echo:");
  ++line;
  return this;
}

// Passed as an argument so that percent signs in the text are not read as a format.
void AnimationScript_Echo::apply(AnimationScriptRunner&) { gx::engineLog("%s", m_text.c_str()); }

}  // namespace zqutil
