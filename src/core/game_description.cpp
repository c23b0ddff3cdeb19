// The game description's byte map and the places of GameConfig its fields fill.
#include "core/game_description.h"

#include <array>

namespace core {

namespace {

using W = FieldWidth;
using T = FieldTarget;

// Each entry gives name, offset, width and target, then index, count, stride and text_size, with
// defaults for a single value. Runs may interleave: "named region names" (4-byte texts) and "named
// regions" (8-byte rectangles) share a stride of 12, so record k holds its name at 1024 + 12k and
// its rectangle at 1028 + 12k. Each option group takes 34 bytes: a u16 code at 1216 + 34g, then
// four rectangles from 1218 + 34g, so group 1 starts at 1250 with rectangles from 1252.
constexpr DescriptionField kFields[] = {
    {"title", 0, W::kText, T::kGameTitle, 0, 1, 0, 64},
    {"window caption", 64, W::kText, T::kWindowCaption, 0, 1, 0, 64},
    {"settings key", 128, W::kText, T::kRegistryKey, 0, 1, 0, 32},
    {"settings section", 160, W::kText, T::kRegistrySection, 0, 1, 0, 32},
    {"character names", 192, W::kText, T::kDefaultNames, 0, 4, 16, 16},
    {"music loop starts", 384, W::kU16, T::kBgmLoopStart, 0, kBgmTrackCount, 2},
    {"screen width", 512, W::kI16, T::kScreenWidth},
    {"screen height", 514, W::kI16, T::kScreenHeight},
    {"font face", 516, W::kU8, T::kCfg, kCfgFontFace},
    {"prefer Meiryo", 517, W::kU8, T::kCfg, kCfgPreferMeiryo},
    {"font size", 518, W::kU8, T::kCfg, kCfgFontSize},
    {"screen size preset", 520, W::kU8, T::kScreenPreset},
    {"unused 89", 521, W::kU8, T::kCfg, 89},
    {"indent", 522, W::kU8, T::kCfg, kCfgIndent},
    {"grid from text area", 523, W::kU8, T::kCfg, kCfgGridFromTextArea},
    {"message wait mode", 524, W::kU8, T::kCfg, kCfgMessageWaitMode},
    {"name centred", 525, W::kU8, T::kCfg, kCfgNameCentred},
    {"speaker bracket mode", 526, W::kU8, T::kCfg, kCfgSpeakerBracketMode},
    {"window resize mode", 527, W::kU8, T::kCfg, kCfgWindowResizeMode},
    {"message window type 0", 528, W::kI16, T::kCfg, kCfgPitchX, 12, 2},
    {"character placement", 552, W::kU8, T::kCfg, kCfgCharacterPlacement},
    {"character anchor", 553, W::kU8, T::kCfg, kCfgCharacterAnchor},
    {"character line", 554, W::kU8, T::kCfg, kCfgCharacterLine},
    {"face layout", 555, W::kU8, T::kFaceLayout, 0, 2, 1},
    {"face offsets", 557, W::kI8, T::kFaceLayout, 2, 2, 1},
    {"face layout 4", 559, W::kU8, T::kFaceLayout, 4},
    {"message window type 1", 560, W::kI16, T::kCfg, kCfgPitchX + kCfgType1, 12, 2},
    {"unused 93", 588, W::kU8, T::kCfg, 93},
    {"click icon frames", 589, W::kU8, T::kCfg, kCfgClickIconFrames},
    {"screen value 86", 590, W::kU8, T::kCfg, 86},
    {"name without plate", 591, W::kU8, T::kCfg, kCfgNameWithoutPlate},
    {"name plate layout", 592, W::kI16, T::kCfg, 43, 8, 2},
    {"screen value 87", 616, W::kI16, T::kCfg, 87},
    {"screen value 88", 618, W::kI16, T::kCfg, 88},
    {"quick button zoom", 622, W::kU8, T::kQuickButtonZoomMax},
    {"quick buttons on screen", 623, W::kU8, T::kCfg, kCfgQuickButtonsOnScreen},
    {"quick button x", 624, W::kI16, T::kCfg, kCfgQuickButtonX, 16, 4},
    {"quick button y", 626, W::kI16, T::kCfg, kCfgQuickButtonY, 16, 4},
    {"character x unit", 704, W::kU8, T::kCfg, kCfgCharacterXUnit},
    {"character x", 706, W::kI16, T::kCfg, kCfgCharacterX, 15, 2},
    {"settings region 72", 736, W::kRect, T::kHotRect, 72},
    {"settings regions", 760, W::kRect, T::kHotRect, 0, 32, 8},
    {"settings region 71", 1016, W::kRect, T::kHotRect, 71},
    {"named region names", 1024, W::kText, T::kHotRectName, 0, kHotRectNameCount, 12, 4},
    {"named regions", 1028, W::kRect, T::kHotRect, 32, kHotRectNameCount, 12},
    {"option group codes", 1216, W::kU16, T::kHotRectGroup, 0, 4, 34},
    {"option group 0", 1218, W::kRect, T::kHotRect, 48, 4, 8},
    {"option group 1", 1252, W::kRect, T::kHotRect, 52, 4, 8},
    {"option group 2", 1286, W::kRect, T::kHotRect, 56, 4, 8},
    {"option group 3", 1320, W::kRect, T::kHotRect, 60, 4, 8},
    {"settings regions 82", 1352, W::kRect, T::kHotRect, 82, 7, 8},
    {"settings regions 64", 1408, W::kRect, T::kHotRect, 64, 7, 8},
    {"volume link", 1464, W::kU8, T::kVolumeLink},
    {"save panel layout", 1472, W::kI16, T::kCfg, kCfgSavePanelWidth, 14, 2},
    {"save screen 129", 1500, W::kU8, T::kCfg, 129},
    {"thumbnail width", 1504, W::kI16, T::kCfg, kCfgThumbnailWidth},
    {"thumbnail height", 1506, W::kI16, T::kCfg, kCfgThumbnailHeight},
    {"save screen 127", 1508, W::kI16, T::kCfg, 127, 2, 2},
    {"save screen 130", 1512, W::kI16, T::kCfg, 130, 8, 2},
    {"save columns", 1528, W::kU8, T::kCfg, kCfgSaveColumns},
    {"save rows", 1529, W::kU8, T::kCfg, kCfgSaveRows},
    {"save pages", 1530, W::kU8, T::kCfg, kCfgSavePages},
    {"auto save page", 1531, W::kU8, T::kCfg, kCfgAutoSavePage},
    {"quick save page", 1532, W::kU8, T::kCfg, kCfgQuickSavePage},
    {"save screen 173", 1533, W::kU8, T::kCfg, 173, 3, 1},
    {"window opacity", 1544, W::kU8, T::kCfg, kCfgWindowOpacity},
    {"volumes", 1545, W::kU8, T::kCfg, kCfgVolumes, 5, 1},
    {"confirmation panel", 1552, W::kI16, T::kCfg, 193, 7, 2},
    {"screen mode", 1568, W::kU8, T::kCfg, kCfgScreenMode},
    {"setting defaults", 1569, W::kU8, T::kCfg, 210, 6, 1},
    {"setting defaults 216", 1575, W::kU8, T::kCfg, 216, 4, 1},
    {"auto speed", 1579, W::kU8, T::kCfg, kCfgAutoSpeed},
    {"text speed", 1580, W::kU8, T::kCfg, kCfgTextSpeed},
    {"setting defaults 222", 1581, W::kU8, T::kCfg, 222, 3, 1},
    {"voice volumes", 1584, W::kU8, T::kCfg, kCfgVoiceVolumes, kHotRectNameCount, 1},
    {"settings regions 73", 1600, W::kRect, T::kHotRect, 73, 9, 8},
    {"settings screen layout", 1672, W::kI16, T::kConfigScreenLayout, 0, 6, 2},
    {"save screen 138", 1696, W::kI16, T::kCfg, 138, 24, 2},
    {"slot picture x", 1744, W::kI16, T::kCfg, 162, 3, 4},
    {"slot picture y", 1746, W::kI16, T::kCfg, 165, 3, 4},
    {"save slot 168", 1758, W::kU8, T::kCfg, 168},
    {"save slot 169", 1759, W::kU8, T::kCfg, 169},
    {"save screen 171", 1760, W::kI16, T::kCfg, 171, 2, 2},
    {"backlog layout", 1792, W::kI16, T::kCfg, 96, 14, 2},
    {"backlog 110", 1820, W::kU8, T::kCfg, 110},
    {"text colours", 1824, W::kU32, T::kCfg, kCfgTextColours, 8, 4},
    {"key disable", 1856, W::kU8, T::kKeyDisable, 0, 6, 1},
    {"choice layout", 1872, W::kI16, T::kCfg, 189, 2, 2},
    {"choice layout 191", 1876, W::kU8, T::kCfg, 191},
    {"unused 192", 1877, W::kU8, T::kCfg, 192},
};

}  // namespace

// The span views the static table directly, so it stays valid for the whole program and the table
// is not copied.
std::span<const DescriptionField> GameDescriptionFields() { return kFields; }

// Resolves element i of a numeric field to the int32_t it is read into or written from. Targets
// that hold one value ignore i and give the same address each time: screen width and height, the
// preset, the zoom maximum and the volume link. Array targets add i to the field's index. Text and
// rectangle targets fall to the default and give null.
int32_t* FieldNumber(const DescriptionValues& values, const DescriptionField& field, int i) {
  // DescriptionValues holds references, so its constness does not reach the GameConfig and the
  // pointers returned are writable.
  GameConfig& c = values.config;
  // For example, "confirmation panel" has index 193 and count 7, so i = 6 reaches Cfg[199], read
  // from offset 1552 + 6 × 2 = 1564.
  const int at = field.index + i;
  switch (field.target) {
    case T::kCfg: return &c.Cfg[at];
    case T::kBgmLoopStart: return &c.BgmLoopStart[at];
    case T::kScreenWidth: return &c.ScreenWidth;
    case T::kScreenHeight: return &c.ScreenHeight;
    case T::kScreenPreset: return &values.screen_preset;
    case T::kFaceLayout: return &c.FaceLayout[at];
    case T::kQuickButtonZoomMax: return &c.QuickButtonZoomMax;
    case T::kHotRectGroup: return &c.HotRectGroup[at];
    case T::kVolumeLink: return &c.VolumeLink;
    case T::kConfigScreenLayout: return &c.ConfigScreenLayout[at];
    case T::kKeyDisable: return &c.KeyDisable[at];
    default: return nullptr;
  }
}

// Same lookup for texts: the four single texts ignore i, while character names and named-region
// names index their arrays. "character names" with i = 2 gives DefaultNames[2], whose 16 bytes
// start at 192 + 2 × 16 = 224. Any numeric or rectangle target gives null.
AnsiString* FieldText(const DescriptionValues& values, const DescriptionField& field, int i) {
  GameConfig& c = values.config;
  const int at = field.index + i;
  switch (field.target) {
    case T::kGameTitle: return &c.GameTitle;
    case T::kWindowCaption: return &c.WindowCaption;
    case T::kRegistryKey: return &c.RegistryKey;
    case T::kRegistrySection: return &c.RegistrySection;
    case T::kDefaultNames: return &c.DefaultNames[at];
    case T::kHotRectName: return &c.HotRectName[at];
    default: return nullptr;
  }
}

// Only kHotRect fields have a rectangle, and the slot is index + i. "option group 2" (index 56,
// stride 8) at i = 3 fills HotRects[59] from offset 1286 + 24 = 1310. "settings regions" (index 0,
// count 32) fills slots 0 to 31 and ends at 1016, where "settings region 71" begins.
HotRect* FieldRect(const DescriptionValues& values, const DescriptionField& field, int i) {
  return field.target == T::kHotRect ? &values.config.HotRects[field.index + i] : nullptr;
}

}  // namespace core
