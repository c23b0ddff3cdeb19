// The movie module (kyve-movie.so, loaded at the first movie): FFmpeg's demuxers and decoders
// (MPEG-1/2 program streams, Ogg Theora and whatever else the libraries know) reading through
// the kit's file opener, pictures scaled to BGRA and sound resampled to the device's 16-bit
// stereo. It calls nothing of the program: the opener comes with each movie.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/kit_audio.h"
#include "platform/movie_player.h"

namespace platform::kit_internal {

namespace {

constexpr int kIoBufferBytes = 32768;
constexpr int kDefaultFrameMs = 33;
constexpr int kMinSoundRate = 1000;
constexpr int kMaxSoundRate = 192000;
constexpr int kMaxSoundChannels = 8;

}  // namespace

namespace {

using Got = MovieDecoder::Got;

struct Movie {
  KitFileOps ops;  // the opener the file was opened with closes it again
  uint32_t file = 0;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  int video_index = -1;
  int audio_index = -1;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  int resampler_rate = 0;  // the input the resampler was made for
  int resampler_format = -1;
  AVChannelLayout resampler_layout{};
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int width = 0;
  int height = 0;
  int frame_ms = kDefaultFrameMs;
  int64_t start_ms = 0;       // the file's first time stamp: movie time 0
  int64_t last_video_ms = -1;
  int64_t next_audio_ms = 0;  // where sound without a time stamp goes
  bool flushed = false;       // the end of the file was given to the decoders
  bool video_done = false;
  bool audio_done = false;

  ~Movie();
  bool Open(const char* path, const KitFileOps& file_ops);
  Got Next(MovieVideoFrame* picture, MovieAudioChunk* sound);
  bool OpenCodec(int index, AVCodecContext** context);
  bool TakeVideo(MovieVideoFrame* out);
  bool TakeAudio(MovieAudioChunk* out);
  bool ConvertAudio(MovieAudioChunk* out);
  int64_t FrameTimeMs(int index) const;
  void FeedPacket();
};

namespace {

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  auto* d = static_cast<Movie*>(opaque);
  int64_t n = d->ops.read(d->file, buffer, static_cast<size_t>(size));
  if (n < 0) return AVERROR(EIO);
  return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
  auto* d = static_cast<Movie*>(opaque);
  if (whence & AVSEEK_SIZE) {
    const int64_t here = d->ops.tell(d->file);
    if (here < 0 || d->ops.seek(d->file, 0, 2) != 0) return -1;
    const int64_t size = d->ops.tell(d->file);
    return d->ops.seek(d->file, here, 0) == 0 ? size : -1;
  }
  whence &= ~AVSEEK_FORCE;
  const int kit_whence = whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : 0;
  if (d->ops.seek(d->file, offset, kit_whence) != 0) return -1;
  return d->ops.tell(d->file);
}

}  // namespace

Movie::~Movie() {
  avcodec_free_context(&video);
  avcodec_free_context(&audio);
  sws_freeContext(scaler);
  swr_free(&resampler);
  av_channel_layout_uninit(&resampler_layout);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avformat_close_input(&format);
  if (io) {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
  if (file) ops.close(file);
}

bool Movie::OpenCodec(int index, AVCodecContext** context) {
  const AVCodecParameters* par = format->streams[index]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec) return false;
  *context = avcodec_alloc_context3(codec);
  if (!*context || avcodec_parameters_to_context(*context, par) < 0) return false;
  (*context)->thread_count = 1;  // the decoder thread is the movie's one thread
  return avcodec_open2(*context, codec, nullptr) == 0;
}

int64_t Movie::FrameTimeMs(int index) const {
  const int64_t stamp = frame->best_effort_timestamp;
  if (stamp == AV_NOPTS_VALUE) return -1;
  return av_rescale_q(stamp, format->streams[index]->time_base, AVRational{1, 1000}) - start_ms;
}

// The picture scaled to the movie's size; a frame of another size is scaled to it, one of an
// absurd size is dropped.
bool Movie::TakeVideo(MovieVideoFrame* out) {
  if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxMovieSide ||
      frame->height > kMaxMovieSide || frame->format < 0)
    return false;
  scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                static_cast<AVPixelFormat>(frame->format), width, height,
                                AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler) return false;
  out->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out->pixels.data()), nullptr, nullptr, nullptr};
  int strides[4] = {width * 4, 0, 0, 0};
  if (sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0)
    return false;
  // Pictures without time stamps follow the last one; a stamp going back is shown at once.
  int64_t ms = FrameTimeMs(video_index);
  if (ms < 0) ms = last_video_ms < 0 ? 0 : last_video_ms + frame_ms;
  ms = std::max(ms, last_video_ms);
  last_video_ms = ms;
  out->ms = ms;
  return true;
}

bool Movie::ConvertAudio(MovieAudioChunk* out) {
  const int rate = frame->sample_rate;
  const int channels = frame->ch_layout.nb_channels;
  if (rate < kMinSoundRate || rate > kMaxSoundRate || channels < 1 || channels > kMaxSoundChannels ||
      frame->nb_samples <= 0)
    return false;
  if (!resampler || rate != resampler_rate || frame->format != resampler_format ||
      av_channel_layout_compare(&frame->ch_layout, &resampler_layout) != 0) {
    swr_free(&resampler);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kAudioDeviceRate, &frame->ch_layout,
                            static_cast<AVSampleFormat>(frame->format), rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
      swr_free(&resampler);
      return false;
    }
    resampler_rate = rate;
    resampler_format = frame->format;
    av_channel_layout_uninit(&resampler_layout);
    if (av_channel_layout_copy(&resampler_layout, &frame->ch_layout) < 0) return false;
  }
  const int room = swr_get_out_samples(resampler, frame->nb_samples);
  if (room <= 0) return false;
  out->pcm.resize(static_cast<size_t>(room) * 2);
  uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out->pcm.data())};
  const int got = swr_convert(resampler, planes, room, const_cast<const uint8_t**>(frame->extended_data),
                              frame->nb_samples);
  if (got <= 0) return false;
  out->pcm.resize(static_cast<size_t>(got) * 2);
  return true;
}

bool Movie::TakeAudio(MovieAudioChunk* out) {
  if (!ConvertAudio(out)) return false;
  const int64_t ms = FrameTimeMs(audio_index);
  out->ms = ms >= 0 ? ms : next_audio_ms;
  next_audio_ms = out->ms + static_cast<int64_t>(out->pcm.size() / 2) * 1000 / kAudioDeviceRate;
  return true;
}

// Gives the decoders one more packet, or the end of the file once the demuxer has no more.
void Movie::FeedPacket() {
  if (av_read_frame(format, packet) < 0) {
    avcodec_send_packet(video, nullptr);
    if (audio) avcodec_send_packet(audio, nullptr);
    flushed = true;
    return;
  }
  // A packet a decoder refuses is skipped: the next one may decode again.
  if (packet->stream_index == video_index) avcodec_send_packet(video, packet);
  if (audio && packet->stream_index == audio_index) avcodec_send_packet(audio, packet);
  av_packet_unref(packet);
}

bool Movie::Open(const char* path, const KitFileOps& file_ops) {
  av_log_set_level(AV_LOG_QUIET);  // nothing is logged during play, damaged movies included
  Movie& d = *this;
  d.ops = file_ops;
  d.file = d.ops.open(path);
  if (d.file == 0) return false;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (!buffer) return false;
  d.io = avio_alloc_context(buffer, kIoBufferBytes, 0, &d, ReadPacket, nullptr, SeekPacket);
  if (!d.io) {
    av_free(buffer);
    return false;
  }
  d.format = avformat_alloc_context();
  if (!d.format) return false;
  d.format->pb = d.io;
  d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&d.format, nullptr, nullptr, nullptr) < 0) return false;  // frees it
  if (avformat_find_stream_info(d.format, nullptr) < 0) return false;
  d.video_index = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (d.video_index < 0 || !d.OpenCodec(d.video_index, &d.video)) return false;
  d.width = d.video->width;
  d.height = d.video->height;
  if (d.width <= 0 || d.height <= 0 || d.width > kMaxMovieSide || d.height > kMaxMovieSide) return false;
  // Sound is optional: a movie whose sound cannot be decoded plays silently.
  d.audio_index = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, d.video_index, nullptr, 0);
  if (d.audio_index >= 0 && !d.OpenCodec(d.audio_index, &d.audio)) avcodec_free_context(&d.audio);
  const AVRational rate = d.format->streams[d.video_index]->avg_frame_rate;
  if (rate.num > 0 && rate.den > 0)
    d.frame_ms = static_cast<int>(std::clamp<int64_t>(int64_t{1000} * rate.den / rate.num, 1, 1000));
  d.start_ms = d.format->start_time == AV_NOPTS_VALUE ? 0 : d.format->start_time / 1000;
  d.packet = av_packet_alloc();
  d.frame = av_frame_alloc();
  return d.packet && d.frame;
}

Got Movie::Next(MovieVideoFrame* picture, MovieAudioChunk* sound) {
  Movie& d = *this;
  if (!d.packet) return Got::kEnd;
  // One frame from a decoder: 1 taken, 0 none ready, and a frame it cannot use is dropped.
  auto receive = [&](AVCodecContext* codec, bool& done, auto take) {
    while (!done) {
      const int r = avcodec_receive_frame(codec, d.frame);
      if (r != 0) {
        done = r != AVERROR(EAGAIN);
        return false;
      }
      const bool taken = take();
      av_frame_unref(d.frame);
      if (taken) return true;
    }
    return false;
  };
  for (;;) {
    if (receive(d.video, d.video_done, [&] { return d.TakeVideo(picture); })) return Got::kVideo;
    if (d.audio && receive(d.audio, d.audio_done, [&] { return d.TakeAudio(sound); })) return Got::kAudio;
    if (d.video_done && (!d.audio || d.audio_done)) return Got::kEnd;
    // Decoders given the end answer with their last frames, then with their end.
    if (d.flushed) d.video_done = d.audio_done = true;
    else d.FeedPacket();
  }
}

void* OpenMovie(const char* path, const KitFileOps* ops) {
  auto movie = std::make_unique<Movie>();
  return movie->Open(path, *ops) ? movie.release() : nullptr;
}

void CloseMovie(void* movie) { delete static_cast<Movie*>(movie); }

MovieInfo Info(const void* movie) {
  const auto& m = *static_cast<const Movie*>(movie);
  return {m.width, m.height, m.audio != nullptr, m.frame_ms};
}

int NextOfMovie(void* movie, MovieVideoFrame* video, MovieAudioChunk* audio) {
  return static_cast<int>(static_cast<Movie*>(movie)->Next(video, audio));
}

constexpr MovieModule kModule{kMovieModuleVersion, OpenMovie, CloseMovie, Info, NextOfMovie};

}  // namespace

}  // namespace platform::kit_internal

extern "C" __attribute__((visibility("default"))) const platform::kit_internal::MovieModule* kyve_movie_module() {
  return &platform::kit_internal::kModule;
}
