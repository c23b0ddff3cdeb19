// The save file layouts: the global file with its merged bits and check value, the slot file's
// bounded text block and its banks.
#include "screens/save_format.h"

#include <algorithm>
#include <cstring>

#include "core/params.h"
#include "platform/byte_reader.h"

namespace screens {

using script::VariableBanks;

namespace {

constexpr size_t kMaxThumbnailSide = 4096;

// Copies an array's bytes as they lie in memory into `out` at `at`.
template <typename Array>
void PutArray(std::span<uint8_t> out, size_t at, const Array& a) {
  // Copies sizeof(a) bytes, so `out` must hold at least that many bytes after `at`.
  std::memcpy(out.data() + at, a.data(), sizeof(a));
}

// Merges one file byte into each element, so a bit already set in memory stays set; `from` must
// hold at + a.size() bytes, which ReadGlobalSave ensures by checking GlobalSaveSound first.
template <typename Array>
void OrArray(Array& a, std::span<const uint8_t> from, size_t at) {
  for (size_t i = 0; i < a.size(); ++i) a[i] |= from[at + i];
}

// The reverse merge: memory bytes are ORed into the file, so a bit set in either one stays set.
template <typename Array>
void OrIntoFile(std::span<uint8_t> out, size_t at, const Array& a) {
  for (size_t i = 0; i < a.size(); ++i) out[at + i] |= a[i];
}

// Little-endian numbers of a bank, appended.
template <typename T, size_t N>
void AppendNumbers(std::vector<uint8_t>& out, const std::array<T, N>& a) {
  for (T v : a) {
    // Casting to unsigned keeps the shifts away from negative values; bytes go low first, so an
    // int16_t of -2 (0xFFFE) appends FE then FF.
    const auto u = static_cast<std::make_unsigned_t<T>>(v);
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
}

template <typename T, size_t N>
void ReadNumbers(platform::ByteReader& in, std::array<T, N>& a) {
  for (T& v : a) {
    // The read width is chosen at compile time from the element size; the cast back to T restores
    // negative values.
    if constexpr (sizeof(T) == 1) v = static_cast<T>(in.U8());
    if constexpr (sizeof(T) == 2) v = static_cast<T>(in.U16());
    if constexpr (sizeof(T) == 4) v = static_cast<T>(in.U32());
  }
}

// Must follow the order AppendSlotBanks writes, because ParseSlotSave accepts the banks only when
// they end exactly at the end of the file.
void ReadSlotBanks(platform::ByteReader& in, VariableBanks& b) {
  ReadNumbers(in, b.V);
  ReadNumbers(in, b.B);
  ReadNumbers(in, b.F);
  ReadNumbers(in, b.D);
  ReadNumbers(in, b.R);
  for (auto& row : b.L) ReadNumbers(in, row);
  in.Skip(500 * 4);  // the L block's copy of S0-S499: the S block that follows replaces it
  ReadNumbers(in, b.S);
}

uint32_t GlobalCheckValue(std::span<const uint8_t> file) {
  return core::Crc32Update(file.data(), kGlobalCheck, 0);
}

}  // namespace

bool GlobalSaveSound(std::span<const uint8_t> file) {
  // The size test comes first, so a short or empty file fails before the check field or the CRC
  // range is read.
  uint32_t stored = 0;
  return file.size() >= kGlobalSaveSize && platform::ReadU32At(file, kGlobalCheck, stored) &&
         stored == GlobalCheckValue(file);
}

std::vector<uint8_t> BuildGlobalSave(std::span<const uint8_t> old, const VariableBanks& banks) {
  std::vector<uint8_t> out(kGlobalSaveSize, 0);
  // A file that is not sound is dropped, and the output starts from zeros; only the first
  // kGlobalSaveSize bytes of a longer `old` are kept.
  if (GlobalSaveSound(old)) std::copy_n(old.begin(), kGlobalSaveSize, out.begin());
  // Bits once stored are never cleared by a rewrite.
  OrIntoFile(out, kGlobalReadLines, banks.ReadLineBits);
  OrIntoFile(out, kGlobalSeenPictures, banks.SeenPictureBits);
  OrIntoFile(out, kGlobalReservedFlags, banks.ReservedFlagBits);
  OrIntoFile(out, kGlobalEFlags, banks.E);
  // Settings are overwritten rather than ORed, so the file follows memory; each G value takes 4
  // bytes, little-endian.
  for (size_t i = 0; i < banks.G.size(); ++i)
    platform::PutU32At(out, kGlobalSettings + 4 * i, static_cast<uint32_t>(banks.G[i]));
  // The check is computed only after every covered field is written; the global bytes copied next
  // lie past it and are not covered.
  platform::PutU32At(out, kGlobalCheck, GlobalCheckValue(out));
  // The region from kGlobalBytes to the end is 78,629 - 68,629 = 10,000 bytes.
  std::copy(banks.B.begin() + script::kBKeptFrom, banks.B.end(), out.begin() + kGlobalBytes);
  return out;
}

bool ReadGlobalSave(std::span<const uint8_t> file, VariableBanks& banks) {
  if (!GlobalSaveSound(file)) return false;
  OrArray(banks.ReadLineBits, file, kGlobalReadLines);
  OrArray(banks.SeenPictureBits, file, kGlobalSeenPictures);
  OrArray(banks.ReservedFlagBits, file, kGlobalReservedFlags);
  OrArray(banks.E, file, kGlobalEFlags);
  platform::ByteReader in(file);
  in.Seek(kGlobalSettings);
  // G values are replaced, unlike the bit arrays above, which are merged.
  ReadNumbers(in, banks.G);
  std::copy_n(file.begin() + kGlobalBytes, script::kBCount - script::kBKeptFrom,
              banks.B.begin() + script::kBKeptFrom);
  return true;
}

size_t PutCString(std::span<uint8_t> block, size_t pos, std::string_view text, size_t limit) {
  limit = std::min(limit, block.size());
  // Testing pos > limit first keeps limit - pos from wrapping. With limit 0x8000 and pos 0x7FFE,
  // the text "a" needs 2 bytes and fits: the NUL lands at 0x7FFF and 2 is returned.
  if (pos > limit || text.size() + 1 > limit - pos) return 0;
  std::memcpy(block.data() + pos, text.data(), text.size());
  block[pos + text.size()] = 0;
  return text.size() + 1;
}

bool GetCString(std::span<const uint8_t> block, size_t& pos, AnsiString& out) {
  if (pos >= block.size()) return false;
  const auto* start = block.data() + pos;
  // The search is limited to the rest of the block, so a string with no NUL fails and does not
  // read past the block.
  const auto* nul = static_cast<const uint8_t*>(std::memchr(start, 0, block.size() - pos));
  if (!nul) return false;
  out.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(nul - start));
  pos += out.size() + 1;
  return true;
}

bool BuildTextBlock(const SlotText& text, std::vector<uint8_t>& block) {
  block.assign(kTextBlockSize, 0);
  // Offsets 0 and 1 hold the backlog count; the strings start at 2.
  size_t pos = 2;
  for (const AnsiString& s : text.strings) {
    const size_t n = PutCString(block, pos, s, kTextBlockSize);
    if (n == 0) return false;
    pos += n;
  }
  // The newest entries first; an entry counts only when it ends below 0x8000.
  int16_t count = 0;
  // Capping at INT16_MAX keeps the count non-negative as an int16, which ParseTextBlock requires.
  for (auto it = text.backlog.rbegin(); it != text.backlog.rend() && count < INT16_MAX; ++it) {
    size_t end = pos;
    bool fits = true;
    for (const AnsiString* s : {&it->characters, &it->background, &it->speaker, &it->text}) {
      // A limit of 0x7FFF puts each NUL at 0x7FFE or lower, so an accepted entry ends below
      // 0x8000.
      const size_t n = PutCString(block, end, *s, kTextBlockSize - 1);
      if (n == 0) { fits = false; break; }
      end += n;
    }
    if (!fits) {
      // Clears the partly written entry, so the block after the last counted entry is all zeros.
      std::fill(block.begin() + static_cast<std::ptrdiff_t>(pos), block.end(), 0);
      break;
    }
    pos = end;
    ++count;
  }
  platform::PutU16At(block, 0, static_cast<uint16_t>(count));
  return true;
}

bool ParseTextBlock(std::span<const uint8_t> block, SlotText& text) {
  if (block.size() < kTextBlockSize) return false;
  block = block.first(kTextBlockSize);
  // A little-endian count above 0x7FFF reads as negative and is refused.
  const int16_t count = static_cast<int16_t>(block[0] | (block[1] << 8));
  if (count < 0) return false;
  size_t pos = 2;
  for (AnsiString& s : text.strings)
    if (!GetCString(block, pos, s)) return false;
  // If a fixed string fails, false is returned before this point, with some strings already
  // overwritten.
  text.backlog.clear();
  for (int i = 0; i < count && pos < kTextBlockSize; ++i) {
    BacklogEntry e;
    // As when writing: an entry that does not end below 0x8000 ends the list, uncounted.
    if (!GetCString(block, pos, e.characters) || !GetCString(block, pos, e.background) ||
        !GetCString(block, pos, e.speaker) || !GetCString(block, pos, e.text) ||
        pos >= kTextBlockSize)
      break;
    text.backlog.push_back(std::move(e));
  }
  // Stored newest first: the oldest ends first in memory.
  std::reverse(text.backlog.begin(), text.backlog.end());
  return true;
}

// A width or height above 4096 is refused, which bounds the product. A 160 x 120 thumbnail gives
// 100,018 + 160 * 120 * 4 = 176,818 bytes.
size_t SlotFileSize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || static_cast<size_t>(width) > kMaxThumbnailSide ||
      static_cast<size_t>(height) > kMaxThumbnailSide)
    return 0;
  return kSlotFixedSize + static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

void AppendSlotBanks(std::vector<uint8_t>& out, const VariableBanks& b) {
  AppendNumbers(out, b.V);
  AppendNumbers(out, b.B);
  AppendNumbers(out, b.F);
  AppendNumbers(out, b.D);
  AppendNumbers(out, b.R);
  for (const auto& row : b.L) AppendNumbers(out, row);
  // The copy of S0-S499 is written as 4-byte little-endian values; ReadSlotBanks skips it.
  for (size_t i = 0; i < 500; ++i) {
    const auto u = static_cast<uint32_t>(b.S[i]);
    for (size_t k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(u >> (8 * k)));
  }
  AppendNumbers(out, b.S);
}

bool ParseSlotSave(std::span<const uint8_t> file, int32_t width, int32_t height, SlotSave& out) {
  const size_t size = SlotFileSize(width, height);
  if (size == 0 || file.size() != size) return false;
  if (!ParseTextBlock(file.first(kTextBlockSize), out.text)) return false;
  const size_t thumb = size - kSlotFixedSize;
  // The thumbnail is a view into `file`, so `file` must outlive `out`.
  out.thumbnail = file.subspan(kTextBlockSize, thumb);
  out.banks = std::make_unique<VariableBanks>();
  platform::ByteReader in(file.subspan(kTextBlockSize + thumb));
  ReadSlotBanks(in, *out.banks);
  // Succeeds only when the banks use up exactly the bytes left after the thumbnail.
  return !in.Failed() && in.AtEnd();
}

AnsiString CaptionFromHead(std::span<const uint8_t> head) {
  if (head.size() <= 2) return {};
  // A caption longer than the head read is cut where the head ends.
  const auto text = head.subspan(2);
  const auto nul = std::find(text.begin(), text.end(), uint8_t{0});
  return AnsiString(text.begin(), nul);
}

}  // namespace screens
