#ifndef GX_TESTS_GXOGGENCODER_H
#define GX_TESTS_GXOGGENCODER_H

#include <string>
#include <vector>

namespace gxtest {

/// Interleaved float samples in [-1, 1] encoded as an Ogg Vorbis file.
std::string encodeOggVorbis(const std::vector<float>& samples, int channels, int sampleRate);

/// A sine tone: `frames` samples per channel, the same on every channel.
std::vector<float> sineTone(int frames, int channels, int sampleRate, float frequency, float amplitude);

}  // namespace gxtest

#endif
