// Script slots and script loading: filling a slot from a compiled script, loading by name
// (with "NAME:LABEL" and the call-stack push of a CALL), labels and seeking by source line.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "resources/archives.h"
#include "script/script_places.h"

namespace script {

// Loads the compiled script `name` (upper-cased) from the archives into `slot` (0 to 3).
// 0: loaded, pc 0, the slot named; else the slot is unchanged: 1 (kScriptMissing) when no
// archive holds it, 2 (kScriptUnreadable) when its entry cannot be read or is malformed.
int LoadScriptIntoSlot(std::string_view name, int slot);

// Runs `text` ("NAME" or "NAME:LABEL") in slot 0. With `is_call` the caller is pushed on the
// call stack; without it the open blocks and callers are forgotten. 0: loaded, InputWait 0;
// 1: not loaded (or an eleventh nested call), slot 0 and the call stack as before.
int LoadScript(std::string_view text, int is_call);

// Moves slot 0 to a label of its script (letter case ignored); 1 when there is no such label.
int GotoLabel(std::string_view label);

// Moves slot 0 to the first record whose source line is `line` or more (the end of the code
// when there is none).
void SeekToLine(int32_t line);
// Slot 0 goes on at `pc` in the script it holds now. The resume position (S802) and the
// current line follow it, so that a save made before the next record runs resumes there.
void ContinueAt(int32_t pc);

// Puts a taken-apart compiled script into a slot: pc 0 and the upper-cased name.
void InstallScript(int slot, std::string_view name, resources::CompiledScriptImage&& image);
// Fills a slot from the bytes of a compiled script file; 1 (slot unchanged) when malformed.
int LoadSlotFromBytes(int slot, std::string_view name, std::span<const uint8_t> file);

// The code, pool and label names of what the slot holds now.
ScriptText ScriptTextOf(int slot);

// The slot's pool text at `index`; empty for -1 or any index outside the pool.
const platform::AnsiString& PoolText(int slot, int32_t index);

}  // namespace script
