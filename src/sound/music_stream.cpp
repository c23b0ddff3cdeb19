// The music streamer: WADY header and decoder, the four-second ring refilled behind the play
// cursor, loops, one-shot streams, fades, volume, pause and resume.
#include "sound/music_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/game_config.h"
#include "platform/file_system.h"
#include "platform/kit_audio.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "sound/channels.h"

namespace sound {

MusicStreamState Wady;

namespace {

constexpr std::array<int16_t, 64> kSteps = {
    0,   2,   4,   6,   8,   10,  12,  15,  18,  21,  24,  28,  32,  36,  40,  44,
    49,  54,  59,  64,  70,  76,  82,  88,  95,  102, 109, 116, 124, 132, 140, 148,
    160, 170, 180, 190, 200, 210, 220, 230, 240, 255, 270, 285, 300, 320, 340, 360,
    380, 400, 425, 450, 475, 500, 525, 550, 580, 610, 650, 700, 750, 800, 900, 1000};

constexpr std::array<int16_t, 128> BuildDeltaTable() {
  std::array<int16_t, 128> table{};
  for (size_t i = 0; i < 64; ++i) {
    table[i] = kSteps[i];
    table[64 + i] = static_cast<int16_t>(-kSteps[i]);
  }
  return table;
}

// The value one byte gives: an absolute byte sets it, a delta byte adds to it (wrapping).
inline int16_t Step(uint8_t b, int16_t v, const int32_t* delta) {
  if (b >= 0x80) return static_cast<int16_t>(static_cast<uint16_t>((b & 0x7F) << 9));
  return static_cast<int16_t>(static_cast<uint16_t>(v + delta[b]));
}

// Reads up to `count` bytes at `pos` of the open archive; how many were really there.
size_t ReadFileAt(int fd, uint64_t pos, uint8_t* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd, out + done, count - done, static_cast<off_t>(pos + done));
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

uint64_t FileSizeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

size_t Channels() { return Wady.Header.Channels; }
size_t FramesPerSecond() { return Wady.Header.SampleRate; }

// Stereo streams fall silent after their first loop while S17 (music plays once) is set.
bool SilentNow() {
  return Channels() == 2 && Wady.Looped && script::GetS(script::kSMusicOnce) != 0;
}

// Decodes up to `frames` frames from the read position on; how many the file gave.
size_t DecodeRun(size_t frames, int16_t* out) {
  const size_t got = ReadFileAt(Wady.File, Wady.ReadPos, Wady.Raw.data(), frames * Channels());
  platform::ByteReader in(Wady.Raw.data(), got);
  const size_t decoded = DecodeWady(in, out, frames, Wady.Header.Scale, Wady.Values,
                                    static_cast<int>(Channels()), SilentNow());
  Wady.ReadPos += decoded * Channels();
  return decoded;
}

// One second of sound into the PCM buffer: the data up to its end, then on from the loop
// start with the channel values stored for it, as often as a short loop needs. Whatever the
// data cannot give (an empty loop, a file cut short) is silence.
void DecodeSecond() {
  const size_t ch = Channels();
  size_t left = FramesPerSecond();
  int16_t* out = Wady.Pcm.data();
  while (left > 0) {
    const size_t wanted = std::min<uint64_t>(left, (Wady.DataEnd - Wady.ReadPos) / ch);
    const size_t got = wanted > 0 ? DecodeRun(wanted, out) : 0;
    out += got * ch;
    left -= got;
    if (got < wanted || left == 0 || (Wady.DataEnd - Wady.LoopStartPos) / ch == 0) break;
    Wady.Values = {Wady.Header.LoopValue1, Wady.Header.LoopValue2};
    Wady.Looped = true;
    Wady.ReadPos = Wady.LoopStartPos;
  }
  std::fill(out, out + left * ch, int16_t{0});
}

void WriteSegment(int segment, const int16_t* pcm, size_t bytes) {
  Wady.Ring.Write(Wady.StreamBuffer, size_t(segment) * Wady.SegmentSize, pcm, bytes);
}

// A one-shot stream: the whole data once, then silence to the ring's end.
void FillOneShot() {
  std::fill(Wady.Pcm.begin(), Wady.Pcm.end(), int16_t{0});
  DecodeRun(static_cast<size_t>(Wady.DataEnd - Wady.DataStart) / Channels(), Wady.Pcm.data());
  WriteSegment(0, Wady.Pcm.data(), size_t(4) * Wady.SegmentSize);
}

void CloseStreamFile() {
  if (Wady.File >= 0) ::close(Wady.File);
  Wady.File = -1;
}

// Takes the header's fields and bounds the data by what the file really holds; a loop start
// outside the data is the data's start.
void OpenStream(int fd, uint64_t offset, const WadyHeader& header) {
  Wady.File = fd;
  Wady.Header = header;
  Wady.StreamOpen = true;
  const uint64_t start = offset + kWadyHeaderSize;
  const uint64_t size = FileSizeOf(fd);
  const uint64_t data = std::min<uint64_t>(header.SampleDataSize, size > start ? size - start : 0);
  const uint64_t frame_bytes = uint64_t(header.Channels) * header.SampleRate;
  Wady.SegmentSize = static_cast<uint32_t>(frame_bytes * 2);
  Wady.DataStart = start;
  Wady.DataEnd = start + data;
  Wady.LoopStartPos = start + (header.LoopStart < data ? header.LoopStart : 0);
  Wady.ReadPos = start;
  Wady.Values = {0, 0};
  Wady.Looped = false;
  // Shorter than four seconds in either channel count: played once.
  Wady.OneShot = data < 4 * frame_bytes;
  Wady.Raw.resize(4 * frame_bytes);
  Wady.Pcm.resize(4 * frame_bytes);
}

}  // namespace

const std::array<int16_t, 128> WadyDeltaTable = BuildDeltaTable();

bool ReadWadyHeader(std::span<const uint8_t> bytes, WadyHeader& header) {
  platform::ByteReader in(bytes);
  const std::span<const uint8_t> magic = in.Bytes(4);
  in.Skip(1);
  WadyHeader h;
  h.Scale = in.U8();
  h.Channels = in.U16();
  h.SampleRate = in.U32();
  h.SampleDataSize = in.U32();
  in.Skip(8);
  h.LoopStart = in.U32();
  h.LoopValue1 = in.I16();
  h.LoopValue2 = in.I16();
  in.Skip(16);
  if (in.Failed() || std::memcmp(magic.data(), "WADY", 4) != 0) return false;
  if (h.Channels < 1 || h.Channels > 2 || h.SampleRate == 0 || h.SampleRate > kMaxWadyRate)
    return false;
  header = h;
  return true;
}

size_t DecodeWady(platform::ByteReader& in, int16_t* pcm, size_t frames, int scale,
                  std::array<int16_t, 2>& values, int channels, bool silent) {
  const size_t ch = channels == 1 ? 1 : 2;
  frames = std::min(frames, in.Remaining() / ch);
  const std::span<const uint8_t> bytes = in.Bytes(frames * ch);
  int32_t delta[128];
  for (size_t i = 0; i < 128; ++i) delta[i] = scale * WadyDeltaTable[i];
  const int16_t keep = silent ? 0 : -1;  // a mask: 0 silences the output
  int16_t v0 = values[0], v1 = values[1];
  const uint8_t* b = bytes.data();
  if (ch == 1) {
    for (size_t i = 0; i < frames; ++i) {
      v0 = Step(b[i], v0, delta);
      pcm[i] = static_cast<int16_t>(v0 & keep);
    }
  } else {
    for (size_t i = 0; i < frames; ++i) {
      v0 = Step(b[2 * i], v0, delta);
      v1 = Step(b[2 * i + 1], v1, delta);
      pcm[2 * i] = static_cast<int16_t>(v0 & keep);
      pcm[2 * i + 1] = static_cast<int16_t>(v1 & keep);
    }
  }
  values = {v0, v1};
  return frames;
}

// The kit counts ring bytes in int; rings stay far below that (192,000 Hz stereo is 3 MB).
StreamRing KitStreamRing() {
  return {
      [](int rate, int channels, size_t bytes) {
        return platform::NewStreamBuffer(rate, channels, static_cast<int>(bytes));
      },
      [](int h, size_t offset, const void* data, size_t count) {
        return platform::WriteStreamBuffer(h, static_cast<int>(offset), data,
                                           static_cast<int>(count)) == 0;
      },
      [](int h) { return static_cast<size_t>(std::max(platform::GetStreamPlayCursor(h), 0)); },
      [](int h, size_t offset) { platform::SetStreamPlayCursor(h, static_cast<int>(offset)); },
      [](int h, bool loop) { platform::PlayStreamBuffer(h, loop ? 1 : 0); },
      [](int h) { platform::StopStreamBuffer(h); },
      [](int h, int32_t hundredths_db) { platform::SetStreamVolumeCentibels(h, hundredths_db); },
      [](int h) { platform::FreeStreamBuffer(h); },
  };
}

void InitDirectSound() {
  Wady.Ready = true;
  Wady.StreamOpen = false;
}

void PlayWady(const std::string& path, uint64_t offset) {
  if (!Wady.Ready) return;
  Wady.FadeLevel = 0;
  const int fd = platform::OpenRegularFile(path);
  if (fd < 0) return;
  uint8_t bytes[kWadyHeaderSize];
  WadyHeader header;
  if (ReadFileAt(fd, offset, bytes, sizeof bytes) != sizeof bytes ||
      !ReadWadyHeader(bytes, header)) {
    ::close(fd);
    return;
  }
  StopWady();  // a stream left open is released before this one takes its place
  OpenStream(fd, offset, header);
  Wady.StreamBuffer = Wady.Ring.New(static_cast<int>(header.SampleRate), header.Channels,
                                    size_t(4) * Wady.SegmentSize);
  if (Wady.OneShot) {
    FillOneShot();
  } else {
    for (int segment = 0; segment < 4; ++segment) {
      DecodeSecond();
      WriteSegment(segment, Wady.Pcm.data(), Wady.SegmentSize);
    }
  }
  Wady.Ring.SetPlayCursor(Wady.StreamBuffer, 0);
  SetWadyVolume();
  Wady.Ring.Play(Wady.StreamBuffer, !Wady.OneShot);
  Wady.NextSegment = 0;
  Wady.RefillCount = 0;
  Wady.WadyState = 1;
}

void StopWady() {
  if (!Wady.StreamOpen) return;
  Wady.StreamOpen = false;
  if (Wady.StreamBuffer >= 0) {
    Wady.Ring.Stop(Wady.StreamBuffer);
    Wady.Ring.Free(Wady.StreamBuffer);
    Wady.StreamBuffer = -1;
  }
  CloseStreamFile();
  Wady.WadyState = 0;
}

int32_t WadyAttenuation() {
  const int64_t g90 = script::GetG(script::kGMasterVolume),
                g91 = script::GetG(script::kGMusicVolume);
  int64_t a = 5420 - g90 * g91 / 12;
  int64_t extra = Wady.FadeLevel != 0 ? a * Wady.FadeLevel / 1000 : 0;
  if (SoundActive() == 0 || core::g.SystemScreen == core::kScreenPanic) extra = 9999 - a;
  if (g91 == 0) {
    a = 9999;
    extra = 0;
  }
  // The ring takes 0 (full) to 10000 (silent); a fade or odd settings never leave that range.
  return static_cast<int32_t>(std::clamp<int64_t>(a + extra, 0, 10000));
}

void SetWadyVolume() {
  if (Wady.StreamBuffer >= 0) Wady.Ring.SetVolume(Wady.StreamBuffer, -WadyAttenuation());
}

void FadeOutWady(int32_t k) {
  Wady.FadeLevel = k;
  Wady.FadeStep = k;
}

void RefillWady() {
  if (!Wady.Ready || Wady.StreamBuffer < 0 || !Wady.StreamOpen) return;
  if (Wady.FadeLevel != 0) {
    const int64_t level = int64_t(Wady.FadeLevel) + Wady.FadeStep;
    Wady.FadeLevel = static_cast<int32_t>(std::clamp<int64_t>(level, INT32_MIN, INT32_MAX));
    if (Wady.FadeLevel > 1000) {
      StopWady();
      Wady.FadeLevel = 0;
      return;
    }
  }
  if (Wady.OneShot) return;
  // The first frames after a start leave the fresh four seconds alone.
  Wady.RefillCount = std::min(Wady.RefillCount + 1, 8);
  if (Wady.RefillCount < 8) return;
  const int playing = static_cast<int>(
      std::min<size_t>(Wady.Ring.PlayCursor(Wady.StreamBuffer) / Wady.SegmentSize, 3));
  while (Wady.NextSegment != playing) {
    DecodeSecond();
    WriteSegment(Wady.NextSegment, Wady.Pcm.data(), Wady.SegmentSize);
    Wady.NextSegment = (Wady.NextSegment + 1) % 4;
  }
}

void PauseWady() {
  if (Wady.StreamBuffer < 0 || Wady.WadyState != 1) return;
  Wady.Ring.Stop(Wady.StreamBuffer);
  Wady.WadyState = 2;
}

// A one-shot stream stays one-shot: resumed, it plays on to its end, never round again.
void ResumeWady() {
  if (Wady.StreamBuffer < 0 || Wady.WadyState != 2) return;
  Wady.Ring.Play(Wady.StreamBuffer, !Wady.OneShot);
  Wady.WadyState = 1;
}

}  // namespace sound
