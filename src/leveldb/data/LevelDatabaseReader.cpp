/*
 * Parses the binary level database into a LevelDatabaseContent. parseLevelDatabase reads tags in a
 * loop and readSection starts a list for the section found; the field visitors then call back into
 * RecordReader once per field, so the order of visits is the byte order of the file. References
 * are resolved to pointers during reading, which is why the sections they point at must come
 * earlier or already be in the stores. Failure is a state of the stream: loops stop on it, and the
 * reader remembers section, record and field for the log line.
 */
#include <algorithm>
#include <cctype>
#include <limits>
#include <type_traits>

#include "data/LevelDatabase.h"
#include "data/LevelRecordFields.h"
#include "data/LevelRecordSize.h"
#include "data/LevelStream.h"

namespace vorrak {

namespace {

// Linear search where the first of several equal ids wins. The pointer refers into the table, so
// it lasts only while the table keeps its buffer; name is a callable that returns a record's key.
template <class T, class Name>
const T* findFirst(const std::vector<T>& table, const std::string& id, Name name) {
  for (const T& record : table) {
    if (name(record) == id) return &record;
  }
  return nullptr;
}

// Gives the int that is left after a trip through float, which is exact only up to 2^24: 16777217
// comes back as 16777216. The low end needs no check, as -2^31 is exact in a float.
int32_t floatRoundTrip(int32_t value) {
  const float asFloat = static_cast<float>(value);
  // 2^31 - 1 becomes 2^31 as a float, which no int32 holds.
  if (asFloat >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(asFloat);
}

/// Walks the field lists and reads each field from the stream. References resolve against the
/// sections the file gave so far, else against the stores.
class RecordReader {
 public:
  // staged is the content being filled, held by reference, so sections become visible to lookups
  // as they are read. A section counts as present from the start of its own reading, with its
  // unread records still blank.
  RecordReader(LevelInputStream& stream, const LevelDatabaseContent& staged, const LevelStores* stores)
      : m_stream(stream), m_staged(staged), m_stores(stores) {}

  void beginSection(const std::string& tag) {
    m_section = tag;
    m_recordIndex = -1;
    m_recordName.clear();
  }

  /// The log line for a failed stream: where it failed and why.
  std::string describeFailure() const {
    // Gives for example: section UNIT, record 3 ("orc"), field x: reason. The record part is left
    // out when the failure came before the first record.
    std::string where = "section " + m_section;
    if (m_recordIndex >= 0) {
      where += ", record " + std::to_string(m_recordIndex);
      if (!m_recordName.empty()) where += " (\"" + m_recordName + "\")";
    }
    if (m_field) where += std::string(", field ") + m_field;
    const std::string line = where + ": " + m_stream.failure();
    return m_procFailed ? "+++ Error: procData.read(stream) == false; " + line : line;
  }

  // Ranges and names are the content compiler's to check.
  template <class T, class Range>
  void i32(const char* name, T& value, const Range&) {
    note(name);
    value = m_stream.readInt();
  }
  void wide(const char* name, int64_t& value, FieldRange) {
    note(name);
    value = m_stream.readInt();
  }
  void flag(const char* name, bool& value, FlagRule rule) {
    note(name);
    const int32_t raw = m_stream.readInt();
    // A raw 2 is true under NonZero but false under EqualsOne; the remaining rule is true only for
    // 0.
    value = rule == FlagRule::NonZero ? raw != 0 : rule == FlagRule::EqualsOne ? raw == 1 : raw == 0;
  }
  void byteFlag(const char* name, bool& value) {
    note(name);
    value = m_stream.readByte() != 0;
  }
  void lowByte(const char* name, uint8_t& value) {
    note(name);
    // The file spends a whole int on the value and only the low eight bits count: 300 becomes 44
    // and -1 becomes 255.
    value = static_cast<uint8_t>(m_stream.readInt() & 0xff);
  }
  void f32(const char* name, float& value, FieldRange) {
    note(name);
    value = m_stream.readFloat();
  }
  void intViaFloat(const char* name, int32_t& value, FieldRange) {
    note(name);
    value = floatRoundTrip(m_stream.readInt());
  }
  void i16(const char* name, int16_t& value, FieldRange) {
    note(name);
    value = m_stream.readShort();
  }
  void str(const char* name, std::string& value) {
    note(name);
    value = m_stream.readString();
    // The first non-empty string of a top-level record serves as its name in the log. Strings in
    // nested lists are deeper than 1 and do not qualify.
    if (m_depth == 1 && m_recordName.empty()) m_recordName = value;
  }
  void strList(const char* name, std::vector<std::string>& value) {
    note(name);
    value = m_stream.readStringList();
  }
  void lowerStrList(const char* name, std::vector<std::string>& value) {
    strList(name, value);
    for (std::string& text : value) {
      // The lambda takes unsigned char because tolower is undefined for the negative values a
      // plain char can have.
      std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    }
  }
  void lastString(const char* name, std::string& value) {
    note(name);
    const std::vector<std::string> texts = m_stream.readStringList();
    // The file stores a list, but just its last text is kept; an empty list gives an empty string.
    value = texts.empty() ? std::string() : texts.back();
  }
  void formula(const char* name, AbilityFormula& value, FieldRange) {
    note(name);
    value.setExpression(m_stream.readString());
  }
  // The value is dropped, but it has to be read so that the next field starts at the right byte.
  void ignoredInt(const char* name) {
    note(name);
    m_stream.readInt();
  }
  void ignoredShort(const char* name) {
    note(name);
    m_stream.readShort();
  }
  void tag(const char* name, std::string& value) {
    note(name);
    // Inside a record a missing tag is an error, while in parseLevelDatabase the same false result
    // simply ends the file.
    if (!m_stream.readTag(value)) m_stream.fail("the data ends inside a tag");
  }
  void colours(const char* name, std::array<std::array<uint8_t, 4>, 8>& value) {
    note(name);
    for (auto& colour : value) {
      // Components are stored as one int each, so the eight colours take 32 reads.
      for (uint8_t& component : colour) component = static_cast<uint8_t>(m_stream.readInt() & 0xff);
    }
  }
  template <class Range>
  void intList(const char* name, std::vector<int32_t>& value, const Range&) {
    note(name);
    const int32_t count = m_stream.readCount(4);
    value.assign(static_cast<size_t>(count), 0);
    for (int32_t& element : value) element = m_stream.readInt();
  }
  void formulaMap(const char* name, std::map<int32_t, AbilityFormula>& value, const EnumNames&,
                  FieldRange (*)(int32_t)) {
    note(name);
    const int32_t count = m_stream.readCount(8);
    for (int32_t i = 0; i < count && !m_stream.failed(); ++i) {
      // Adds to the map without clearing it; a repeated key overwrites the earlier formula.
      const int32_t key = m_stream.readInt();
      value[key].setExpression(m_stream.readString());
    }
  }
  void intMap(const char* name, std::map<int32_t, int32_t>& value, const EnumNames&, FieldRange) {
    note(name);
    const int32_t count = m_stream.readCount(8);
    for (int32_t i = 0; i < count && !m_stream.failed(); ++i) {
      // The key needs its own statement: since C++17 the right side of an assignment is evaluated
      // first, so a single expression would read the value before the key.
      const int32_t key = m_stream.readInt();
      value[key] = m_stream.readInt();
    }
  }
  void relationMap(const char* name, std::map<std::string, int32_t>& value) {
    note(name);
    const int32_t count = m_stream.readCount(8);
    for (int32_t i = 0; i < count && !m_stream.failed(); ++i) {
      const std::string id = m_stream.readString();
      const int32_t relation = m_stream.readInt();
      // The relation has been read by now even for an empty id, so the stream stays in step while
      // the entry is dropped.
      if (!id.empty()) value[id] = relation;
    }
  }

  // Reads a count, then that many records. The vector gets its full size before the first visit,
  // so records never move while procs and references take their addresses. After a failure the
  // remaining records stay default-built.
  template <class T, class F>
  void list(const char* name, std::vector<T>& value, F visit) {
    note(name);
    // Remembered so that a stream that was already broken on entry is not blamed on a proc.
    const bool failedBefore = m_stream.failed();
    const int32_t count = m_stream.readCount(std::max<size_t>(1, minimumRecordSize<T>(visit)));
    std::vector<T> fresh(static_cast<size_t>(count));
    value.swap(fresh);
    ++m_depth;
    for (int32_t i = 0; i < count && !m_stream.failed(); ++i) {
      // Only the section's own list sets the record number; nested lists leave it alone, so the
      // log names the outer record.
      if (m_depth == 1) {
        m_recordIndex = i;
        m_recordName.clear();
      }
      visit(*this, value[static_cast<size_t>(i)]);
    }
    --m_depth;
    // A proc that fails to read fails the whole buff-like definition.
    if (std::is_same<T, Proc>::value && !failedBefore && m_stream.failed()) m_procFailed = true;
  }
  template <class T, class F>
  void list(const char* name, std::vector<T>& value, FieldRange, F visit) {
    list(name, value, visit);
  }
  template <class T, class F>
  void record(const char*, T& value, F visit) {
    // A nested single record is read in place without raising the depth, so a string in it can
    // still become the record name.
    visit(*this, value);
  }
  template <class T, class F>
  void grid(const char* name, std::vector<T>& value, int32_t width, int32_t height, F visit) {
    note(name);
    if (width < 0 || height < 0) {
      m_stream.fail("a map size of " + std::to_string(width) + " x " + std::to_string(height));
      return;
    }
    // Multiplied in 64 bits: 65536 x 65536 is 2^32, which 32 bits would wrap to 0.
    const uint64_t cells = uint64_t(width) * uint64_t(height);
    // Counts at least two bytes per cell and runs before the allocation, so a damaged size cannot
    // ask for more memory than the data justifies.
    if (cells > m_stream.remaining() / 2) {
      m_stream.fail("a grid of " + std::to_string(cells) + " cells that the remaining " +
                    std::to_string(m_stream.remaining()) + " bytes cannot hold");
      return;
    }
    std::vector<T> fresh(static_cast<size_t>(cells));
    value.swap(fresh);
    for (T& cell : value) {
      if (m_stream.failed()) break;
      visit(*this, cell);
    }
  }
  void effects(const char* name, EffectList& value) {
    note(name);
    value.clear();
    // An effect takes at least its type, three texts, two ints and two formulas.
    const int32_t count = m_stream.readCount(28);
    for (int32_t i = 0; i < count && !m_stream.failed(); ++i) {
      const int32_t type = m_stream.readInt();
      std::unique_ptr<Effect> effect = Effect::create(type);
      if (!effect) {
        // An unknown type has no known field layout, so reading cannot go on behind it. If the
        // stream has already failed, its own message is kept.
        if (!m_stream.failed()) m_stream.fail("effect type " + std::to_string(type) + " is not 0 to 16");
        return;
      }
      fields::visitEffect(*this, *effect);
      value.push_back(std::move(effect));
    }
  }
  void family(const char* name, const UnitFamilyData*& value) {
    note(name);
    const std::string id = m_stream.readString();
    // When the file has a family section, only that one is searched, without falling back to the
    // stores. An unknown name gives null and no failure.
    const auto& table = m_staged.families ? *m_staged.families : stores().families;
    value = findFirst(table, id, [](const UnitFamilyData& f) -> const std::string& { return f.name; });
  }
  void abilities(const char* name, std::vector<const AbilityData*>& value) {
    note(name);
    const int32_t count = m_stream.readCount(4);
    value.clear();
    const auto& table = m_staged.abilities ? *m_staged.abilities : stores().abilities;
    for (int32_t i = 0; i < count && !m_stream.failed(); ++i) {
      const std::string id = m_stream.readString();
      // Unknown ids are skipped silently: three ids with one unknown leave two pointers, so
      // positions need not match the file.
      if (const AbilityData* ability = findFirst(table, id, [](const AbilityData& a) -> const std::string& { return a.id; })) {
        value.push_back(ability);
      }
    }
  }
  void auras(const char* name, std::vector<const AuraData*>& value) {
    note(name);
    const int32_t count = m_stream.readCount(4);
    value.clear();
    const auto& table = m_staged.auras ? *m_staged.auras : stores().auras;
    for (int32_t i = 0; i < count && !m_stream.failed(); ++i) {
      const std::string id = m_stream.readString();
      const AuraData* aura = findFirst(table, id, [](const AuraData& a) -> const std::string& { return a.id; });
      if (!aura) {
        // Unlike an unknown ability, an unknown aura fails the whole file. The check keeps the
        // message of an earlier stream failure.
        if (!m_stream.failed()) m_stream.fail("\"" + id + "\" names no aura");
        return;
      }
      value.push_back(aura);
    }
  }
  void unitRef(const char* name, const UnitData*& value) {
    note(name);
    const std::string id = m_stream.readString();
    const auto& table = m_staged.units ? *m_staged.units : stores().units;
    // An unknown id leaves null; the spawn list section removes such entries afterwards.
    value = findFirst(table, id, [](const UnitData& u) -> const std::string& { return u.id; });
  }

 private:
  /// The field being read; kept once the stream has failed, so the log names where it failed.
  void note(const char* name) {
    if (!m_stream.failed()) m_field = name;
  }

  const LevelStores& stores() const {
    // Stands in when the reader was given no stores, so lookups find empty tables instead of
    // following a null pointer.
    static const LevelStores empty;
    return m_stores ? *m_stores : empty;
  }

  LevelInputStream& m_stream;
  const LevelDatabaseContent& m_staged;
  const LevelStores* m_stores;
  std::string m_section;
  int m_recordIndex = -1;
  std::string m_recordName;
  // Only the pointer is kept, so field names must outlive the reader, as string literals do.
  const char* m_field = nullptr;
  // 0 outside lists, 1 in the records of a section's list, more in nested lists.
  int m_depth = 0;
  bool m_procFailed = false;
};

// Must run once the record sits at its final address, since the procs keep a plain pointer to it.
// Copying the record later would leave the copies pointing at the old owner.
void fixProcOwners(BuffEffectData& record) {
  for (Proc& proc : record.procs) proc.owner = &record;
}

// emplace marks the section as present before anything is read, so a section with zero records
// still replaces its store with an empty one on commit.
void readSection(RecordReader& reader, LevelSection section, LevelDatabaseContent& content) {
  using namespace fields;
  switch (section) {
    case LevelSection::Sprites:
      reader.list("entries", content.sprites.emplace(), [](auto& v, auto& r) { visitSpriteSheet(v, r); });
      break;
    case LevelSection::Animations:
      reader.list("animations", content.animations.emplace(), [](auto& v, auto& r) { visitFrameAnimation(v, r); });
      break;
    case LevelSection::Skeletons:
      reader.list("skeletons", content.skeletons.emplace(), [](auto& v, auto& r) { visitSkeletonBounds(v, r); });
      break;
    case LevelSection::Themes:
      reader.list("themes", content.themes.emplace(), [](auto& v, auto& r) { visitTheme(v, r); });
      break;
    case LevelSection::Tiles:
      reader.list("tiles", content.tiles.emplace(), [](auto& v, auto& r) { visitTileType(v, r); });
      break;
    case LevelSection::Auras:
      reader.list("auras", content.auras.emplace(), [](auto& v, auto& r) {
        visitAura(v, r);
        fixProcOwners(r);
      });
      break;
    case LevelSection::Buffs:
      reader.list("buffs", content.buffs.emplace(), [](auto& v, auto& r) {
        visitBuff(v, r);
        fixProcOwners(r);
      });
      break;
    case LevelSection::Abilities:
      reader.list("abilities", content.abilities.emplace(), [](auto& v, auto& r) { visitAbility(v, r); });
      break;
    case LevelSection::Factions:
      reader.list("factions", content.factions.emplace(), [](auto& v, auto& r) { visitFaction(v, r); });
      break;
    case LevelSection::Families:
      reader.list("families", content.families.emplace(), [](auto& v, auto& r) { visitUnitFamily(v, r); });
      break;
    case LevelSection::Units:
      // The unit section has data ahead of its list, which must be read first or the record count
      // would come from the wrong bytes.
      visitUnitSectionHeader(reader);
      reader.list("units", content.units.emplace(), [](auto& v, auto& r) {
        visitUnit(v, r);
        fixProcOwners(*r.passiveEffects);
        // resolve comes last, when the unit's fields are read and its procs have their owner.
        r.resolve();
      });
      break;
    case LevelSection::SpawnLists:
      reader.list("spawnLists", content.spawnLists.emplace(), [](auto& v, auto& r) {
        visitSpawnList(v, r);
        auto& entries = r.entries;
        // Drops entries whose unit was not found, so later users of the list meet no null unit.
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return !e.unit; }),
                      entries.end());
      });
      break;
    case LevelSection::Campaigns:
      reader.list("campaigns", content.campaigns.emplace(), [](auto& v, auto& r) { visitCampaign(v, r); });
      break;
    case LevelSection::Count:
      break;
  }
}

int sectionIndex(const std::string& tag) {
  for (int i = 0; i < static_cast<int>(LevelSection::Count); ++i) {
    if (tag == levelSectionTag(static_cast<LevelSection>(i))) return i;
  }
  // Being below any value of next in parseLevelDatabase, -1 makes an unknown tag end the loop
  // there.
  return -1;
}

}  // namespace

std::string parseLevelDatabase(const uint8_t* data, size_t size, const LevelStores& stores,
                               LevelDatabaseContent& content) {
  LevelInputStream stream(data, size);
  RecordReader reader(stream, content, &stores);
  int next = 0;
  std::string tag;
  while (stream.readTag(tag)) {
    const int index = sectionIndex(tag);
    // Sections may be left out but not repeated or reordered. After SPRT (0) and TILE (4), next is
    // 5, so ANIM (1) or a second TILE ends the reading without an error.
    if (index < next) break;
    reader.beginSection(tag);
    readSection(reader, static_cast<LevelSection>(index), content);
    if (stream.failed()) return reader.describeFailure();
    next = index + 1;
    // Campaigns are the last section, so bytes after them are not looked at.
    if (index == static_cast<int>(LevelSection::Campaigns)) break;
  }
  return {};
}

// Reads a single effect outside a database file. The empty content sends its references to the
// running stores. Returns null for an unknown type or when the stream failed at any point, so a
// half-read effect is never handed out.
std::unique_ptr<Effect> Effect::create(LevelInputStream& stream) {
  const LevelDatabaseContent none;
  RecordReader reader(stream, none, &levelStores());
  const int32_t type = stream.readInt();
  std::unique_ptr<Effect> effect = create(type);
  if (!effect) return nullptr;
  fields::visitEffect(reader, *effect);
  return stream.failed() ? nullptr : std::move(effect);
}

}  // namespace vorrak
