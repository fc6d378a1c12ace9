/*
 * Pins down the stored form of a chunk tree and what reading does with input that breaks it. The
 * round-trip tests build a tree with create, output streams and addChild, turn it into bytes
 * through record, parse those with readBack and compare values or bytes. Damaged input comes from
 * editing kGlobalKeysRecord or from framed, which wraps a hand-made body in a matching CRC. A
 * record is flags, type, version and body length in 10 bytes, then the body, then a 4-byte CRC.
 * The runs that readBytes returns are freed here with delete[], while chunks and streams are not
 * deleted by the tests.
 */
#include <zlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "core/DataChunk.h"

namespace {

using vorrak::DataChunk;

using DataChunkTest = gxtest::GxPoolTest;

// Takes ints so that a value such as 0xff needs no cast at the call, and builds a counted string,
// so zero bytes stay in it where a plain literal would end.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int value : values) out.push_back(static_cast<char>(value));
  return out;
}

// A refused write marks the test as failed but does not stop it; the result is then whatever
// reached the stream.
std::string record(DataChunk* chunk) {
  std::ostringstream out;
  EXPECT_TRUE(DataChunk::write(chunk, out));
  return out.str();
}

DataChunk* readBack(const std::string& stored) {
  std::istringstream in(stored);
  return DataChunk::read(in);
}

// The global keys record holding no keys, as every writer of the format stores it.
const std::string kGlobalKeysRecord = bytes({0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00}) + "CONT" +
                                      bytes({4, 0, 0, 0, 0, 0, 0, 0}) + "CHLD" + bytes({0, 0}) +
                                      bytes({0xf6, 0x4b, 0x6e, 0x62});

TEST_F(DataChunkTest, WritesTheRecordLayoutByteForByte) {
  DataChunk* keys = DataChunk::create(vorrak::kGlobalKeysChunk, 0);
  // These four zero bytes are the payload in kGlobalKeysRecord: 10 header bytes, an 18-byte body
  // (4 tag, 4 length, 4 payload, 4 tag, 2 child count) and 4 CRC bytes make 32.
  keys->getOutputStream()->writeInt(0);
  EXPECT_EQ(record(keys), kGlobalKeysRecord);
  EXPECT_EQ(kGlobalKeysRecord.size(), 32u);

  // An empty chunk's body is 14 bytes; the payload is big-endian, the header little-endian.
  EXPECT_EQ(record(DataChunk::create(1, 0)).substr(6, 18),
            bytes({14, 0, 0, 0}) + "CONT" + bytes({0, 0, 0, 0}) + "CHLD" + bytes({0, 0}));
  DataChunk* one = DataChunk::create(2, 0);
  one->getOutputStream()->writeInt(1);
  EXPECT_EQ(record(one).substr(6, 16), bytes({18, 0, 0, 0}) + "CONT" + bytes({4, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(DataChunkTest, TypedValuesRoundTrip) {
  DataChunk* chunk = DataChunk::create(9, 1);
  vorrak::DataChunkOutputStream* out = chunk->getOutputStream();
  out->writeShort(-1);
  // 70000 does not fit 16 bits and wraps to 4464, which is 0x1170, the third and fourth payload
  // bytes checked below.
  out->writeShort(static_cast<int16_t>(70000));
  out->writeInt(-123456789);
  out->writeLong(-5000000000LL);
  out->writeFloat(1.5f);
  out->writeString(std::string("ab\0cd", 5));
  out->writeBytes(3, "xyz");
  out->writeBytes(0, nullptr);
  EXPECT_EQ(chunk->getPayload().substr(0, 4), bytes({0xff, 0xff, 0x11, 0x70}));
  // The float starts at byte 16, after 2 + 2 + 4 + 8 bytes, and 1.5f has the bits 0x3fc00000.
  EXPECT_EQ(chunk->getPayload().substr(16, 4), bytes({0x3f, 0xc0, 0x00, 0x00}));

  DataChunk* back = readBack(record(chunk));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getType(), 9);
  EXPECT_EQ(back->getVersion(), 1);
  for (int pass = 0; pass < 2; ++pass) {  // every input stream starts at the first byte
    vorrak::DataChunkInputStream* in = back->getInputStream();
    EXPECT_EQ(in->readShort(), -1);
    EXPECT_EQ(in->readShort(), 70000 - 65536);
    EXPECT_EQ(in->readInt(), -123456789);
    EXPECT_EQ(in->readLong(), -5000000000LL);
    EXPECT_EQ(in->readFloat(), 1.5f);
    // The text comes back only up to its zero byte, yet the runs after it still read correctly, so
    // the stored length and the bytes consumed agree.
    EXPECT_EQ(in->readString(), "ab");
    int32_t length = -1;
    unsigned char* run = in->readBytes(&length);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(run), 3), "xyz");
    delete[] run;
    run = in->readBytes(&length);
    EXPECT_NE(run, nullptr);  // an empty run is still a run
    EXPECT_EQ(length, 0);
    delete[] run;
    EXPECT_FALSE(in->hasFailed());
  }
}

TEST_F(DataChunkTest, ReadsPastTheEndOrOfBadLengthsFailTheStream) {
  struct Case {
    const char* name;
    std::string payload;
  };
  // A run starts with a big-endian int length: the first payload has three of its four bytes, the
  // second says -2, the third says 2147483647 with two bytes behind it.
  const Case cases[] = {
      {"short int", bytes({0, 0, 1})},
      {"negative string length", bytes({0xff, 0xff, 0xff, 0xfe, 'a'})},
      {"string longer than the payload", bytes({0x7f, 0xff, 0xff, 0xff, 'a', 'b'})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataChunk* chunk = DataChunk::create(1, 0);
    chunk->setPayload(c.payload);
    vorrak::DataChunkInputStream* in = chunk->getInputStream();
    // Starts at -1 so that the 0 checked below must have been stored by the failing call.
    int32_t length = -1;
    EXPECT_EQ(in->readBytes(&length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(in->hasFailed());
    EXPECT_EQ(in->readInt(), 0);
    EXPECT_EQ(in->readString(), "");
  }
}

TEST_F(DataChunkTest, SetPayloadReplacesAndLaterWritesAppend) {
  DataChunk* chunk = DataChunk::create(vorrak::kGameRulesChunk, 0);
  chunk->getOutputStream()->writeInt(7);
  chunk->setPayload("MaxRounds = 3\n");
  EXPECT_EQ(chunk->getInputStream()->readInt(), 0x4d617852);  // "MaxR"
  chunk->getOutputStream()->writeShort(1);
  EXPECT_EQ(chunk->getPayload(), std::string("MaxRounds = 3\n") + bytes({0, 1}));

  // A reader that ran off the end does not stop later writes.
  vorrak::DataChunkInputStream* in = chunk->getInputStream();
  // Takes "MaxR" as a length of 1298233426, far past the 16 bytes held, so the stream fails.
  in->readString();
  ASSERT_TRUE(in->hasFailed());
  chunk->getOutputStream()->writeShort(2);
  EXPECT_EQ(chunk->getPayload().size(), 18u);
}

TEST_F(DataChunkTest, NestedAndCompressedTreesRoundTrip) {
  DataChunk* root = DataChunk::create(vorrak::kAchievementProgressChunk, 0);
  root->setCompressed(true);
  root->getOutputStream()->writeString(std::string(5000, 'a'));
  for (int i = 0; i < 3; ++i) {
    // The types run 30, 29, 30 and the version holds the index, so getChild(30) can be checked to
    // give the first match and getChildren(30) to give two.
    DataChunk* child = DataChunk::create(static_cast<uint16_t>(i % 2 ? 29 : 30), static_cast<uint16_t>(i));
    child->getOutputStream()->writeInt(i);
    DataChunk* grandchild = DataChunk::create(4, 2);
    // Only the middle grandchild is compressed, inside a root that is compressed too, so the flag
    // must be kept per chunk and inflating must work when nested.
    grandchild->setCompressed(i == 1);
    grandchild->getOutputStream()->writeLong(i * 1000);
    child->addChild(grandchild);
    root->addChild(child);
  }
  root->addChild(nullptr);

  const std::string stored = record(root);
  EXPECT_LT(stored.size(), 1000u);  // the repeated text compressed
  // Bit 0 of the flags marks a compressed body; the low byte is stored first.
  EXPECT_EQ(stored[0] & 1, 1);
  DataChunk* back = readBack(stored);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->isCompressed());
  EXPECT_EQ(back->getInputStream()->readString(), std::string(5000, 'a'));
  ASSERT_EQ(back->getChildCount(), 3u);
  EXPECT_EQ(back->getChild(30), *back->childrenBegin());
  EXPECT_EQ(back->getChildren(30).size(), 2u);
  EXPECT_EQ(back->getChild(99), nullptr);
  int index = 0;
  for (auto it = back->childrenBegin(); it != back->childrenEnd(); ++it, ++index) {
    EXPECT_EQ((*it)->getVersion(), index);
    EXPECT_EQ((*it)->getInputStream()->readInt(), index);
    DataChunk* grandchild = (*it)->getChild(4);
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(grandchild->isCompressed(), index == 1);
    EXPECT_EQ(grandchild->getInputStream()->readLong(), index * 1000);
  }
  // Writing the parsed tree again gives the same bytes only if types, versions, flags and child
  // order all came through unchanged.
  EXPECT_EQ(record(back), stored);
}

TEST_F(DataChunkTest, UnknownFlagBitsArePreserved) {
  std::string stored = kGlobalKeysRecord;
  // Byte 1 is the high half of the little-endian flags, hence 0x4000 below. The CRC covers the
  // body alone, so the record still passes with its header edited.
  stored[1] = 0x40;
  DataChunk* back = readBack(stored);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getFlags(), 0x4000);
  EXPECT_EQ(record(back), stored);
}

// A record whose CRC matches its body, for corrupting bodies on purpose.
std::string framed(uint16_t flags, const std::string& body) {
  std::string out = bytes({flags & 0xff, flags >> 8, 5, 0, 0, 0});
  const uint32_t length = static_cast<uint32_t>(body.size());
  out += bytes({int(length & 0xff), int((length >> 8) & 0xff), int((length >> 16) & 0xff), int(length >> 24)});
  out += body;
  // The CRC starts from 0xEDB88320, not from zlib's usual 0. With another start value a framed
  // record would be refused for its CRC and never reach the check it was built for.
  const uint32_t crc =
      static_cast<uint32_t>(crc32_z(0xEDB88320, reinterpret_cast<const Bytef*>(body.data()), body.size()));
  out += bytes({int(crc & 0xff), int((crc >> 8) & 0xff), int((crc >> 16) & 0xff), int(crc >> 24)});
  return out;
}

TEST_F(DataChunkTest, RefusesMalformedRecords) {
  const std::string emptyBody = "CONT" + bytes({0, 0, 0, 0}) + "CHLD" + bytes({0, 0});
  std::string badCrc = kGlobalKeysRecord;
  // Byte 20 is the third payload byte; the stored CRC stays as it was.
  badCrc[20] ^= 1;
  std::string hugeLength = kGlobalKeysRecord;
  // Sets the top byte of the body length, making it 0x7f000012 with only 22 bytes after the
  // header.
  hugeLength[9] = 0x7f;
  struct Case {
    const char* name;
    std::string stored;
  };
  // The cuts leave 9 of 10 header bytes, 10 of 18 body bytes and 2 of 4 CRC bytes. The framed rows
  // carry a matching CRC, so it is the body that gets refused, such as a payload length of 9 with
  // 6 bytes left.
  const Case cases[] = {
      {"empty", ""},
      {"header cut short", kGlobalKeysRecord.substr(0, 9)},
      {"body cut short", kGlobalKeysRecord.substr(0, 20)},
      {"crc cut short", kGlobalKeysRecord.substr(0, 30)},
      {"body length past the end", hugeLength},
      {"crc mismatch", badCrc},
      {"no CONT", framed(0, "XONT" + emptyBody.substr(4))},
      {"no CHLD", framed(0, emptyBody.substr(0, 8) + "CHLX" + bytes({0, 0}))},
      {"payload length past the body", framed(0, "CONT" + bytes({9, 0, 0, 0}) + "CHLD" + bytes({0, 0}))},
      {"child count past the body", framed(0, "CONT" + bytes({0, 0, 0, 0}) + "CHLD" + bytes({0xff, 0xff}))},
      {"compressed body that does not inflate", framed(1, emptyBody)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readBack(c.stored), nullptr);
  }
}

// A compressed child that inflates past the tree's budget: refused, with nothing after it
// inflated either, while the rest of the tree is read.
TEST_F(DataChunkTest, ACompressedChildPastTheBudgetIsRefusedAtTheBudget) {
  const size_t inflated = DataChunk::kMaxInflatedTotal + (16u << 20);
  std::string body = "CONT" + bytes({0, 0, 0, 0});
  // The 14 bytes around the payload are the two tags, the payload length and the child count, so
  // the whole body inflates to 16 MiB past the budget.
  const size_t payloadLength = inflated - 14;
  for (int shift = 0; shift < 32; shift += 8) body[4 + shift / 8] = static_cast<char>((payloadLength >> shift) & 0xff);
  // Deflated piece by piece: the zeros are never all in memory here.
  z_stream stream{};
  ASSERT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
  std::string packed;
  const std::string zeros(1u << 20, '\0');
  const std::string tail = "CHLD" + bytes({0, 0});
  unsigned char out[1 << 16];
  size_t fed = 0;
  // A full output buffer means deflate may hold more, so the loop goes on until room is left over.
  // The count in fed is of bytes before compression.
  const auto feed = [&](const std::string& piece, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    stream.avail_in = static_cast<uInt>(piece.size());
    do {
      stream.next_out = out;
      stream.avail_out = sizeof(out);
      deflate(&stream, flush);
      packed.append(reinterpret_cast<char*>(out), sizeof(out) - stream.avail_out);
    } while (stream.avail_out == 0);
    fed += piece.size();
  };
  feed(body, Z_NO_FLUSH);
  while (fed + zeros.size() <= payloadLength + 8) feed(zeros, Z_NO_FLUSH);
  // Adds the remaining zeros, less than 1 MiB, so that CHLD starts right behind the payload; the 8
  // stands for CONT and the payload length.
  feed(std::string(payloadLength + 8 - fed, '\0'), Z_NO_FLUSH);
  feed(tail, Z_FINISH);
  deflateEnd(&stream);
  const std::string bomb = framed(1, packed);
  // Two children are announced. The second has flags 0 and needs no inflating, so it can be read
  // after the first has run into the budget.
  const std::string root =
      framed(0, "CONT" + bytes({0, 0, 0, 0}) + "CHLD" + bytes({2, 0}) + bomb + kGlobalKeysRecord);
  std::string reason;
  // Unlike read, parseFile gets four bytes ahead of the root record. The joined string is a
  // temporary that lives until the call returns.
  DataChunk* back = DataChunk::parseFile(("ZQSV" + root).data(), root.size() + 4, &reason);
  ASSERT_NE(back, nullptr) << reason;
  ASSERT_EQ(back->getChildCount(), 1u) << "the bomb is skipped, the next child read";
  EXPECT_EQ((*back->childrenBegin())->getType(), vorrak::kGlobalKeysChunk);
}

TEST_F(DataChunkTest, SkipsADamagedChildAndReadsTheNext) {
  // The wrong tag sits under a matching CRC and a true body length, so the start of the next child
  // is still known.
  const std::string badChild = framed(0, "XXXX" + bytes({0, 0, 0, 0}) + "CHLD" + bytes({0, 0}));
  const std::string goodChild = kGlobalKeysRecord;
  const std::string root = framed(0, "CONT" + bytes({0, 0, 0, 0}) + "CHLD" + bytes({2, 0}) + badChild + goodChild);
  DataChunk* back = readBack(root);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->getChildCount(), 1u);
  EXPECT_EQ((*back->childrenBegin())->getType(), vorrak::kGlobalKeysChunk);
}

TEST_F(DataChunkTest, ReadingStopsAfterTheRecord) {
  std::istringstream in(kGlobalKeysRecord + kGlobalKeysRecord + "padding");
  EXPECT_NE(DataChunk::read(in), nullptr);
  EXPECT_NE(DataChunk::read(in), nullptr);
  // Two records of 32 bytes; a read that took bytes ahead would leave the position further on and
  // break the record after it.
  EXPECT_EQ(in.tellg(), 64);
}

TEST_F(DataChunkTest, RefusesTreesTheFormatCannotHold) {
  DataChunk* wide = DataChunk::create(1, 0);
  DataChunk* leaf = DataChunk::create(2, 0);
  // The same leaf can be added repeatedly, and exactly kMaxChildren entries are still written. One
  // more is refused before a single byte reaches the stream.
  for (size_t i = 0; i < DataChunk::kMaxChildren; ++i) wide->addChild(leaf);
  std::ostringstream out;
  EXPECT_TRUE(DataChunk::write(wide, out));
  wide->addChild(leaf);
  std::ostringstream refused;
  EXPECT_FALSE(DataChunk::write(wide, refused));
  EXPECT_TRUE(refused.str().empty());

  DataChunk* deep = DataChunk::create(1, 0);
  DataChunk* parent = deep;
  // Builds a chain of kMaxDepth levels below the root and leaves parent at the deepest chunk, so
  // the one child added later is the first level too many.
  for (int depth = 0; depth < DataChunk::kMaxDepth; ++depth) {
    DataChunk* child = DataChunk::create(1, 0);
    parent->addChild(child);
    parent = child;
  }
  const std::string deepest = record(deep);
  EXPECT_NE(readBack(deepest), nullptr);
  parent->addChild(DataChunk::create(1, 0));
  std::ostringstream tooDeep;
  EXPECT_FALSE(DataChunk::write(deep, tooDeep));
}

}  // namespace
