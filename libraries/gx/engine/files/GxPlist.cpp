#include "files/GxPlist.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "files/GxAtomicFile.h"

namespace gx {

namespace {

// Deeper trees are cut off rather than recursed into: a hostile file must not exhaust the stack.
constexpr int kMaxDepth = 256;

// Owns a plist_t tree.
struct PlistTree {
  plist_t root = nullptr;
  ~PlistTree() {
    if (root) plist_free(root);
  }
};

GxObject* engineValue(plist_t node, int depth);

void fillDictionary(GxDictionary* dictionary, plist_t node, int depth) {
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  if (!iterator) return;
  for (;;) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iterator, &key, &item);
    if (!key) break;
    if (GxObject* value = engineValue(item, depth + 1)) {
      dictionary->setObject(value, std::string(key));
      value->release();
    }
    std::free(key);
  }
  std::free(iterator);
}

void fillArray(GxArray* array, plist_t node, int depth) {
  const uint32_t size = plist_array_get_size(node);
  for (uint32_t i = 0; i < size; ++i) {
    if (GxObject* value = engineValue(plist_array_get_item(node, i), depth + 1)) {
      array->addObject(value);
      value->release();
    }
  }
}

// A new engine object (reference count 1) for one plist value; null for skipped kinds.
GxObject* engineValue(plist_t node, int depth) {
  if (!node) return nullptr;
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      if (depth >= kMaxDepth) {
        engineLog("gx: property list nested deeper than %d levels, cut off", kMaxDepth);
        return nullptr;
      }
      auto* dictionary = new GxDictionary();
      fillDictionary(dictionary, node, depth);
      return dictionary;
    }
    case PLIST_ARRAY: {
      if (depth >= kMaxDepth) {
        engineLog("gx: property list nested deeper than %d levels, cut off", kMaxDepth);
        return nullptr;
      }
      auto* array = new GxArray();
      fillArray(array, node, depth);
      return array;
    }
    case PLIST_STRING: {
      // Not plist_get_string_val: it aborts the process on a string holding a zero byte.
      // The text ends at the first zero, as for any C string of the engine.
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return new GxString(std::string(text ? text : "", text ? strnlen(text, length) : 0));
    }
    case PLIST_UINT: {
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // Negative integers are stored as their two's complement.
      return new GxString(std::to_string(static_cast<int64_t>(value)));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return new GxString(gxRealText(value));
    }
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return new GxString(value ? "1" : "0");
    }
    default:
      return nullptr;
  }
}

void parse(const unsigned char* data, unsigned long size, PlistTree* tree) {
  tree->root = gxPlistParseTree(data, size);
}

bool readTree(const std::string& path, PlistTree* tree) {
  std::vector<char> bytes;
  if (!gxPlistReadFileBytes(path, &bytes)) return false;
  parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), tree);
  return tree->root != nullptr;
}

plist_t platformValue(GxObject* object, int depth);

plist_t platformDictionary(GxDictionary* dictionary, int depth) {
  plist_t node = plist_new_dict();
  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(dictionary, element) {
    const char* key = element->getStrKey();
    if (plist_t value = platformValue(element->getObject(), depth + 1))
      plist_dict_set_item(node, key ? key : "", value);
  }
  return node;
}

plist_t platformValue(GxObject* object, int depth) {
  if (!object) return nullptr;
  if (auto* string = dynamic_cast<GxString*>(object)) return plist_new_string(string->getCString());
  if (depth >= kMaxDepth) {
    engineLog("gx: dictionary nested deeper than %d levels, cut off when written", kMaxDepth);
    return nullptr;
  }
  if (auto* dictionary = dynamic_cast<GxDictionary*>(object)) return platformDictionary(dictionary, depth);
  if (auto* array = dynamic_cast<GxArray*>(object)) {
    plist_t node = plist_new_array();
    for (GxObject* element : *array) {
      if (!element) break;
      if (plist_t value = platformValue(element, depth + 1)) plist_array_append_item(node, value);
    }
    return node;
  }
  return nullptr;
}

}  // namespace

bool gxPlistReadFileBytes(const std::string& path, std::vector<char>* bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char chunk[16384];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    bytes->insert(bytes->end(), chunk, chunk + got);
    if (bytes->size() > kGxMaxPlistLength) {
      std::fclose(file);
      engineLog("gx: property list %s is larger than %lu bytes, refused", path.c_str(), kGxMaxPlistLength);
      return false;
    }
  }
  std::fclose(file);
  return true;
}

void* gxPlistParseTree(const unsigned char* data, unsigned long size) {
  if (!data || size == 0) return nullptr;
  if (size > kGxMaxPlistLength) {
    engineLog("gx: property list data larger than %lu bytes, refused", kGxMaxPlistLength);
    return nullptr;
  }
  const char* bytes = reinterpret_cast<const char*>(data);
  plist_t root = nullptr;
  plist_from_memory(bytes, static_cast<uint32_t>(size), &root);
  if (!root || !plist_is_binary(bytes, static_cast<uint32_t>(size))) return root;

  // A binary list may hold keys with zero bytes, on which libplist's key reader aborts the
  // process. Its XML reader never makes such keys, so binary lists take a trip through XML.
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &xml, &length);
  plist_free(root);
  root = nullptr;
  if (xml) plist_from_xml(xml, length, &root);
  std::free(xml);
  return root;
}

std::string gxRealText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.15g", value);
  if (std::strtod(buffer, nullptr) != value) std::snprintf(buffer, sizeof(buffer), "%.17g", value);
  return buffer;
}

GxDictionary* gxPlistReadDictionaryFile(const std::string& fullPath) {
  PlistTree tree;
  if (!readTree(fullPath, &tree) || plist_get_node_type(tree.root) != PLIST_DICT) return nullptr;
  auto* dictionary = new GxDictionary();
  fillDictionary(dictionary, tree.root, 0);
  return dictionary;
}

GxDictionary* gxPlistDictionaryFromData(const unsigned char* data, unsigned long size) {
  PlistTree tree;
  parse(data, size, &tree);
  auto* dictionary = new GxDictionary();
  if (tree.root && plist_get_node_type(tree.root) == PLIST_DICT) fillDictionary(dictionary, tree.root, 0);
  return dictionary;
}

GxArray* gxPlistReadArrayFile(const std::string& fullPath) {
  PlistTree tree;
  auto* array = new GxArray();
  if (readTree(fullPath, &tree) && plist_get_node_type(tree.root) == PLIST_ARRAY) fillArray(array, tree.root, 0);
  return array;
}

bool gxPlistWriteDictionaryFile(GxDictionary* dictionary, const std::string& fullPath) {
  PlistTree tree;
  tree.root = dictionary ? platformDictionary(dictionary, 0) : plist_new_dict();
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(tree.root, &xml, &length);
  const bool written = xml && gxWriteFileAtomically(fullPath, xml, length);
  std::free(xml);
  return written;
}

}  // namespace gx
