#ifndef GX_TESTS_LABELS_GXLABELTESTSUPPORT_H
#define GX_TESTS_LABELS_GXLABELTESTSUPPORT_H

#include <string>

#include "../images/ImageFixtures.h"
#include "GxHeadlessTest.h"
#include "GxTestFont.h"
#include "base/GxAutoreleasePool.h"
#include "labels/GxBMFontConfiguration.h"

namespace gxtest {

/// The headless engine (content scale 2) with the test bitmap font and its 64 x 64 page
/// written to a fresh folder. Tear-down drops the font cache before the director's purge.
class GxLabelTest : public GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    director->setContentScaleFactor(2);
    fontPath = folder.file("test.fnt");
    const std::string font = testFontText();
    writeBytes(fontPath, Bytes(font.begin(), font.end()));
    writeBytes(folder.file("testfont.png"), makePng(64, 64, 4, Bytes(64 * 64 * 4, 255)));
  }
  void TearDown() override {
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    gx::removeFontConfigurationCache();
    GxHeadlessTest::TearDown();
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
  }

  TempFolder folder;
  std::string fontPath;
};

}  // namespace gxtest

#endif
