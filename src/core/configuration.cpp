// Reading the game description "_CONFIG.KYV" into GameConfig, and the user settings of the
// engine's and the game's keys.
#include "core/configuration.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/game_description.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "platform/settings_file.h"
#include "platform/user_folders.h"

namespace core {

namespace {

// The description padded (or cut) to its fixed size, read by offset.
class Description {
 public:
  explicit Description(std::span<const uint8_t> bytes) {
    if (!bytes.empty()) {
      std::memcpy(bytes_.data(), bytes.data(), std::min(bytes.size(), bytes_.size()));
    }
  }
  int32_t Number(size_t at, FieldWidth width) const {
    switch (width) {
      case FieldWidth::kU8: return bytes_[at];
      case FieldWidth::kI8: return static_cast<int8_t>(bytes_[at]);
      case FieldWidth::kU16: return U16(at);
      case FieldWidth::kI16: return static_cast<int16_t>(U16(at));
      case FieldWidth::kU32: {
        const uint32_t v = U16(at) | (static_cast<uint32_t>(U16(at + 2)) << 16);
        return static_cast<int32_t>(v);
      }
      default: return 0;
    }
  }
  // A NUL-padded text field; a field without a NUL is the whole field.
  AnsiString Text(size_t at, size_t size) const {
    platform::ByteReader reader(bytes_.data() + at, size);
    return reader.FixedString(size);
  }
  HotRect Rect(size_t at) const {
    HotRect rect;
    rect.left = Number(at, FieldWidth::kI16);
    rect.top = Number(at + 2, FieldWidth::kI16);
    rect.right = Number(at + 4, FieldWidth::kI16);
    rect.bottom = Number(at + 6, FieldWidth::kI16);
    return rect;
  }

 private:
  int32_t U16(size_t at) const { return bytes_[at] | (bytes_[at + 1] << 8); }
  std::array<uint8_t, kGameDescriptionSize> bytes_{};
};

// Every field of the byte map, as stored.
void ReadFields(const Description& d, const DescriptionValues& values) {
  for (const DescriptionField& field : GameDescriptionFields()) {
    for (int i = 0; i < field.count; ++i) {
      const size_t at = field.offset + static_cast<size_t>(field.stride) * i;
      if (int32_t* number = FieldNumber(values, field, i)) {
        *number = d.Number(at, field.width);
      } else if (AnsiString* text = FieldText(values, field, i)) {
        *text = d.Text(at, field.text_size);
      } else if (HotRect* rect = FieldRect(values, field, i)) {
        *rect = d.Rect(at);
      }
    }
  }
}

bool AllPositive(const HotRect& r) { return r.left > 0 && r.top > 0 && r.right > 0 && r.bottom > 0; }

void ApplyScreenPreset(int32_t preset, GameConfig& c) {
  static constexpr int32_t kPresets[4][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}};
  if (preset < 4) {
    c.ScreenWidth = kPresets[preset][0];
    c.ScreenHeight = kPresets[preset][1];
  }
  // A size the window cannot have falls back to the first preset.
  if (c.ScreenWidth <= 0 || c.ScreenHeight <= 0) {
    c.ScreenWidth = kPresets[0][0];
    c.ScreenHeight = kPresets[0][1];
  }
}

// Values worked out from the stored ones; those that need the screen size use the final size.
void DeriveValues(int32_t preset, GameConfig& c) {
  auto& cfg = c.Cfg;
  for (int i = 0; i < 4; ++i) c.Names[i] = c.DefaultNames[i];
  ApplyScreenPreset(preset, c);
  c.WindowResizeMode = cfg[kCfgWindowResizeMode];
  cfg[kCfgCharacterLine] = cfg[kCfgCharacterLine] * c.ScreenHeight / 100;
  cfg[170] = cfg[169];  // one byte fills both
  if (cfg[kCfgCharacterXUnit] == 1) {
    for (int i = 0; i < 15; ++i)
      cfg[kCfgCharacterX + i] = cfg[kCfgCharacterX + i] * c.ScreenWidth / 100;
  }
  for (int i = 0; i < 6; ++i) cfg[kCfgKeyDisable + i] = c.KeyDisable[i];
}

// A region is in use when all four sides are positive; a named one needs its name, an option
// needs its group's variable code. Slots 71 and 72 are always in use.
void SetHotRectKinds(GameConfig& c) {
  auto& slots = c.HotRects;
  for (int i = 0; i < 100; ++i) slots[i].kind = 0;
  for (const DescriptionField& field : GameDescriptionFields()) {
    if (field.target != FieldTarget::kHotRect) continue;
    for (int i = 0; i < field.count; ++i) {
      HotRect& slot = slots[field.index + i];
      slot.kind = AllPositive(slot) ? 1 : 0;
    }
  }
  for (int i = 0; i < kHotRectNameCount; ++i) {
    HotRect& slot = slots[32 + i];
    if (c.HotRectName[i].empty()) slot.kind = 0;
    if (slot.kind != 1) c.HotRectName[i] = AnsiString();
  }
  // Variable codes are 16-bit unsigned: G, L and S codes lie above 32767.
  for (int group = 0; group < 4; ++group) {
    for (int j = 0; j < 4; ++j) {
      if (c.HotRectGroup[group] == 0) slots[48 + 4 * group + j].kind = 0;
    }
  }
  slots[71].kind = 1;
  slots[72].kind = 1;
}

void ReplaceZeros(GameConfig& c) {
  auto& cfg = c.Cfg;
  if (cfg[kCfgSaveColumns] == 0) cfg[kCfgSaveColumns] = 2;
  if (cfg[kCfgSaveRows] == 0) cfg[kCfgSaveRows] = 5;
  for (int i = kCfgVoiceVolumes; i < kCfgVoiceVolumes + kHotRectNameCount; ++i) {
    if (cfg[i] == 0) cfg[i] = 256;
  }
  if (cfg[kCfgAutoSpeed] == 0) cfg[kCfgAutoSpeed] = 127;
  if (cfg[kCfgTextSpeed] == 0) cfg[kCfgTextSpeed] = 100;
  cfg[95] = 0;
  if (c.RegistryKey.empty()) c.RegistryKey = c.GameTitle;
  if (c.RegistrySection.empty()) c.RegistrySection = c.WindowCaption;
}

}  // namespace

bool ReadGameDescriptionFile(const std::string& path, std::vector<uint8_t>& bytes,
                             uint64_t& file_size) {
  const platform::ReadOnlyFile file(path);
  const std::optional<uint64_t> size = file.Size();
  if (!size) return false;
  bytes.assign(static_cast<size_t>(std::min<uint64_t>(*size, kGameDescriptionSize)), 0);
  if (!file.ReadAt(0, bytes)) return false;
  file_size = *size;
  return true;
}

std::string GameDescriptionFault(uint64_t file_size, const GameConfig& config) {
  if (file_size != kGameDescriptionSize) {
    return std::to_string(file_size) + " bytes, where a game description has " +
           std::to_string(kGameDescriptionSize);
  }
  const struct {
    const char* name;
    int32_t value;
    int32_t last;
  } modes[] = {
      {"message-wait mode", config.Cfg[kCfgMessageWaitMode], kMessageWaitPageOrEmptyLine},
      {"speaker-bracket mode", config.Cfg[kCfgSpeakerBracketMode], kBracketsWholeLine},
  };
  for (const auto& mode : modes) {
    if (mode.value < 0 || mode.value > mode.last) {
      return std::string("its ") + mode.name + " is " + std::to_string(mode.value) +
             ", where the modes are 0 to " + std::to_string(mode.last);
    }
  }
  return {};
}

void ParseGameDescription(std::span<const uint8_t> bytes, GameConfig& config) {
  config = GameConfig{};
  int32_t preset = 0;
  ReadFields(Description(bytes), DescriptionValues{config, preset});
  DeriveValues(preset, config);
  SetHotRectKinds(config);
  ReplaceZeros(config);
}

namespace {

constexpr const char* kGameSetDir = "GAME_SET_DIR";
// A name the name entry can store, and a face name the font layer accepts.
constexpr size_t kMaxStoredName = 16;
constexpr size_t kMaxFontName = 31;
constexpr int32_t kMaxFullScreenSize = 16384;
constexpr size_t kMaxPathSize = 4096;

AnsiString GameKeyPath() { return "Software\\" + g.Config.RegistryKey; }

// A stored text is used when it is short enough and holds no control bytes; otherwise the
// default applies, as for a missing value.
AnsiString CheckedText(AnsiString text, const AnsiString& fallback, size_t max_size) {
  if (text.size() > max_size) return fallback;
  for (char c : text) {
    if (static_cast<uint8_t>(c) < 0x20) return fallback;
  }
  return text;
}

AnsiString ReadTextSetting(const platform::RegIniFile& key, const char* name,
                           const AnsiString& fallback, size_t max_size) {
  return CheckedText(platform::RegIniReadText(key, g.Config.RegistrySection, name, fallback),
                     fallback, max_size);
}

// A default from the game description that is itself out of range counts as `fallback`.
int32_t InRange(int32_t value, int32_t min, int32_t max, int32_t fallback) {
  return value < min || value > max ? fallback : value;
}

int32_t ReadNumberSetting(const platform::RegIniFile& key, const char* name,
                          int32_t default_value, int32_t min, int32_t max) {
  return key.ReadIntegerInRange(g.Config.RegistrySection, name, default_value, min, max);
}


// The game starts with any description; one that is no whole game description (kyve-make
// refuses it) is said on stderr, so that a cut-short file is not taken for the game's layout.
void TellDescriptionFault(const std::string& path, uint64_t size) {
  const std::string fault = GameDescriptionFault(size, g.Config);
  if (fault.empty()) return;
  const uint64_t whole = kGameDescriptionSize;
  const char* started = size < whole   ? "the bytes it lacks are read as 0"
                        : size > whole ? "the bytes past 2048 are not read"
                                       : "the game starts with it as it is";
  std::fprintf(stderr, "kyve: %s: not a game description kyve-make accepts (%s); %s\n",
               path.c_str(), fault.c_str(), started);
}

}  // namespace

AnsiString ChooseGameFolder(std::string_view argument_folder) {
  if (!argument_folder.empty()) return AnsiString(argument_folder);
  const platform::RegIniFile key = platform::OpenRegIniKey(kEngineSettingsKey);
  // The folder is an operating-system path, taken as stored.
  return CheckedText(key.ReadSystemPath(kEngineSettingsSection, kGameSetDir), "", kMaxPathSize);
}

int ReadConfiguration(std::string_view argument_folder) {
  const AnsiString folder = ChooseGameFolder(argument_folder);
  // A GAME_SET_DIR that cannot be entered leaves the current folder as it was; a folder named
  // on the command line that cannot be entered has no game description to offer.
  if (!folder.empty() && !platform::SetCurrentFolder(folder) && !argument_folder.empty()) {
    return 1;
  }
  std::optional<std::string> path = platform::ResolvePath(kGameDescriptionFile);
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  if (!path || !ReadGameDescriptionFile(*path, bytes, size)) return 1;
  ParseGameDescription(bytes, g.Config);
  TellDescriptionFault(*path, size);
  ReadUserSettings();
  return 0;
}

void ReadUserSettings() {
  GameConfig& c = g.Config;
  const auto& cfg = c.Cfg;
  const platform::RegIniFile key = platform::OpenRegIniKey(GameKeyPath());
  // The disc folder is a folder of the operating system, like the game folder.
  g.CDDir = CheckedText(key.ReadSystemPath(c.RegistrySection, "CDDir"), "", kMaxPathSize);
  g.ScreenMode = ReadNumberSetting(key, "CFG_SCR", InRange(cfg[kCfgScreenMode], 0, 3, 0), 0, 3);
  g.Settings.SoundGlobal =
      ReadNumberSetting(key, "SOUND_GLOBAL", InRange(cfg[kCfgSoundGlobal], 0, 1, 0), 0, 1);
  g.Settings.FullScreenX = ReadNumberSetting(key, "FS_X", 0, 0, kMaxFullScreenSize);
  g.Settings.FullScreenY = ReadNumberSetting(key, "FS_Y", 0, 0, kMaxFullScreenSize);
  g.Settings.FontPrimitive = platform::RegIniReadNumber(key, c.RegistrySection, "FONT_PRIMITIVE", 0);
  c.Names[0] = ReadTextSetting(key, "NAME1", c.DefaultNames[0], kMaxStoredName);
  g.Settings.NameChanged = c.Names[0] != c.DefaultNames[0] ? 1 : 0;
  g.FontName = ReadTextSetting(key, "FONT_NAME", "", kMaxFontName);
  g.Settings.FontAdjust = ReadNumberSetting(key, "FONT_ADJ", 0, 0, 2);
  static constexpr int32_t kSizeStep[3] = {0, 2, -2};
  g.FontSizeBase = cfg[kCfgFontSize] + kSizeStep[g.Settings.FontAdjust];
}

int32_t ReadGameSettingNumber(const char* name, int32_t default_value, int32_t min, int32_t max) {
  const platform::RegIniFile key = platform::OpenRegIniKey(GameKeyPath());
  return ReadNumberSetting(key, name, default_value, min, max);
}

void WriteGameSettingNumber(const char* name, int32_t value) {
  platform::RegIniFile key = platform::OpenRegIniKey(GameKeyPath());
  platform::RegIniWriteNumber(key, g.Config.RegistrySection, name, value);
}

AnsiString ReadGameSettingText(const char* name, size_t max_size) {
  const platform::RegIniFile key = platform::OpenRegIniKey(GameKeyPath());
  return ReadTextSetting(key, name, "", max_size);
}

void WriteGameSettingText(const char* name, const AnsiString& value) {
  platform::RegIniFile key = platform::OpenRegIniKey(GameKeyPath());
  platform::RegIniWriteText(key, g.Config.RegistrySection, name, value);
}

std::string GameFileName() {
  const AnsiString& key = g.Config.RegistryKey.empty() ? g.Config.GameTitle : g.Config.RegistryKey;
  return platform::SafeFileNameFrom(key);
}

}  // namespace core
