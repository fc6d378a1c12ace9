#ifndef ZQINTERNAL_NATIVEMESSAGEHANDLER_H
#define ZQINTERNAL_NATIVEMESSAGEHANDLER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zqinternal {

/// An engine-side object that hears answers of the platform side.
class NativeMessageReceiverInterface {
 public:
  virtual ~NativeMessageReceiverInterface() = default;
  /// Called on the main thread. `data` is a new[] byte array or null. Answering true keeps
  /// it (the receiver delete[]s it later); false lets the handler release it.
  virtual bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                                    uint64_t dataLength, unsigned char* data) = 0;
};

/// Carries answers from any thread to their receiver on the main thread, one frame later.
class NativeMessageHandler {
 public:
  /// Main thread. Ids are 1, 2, 3, ... in order of registration and never reused; the
  /// receiver is not owned.
  static int registerReceiver(NativeMessageReceiverInterface* receiver);
  /// Main thread; an unknown id is ignored.
  static void unregisterReceiver(int receiverId);
  /// Any thread. Takes over `data` (a new[] byte array or null) and queues the message on
  /// the director; at the start of the next frame it reaches the receiver, or is dropped
  /// with "No receiver found" when the id is gone by then.
  static void fireNativeCallback(int receiverId, int kind, const std::string& moduleId,
                                 const std::vector<std::string>& args, uint64_t dataLength, unsigned char* data);
  /// Registers the lambda receiver singleton; the framework's start-up calls it first, so
  /// that receiver gets id 1.
  static void registerLambdaReceiver();
};

}  // namespace zqinternal

namespace zqplatform {

/// The platform side's way back to the engine: copies the texts and bytes, so the caller
/// keeps its own. A receiver id of 0 (a service never configured) sends nothing.
class NativeMessageHandler {
 public:
  static void fireNativeCallback(int receiverId, int kind, const std::string& moduleId);
  static void fireNativeCallback(int receiverId, int kind, const std::string& moduleId,
                                 const std::vector<std::string>& args);
  static void fireNativeCallback(int receiverId, int kind, const std::string& moduleId,
                                 const std::vector<std::string>& args, const void* data, size_t length);
};

}  // namespace zqplatform

#endif
