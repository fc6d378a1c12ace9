/*
 * Routes reads and writes of a key to the given context when its hasKey finds the key, otherwise
 * to one lazily made global context.
 */
#include "core/Blackboard.h"

namespace vorrak {

namespace {

Context* g_blackboard = nullptr;  // retained

Context* holderOf(Context* context, const std::string& key) {
  // Never null, since getBlackboard creates on demand; a null context thus means the global one.
  return context && context->hasKey(key) ? context : Utility::getBlackboard();
}

}  // namespace

Context* Utility::getBlackboard() {
  if (!g_blackboard) {
    g_blackboard = Context::create(nullptr);
    g_blackboard->retain();
  }
  return g_blackboard;
}

void Utility::resetBlackboard() {
  if (!g_blackboard) return;
  // Values go first, because other holders may keep the context alive after the release.
  g_blackboard->releaseValues();
  GX_SAFE_RELEASE_NULL(g_blackboard);
}

gx::GxObject* Utility::lookUp(Context* context, const std::string& key) {
  return holderOf(context, key)->getObject(key);
}

int Utility::lookUpInt(Context* context, const std::string& key) { return holderOf(context, key)->getInt(key); }

float Utility::lookUpFloat(Context* context, const std::string& key) { return holderOf(context, key)->getFloat(key); }

void Utility::assignValue(Context* context, const std::string& key, gx::GxObject* value) {
  holderOf(context, key)->assign(key, value);
}

}  // namespace vorrak
