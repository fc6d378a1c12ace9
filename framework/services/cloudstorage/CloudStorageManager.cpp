/*
 * Passes snapshot requests to a module's connector and turns the native messages that come back
 * into stored snapshots and delegate calls. Requests go through connectorIfReady and do nothing
 * without a ready connector. Messages meet in onNativeMessage: some kinds fill the connector's
 * store, others tell the delegates about a snapshot found there by name. The storing message
 * therefore has to come first, since an announcement of an unknown name is dropped. Snapshots are
 * reference counted and are held while delegates run.
 */
#include "framework/services/cloudstorage/CloudStorageManager.h"

#include <sstream>

#include "framework/core/GxData.h"
#include "images/GxImage.h"
#include "textures/GxTexture2D.h"

namespace zqutil {

namespace {

using zqinternal::CloudStorageConnector;

// The desktop's cloud is a folder (see platform/CloudStorageBackendFolder.h).
const zqinternal::BackendRegistration<CloudStorageConnector> kFolderBackend(
    "folder",
    [](const std::string& moduleId, const std::string& backendName) -> std::unique_ptr<CloudStorageConnector> {
      // The backend class is given as text, so nothing here depends on its header.
      return std::make_unique<zqinternal::CloudStorageConnectorPlatform>(moduleId, backendName,
                                                                         "CloudStorageBackendFolder");
    });

// Messages carry their kind as a plain int, so these numbers are a contract with the sender;
// renumbering one side alone would misroute messages.
enum CloudStorageMessage {
  kLogin = 0,
  kLoginFailed = 1,
  kLogout = 2,
  kUIClosed = 3,
  kReceivedSnapshots = 4,
  kFailedToReceiveSnapshots = 5,
  kSnapshotOpened = 6,
  kFailedToOpenSnapshot = 7,
  kSnapshotOpenConflict = 8,
  kSnapshotSaved = 9,
  kFailedToSaveSnapshot = 10,
  kSnapshotDeleted = 11,
  kFailedToDeleteSnapshot = 12,
  kSnapshotSelected = 13,
  kPendingSnapshot = 14,
  kNativeSnapshot = 15,
  kNativeCoverImage = 16,
  kNativeConflictDataLocal = 17,
  kNativeConflictDataRemote = 18,
};

// How many argument texts each kind reads; a message with fewer is ignored.
size_t argumentsUsed(int kind) {
  switch (kind) {
    case kSnapshotOpened:
    case kSnapshotOpenConflict:
    case kSnapshotSelected:
      // The snapshot's name, then a new flag or, for an open conflict, the conflict id.
      return 2;
    case kFailedToOpenSnapshot:
    case kSnapshotSaved:
    case kFailedToSaveSnapshot:
    case kSnapshotDeleted:
    case kFailedToDeleteSnapshot:
    case kPendingSnapshot:
    case kNativeCoverImage:
      return 1;
    case kNativeSnapshot:
      return 4;
    case kNativeConflictDataLocal:
    case kNativeConflictDataRemote:
      return 5;
    // Kinds that need no arguments end here, as do unknown ones, which onNativeMessage later drops
    // in its last default branch.
    default:
      return 0;
  }
}

// Reads a leading decimal number: "12" and "12x" give 12. Empty, non-numeric or overflowing text
// sets the fail bit and gives 0.
int64_t numberOf(const std::string& text) {
  std::istringstream in(text);
  int64_t value = 0;
  in >> value;
  return in.fail() ? 0 : value;
}

// Without boolalpha the stream takes only "0" and "1" as a bool. Both "true" and "2" set the fail
// bit and so read as false.
bool flagOf(const std::string& text) {
  std::istringstream in(text);
  bool value = false;
  in >> value;
  return !in.fail() && value;
}

// A texture of the PNG bytes; null when they do not decode.
gx::GxTexture2D* coverImageOf(uint64_t length, const unsigned char* bytes) {
  auto* image = new gx::GxImage();
  gx::GxTexture2D* texture = nullptr;
  // A picture that decodes but has another depth, such as 16 bits per component, also gives null.
  if (image->initWithImageData(bytes, static_cast<long>(length), gx::GxImage::kFmtPng) &&
      image->getBitsPerComponent() == 8) {
    texture = new gx::GxTexture2D();
    if (!texture->initWithImage(image)) {
      // A failed texture is released at once, as nobody else has seen it.
      texture->release();
      texture = nullptr;
    } else {
      // Gives up the reference from `new` later, so the caller may use the texture without
      // releasing it, and it goes by itself if no one retains it.
      texture->autorelease();
    }
  }
  image->release();
  return texture;
}

// Holds the snapshot through the delegates' calls, so one of them may drop the last reference.
template <typename Body>
void withSnapshot(CloudStorageSnapshot* snapshot, Body&& body) {
  snapshot->retain();
  body();
  snapshot->release();
}

}  // namespace

CloudStorageManager::CloudStorageManager() : AbstractManager("CloudStorageManager") {}

// Gives back the reference that a kPendingSnapshot message took.
CloudStorageManager::~CloudStorageManager() {
  if (m_pendingSnapshot) m_pendingSnapshot->release();
}

// The one gate for requests and for messages that need the store. Null means the service is not
// initialised or has no connector for the module, and callers then do nothing.
CloudStorageConnector* CloudStorageManager::connectorIfReady(const std::string& moduleId) {
  return isInitialized() ? getConnector(moduleId) : nullptr;
}

void CloudStorageManager::loadSnapshots(bool force, const std::string& moduleId) {
  if (CloudStorageConnector* connector = connectorIfReady(moduleId)) connector->loadSnapshots(force);
}

// Opening by name asks the cloud to create the snapshot when it is absent.
void CloudStorageManager::openSnapshot(const std::string& name, const std::string& moduleId) {
  if (CloudStorageConnector* connector = connectorIfReady(moduleId)) connector->openSnapshot(name, true);
}

// Opening by object passes false for `create`, so an absent snapshot is not made anew.
void CloudStorageManager::openSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
  if (!snapshot) return;
  if (CloudStorageConnector* connector = connectorIfReady(moduleId))
    connector->openSnapshot(snapshot->getName(), false);
}

void CloudStorageManager::saveSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
  if (!snapshot) return;
  CloudStorageConnector* connector = connectorIfReady(moduleId);
  if (!connector) return;
  // The bytes stay the snapshot's own; they are only lent for the call. A snapshot without data is
  // saved with length 0.
  const GxData* data = snapshot->getData();
  connector->saveSnapshot(snapshot->getName(), snapshot->getDescription(), snapshot->getValue(),
                          data ? data->getLength() : 0, data ? data->getBytes() : nullptr);
}

// Only sends the request. The snapshot stays in the connector's store until a kSnapshotDeleted
// message arrives.
void CloudStorageManager::deleteSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
  if (!snapshot) return;
  if (CloudStorageConnector* connector = connectorIfReady(moduleId)) connector->deleteSnapshot(snapshot->getName());
}

void CloudStorageManager::resolveSnapshotConflict(CloudStorageSnapshot* snapshot, const std::string& moduleId) {
  // Conflict data is required because the conflict id sent to the cloud comes from it.
  if (!snapshot || !snapshot->getConflictData()) return;
  if (CloudStorageConnector* connector = connectorIfReady(moduleId)) connector->resolveSnapshotConflict(snapshot);
}

bool CloudStorageManager::isCloudStorageAvailable(const std::string& moduleId) {
  CloudStorageConnector* connector = connectorIfReady(moduleId);
  return connector && connector->isCloudStorageAvailable();
}

// True tells the caller that the data buffer now belongs to a snapshot or its conflict data and
// must not be freed; false leaves the buffer with the caller.
bool CloudStorageManager::receiveNativeMessage(int kind, const std::string& moduleId,
                                               const std::vector<std::string>& args, uint64_t dataLength,
                                               unsigned char* data) {
  return onNativeMessage(kind, moduleId, args, dataLength, data);
}

std::unique_ptr<CloudStorageConnector> CloudStorageManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<zqinternal::CloudStorageBackendDummy>(moduleId);
}

void CloudStorageManager::onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) {
  // With no buffer to hand over the result is false in every branch, so it can be dropped.
  onNativeMessage(kind, moduleId, args, 0, nullptr);
}

bool CloudStorageManager::onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                                          uint64_t dataLength, unsigned char* data) {
  // Must come before the branches below, which index `args` without checking its size.
  if (args.size() < argumentsUsed(kind)) return false;
  // A buffer of length 0 counts as no data, so it is not taken over and the result stays false.
  const bool hasData = dataLength > 0 && data;
  // These kinds need only the module id and the texts. They are handled before the connector is
  // looked up, so they do not depend on one being ready.
  switch (kind) {
    case kLogin:
      notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onLogin(moduleId); });
      return false;
    case kLoginFailed:
      notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onLoginFailed(moduleId); });
      return false;
    case kLogout:
      notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onLogout(moduleId); });
      return false;
    case kUIClosed:
      notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onUIClosed(moduleId); });
      return false;
    case kFailedToReceiveSnapshots:
      notifyDelegates(moduleId,
                      [&](CloudStorageDelegate* delegate) { delegate->onFailedToReceiveSnapshots(moduleId); });
      return false;
    case kFailedToOpenSnapshot:
      notifyDelegates(moduleId,
                      [&](CloudStorageDelegate* delegate) { delegate->onFailedToOpenSnapshot(moduleId, args[0]); });
      return false;
    case kFailedToSaveSnapshot:
      notifyDelegates(moduleId,
                      [&](CloudStorageDelegate* delegate) { delegate->onFailedToSaveSnapshot(moduleId, args[0]); });
      return false;
    case kFailedToDeleteSnapshot:
      notifyDelegates(moduleId,
                      [&](CloudStorageDelegate* delegate) { delegate->onFailedToDeleteSnapshot(moduleId, args[0]); });
      return false;
    default:
      break;
  }

  CloudStorageConnector* connector = connectorIfReady(moduleId);
  if (kind == kPendingSnapshot) {
    // Releasing the old one first is harmless even if the same name comes again, because the
    // connector's store keeps its own reference. An unknown name or a missing connector clears the
    // pending snapshot.
    if (m_pendingSnapshot) m_pendingSnapshot->release();
    m_pendingSnapshot = connector ? connector->findSnapshot(args[0]) : nullptr;
    if (m_pendingSnapshot) m_pendingSnapshot->retain();
    return false;
  }
  // All kinds from here on read or change the connector's store.
  if (!connector) return false;

  switch (kind) {
    case kReceivedSnapshots: {
      // A copy, each held: a delegate may end the service while the others still read it.
      const CloudStorageConnector::SnapshotList list = connector->getSnapshots();
      for (CloudStorageSnapshot* snapshot : list) snapshot->retain();
      notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) { delegate->onReceivedSnapshots(moduleId, list); });
      for (CloudStorageSnapshot* snapshot : list) snapshot->release();
      return false;
    }
    case kSnapshotOpened:
    case kSnapshotSaved:
    case kSnapshotSelected: {
      CloudStorageSnapshot* snapshot = connector->findSnapshot(args[0]);
      if (!snapshot) return false;
      // A saved message may carry the name alone, so the kind is tested first to keep args[1] from
      // being read past the end.
      const bool isNew = kind != kSnapshotSaved && flagOf(args[1]);
      withSnapshot(snapshot, [&] {
        notifyDelegates(moduleId, [&](CloudStorageDelegate* delegate) {
          if (kind == kSnapshotOpened)
            delegate->onSnapshotOpened(moduleId, snapshot, isNew);
          else if (kind == kSnapshotSaved)
            delegate->onSnapshotSaved(moduleId, snapshot);
          else
            delegate->onSnapshotSelected(moduleId, snapshot, isNew);
        });
      });
      return false;
    }
    case kSnapshotOpenConflict: {
      CloudStorageSnapshot* snapshot = connector->findSnapshot(args[0]);
      // The id must match the stored conflict: an announcement for "a" is ignored once the
      // snapshot holds conflict "b".
      if (!snapshot || !snapshot->getConflictData() || snapshot->getConflictData()->getConflictId() != args[1])
        return false;
      withSnapshot(snapshot, [&] {
        notifyDelegates(moduleId,
                        [&](CloudStorageDelegate* delegate) { delegate->onSnapshotOpenConflict(moduleId, snapshot); });
      });
      return false;
    }
    case kSnapshotDeleted: {
      CloudStorageSnapshot* snapshot = connector->findSnapshot(args[0]);
      if (!snapshot) return false;
      withSnapshot(snapshot, [&] {
        // Leaves the store before the delegates hear of it, so a list they ask for no longer has
        // it. The store's reference goes here, and the one taken by withSnapshot keeps the object
        // alive for the calls.
        connector->removeSnapshot(args[0]);
        notifyDelegates(moduleId,
                        [&](CloudStorageDelegate* delegate) { delegate->onSnapshotDeleted(moduleId, snapshot); });
      });
      return false;
    }
    case kNativeSnapshot: {
      CloudStorageSnapshot* snapshot =
          connector->updateSnapshot(args[0], args[1], numberOf(args[2]), numberOf(args[3]));
      // A fresh description from the platform ends any earlier conflict, so old copies cannot be
      // resolved against the new state.
      snapshot->setConflictData(nullptr);
      // The bytes are handed over to the data object. Without bytes the old content is replaced by
      // zero-length data, so it does not linger.
      snapshot->setData(hasData ? GxData::create(dataLength, data, false) : GxData::create(0, nullptr, true));
      return hasData;
    }
    case kNativeCoverImage: {
      // The bytes are only decoded, not kept, which is why this branch returns false and leaves
      // the buffer with the caller.
      gx::GxTexture2D* texture = hasData ? coverImageOf(dataLength, data) : nullptr;
      CloudStorageSnapshot* snapshot = connector->findSnapshot(args[0]);
      // Bytes that do not decode leave the former cover image in place.
      if (snapshot && texture) snapshot->setCoverImage(texture);
      return false;
    }
    case kNativeConflictDataLocal:
    case kNativeConflictDataRemote: {
      // Here the conflict id comes first and the name second, unlike the other kinds, which start
      // with the name.
      CloudStorageSnapshot* snapshot = connector->findSnapshot(args[1]);
      if (!snapshot) return false;
      const std::string& conflictId = args[0];
      CloudStorageConflictData* conflict = snapshot->getConflictData();
      // The two copies of a conflict arrive as separate messages, in either order. The first
      // creates the conflict data and the second, with the same id, fills in the other half; a
      // different id starts over with new data.
      if (!conflict || conflict->getConflictId() != conflictId) {
        conflict = CloudStorageConflictData::create(conflictId);
        snapshot->setConflictData(conflict);
      }
      const int64_t value = numberOf(args[3]);
      const int64_t timestamp = numberOf(args[4]);
      unsigned char* bytes = hasData ? data : nullptr;
      if (kind == kNativeConflictDataLocal)
        conflict->setLocal(args[2], value, timestamp, dataLength, bytes);
      else
        conflict->setRemote(args[2], value, timestamp, dataLength, bytes);
      // Without bytes the handler frees what there is.
      return hasData;
    }
    default:
      return false;
  }
}

}  // namespace zqutil
