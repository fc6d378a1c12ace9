/*
 * Routes platform answers to stored function objects: addCallback hands out an id, and an answer
 * whose message kind equals that id runs the function kept under it.
 */
#include "framework/core/LambdaReceiver.h"

#include <map>

namespace zqinternal {

namespace {

struct CallbackEntry {
  LambdaReceiver::Callback callback;
  bool oneShot;
};

// Process-wide, as the ids handed to the platform side are: they outlive a purged receiver.
std::map<int, CallbackEntry>& callbacks() {
  static std::map<int, CallbackEntry> entries;
  return entries;
}
int g_lastCallbackId = 0;

}  // namespace

LambdaReceiver::~LambdaReceiver() { NativeMessageHandler::unregisterReceiver(m_receiverId); }

void LambdaReceiver::registerReceiver() { m_receiverId = NativeMessageHandler::registerReceiver(this); }

int LambdaReceiver::addCallback(Callback callback, bool oneShot) {
  const int id = ++g_lastCallbackId;
  callbacks()[id] = CallbackEntry{std::move(callback), oneShot};
  return id;
}

bool LambdaReceiver::receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                                          uint64_t dataLength, unsigned char* data) {
  auto found = callbacks().find(kind);
  if (found == callbacks().end()) return false;
  // The copy keeps the function alive for the whole call, even if its entry is erased meanwhile.
  Callback callback = found->second.callback;
  const bool oneShot = found->second.oneShot;
  const bool kept = callback ? callback(args, dataLength, data) : false;
  // Erased by key because `found` may no longer be valid after the call.
  if (oneShot) callbacks().erase(kind);
  return kept;
}

}  // namespace zqinternal
