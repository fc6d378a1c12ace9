#ifndef ZQPLATFORM_CLOUDSTORAGEBACKENDFOLDER_H
#define ZQPLATFORM_CLOUDSTORAGEBACKENDFOLDER_H

#include <map>
#include <memory>
#include <string>

#include "framework/services/cloudstorage/platform/CloudStorageManager.h"
#include "framework/services/cloudstorage/platform/SnapshotFile.h"

namespace zqplatform {

/// The desktop's cloud: a folder with one file per snapshot (see SnapshotFile.h), which a
/// file-sync tool may share between computers. Files are written through a temporary file,
/// flushed and renamed into place.
///
/// A save writes only while the file still has the revision this installation opened;
/// otherwise the copy is kept beside it as the snapshot's conflict copy and the save fails. An
/// open that finds a conflict copy reports both copies (the conflict copy as local, the file
/// as remote) and the conflict; resolving writes the chosen copy and drops the conflict copy.
/// A damaged file is left out of lists, cannot be opened, and is never changed.
class CloudStorageBackendFolder : public CloudStorageBackend {
 public:
  /// The folder of the service settings, else "cloud/" in the writable folder; the
  /// installation id of the framework.
  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items);
  /// `folder` ends with '/'.
  CloudStorageBackendFolder(std::string moduleId, std::string folder, std::string installationId);

  /// Answers a login when the folder can be used, else a failed login.
  void setup() override;

  void login() override;
  void logout() override;
  /// The folder exists (it is made when missing) and can be read and written.
  bool isCloudStorageAvailable() override;
  /// There is no picker on the desktop: answers that the UI closed.
  void showSnapshots(const std::string& title, bool allowAdd, bool allowDelete) override;
  void loadSnapshots(bool force) override;
  void openSnapshot(const std::string& name, bool create) override;
  void saveSnapshot(const std::string& name, const std::string& description, int64_t value,
                    const SnapshotBytes& data) override;
  void deleteSnapshot(const std::string& name) override;
  void resolveSnapshotConflict(const std::string& conflictId, const std::string& name, const std::string& description,
                               int64_t value, const SnapshotBytes& data) override;
  /// Nothing writes cover images.
  void requestCoverImage(const std::string& name) override {}

  const std::string& getFolder() const { return m_folder; }
  /// The file of a snapshot, or its conflict copy; empty for a name that cannot be a file.
  std::string snapshotPath(const std::string& name) const;
  std::string conflictPath(const std::string& name) const;
  /// The id an open reports for a conflict copy.
  static std::string conflictIdOf(const SnapshotRecord& conflictCopy);

 private:
  enum class FileState { kAbsent, kDamaged, kRead };

  /// Reads and verifies the file; the record keeps the data only `withData` (its data is null
  /// otherwise). A damaged file is logged.
  FileState readFile(const std::string& path, SnapshotRecord& record, bool withData) const;
  bool writeFile(const std::string& path, const SnapshotRecord& record) const;
  SnapshotRecord newCopy(const std::string& description, int64_t value, uint64_t revision,
                         const SnapshotBytes& data) const;
  void log(const char* operation, const std::string& name, const std::string& reason) const;

  std::string m_moduleId;
  std::string m_folder;
  std::string m_installationId;
  /// The revision of each snapshot as this installation last opened or wrote it.
  std::map<std::string, uint64_t> m_openedRevisions;
};

}  // namespace zqplatform

#endif
