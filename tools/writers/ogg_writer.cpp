// Ogg Vorbis encoding with libvorbisenc: headers first, then the PCM in blocks, each page
// appended as it comes out.
#include "writers/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <numbers>

namespace writers {

namespace {

// A page is written as its header bytes followed by its body bytes.
void AppendPage(const ogg_page& page, std::vector<uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Runs every finished block through the encoder and appends the pages.
void Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream,
           std::vector<uint8_t>& out) {
  ogg_packet packet;
  ogg_page page;
  // blockout returns 1 while the analysis buffer has a full block. Each block is analysed and
  // passed to bitrate management. Every packet that results goes into the stream, and each page
  // the stream completes is appended.
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page)) AppendPage(page, out);
    }
  }
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate,
                                     float quality) {
  std::vector<uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  // Fails for channel, rate or quality settings the encoder cannot meet. At that point only `info`
  // holds anything to free.
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The stream always gets serial number 1.
  ogg_stream_init(&stream, 1);
  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  // Flushing here forces the three headers onto their own pages, so audio data starts on a fresh
  // page.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) AppendPage(page, out);

  // A trailing partial frame, fewer samples than `channels`, is dropped.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  constexpr size_t kBlock = 4096;
  // The input goes in blocks of up to 4096 frames. Each block is deinterleaved into per-channel
  // float buffers and scaled so that -32768 becomes -1.0.
  for (size_t done = 0; done < frames; done += kBlock) {
    size_t n = std::min(kBlock, frames - done);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    Drain(dsp, block, stream, out);
  }
  // Writing zero frames marks the end of input, so the last blocks come out. The following flush
  // then emits the final partial page.
  vorbis_analysis_wrote(&dsp, 0);
  Drain(dsp, block, stream, out);
  while (ogg_stream_flush(&stream, &page)) AppendPage(page, out);

  // The states are cleared in reverse order of their setup.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<int16_t> SineTone(int frames, int channels, int rate, double hertz, int amplitude) {
  std::vector<int16_t> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int i = 0; i < frames; ++i) {
    // Rounded to the nearest integer. For example, at i = rate/(4*hertz) the sine is 1 and the
    // sample equals `amplitude`.
    auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * i / rate)));
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
  return samples;
}

}  // namespace writers
