/*
 * Manages the object lifetimes and file cleanup behind a snapshot and its conflict data. Both are
 * handed out autoreleased, so a caller that wants to keep one must retain it. The objects a
 * snapshot holds are swapped through one helper, shared by its setters and its destructor, while
 * conflict data takes raw byte arrays and wraps them itself. Destroying a snapshot also removes
 * its cover image file, found again from the snapshot's name.
 */
#include "framework/services/cloudstorage/CloudStorageSnapshot.h"

#include <cstdio>

#include "files/GxFileUtils.h"
#include "framework/core/GxData.h"
#include "textures/GxTexture2D.h"

namespace zqutil {

namespace {

// Retains the new object before the old one goes, so setting the same object is harmless.
template <typename Object>
void replace(Object*& held, Object* object) {
  // Setting the object already held takes its count from 1 to 2 and back to 1. Null is allowed on
  // either side, which lets the destructor clear a field with the same call.
  if (object) object->retain();
  if (held) held->release();
  held = object;
}

}  // namespace

CloudStorageConflictData* CloudStorageConflictData::create(const std::string& conflictId) {
  auto* conflict = new CloudStorageConflictData(conflictId);
  conflict->autorelease();
  return conflict;
}

CloudStorageConflictData::~CloudStorageConflictData() {
  if (m_local.data) m_local.data->release();
  if (m_remote.data) m_remote.data->release();
}

void CloudStorageConflictData::setLocal(const std::string& description, int64_t value, int64_t timestamp,
                                        uint64_t length, unsigned char* bytes) {
  set(m_local, description, value, timestamp, length, bytes);
}

void CloudStorageConflictData::setRemote(const std::string& description, int64_t value, int64_t timestamp,
                                         uint64_t length, unsigned char* bytes) {
  set(m_remote, description, value, timestamp, length, bytes);
}

void CloudStorageConflictData::set(Side& side, const std::string& description, int64_t value, int64_t timestamp,
                                   uint64_t length, unsigned char* bytes) {
  side.description = description;
  side.value = value;
  side.timestamp = timestamp;
  if (side.data) side.data->release();
  side.data = nullptr;
  // A length of 0 with a real pointer ends in the delete branch; so does null with a length, where
  // delete[] does nothing.
  if (length > 0 && bytes) {
    side.data = GxData::create(length, bytes, false);
    side.data->retain();
  } else {
    // Nothing adopts them, so they would be lost.
    delete[] bytes;
  }
}

CloudStorageSnapshot* CloudStorageSnapshot::create(const std::string& moduleId, const std::string& name) {
  auto* snapshot = new CloudStorageSnapshot(moduleId, name);
  snapshot->autorelease();
  return snapshot;
}

CloudStorageSnapshot::CloudStorageSnapshot(std::string moduleId, std::string name)
    : m_moduleId(std::move(moduleId)), m_name(std::move(name)) {
  setData(GxData::create(0, nullptr, true));
}

CloudStorageSnapshot::~CloudStorageSnapshot() {
  replace<GxData>(m_data, nullptr);
  replace<CloudStorageConflictData>(m_conflictData, nullptr);
  replace<gx::GxTexture2D>(m_coverImage, nullptr);
  // A name holding a NUL would cut the path short and name another file.
  if (m_name.find('\0') != std::string::npos) return;
  const std::string path = gx::GxFileUtils::sharedFileUtils()->getWritablePath() + coverImageFileName(m_name);
  // The result is ignored, since a snapshot may have no cover file.
  std::remove(path.c_str());
}

void CloudStorageSnapshot::setData(GxData* data) { replace(m_data, data); }

void CloudStorageSnapshot::setConflictData(CloudStorageConflictData* conflictData) {
  replace(m_conflictData, conflictData);
}

void CloudStorageSnapshot::setCoverImage(gx::GxTexture2D* coverImage) { replace(m_coverImage, coverImage); }

// Replacing the separators keeps the file directly in the writable folder: "a/b" gives
// "_snapshot_a_b.png". Code that writes a cover must use this name too, or the destructor leaves
// the file behind.
std::string CloudStorageSnapshot::coverImageFileName(const std::string& name) {
  std::string fileName = "_snapshot_" + name + ".png";
  for (char& c : fileName)
    if (c == '/' || c == '\\') c = '_';
  return fileName;
}

}  // namespace zqutil
