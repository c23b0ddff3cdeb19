// Movie encoding through libavcodec and libavformat into memory: pictures converted from BGRA,
// a sine tone in encoder-sized frames, both written interleaved by the muxer.
#include "writers/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <numbers>

namespace writers {

namespace {

// Used both as the MP2 encoder's rate and time base and as the tone's sample clock.
constexpr int kSoundRate = 44100;

// This is the custom AVIO write callback. Each chunk the muxer flushes is appended to the vector
// passed as `opaque`. Returning `size` reports the whole chunk as written.
int WriteOut(void* opaque, uint8_t* data, int size) {  // FFmpeg 5 passes no const
  auto* out = static_cast<std::vector<uint8_t>*>(opaque);
  out->insert(out->end(), data, data + size);
  return size;
}

// Everything one encoding holds; freed in one place whatever step failed.
struct Encoding {
  std::vector<uint8_t> bytes;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  int64_t sound_written = 0;  // samples a channel

  // The custom IO context is not owned by the format context, so it is freed on its own. Its
  // current buffer is freed through io->buffer, because libavformat may have replaced the buffer
  // first allocated.
  ~Encoding() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    if (format) avformat_free_context(format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  // Must run after `format` is allocated, since it reads the output format's flags and adds a
  // stream to it. On failure the codec context is freed, but any stream already added stays in
  // `format` until the destructor.
  AVCodecContext* OpenEncoder(const char* name, AVStream** stream, void (*setup)(AVCodecContext*, const MovieRecipe&),
                              const MovieRecipe& recipe) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    setup(c, recipe);
    // The flag must be set before avcodec_open2, so the encoder puts its headers in extradata for
    // the container.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    *stream = avformat_new_stream(format, nullptr);
    if (!*stream || avcodec_open2(c, codec, nullptr) < 0 ||
        avcodec_parameters_from_context((*stream)->codecpar, c) < 0) {
      avcodec_free_context(&c);
      return nullptr;
    }
    (*stream)->time_base = c->time_base;
    return c;
  }

  // Sends a frame (nullptr: the end) and writes every packet that comes out.
  bool Encode(AVCodecContext* c, AVStream* stream, AVFrame* f) {
    if (avcodec_send_frame(c, f) < 0) return false;
    for (;;) {
      int r = avcodec_receive_packet(c, packet);
      // EAGAIN means the encoder wants more input. EOF follows a flush once it is drained. Both
      // end this call successfully.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      av_packet_rescale_ts(packet, c->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }

  bool WritePicture(const MovieRecipe& recipe, int n) {
    // Alpha is forced opaque. On a little-endian machine the bytes of 0xFFRRGGBB lie as B, G, R,
    // A, which is the BGRA order the scaler is given.
    std::vector<uint32_t> bgra(static_cast<size_t>(recipe.width) * recipe.height, 0xFF000000u | recipe.colours[n]);
    // A 6-bit value is XORed into each of the three colour bytes and shifted three pixels a frame,
    // so it moves. For example, x=1, y=0, n=0 gives 1, which flips each channel by 0x01.
    if (recipe.patterned)
      for (int y = 0; y < recipe.height; ++y)
        for (int x = 0; x < recipe.width; ++x)
          bgra[static_cast<size_t>(y) * recipe.width + x] ^= static_cast<uint32_t>(((x + n * 3) ^ (y * 5)) & 0x3F) * 0x010101u;
    AVFrame* f = av_frame_alloc();
    bool ok = f != nullptr;
    if (ok) {
      f->format = video->pix_fmt;
      f->width = recipe.width;
      f->height = recipe.height;
      // The pts is the frame index in the codec's 1/fps time base.
      f->pts = n;
      ok = av_frame_get_buffer(f, 0) == 0;
    }
    if (ok) {
      const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(bgra.data())};
      const int strides[1] = {recipe.width * 4};
      // sws_scale returns the height of the slice it wrote, so zero means nothing was converted.
      ok = sws_scale(scaler, planes, strides, 0, recipe.height, f->data, f->linesize) > 0 && Encode(video, video_stream, f);
    }
    av_frame_free(&f);
    return ok;
  }

  // Tone samples up to `until` (samples a channel), in the encoder's frame size.
  bool WriteSound(int64_t until) {
    // Falls back to 1152 samples when the encoder reports no fixed frame size.
    const int size = audio->frame_size > 0 ? audio->frame_size : 1152;
    // Only whole frames are written. Samples short of one frame wait for a later call, and those
    // left after the last call are not written.
    while (sound_written + size <= until) {
      // The encoder may still hold a reference to the previous buffer, so the frame is unreffed
      // and given a fresh buffer each time.
      av_frame_unref(frame);
      frame->format = audio->sample_fmt;
      frame->nb_samples = size;
      frame->sample_rate = kSoundRate;
      if (av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
        return false;
      auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
      for (int i = 0; i < size; ++i) {
        const double t = static_cast<double>(sound_written + i) / kSoundRate;
        const auto v = static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * t));
        // The layout follows SetUpMp2: packed signed 16-bit stereo, interleaved in data[0], with
        // both channels carrying the same value.
        samples[2 * i] = samples[2 * i + 1] = v;
      }
      // The pts counts samples per channel, matching the 1/44100 time base.
      frame->pts = sound_written;
      sound_written += size;
      if (!Encode(audio, audio_stream, frame)) return false;
    }
    return true;
  }
};

void SetUpMpegVideo(AVCodecContext* c, const MovieRecipe& recipe) {
  c->width = recipe.width;
  c->height = recipe.height;
  c->time_base = AVRational{1, recipe.fps};
  c->framerate = AVRational{recipe.fps, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  // For example, 160x120 at 25 fps gives 160*120*25/4 = 120000 bits a second.
  c->bit_rate = static_cast<int64_t>(recipe.width) * recipe.height * recipe.fps / 4;
  c->gop_size = 12;
  c->max_b_frames = 0;
}

void SetUpMp2(AVCodecContext* c, const MovieRecipe&) {
  c->sample_fmt = AV_SAMPLE_FMT_S16;
  c->sample_rate = kSoundRate;
  c->bit_rate = 128000;
  c->time_base = AVRational{1, kSoundRate};
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&c->ch_layout, &stereo);
}

}  // namespace

std::vector<uint8_t> EncodeMovie(const MovieRecipe& recipe) {
  av_log_set_level(AV_LOG_ERROR);  // the muxer's advice on disc standards is no concern here
  const bool mpeg = recipe.format == MovieFormat::kMpeg1;
  Encoding e;
  if (recipe.colours.empty() ||
      avformat_alloc_output_context2(&e.format, nullptr, mpeg ? "mpeg" : "ogg", nullptr) < 0)
    return {};
  auto* buffer = static_cast<uint8_t*>(av_malloc(32768));
  // The write flag is set and there are no read or seek callbacks, so the muxer can only write
  // forward.
  e.io = buffer ? avio_alloc_context(buffer, 32768, 1, &e.bytes, nullptr, WriteOut, nullptr) : nullptr;
  if (!e.io) {
    av_free(buffer);
    return {};
  }
  e.format->pb = e.io;
  e.video = e.OpenEncoder(mpeg ? "mpeg1video" : "libtheora", &e.video_stream, SetUpMpegVideo, recipe);
  if (!e.video) return {};
  // Sound is added only for MPEG-1, so a Theora movie has one stream.
  if (mpeg && recipe.sound) {
    e.audio = e.OpenEncoder("mp2", &e.audio_stream, SetUpMp2, recipe);
    if (!e.audio) return {};
  }
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  e.scaler = sws_getContext(recipe.width, recipe.height, AV_PIX_FMT_BGRA, recipe.width, recipe.height, e.video->pix_fmt,
                            SWS_BILINEAR, nullptr, nullptr, nullptr);
  // The header can only be written once every stream is added and its encoder opened.
  if (!e.frame || !e.packet || !e.scaler || avformat_write_header(e.format, nullptr) < 0) return {};
  const int count = static_cast<int>(recipe.colours.size());
  for (int n = 0; n < count; ++n) {
    if (!e.WritePicture(recipe, n)) return {};
    // Sound is kept up to the end time of picture n, which is (n+1)*44100/fps samples. At 25 fps
    // that is 1764 after the first picture, so one 1152-sample frame is written, then a second (up
    // to 2304) after the next picture at 3528.
    if (e.audio && !e.WriteSound(static_cast<int64_t>(n + 1) * kSoundRate / recipe.fps)) return {};
  }
  // A null frame flushes each encoder, so its delayed packets are written before the trailer.
  if (!e.Encode(e.video, e.video_stream, nullptr)) return {};
  if (e.audio && !e.Encode(e.audio, e.audio_stream, nullptr)) return {};
  if (av_write_trailer(e.format) < 0) return {};
  // Pushes bytes still held in the AVIO buffer into e.bytes before they are returned.
  avio_flush(e.io);
  return std::move(e.bytes);
}

}  // namespace writers
