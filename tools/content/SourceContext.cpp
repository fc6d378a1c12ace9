/*
 * Keeps the state the content readers share: the first error, the ids defined so far by kind, and
 * the references still to be matched. checkPending() has to run after the last define(), which
 * lets a reference come before its target; refKindName() supplies the word for its message.
 */
#include "SourceContext.h"

namespace vorrak {
namespace content {

const char* refKindName(RefKind kind) {
  switch (kind) {
    case RefKind::Ability: return "ability";
    case RefKind::Buff: return "buff";
    case RefKind::Aura: return "aura";
    case RefKind::Unit: return "unit";
    case RefKind::Family: return "unit family";
    case RefKind::Faction: return "faction";
    case RefKind::SpawnList: return "spawn list";
    case RefKind::Level: return "level";
    case RefKind::Theme: return "theme";
    case RefKind::TileType: return "tile type";
    case RefKind::Animation: return "animation";
    case RefKind::Skeleton: return "skeleton";
  }
  return "record";
}

void SourceContext::fail(const std::string& file, int line, const std::string& field, const std::string& message) {
  failAt(file + ":" + std::to_string(line) + ": " + field, message);
}

void SourceContext::failAt(const std::string& where, const std::string& message) {
  // The first error stays and later calls change nothing, so callers may go on to their next
  // failed() test.
  if (m_error.empty()) m_error = where + ": " + message;
}

// False when this kind already has the id; the same id under two kinds is no clash.
bool SourceContext::define(RefKind kind, const std::string& id) { return m_defined[kind].emplace(id, true).second; }

bool SourceContext::isDefined(RefKind kind, const std::string& id) const {
  const auto found = m_defined.find(kind);
  return found != m_defined.end() && found->second.count(id) != 0;
}

void SourceContext::checkPending() {
  for (const PendingRef& ref : m_pending) {
    if (failed()) return;
    if (!isDefined(ref.kind, ref.id)) {
      // Copies carry "~n" behind their ids; the author wrote the id without it.
      const std::string id = ref.id.substr(0, ref.id.find('~'));
      failAt(ref.where, std::string("unknown ") + refKindName(ref.kind) + " \"" + id + "\"");
    }
  }
  m_pending.clear();
}

}  // namespace content
}  // namespace vorrak
