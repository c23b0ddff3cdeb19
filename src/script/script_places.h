// Places in compiled scripts: walking the records, what runs around a place (so that a save
// finds its place again after the script was rebuilt, whatever lines moved or commands grew),
// the CALL in front of a return place and the block closes around a place.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"
#include "script/compiled_format.h"

namespace script {

// A compiled script as its places are looked for: the code and the texts its records name.
struct ScriptText {
  std::span<const uint8_t> code;
  std::span<const platform::AnsiString> pool;
  std::span<const platform::AnsiString> labels;
};

// The source line of the record at `pc` (0 to 65535, as the interpreter records it), or -1
// when no record header fits there.
int32_t RecordLine(std::span<const uint8_t> code, int32_t pc);

// Walks the records of `code` from its start while `go_on(start)` holds; returns where it
// stopped. A malformed record (length 0) stops the walk where the fetch will refuse it.
template <typename GoOn>
int32_t WalkRecords(std::span<const uint8_t> code, GoOn go_on) {
  const auto size = static_cast<int32_t>(code.size());
  int32_t pc = 0;
  while (pc + kRecordHeaderSize + 1 <= size && go_on(pc)) {
    const int32_t length = code[static_cast<size_t>(pc + kRecordLengthOffset)];
    if (length == 0) break;
    pc += kRecordHeaderSize + length;
  }
  return pc;
}

// Whether `pc` is where a record of `code` starts, or the end byte after the last record.
bool IsRecordStart(std::span<const uint8_t> code, int32_t pc);
// The start of the record of `code` that ends at `pc`, or -1 when none does.
int32_t RecordBefore(std::span<const uint8_t> code, int32_t pc);
// The source line of the CALL record of `code` that ends at `pc`, or -1 when none does: what
// tells that a return address still follows its CALL.
int32_t CallLineBefore(std::span<const uint8_t> code, int32_t pc);

// Whether a place saved at `pc` with the source line `line` still holds that line: a record of
// the line starts there, or a message line of it ends there (a save made while its text is
// shown goes on after it).
bool PlaceHoldsLine(std::span<const uint8_t> code, int32_t pc, int32_t line);

// What runs around a place, in 24 bits (`print`): `before` records ahead of it and three from
// it on (fewer when one of them goes elsewhere: a RETURN, JMP or GO), counting only records
// that do something (comments, blank lines and empty records are
// left out), each by its opcode and operands, with the texts and label names they use in place
// of pool and label numbers, and without source lines or code offsets, which any edit above
// moves. `before` is 0 when the print names no single place.
struct PlacePrint {
  int before = 0;
  int32_t print = -1;
};
constexpr int kMaxPrintBefore = 15;
// The print of `pc` with `before` records ahead; -1 when `pc` is no record start or no record
// that does something starts at or after it.
int32_t PlaceFingerprint(const ScriptText& script, int32_t pc, int before);
// The print of `pc` with the fewest records ahead (one to 15) that no other place of the
// script shares; `before` 0 (and the print with 15) when every one is shared, print -1 when
// there is no place there.
PlacePrint PrintPlace(const ScriptText& script, int32_t pc);
// The one place of `script` with that print (the start of the first record there that does
// something); -1 when there is none or more than one, so that the place is not certain.
int32_t FindPlace(const ScriptText& script, const PlacePrint& print);

// Whether the record of `script` at `start` is a CALL of the script `callee` (the name before
// any ':', letter case ignored).
bool CallsScript(const ScriptText& script, int32_t start, std::string_view callee);
// The ends of the CALL records of `script` that call `callee`: their return places.
std::vector<int32_t> ReturnPlacesOf(const ScriptText& script, std::string_view callee);

// The starts of the block closes of `code` around `pc`, innermost first, at most `count`:
// where the blocks open at `pc` end, by the braces written from it on.
std::vector<int32_t> EnclosingCloses(std::span<const uint8_t> code, int32_t pc, int count);

}  // namespace script
