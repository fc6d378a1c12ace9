/*
 * Checks that a byte holder either copies the bytes it is given or takes over the caller's array,
 * and that zero length yields a null pointer in both modes.
 */
#include <cstring>

#include "GxTestSupport.h"
#include "framework/core/GxData.h"

namespace {

using GxDataTest = gxtest::GxPoolTest;

TEST_F(GxDataTest, EmptyHoldsNoBytes) {
  for (bool copy : {false, true}) {
    zqutil::GxData* data = zqutil::GxData::create(0, nullptr, copy);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getLength(), 0u);
    EXPECT_EQ(data->getBytes(), nullptr);
  }
}

TEST_F(GxDataTest, CopiesOrAdoptsTheBytes) {
  unsigned char source[] = {1, 2, 3};
  zqutil::GxData* copied = zqutil::GxData::create(3, source, true);
  ASSERT_EQ(copied->getLength(), 3u);
  EXPECT_NE(copied->getBytes(), source);
  EXPECT_EQ(std::memcmp(copied->getBytes(), source, 3), 0);

  // Allocated with new[] because the object takes ownership; the test must not delete it, unlike
  // the copied case, where the source stays with the caller.
  unsigned char* owned = new unsigned char[2]{7, 8};
  zqutil::GxData* adopted = zqutil::GxData::create(2, owned, false);
  EXPECT_EQ(adopted->getBytes(), owned);  // freed with the object: the leak check proves it
  EXPECT_EQ(adopted->getLength(), 2u);
}

}  // namespace
