/*
 * Implements a chain of retained key/value maps. Reads go through findHolder, which walks from
 * this context towards the root and stops at the first map containing the key, so a null stored
 * nearby hides a value further up. Writes stay local, except through assign, which looks for the
 * holder first.
 */
#include "core/Context.h"

#include <set>

#include "base/GxValues.h"

namespace vorrak {

namespace {

std::set<std::string>& markedKeys() {
  static std::set<std::string> keys;
  return keys;
}

}  // namespace

Context::Context(Context* parent) : m_parent(parent) { GX_SAFE_RETAIN(m_parent); }

Context* Context::create(Context* parent) { return gx::gxAutorelease(new Context(parent)); }

Context::~Context() {
  for (auto& entry : m_values) GX_SAFE_RELEASE(entry.second);
  GX_SAFE_RELEASE(m_parent);
}

void Context::setParent(Context* parent) {
  if (parent == m_parent) return;
  // Retained before the old parent goes, in case that one was all that kept the new parent alive.
  GX_SAFE_RETAIN(parent);
  GX_SAFE_RELEASE(m_parent);
  m_parent = parent;
}

const Context* Context::findHolder(const std::string& key) const {
  for (const Context* context = this; context; context = context->m_parent) {
    if (context->m_values.count(key)) return context;
  }
  return nullptr;
}

gx::GxObject* Context::getObject(const std::string& key) const {
  const Context* holder = findHolder(key);
  return holder ? holder->m_values.at(key) : nullptr;
}

int Context::getInt(const std::string& key) const {
  // A missing key, a null value and another type all fail the cast and give 0; a stored GxFloat is
  // not converted.
  auto* value = dynamic_cast<gx::GxInteger*>(getObject(key));
  return value ? value->getValue() : 0;
}

float Context::getFloat(const std::string& key) const {
  auto* value = dynamic_cast<gx::GxFloat*>(getObject(key));
  return value ? value->getValue() : 0.0f;
}

void Context::setObject(const std::string& key, gx::GxObject* value) {
  // A new key gets a null slot here, so one path serves both insertion and replacement.
  gx::GxObject*& slot = m_values[key];
  GX_SAFE_RETAIN(value);
  GX_SAFE_RELEASE(slot);
  slot = value;
}

void Context::setInt(const std::string& key, int value) { setObject(key, gx::GxInteger::create(value)); }

void Context::setFloat(const std::string& key, float value) { setObject(key, gx::GxFloat::create(value)); }

void Context::assign(const std::string& key, gx::GxObject* value) {
  // Stays the target when the walk finds no holder, so an unknown key is created here, not in the
  // root.
  Context* target = this;
  for (Context* context = this; context; context = context->m_parent) {
    if (context->m_values.count(key)) {
      target = context;
      break;
    }
  }
  target->setObject(key, value);
}

void Context::releaseValues() {
  for (auto& entry : m_values) GX_SAFE_RELEASE_NULL(entry.second);
}

void Context::markKey(const std::string& key) { markedKeys().insert(key); }

}  // namespace vorrak
