// The music streamer: tracks of the music archive in the engine's WADY format (a 48-byte header,
// then one delta-coded byte per sample), decoded to 16-bit PCM into a four-second ring that the
// frame loop refills one second at a time behind the play cursor; loops, fades, pause.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "resources/archive_index.h"

namespace sound {

constexpr size_t kWadyHeaderSize = resources::kMusicStreamHeaderSize;
// The highest rate a stream may claim; the ring and the work buffers are sized per stream.
constexpr uint32_t kMaxWadyRate = 192000;

struct WadyHeader {
  uint8_t Scale = 0;
  uint16_t Channels = 0;  // 1 or 2
  uint32_t SampleRate = 0;
  uint32_t SampleDataSize = 0;
  uint32_t LoopStart = 0;
  int16_t LoopValue1 = 0;
  int16_t LoopValue2 = 0;
};

// Reads the header at the start of `bytes`. False without the magic "WADY", with a channel
// count other than 1 or 2, or a rate of 0 or above kMaxWadyRate (the ring could not be sized).
bool ReadWadyHeader(std::span<const uint8_t> bytes, WadyHeader& header);

// Step sizes 0-63, entry 64 is 0, entry 64 + i is minus entry i.
extern const std::array<int16_t, 128> WadyDeltaTable;

// Decodes up to `frames` frames (one byte per channel each) from `in` into `pcm` and returns
// how many were decoded: never more than `in` holds. `values` are the running channel values;
// with `silent` the output is 0 while the values still advance.
size_t DecodeWady(platform::ByteReader& in, int16_t* pcm, size_t frames, int scale,
                  std::array<int16_t, 2>& values, int channels, bool silent = false);

// The device ring the streamer plays through: the kit's stream rings, or a test's fake.
struct StreamRing {
  int (*New)(int rate, int channels, size_t bytes);
  bool (*Write)(int handle, size_t offset, const void* data, size_t count);
  size_t (*PlayCursor)(int handle);
  void (*SetPlayCursor)(int handle, size_t offset);
  void (*Play)(int handle, bool loop);
  void (*Stop)(int handle);
  void (*SetVolume)(int handle, int32_t hundredths_db);
  void (*Free)(int handle);
};
StreamRing KitStreamRing();

struct MusicStreamState {
  StreamRing Ring = KitStreamRing();
  bool Ready = false;  // the device can take streams

  // The stream playing now.
  int File = -1;  // the archive, kept open while the stream plays
  WadyHeader Header;
  bool StreamOpen = false;
  int StreamBuffer = -1;      // the ring, 4 × SegmentSize bytes
  uint32_t SegmentSize = 0;   // S: bytes of PCM per second
  uint64_t DataStart = 0;     // file positions
  uint64_t DataEnd = 0;
  uint64_t LoopStartPos = 0;
  uint64_t ReadPos = 0;
  std::array<int16_t, 2> Values{};
  bool OneShot = false;
  int NextSegment = 0;        // 0 to 3
  int RefillCount = 0;
  bool Looped = false;
  std::vector<uint8_t> Raw;   // one second of WADY bytes
  std::vector<int16_t> Pcm;   // one second of PCM (four for a one-shot stream)

  int32_t FadeLevel = 0;  // 0 = no fade; the stream stops above 1000
  int32_t FadeStep = 0;
  int32_t WadyState = 0;  // 0 stopped, 1 playing, 2 paused
};
extern MusicStreamState Wady;

// Start-up: marks the streamer ready (the kit's device may still refuse each ring).
void InitDirectSound();
// Starts the stream at `offset` of the archive `path` (a real path). Nothing happens when the
// streamer is not ready, the file cannot be opened or the header is refused.
void PlayWady(const std::string& path, uint64_t offset);
void StopWady();
void SetWadyVolume();
void FadeOutWady(int32_t k);
// Per frame: the fade, then the segments the play cursor has left.
void RefillWady();
void PauseWady();
void ResumeWady();

// The attenuation SetWadyVolume gives the ring, in hundredths of a decibel (0 to 10000); the
// kit's ring turns it into a gain.
int32_t WadyAttenuation();

}  // namespace sound
