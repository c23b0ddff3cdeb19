// The two save file layouts: the global file (read-text and seen-picture bits, E flags, user
// settings, global bytes, under a check value) and the slot file (text block, thumbnail, banks).
// Building and taking apart only; which files are read and written is save_files.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"
#include "script/variables.h"

namespace screens {

using platform::AnsiString;

// ---- Global file --------------------------------------------------------------------------
constexpr size_t kGlobalReadLines = 4;
constexpr size_t kGlobalSeenPictures = 65540;
constexpr size_t kGlobalReservedFlags = 67588;
constexpr size_t kGlobalEFlags = 68100;
constexpr size_t kGlobalSettings = 68225;
constexpr size_t kGlobalCheck = 68625;      // covers every byte before it
constexpr size_t kGlobalBytes = 68629;      // B20000-B29999, not covered
constexpr size_t kGlobalSaveSize = 78629;

// True when `file` is a whole global save whose check value matches.
bool GlobalSaveSound(std::span<const uint8_t> file);
// The global file to write: the bits of `old` (a sound file, or empty) ORed with the memory's,
// the settings, the check value and the global bytes of `banks`.
std::vector<uint8_t> BuildGlobalSave(std::span<const uint8_t> old, const script::VariableBanks& banks);
// Takes a sound global file into the banks: bit arrays and E flags ORed in, G0-G99 and
// B20000-B29999 copied. False (banks untouched) when the file is not sound.
bool ReadGlobalSave(std::span<const uint8_t> file, script::VariableBanks& banks);

// ---- Slot file ----------------------------------------------------------------------------
constexpr size_t kTextBlockSize = 0x8000;
constexpr size_t kBanksSize = 20000 + 30000 + 1250 + 4000 + 4000 + 4000 + 4000;
constexpr size_t kSlotFixedSize = kTextBlockSize + kBanksSize;  // 100,018 without the thumbnail

// The 77 fixed strings of the text block, in file order.
enum SlotTextIndex : int {
  kTextCaption = 0,
  kTextScript = 1,
  kTextCallers = 2,        // ten
  kTextBackground = 12,
  kTextOverlay = 13,
  kTextRulePicture = 14,
  kTextCharacters = 15,    // fifteen
  kTextSpeaker = 30,
  kTextVoice = 31,
  kTextThumbnailSource = 32,
  kTextPage = 33,
  kTextNames = 34,         // Names[4] to Names[9]
  kTextLoopSe = 40,
  kTextObjects = 41,       // thirty-two
  kTextFace = 73,
  kTextWindowPicture = 74,
  kTextPageSpeaker = 75,
  kTextPageVoices = 76,
  kTextFixedCount = 77,
};

// One backlog page: the four strings the backlog lists hold for it.
struct BacklogEntry {
  AnsiString characters;
  AnsiString background;
  AnsiString speaker;
  AnsiString text;
};

struct SlotText {
  std::array<AnsiString, kTextFixedCount> strings;
  std::vector<BacklogEntry> backlog;  // oldest first, as the backlog lists hold them
};

// Copies a text and its NUL to `pos` of the block when both fit before `limit`; the length
// + 1, or 0 (nothing written) when it does not fit.
size_t PutCString(std::span<uint8_t> block, size_t pos, std::string_view text, size_t limit);
// The NUL-terminated text at `pos`, advancing `pos` past its NUL; nothing when the text runs
// past the block.
bool GetCString(std::span<const uint8_t> block, size_t& pos, AnsiString& out);

// The 32,768-byte text block: the fixed strings, then the newest backlog entries whose four
// strings end below 0x8000, their count at offset 0. False when the fixed strings do not fit.
bool BuildTextBlock(const SlotText& text, std::vector<uint8_t>& block);
// Takes a text block apart; false when a fixed string runs past the block or the count is
// negative. Backlog reading stops at the first entry that does not end below 0x8000, as the
// writing does.
bool ParseTextBlock(std::span<const uint8_t> block, SlotText& text);

// The size of a slot file with a W x H thumbnail (0 when the size is not a usable one).
size_t SlotFileSize(int32_t width, int32_t height);

// The banks in slot-file order: V, B, F, D, R, the L block with its copy of S0-S499, S.
void AppendSlotBanks(std::vector<uint8_t>& out, const script::VariableBanks& banks);

// A slot file taken apart; `banks` holds only what the file carries.
struct SlotSave {
  SlotText text;
  std::span<const uint8_t> thumbnail;
  std::unique_ptr<script::VariableBanks> banks;
};
// Takes a slot file of a W x H thumbnail apart: false for a wrong length or a malformed text
// block.
bool ParseSlotSave(std::span<const uint8_t> file, int32_t width, int32_t height, SlotSave& out);

// The caption at the start of a slot file's first `head` bytes (empty when there is none).
AnsiString CaptionFromHead(std::span<const uint8_t> head);

}  // namespace screens
