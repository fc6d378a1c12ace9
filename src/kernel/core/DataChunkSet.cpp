#include "core/DataChunkSet.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "base/GxLog.h"
#include "core/DataChunkCodec.h"
#include "core/FileHelpers.h"
#include "files/GxAtomicFile.h"

namespace vorrak {

namespace {

constexpr uint16_t kTagVersion = 0;

struct Tag {
  int64_t generation = 0;
  std::vector<std::string> members;
};

// The set record of a root; false for a root written outside any set.
bool readTag(const DataChunk* root, Tag& tag) {
  const DataChunk* record = root ? root->getChild(kSaveSetChunk) : nullptr;
  if (!record) return false;
  std::stringbuf payload(record->getPayload());
  DataChunkInputStream& in = *DataChunkInputStream::create(&payload);
  tag.generation = in.readLong();
  const int16_t count = in.readShort();
  for (int16_t i = 0; i < count; ++i) {
    std::string name = in.readString();
    if (in.hasFailed()) break;
    tag.members.push_back(std::move(name));
  }
  return !in.hasFailed();
}

// What tells one state of a file on disk from another.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

bool versionOf(const std::string& path, FileVersion& version) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  version = {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
  return true;
}

// The members' copies as last read, each with the version it had.
struct ReadMembers {
  std::mutex mutex;
  std::map<std::string, std::pair<FileVersion, std::string>> copies;
};

ReadMembers& readMembers() {
  static ReadMembers members;
  return members;
}

// One copy of a member on disk: the file or its ".bak".
struct Copy {
  bool valid = false;
  int64_t generation = 0;
  std::string bytes;
};

Copy readCopy(const std::string& path) {
  Copy copy;
  if (!DataChunkSet::readMember(path, copy.bytes)) return copy;
  std::string reason;
  DataChunk* root = DataChunkCodec::parseFile(copy.bytes.data(), copy.bytes.size(), reason);
  if (!root) return copy;
  copy.valid = true;
  copy.generation = DataChunkSet::generationOf(root);
  root->release();
  return copy;
}

std::set<int64_t> generationsOf(const Copy& file, const Copy& backup) {
  std::set<int64_t> held;
  if (file.valid) held.insert(file.generation);
  if (backup.valid) held.insert(backup.generation);
  return held;
}

// The newest generation every member that still has a copy holds; -1 when there is none.
int64_t newestCommon(const std::vector<std::set<int64_t>>& members) {
  std::set<int64_t> common;
  bool first = true;
  for (const std::set<int64_t>& held : members) {
    if (held.empty()) continue;  // a member with no copy left constrains nothing
    if (first) {
      common = held;
      first = false;
      continue;
    }
    std::set<int64_t> both;
    std::set_intersection(common.begin(), common.end(), held.begin(), held.end(), std::inserter(both, both.end()));
    common.swap(both);
  }
  return common.empty() ? -1 : *common.rbegin();
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DataChunkSet::DataChunkSet(std::string folder, std::vector<std::string> members, DataChunk::FileWriter writer)
    : m_folder(std::move(folder)), m_members(std::move(members)), m_writer(std::move(writer)) {
  if (!m_writer) m_writer = gx::gxWriteFileAtomically;
}

int64_t DataChunkSet::generationOf(const DataChunk* root) {
  Tag tag;
  return readTag(root, tag) ? tag.generation : 0;
}

bool DataChunkSet::write(const std::vector<std::pair<std::string, DataChunk*>>& records) {
  std::vector<std::set<int64_t>> held;
  int64_t newest = 0;
  for (const std::string& member : m_members) {
    const Copy file = readCopy(pathOf(member));
    const Copy backup = readCopy(pathOf(member) + ".bak");
    held.push_back(generationsOf(file, backup));
    if (!held.back().empty()) newest = std::max(newest, *held.back().rbegin());
  }
  const int64_t complete = newestCommon(held);
  bool everyMember = true;
  for (const std::string& member : m_members) {
    everyMember &= std::any_of(records.begin(), records.end(), [&](const auto& record) { return record.first == member; });
  }
  // A new generation is above every one on disk, so a copy a cut save left behind never counts.
  const int64_t generation = everyMember || complete < 0 ? newest + 1 : complete;
  for (const auto& [name, root] : records) {
    if (root && writeMember(name, root, generation, complete)) continue;
    gx::engineLog("DataChunkSet: %s was not saved; the set still loads as its last complete save",
                  pathOf(name).c_str());
    return false;
  }
  return true;
}

bool DataChunkSet::writeMember(const std::string& name, DataChunk* root, int64_t generation, int64_t complete) const {
  // The root as it is, with the set's record added to a copy of its top.
  DataChunk* tagged = DataChunk::create(root->getType(), root->getVersion());
  tagged->setCompressed(root->isCompressed());
  tagged->setPayload(root->getPayload());
  tagged->addChildren(root->childrenBegin(), root->childrenEnd());
  DataChunk* record = DataChunk::create(kSaveSetChunk, kTagVersion);
  DataChunkOutputStream& out = *record->getOutputStream();
  out.writeLong(generation);
  out.writeShort(static_cast<int16_t>(m_members.size()));
  for (const std::string& member : m_members) out.writeString(member);
  tagged->addChild(record);
  std::ostringstream file;
  file.write("ZQSV", 4);
  if (!DataChunk::write(tagged, file)) return false;
  const std::string bytes = file.str();

  const std::string path = pathOf(name);
  const std::string backupPath = path + ".bak";
  if (!createDirectories(m_folder + "/")) return false;
  const Copy current = readCopy(path);
  if (!current.valid || (complete >= 0 && current.generation != complete)) {
    // The file is no copy of the last complete save (the ".bak" holds that one): replace it.
    return m_writer(path, bytes.data(), bytes.size());
  }
  // The file holds the last complete save: the new one goes beside it and the two swap places
  // in one step, so that save stays on disk whatever happens.
  if (!m_writer(backupPath, bytes.data(), bytes.size())) return false;
  if (exchangeFiles(path, backupPath)) return true;
  // No swap on this file system: the complete save goes back to the ".bak" first.
  return m_writer(backupPath, current.bytes.data(), current.bytes.size()) &&
         m_writer(path, bytes.data(), bytes.size());
}

bool DataChunkSet::readMember(const std::string& path, std::string& bytes) {
  FileVersion before;
  if (!versionOf(path, before)) return false;
  ReadMembers& members = readMembers();
  {
    std::lock_guard<std::mutex> lock(members.mutex);
    const auto found = members.copies.find(path);
    if (found != members.copies.end() && found->second.first == before) {
      bytes = found->second.second;
      return true;
    }
  }
  bytes.clear();
  if (!readWholeFile(path, bytes)) return false;
  // A file that changed while being read is not kept: its bytes may belong to neither version.
  FileVersion after;
  std::lock_guard<std::mutex> lock(members.mutex);
  if (versionOf(path, after) && after == before) {
    members.copies[path] = {before, bytes};
  } else {
    members.copies.erase(path);
  }
  return true;
}

void DataChunkSet::forgetMember(const std::string& path) {
  ReadMembers& members = readMembers();
  std::lock_guard<std::mutex> lock(members.mutex);
  members.copies.erase(path);
}

DataChunk* DataChunkSet::choose(const std::string& path, DataChunk* file, DataChunk* backup) {
  Tag tag;
  if (!readTag(file, tag) && !readTag(backup, tag)) return file ? file : backup;
  const std::string folder = folderOf(path);
  const std::string own = nameOf(path);
  std::set<int64_t> ownHeld;
  if (file) ownHeld.insert(generationOf(file));
  if (backup) ownHeld.insert(generationOf(backup));
  std::vector<std::set<int64_t>> held{ownHeld};
  for (const std::string& member : tag.members) {
    if (member == own || member.find('/') != std::string::npos) continue;
    const std::string other = folder + "/" + member;
    held.push_back(generationsOf(readCopy(other), readCopy(other + ".bak")));
  }
  const int64_t complete = newestCommon(held);
  if (file && generationOf(file) == complete) return file;
  if (backup && generationOf(backup) == complete) return backup;
  gx::engineLog("DataChunkSet: %s matches no complete save of its set; loading it as it is", path.c_str());
  return file ? file : backup;
}

}  // namespace vorrak
