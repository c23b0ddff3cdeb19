// Places in compiled scripts: walking the records, what a record means whatever moved around
// it (so that a rebuild can tell where each record went), the CALL in front of a return place
// and the block closes around a place.
#pragma once

#include <cstdint>
#include <span>
#include <string>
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

// Whether a place saved at `pc` with the source line `line` still holds that line: a record of
// the line starts there, or a message line of it ends there (a save made while its text is
// shown goes on after it).
bool PlaceHoldsLine(std::span<const uint8_t> code, int32_t pc, int32_t line);

// What the record of `script` at `start` (a record start) does, as bytes that two builds of a
// script share exactly when the record means the same: its opcode and operands, with the texts
// and label names it uses in place of pool and label numbers, and without its source line or
// the code offsets it holds, which any edit above it moves.
std::string RecordMeaning(const ScriptText& script, int32_t start);
// Records that change nothing when they run (comments, blank lines, empty records): a place
// before them is the place after them.
bool DoesSomething(uint8_t opcode);

// Whether the record of `script` at `start` is a CALL of the script `callee` (the name before
// any ':', letter case ignored).
bool CallsScript(const ScriptText& script, int32_t start, std::string_view callee);

// The starts of the block closes of `code` around `pc`, innermost first, at most `count`:
// where the blocks open at `pc` end, by the braces written from it on.
std::vector<int32_t> EnclosingCloses(std::span<const uint8_t> code, int32_t pc, int count);

}  // namespace script
