#ifndef VORRAK_TOOLS_CONTENT_YAMLRECORDREADER_H
#define VORRAK_TOOLS_CONTENT_YAMLRECORDREADER_H

#include <yaml-cpp/yaml.h>

#include <set>
#include <string>

#include "SourceContext.h"
#include "data/LevelRecordFields.h"

namespace vorrak {
namespace content {

inline bool inRange(double value, FieldRange range) { return value >= range.low && value <= range.high; }
/// "low to high", whole numbers without decimals.
std::string rangeText(FieldRange range);

/// Fills a record from a YAML map (or, for a YAML list, from its items in field order) by walking
/// the record's field list. A field the map leaves out keeps its default; a wrong type, a value
/// outside its field's range (or its names' values), an unknown id or a key that names no field
/// fails the context with one message.
class YamlRecordReader {
 public:
  YamlRecordReader(SourceContext& context, const std::string& file, const YAML::Node& node, const std::string& path);

  /// Fails on the first key of the map that no field took.
  void finish();
  /// Marks a key as taken by code of its own.
  void take(const char* name) { m_taken.insert(name); }
  /// The node of a field, or an undefined node; marks the key taken.
  YAML::Node field(const char* name);
  /// "file:line: path.name" for a message about a field.
  std::string where(const char* name, const YAML::Node& at) const;
  void fail(const char* name, const YAML::Node& at, const std::string& message);
  bool failed() const { return m_context.failed(); }

  void i32(const char* name, int32_t& value, FieldRange range);
  void i32(const char* name, int32_t& value, const EnumNames& names);
  void wide(const char* name, int64_t& value, FieldRange range);
  void flag(const char* name, bool& value, FlagRule);
  void byteFlag(const char* name, bool& value) { flag(name, value, FlagRule::NonZero); }
  void lowByte(const char* name, uint8_t& value);
  void f32(const char* name, float& value, FieldRange range);
  void intViaFloat(const char* name, int32_t& value, FieldRange range);
  void i16(const char* name, int16_t& value, FieldRange range);
  void str(const char* name, std::string& value);
  void strList(const char* name, std::vector<std::string>& value);
  void lowerStrList(const char* name, std::vector<std::string>& value);
  void lastString(const char* name, std::string& value) { str(name, value); }
  /// A formula that is a plain number is held to the range; an expression is left to the battle.
  void formula(const char* name, AbilityFormula& value, FieldRange range);
  void ignoredInt(const char*) {}
  void ignoredShort(const char*) {}
  void tag(const char*, std::string&) {}
  void colours(const char* name, std::array<std::array<uint8_t, 4>, 8>& value);
  void intList(const char* name, std::vector<int32_t>& value, FieldRange range);
  void intList(const char* name, std::vector<int32_t>& value, const EnumNames& names);
  void formulaMap(const char* name, std::map<int32_t, AbilityFormula>& value, const EnumNames& names,
                  FieldRange (*rangeOf)(int32_t key));
  void intMap(const char* name, std::map<int32_t, int32_t>& value, const EnumNames& names, FieldRange range);
  void relationMap(const char* name, std::map<std::string, int32_t>& value);
  void effects(const char* name, EffectList& value);
  void family(const char* name, const UnitFamilyData*& value);
  void abilities(const char* name, std::vector<const AbilityData*>& value);
  void auras(const char* name, std::vector<const AuraData*>& value);
  void unitRef(const char* name, const UnitData*& value);

  template <class T, class F>
  void list(const char* name, std::vector<T>& value, F visit) {
    list(name, value, FieldRange{0, 1e18}, visit);
  }
  /// A list whose length the rules bound.
  template <class T, class F>
  void list(const char* name, std::vector<T>& value, FieldRange count, F visit) {
    const YAML::Node node = field(name);
    if (!node.IsDefined() || failed()) return;
    if (!node.IsSequence()) return fail(name, node, "expected a list");
    if (!inRange(static_cast<double>(node.size()), count)) {
      return fail(name, node, "has " + std::to_string(node.size()) + " items, out of range " + rangeText(count));
    }
    std::vector<T> fresh(node.size());
    value.swap(fresh);
    for (size_t i = 0; i < node.size() && !failed(); ++i) {
      YamlRecordReader element(m_context, m_file, node[i], fieldPath(name) + "[" + std::to_string(i) + "]");
      visit(element, value[i]);
      element.finish();
    }
  }
  template <class T, class F>
  void record(const char* name, T& value, F visit) {
    const YAML::Node node = field(name);
    if (!node.IsDefined() || failed()) return;
    YamlRecordReader inner(m_context, m_file, node, fieldPath(name));
    visit(inner, value);
    inner.finish();
  }
  template <class T, class F>
  void grid(const char* name, std::vector<T>&, int32_t, int32_t, F) {
    if (field(name).IsDefined()) fail(name, m_node, "comes from the map, not from YAML");
  }

 private:
  std::string fieldPath(const char* name) const { return m_path.empty() ? name : m_path + "." + name; }
  bool scalar(const char* name, const YAML::Node& node);
  /// A whole number of the node within the range, or a name of names.
  bool integer(const char* name, const YAML::Node& node, FieldRange range, int64_t& out,
               const EnumNames& names = {});
  std::string refSuffixed(const char* name, const std::string& id, const YAML::Node& at);
  void formulaAt(const char* name, const YAML::Node& node, AbilityFormula& value, FieldRange range);
  void intListOf(const char* name, std::vector<int32_t>& value, FieldRange range, const EnumNames& names);

  SourceContext& m_context;
  std::string m_file;
  YAML::Node m_node;
  std::string m_path;
  std::set<std::string> m_taken;
  size_t m_position = 0;  ///< next item when the record is a YAML list
};

/// The line of a node, counted from 1.
inline int lineOf(const YAML::Node& node) { return node.Mark().line + 1; }


}  // namespace content
}  // namespace vorrak

#endif
