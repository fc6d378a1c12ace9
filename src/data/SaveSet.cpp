/*
 * Writes a group of records and undoes the earlier writes when a later one fails. The old contents
 * of every target and its backup are held in memory before the first write, and the undo goes
 * through the same writer as the save.
 */
#include "data/SaveSet.h"

#include <fstream>
#include <sstream>

#include "base/GxLog.h"
#include "core/FileHelpers.h"
#include "files/GxAtomicFile.h"

namespace vorrak {

SaveSet::Previous SaveSet::readPrevious(const std::string& path) {
  Previous previous;
  std::ifstream in(path, std::ios::binary);
  if (!in) return previous;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file still counts as existing: copying no characters marks the output stream as
  // failed, not this one.
  previous.exists = !in.bad();
  previous.bytes = bytes.str();
  return previous;
}

void SaveSet::add(const std::string& path, DataChunk* record) {
  if (record) m_entries.push_back({path, record});
}

bool SaveSet::save(const Entry& entry) const { return DataChunk::saveToFile(entry.record, entry.path, m_writer); }

bool SaveSet::restore(const std::string& path, const Previous& previous) const {
  if (!previous.exists) {
    removeFile(path);
    return true;
  }
  const std::string& bytes = previous.bytes;
  return m_writer ? m_writer(path, bytes.data(), bytes.size())
                  : gx::gxWriteFileAtomically(path, bytes.data(), bytes.size());
}

bool SaveSet::write() {
  std::vector<std::pair<Previous, Previous>> previous;
  for (const Entry& entry : m_entries) {
    // Saved in entry order, so previous[i] belongs to m_entries[i]. This must finish before any
    // save, which would replace the old bytes.
    previous.emplace_back(readPrevious(entry.path), readPrevious(entry.path + ".bak"));
  }
  for (size_t failed = 0; failed < m_entries.size(); ++failed) {
    if (save(m_entries[failed])) continue;
    gx::engineLog("SaveSet: %s was not saved; putting back the files saved with it", m_entries[failed].path.c_str());
    // If entry 2 fails, entries 0 and 1 are put back.
    for (size_t i = 0; i < failed; ++i) {
      const std::string& path = m_entries[i].path;
      const bool restored = restore(path, previous[i].first) && restore(path + ".bak", previous[i].second);
      if (!restored) gx::engineLog("SaveSet: could not put back %s", path.c_str());
    }
    return false;
  }
  return true;
}

}  // namespace vorrak
