/*
 * Reads the fields of one YAML record into C++ values, checking form and range on the way. Each
 * field method gets its node from field(), leaves the value alone when the field is absent, and
 * reports problems to the shared SourceContext. Once an error is recorded, field() gives out
 * undefined nodes, so the remaining calls change next to nothing and callers need not check after
 * each one. finish() comes last, because it reports whatever no call has asked for. Ids get the
 * suffix of the copy being read and are either looked up in the database at once or queued to be
 * checked later.
 */
#include "YamlRecordReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorrak {
namespace content {

namespace {

/// Text fields that name another record, and the kind they name.
bool referenceKind(const std::string& field, RefKind& kind) {
  // A field that is not listed here is plain text: it gets no copy suffix and no check. A new text
  // field that names a record needs an entry, or its ids point to the first copy from every other
  // one.
  static const std::map<std::string, RefKind> kinds = {
      {"buffIds", RefKind::Buff},        {"passiveBuffIds", RefKind::Buff},  {"spawnListId", RefKind::SpawnList},
      {"abilityId", RefKind::Ability},   {"requiredAbilityId", RefKind::Ability},
      {"defaultFaction", RefKind::Faction}, {"faction", RefKind::Faction}, {"spawnList", RefKind::SpawnList},
      {"nextLevelId", RefKind::Level},   {"themes", RefKind::Theme}};
  const auto found = kinds.find(field);
  if (found == kinds.end()) return false;
  kind = found->second;
  return true;
}

// Joins the names as "a, b, c" for the error message on an unknown value.
std::string names(const EnumNames& values) {
  std::string text;
  for (const auto& value : values) text += (text.empty() ? "" : ", ") + value.first;
  return text;
}

/// The lowest to the highest value that names give.
FieldRange rangeOfNames(const EnumNames& values) {
  // Without names there is nothing to narrow, so the full int32 range applies.
  if (values.empty()) return {INT32_MIN, INT32_MAX};
  // Starts inverted so that the first value sets both ends. The values 0, 2 and 5 give 0 to 5.
  FieldRange range{INT32_MAX, INT32_MIN};
  for (const auto& value : values) {
    range.low = std::min<double>(range.low, value.second);
    range.high = std::max<double>(range.high, value.second);
  }
  return range;
}

/// Whether a formula's text is a number Lua reads as one (blanks around it, a minus, a fraction or
/// an exponent); its value then.
bool isPlainNumber(const std::string& text, double& value) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const char lead = text[first];
  // strtod would also take words such as "inf" and "nan", which are names in a formula.
  if (!std::isdigit(static_cast<unsigned char>(lead)) && lead != '.' && lead != '-') return false;
  char* end = nullptr;
  value = std::strtod(text.c_str() + first, &end);
  // Nothing was parsed, as with a lone "-" or "-x".
  if (end == text.c_str() + first) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything but blanks behind the number makes it an expression: "2 * level" stops at the
  // asterisk.
  return *end == '\0';
}

// Searches from the front and returns the first match, or null when the table is not there or
// lacks the id. The pointer leads into the vector and does not survive its growth.
template <class T, class Key>
const T* findIn(const std::optional<std::vector<T>>& table, const std::string& id, Key key) {
  if (!table) return nullptr;
  for (const T& record : *table) {
    if (key(record) == id) return &record;
  }
  return nullptr;
}

}  // namespace

std::string rangeText(FieldRange range) {
  auto number = [](double value) {
    char text[32];
    // Whole numbers are written in full, as %g would turn 2147483647 into 2.14748e+09. The size
    // limit keeps the cast within long long and leaves infinities to %g.
    if (std::floor(value) == value && std::fabs(value) < 1e15) {
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    } else {
      std::snprintf(text, sizeof text, "%g", value);
    }
    return std::string(text);
  };
  return number(range.low) + " to " + number(range.high);
}

YamlRecordReader::YamlRecordReader(SourceContext& context, const std::string& file, const YAML::Node& node,
                                   const std::string& path)
    : m_context(context), m_file(file), m_node(node), m_path(path) {
  // A record may be a map, read by name, or a list, read by position. Anything else is an error
  // here, after which field() yields nothing.
  if (!node.IsMap() && !node.IsSequence() && !failed()) {
    m_context.fail(m_file, lineOf(node), m_path, "expected a map of fields");
  }
}

// Built while the node is at hand, since a queued reference is checked only later, when its place
// could no longer be found.
std::string YamlRecordReader::where(const char* name, const YAML::Node& at) const {
  return m_file + ":" + std::to_string(lineOf(at)) + ": " + fieldPath(name);
}

void YamlRecordReader::fail(const char* name, const YAML::Node& at, const std::string& message) {
  m_context.fail(m_file, lineOf(at), fieldPath(name), message);
}

// Gives the next node to read, or an undefined one when there is none; callers test IsDefined
// before anything else.
YAML::Node YamlRecordReader::field(const char* name) {
  if (failed()) return YAML::Node(YAML::NodeType::Undefined);
  // In a list the name plays no part and the order of the calls decides. From [3, 5] the first
  // call gets 3, the second 5, and a third finds nothing, as if the field were missing. Reordering
  // the calls of a record thus changes how its lists are read.
  if (m_node.IsSequence()) {
    if (m_position >= m_node.size()) return YAML::Node(YAML::NodeType::Undefined);
    return m_node[m_position++];
  }
  if (!m_node.IsMap()) return YAML::Node(YAML::NodeType::Undefined);
  // Marked even when the key is absent, which does no harm: finish() looks only at keys that are
  // there.
  m_taken.insert(name);
  // The const operator[] only looks a key up, while the other overload may add it to the node.
  const YAML::Node& map = m_node;
  // A missing key gives an invalid node, on which anything but IsDefined throws.
  const YAML::Node found = map[name];
  return found.IsDefined() ? found : YAML::Node(YAML::NodeType::Undefined);
}

void YamlRecordReader::finish() {
  if (failed()) return;
  if (m_node.IsSequence()) {
    // A list may be shorter than the fields asked for, but not longer. Three items with two taken
    // fail at the third: "has 3 items, expected 2".
    if (m_position < m_node.size()) {
      m_context.fail(m_file, lineOf(m_node[m_position]), m_path,
                     "has " + std::to_string(m_node.size()) + " items, expected " + std::to_string(m_position));
    }
    return;
  }
  // A key nobody asked for is most often a misspelt one, which would otherwise leave its field at
  // the default unnoticed.
  for (const auto& entry : m_node) {
    const std::string key = entry.first.Scalar();
    if (m_taken.count(key) == 0) {
      m_context.fail(m_file, lineOf(entry.first), fieldPath(key.c_str()), "unknown field");
      return;
    }
  }
}

// A field written without a value is a null in YAML, not a scalar, and is refused as well.
bool YamlRecordReader::scalar(const char* name, const YAML::Node& node) {
  if (node.IsScalar()) return true;
  fail(name, node, node.IsSequence() ? "expected a single value, found a list" : "expected a single value, found a map");
  return false;
}

// Tries the names first and then a decimal number, and sets out only on success. With names given,
// a bare number is still accepted if it lies in the range.
bool YamlRecordReader::integer(const char* name, const YAML::Node& node, FieldRange range, int64_t& out,
                               const EnumNames& names) {
  if (!scalar(name, node)) return false;
  const std::string& text = node.Scalar();
  int32_t named = 0;
  if (!names.empty() && findEnumValue(names, text, named)) {
    out = named;
    return true;
  }
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it on success, so an older error would be
  // mistaken for one here.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The end pointer catches trailing text such as "12a", errno a number too large for 64 bits.
  if (text.empty() || *end != '\0' || errno != 0) {
    fail(name, node, names.empty() ? "expected a whole number, found \"" + text + "\""
                                   : "unknown value \"" + text + "\" (one of: " + vorrak::content::names(names) + ")");
    return false;
  }
  if (!inRange(static_cast<double>(value), range)) {
    fail(name, node, text + " is out of range " + rangeText(range));
    return false;
  }
  out = value;
  return true;
}

void YamlRecordReader::i32(const char* name, int32_t& value, FieldRange range) {
  const YAML::Node node = field(name);
  int64_t out = 0;
  // The cast loses nothing as long as the caller's range lies within int32.
  if (node.IsDefined() && integer(name, node, range, out)) value = static_cast<int32_t>(out);
}

void YamlRecordReader::i32(const char* name, int32_t& value, const EnumNames& names) {
  const YAML::Node node = field(name);
  int64_t out = 0;
  // The range spans the named values, gaps included. With names for 0, 2 and 5 the number 3 passes
  // and 6 fails.
  if (node.IsDefined() && integer(name, node, rangeOfNames(names), out, names)) value = static_cast<int32_t>(out);
}

void YamlRecordReader::wide(const char* name, int64_t& value, FieldRange range) {
  const YAML::Node node = field(name);
  int64_t out = 0;
  if (node.IsDefined() && integer(name, node, range, out)) value = out;
}

// Only these four spellings count; "True", "on" and "1" are errors. The rule argument has no
// effect on reading.
void YamlRecordReader::flag(const char* name, bool& value, FlagRule) {
  const YAML::Node node = field(name);
  if (!node.IsDefined() || !scalar(name, node)) return;
  const std::string& text = node.Scalar();
  if (text == "true" || text == "yes") {
    value = true;
  } else if (text == "false" || text == "no") {
    value = false;
  } else {
    fail(name, node, "expected true or false, found \"" + text + "\"");
  }
}

void YamlRecordReader::lowByte(const char* name, uint8_t& value) {
  const YAML::Node node = field(name);
  int64_t out = 0;
  if (node.IsDefined() && integer(name, node, {0, 255}, out)) value = static_cast<uint8_t>(out);
}

void YamlRecordReader::f32(const char* name, float& value, FieldRange range) {
  const YAML::Node node = field(name);
  if (!node.IsDefined() || !scalar(name, node)) return;
  const std::string& text = node.Scalar();
  char* end = nullptr;
  const float parsed = std::strtof(text.c_str(), &end);
  // isfinite refuses "nan" and "inf", and also numbers too large for a float, such as 1e50, which
  // strtof turns into infinity.
  if (text.empty() || *end != '\0' || !std::isfinite(parsed)) {
    return fail(name, node, "expected a number, found \"" + text + "\"");
  }
  // The check sees the value already rounded to float, the form in which it is stored.
  if (!inRange(parsed, range)) return fail(name, node, text + " is out of range " + rangeText(range));
  value = parsed;
}

void YamlRecordReader::intViaFloat(const char* name, int32_t& value, FieldRange range) {
  // Stored values pass through a float: beyond 2^24 they would change.
  const double exact = 1 << 24;
  // 16777217 would come back as 16777216. A range of 0 to 2147483647 is therefore held to 0 to
  // 16777216, and the error message names the narrowed range.
  const FieldRange held{std::max(range.low, -exact), std::min(range.high, exact)};
  const YAML::Node node = field(name);
  int64_t out = 0;
  if (node.IsDefined() && integer(name, node, held, out)) value = static_cast<int32_t>(out);
}

void YamlRecordReader::i16(const char* name, int16_t& value, FieldRange range) {
  // Narrows a wider range to what int16 holds, so that the cast below cannot change the value.
  const FieldRange held{std::max<double>(range.low, INT16_MIN), std::min<double>(range.high, INT16_MAX)};
  const YAML::Node node = field(name);
  int64_t out = 0;
  if (node.IsDefined() && integer(name, node, held, out)) value = static_cast<int16_t>(out);
}

// In copy 2 the id "burn" in buffIds becomes "burn~2" and is queued for checkPending, so a record
// may be named before it is read. An empty id means no reference and stays empty, without a
// suffix.
std::string YamlRecordReader::refSuffixed(const char* name, const std::string& id, const YAML::Node& at) {
  RefKind kind;
  if (id.empty() || !referenceKind(name, kind)) return id;
  const std::string suffixed = id + m_context.suffix();
  m_context.expect(kind, suffixed, where(name, at));
  return suffixed;
}

void YamlRecordReader::str(const char* name, std::string& value) {
  const YAML::Node node = field(name);
  if (!node.IsDefined() || !scalar(name, node)) return;
  value = refSuffixed(name, node.Scalar(), node);
}

void YamlRecordReader::strList(const char* name, std::vector<std::string>& value) {
  const YAML::Node node = field(name);
  if (!node.IsDefined()) return;
  if (!node.IsSequence()) return fail(name, node, "expected a list of texts");
  // The list in the source replaces the earlier one. After a bad item the value holds only the
  // items before it.
  value.clear();
  for (const YAML::Node& item : node) {
    if (!scalar(name, item)) return;
    value.push_back(refSuffixed(name, item.Scalar(), item));
  }
}

// Lowering comes after strList, so a reference would be queued in the case it was written in.
// Texts already in value are lowered even when the field is absent.
void YamlRecordReader::lowerStrList(const char* name, std::vector<std::string>& value) {
  strList(name, value);
  for (std::string& text : value) {
    // Takes unsigned char because tolower is undefined for negative values, which bytes beyond
    // ASCII can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  }
}

void YamlRecordReader::formula(const char* name, AbilityFormula& value, FieldRange range) {
  const YAML::Node node = field(name);
  if (!node.IsDefined()) return;
  if (!node.IsScalar()) return fail(name, node, "expected a formula (a number or an expression)");
  formulaAt(name, node, value, range);
}

// Expects a scalar node, which the callers check. Only a plain number can be checked against the
// range, as an expression has no value yet: with 0 to 100, "150" fails and "50 * 3" passes. The
// text is stored in either case.
void YamlRecordReader::formulaAt(const char* name, const YAML::Node& node, AbilityFormula& value, FieldRange range) {
  const std::string& text = node.Scalar();
  value.setExpression(text);
  double number = 0;
  if (isPlainNumber(text, number) && !inRange(number, range)) fail(name, node, text + " is out of range " + rangeText(range));
}

void YamlRecordReader::colours(const char* name, std::array<std::array<uint8_t, 4>, 8>& value) {
  const YAML::Node node = field(name);
  if (!node.IsDefined()) return;
  // The limit matches the array, so value[i] below stays inside it. A shorter list leaves the
  // remaining colours as they were.
  if (!node.IsSequence() || node.size() > 8) return fail(name, node, "expected a list of at most 8 colours");
  for (size_t i = 0; i < node.size(); ++i) {
    const YAML::Node colour = node[i];
    if (!colour.IsSequence() || colour.size() != 4) return fail(name, colour, "expected [red, green, blue, alpha]");
    for (size_t c = 0; c < 4; ++c) {
      int64_t out = 0;
      if (!integer(name, colour[c], {0, 255}, out)) return;
      value[i][c] = static_cast<uint8_t>(out);
    }
  }
}

void YamlRecordReader::intList(const char* name, std::vector<int32_t>& value, FieldRange range) {
  // Empty names make integer() accept numbers only.
  intListOf(name, value, range, EnumNames());
}

void YamlRecordReader::intList(const char* name, std::vector<int32_t>& value, const EnumNames& names) {
  intListOf(name, value, rangeOfNames(names), names);
}

// Replaces the earlier list, as strList does, and stops at the first bad item.
void YamlRecordReader::intListOf(const char* name, std::vector<int32_t>& value, FieldRange range,
                                 const EnumNames& names) {
  const YAML::Node node = field(name);
  if (!node.IsDefined()) return;
  if (!node.IsSequence()) return fail(name, node, "expected a list");
  value.clear();
  for (const YAML::Node& item : node) {
    int64_t out = 0;
    if (!integer(name, item, range, out, names)) return;
    value.push_back(static_cast<int32_t>(out));
  }
}

// Entries are merged into value: keys the source does not name keep their formula. The allowed
// range depends on the key, so it is asked for anew with each entry.
void YamlRecordReader::formulaMap(const char* name, std::map<int32_t, AbilityFormula>& value, const EnumNames& names,
                                  FieldRange (*rangeOf)(int32_t key)) {
  const YAML::Node node = field(name);
  if (!node.IsDefined()) return;
  if (!node.IsMap()) return fail(name, node, "expected a map");
  for (const auto& entry : node) {
    int64_t key = 0;
    if (!integer(name, entry.first, rangeOfNames(names), key, names)) return;
    if (!entry.second.IsScalar()) return fail(name, entry.second, "expected a formula (a number or an expression)");
    // Messages name the entry by its key as written, in the form "field.key".
    const std::string path = std::string(name) + "." + entry.first.Scalar();
    formulaAt(path.c_str(), entry.second, value[static_cast<int32_t>(key)], rangeOf(static_cast<int32_t>(key)));
    // formulaAt returns nothing, so its failure shows only in the shared state.
    if (failed()) return;
  }
}

void YamlRecordReader::intMap(const char* name, std::map<int32_t, int32_t>& value, const EnumNames& names,
                              FieldRange range) {
  const YAML::Node node = field(name);
  if (!node.IsDefined()) return;
  if (!node.IsMap()) return fail(name, node, "expected a map");
  for (const auto& entry : node) {
    int64_t key = 0;
    int64_t number = 0;
    const std::string path = std::string(name) + "." + entry.first.Scalar();
    // Key and number are both read before anything is stored, so a bad pair adds no entry.
    if (!integer(name, entry.first, rangeOfNames(names), key, names) ||
        !integer(path.c_str(), entry.second, range, number)) {
      return;
    }
    value[static_cast<int32_t>(key)] = static_cast<int32_t>(number);
  }
}

// Here the map's keys are the references. Each gets the copy's suffix and is queued like other
// faction ids, so factions may name one another in any order.
void YamlRecordReader::relationMap(const char* name, std::map<std::string, int32_t>& value) {
  const YAML::Node node = field(name);
  if (!node.IsDefined()) return;
  if (!node.IsMap()) return fail(name, node, "expected a map from faction id to relation");
  for (const auto& entry : node) {
    int64_t relation = 0;
    if (!integer(name, entry.second, rangeOfNames(kFactionRelationNames), relation, kFactionRelationNames)) return;
    const std::string id = entry.first.Scalar() + m_context.suffix();
    m_context.expect(RefKind::Faction, id, where(name, entry.first));
    value[id] = static_cast<int32_t>(relation);
  }
}

// Replaces the list with newly created effects, which the list then owns.
void YamlRecordReader::effects(const char* name, EffectList& value) {
  const YAML::Node node = field(name);
  if (!node.IsDefined()) return;
  if (!node.IsSequence()) return fail(name, node, "expected a list of effects");
  value.clear();
  for (size_t i = 0; i < node.size() && !failed(); ++i) {
    // The nested reader has its own position and set of taken names but shares the context. An
    // error inside an effect thus ends this loop through failed(), and its path reads like
    // "name[2]".
    YamlRecordReader element(m_context, m_file, node[i], fieldPath(name) + "[" + std::to_string(i) + "]");
    // Must be the first field taken: it decides which class is created, and in an effect written
    // as a list it is the first item.
    const YAML::Node typeNode = element.field("type");
    if (!typeNode.IsDefined()) return element.fail("type", node[i], "missing: every effect names its type");
    int64_t type = 0;
    if (!element.integer("type", typeNode, {0, Effect::TypeCount - 1}, type, kEffectTypeNames)) return;
    std::unique_ptr<Effect> effect = Effect::create(static_cast<int>(type));
    fields::visitEffect(element, *effect);
    // Called once visitEffect has taken the fields of this type, so a field that belongs to
    // another type is reported as unknown.
    element.finish();
    value.push_back(std::move(effect));
  }
}

// Looked up at once, so the families must be in the database before a record that names one is
// read. An empty text leaves value as it is.
void YamlRecordReader::family(const char* name, const UnitFamilyData*& value) {
  const YAML::Node node = field(name);
  if (!node.IsDefined() || !scalar(name, node) || node.Scalar().empty()) return;
  // The lookup uses the suffixed name, so a unit in copy 1 that names "wolf" gets "wolf~1". An
  // unknown name sets value to null before the failure is recorded.
  value = findIn(m_context.database().families, node.Scalar() + m_context.suffix(),
                 [](const UnitFamilyData& f) -> const std::string& { return f.name; });
  if (!value) fail(name, node, "unknown unit family \"" + node.Scalar() + "\"");
}

// Stores pointers into the database's ability table. The abilities must all be read before,
// because a later growth of the table would leave the pointers dangling.
void YamlRecordReader::abilities(const char* name, std::vector<const AbilityData*>& value) {
  const YAML::Node node = field(name);
  if (!node.IsDefined()) return;
  if (!node.IsSequence()) return fail(name, node, "expected a list of ability ids");
  value.clear();
  for (const YAML::Node& item : node) {
    if (!scalar(name, item)) return;
    const AbilityData* ability = findIn(m_context.database().abilities, item.Scalar() + m_context.suffix(),
                                        [](const AbilityData& a) -> const std::string& { return a.id; });
    // Shows the id as the source writes it, without the suffix.
    if (!ability) return fail(name, item, "unknown ability \"" + item.Scalar() + "\"");
    value.push_back(ability);
  }
}

// Works as abilities() does: the auras come first, and their table must not grow afterwards.
void YamlRecordReader::auras(const char* name, std::vector<const AuraData*>& value) {
  const YAML::Node node = field(name);
  if (!node.IsDefined()) return;
  if (!node.IsSequence()) return fail(name, node, "expected a list of aura ids");
  value.clear();
  for (const YAML::Node& item : node) {
    if (!scalar(name, item)) return;
    const AuraData* aura = findIn(m_context.database().auras, item.Scalar() + m_context.suffix(),
                                  [](const AuraData& a) -> const std::string& { return a.id; });
    if (!aura) return fail(name, item, "unknown aura \"" + item.Scalar() + "\"");
    value.push_back(aura);
  }
}

// Unlike family(), an empty text does not mean none here; it is looked up like any other id.
void YamlRecordReader::unitRef(const char* name, const UnitData*& value) {
  const YAML::Node node = field(name);
  if (!node.IsDefined() || !scalar(name, node)) return;
  value = findIn(m_context.database().units, node.Scalar() + m_context.suffix(),
                 [](const UnitData& u) -> const std::string& { return u.id; });
  if (!value) fail(name, node, "unknown unit \"" + node.Scalar() + "\"");
}

}  // namespace content
}  // namespace vorrak
