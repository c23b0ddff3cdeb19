// The kit's sound: sound handles decoded from Ogg Vorbis files, stream rings that the music
// streamer fills itself, one mixer of our own and the SDL audio device that plays its output.
// Every file the kit opens goes through the file-opener hook (the archive-aware layer above).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ansi_string.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// The file opener. The archive-aware file layer lives above the platform, so it installs its
// functions here at start-up; until then the kit reads plain files.
// ---------------------------------------------------------------------------------------------
struct KitFileOps {
  // An opened file as an opaque cookie, or 0 when the path cannot be opened.
  uint32_t (*open)(const char* path) = nullptr;
  // Bytes read (0 at the end), or -1 on an error.
  int64_t (*read)(uint32_t file, void* buffer, size_t bytes) = nullptr;
  // whence 0 start, 1 current, 2 end; 0 or -1.
  int (*seek)(uint32_t file, int64_t offset, int whence) = nullptr;
  int64_t (*tell)(uint32_t file) = nullptr;
  void (*close)(uint32_t file) = nullptr;
};
// Takes all five functions; a set with any of them missing brings the plain files back.
void SetKitFileOps(const KitFileOps& ops);
// The functions in use (the plain-file ones by default).
const KitFileOps& GetKitFileOps();

// ---------------------------------------------------------------------------------------------
// Sound handles. A sound is loaded by path and decoded a little ahead of its play position by
// UpdateAudio, so a long track never stalls a frame. Every operation takes -1 and freed
// handles quietly (-1 as the result, nothing happens).
// ---------------------------------------------------------------------------------------------
constexpr int kPlayOnce = 1;   // PlaySoundHandle: once in the background
constexpr int kPlayLoop = 3;   // PlaySoundHandle: looped (from the loop start after the end)

// An Ogg Vorbis file; `buffer_count` and `union_handle` are taken as the engine passes them
// (3, -1) and change nothing. A handle, or -1 when the file is missing or not a Vorbis stream.
int LoadSoundFromFile(const AnsiString& path, int buffer_count = 3, int union_handle = -1);
// play_type kPlayLoop loops; any other type plays once in the background (nothing waits for a
// sound). from_start 1 rewinds, 0 goes on from where it stopped.
int PlaySoundHandle(int handle, int play_type, int from_start = 1);
int StopSoundHandle(int handle);
// 1 playing, 0 not, -1 for a bad handle.
int IsSoundPlaying(int handle);
// 0 silent to 255 full (linear in amplitude).
int SetSoundVolume(int volume, int handle);
// -255 left only, 0 centre, 255 right only: the other side is attenuated.
int SetSoundPan(int pan, int handle);
// Where a looped sound starts again after its end, in milliseconds from the start (0 default;
// a point at or past the end loops the whole sound).
int SetSoundLoopStartMs(int milliseconds, int handle);
int FreeSound(int handle);
int FreeAllSounds();

// Once per frame from the engine's thread: decodes each sound a little ahead of where it plays
// and, without an audio device, runs the mixer by the clock so sounds still end.
void UpdateAudio();

// ---------------------------------------------------------------------------------------------
// Stream rings: a ring of 16-bit PCM that the engine writes behind the play cursor while the
// mixer plays it, as a sound card's secondary buffer. Offsets and the cursor are in bytes.
// ---------------------------------------------------------------------------------------------
// rate 1000-192000 Hz, channels 1 or 2, bytes a whole number of frames (> 0, at most 64 MiB).
// A handle, or -1.
int NewStreamBuffer(int rate, int channels, int bytes);
// Copies `bytes` bytes to `offset` (wrapping round the end of the ring); 0, or -1 for a bad
// handle or a range that does not fit the ring.
int WriteStreamBuffer(int stream, int offset, const void* data, int bytes);
// The byte offset the mixer reads next (a whole frame), or -1 for a bad handle.
int GetStreamPlayCursor(int stream);
int SetStreamPlayCursor(int stream, int offset);
// Plays from the cursor: loop 1 round the ring forever, 0 to its end once (then it stops with
// the cursor at 0).
int PlayStreamBuffer(int stream, int loop);
// Stops; the cursor stays where it was (a later PlayStreamBuffer resumes from there).
int StopStreamBuffer(int stream);
// 1 playing, 0 not, -1 for a bad handle.
int IsStreamPlaying(int stream);
// Attenuation in hundredths of a decibel: 0 full, -10000 (or lower) silent; above 0 is 0.
int SetStreamVolumeCentibels(int stream, int centibels);
int FreeStreamBuffer(int stream);

// ---------------------------------------------------------------------------------------------
// The device. It opens at the first sound or stream ring; 44100 Hz stereo 16-bit. When no
// device opens the kit says so once on stderr and plays on silently.
// ---------------------------------------------------------------------------------------------
constexpr int kAudioDeviceRate = 44100;
// 1 when a device plays the mixer's output, 0 when the kit runs silently.
int IsAudioDeviceOpen();
// Frees every sound and stream ring and closes the device (LibraryShutdown).
void ShutdownAudio();

namespace kit_testing {
// The mixer runs only by MixAudioFrames (no device, no clock): tests step it exactly. Call
// before the first sound; ShutdownAudio returns to the normal device.
void UseManualAudio();
// Runs the mixer for `frames` device frames and gives back the output (stereo interleaved)
// when `out` is not null.
void MixAudioFrames(int frames, int16_t* out);
// The next start without a device says so again, as the first one in a new process does.
void ForgetSilenceNotice();
}  // namespace kit_testing

}  // namespace platform
