/*
 * Checks that a snapshot record survives being encoded and decoded, that damaged or oversized
 * files are refused, and that snapshot names turn into file names and back in exactly one way. The
 * tests share one sample record, and most refusals go through a helper that keeps only the verdict
 * and, if asked, the reason. They work on bytes and strings in memory, so no file is touched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/services/cloudstorage/platform/SnapshotFile.h"

namespace {

using zqplatform::SnapshotRecord;

// The values stretch the encoding: a negative number, a timestamp beyond 32 bits, line breaks in
// the text and data longer than one length byte could count.
SnapshotRecord sample() {
  SnapshotRecord record;
  record.description = "Level: 12\nGold: 3400\n";
  record.value = -5;
  record.timestamp = 1800000000123;
  record.revision = 7;
  record.writer = "6B1A0C2E-0000-4000-8000-000000000001";
  record.data = std::make_shared<const std::vector<unsigned char>>(300, 0xA5);
  return record;
}

// The decoded record is dropped, so this suits only tests that ask whether the bytes are accepted.
bool decodes(const std::vector<unsigned char>& bytes, std::string* error = nullptr) {
  SnapshotRecord record;
  std::string reason;
  const bool ok = zqplatform::decodeSnapshotFile(bytes.data(), bytes.size(), record, reason);
  if (error) *error = reason;
  return ok;
}

TEST(SnapshotFileTest, ARecordReadsBackAsItWasWritten) {
  for (bool withData : {true, false}) {
    SCOPED_TRACE(withData);
    SnapshotRecord written = sample();
    // No data is not kept apart from empty data: a null pointer is written, and an empty vector
    // comes back.
    if (!withData) written.data = nullptr;
    const std::vector<unsigned char> bytes = zqplatform::encodeSnapshotFile(written);
    SnapshotRecord read;
    std::string error;
    ASSERT_TRUE(zqplatform::decodeSnapshotFile(bytes.data(), bytes.size(), read, error)) << error;
    EXPECT_EQ(read.description, written.description);
    EXPECT_EQ(read.value, written.value);
    EXPECT_EQ(read.timestamp, written.timestamp);
    EXPECT_EQ(read.revision, written.revision);
    EXPECT_EQ(read.writer, written.writer);
    // Fatal, because the pointer is followed on the next line.
    ASSERT_NE(read.data, nullptr);
    EXPECT_EQ(*read.data, withData ? *written.data : std::vector<unsigned char>());

    SnapshotRecord adopted;
    // The temporary copy picks the overload that takes the whole buffer over, while the bytes
    // themselves stay usable.
    ASSERT_TRUE(zqplatform::decodeSnapshotFile(std::vector<unsigned char>(bytes), adopted, error)) << error;
    EXPECT_EQ(*adopted.data, *read.data) << "the same data kept in the file's buffer";
    EXPECT_EQ(adopted.writer, written.writer);
  }
}

// Every cut and every flipped bit is caught, wherever it falls.
TEST(SnapshotFileTest, EveryTruncationAndEveryBitFlipIsRefused) {
  const std::vector<unsigned char> bytes = zqplatform::encodeSnapshotFile(sample());
  // Begins with an empty file and ends one byte short of the full one.
  for (size_t size = 0; size < bytes.size(); ++size) {
    const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + size);
    EXPECT_FALSE(decodes(cut)) << "cut at " << size;
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<unsigned char> flipped = bytes;
      // Bit 0 flips with 1 and bit 7 with 128, so each byte is damaged in eight ways, one bit at a
      // time.
      flipped[at] ^= static_cast<unsigned char>(1 << bit);
      EXPECT_FALSE(decodes(flipped)) << "byte " << at << " bit " << bit;
    }
  }
  std::vector<unsigned char> longer = bytes;
  longer.push_back(0);
  std::string error;
  EXPECT_FALSE(decodes(longer, &error));
  // The reason is compared because the record before the extra byte is intact: the added length
  // alone must cause the refusal.
  EXPECT_EQ(error, "bytes after the data");
}

TEST(SnapshotFileTest, LengthsBeyondTheLimitsAreRefused) {
  const struct {
    const char* name;
    SnapshotRecord record;
  } rows[] = {
      {"description",
       [] {
         SnapshotRecord record = sample();
         // One character past the limit, the smallest length that must be refused.
         record.description.assign(zqplatform::kMaxSnapshotDescriptionSize + 1, 'd');
         return record;
       }()},
      {"writer",
       [] {
         SnapshotRecord record = sample();
         record.writer.assign(zqplatform::kMaxSnapshotWriterSize + 1, 'w');
         return record;
       }()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(decodes(zqplatform::encodeSnapshotFile(row.record)));
  }
  // A data length past the limit, announced by a header that is otherwise intact.
  SnapshotRecord empty = sample();
  empty.data = nullptr;
  std::vector<unsigned char> bytes = zqplatform::encodeSnapshotFile(empty);
  // Without data the file ends in the 8-byte data length and 4 more bytes, so the length begins 12
  // bytes before the end.
  const size_t lengthAt = bytes.size() - 4 - 8;
  const uint64_t huge = zqplatform::kMaxSnapshotDataSize + 1;
  // Lowest byte first: a length of 258 would be written as 2, 1 and six zeros.
  for (int i = 0; i < 8; ++i) bytes[lengthAt + i] = static_cast<unsigned char>(huge >> (8 * i));
  std::string error;
  EXPECT_FALSE(decodes(bytes, &error));
  // A refusal alone could come from another check, so the reason shows that the length was what
  // stopped it.
  EXPECT_EQ(error, "data larger than a snapshot may be");
}

TEST(SnapshotFileTest, NamesEscapeIntoOneSpellingAndBack) {
  // Only a leading dot is escaped, so "../up" keeps its second one. Other bytes become % and two
  // upper-case hex digits, each UTF-8 byte by itself; the length given for the name with a zero
  // byte keeps it from ending there.
  const struct {
    std::string name;
    std::string escaped;
  } rows[] = {
      {"vorrak.bundle", "vorrak.bundle"}, {"../up", "%2E.%2Fup"},
      {".hidden", "%2Ehidden"},           {"a/b\\c", "a%2Fb%5Cc"},
      {"50% off", "50%25%20off"},         {std::string("nul\0x", 5), "nul%00x"},
      {"Ünï", "%C3%9Cn%C3%AF"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.escaped);
    EXPECT_EQ(zqplatform::escapeSnapshotName(row.name), row.escaped);
    EXPECT_EQ(zqplatform::unescapeSnapshotName(row.escaped), row.name);
  }
  EXPECT_EQ(zqplatform::escapeSnapshotName(""), "");
  // An empty result means the name cannot be used: 200 characters still pass, 201 do not.
  EXPECT_EQ(zqplatform::escapeSnapshotName(std::string(201, 'x')), "");
  EXPECT_EQ(zqplatform::escapeSnapshotName(std::string(200, 'x')), std::string(200, 'x'));
  // Only the spelling escaping makes: anything else is some other program's file.
  for (const char* foreign : {"", ".x", "a b", "%41", "%2e", "%2", "%G0", "x (copy)", "a%2F%"}) {
    SCOPED_TRACE(foreign);
    // "%41" is a needless escape of A, "%2e" has a lower-case digit and "%2" is cut short.
    // Accepting them would let two file names stand for one snapshot.
    EXPECT_EQ(zqplatform::unescapeSnapshotName(foreign), std::nullopt);
  }
}

}  // namespace
