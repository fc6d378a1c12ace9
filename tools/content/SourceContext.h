#ifndef VORRAK_TOOLS_CONTENT_SOURCECONTEXT_H
#define VORRAK_TOOLS_CONTENT_SOURCECONTEXT_H

#include <map>
#include <string>
#include <vector>

#include "data/LevelDatabase.h"

namespace vorrak {
namespace content {

/// Kinds of record that sources name by id.
enum class RefKind { Ability, Buff, Aura, Unit, Family, Faction, SpawnList, Level, Theme, TileType, Animation, Skeleton };

/// The state shared while the sources are read: the first error, the records read so far for
/// references, the references still to check, and the id suffix of the copy being read.
class SourceContext {
 public:
  struct PendingRef {
    RefKind kind;
    std::string id;
    std::string where;  ///< "file:line: field"
  };

  bool failed() const { return !m_error.empty(); }
  const std::string& error() const { return m_error; }
  /// Keeps the first error only.
  void fail(const std::string& file, int line, const std::string& field, const std::string& message);
  void failAt(const std::string& where, const std::string& message);
  /// Keeps a whole message that already names its place.
  void failWith(const std::string& message) {
    if (m_error.empty()) m_error = message;
  }

  const std::string& suffix() const { return m_suffix; }
  /// Ids read for a copy after the first carry "~" and its number behind them.
  void setCopy(int copy) { m_suffix = copy == 0 ? std::string() : "~" + std::to_string(copy); }

  /// Records an id of a kind; false when it is there already.
  bool define(RefKind kind, const std::string& id);
  bool isDefined(RefKind kind, const std::string& id) const;
  void expect(RefKind kind, const std::string& id, const std::string& where) { m_pending.push_back({kind, id, where}); }
  /// Fails on the first expected id that no record defines.
  void checkPending();

  LevelDatabaseContent& database() { return m_database; }

 private:
  std::string m_error;
  std::string m_suffix;
  std::map<RefKind, std::map<std::string, bool>> m_defined;
  std::vector<PendingRef> m_pending;
  LevelDatabaseContent m_database;
};

const char* refKindName(RefKind kind);

}  // namespace content
}  // namespace vorrak

#endif
