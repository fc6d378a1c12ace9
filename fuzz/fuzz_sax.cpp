// The SAX walk over arbitrary bytes; the delegator checks the attribute lists it is handed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/GxSAXParser.h"

namespace {

class CheckingDelegator : public gx::GxSAXDelegator {
 public:
  void startElement(void*, const char* name, const char** atts) override {
    if (!name) std::abort();
    ++depth;
    for (const char** a = atts; *a; a += 2) {
      if (!a[1]) std::abort();
      total += std::strlen(a[0]) + std::strlen(a[1]);
    }
  }
  void endElement(void*, const char* name) override {
    if (depth-- <= 0) std::abort();
    total += std::strlen(name);
  }
  void textHandler(void*, const char* s, int len) override {
    if (len < 0 || std::strlen(s) != static_cast<size_t>(len)) std::abort();
  }

  long depth = 0;
  size_t total = 0;
};

}  // namespace

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckingDelegator delegator;
  gx::GxXmlSaxParser parser;
  parser.setDelegator(&delegator);
  parser.parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
  if (delegator.depth != 0) std::abort();
  return 0;
}
