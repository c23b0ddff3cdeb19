// The byte map of the game description "_CONFIG.KYV": each field's offset, width and the value
// of GameConfig it fills, one table for the engine's reader and the tools that write the file.
#pragma once

#include <cstdint>
#include <span>

#include "core/game_config.h"

namespace core {

// How a field is stored: little-endian integers widened with their own sign, a NUL-padded
// text of `text_size` bytes, or a rectangle of four int16 (left, top, right, bottom).
enum class FieldWidth : uint8_t { kU8, kI8, kU16, kI16, kU32, kText, kRect };

// The value of GameConfig a field fills; `index` of the field counts within it.
enum class FieldTarget : uint8_t {
  kCfg,
  kGameTitle,
  kWindowCaption,
  kRegistryKey,
  kRegistrySection,
  kDefaultNames,
  kBgmLoopStart,
  kScreenWidth,
  kScreenHeight,
  kScreenPreset,  // not kept in GameConfig: it picks ScreenWidth and ScreenHeight
  kFaceLayout,
  kQuickButtonZoomMax,
  kHotRect,
  kHotRectName,
  kHotRectGroup,
  kVolumeLink,
  kConfigScreenLayout,
  kKeyDisable,
};

// A run of `count` values of one width: value i lies at offset + i * stride and fills
// element index + i of the target (a Cfg index, a HotRect slot, a name ...).
struct DescriptionField {
  const char* name;
  uint16_t offset;
  FieldWidth width;
  FieldTarget target;
  int16_t index = 0;
  uint8_t count = 1;
  uint8_t stride = 0;
  uint8_t text_size = 0;
};

// Every field the engine reads, as stored: derived values (the preset's screen size, the
// percentages of Cfg[202] and the character positions, Cfg[170], HotRect kinds, zeros read as
// defaults) are worked out by the reader after the table is read.
std::span<const DescriptionField> GameDescriptionFields();

// Where the values of a description live while it is read or written.
struct DescriptionValues {
  GameConfig& config;
  int32_t& screen_preset;
};

// Element i of a field's run: a number (null for texts and rectangles), a text (null unless
// kText) or a rectangle (null unless kRect).
int32_t* FieldNumber(const DescriptionValues& values, const DescriptionField& field, int i);
AnsiString* FieldText(const DescriptionValues& values, const DescriptionField& field, int i);
HotRect* FieldRect(const DescriptionValues& values, const DescriptionField& field, int i);

}  // namespace core
