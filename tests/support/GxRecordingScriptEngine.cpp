/*
 * Stands in for a script engine and runs no script: a callback appends a line to events and
 * returns a fixed result, so a test can compare what was called and in which order. Two callbacks
 * also run a hook the test may set, after their line is logged. GxScopedScriptEngine registers
 * such an engine for the length of a scope.
 */
#include "GxRecordingScriptEngine.h"

#include <cstdarg>
#include <cstdio>

#include "nodes/GxNotificationCenter.h"

namespace gxtest {

namespace {
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  // The result is cut to 255 characters, so a long script or message shows up in events without
  // its end.
  char buffer[256];
  va_list args;
  va_start(args, fmt);
  vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}
}  // namespace

// Leaves no line in events, unlike removeScriptHandler.
void GxRecordingScriptEngine::removeScriptObjectByGxObject(gx::GxObject*) {}

void GxRecordingScriptEngine::removeScriptHandler(int handler) {
  events.push_back(format("removeScriptHandler %d", handler));
}

int GxRecordingScriptEngine::executeString(const char* codes) {
  events.push_back(format("executeString %s", codes));
  return 0;
}

int GxRecordingScriptEngine::executeScriptFile(const char* filename) {
  events.push_back(format("executeScriptFile %s", filename));
  return 0;
}

int GxRecordingScriptEngine::executeGlobalFunction(const char* functionName) {
  events.push_back(format("executeGlobalFunction %s", functionName));
  return 0;
}

int GxRecordingScriptEngine::executeNodeEvent(gx::GxNode* node, int action) {
  events.push_back(format("node %s %d", nameOf(node).c_str(), action));
  return 0;
}

int GxRecordingScriptEngine::executeMenuItemEvent(gx::GxMenuItem*) {
  events.push_back("menuItem");
  return 0;
}

int GxRecordingScriptEngine::executeNotificationEvent(gx::GxNotificationCenter* center, const char* name) {
  events.push_back(format("notification %s", name));
  // The line is already logged, so calls the hook sets off appear after it. The center is touched
  // only when a hook is set.
  if (onNotification) onNotification(center->getObserverHandlerByName(name));
  return 0;
}

int GxRecordingScriptEngine::executeCallFuncActionEvent(gx::GxCallFunc*, gx::GxObject*) {
  events.push_back("callFunc");
  return 0;
}

int GxRecordingScriptEngine::executeSchedule(int handler, float dt, gx::GxNode* node) {
  // A null node prints as "-" and an unnamed one as "node": handler 7 with a dt of 1.0 / 60 and no
  // node gives "schedule 7 0.017 -". The temporary name lives until format returns.
  events.push_back(format("schedule %d %.3f %s", handler, dt, node ? nameOf(node).c_str() : "-"));
  if (onSchedule) onSchedule(handler);
  return 0;
}

int GxRecordingScriptEngine::executeLayerTouchesEvent(gx::GxLayer*, int eventType, gx::GxSet*) {
  events.push_back(format("touches %d", eventType));
  return 0;
}

int GxRecordingScriptEngine::executeLayerTouchEvent(gx::GxLayer*, int eventType, gx::GxTouch*) {
  events.push_back(format("touch %d", eventType));
  return 0;
}

int GxRecordingScriptEngine::executeLayerKeypadEvent(gx::GxLayer*, int eventType) {
  events.push_back(format("keypad %d", eventType));
  return 0;
}

int GxRecordingScriptEngine::executeAccelerometerEvent(gx::GxLayer*, gx::GxAcceleration*) {
  events.push_back("accelerometer");
  return 0;
}

int GxRecordingScriptEngine::executeEvent(int handler, const char* eventName, gx::GxObject*, const char*) {
  events.push_back(format("event %d %s", handler, eventName));
  return 0;
}

bool GxRecordingScriptEngine::handleAssert(const char* message) {
  events.push_back(format("assert %s", message));
  // The test picks the answer through handlesAsserts; the message is logged either way.
  return handlesAsserts;
}

void GxRecordingScriptEngine::update(float dt) { events.push_back(format("update %.3f", dt)); }

void GxRecordingScriptEngine::nameNode(gx::GxNode* node, std::string name) {
  m_names.emplace_back(node, std::move(name));
}

std::string GxRecordingScriptEngine::nameOf(gx::GxNode* node) const {
  // Nodes are matched by address and not dereferenced. The first match wins, so naming a node a
  // second time leaves its old name in force.
  for (const auto& entry : m_names) {
    if (entry.first == node) return entry.second;
  }
  return "node";
}

// The scope owns the reference that new creates and gives it up in the destructor.
GxScopedScriptEngine::GxScopedScriptEngine() : m_engine(new GxRecordingScriptEngine()) {
  gx::GxScriptEngineRegistry::sharedRegistry()->setScriptEngine(m_engine);
}

GxScopedScriptEngine::~GxScopedScriptEngine() {
  // Unregistered first, while the scope's own reference is still held; after the release the
  // engine may be gone.
  gx::GxScriptEngineRegistry::sharedRegistry()->removeScriptEngine();
  m_engine->release();
}

}  // namespace gxtest
