/*
 * Tests the CRC32 checksum and ByteArray, a buffer that owns its bytes, with the stress on who
 * holds the memory after a copy, a move or an adoption.
 */
#include <gtest/gtest.h>

#include <utility>

#include "core/ByteArray.h"

namespace {

using vorrak::ByteArray;
using vorrak::CRC32;

TEST(CRC32Test, IsTheStandardChecksumFedInAnyPieces) {
  EXPECT_EQ(CRC32().getValue(), 0u);
  CRC32 whole;
  whole.update("abc", 3);
  EXPECT_EQ(whole.getValue(), 0x352441C2u);
  CRC32 pieces;
  const unsigned char ab[] = {'a', 'b'};
  pieces.updateRange(ab, ab + 2);
  pieces.update("c", 1);
  // An empty piece must leave the running checksum as it was.
  pieces.update("", 0);
  EXPECT_EQ(pieces.getValue(), 0x352441C2u);
  EXPECT_EQ(ByteArray::fromString("abc").crc32().getValue(), 0x352441C2u);
}

TEST(ByteArrayTest, CopiesDuplicateAndMovesHandOver) {
  ByteArray original = ByteArray::fromString("save");
  ASSERT_EQ(original.getLength(), 4u);
  EXPECT_EQ(std::string(original.begin(), original.end()), "save");

  ByteArray copy(original);
  // Each array frees its own bytes, so a copy must not share the buffer.
  EXPECT_NE(copy.getData(), original.getData());
  EXPECT_EQ(std::string(copy.begin(), copy.end()), "save");

  unsigned char* bytes = original.getData();
  ByteArray moved(std::move(original));
  // The pointer itself is handed over without copying, and the source lets go of it so that it is
  // not freed twice.
  EXPECT_EQ(moved.getData(), bytes);
  EXPECT_EQ(original.getData(), nullptr);  // NOLINT: a moved-from array is empty by contract
  EXPECT_EQ(original.getLength(), 0u);

  copy = std::move(moved);  // frees the copy's old bytes (the leak check proves it)
  EXPECT_EQ(copy.getData(), bytes);
  EXPECT_TRUE(moved.empty());

  // The array takes ownership of the new[] block, so the caller must not delete it.
  ByteArray adopted = ByteArray::adopt(new unsigned char[3]{1, 2, 3}, 3);
  EXPECT_EQ(adopted.getLength(), 3u);
  adopted.clear();
  EXPECT_EQ(adopted.getData(), nullptr);
  EXPECT_TRUE(ByteArray::fromString("").empty());
}

}  // namespace
