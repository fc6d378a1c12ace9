/*
 * Turns level content held in memory into the bytes of a level database. writeLevelDatabase goes
 * through the section kinds by number and hands each requested one to writeSection, which writes
 * the section's tag and then its records through a RecordWriter. The visit functions of the fields
 * namespace decide which fields are written and in what order; RecordWriter only decides how each
 * kind of field looks in the stream. One LevelOutputStream is shared by the whole run, so the
 * order of calls is the order of the bytes.
 */
#include "data/LevelDatabase.h"
#include "data/LevelRecordFields.h"
#include "data/LevelStream.h"

namespace vorrak {

namespace {

/// Walks the field lists and writes each field.
class RecordWriter {
 public:
  // Only a reference is kept, so the stream must outlive the writer. Writers hold no other state,
  // which is why each section can make its own.
  explicit RecordWriter(LevelOutputStream& stream) : m_stream(stream) {}

  // Ranges and names are the content compiler's to check.
  template <class T, class Range>
  void i32(const char*, const T& value, const Range&) { m_stream.writeInt(value); }
  // The cast keeps the value only while it fits 32 bits. An ability's price comes this way with
  // the range kPrice, which ends at INT32_MAX.
  void wide(const char*, int64_t value, FieldRange) { m_stream.writeInt(static_cast<int32_t>(value)); }
  // Under EqualsZero true is stored as 0 and false as 1; the other two rules both store true as 1,
  // which satisfies NonZero and EqualsOne alike.
  void flag(const char*, bool value, FlagRule rule) {
    m_stream.writeInt(rule == FlagRule::EqualsZero ? (value ? 0 : 1) : (value ? 1 : 0));
  }
  void byteFlag(const char*, bool value) { m_stream.writeByte(value ? 1 : 0); }
  // The value is one byte wide in memory but takes a full int in the stream, unlike byteFlag.
  void lowByte(const char*, uint8_t value) { m_stream.writeInt(value); }
  void f32(const char*, float value, FieldRange) { m_stream.writeFloat(value); }
  void intViaFloat(const char*, int32_t value, FieldRange) { m_stream.writeInt(value); }
  void i16(const char*, int16_t value, FieldRange) { m_stream.writeShort(value); }
  void str(const char*, const std::string& value) { m_stream.writeString(value); }
  void strList(const char*, const std::vector<std::string>& value) { m_stream.writeStringList(value); }
  void lowerStrList(const char*, const std::vector<std::string>& value) { m_stream.writeStringList(value); }
  // The stored form is a string list although the record keeps one string: "wolves" becomes a list
  // of one, and an empty string a list of none rather than a list holding an empty string.
  void lastString(const char*, const std::string& value) {
    m_stream.writeStringList(value.empty() ? std::vector<std::string>() : std::vector<std::string>{value});
  }
  // An unset formula is stored as "0", which is what reading it back makes of it.
  void formula(const char*, const AbilityFormula& value, FieldRange) {
    m_stream.writeString(value.getExpression().empty() ? "0" : value.getExpression());
  }
  void ignoredInt(const char*) { m_stream.writeInt(0); }
  void ignoredShort(const char*) { m_stream.writeShort(0); }
  // A tag takes exactly four characters: "AB" is padded to "AB" and two spaces, and "ABCDE" is cut
  // to "ABCD". The copy is needed because the value is const.
  void tag(const char*, const std::string& value) {
    std::string fourLetters = value;
    fourLetters.resize(4, ' ');
    m_stream.writeTag(fourLetters.c_str());
  }
  // Eight colours of four components make 32 ints, with no count in front because the size is
  // fixed.
  void colours(const char*, const std::array<std::array<uint8_t, 4>, 8>& value) {
    for (const auto& colour : value) {
      for (uint8_t component : colour) m_stream.writeInt(component);
    }
  }
  template <class Range>
  void intList(const char*, const std::vector<int32_t>& value, const Range&) {
    m_stream.writeInt(static_cast<int32_t>(value.size()));
    for (int32_t element : value) m_stream.writeInt(element);
  }
  // A count, then key and formula in turn. std::map iterates by ascending key, so equal content
  // gives equal bytes.
  void formulaMap(const char*, const std::map<int32_t, AbilityFormula>& value, const EnumNames&,
                  FieldRange (*)(int32_t)) {
    m_stream.writeInt(static_cast<int32_t>(value.size()));
    for (const auto& entry : value) {
      m_stream.writeInt(entry.first);
      formula(nullptr, entry.second, FieldRange());
    }
  }
  void intMap(const char*, const std::map<int32_t, int32_t>& value, const EnumNames&, FieldRange) {
    m_stream.writeInt(static_cast<int32_t>(value.size()));
    for (const auto& entry : value) {
      m_stream.writeInt(entry.first);
      m_stream.writeInt(entry.second);
    }
  }
  void relationMap(const char*, const std::map<std::string, int32_t>& value) {
    m_stream.writeInt(static_cast<int32_t>(value.size()));
    for (const auto& entry : value) {
      m_stream.writeString(entry.first);
      m_stream.writeInt(entry.second);
    }
  }
  template <class T, class F>
  void list(const char*, const std::vector<T>& value, F visit) {
    m_stream.writeInt(static_cast<int32_t>(value.size()));
    for (const T& element : value) visit(*this, element);
  }
  template <class T, class F>
  void list(const char* name, const std::vector<T>& value, FieldRange, F visit) {
    list(name, value, visit);
  }
  template <class T, class F>
  void record(const char*, const T& value, F visit) {
    visit(*this, value);
  }
  // No count is written, since the cell number follows from the level's width and height. The
  // vector must therefore already hold exactly width times height cells; the two sizes are not
  // looked at here.
  template <class T, class F>
  void grid(const char*, const std::vector<T>& value, int32_t, int32_t, F visit) {
    for (const T& cell : value) visit(*this, cell);
  }
  void effects(const char*, const EffectList& value) {
    m_stream.writeInt(static_cast<int32_t>(value.size()));
    for (const auto& effect : value) {
      // The type code goes first because visitEffect leaves it out, and the fields that follow
      // depend on it.
      m_stream.writeInt(effect->getType());
      // The cast to const Effect makes visitEffect deduce a const E, so LikeConst picks const
      // classes for its downcasts.
      fields::visitEffect(*this, static_cast<const Effect&>(*effect));
    }
  }
  // Records that point to other records are stored by name or id. A null family or unit becomes an
  // empty string, whereas the entries of ability and aura lists are dereferenced and must not be
  // null.
  void family(const char*, const UnitFamilyData* value) { m_stream.writeString(value ? value->name : std::string()); }
  void abilities(const char*, const std::vector<const AbilityData*>& value) {
    m_stream.writeInt(static_cast<int32_t>(value.size()));
    for (const AbilityData* ability : value) m_stream.writeString(ability->id);
  }
  void auras(const char*, const std::vector<const AuraData*>& value) {
    m_stream.writeInt(static_cast<int32_t>(value.size()));
    for (const AuraData* aura : value) m_stream.writeString(aura->id);
  }
  void unitRef(const char*, const UnitData* value) { m_stream.writeString(value ? value->id : std::string()); }

 private:
  LevelOutputStream& m_stream;
};

// Absent and empty differ: without a value nothing is written, not even the tag, while an empty
// vector still gives the tag and a count of 0.
template <class T, class F>
void writeSection(LevelOutputStream& stream, LevelSection section, const std::optional<std::vector<T>>& records,
                  F visit) {
  if (!records) return;
  RecordWriter writer(stream);
  stream.writeTag(levelSectionTag(section));
  // The unit section alone has a header between its tag and its record count.
  if (section == LevelSection::Units) fields::visitUnitSectionHeader(writer);
  writer.list("records", *records, visit);
}

}  // namespace

std::vector<uint8_t> writeLevelDatabase(const LevelDatabaseContent& content,
                                        const std::vector<LevelSection>& sections) {
  using namespace fields;
  LevelOutputStream stream;
  // Sections come out in the order of their enumerators, whatever the order of the request. This
  // relies on the values running from 0 up to Count without gaps.
  for (int i = 0; i < static_cast<int>(LevelSection::Count); ++i) {
    const auto section = static_cast<LevelSection>(i);
    bool listed = false;
    // Asking for a section twice still writes it once, because the list is only searched for a
    // match.
    for (LevelSection wanted : sections) listed = listed || wanted == section;
    if (!listed) continue;
    switch (section) {
      case LevelSection::Sprites:
        writeSection(stream, section, content.sprites, [](auto& v, auto& r) { visitSpriteSheet(v, r); });
        break;
      case LevelSection::Animations:
        writeSection(stream, section, content.animations, [](auto& v, auto& r) { visitFrameAnimation(v, r); });
        break;
      case LevelSection::Skeletons:
        writeSection(stream, section, content.skeletons, [](auto& v, auto& r) { visitSkeletonBounds(v, r); });
        break;
      case LevelSection::Themes:
        writeSection(stream, section, content.themes, [](auto& v, auto& r) { visitTheme(v, r); });
        break;
      case LevelSection::Tiles:
        writeSection(stream, section, content.tiles, [](auto& v, auto& r) { visitTileType(v, r); });
        break;
      case LevelSection::Auras:
        writeSection(stream, section, content.auras, [](auto& v, auto& r) { visitAura(v, r); });
        break;
      case LevelSection::Buffs:
        writeSection(stream, section, content.buffs, [](auto& v, auto& r) { visitBuff(v, r); });
        break;
      case LevelSection::Abilities:
        writeSection(stream, section, content.abilities, [](auto& v, auto& r) { visitAbility(v, r); });
        break;
      case LevelSection::Factions:
        writeSection(stream, section, content.factions, [](auto& v, auto& r) { visitFaction(v, r); });
        break;
      case LevelSection::Families:
        writeSection(stream, section, content.families, [](auto& v, auto& r) { visitUnitFamily(v, r); });
        break;
      case LevelSection::Units:
        writeSection(stream, section, content.units, [](auto& v, auto& r) { visitUnit(v, r); });
        break;
      case LevelSection::SpawnLists:
        writeSection(stream, section, content.spawnLists, [](auto& v, auto& r) { visitSpawnList(v, r); });
        break;
      case LevelSection::Campaigns:
        writeSection(stream, section, content.campaigns, [](auto& v, auto& r) { visitCampaign(v, r); });
        break;
      // The loop ends before Count, so this case is not reached from it.
      case LevelSection::Count:
        break;
    }
  }
  return stream.take();
}

}  // namespace vorrak
