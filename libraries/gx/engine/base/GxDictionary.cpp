/*
 * Keeps retained objects in a uthash table whose head, m_elements, also starts the list in
 * insertion order. The first setObject fixes the key kind; after that, a call with the other kind
 * asserts and then finds, stores or removes nothing. An entry retains its object when built and
 * releases it when destroyed, so deleting an entry is what gives the reference back. Stores go
 * through replaceOrAppend and removals through removeElement, which keeps linking and ownership in
 * step. Lookups hand out the stored pointer without an extra retain.
 */
#include "base/GxDictionary.h"

#include "base/GxArray.h"
#include "base/GxDataVisitor.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "base/GxValues.h"

namespace gx {

// An empty m_stringKey is how the key getters recognise an integer entry, so a string key must
// have text. The object is retained without a null test; setObject turns null away before it gets
// here.
GxDictionaryEntry::GxDictionaryEntry(const std::string& key, GxObject* object) : m_stringKey(key), m_object(object) {
  GX_ASSERT(!key.empty(), "Invalid key value.");
  m_object->retain();
}

GxDictionaryEntry::GxDictionaryEntry(intptr_t key, GxObject* object) : m_intKey(key), m_object(object) {
  m_object->retain();
}

GxDictionaryEntry::~GxDictionaryEntry() { m_object->release(); }

const char* GxDictionaryEntry::getStrKey() const {
  GX_ASSERT(!m_stringKey.empty(), "Should not call this function for integer dictionary");
  return m_stringKey.c_str();
}

intptr_t GxDictionaryEntry::getIntKey() const {
  GX_ASSERT(m_stringKey.empty(), "Should not call this function for string dictionary");
  return m_intKey;
}

GxDictionary::~GxDictionary() { removeAllObjects(); }

GxDictionary* GxDictionary::create() { return gxAutorelease(new GxDictionary()); }

// The copy arrives with a reference owned by this call, and gxAutorelease passes that reference to
// the current pool. `other` must not be null.
GxDictionary* GxDictionary::createWithDictionary(GxDictionary* other) {
  return gxAutorelease(static_cast<GxDictionary*>(other->copy()));
}

unsigned int GxDictionary::count() const { return HASH_COUNT(m_elements); }

GxArray* GxDictionary::allKeys() {
  const unsigned int size = count();
  if (size == 0) return nullptr;
  GxArray* keys = GxArray::createWithCapacity(size);
  for (GxDictionaryEntry* element = m_elements; element; element = element->next()) {
    if (m_keyKind == KeyKind::String) {
      keys->addObject(GxString::create(element->m_stringKey));
    } else {
      keys->addObject(GxInteger::create(static_cast<int>(element->m_intKey)));
    }
  }
  return keys;
}

// Objects are matched by pointer, so a different object with equal content does not count. A
// dictionary that has elements but no match gives an empty array, while an empty dictionary gives
// null.
GxArray* GxDictionary::allKeysForObject(GxObject* object) {
  if (count() == 0) return nullptr;
  GxArray* keys = GxArray::create();
  for (GxDictionaryEntry* element = m_elements; element; element = element->next()) {
    if (element->m_object != object) continue;
    if (m_keyKind == KeyKind::String) {
      keys->addObject(GxString::create(element->m_stringKey));
    } else {
      keys->addObject(GxInteger::create(static_cast<int>(element->m_intKey)));
    }
  }
  return keys;
}

GxObject* GxDictionary::objectForKey(const std::string& key) {
  // A dictionary that has never stored anything may be asked with either key type, so this test
  // comes before the assert.
  if (m_keyKind == KeyKind::Unset) return nullptr;
  GX_ASSERT(m_keyKind == KeyKind::String, "this dictionary does not use string as key.");
  if (m_keyKind != KeyKind::String) return nullptr;
  GxDictionaryEntry* element = nullptr;
  HASH_FIND(hh, m_elements, key.data(), static_cast<unsigned>(key.size()), element);
  return element ? element->m_object : nullptr;
}

GxObject* GxDictionary::objectForKey(intptr_t key) {
  if (m_keyKind == KeyKind::Unset) return nullptr;
  GX_ASSERT(m_keyKind == KeyKind::Integer, "this dictionary does not use integer as key.");
  if (m_keyKind != KeyKind::Integer) return nullptr;
  GxDictionaryEntry* element = nullptr;
  // The raw bytes of the key are hashed and compared, so the key searched for must have the same
  // type and width as m_intKey.
  HASH_FIND(hh, m_elements, &key, sizeof(key), element);
  return element ? element->m_object : nullptr;
}

GxString* GxDictionary::valueForKey(const std::string& key) {
  auto* string = dynamic_cast<GxString*>(objectForKey(key));
  // dynamic_cast gives null for a missing key and for an object of another class, so one test
  // covers both. The fallback string is not stored, and changing it leaves the dictionary as it
  // was.
  return string ? string : GxString::create("");
}

GxString* GxDictionary::valueForKey(intptr_t key) {
  auto* string = dynamic_cast<GxString*>(objectForKey(key));
  return string ? string : GxString::create("");
}

void GxDictionary::setObject(GxObject* object, const std::string& key) {
  GX_ASSERT(object && !key.empty(), "Invalid Argument!");
  if (!object) return;
  if (m_keyKind == KeyKind::Unset) m_keyKind = KeyKind::String;
  GX_ASSERT(m_keyKind == KeyKind::String, "this dictionary doesn't use string as key.");
  if (m_keyKind != KeyKind::String) return;

  GxDictionaryEntry* existing = nullptr;
  HASH_FIND(hh, m_elements, key.data(), static_cast<unsigned>(key.size()), existing);
  // Storing the same object again changes nothing, not even the order. With keys a, b, setting a
  // to its present object keeps a, b; setting it to another object gives b, a.
  if (existing && existing->m_object == object) return;
  replaceOrAppend(existing, new GxDictionaryEntry(key, object));
}

void GxDictionary::setObject(GxObject* object, intptr_t key) {
  GX_ASSERT(object, "Invalid Argument!");
  if (!object) return;
  if (m_keyKind == KeyKind::Unset) m_keyKind = KeyKind::Integer;
  GX_ASSERT(m_keyKind == KeyKind::Integer, "this dictionary doesn't use integer as key.");
  if (m_keyKind != KeyKind::Integer) return;

  GxDictionaryEntry* existing = nullptr;
  HASH_FIND(hh, m_elements, &key, sizeof(key), existing);
  if (existing && existing->m_object == object) return;
  replaceOrAppend(existing, new GxDictionaryEntry(key, object));
}

void GxDictionary::replaceOrAppend(GxDictionaryEntry* existing, GxDictionaryEntry* added) {
  // The old object may be the last thing keeping the new one alive (or be the new one's
  // owner), so it outlives the swap.
  GxObject* old = existing ? existing->m_object : nullptr;
  GX_SAFE_RETAIN(old);
  // The old entry has to leave first, since HASH_ADD_KEYPTR does not look for duplicates and
  // expects a key that is not yet in the table. `added` already has its own copy of the key and
  // its own reference to the object, so nothing it needs goes away with the old entry.
  removeElement(existing);
  appendElement(added);
  // This may destroy the old object, so it comes last: code run by that destructor finds the new
  // entry already in place.
  GX_SAFE_RELEASE(old);
}

// The table keeps a pointer to the key bytes, not a copy. They live inside the entry, so an
// entry's key must not change while it is linked. The length excludes the terminator and has to
// agree with the one used in the HASH_FIND calls.
void GxDictionary::appendElement(GxDictionaryEntry* element) {
  if (m_keyKind == KeyKind::String) {
    HASH_ADD_KEYPTR(hh, m_elements, element->m_stringKey.data(), static_cast<unsigned>(element->m_stringKey.size()), element);
  } else {
    HASH_ADD_KEYPTR(hh, m_elements, &element->m_intKey, sizeof(element->m_intKey), element);
  }
}

void GxDictionary::removeObjectForKey(const std::string& key) {
  if (m_keyKind == KeyKind::Unset) return;
  GX_ASSERT(m_keyKind == KeyKind::String, "this dictionary doesn't use string as its key");
  if (m_keyKind != KeyKind::String) return;
  GX_ASSERT(!key.empty(), "Invalid Argument!");
  GxDictionaryEntry* element = nullptr;
  HASH_FIND(hh, m_elements, key.data(), static_cast<unsigned>(key.size()), element);
  removeElement(element);
}

void GxDictionary::removeObjectForKey(intptr_t key) {
  if (m_keyKind == KeyKind::Unset) return;
  GX_ASSERT(m_keyKind == KeyKind::Integer, "this dictionary doesn't use integer as its key");
  if (m_keyKind != KeyKind::Integer) return;
  GxDictionaryEntry* element = nullptr;
  HASH_FIND(hh, m_elements, &key, sizeof(key), element);
  removeElement(element);
}

void GxDictionary::removeObjectsForKeys(GxArray* keys) {
  GxObject* key = nullptr;
  GX_ARRAY_FOREACH(keys, key) {
    if (!key) break;
    auto* text = dynamic_cast<GxString*>(key);
    // Items of another class are skipped, including the GxInteger keys that allKeys returns for an
    // integer dictionary.
    if (text) removeObjectForKey(text->m_string);
  }
}

void GxDictionary::removeElement(GxDictionaryEntry* element) {
  if (!element) return;
  // Unlinking comes before the delete because the entry's destructor releases the object, and that
  // may run code that uses this dictionary again. By then the table no longer holds the dying
  // entry.
  HASH_DEL(m_elements, element);
  delete element;
}

void GxDictionary::removeAllObjects() {
  // Always the current first element: a released object may remove others from this dictionary.
  while (m_elements) removeElement(m_elements);
}

// Each object is copied through its own copy(), and the keys are added in the source's order. The
// caller owns the result. The new dictionary takes its key kind from its first setObject, so the
// copy of an empty one accepts either kind, whatever the source had.
GxObject* GxDictionary::copyWithZone(GxZone* zone) {
  GX_ASSERT(!zone, "GxDictionary should not be inherited.");
  auto* copy = new GxDictionary();
  GxDictionaryEntry* element = nullptr;
  GxDictionary* self = this;  // the loop macro tests its argument for null, which `this` never is
  GX_DICT_FOREACH(self, element) {
    GxObject* item = element->m_object->copy();
    // An object whose copy() gives null is left out, so the result can hold fewer elements than
    // the source.
    if (!item) continue;
    if (m_keyKind == KeyKind::String) {
      copy->setObject(item, element->getStrKey());
    } else {
      copy->setObject(item, element->getIntKey());
    }
    // The new entry has retained the item, so the reference from copy() is given back: 1 goes to 2
    // in setObject and returns to 1 here.
    item->release();
  }
  return copy;
}

void GxDictionary::acceptVisitor(GxDataVisitor& visitor) { visitor.visit(this); }

}  // namespace gx
