/*
 * Encodes sine tones to Ogg Vorbis in memory and reads them back in both ways the decoder offers:
 * whole into a DecodedSound, and block by block through an OggVorbisStream. Lengths are counted in
 * frames, one sample for each channel. Input without usable headers or with too many channels must
 * be refused by both ways, while a file that merely ends early still decodes.
 */
#include "framework/core/audio/OggVorbis.h"

#include <gtest/gtest.h>

#include "GxAudioTestSupport.h"

namespace {

using zqutil::DecodedSound;
using zqutil::OggVorbisStream;

// Points into the string's own buffer without copying, so the string has to outlive each use of
// the pointer.
const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

TEST(OggVorbisTest, WholeDecodeKeepsLengthChannelsAndRate) {
  struct Case {
    int frames, channels, rate;
  };
  // The last case, a single frame, is the shortest sound and must not be padded or lost.
  for (const Case& c : {Case{22050, 1, 22050}, Case{4000, 2, 44100}, Case{1, 1, 8000}}) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.channels << " channels");
    const std::string file =
        gxtest::encodeOggVorbis(gxtest::sineTone(c.frames, c.channels, c.rate, 440, 0.5f), c.channels, c.rate);
    DecodedSound sound;
    ASSERT_TRUE(zqutil::decodeOggVorbis(bytesOf(file), file.size(), sound));
    EXPECT_EQ(sound.frames, c.frames);
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.sampleRate, c.rate);
    // Samples of the channels are counted together: 4000 stereo frames make 8000 samples.
    EXPECT_EQ(sound.samples.size(), static_cast<size_t>(c.frames * c.channels));
  }
}

TEST(OggVorbisTest, StreamReadsInBlocksAndRewinds) {
  const std::string file = gxtest::encodeOggVorbis(gxtest::sineTone(10000, 2, 22050, 440, 0.5f), 2, 22050);
  auto stream = OggVorbisStream::open(bytesOf(file), file.size());
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->getTotalSamples(), 10000);
  short block[8192];
  int total = 0;
  // The size passed to read counts shorts, the result counts frames: 8192 shorts hold 4096 stereo
  // frames. Zero marks the end and stops the loop.
  while (int frames = stream->read(block, 8192)) {
    EXPECT_LE(frames, 4096);
    total += frames;
  }
  EXPECT_EQ(total, 10000);
  EXPECT_EQ(stream->getSampleOffset(), 10000);
  stream->seekStart();
  EXPECT_EQ(stream->getSampleOffset(), 0);
  // After the rewind the first read fills the whole block again.
  EXPECT_EQ(stream->read(block, 8192), 4096);
}

TEST(OggVorbisTest, DamagedFilesAreRefused) {
  const std::string good = gxtest::encodeOggVorbis(gxtest::sineTone(2000, 1, 22050, 440, 0.5f), 1, 22050);
  std::string flipped = good;
  // Inverts every third byte among the first 200, beginning with byte 0, so the start of the file
  // is already wrong.
  for (size_t i = 0; i < 200 && i < flipped.size(); i += 3) flipped[i] = static_cast<char>(~flipped[i]);
  // This file is encoded properly; it is refused for its channel count.
  const std::string sixChannels = gxtest::encodeOggVorbis(gxtest::sineTone(2000, 6, 22050, 440, 0.5f), 6, 22050);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "this is not a sound file at all"},
      {"headers cut off", good.substr(0, 60)},
      {"headers damaged", flipped},
      {"six channels", sixChannels},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedSound sound;
    EXPECT_FALSE(zqutil::decodeOggVorbis(bytesOf(c.bytes), c.bytes.size(), sound));
    // A refused file must leave no samples behind in the result.
    EXPECT_TRUE(sound.samples.empty());
    EXPECT_FALSE(OggVorbisStream::open(bytesOf(c.bytes), c.bytes.size()));
  }
}

TEST(OggVorbisTest, ACutOffBodyDecodesWhatIsThere) {
  const std::string good = gxtest::encodeOggVorbis(gxtest::sineTone(10 * 22050, 1, 22050, 440, 0.5f), 1, 22050);
  const std::string cut = good.substr(0, good.size() * 3 / 4);
  DecodedSound sound;
  ASSERT_TRUE(zqutil::decodeOggVorbis(bytesOf(cut), cut.size(), sound));
  // File size and playing time do not match exactly, so the bounds are wide: more than 1 s and
  // less than the full 10 s.
  EXPECT_GT(sound.frames, 22050);
  EXPECT_LT(sound.frames, 10 * 22050);
}

}  // namespace
