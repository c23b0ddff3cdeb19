// Movie playback on a graph: a decoder thread per playing movie hands finished pictures and
// sound to the engine's thread through small queues; the graph shows the picture whose time
// has come by the sound the mixer played (or by the kit clock), and the sound goes to the
// mixer as one voice of its own.
#include "platform/movie_player.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "platform/audio_state.h"
#include "platform/kit.h"
#include "platform/kit_state.h"

namespace platform::kit_internal {

namespace {

constexpr size_t kQueuedFrames = 4;       // pictures decoded ahead
constexpr size_t kQueuedChunks = 64;      // pieces of sound decoded ahead
constexpr int64_t kSoundSeconds = 8;      // the voice's buffer
constexpr int kFullMovieVolume = 10000;

}  // namespace

struct MoviePlayback {
  MovieDecoder decoder;
  int width = 0;
  int height = 0;
  int frame_ms = 33;

  // Handed over between the decoder thread and the engine's thread, under `lock`.
  std::mutex lock;
  std::condition_variable wake;
  std::deque<MovieVideoFrame> frames;
  std::deque<MovieAudioChunk> chunks;
  std::vector<std::vector<uint32_t>> spare;  // picture buffers the graph gave back
  bool stop_asked = false;
  bool decoder_done = false;
  std::thread thread;

  // The engine's thread only.
  bool playing = false;
  bool stopped = false;        // stopped or ended: a movie plays once
  int32_t kit_anchor = 0;      // the kit clock's reading at movie time 0
  int64_t shown_ms = -1;       // the time of the picture on the graph
  int64_t sound_start_ms = -1; // movie time of the voice's first frame
  int64_t sound_base = 0;      // voice frames moved out of the buffer's front
  int volume = kFullMovieVolume;
  audio::MixerVoice voice;
  std::unique_ptr<int16_t[]> pcm;
  int64_t capacity = 0;        // frames
  bool voice_attached = false;

  ~MoviePlayback() { Stop(); }
  void DecodeLoop();
  bool Start();
  void Stop();
  bool UsesSoundClock() const;
  int64_t Clock();
  void FeedSound();
  void AppendSound(const int16_t* samples, int64_t frames);
  void ShowDuePicture(Graph& graph, int64_t now);
  bool Ended(int64_t now);
};

void MoviePlayback::DecodeLoop() {
  for (;;) {
    MovieVideoFrame video;
    MovieAudioChunk sound;
    {
      std::unique_lock<std::mutex> hold(lock);
      wake.wait(hold, [&] { return stop_asked || (frames.size() < kQueuedFrames && chunks.size() < kQueuedChunks); });
      if (stop_asked) return;
      if (!spare.empty()) {
        video.pixels = std::move(spare.back());
        spare.pop_back();
      }
    }
    const MovieDecoder::Got got = decoder.Next(&video, &sound);
    std::lock_guard<std::mutex> hold(lock);
    if (got == MovieDecoder::Got::kEnd) {
      decoder_done = true;
      return;
    }
    if (got == MovieDecoder::Got::kVideo) frames.push_back(std::move(video));
    else chunks.push_back(std::move(sound));
  }
}

bool MoviePlayback::Start() {
  if (playing) return true;
  if (stopped) return false;
  if (decoder.HasAudio()) {
    capacity = kSoundSeconds * kAudioDeviceRate;
    pcm.reset(new (std::nothrow) int16_t[static_cast<size_t>(capacity) * 2]);
  }
  if (pcm) {
    audio::EnsureAudioDevice();
    voice.pcm = pcm.get();
    voice.channels = 2;
    voice.rate = kAudioDeviceRate;
    voice.complete = false;
    voice.volume = volume * 255 / kFullMovieVolume;
    voice.playing = true;
    audio::AttachVoice(&voice);
    voice_attached = true;
  }
  kit_anchor = GetMillisecondCount();
  playing = true;
  thread = std::thread([this] { DecodeLoop(); });
  return true;
}

// Returns once the decoder thread has let go of the movie and the mixer of its sound.
void MoviePlayback::Stop() {
  if (thread.joinable()) {
    {
      std::lock_guard<std::mutex> hold(lock);
      stop_asked = true;
    }
    wake.notify_all();
    thread.join();
  }
  if (voice_attached) audio::DetachVoice(&voice);
  voice_attached = false;
  playing = false;
  stopped = true;
}

// The played sound keeps time only while a device plays it on the real clock: a replaced kit
// clock (tests, a headless run) or no device leaves the time to the kit clock.
bool MoviePlayback::UsesSoundClock() const {
  const KitState& s = State();
  return voice_attached && IsAudioDeviceOpen() == 1 && !s.manual_clock && !s.clock_source;
}

// Movie time in milliseconds. While the sound plays it is the time of the sound heard, and
// the kit clock is kept in step, so that the time runs on smoothly when the sound stops or
// runs dry.
int64_t MoviePlayback::Clock() {
  const int32_t now = GetMillisecondCount();
  if (UsesSoundClock() && sound_start_ms >= 0) {
    int64_t position = 0;
    bool sounding = false;
    {
      std::lock_guard<std::mutex> hold(audio::Audio().lock);
      position = voice.position;
      sounding = voice.playing && voice.position < voice.available_frames;
    }
    if (sounding) {
      const int64_t ms = sound_start_ms + (sound_base + position) * 1000 / kAudioDeviceRate;
      kit_anchor = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(ms));
      return ms;
    }
  }
  return MillisecondsBetween(kit_anchor, now);
}

// Appends sound behind what the mixer plays. When the buffer is full its played front is
// dropped; sound the mixer has not reached is dropped only when nothing plays it (no device
// keeps time), so the buffer never grows.
void MoviePlayback::AppendSound(const int16_t* samples, int64_t count) {
  if (count > capacity) {
    samples += (count - capacity) * 2;
    count = capacity;
  }
  std::lock_guard<std::mutex> hold(audio::Audio().lock);
  int64_t available = voice.available_frames;
  if (available + count > capacity) {
    const int64_t shift = std::min(available, std::max(voice.position, available + count - capacity));
    std::memmove(pcm.get(), pcm.get() + shift * 2, static_cast<size_t>(available - shift) * 4);
    available -= shift;
    voice.position = std::max<int64_t>(voice.position - shift, 0);
    sound_base += shift;
  }
  std::memcpy(pcm.get() + available * 2, samples, static_cast<size_t>(count) * 4);
  voice.available_frames = voice.total_frames = available + count;
}

void MoviePlayback::FeedSound() {
  std::deque<MovieAudioChunk> taken;
  bool done = false;
  {
    std::lock_guard<std::mutex> hold(lock);
    taken.swap(chunks);
    done = decoder_done;
  }
  wake.notify_all();
  if (!voice_attached) return;
  for (const MovieAudioChunk& chunk : taken) {
    if (sound_start_ms < 0) sound_start_ms = chunk.ms;
    AppendSound(chunk.pcm.data(), static_cast<int64_t>(chunk.pcm.size() / 2));
  }
  if (done) {
    std::lock_guard<std::mutex> hold(audio::Audio().lock);
    voice.complete = true;
  }
}

// Takes every picture whose time has come; the graph shows the latest of them.
void MoviePlayback::ShowDuePicture(Graph& graph, int64_t now) {
  std::vector<uint32_t> shown;
  {
    std::lock_guard<std::mutex> hold(lock);
    while (!frames.empty() && frames.front().ms <= now) {
      if (!shown.empty()) spare.push_back(std::move(shown));
      shown = std::move(frames.front().pixels);
      shown_ms = frames.front().ms;
      frames.pop_front();
    }
    // A movie graph's pixels are its own: nothing to copy, so the change cannot fail.
    if (shown.empty() || !GraphPixelsChanging(graph)) return;
    graph.pixels.swap(shown);
    FindRowSpans(graph);
    if (shown.size() == graph.pixels.size()) spare.push_back(std::move(shown));
  }
  wake.notify_all();
}

// The movie ends when the decoder is through, every picture was shown for its time and the
// sound (when it keeps time) was heard to its end. The mixer stops a complete voice at its
// end and puts its position back to 0, so a stopped voice counts as heard.
bool MoviePlayback::Ended(int64_t now) {
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!decoder_done || !frames.empty() || !chunks.empty()) return false;
  }
  if (now < shown_ms + frame_ms) return false;
  if (!UsesSoundClock()) return true;
  std::lock_guard<std::mutex> hold(audio::Audio().lock);
  return !voice.playing || voice.position >= voice.available_frames;
}

int LoadMovieGraph(const char* path) {
  auto movie = std::make_shared<MoviePlayback>();
  if (!movie->decoder.Open(path)) return -1;
  auto graph = std::make_unique<Graph>();
  graph->width = movie->width = movie->decoder.Width();
  graph->height = movie->height = movie->decoder.Height();
  movie->frame_ms = movie->decoder.FrameMs();
  // The first picture is decoded now, so the graph never shows a blank before the movie;
  // sound decoded on the way waits for the start.
  MovieVideoFrame first;
  for (;;) {
    MovieAudioChunk sound;
    const MovieDecoder::Got got = movie->decoder.Next(&first, &sound);
    if (got == MovieDecoder::Got::kEnd) return -1;  // a movie without a picture is refused
    if (got == MovieDecoder::Got::kVideo) break;
    if (movie->chunks.size() < kQueuedChunks) movie->chunks.push_back(std::move(sound));
  }
  movie->frames.push_back(std::move(first));
  try {
    graph->pixels.assign(static_cast<size_t>(graph->width) * static_cast<size_t>(graph->height), 0xFF000000u);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  movie->ShowDuePicture(*graph, movie->frames.front().ms);
  graph->movie = std::move(movie);
  return State().graphs.Add(std::move(graph));
}

}  // namespace platform::kit_internal

namespace platform {

using kit_internal::Graph;
using kit_internal::MoviePlayback;

namespace {

MoviePlayback* MovieOf(int graph) {
  Graph* g = kit_internal::State().graphs.Get(graph);
  return g ? g->movie.get() : nullptr;
}

}  // namespace

int PlayGraphMovie(int graph, int /*play_type*/, int /*not_used*/) {
  MoviePlayback* movie = MovieOf(graph);
  return movie && movie->Start() ? 0 : -1;
}

int GetGraphMovieState(int graph) {
  Graph* g = kit_internal::State().graphs.Get(graph);
  if (!g) return -1;
  MoviePlayback* movie = g->movie.get();
  if (!movie || !movie->playing) return 0;
  movie->FeedSound();
  const int64_t now = movie->Clock();
  movie->ShowDuePicture(*g, now);
  if (!movie->Ended(now)) return 1;
  movie->Stop();
  return 0;
}

int StopGraphMovie(int graph) {
  Graph* g = kit_internal::State().graphs.Get(graph);
  if (!g) return -1;
  if (g->movie) g->movie->Stop();
  return 0;
}

int SetGraphMovieVolume(int volume, int graph) {
  MoviePlayback* movie = MovieOf(graph);
  if (!movie) return -1;
  movie->volume = std::clamp(volume, 0, kit_internal::kFullMovieVolume);
  if (movie->voice_attached) {
    std::lock_guard<std::mutex> hold(audio::Audio().lock);
    movie->voice.volume = movie->volume * 255 / kit_internal::kFullMovieVolume;
  }
  return 0;
}

}  // namespace platform
