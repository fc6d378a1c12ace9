#ifndef GX_TESTS_ACTIONS_GXACTIONTESTSUPPORT_H
#define GX_TESTS_ACTIONS_GXACTIONTESTSUPPORT_H

#include <cstdio>
#include <string>
#include <vector>

#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "base/GxGeometry.h"

namespace gxtest {

/// Compares two points coordinate by coordinate within a few ulps.
#define EXPECT_POINT_EQ(expected, actual) \
  do {                                    \
    const ::gx::GxPoint e_ = (expected);  \
    const ::gx::GxPoint a_ = (actual);    \
    EXPECT_FLOAT_EQ(e_.x, a_.x) << "x";   \
    EXPECT_FLOAT_EQ(e_.y, a_.y) << "y";   \
  } while (0)

using ActionLog = std::vector<std::string>;

inline std::string formatTime(const std::string& name, float t) {
  char text[64];
  snprintf(text, sizeof text, "%s %.3f", name.c_str(), t);
  return text;
}

/// An interval action that logs its starts, updates (with t to three places) and stops.
class RecordingAction : public gx::GxActionInterval {
 public:
  static RecordingAction* create(float duration, ActionLog* log, std::string name) {
    auto* action = new RecordingAction();
    action->initWithDuration(duration);
    action->m_log = log;
    action->m_name = std::move(name);
    return gx::gxAutorelease(action);
  }
  void startWithTarget(gx::GxNode* target) override {
    GxActionInterval::startWithTarget(target);
    m_log->push_back(m_name + " start");
  }
  void update(float t) override {
    m_log->push_back(formatTime(m_name, t));
    m_updates.push_back(t);
  }
  void stop() override {
    m_log->push_back(m_name + " stop");
    GxActionInterval::stop();
  }
  RecordingAction* reverse() override { return create(m_duration, m_log, m_name + "'"); }
  gx::GxObject* copyWithZone(gx::GxZone* zone) override {
    auto* copy = gx::gxZoneCopy<RecordingAction>(zone);
    GxActionInterval::copyWithZone(static_cast<gx::GxObject*>(copy));
    copy->m_log = m_log;
    copy->m_name = m_name + "#";
    return copy;
  }
  int countUpdates(float t) const {
    int n = 0;
    for (float u : m_updates) n += (u == t);
    return n;
  }

  std::vector<float> m_updates;

 private:
  ActionLog* m_log = nullptr;
  std::string m_name;
};

/// An instant action that logs "<name>!" each time it is performed.
class RecordingInstant : public gx::GxActionInstant {
 public:
  static RecordingInstant* create(ActionLog* log, std::string name) {
    auto* action = new RecordingInstant();
    action->m_log = log;
    action->m_name = std::move(name);
    return gx::gxAutorelease(action);
  }
  void update(float) override { m_log->push_back(m_name + "!"); }
  gx::GxObject* copyWithZone(gx::GxZone* zone) override {
    auto* copy = gx::gxZoneCopy<RecordingInstant>(zone);
    GxActionInstant::copyWithZone(static_cast<gx::GxObject*>(copy));
    copy->m_log = m_log;
    copy->m_name = m_name;
    return copy;
  }

 private:
  ActionLog* m_log = nullptr;
  std::string m_name;
};

/// Runs an action as the action manager does, at a fixed frame time: start, then one step
/// per frame until it is done, then stop. Returns the frame it finished on, or -1.
inline int runFrames(gx::GxAction* action, float dt, int maxFrames, gx::GxNode* target = nullptr) {
  action->startWithTarget(target);
  for (int frame = 1; frame <= maxFrames; ++frame) {
    action->step(dt);
    if (action->isDone()) {
      action->stop();
      return frame;
    }
  }
  return -1;
}

/// Steps a started action `frames` times.
inline void stepFrames(gx::GxAction* action, float dt, int frames) {
  for (int i = 0; i < frames; ++i) action->step(dt);
}

}  // namespace gxtest

#endif
