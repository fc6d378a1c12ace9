/*
 * Carries platform answers to engine receivers. The platform-side class copies the caller's bytes
 * and passes them to the engine-side one, which wraps everything in a message and queues it on the
 * director. The receiver is looked up by id only when the message is delivered, so one that
 * unregistered in between is not called.
 */
#include "framework/core/NativeMessageHandler.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "framework/core/LambdaReceiver.h"

namespace zqinternal {

namespace {

// Main thread only, except the existence flag, which any thread may test.
std::map<int, NativeMessageReceiverInterface*>* g_receivers = nullptr;
// Stays true once set, even after every receiver has unregistered.
std::atomic<bool> g_receiversExist{false};
int g_lastReceiverId = 0;

// A message in transit owns its bytes until a receiver answers that it keeps them, so a
// message that never runs (a director purged with it still queued) frees them as well.
struct NativeMessage {
  int receiverId;
  int kind;
  std::string moduleId;
  std::vector<std::string> args;
  uint64_t dataLength;
  std::unique_ptr<unsigned char[]> data;
};

// Needs no null test on g_receivers: a message is queued only after the flag was seen set, and the
// map is never deleted.
void deliver(NativeMessage& message) {
  auto found = g_receivers->find(message.receiverId);
  if (found == g_receivers->end()) {
    gx::engineLog("No receiver found: %ui", static_cast<unsigned int>(message.receiverId));
    return;
  }
  // release() gives up the bytes without freeing them; after a false answer they go with the
  // message.
  if (found->second->receiveNativeMessage(message.kind, message.moduleId, message.args, message.dataLength,
                                          message.data.get()))
    message.data.release();
}

}  // namespace

int NativeMessageHandler::registerReceiver(NativeMessageReceiverInterface* receiver) {
  if (!g_receivers) {
    g_receivers = new std::map<int, NativeMessageReceiverInterface*>();  // lives for the whole run
    // Pairs with the acquire load in fireNativeCallback. It comes after the map is created, so a
    // thread that sees true also sees the map.
    g_receiversExist.store(true, std::memory_order_release);
  }
  const int id = ++g_lastReceiverId;
  (*g_receivers)[id] = receiver;
  return id;
}

void NativeMessageHandler::unregisterReceiver(int receiverId) {
  if (g_receivers) g_receivers->erase(receiverId);
}

void NativeMessageHandler::fireNativeCallback(int receiverId, int kind, const std::string& moduleId,
                                              const std::vector<std::string>& args, uint64_t dataLength,
                                              unsigned char* data) {
  // Owned before the early return, so the bytes are freed when no receiver was ever registered.
  std::unique_ptr<unsigned char[]> owned(data);
  if (!g_receiversExist.load(std::memory_order_acquire)) return;
  // The unique_ptr makes the message itself uncopyable; sharing it keeps the lambda copyable.
  auto message =
      std::make_shared<NativeMessage>(NativeMessage{receiverId, kind, moduleId, args, dataLength, std::move(owned)});
  gx::GxDirector::sharedDirector()->queueOnGLThread([message] { deliver(*message); });
}

void NativeMessageHandler::registerLambdaReceiver() { LambdaReceiver::getInstance()->registerReceiver(); }

}  // namespace zqinternal

namespace zqplatform {

void NativeMessageHandler::fireNativeCallback(int receiverId, int kind, const std::string& moduleId) {
  fireNativeCallback(receiverId, kind, moduleId, {}, nullptr, 0);
}

void NativeMessageHandler::fireNativeCallback(int receiverId, int kind, const std::string& moduleId,
                                              const std::vector<std::string>& args) {
  fireNativeCallback(receiverId, kind, moduleId, args, nullptr, 0);
}

void NativeMessageHandler::fireNativeCallback(int receiverId, int kind, const std::string& moduleId,
                                              const std::vector<std::string>& args, const void* data, size_t length) {
  if (receiverId == 0) return;
  unsigned char* copy = nullptr;
  if (data && length > 0) {
    copy = new unsigned char[length];
    std::memcpy(copy, data, length);
  } else {
    // Null data with a length is sent as null and 0, so a receiver never gets a length without
    // bytes.
    length = 0;
  }
  zqinternal::NativeMessageHandler::fireNativeCallback(receiverId, kind, moduleId, args, length, copy);
}

}  // namespace zqplatform
