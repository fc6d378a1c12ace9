// A downloaded remote configuration: answer bytes through the dictionary request to its target,
// which reads every section's values as the start-up scene does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/GxAutoreleasePool.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "framework/core/GxData.h"
#include "framework/core/GxDictionaryExtensions.h"

namespace {

// Hands the input to a dictionary request as the body of a response with status 200, and receives
// the result in a callback. The callback walks the root's nested dictionaries and adds up their
// string values as integers. Request and reader are created for each input and released after the
// response.
class Reader : public gx::GxObject {
 public:
  void read(gx::GxObject* object) {
    auto* root = dynamic_cast<gx::GxDictionary*>(object);
    // The cast also gives null for a null object, so a callback without a dictionary ends the run.
    if (!root) abort();
    gx::GxDictionaryEntry* section = nullptr;
    GX_DICT_FOREACH(root, section) {
      auto* values = dynamic_cast<gx::GxDictionary*>(section->getObject());
      // A root entry that is not itself a dictionary is skipped.
      if (!values) continue;
      gx::GxDictionaryEntry* value = nullptr;
      GX_DICT_FOREACH(values, value) {
        if (auto* text = dynamic_cast<gx::GxString*>(value->getObject())) total += std::atoi(text->getCString());
      }
    }
  }
  long total = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* reader = new Reader();
  auto* request = new zqutil::GxDictionaryExtensions();
  request->init(nullptr, reader, static_cast<gx::SEL_CallFuncO>(&Reader::read));
  request->onResponse(200, zqutil::GxData::create(size, const_cast<uint8_t*>(data), true));
  request->release();
  reader->release();
  gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  return 0;
}
