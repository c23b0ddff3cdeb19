// Voices, one-shot and system sound effects and the overlapping pool: finding their files in
// the append archives and the kit's voice and effect folders, starting and stopping them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit_audio.h"
#include "resources/kit_file_layer.h"
#include "resources/media_extraction.h"
#include "resources/resources_state.h"
#include "script/engine_variables.h"
#include "script/script_error.h"
#include "script/variables.h"
#include "sound/channels.h"

namespace sound {
namespace {

using script::GetG;
using script::GetS;

constexpr int kEffectFoldersSearched = 3;  // the fourth and fifth effect folders are not searched

// A name from a script is looked up inside the sound folders only: a drive, a rooted path or a
// ".." step would leave them.
bool StaysInFolder(const AnsiString& name) {
  if (name.empty() || name.front() == '\\' || name.front() == '/') return false;
  if (name.find(':') != AnsiString::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == AnsiString::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// The files a voice or effect name may stand in, in the order they are searched; none for a
// name that would leave the folders.
std::vector<AnsiString> VoicePaths(const AnsiString& name) {
  std::vector<AnsiString> paths;
  if (!StaysInFolder(name)) return paths;
  for (int i = 4; i >= 0; --i) {
    if (i == 1 && GetG(59) != 0) continue;
    paths.push_back(resources::Res.VoiceFolders[static_cast<size_t>(i)] + name + ".ogg");
  }
  return paths;
}

std::vector<AnsiString> SePaths(const AnsiString& name) {
  std::vector<AnsiString> paths;
  if (!StaysInFolder(name)) return paths;
  for (int i = kEffectFoldersSearched - 1; i >= 0; --i) {
    paths.push_back(resources::Res.SeFolders[static_cast<size_t>(i)] + name + ".ogg");
  }
  return paths;
}

// The first of `paths` that plays, or -1.
int32_t LoadFirst(const std::vector<AnsiString>& paths) {
  for (const AnsiString& path : paths) {
    const int32_t handle = platform::LoadSoundFromFile(path, 3, -1);
    if (handle >= 0) return handle;
  }
  return -1;
}

// Whether a file stands at any of `paths`, in an archive or a plain folder.
bool AnyFileAt(const std::vector<AnsiString>& paths) {
  for (const AnsiString& path : paths) {
    if (const uint32_t file = resources::ArchiveStreamOpen(path); file != 0) {
      resources::ArchiveStreamClose(file);
      return true;
    }
  }
  return false;
}

// A sound a script names that does not play is said once per name on stderr: as missing when
// no file holds it, else as a file that cannot be read.
void TellNotPlayed(std::string_view kind, const AnsiString& name, bool file_there) {
  if (file_there) {
    script::TellUnreadableName(kind, name);
  } else {
    script::TellMissingName(kind, name);
  }
}

bool VoiceFileThere(const AnsiString& name) {
  return AnyFileAt(VoicePaths(name)) ||
         (StaysInFolder(name) && !resources::ExtractAppendMediaFile(name, 0).empty());
}

void StartOnce(int32_t handle, int32_t volume) {
  platform::SetSoundVolume(volume, handle);
  platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
}

// Stopping a channel turns it silent first, so the kit's last buffer does not click.
void SilenceAndFree(int32_t& handle) {
  if (handle < 0) return;
  platform::SetSoundVolume(0, handle);
  PauseFadeStep();
  FreeChannel(handle);
}

bool Plays(int32_t handle) { return platform::IsSoundPlaying(handle) == 1; }

}  // namespace

int32_t FindVoiceFile(const AnsiString& name) {
  if (!StaysInFolder(name)) return -1;
  const std::string path = resources::ExtractAppendMediaFile(name, 0);
  if (!path.empty()) return platform::LoadSoundFromFile(path, 3, -1);
  return LoadFirst(VoicePaths(name));
}

int32_t FindSeFile(const AnsiString& name) { return LoadFirst(SePaths(name)); }

void TellSeNotPlayed(const AnsiString& name) {
  TellNotPlayed("sound effect", name, AnyFileAt(SePaths(name)));
}

void PlayVoice(const AnsiString& name) {
  if (IsVoiceMuted(name) || GetG(96) != 0) return;  // the playing voice goes on
  const int32_t factor = VoiceVolumeFor(name);
  FreeChannel(Channels.VoiceHandle);
  if (name.empty()) return;
  int32_t handle = -1;
  // the line read with the player's name
  if (GetS(script::kSPlayerNameChanged) != 0) handle = FindVoiceFile(name + "X");
  if (handle < 0) handle = FindVoiceFile(name);
  if (handle < 0) {
    TellNotPlayed("voice", name, VoiceFileThere(name));
    return;
  }
  Channels.VoiceHandle = handle;
  StartOnce(handle, Volume(int64_t(GetG(script::kGVoiceVolume)) * factor / 256));
}

void PlaySe(const AnsiString& name) {
  if (IsVoiceMuted(name) || GetG(97) != 0) return;
  FreeChannel(Channels.SeHandle);
  if (name.empty()) return;
  Channels.SeHandle = FindSeFile(name);
  if (Channels.SeHandle < 0) {
    TellSeNotPlayed(name);
    return;
  }
  StartOnce(Channels.SeHandle, Volume(GetG(script::kGSoundVolume)));
}

void StopVoice() { SilenceAndFree(Channels.VoiceHandle); }
void StopSe() { SilenceAndFree(Channels.SeHandle); }
bool IsVoicePlaying() { return Plays(Channels.VoiceHandle); }
bool IsSePlaying() { return Plays(Channels.SeHandle); }

void FadeOutSe() { BlockingFadeOut(Channels.SeHandle); }

void PlaySystemSe(int n) {
  if (Plays(Channels.SystemSeHandle)) return;  // asked for while one plays: dropped
  FreeChannel(Channels.SystemSeHandle);
  Channels.SystemSeHandle = FindSeFile(platform::Format("SSE%02d", n));
  if (Channels.SystemSeHandle >= 0)
    StartOnce(Channels.SystemSeHandle, Volume(GetG(script::kGSoundVolume)));
}

void PlayMultiSound(const AnsiString& name) {
  int32_t volume = Volume(GetG(script::kGVoiceVolume));
  int32_t handle = FindVoiceFile(name);
  if (handle < 0) {
    handle = FindSeFile(name);
    volume = Volume(GetG(script::kGSoundVolume));
  }
  if (handle < 0) {
    TellNotPlayed("voice or sound effect", name, VoiceFileThere(name) || AnyFileAt(SePaths(name)));
    return;
  }
  int32_t* slot = &Channels.MultiSoundSlots[0];
  for (int32_t& s : Channels.MultiSoundSlots) {
    if (s < 0) {
      slot = &s;
      break;
    }
  }
  FreeChannel(*slot);  // every slot taken: the first gives way
  *slot = handle;
  StartOnce(handle, volume);
}

bool ReleaseFinishedMultiSounds() {
  bool any = false;
  for (int32_t& s : Channels.MultiSoundSlots) {
    if (s < 0) continue;
    if (Plays(s)) {
      any = true;
    } else {
      FreeChannel(s);
    }
  }
  return any;
}

}  // namespace sound
