#include "base/GxDictionary.h"

#include "base/GxArray.h"
#include "base/GxDataVisitor.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "base/GxValues.h"

namespace gx {

GxDictionaryEntry::GxDictionaryEntry(const std::string& key, GxObject* object) : m_sKey(key), m_pObject(object) {
  GX_ASSERT(!key.empty(), "Invalid key value.");
  m_pObject->retain();
}

GxDictionaryEntry::GxDictionaryEntry(intptr_t key, GxObject* object) : m_iKey(key), m_pObject(object) {
  m_pObject->retain();
}

GxDictionaryEntry::~GxDictionaryEntry() { m_pObject->release(); }

const char* GxDictionaryEntry::getStrKey() const {
  GX_ASSERT(!m_sKey.empty(), "Should not call this function for integer dictionary");
  return m_sKey.c_str();
}

intptr_t GxDictionaryEntry::getIntKey() const {
  GX_ASSERT(m_sKey.empty(), "Should not call this function for string dictionary");
  return m_iKey;
}

GxDictionary::~GxDictionary() { removeAllObjects(); }

GxDictionary* GxDictionary::create() { return gxAutorelease(new GxDictionary()); }

GxDictionary* GxDictionary::createWithDictionary(GxDictionary* other) {
  return gxAutorelease(static_cast<GxDictionary*>(other->copy()));
}

unsigned int GxDictionary::count() const { return HASH_COUNT(m_pElements); }

GxArray* GxDictionary::allKeys() {
  const unsigned int size = count();
  if (size == 0) return nullptr;
  GxArray* keys = GxArray::createWithCapacity(size);
  for (GxDictionaryEntry* element = m_pElements; element; element = element->next()) {
    if (m_eKeyKind == KeyKind::String) {
      keys->addObject(GxString::create(element->m_sKey));
    } else {
      keys->addObject(GxInteger::create(static_cast<int>(element->m_iKey)));
    }
  }
  return keys;
}

GxArray* GxDictionary::allKeysForObject(GxObject* object) {
  if (count() == 0) return nullptr;
  GxArray* keys = GxArray::create();
  for (GxDictionaryEntry* element = m_pElements; element; element = element->next()) {
    if (element->m_pObject != object) continue;
    if (m_eKeyKind == KeyKind::String) {
      keys->addObject(GxString::create(element->m_sKey));
    } else {
      keys->addObject(GxInteger::create(static_cast<int>(element->m_iKey)));
    }
  }
  return keys;
}

GxObject* GxDictionary::objectForKey(const std::string& key) {
  if (m_eKeyKind == KeyKind::Unset) return nullptr;
  GX_ASSERT(m_eKeyKind == KeyKind::String, "this dictionary does not use string as key.");
  if (m_eKeyKind != KeyKind::String) return nullptr;
  GxDictionaryEntry* element = nullptr;
  HASH_FIND(hh, m_pElements, key.data(), static_cast<unsigned>(key.size()), element);
  return element ? element->m_pObject : nullptr;
}

GxObject* GxDictionary::objectForKey(intptr_t key) {
  if (m_eKeyKind == KeyKind::Unset) return nullptr;
  GX_ASSERT(m_eKeyKind == KeyKind::Integer, "this dictionary does not use integer as key.");
  if (m_eKeyKind != KeyKind::Integer) return nullptr;
  GxDictionaryEntry* element = nullptr;
  HASH_FIND(hh, m_pElements, &key, sizeof(key), element);
  return element ? element->m_pObject : nullptr;
}

GxString* GxDictionary::valueForKey(const std::string& key) {
  auto* string = dynamic_cast<GxString*>(objectForKey(key));
  return string ? string : GxString::create("");
}

GxString* GxDictionary::valueForKey(intptr_t key) {
  auto* string = dynamic_cast<GxString*>(objectForKey(key));
  return string ? string : GxString::create("");
}

void GxDictionary::setObject(GxObject* object, const std::string& key) {
  GX_ASSERT(object && !key.empty(), "Invalid Argument!");
  if (!object) return;
  if (m_eKeyKind == KeyKind::Unset) m_eKeyKind = KeyKind::String;
  GX_ASSERT(m_eKeyKind == KeyKind::String, "this dictionary doesn't use string as key.");
  if (m_eKeyKind != KeyKind::String) return;

  GxDictionaryEntry* existing = nullptr;
  HASH_FIND(hh, m_pElements, key.data(), static_cast<unsigned>(key.size()), existing);
  if (existing && existing->m_pObject == object) return;
  replaceOrAppend(existing, new GxDictionaryEntry(key, object));
}

void GxDictionary::setObject(GxObject* object, intptr_t key) {
  GX_ASSERT(object, "Invalid Argument!");
  if (!object) return;
  if (m_eKeyKind == KeyKind::Unset) m_eKeyKind = KeyKind::Integer;
  GX_ASSERT(m_eKeyKind == KeyKind::Integer, "this dictionary doesn't use integer as key.");
  if (m_eKeyKind != KeyKind::Integer) return;

  GxDictionaryEntry* existing = nullptr;
  HASH_FIND(hh, m_pElements, &key, sizeof(key), existing);
  if (existing && existing->m_pObject == object) return;
  replaceOrAppend(existing, new GxDictionaryEntry(key, object));
}

void GxDictionary::replaceOrAppend(GxDictionaryEntry* existing, GxDictionaryEntry* added) {
  // The old object may be the last thing keeping the new one alive (or be the new one's
  // owner), so it outlives the swap.
  GxObject* old = existing ? existing->m_pObject : nullptr;
  GX_SAFE_RETAIN(old);
  removeElement(existing);
  appendElement(added);
  GX_SAFE_RELEASE(old);
}

void GxDictionary::appendElement(GxDictionaryEntry* element) {
  if (m_eKeyKind == KeyKind::String) {
    HASH_ADD_KEYPTR(hh, m_pElements, element->m_sKey.data(), static_cast<unsigned>(element->m_sKey.size()), element);
  } else {
    HASH_ADD_KEYPTR(hh, m_pElements, &element->m_iKey, sizeof(element->m_iKey), element);
  }
}

void GxDictionary::removeObjectForKey(const std::string& key) {
  if (m_eKeyKind == KeyKind::Unset) return;
  GX_ASSERT(m_eKeyKind == KeyKind::String, "this dictionary doesn't use string as its key");
  if (m_eKeyKind != KeyKind::String) return;
  GX_ASSERT(!key.empty(), "Invalid Argument!");
  GxDictionaryEntry* element = nullptr;
  HASH_FIND(hh, m_pElements, key.data(), static_cast<unsigned>(key.size()), element);
  removeElement(element);
}

void GxDictionary::removeObjectForKey(intptr_t key) {
  if (m_eKeyKind == KeyKind::Unset) return;
  GX_ASSERT(m_eKeyKind == KeyKind::Integer, "this dictionary doesn't use integer as its key");
  if (m_eKeyKind != KeyKind::Integer) return;
  GxDictionaryEntry* element = nullptr;
  HASH_FIND(hh, m_pElements, &key, sizeof(key), element);
  removeElement(element);
}

void GxDictionary::removeObjectsForKeys(GxArray* keys) {
  GxObject* key = nullptr;
  GX_ARRAY_FOREACH(keys, key) {
    if (!key) break;
    auto* text = dynamic_cast<GxString*>(key);
    if (text) removeObjectForKey(text->m_sString);
  }
}

void GxDictionary::removeElement(GxDictionaryEntry* element) {
  if (!element) return;
  HASH_DEL(m_pElements, element);
  delete element;
}

void GxDictionary::removeAllObjects() {
  // Always the current first element: a released object may remove others from this dictionary.
  while (m_pElements) removeElement(m_pElements);
}

GxObject* GxDictionary::copyWithZone(GxZone* zone) {
  GX_ASSERT(!zone, "GxDictionary should not be inherited.");
  auto* copy = new GxDictionary();
  GxDictionaryEntry* element = nullptr;
  GxDictionary* self = this;  // the loop macro tests its argument for null, which `this` never is
  GX_DICT_FOREACH(self, element) {
    GxObject* item = element->m_pObject->copy();
    if (!item) continue;
    if (m_eKeyKind == KeyKind::String) {
      copy->setObject(item, element->getStrKey());
    } else {
      copy->setObject(item, element->getIntKey());
    }
    item->release();
  }
  return copy;
}

void GxDictionary::acceptVisitor(GxDataVisitor& visitor) { visitor.visit(this); }

}  // namespace gx
