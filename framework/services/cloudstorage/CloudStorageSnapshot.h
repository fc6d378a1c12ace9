#ifndef ZQUTIL_CLOUDSTORAGESNAPSHOT_H
#define ZQUTIL_CLOUDSTORAGESNAPSHOT_H

#include <cstdint>
#include <string>

#include "base/GxObject.h"

namespace gx {
class GxTexture2D;
}

namespace zqutil {

class GxData;

/// The two copies of a snapshot that the cloud could not reconcile: the one on this device
/// (local) and the one in the cloud (remote). Each side's data is null until it was set.
class CloudStorageConflictData : public gx::GxObject {
 public:
  /// Autoreleased, both sides empty.
  static CloudStorageConflictData* create(const std::string& conflictId);
  ~CloudStorageConflictData() override;

  const std::string& getConflictId() const { return m_conflictId; }
  const std::string& getLocalDescription() const { return m_local.description; }
  int64_t getLocalValue() const { return m_local.value; }
  int64_t getLocalTimestamp() const { return m_local.timestamp; }
  GxData* getLocalData() const { return m_local.data; }
  const std::string& getRemoteDescription() const { return m_remote.description; }
  int64_t getRemoteValue() const { return m_remote.value; }
  int64_t getRemoteTimestamp() const { return m_remote.timestamp; }
  GxData* getRemoteData() const { return m_remote.data; }

  /// Replaces one side. With both a length and bytes, the side's data adopts the bytes (a new[]
  /// array) without copying; otherwise its data is null.
  void setLocal(const std::string& description, int64_t value, int64_t timestamp, uint64_t length,
                unsigned char* bytes);
  void setRemote(const std::string& description, int64_t value, int64_t timestamp, uint64_t length,
                 unsigned char* bytes);

 private:
  struct Side {
    std::string description;
    int64_t value = 0;
    int64_t timestamp = 0;
    GxData* data = nullptr;  ///< retained
  };

  explicit CloudStorageConflictData(std::string conflictId) : m_conflictId(std::move(conflictId)) {}
  static void set(Side& side, const std::string& description, int64_t value, int64_t timestamp, uint64_t length,
                  unsigned char* bytes);

  std::string m_conflictId;
  Side m_local;
  Side m_remote;
};

/// One named copy of game data in a cloud module: texts, two numbers, the bytes, and the
/// conflict and cover image when there are some. Names beginning "conflict://" are never listed.
class CloudStorageSnapshot : public gx::GxObject {
 public:
  /// Autoreleased, with an empty data object and neither conflict nor cover image.
  static CloudStorageSnapshot* create(const std::string& moduleId, const std::string& name);
  /// Releases what it holds and deletes its cover image file.
  ~CloudStorageSnapshot() override;

  const std::string& getModuleId() const { return m_moduleId; }
  const std::string& getName() const { return m_name; }
  const std::string& getDescription() const { return m_description; }
  void setDescription(const std::string& description) { m_description = description; }
  int64_t getValue() const { return m_value; }
  void setValue(int64_t value) { m_value = value; }
  /// The time the cloud reports for the copy.
  int64_t getTimestamp() const { return m_timestamp; }
  void setTimestamp(int64_t timestamp) { m_timestamp = timestamp; }
  /// Null only after a conflict was resolved with a side that had none.
  GxData* getData() const { return m_data; }
  /// Retains the new object and releases the old one.
  void setData(GxData* data);
  /// Null while no conflict is known.
  CloudStorageConflictData* getConflictData() const { return m_conflictData; }
  void setConflictData(CloudStorageConflictData* conflictData);
  gx::GxTexture2D* getCoverImage() const { return m_coverImage; }
  void setCoverImage(gx::GxTexture2D* coverImage);

  /// "_snapshot_" + name + ".png" with every '/' and '\' turned into '_'.
  static std::string coverImageFileName(const std::string& name);

 private:
  CloudStorageSnapshot(std::string moduleId, std::string name);

  std::string m_moduleId;
  std::string m_name;
  std::string m_description;
  int64_t m_value = 0;
  int64_t m_timestamp = 0;
  GxData* m_data = nullptr;                            ///< retained
  CloudStorageConflictData* m_conflictData = nullptr;  ///< retained
  gx::GxTexture2D* m_coverImage = nullptr;             ///< retained
};

}  // namespace zqutil

#endif
