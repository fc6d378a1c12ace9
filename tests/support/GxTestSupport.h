#ifndef GX_TESTS_GXTESTSUPPORT_H
#define GX_TESTS_GXTESTSUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GxObject.h"

namespace gxtest {

/// An object that records its own destruction in a shared log.
class TrackedObject : public gx::GxObject {
 public:
  explicit TrackedObject(std::vector<std::string>* log = nullptr, std::string name = "")
      : m_log(log), m_name(std::move(name)) {}
  ~TrackedObject() override {
    if (m_log) m_log->push_back(m_name);
  }
  static TrackedObject* create(std::vector<std::string>* log = nullptr, std::string name = "") {
    return gx::gxAutorelease(new TrackedObject(log, std::move(name)));
  }

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
};

/// Runs `body` with standard output captured and returns what it wrote.
template <typename Body>
std::string captureStdout(Body&& body) {
  testing::internal::CaptureStdout();
  body();
  return testing::internal::GetCapturedStdout();
}

/// Number of times `needle` occurs in `text`.
inline int countOf(const std::string& text, const std::string& needle) {
  int count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

/// Fixture that drains every autorelease pool after each test, as the frame loop would.
class GxPoolTest : public testing::Test {
 protected:
  void TearDown() override;
};

}  // namespace gxtest

#endif
