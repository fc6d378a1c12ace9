#ifndef ZQUTIL_GXDICTIONARYEXTENSIONS_H
#define ZQUTIL_GXDICTIONARYEXTENSIONS_H

#include <string>
#include <vector>

#include "actions/GxCallFunc.h"
#include "base/GxObject.h"

namespace zqutil {

class GxData;

/// A one-shot download of a property list, handed as a dictionary to a target: the remote
/// configuration. The target always hears back, with an empty dictionary when the download
/// failed or was no property list.
class GxDictionaryExtensions : public gx::GxObject {
 public:
  /// Autoreleased and already started; the request keeps itself alive until it answered.
  /// The target is retained until the request is destroyed; a null url is fetched as "".
  static GxDictionaryExtensions* create(const char* url, gx::GxObject* target, gx::SEL_CallFuncO selector);

  GxDictionaryExtensions() = default;
  ~GxDictionaryExtensions() override;

  /// Keeps the address and retains the target (releasing an earlier one); downloads nothing.
  bool init(const char* url, gx::GxObject* target, gx::SEL_CallFuncO selector);
  /// Starts the download (create does).
  void requestData();
  /// The download's answer, on the main thread: keeps the bytes of a 200 answer, parses them
  /// and calls the target's selector with the dictionary.
  void onResponse(int status, GxData* data);

  const std::string& getUrl() const { return m_url; }

 private:
  std::vector<unsigned char> m_bytes;
  std::string m_url;
  gx::GxObject* m_target = nullptr;  ///< retained
  gx::SEL_CallFuncO m_selector = nullptr;
};

}  // namespace zqutil

#endif
