// Reading the game description "_CONFIG.KYV" into GameConfig, and the user settings of the
// engine's and the game's keys.
#include "core/configuration.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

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
  int32_t U8(size_t at) const { return bytes_[at]; }
  int32_t I8(size_t at) const { return static_cast<int8_t>(bytes_[at]); }
  int32_t U16(size_t at) const { return bytes_[at] | (bytes_[at + 1] << 8); }
  int32_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  int32_t U32(size_t at) const {
    uint32_t v = bytes_[at] | (bytes_[at + 1] << 8) | (bytes_[at + 2] << 16) |
                 (static_cast<uint32_t>(bytes_[at + 3]) << 24);
    return static_cast<int32_t>(v);
  }
  // A NUL-padded text field; a field without a NUL is the whole field.
  AnsiString Text(size_t at, size_t size) const {
    platform::ByteReader reader(bytes_.data() + at, size);
    return reader.FixedString(size);
  }

 private:
  std::array<uint8_t, kGameDescriptionSize> bytes_{};
};

void ReadRect(const Description& d, size_t at, HotRect& rect) {
  rect.left = d.I16(at);
  rect.top = d.I16(at + 2);
  rect.right = d.I16(at + 4);
  rect.bottom = d.I16(at + 6);
}

bool AllPositive(const HotRect& r) { return r.left > 0 && r.top > 0 && r.right > 0 && r.bottom > 0; }

void ReadScreenSize(const Description& d, GameConfig& c) {
  static constexpr int32_t kPresets[4][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}};
  c.ScreenWidth = d.I16(512);
  c.ScreenHeight = d.I16(514);
  const int32_t preset = d.U8(520);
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

void ReadTextsAndScreen(const Description& d, GameConfig& c) {
  c.GameTitle = d.Text(0, 64);
  c.WindowCaption = d.Text(64, 64);
  c.RegistryKey = d.Text(128, 32);
  c.RegistrySection = d.Text(160, 32);
  for (int i = 0; i < 4; ++i) {
    c.Names[i] = d.Text(192 + 16 * i, 16);
    c.DefaultNames[i] = c.Names[i];
  }
  for (int i = 0; i < kBgmTrackCount; ++i) c.BgmLoopStart[i] = d.U16(384 + 2 * i);
  c.Cfg[14] = d.U8(516);
  c.Cfg[15] = d.U8(517);
  c.Cfg[16] = d.U8(518);
  ReadScreenSize(d, c);
}

void ReadMessageAndScreenLayout(const Description& d, GameConfig& c) {
  auto& cfg = c.Cfg;
  cfg[89] = d.U8(521);
  cfg[90] = d.U8(522);
  cfg[91] = d.U8(523);
  cfg[92] = d.U8(524);
  cfg[42] = d.U8(525);
  cfg[51] = d.U8(526);
  cfg[94] = d.U8(527);
  c.WindowResizeMode = cfg[94];
  for (int i = 0; i < 12; ++i) cfg[17 + i] = d.I16(528 + 2 * i);
  cfg[200] = d.U8(552);
  cfg[201] = d.U8(553);
  cfg[202] = d.U8(554) * c.ScreenHeight / 100;
  c.FaceLayout[0] = d.U8(555);
  c.FaceLayout[1] = d.U8(556);
  c.FaceLayout[2] = d.I8(557);
  c.FaceLayout[3] = d.I8(558);
  c.FaceLayout[4] = d.U8(559);
  for (int i = 0; i < 12; ++i) cfg[29 + i] = d.I16(560 + 2 * i);
  cfg[93] = d.U8(588);
  cfg[85] = d.U8(589);
  cfg[86] = d.U8(590);
  cfg[41] = d.U8(591);
  for (int i = 0; i < 8; ++i) cfg[43 + i] = d.I16(592 + 2 * i);
  cfg[87] = d.I16(616);
  cfg[88] = d.I16(618);
  c.QuickButtonZoomMax = d.U8(622);
  cfg[52] = d.U8(623);
  for (int i = 0; i < 16; ++i) {
    cfg[53 + i] = d.I16(624 + 4 * i);
    cfg[69 + i] = d.I16(626 + 4 * i);
  }
  cfg[256] = d.U8(704);
  for (int i = 0; i < 15; ++i) {
    const int32_t value = d.I16(706 + 2 * i);
    cfg[241 + i] = cfg[256] == 1 ? value * c.ScreenWidth / 100 : value;
  }
}

void ReadHotRects(const Description& d, GameConfig& c) {
  auto& slots = c.HotRects;
  for (int i = 0; i < 100; ++i) slots[i].kind = 0;
  auto fill = [&](int slot, size_t at) {
    ReadRect(d, at, slots[slot]);
    slots[slot].kind = AllPositive(slots[slot]) ? 1 : 0;
  };
  fill(72, 736);
  for (int i = 0; i < 32; ++i) fill(i, 760 + 8 * i);
  fill(71, 1016);
  for (int i = 0; i < kHotRectNameCount; ++i) {
    const int slot = 32 + i;
    fill(slot, 1028 + 12 * i);
    AnsiString name = d.Text(1024 + 12 * i, 4);
    if (name.empty()) slots[slot].kind = 0;
    c.HotRectName[i] = slots[slot].kind == 1 ? name : AnsiString();
  }
  for (int group = 0; group < 4; ++group) {
    // Variable codes are 16-bit unsigned: G, L and S codes lie above 32767.
    c.HotRectGroup[group] = d.U16(1216 + 34 * group);
    for (int j = 0; j < 4; ++j) {
      const int slot = 48 + 4 * group + j;
      fill(slot, 1218 + 34 * group + 8 * j);
      if (c.HotRectGroup[group] == 0) slots[slot].kind = 0;
    }
  }
  for (int i = 0; i < 7; ++i) fill(82 + i, 1352 + 8 * i);
  for (int i = 0; i < 7; ++i) fill(64 + i, 1408 + 8 * i);
  for (int i = 0; i < 9; ++i) fill(73 + i, 1600 + 8 * i);
  slots[71].kind = 1;
  slots[72].kind = 1;
}

void ReadSaveAndSystemLayout(const Description& d, GameConfig& c) {
  auto& cfg = c.Cfg;
  c.VolumeLink = d.U8(1464);
  for (int i = 0; i < 14; ++i) cfg[111 + i] = d.I16(1472 + 2 * i);
  cfg[129] = d.U8(1500);
  cfg[125] = d.I16(1504);
  cfg[126] = d.I16(1506);
  cfg[127] = d.I16(1508);
  cfg[128] = d.I16(1510);
  for (int i = 0; i < 8; ++i) cfg[130 + i] = d.I16(1512 + 2 * i);
  for (int i = 0; i < 5; ++i) cfg[176 + i] = d.U8(1528 + i);
  for (int i = 0; i < 3; ++i) cfg[173 + i] = d.U8(1533 + i);
  cfg[203] = d.U8(1544);
  for (int i = 0; i < 5; ++i) cfg[204 + i] = d.U8(1545 + i);
  for (int i = 0; i < 7; ++i) cfg[193 + i] = d.I16(1552 + 2 * i);
  for (int i = 0; i < 16; ++i) cfg[209 + i] = d.U8(1568 + i);  // 209 to 224
  for (int i = 0; i < 16; ++i) cfg[225 + i] = d.U8(1584 + i);
  for (int i = 0; i < 6; ++i) c.ConfigScreenLayout[i] = d.I16(1672 + 2 * i);
  for (int i = 0; i < 24; ++i) cfg[138 + i] = d.I16(1696 + 2 * i);
  for (int i = 0; i < 3; ++i) {
    cfg[162 + i] = d.I16(1744 + 4 * i);
    cfg[165 + i] = d.I16(1746 + 4 * i);
  }
  cfg[168] = d.U8(1758);
  cfg[169] = d.U8(1759);
  cfg[170] = d.U8(1759);
  cfg[171] = d.I16(1760);
  cfg[172] = d.I16(1762);
  for (int i = 0; i < 14; ++i) cfg[96 + i] = d.I16(1792 + 2 * i);
  cfg[110] = d.U8(1820);
  for (int i = 0; i < 8; ++i) cfg[181 + i] = d.U32(1824 + 4 * i);
  for (int i = 0; i < 6; ++i) {
    c.KeyDisable[i] = d.U8(1856 + i);
    cfg[kCfgKeyDisable + i] = c.KeyDisable[i];
  }
  cfg[189] = d.I16(1872);
  cfg[190] = d.I16(1874);
  cfg[191] = d.U8(1876);
  cfg[192] = d.U8(1877);
}

void ReplaceZeros(GameConfig& c) {
  auto& cfg = c.Cfg;
  if (cfg[176] == 0) cfg[176] = 2;
  if (cfg[177] == 0) cfg[177] = 5;
  for (int i = 225; i <= 240; ++i) {
    if (cfg[i] == 0) cfg[i] = 256;
  }
  if (cfg[220] == 0) cfg[220] = 127;
  if (cfg[221] == 0) cfg[221] = 100;
  cfg[95] = 0;
  if (c.RegistryKey.empty()) c.RegistryKey = c.GameTitle;
  if (c.RegistrySection.empty()) c.RegistrySection = c.WindowCaption;
}

}  // namespace

void ParseGameDescription(std::span<const uint8_t> bytes, GameConfig& config) {
  config = GameConfig{};
  const Description d(bytes);
  ReadTextsAndScreen(d, config);
  ReadMessageAndScreenLayout(d, config);
  ReadHotRects(d, config);
  ReadSaveAndSystemLayout(d, config);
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
  if (!path || !platform::FileExists(*path)) return 1;
  std::optional<std::vector<uint8_t>> bytes =
      platform::ReadFileRange(*path, 0, kGameDescriptionSize);
  if (!bytes) bytes = platform::ReadWholeFile(*path, kGameDescriptionSize);
  if (!bytes) return 1;
  ParseGameDescription(*bytes, g.Config);
  ReadUserSettings();
  return 0;
}

void ReadUserSettings() {
  GameConfig& c = g.Config;
  const auto& cfg = c.Cfg;
  const platform::RegIniFile key = platform::OpenRegIniKey(GameKeyPath());
  // The disc folder is a folder of the operating system, like the game folder.
  g.CDDir = CheckedText(key.ReadSystemPath(c.RegistrySection, "CDDir"), "", kMaxPathSize);
  g.ScreenMode = ReadNumberSetting(key, "CFG_SCR", InRange(cfg[209], 0, 3, 0), 0, 3);
  g.Settings.SoundGlobal = ReadNumberSetting(key, "SOUND_GLOBAL", InRange(cfg[215], 0, 1, 0), 0, 1);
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

void WriteGameSettingText(const char* name, const AnsiString& value) {
  platform::RegIniFile key = platform::OpenRegIniKey(GameKeyPath());
  platform::RegIniWriteText(key, g.Config.RegistrySection, name, value);
}

std::string GameFileName() {
  const AnsiString& key = g.Config.RegistryKey.empty() ? g.Config.GameTitle : g.Config.RegistryKey;
  return platform::SafeFileNameFrom(key);
}

}  // namespace core
