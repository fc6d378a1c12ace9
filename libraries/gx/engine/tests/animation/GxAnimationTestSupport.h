/*
 * Provides named sprite frames, a node that logs what it is shown and a builder for animations, so
 * tests can compare strings instead of frame pointers. The names travel with the frames:
 * makeAnimation() creates them, an action hands them to the node, and nameOf() reads them back.
 */
#ifndef GX_TESTS_ANIMATION_GXANIMATIONTESTSUPPORT_H
#define GX_TESTS_ANIMATION_GXANIMATIONTESTSUPPORT_H

#include <string>
#include <vector>

#include "animation/GxAnimation.h"
#include "animation/GxAnimationFrame.h"
#include "base/GxArray.h"
#include "nodes/GxNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteProtocol.h"

namespace gxtest {

/// A sprite frame with a name; copies get a "'" added.
class TestFrame : public gx::GxSpriteFrame {
 public:
  explicit TestFrame(std::string name) : name(std::move(name)) {}
  // Marks add up, so a copy of "a'" is named "a''". The zone is ignored and the caller owns the
  // result.
  gx::GxObject* copyWithZone(gx::GxZone*) override { return new TestFrame(name + "'"); }
  std::string name;
};

inline gx::GxSpriteFrame* makeFrame(const std::string& name) { return gx::gxAutorelease(new TestFrame(name)); }

// The cast is unchecked, so pass only null or a TestFrame.
inline std::string nameOf(gx::GxSpriteFrame* frame) { return frame ? static_cast<TestFrame*>(frame)->name : "null"; }

/// A node that shows sprite frames and logs each one it is given.
class FrameNode : public gx::GxNode, public gx::GxSpriteProtocol {
 public:
  static FrameNode* create() { return gx::gxAutorelease(new FrameNode()); }
  ~FrameNode() override { setCurrent(nullptr); }
  void setDisplayFrame(gx::GxSpriteFrame* frame) override {
    // Repeats are logged too: showing one frame twice gives two entries.
    shown.push_back(nameOf(frame));
    setCurrent(frame);
  }
  bool isFrameDisplayed(gx::GxSpriteFrame* frame) override { return frame == m_current; }
  gx::GxSpriteFrame* displayFrame() override { return m_current; }

  std::vector<std::string> shown;

 private:
  void setCurrent(gx::GxSpriteFrame* frame) {
    // Retaining comes before releasing: if the node holds the last reference and the same frame is
    // set again, the other order would destroy it.
    if (frame) frame->retain();
    if (m_current) m_current->release();
    m_current = frame;
  }
  gx::GxSpriteFrame* m_current = nullptr;
};

/// An animation of named frames with the given delay units.
inline gx::GxAnimation* makeAnimation(const std::vector<std::pair<std::string, float>>& frames, float delayPerUnit,
                                      unsigned int loops) {
  gx::GxArray* array = gx::GxArray::create();
  for (const auto& [name, units] : frames) {
    auto* frame = gx::gxAutorelease(new gx::GxAnimationFrame());
    frame->initWithSpriteFrame(makeFrame(name), units, nullptr);
    array->addObject(frame);
  }
  return gx::GxAnimation::create(array, delayPerUnit, loops);
}

}  // namespace gxtest

#endif
