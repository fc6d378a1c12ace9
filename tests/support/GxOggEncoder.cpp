/*
 * Makes Ogg Vorbis audio in memory. encodeOggVorbis pushes interleaved samples through libvorbis
 * in chunks, packs the resulting packets into an Ogg stream and appends each finished page to a
 * string. sineTone produces input in the layout it expects.
 */
#include "GxOggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace gxtest {

namespace {

void appendPage(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), page.header_len);
  out.append(reinterpret_cast<const char*>(page.body), page.body_len);
}

}  // namespace

std::string encodeOggVorbis(const std::vector<float>& samples, int channels, int sampleRate) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, channels, sampleRate, 0.4f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::string out;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  // Flushing forces the headers out now, so the audio begins on a fresh page, as Ogg Vorbis
  // requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

  // Integer division drops an incomplete last frame: 5 samples in stereo count as 2 frames.
  const int frames = static_cast<int>(samples.size()) / channels;
  constexpr int kChunk = 1024;
  // The loop ends at the break below: 2500 frames go in as 1024, 1024, 452 and then 0, and that
  // last pass still drains the remaining blocks.
  for (int start = 0;; start += kChunk) {
    // A chunk of 0 tells the encoder the stream has ended.
    const int count = std::max(0, std::min(kChunk, frames - start));
    if (count > 0) {
      // libvorbis takes one buffer per channel, so the samples are de-interleaved: in stereo,
      // frame 3 of channel 1 is samples[7].
      float** buffers = vorbis_analysis_buffer(&dsp, count);
      for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) buffers[c][i] = samples[static_cast<size_t>(start + i) * channels + c];
    }
    vorbis_analysis_wrote(&dsp, count);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) appendPage(out, page);
      }
    }
    if (count == 0) break;
  }
  while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

  // Cleared in reverse order of setup, because the later states refer to the earlier ones.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<float> sineTone(int frames, int channels, int sampleRate, float frequency, float amplitude) {
  std::vector<float> samples(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // The phase is 2π · frequency · time: 1000 Hz at a rate of 8000 repeats every 8 frames and
    // peaks at frame 2.
    const float value = amplitude * std::sin(6.2831853f * frequency * static_cast<float>(i) / sampleRate);
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i) * channels + c] = value;
  }
  return samples;
}

}  // namespace gxtest
