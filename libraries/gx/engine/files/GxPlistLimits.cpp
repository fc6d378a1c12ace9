#include "files/GxPlistLimits.h"

#include <cstdint>
#include <cstring>

#include "files/GxPlist.h"

namespace gx {

namespace {

constexpr size_t kHeaderLength = 8;  // "bplist00"
constexpr size_t kTrailerLength = 32;

// Object kinds: the high nibble of an object's marker byte.
enum : unsigned {
  kSimple = 0x0,
  kInteger = 0x1,
  kReal = 0x2,
  kDate = 0x3,
  kData = 0x4,
  kAscii = 0x5,
  kUtf16 = 0x6,
  kUid = 0x8,
  kArray = 0xA,
  kSet = 0xC,
  kDictionary = 0xD,
};

/// A key to shorten: where its length is written, in how many bytes, and its new length.
struct KeyCut {
  size_t at;
  unsigned width;  ///< 0: the low nibble of the marker byte
  uint64_t length;
};

/// What an object expands to in libplist's tree: values (shared ones counted at every use),
/// bytes of text and data, and containers on its longest path (itself included).
struct Expansion {
  uint64_t nodes = 0;
  uint64_t bytes = 0;
  uint64_t depth = 0;

  void add(const Expansion& child) {
    nodes = saturatingAdd(nodes, child.nodes);
    bytes = saturatingAdd(bytes, child.bytes);
    if (child.depth > depth) depth = child.depth;
  }
  static uint64_t saturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
};

/// Walks the objects reachable from the root once each, depth first with a stack of its own,
/// and sums up what they expand to. A shared object is summed once and its sum reused, so the
/// cost follows the file's size, not the expansion.
class BinaryPlistWalk {
 public:
  BinaryPlistWalk(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

  bool run(std::vector<KeyCut>* cuts, std::string* why) {
    m_cuts = cuts;
    if (!readTrailer()) return fail(why, "malformed trailer");
    m_state.assign(size_t(m_objectCount), kNew);
    m_expansion.resize(size_t(m_objectCount));
    Expansion root;
    bool pushed = false;
    if (!enter(m_root, &root, &pushed)) return fail(why, m_problem);
    while (!m_stack.empty()) {
      Frame& frame = m_stack.back();
      if (frame.remaining == 0) {
        Expansion done = frame.sum;
        done.depth += 1;
        const uint64_t index = frame.index;
        m_expansion[size_t(index)] = done;
        m_state[size_t(index)] = kDone;
        m_stack.pop_back();
        if (m_stack.empty()) {
          root = done;
        } else {
          m_stack.back().sum.add(done);
        }
        continue;
      }
      uint64_t child = 0;
      readUnsigned(frame.refs, m_refSize, &child);
      frame.refs += m_refSize;
      --frame.remaining;
      Expansion known;
      if (!enter(child, &known, &pushed)) return fail(why, m_problem);
      if (!pushed) m_stack.back().sum.add(known);
    }
    if (root.depth > uint64_t(kGxPlistMaxDepth)) return fail(why, "containers nested too deep");
    if (root.nodes > kGxPlistMaxNodes) return fail(why, "too many values once shared ones are expanded");
    if (root.bytes > kGxMaxPlistLength) return fail(why, "too much text and data once shared values are expanded");
    return true;
  }

 private:
  enum State : unsigned char { kNew, kOpen, kDone };

  /// A container being walked: where its next child reference lies, how many are left, and
  /// the sum of what it expands to so far.
  struct Frame {
    uint64_t index;
    size_t refs;
    uint64_t remaining;
    Expansion sum;
  };

  static bool fail(std::string* why, const char* problem) {
    if (why) *why = problem;
    return false;
  }

  bool problem(const char* text) {
    m_problem = text;
    return false;
  }

  bool readUnsigned(size_t at, unsigned width, uint64_t* value) const {
    if (width == 0 || width > 8 || at > m_size || m_size - at < width) return false;
    uint64_t result = 0;
    for (unsigned i = 0; i < width; ++i) result = (result << 8) | m_data[at + i];
    *value = result;
    return true;
  }

  bool readTrailer() {
    if (m_size < kHeaderLength + kTrailerLength || std::memcmp(m_data, "bplist00", kHeaderLength) != 0) return false;
    const size_t trailer = m_size - kTrailerLength;
    m_offsetSize = m_data[trailer + 6];
    m_refSize = m_data[trailer + 7];
    if (m_offsetSize == 0 || m_offsetSize > 8 || m_refSize == 0 || m_refSize > 8) return false;
    if (!readUnsigned(trailer + 8, 8, &m_objectCount) || !readUnsigned(trailer + 16, 8, &m_root) ||
        !readUnsigned(trailer + 24, 8, &m_tableOffset)) {
      return false;
    }
    // The offset table lies between the objects and the trailer.
    if (m_objectCount == 0 || m_root >= m_objectCount || m_tableOffset < kHeaderLength || m_tableOffset > trailer) {
      return false;
    }
    return m_objectCount <= (trailer - m_tableOffset) / m_offsetSize;
  }

  /// Where object `index` starts; false when that lies outside the objects.
  bool objectAt(uint64_t index, size_t* offset) const {
    uint64_t value = 0;
    if (index >= m_objectCount || !readUnsigned(size_t(m_tableOffset + index * m_offsetSize), m_offsetSize, &value)) {
      return false;
    }
    // libplist takes any start before the offset table, the header included.
    if (value >= m_tableOffset) return false;
    *offset = size_t(value);
    return true;
  }

  /// An object's element or byte count: the marker's low nibble, or an integer after it.
  /// `where` receives where the count is written, `payload` where the contents begin.
  bool readCount(size_t offset, uint64_t* count, KeyCut* where, size_t* payload) const {
    const unsigned nibble = m_data[offset] & 0x0F;
    if (nibble != 0x0F) {
      *count = nibble;
      *where = KeyCut{offset, 0, nibble};
      *payload = offset + 1;
      return true;
    }
    if (offset + 1 >= m_tableOffset || (m_data[offset + 1] >> 4) != kInteger) return false;
    const unsigned width = 1u << (m_data[offset + 1] & 0x0F);
    if (width > 8 || !readUnsigned(offset + 2, width, count)) return false;
    *where = KeyCut{offset + 2, width, *count};
    *payload = offset + 2 + width;
    return true;
  }

  /// True when `count` items of `itemSize` bytes from `payload` lie before the offset table.
  bool fits(size_t payload, uint64_t count, uint64_t itemSize) const {
    return payload <= m_tableOffset && count <= (m_tableOffset - payload) / itemSize;
  }

  /// A string or data object; a key holding a zero byte is noted for cutting there.
  bool measureText(unsigned kind, size_t offset, bool key, Expansion* out) {
    uint64_t count = 0;
    KeyCut where{};
    size_t payload = 0;
    if (!readCount(offset, &count, &where, &payload)) return problem("malformed length");
    const uint64_t unit = kind == kUtf16 ? 2 : 1;
    if (!fits(payload, count, unit)) return problem("text or data outside the data");
    out->nodes = 1;
    out->bytes = count * unit;
    if (!key) return true;
    for (uint64_t i = 0; i < count; ++i) {
      const unsigned char* c = m_data + payload + i * unit;
      if (c[0] == 0 && (unit == 1 || c[1] == 0)) {
        where.length = i;
        m_cuts->push_back(where);
        break;
      }
    }
    return true;
  }

  /// Keys are read where their dictionary is entered; each dictionary is entered once.
  bool measureKey(uint64_t index, Expansion* out) {
    size_t offset = 0;
    if (!objectAt(index, &offset)) return problem("reference to a missing object");
    const unsigned kind = m_data[offset] >> 4;
    if (kind != kAscii && kind != kUtf16) return problem("a key that is not a string");
    if (m_state[size_t(index)] == kDone) {
      *out = m_expansion[size_t(index)];
      return true;
    }
    if (!measureText(kind, offset, true, out)) return false;
    m_expansion[size_t(index)] = *out;
    m_state[size_t(index)] = kDone;
    return true;
  }

  /// Starts on object `index`: a leaf or a container summed before gives its sum in `out`;
  /// a container met for the first time goes on the stack (`pushed`) and is summed when done.
  bool enter(uint64_t index, Expansion* out, bool* pushed) {
    *pushed = false;
    size_t offset = 0;
    if (!objectAt(index, &offset)) return problem("reference to a missing object");
    if (m_state[size_t(index)] == kOpen) return problem("a container that holds itself");
    if (m_state[size_t(index)] == kDone) {
      *out = m_expansion[size_t(index)];
      return true;
    }
    const unsigned kind = m_data[offset] >> 4;
    switch (kind) {
      case kSimple:
      case kInteger:
      case kReal:
      case kDate:
      case kUid:
        out->nodes = 1;
        return true;
      case kData:
      case kAscii:
      case kUtf16:
        return measureText(kind, offset, false, out);
      case kArray:
      case kSet:
      case kDictionary:
        break;
      default:
        return problem("unknown object kind");
    }
    if (m_stack.size() >= size_t(kGxPlistMaxDepth)) return problem("containers nested too deep");
    uint64_t count = 0;
    KeyCut where{};
    size_t payload = 0;
    if (!readCount(offset, &count, &where, &payload)) return problem("malformed length");
    const uint64_t lists = kind == kDictionary ? 2 : 1;
    if (count > UINT64_MAX / lists || !fits(payload, count * lists, m_refSize)) {
      return problem("references outside the data");
    }
    Frame frame{index, payload, count, Expansion{}};
    frame.sum.nodes = 1;
    if (kind == kDictionary) {
      for (uint64_t i = 0; i < count; ++i) {
        uint64_t key = 0;
        readUnsigned(size_t(payload + i * m_refSize), m_refSize, &key);
        Expansion keyExpansion;
        if (!measureKey(key, &keyExpansion)) return false;
        frame.sum.add(keyExpansion);
      }
      frame.refs = size_t(payload + count * m_refSize);
    }
    m_state[size_t(index)] = kOpen;
    m_stack.push_back(frame);
    *pushed = true;
    return true;
  }

  const unsigned char* m_data;
  size_t m_size;
  unsigned m_offsetSize = 0;
  unsigned m_refSize = 0;
  uint64_t m_objectCount = 0;
  uint64_t m_root = 0;
  uint64_t m_tableOffset = 0;
  const char* m_problem = "";
  std::vector<State> m_state;
  std::vector<Expansion> m_expansion;
  std::vector<Frame> m_stack;
  std::vector<KeyCut>* m_cuts = nullptr;
};

void writeCut(std::vector<unsigned char>& bytes, const KeyCut& cut) {
  if (cut.width == 0) {
    bytes[cut.at] = static_cast<unsigned char>((bytes[cut.at] & 0xF0) | cut.length);
    return;
  }
  for (unsigned i = 0; i < cut.width; ++i) {
    bytes[cut.at + i] = static_cast<unsigned char>(cut.length >> (8 * (cut.width - 1 - i)));
  }
}

/// Position just past the first occurrence of `end` from `from`, or the end of the data.
size_t skipPast(const unsigned char* data, size_t size, size_t from, const char* end) {
  const size_t length = std::strlen(end);
  for (size_t i = from; i + length <= size; ++i) {
    if (std::memcmp(data + i, end, length) == 0) return i + length;
  }
  return size;
}

bool startsWith(const unsigned char* data, size_t size, size_t at, const char* text) {
  const size_t length = std::strlen(text);
  return size - at >= length && std::memcmp(data + at, text, length) == 0;
}

}  // namespace

bool gxCheckBinaryPlist(const unsigned char* data, size_t size, std::vector<unsigned char>* cut, std::string* why) {
  cut->clear();
  std::vector<KeyCut> cuts;
  BinaryPlistWalk walk(data, size);
  if (!walk.run(&cuts, why)) return false;
  if (cuts.empty()) return true;
  cut->assign(data, data + size);
  for (const KeyCut& keyCut : cuts) writeCut(*cut, keyCut);
  return true;
}

bool gxCheckXmlPlist(const unsigned char* data, size_t size, std::string* why) {
  // Element depth, counted the way a parser nests them. Comments, character data, processing
  // instructions and declarations nest nothing; a closing tag ends the innermost open element
  // only when its name matches, so no tag can hide depth from this count.
  const size_t limit = size_t(kGxPlistMaxDepth) + 2;
  std::vector<std::string> open;
  size_t containers = 0;
  size_t i = 0;
  while (i < size) {
    if (data[i] != '<') {
      ++i;
      continue;
    }
    if (startsWith(data, size, i, "<!--")) {
      i = skipPast(data, size, i + 4, "-->");
    } else if (startsWith(data, size, i, "<![CDATA[")) {
      i = skipPast(data, size, i + 9, "]]>");
    } else if (startsWith(data, size, i, "<?")) {
      i = skipPast(data, size, i + 2, "?>");
    } else if (startsWith(data, size, i, "<!")) {
      // A document type declaration may hold an internal subset in brackets.
      int brackets = 0;
      for (++i; i < size; ++i) {
        if (data[i] == '[') ++brackets;
        if (data[i] == ']') --brackets;
        if (data[i] == '>' && brackets <= 0) break;
      }
      ++i;
    } else {
      const bool closing = i + 1 < size && data[i + 1] == '/';
      size_t nameStart = i + (closing ? 2 : 1);
      size_t nameEnd = nameStart;
      while (nameEnd < size && data[nameEnd] != '>' && data[nameEnd] != '/' && data[nameEnd] != ' ' &&
             data[nameEnd] != '\t' && data[nameEnd] != '\r' && data[nameEnd] != '\n') {
        ++nameEnd;
      }
      const std::string name(reinterpret_cast<const char*>(data + nameStart), nameEnd - nameStart);
      // The tag ends at the first '>' outside quotes.
      char quote = 0;
      size_t end = nameEnd;
      for (; end < size; ++end) {
        if (quote) {
          if (data[end] == quote) quote = 0;
        } else if (data[end] == '"' || data[end] == '\'') {
          quote = static_cast<char>(data[end]);
        } else if (data[end] == '>') {
          break;
        }
      }
      const bool empty = end < size && end > nameEnd && data[end - 1] == '/';
      const bool container = name == "dict" || name == "array";
      if (closing) {
        if (!open.empty() && open.back() == name) {
          open.pop_back();
          if (container) --containers;
        }
      } else if (!empty) {
        open.push_back(name);
        if (container) ++containers;
        if (open.size() > limit || containers > size_t(kGxPlistMaxDepth)) {
          if (why) *why = "containers nested too deep";
          return false;
        }
      }
      i = end + 1;
    }
  }
  return true;
}

}  // namespace gx
