/*
 * Converts between property lists and the engine's containers, with a libplist tree as the step in
 * between. Reading loads the bytes, has gxPlistParseTree check limits before libplist sees them,
 * then copies the tree recursively into new engine objects. Writing builds a tree from the
 * containers, turns it into XML and replaces the file atomically. PlistTree frees the tree on each
 * way out, so nothing in an engine container may point into it.
 */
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
#include "files/GxPlistLimits.h"

namespace gx {

namespace {

// Dictionaries written from the engine's own containers nest no deeper than the reader takes.
constexpr int kMaxDepth = kGxPlistMaxDepth;

// Owns a plist_t tree.
struct PlistTree {
  // plist_free takes the whole tree with it, so nodes fetched from it are borrowed and must not be
  // freed one by one.
  plist_t root = nullptr;
  ~PlistTree() {
    if (root) plist_free(root);
  }
};

GxObject* engineValue(plist_t node);

void fillDictionary(GxDictionary* dictionary, plist_t node) {
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  if (!iterator) return;
  for (;;) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iterator, &key, &item);
    // libplist signals the end of the dictionary with a null key. Each key it does return is a
    // copy that has to be freed here.
    if (!key) break;
    if (GxObject* value = engineValue(item)) {
      dictionary->setObject(value, std::string(key));
      // engineValue returns an object with one reference; this gives it up once the dictionary
      // holds the value. A skipped kind leaves its key out altogether.
      value->release();
    }
    std::free(key);
  }
  std::free(iterator);
}

// Skipped kinds leave no gap, so later elements move up: a date followed by "a" gives an array
// with "a" at index 0.
void fillArray(GxArray* array, plist_t node) {
  const uint32_t size = plist_array_get_size(node);
  for (uint32_t i = 0; i < size; ++i) {
    if (GxObject* value = engineValue(plist_array_get_item(node, i))) {
      array->addObject(value);
      value->release();
    }
  }
}

// A new engine object (reference count 1) for one plist value; null for skipped kinds. The
// parse refused trees nested deeper than kGxPlistMaxDepth, so the recursion is bounded.
GxObject* engineValue(plist_t node) {
  if (!node) return nullptr;
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      auto* dictionary = new GxDictionary();
      fillDictionary(dictionary, node);
      return dictionary;
    }
    case PLIST_ARRAY: {
      auto* array = new GxArray();
      fillArray(array, node);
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
    // Setting the item hands the value over to the node, so it is not freed here. A value that
    // cannot be written leaves its key out.
    if (plist_t value = platformValue(element->getObject(), depth + 1))
      plist_dict_set_item(node, key ? key : "", value);
  }
  return node;
}

plist_t platformValue(GxObject* object, int depth) {
  if (!object) return nullptr;
  // Strings are handled before the depth check, so they are still written inside the deepest
  // container allowed.
  if (auto* string = dynamic_cast<GxString*>(object)) return plist_new_string(string->getCString());
  // The outermost dictionary is depth 0, so containers at depths 0 to kMaxDepth - 1 are written.
  // The limit also ends the recursion when a container holds itself.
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
    // Checked after each chunk, so an oversized file is given up at most one chunk past the limit.
    // Whatever was read stays in `bytes`, and contents the caller already had there count towards
    // the length.
    if (bytes->size() > kGxMaxPlistLength) {
      std::fclose(file);
      engineLog("gx: property list %s is larger than %lu bytes, refused", path.c_str(), kGxMaxPlistLength);
      return false;
    }
  }
  std::fclose(file);
  return true;
}

// Missing or empty input, like bytes libplist cannot parse, gives null with `refused` left false;
// only a broken limit or a failed check sets it.
void* gxPlistParseTree(const unsigned char* data, unsigned long size, bool* refused) {
  if (refused) *refused = false;
  if (!data || size == 0) return nullptr;
  auto refuse = [refused](const char* why) -> void* {
    engineLog("gx: property list refused: %s", why);
    if (refused) *refused = true;
    return nullptr;
  };
  // Has to come first: below this bound the casts to uint32_t lose nothing.
  if (size > kGxMaxPlistLength) return refuse("larger than 64 MiB");
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string why;
  plist_t root = nullptr;
  if (plist_is_binary(bytes, static_cast<uint32_t>(size))) {
    std::vector<unsigned char> cut;
    if (!gxCheckBinaryPlist(data, size, &cut, &why)) return refuse(why.c_str());
    // The check fills `cut` with a patched copy when a key holds a zero byte, its length rewritten
    // to end there. Only length fields change, so the copy has the same size as the original.
    if (!cut.empty()) bytes = reinterpret_cast<const char*>(cut.data());
    plist_from_bin(bytes, static_cast<uint32_t>(size), &root);
    return root;
  }
  if (!gxCheckXmlPlist(data, size, &why)) return refuse(why.c_str());
  plist_from_xml(bytes, static_cast<uint32_t>(size), &root);
  return root;
}

// Tries 15 digits and falls back to 17, which is enough for any finite double to read back
// exactly: 0.1 stays "0.1", while 1.0/3 needs "0.33333333333333331".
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
  fillDictionary(dictionary, tree.root);
  return dictionary;
}

GxDictionary* gxPlistDictionaryFromData(const unsigned char* data, unsigned long size) {
  PlistTree tree;
  parse(data, size, &tree);
  auto* dictionary = new GxDictionary();
  // The root is null when parsing failed, so it is tested before its type is asked for.
  if (tree.root && plist_get_node_type(tree.root) == PLIST_DICT) fillDictionary(dictionary, tree.root);
  return dictionary;
}

GxArray* gxPlistReadArrayFile(const std::string& fullPath) {
  PlistTree tree;
  // Created before the file is read, so each failure returns this empty array.
  auto* array = new GxArray();
  if (readTree(fullPath, &tree) && plist_get_node_type(tree.root) == PLIST_ARRAY) fillArray(array, tree.root);
  return array;
}

bool gxPlistWriteDictionaryFile(GxDictionary* dictionary, const std::string& fullPath) {
  PlistTree tree;
  // A null dictionary still needs a root node, as the XML is made from the tree.
  tree.root = dictionary ? platformDictionary(dictionary, 0) : plist_new_dict();
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(tree.root, &xml, &length);
  // If the conversion yields no text, the target file is not touched at all.
  const bool written = xml && gxWriteFileAtomically(fullPath, xml, length);
  std::free(xml);
  return written;
}

}  // namespace gx
