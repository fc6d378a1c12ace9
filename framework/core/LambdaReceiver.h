#ifndef ZQINTERNAL_LAMBDARECEIVER_H
#define ZQINTERNAL_LAMBDARECEIVER_H

#include <functional>

#include "framework/core/GxSingletonRegistry.h"
#include "framework/core/NativeMessageHandler.h"

namespace zqinternal {

/// Keeps the function objects that answer the framework core's own platform requests; the
/// platform side answers with the message kind set to the callback id.
class LambdaReceiver : public NativeMessageReceiverInterface, public zqutil::GxSingleton<LambdaReceiver> {
 public:
  /// Gets the answer's texts and bytes; true keeps the bytes (the callback delete[]s them).
  using Callback = std::function<bool(const std::vector<std::string>& args, uint64_t dataLength, unsigned char* data)>;

  LambdaReceiver() = default;
  ~LambdaReceiver() override;

  /// Registers with the native message handler and keeps the id.
  void registerReceiver();
  /// 0 until registered.
  int getReceiverId() const { return m_receiverId; }
  /// Main thread. Ids are 1, 2, 3, ... for the whole run; a one-shot entry goes after its
  /// first answer.
  int addCallback(Callback callback, bool oneShot);

  /// An unknown callback id answers false without a call.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override;

 private:
  int m_receiverId = 0;
};

}  // namespace zqinternal

#endif
