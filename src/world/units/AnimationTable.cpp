/*
 * Keeps one process-wide list of rules for changing from one animation state to another, filled
 * from a file, a text or a ready list. Parsing drops rows that have no effect or would make
 * transitions loop, so a lookup chain over parsed rows comes to an end. The lookup walks the rows
 * in order and stops at the first one that decides, which makes the order of the file significant.
 * Pointers it returns point into the list and must not be kept across a reload.
 */
#include "units/AnimationTable.h"

#include <cstdlib>
#include <map>
#include <set>

#include "base/GxLog.h"
#include "core/FileHelpers.h"
#include "core/StringHelpers.h"

namespace vorrak {

namespace {

constexpr char kFileName[] = "animation_table.csv";

std::vector<AnimationTableEntry>& table() {
  static std::vector<AnimationTableEntry> rows;
  return rows;
}

/// The fields between the separators, empty ones included; the text itself when it has none.
std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  // A line without separator still yields one field, so the caller rejects it by its count like
  // other short lines.
  if (splitString(line, ";", fields, true) == 0) fields.push_back(line);
  return fields;
}

/// Transitions as edges from the state asked for to the state played first. A row whose via
/// leads back to its own `to` would make the chain of transitions run without end; so would a
/// transition without a `to`, which applies to its own via state as well.
class TransitionGraph {
 public:
  // Walks from the row's via along the edges already accepted. With "run" via "start" in the
  // graph, a row "start" via "run" goes from "run" to "start", its own target, and is refused.
  bool closesCircle(const AnimationTableEntry& row) const {
    if (row.to.empty()) return true;
    std::set<std::string> seen;
    std::vector<std::string> open{row.via};
    while (!open.empty()) {
      const std::string state = open.back();
      open.pop_back();
      if (state == row.to) return true;
      // Several rows may share a target, so paths can meet; each state is expanded once.
      if (!seen.insert(state).second) continue;
      const auto found = m_edges.find(state);
      if (found != m_edges.end()) open.insert(open.end(), found->second.begin(), found->second.end());
    }
    return false;
  }
  void add(const AnimationTableEntry& row) { m_edges[row.to].push_back(row.via); }

 private:
  std::map<std::string, std::vector<std::string>> m_edges;
};

}  // namespace

bool loadAnimationTable() {
  table().clear();
  const ByteArray bytes = readFileData(kFileName);
  if (bytes.getLength() == 0) return false;
  parseAnimationTable(std::string(reinterpret_cast<const char*>(bytes.getData()), bytes.getLength()));
  return true;
}

int parseAnimationTable(const std::string& text) {
  std::vector<AnimationTableEntry>& rows = table();
  rows.clear();
  TransitionGraph transitions;
  size_t start = 0;
  // Skipped lines count too, so the logged number matches the line in the text.
  for (int lineNumber = 1; start < text.size(); ++lineNumber) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = splitFields(line);
    if (fields.size() < 4) {
      GXLOG("%s line %d: fewer than four fields, skipped", kFileName, lineNumber);
      continue;
    }
    // Text that is not a number becomes 0 here, so such a row survives only through its via.
    AnimationTableEntry row{trimString(fields[0]), trimString(fields[1]), trimString(fields[2]),
                            static_cast<float>(std::atof(trimString(fields[3]).c_str()))};
    // Written as a negated comparison so that a mix that is not a number is dropped as well.
    if (row.via.empty() && !(row.mix > 0.0f)) continue;
    if (!row.via.empty()) {
      if (transitions.closesCircle(row)) {
        GXLOG("%s line %d: '%s' via '%s' closes a circle of transitions, skipped", kFileName, lineNumber,
              row.to.c_str(), row.via.c_str());
        continue;
      }
      // Only accepted rows enter the graph. Of the rows that form a circle, the last one in the
      // file is therefore the one refused.
      transitions.add(row);
    }
    rows.push_back(std::move(row));
  }
  return static_cast<int>(rows.size());
}

void setAnimationTable(std::vector<AnimationTableEntry> rows) { table() = std::move(rows); }

const std::vector<AnimationTableEntry>& getAnimationTable() { return table(); }

const AnimationTableEntry* findAnimationTransition(const std::string& current, const std::string& requested) {
  for (const AnimationTableEntry& row : table()) {
    // An empty target matches each request. A named one must be the requested state and not the
    // current one, so replaying a state triggers no transition into itself.
    if (!row.to.empty() && (row.to != requested || row.to == current)) continue;
    // The via state is already playing, so the change may go straight to the target. With "run"
    // via "start", going from "idle" returns the row; asking again from "start" returns null. This
    // comes before the test of from, as a row limited to "idle" must also end here.
    if (!row.via.empty() && row.via == current) return nullptr;
    if (row.from.empty() || row.from == current) return &row;
  }
  return nullptr;
}

}  // namespace vorrak
