#ifndef GX_BASE_GXDICTIONARY_H
#define GX_BASE_GXDICTIONARY_H

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/GxObject.h"

// Running out of memory inside the hash table ends the process.
#ifndef uthash_fatal
#define uthash_fatal(msg) ::exit(-1)
#endif
#include <uthash.h>

namespace gx {

class GxArray;
class GxString;

/// One element of a GxDictionary: its key and the object it retains.
class GxDictionaryEntry {
 public:
  /// The key text; asserts on an element of an integer dictionary.
  const char* getStrKey() const;
  /// The integer key; asserts on an element of a string dictionary.
  intptr_t getIntKey() const;
  GxObject* getObject() const { return m_object; }
  /// The next element in insertion order, or null.
  GxDictionaryEntry* next() const { return static_cast<GxDictionaryEntry*>(hh.next); }

  UT_hash_handle hh;

 private:
  friend class GxDictionary;
  GxDictionaryEntry(const std::string& key, GxObject* object);
  GxDictionaryEntry(intptr_t key, GxObject* object);
  ~GxDictionaryEntry();

  std::string m_stringKey;  ///< the full key text, empty for integer keys
  intptr_t m_intKey = 0;
  GxObject* m_object;
};

/// Map from string keys or integer keys to retained objects, iterated in insertion order.
class GxDictionary : public GxObject {
 public:
  /// Fixed by the first setObject; removeAllObjects keeps it.
  enum class KeyKind { Unset, String, Integer };

  GxDictionary() = default;
  ~GxDictionary() override;

  static GxDictionary* create();
  /// Deep copy of `other`.
  static GxDictionary* createWithDictionary(GxDictionary* other);
  /// Dictionary read from a property-list file (autoreleased); null when none could be read.
  static GxDictionary* createWithContentsOfFile(const char* fileName);
  /// The same, owned by the caller.
  static GxDictionary* createWithContentsOfFileRetained(const char* fileName);
  /// Dictionary from property-list bytes (autoreleased); empty when they do not parse.
  static GxDictionary* createWithData(const unsigned char* data, unsigned long length);

  unsigned int count() const;
  KeyKind keyKind() const { return m_keyKind; }
  /// Keys in insertion order (GxString or GxInteger); null when empty.
  GxArray* allKeys();
  /// Keys holding that very object, in insertion order; null when empty.
  GxArray* allKeysForObject(GxObject* object);

  GxObject* objectForKey(const std::string& key);
  GxObject* objectForKey(intptr_t key);
  /// The stored GxString, or a new empty one when the key is absent or holds another class.
  GxString* valueForKey(const std::string& key);
  GxString* valueForKey(intptr_t key);

  /// Stores or replaces; a replaced key moves to the end of the order.
  void setObject(GxObject* object, const std::string& key);
  void setObject(GxObject* object, intptr_t key);

  void removeObjectForKey(const std::string& key);
  void removeObjectForKey(intptr_t key);
  /// Removes each GxString key of `keys` in order.
  void removeObjectsForKeys(GxArray* keys);
  /// Unlinks the element, releases its object and frees it; null is ignored.
  void removeElement(GxDictionaryEntry* element);
  void removeAllObjects();

  GxObject* copyWithZone(GxZone* zone) override;
  void acceptVisitor(GxDataVisitor& visitor) override;

  /// First element in insertion order (null when empty).
  GxDictionaryEntry* m_elements = nullptr;

 private:
  void appendElement(GxDictionaryEntry* element);
  void replaceOrAppend(GxDictionaryEntry* existing, GxDictionaryEntry* added);

  KeyKind m_keyKind = KeyKind::Unset;
};

}  // namespace gx

/// Walks a dictionary's elements in insertion order; `element` is a GxDictionaryEntry*.
/// The body may remove the current element.
#define GX_DICT_FOREACH(dict, element)                                                                    \
  for (::gx::GxDictionaryEntry* gxDictNext_ =                                                             \
           ((element) = (dict) ? (dict)->m_elements : nullptr) != nullptr ? (element)->next() : nullptr; \
       (element) != nullptr;                                                                              \
       (element) = gxDictNext_, gxDictNext_ = (element) != nullptr ? (element)->next() : nullptr)

#endif
