/*
 * Keeps typed settings in a map that is loaded once from a property list and written back by
 * flush. Each getter first looks for the key in the older XML file; a value found there is
 * converted to the requested type, stored through the matching setter and flushed, and its XML
 * entry is removed. Otherwise the getter converts whatever kind the map holds, or returns the
 * default. Setters only change the map and mark it dirty, so a flush or a purge must follow for
 * the change to reach the disk.
 */
#include "files/GxUserDefault.h"

#include <plist/plist.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/GxLog.h"
#include "files/GxAtomicFile.h"
#include "files/GxFileUtils.h"
#include "files/GxPlist.h"
#include "files/GxUserDirectories.h"

namespace gx {

namespace {

// Created on first use and deleted by purgeSharedUserDefault, so pointers to it must not be kept
// across a purge.
GxUserDefault* s_sharedUserDefault = nullptr;

std::string& legacyPath() {
  static std::string path;
  return path;
}

// One entry of the legacy XML file, with the document that owns it.
struct LegacyNode {
  // Owns the tree that element points into; element is valid only while this document lives.
  std::unique_ptr<tinyxml2::XMLDocument> document;
  tinyxml2::XMLElement* element = nullptr;
};

// Reads and parses the legacy file anew on each call, so the result reflects the file as it is
// now. A null element means there is nothing to take: null key, no file, no readable root or no
// such entry.
LegacyNode findLegacyNode(const char* key) {
  LegacyNode found;
  if (!key) return found;
  const std::string& path = legacyPath();
  // A missing file is an ordinary case and returns silently; the log line below is left for a file
  // that opens but yields no bytes.
  FILE* probe = std::fopen(path.c_str(), "rb");
  if (!probe) return found;
  std::fclose(probe);

  unsigned long size = 0;
  unsigned char* data = GxFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
  if (!data || size == 0) {
    delete[] data;
    engineLog("can not read xml file");
    return found;
  }
  auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
  document->Parse(reinterpret_cast<const char*>(data), size);
  delete[] data;

  tinyxml2::XMLElement* root = document->RootElement();
  if (!root) {
    engineLog("read root node error");
    return found;
  }
  tinyxml2::XMLElement* entry = root->FirstChildElement();
  if (!entry) {
    // A root without elements has nothing left to move, so the file goes and later lookups end at
    // the probe above.
    std::remove(path.c_str());
    return found;
  }
  for (; entry; entry = entry->NextSiblingElement()) {
    if (std::string(entry->Name()) == key) {
      // Moving the unique_ptr leaves the document at the same address, so entry stays valid.
      found.document = std::move(document);
      found.element = entry;
      return found;
    }
  }
  return found;
}

void deleteLegacyNode(LegacyNode& node) {
  if (!node.element) return;
  // DeleteChild frees the element, hence the pointer is cleared at once.
  node.element->Parent()->DeleteChild(node.element);
  node.element = nullptr;
  tinyxml2::XMLPrinter printer(nullptr, false);
  node.document->Print(&printer);
  // CStrSize counts the terminating zero, which must not end up in the file.
  gxWriteFileAtomically(legacyPath(), printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
  node.document.reset();
}

// NSString-like boolean reading of stored text: leading blanks, sign and zeros skipped, then
// "Y", "y", "T", "t" or a digit 1 to 9 is true.
bool textBoolValue(const std::string& text) {
  // " -007" skips the blank, the sign and both zeros, stops at 7 and is true; "0.5" stops at the
  // point and is false, as is "000", which runs out of characters.
  size_t i = text.find_first_not_of(" \t\n");
  if (i == std::string::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  const char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace

GxUserDefault* GxUserDefault::sharedUserDefault() {
  if (!s_sharedUserDefault) {
    s_sharedUserDefault = new GxUserDefault();
    s_sharedUserDefault->load();
  }
  return s_sharedUserDefault;
}

void GxUserDefault::purgeSharedUserDefault() {
  if (!s_sharedUserDefault) return;
  // This object holds the store itself, so forgetting it unflushed would lose the changes.
  s_sharedUserDefault->flush();
  delete s_sharedUserDefault;
  s_sharedUserDefault = nullptr;
}

const std::string& GxUserDefault::getXMLFilePath() {
  if (legacyPath().empty()) legacyPath() = gxUserCachesDirectory() + "UserDefault.xml";
  return legacyPath();
}

GxUserDefault::GxUserDefault() {
  // Both folders are read now, so a fresh instance follows the current environment.
  legacyPath() = gxUserCachesDirectory() + "UserDefault.xml";
  m_storePath = gxUserDataDirectory() + "UserDefaults.plist";
}

void GxUserDefault::load() {
  std::vector<char> bytes;
  // Without a readable store file the map stays empty, and getters fall back to their defaults.
  if (!gxPlistReadFileBytes(m_storePath, &bytes)) return;

  bool refused = false;
  plist_t root = gxPlistParseTree(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &refused);
  if (!root || plist_get_node_type(root) != PLIST_DICT) {
    // A refusal has said why already.
    if (!refused) engineLog("gx: GxUserDefault: %s is not a valid store, ignored", m_storePath.c_str());
    if (root) plist_free(root);
    return;
  }
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(root, &iterator);
  for (;;) {
    char* key = nullptr;
    plist_t node = nullptr;
    // The key is a copy to be freed here, while node still belongs to root. A null key marks the
    // end of the dictionary.
    plist_dict_next_item(root, iterator, &key, &node);
    if (!key) break;
    Value value;
    bool known = true;
    switch (plist_get_node_type(node)) {
      case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        value.kind = Kind::Bool;
        value.boolValue = flag != 0;
        break;
      }
      case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        value.kind = Kind::Integer;
        // Reverses the cast made in flush: -5 is handed over there as 18446744073709551611 and
        // becomes -5 again here.
        value.integerValue = static_cast<long long>(number);
        break;
      }
      // A value set as Float also comes back as Double; the getters treat the two kinds alike.
      case PLIST_REAL:
        value.kind = Kind::Double;
        plist_get_real_val(node, &value.realValue);
        break;
      case PLIST_STRING: {
        // plist_get_string_val would abort on a string holding a zero byte.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        value.kind = Kind::String;
        value.text = text ? std::string(text, strnlen(text, length)) : "";
        break;
      }
      // Arrays, dictionaries, data and dates have no Kind. As flush builds the file from m_values
      // alone, such entries do not survive the next write.
      default:
        known = false;
        break;
    }
    if (known) m_values[key] = std::move(value);
    std::free(key);
  }
  std::free(iterator);
  plist_free(root);
}

bool GxUserDefault::flush() {
  // With nothing changed since the last successful write, the disk is not touched and the call
  // counts as a success.
  if (!m_dirty) return true;
  plist_t root = plist_new_dict();
  for (const auto& [key, value] : m_values) {
    plist_t node = nullptr;
    switch (value.kind) {
      case Kind::Bool:
        node = plist_new_bool(value.boolValue);
        break;
      case Kind::Integer:
        node = plist_new_uint(static_cast<uint64_t>(value.integerValue));
        break;
      case Kind::Float:
      case Kind::Double:
        node = plist_new_real(value.realValue);
        break;
      case Kind::String:
        node = plist_new_string(value.text.c_str());
        break;
    }
    // The dictionary takes ownership of node, so freeing root below frees the values too.
    plist_dict_set_item(root, key.c_str(), node);
  }
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &xml, &length);
  plist_free(root);
  const bool written = xml && gxWriteFileAtomically(m_storePath, xml, length);
  std::free(xml);
  // After a failed write the flag stays set, so the next flush tries again.
  if (written) m_dirty = false;
  return written;
}

// The key must not be null, as the lookup builds a std::string from it; the getters check that
// beforehand. The result points into m_values.
const GxUserDefault::Value* GxUserDefault::find(const char* key) const {
  const auto found = m_values.find(key);
  return found == m_values.end() ? nullptr : &found->second;
}

double GxUserDefault::doubleOf(const Value& value) {
  switch (value.kind) {
    case Kind::Bool:
      return value.boolValue ? 1.0 : 0.0;
    case Kind::Integer:
      return static_cast<double>(value.integerValue);
    case Kind::Float:
    case Kind::Double:
      return value.realValue;
    case Kind::String:
      // Text that does not start with a number gives 0.
      return std::atof(value.text.c_str());
  }
  return 0;
}

void GxUserDefault::store(const char* key, Value value) {
  if (!key) return;
  // Getters consult the legacy file before the map, so an entry left there would override the
  // value being set.
  removeLegacyEntry(key);
  m_values[key] = std::move(value);
  m_dirty = true;
}

void GxUserDefault::removeLegacyEntry(const char* key) {
  LegacyNode node = findLegacyNode(key);
  deleteLegacyNode(node);
}

// Returns false, leaving *value untouched, when the key has no legacy text. For an entry holding
// 42 read as an integer, convert gives 42, storeValue puts it in the map, flush writes it, and the
// next read is answered from the map.
template <typename T, typename Convert, typename Store>
bool GxUserDefault::takeLegacyValue(const char* key, T* value, Convert convert, Store storeValue) {
  LegacyNode node = findLegacyNode(key);
  if (!node.element) return false;
  const tinyxml2::XMLNode* child = node.element->FirstChild();
  if (!child) {
    // An entry without content carries no value; it is dropped and the caller goes on to the map.
    deleteLegacyNode(node);
    return false;
  }
  *value = convert(child->Value() ? child->Value() : "");
  // The setter behind this call reaches store, which parses the file again and removes the same
  // entry there. The node held here has its own document, so it stays valid.
  storeValue(*value);
  flush();
  deleteLegacyNode(node);
  return true;
}

// Legacy text is true only when it is exactly "true", whereas a string in the map goes through
// textBoolValue, where "1" or "yes" is true as well.
bool GxUserDefault::getBoolForKey(const char* key, bool defaultValue) {
  if (!key) return defaultValue;
  bool result = defaultValue;
  if (takeLegacyValue(
          key, &result, [](const char* text) { return std::string(text) == "true"; },
          [&](bool v) { setBoolForKey(key, v); }))
    return result;
  const Value* value = find(key);
  if (!value) return defaultValue;
  switch (value->kind) {
    case Kind::Bool:
      return value->boolValue;
    case Kind::Integer:
      return value->integerValue != 0;
    case Kind::Float:
    case Kind::Double:
      return value->realValue != 0;
    case Kind::String:
      return textBoolValue(value->text);
  }
  return defaultValue;
}

// The type asked for first decides what is kept: legacy text "3.7" read here is stored as the
// integer 3, and the fraction is gone for later getters.
int GxUserDefault::getIntegerForKey(const char* key, int defaultValue) {
  if (!key) return defaultValue;
  int result = defaultValue;
  if (takeLegacyValue(
          key, &result, [](const char* text) { return std::atoi(text); }, [&](int v) { setIntegerForKey(key, v); }))
    return result;
  const Value* value = find(key);
  if (!value) return defaultValue;
  switch (value->kind) {
    case Kind::Bool:
      return value->boolValue ? 1 : 0;
    case Kind::Integer:
      return static_cast<int>(value->integerValue);
    case Kind::Float:
    case Kind::Double:
      // Converting a double that does not fit an int is undefined, so NaN, infinities and
      // magnitudes from 2147483648 up give 0. Smaller values lose their fraction: -2.9 becomes -2.
      return std::isfinite(value->realValue) && std::fabs(value->realValue) < 2147483648.0
                 ? static_cast<int>(value->realValue)
                 : 0;
    case Kind::String:
      return std::atoi(value->text.c_str());
  }
  return defaultValue;
}

double GxUserDefault::getDoubleForKey(const char* key, double defaultValue) {
  if (!key) return defaultValue;
  double result = defaultValue;
  if (takeLegacyValue(
          key, &result, [](const char* text) { return std::atof(text); }, [&](double v) { setDoubleForKey(key, v); }))
    return result;
  const Value* value = find(key);
  return value ? doubleOf(*value) : defaultValue;
}

float GxUserDefault::getFloatForKey(const char* key, float defaultValue) {
  if (!key) return defaultValue;
  float result = defaultValue;
  if (takeLegacyValue(
          key, &result, [](const char* text) { return static_cast<float>(std::atof(text)); },
          [&](float v) { setFloatForKey(key, v); }))
    return result;
  const Value* value = find(key);
  return value ? static_cast<float>(doubleOf(*value)) : defaultValue;
}

std::string GxUserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
  if (!key) return defaultValue;
  std::string result = defaultValue;
  if (takeLegacyValue(
          key, &result, [](const char* text) { return std::string(text); },
          [&](const std::string& v) { setStringForKey(key, v); }))
    return result;
  const Value* value = find(key);
  if (!value) return defaultValue;
  switch (value->kind) {
    case Kind::Bool:
      // textBoolValue reads these two texts back as the same boolean.
      return value->boolValue ? "1" : "0";
    case Kind::Integer:
      return std::to_string(value->integerValue);
    case Kind::Float:
    case Kind::Double:
      return gxRealText(value->realValue);
    case Kind::String:
      return value->text;
  }
  return defaultValue;
}

void GxUserDefault::setBoolForKey(const char* key, bool value) {
  Value entry;
  entry.kind = Kind::Bool;
  entry.boolValue = value;
  store(key, std::move(entry));
}

void GxUserDefault::setIntegerForKey(const char* key, int value) {
  Value entry;
  entry.kind = Kind::Integer;
  entry.integerValue = value;
  store(key, std::move(entry));
}

void GxUserDefault::setFloatForKey(const char* key, float value) {
  Value entry;
  entry.kind = Kind::Float;
  // Widening to double is exact, so getFloatForKey narrows it back to the same float.
  entry.realValue = value;
  store(key, std::move(entry));
}

void GxUserDefault::setDoubleForKey(const char* key, double value) {
  Value entry;
  entry.kind = Kind::Double;
  entry.realValue = value;
  store(key, std::move(entry));
}

void GxUserDefault::setStringForKey(const char* key, const std::string& value) {
  Value entry;
  entry.kind = Kind::String;
  entry.text = value;
  store(key, std::move(entry));
}

}  // namespace gx
