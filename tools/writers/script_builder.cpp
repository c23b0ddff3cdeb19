// Compiled-script builder: records laid out as the interpreter reads them.
#include "writers/script_builder.h"

#include <algorithm>
#include <strings.h>

#include "platform/byte_reader.h"

namespace writers {
namespace {


}  // namespace

// The variable code is stored high byte first, unlike the constants below, which store the low
// byte first.
std::vector<uint8_t> VarToken(uint16_t code) {
  return {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
}

// Picks the shortest form. 0..255 takes one byte. -1 becomes Const16 FF FF, and 300 becomes
// Const16 2C 01. Anything outside -32768..32767, such as 40000, takes Const32 with four bytes.
std::vector<uint8_t> ConstToken(int32_t v) {
  if (v >= 0 && v <= 255) return {script::kTokConst8, static_cast<uint8_t>(v)};
  if (v >= -32768 && v <= 32767) {
    auto u = static_cast<uint16_t>(v);
    return {script::kTokConst16, static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
  }
  auto u = static_cast<uint32_t>(v);
  return {script::kTokConst32, static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
          static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
}

std::vector<uint8_t> Tokens(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A record is a u16 line, a length byte left 0 until End, then the opcode. Opening a record closes
// any still open, so records never nest.
ScriptBuilder& ScriptBuilder::Begin(uint8_t opcode, uint16_t line) {
  if (open_ >= 0) End();
  open_ = Here();
  platform::AppendU16(code_, line);
  code_.push_back(0);
  code_.push_back(opcode);
  return *this;
}

ScriptBuilder& ScriptBuilder::Byte(uint8_t v) { code_.push_back(v); return *this; }
ScriptBuilder& ScriptBuilder::Word(int16_t v) { platform::AppendU16(code_, static_cast<uint16_t>(v)); return *this; }
ScriptBuilder& ScriptBuilder::U16(uint16_t v) { platform::AppendU16(code_, v); return *this; }
ScriptBuilder& ScriptBuilder::Str(const std::string& text) {
  // The pool index is truncated to 16 bits.
  return U16(static_cast<uint16_t>(PoolIndex(text)));
}
// 0xFFFF is -1 read as a 16-bit value.
ScriptBuilder& ScriptBuilder::NoStr() { return U16(0xFFFF); }
ScriptBuilder& ScriptBuilder::Var(uint16_t code) { return U16(code); }
ScriptBuilder& ScriptBuilder::Bytes(const std::vector<uint8_t>& bytes) {
  code_.insert(code_.end(), bytes.begin(), bytes.end());
  return *this;
}

int32_t ScriptBuilder::End() {
  int32_t start = open_;
  if (start < 0) return -1;
  // The length counts the bytes after the length byte, which are the opcode and its operands. Two
  // operand bytes give Here = start+6 and a length of 3. It is stored in one byte.
  code_[static_cast<size_t>(start) + 2] = static_cast<uint8_t>(Here() - start - 3);
  open_ = -1;
  return start;
}

int32_t ScriptBuilder::Op(uint8_t opcode, const std::vector<uint8_t>& operands, uint16_t line) {
  Begin(opcode, line);
  Bytes(operands);
  return End();
}

int32_t ScriptBuilder::Label(const std::string& name, uint16_t line) {
  // The LabelMark's one operand is the label's index, which is the count of labels before this
  // one. Its offset, truncated to 16 bits, is the position just after the record.
  Op(script::kOpLabelMark, {static_cast<uint8_t>(label_names_.size())}, line);
  label_names_.push_back(name);
  label_offsets_.push_back(static_cast<uint16_t>(Here()));
  return Here();
}

void ScriptBuilder::PatchU16(int32_t at, uint16_t value) {
  // Writes low byte first. `at` and `at+1` must already lie inside the code.
  code_[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
  code_[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(value >> 8);
}

// The search is linear and ignores case, so "Foo" and "FOO" share whichever text was pooled first.
int ScriptBuilder::PoolIndex(const std::string& text) {
  for (size_t i = 0; i < pool_.size(); ++i)
    if (strcasecmp(pool_[i].c_str(), text.c_str()) == 0) return static_cast<int>(i);
  pool_.push_back(text);
  return static_cast<int>(pool_.size() - 1);
}

std::vector<uint8_t> ScriptBuilder::Code() const {
  // Works on a copy, so an open record gets its length only in the result and the builder can keep
  // adding to it.
  std::vector<uint8_t> code = code_;
  if (open_ >= 0) code[static_cast<size_t>(open_) + 2] = static_cast<uint8_t>(code.size() - open_ - 3);
  code.push_back(script::kCodeEndByte);
  return code;
}

std::vector<uint8_t> ScriptBuilder::File(uint16_t source_lines) const {
  return BuildCompiledFile(Code(), label_offsets_, pool_, label_names_, source_lines);
}

// The file is a 16-byte header followed by the body. The header holds the body size, code size,
// pool count, label count, source lines and a zero u16. The body holds the code, the label
// offsets, then the pool texts and the label names, each NUL-terminated. The header counts only
// label_names, so raw callers may pass offset and name lists of different lengths.
std::vector<uint8_t> BuildCompiledFile(const std::vector<uint8_t>& code,
                                       const std::vector<uint16_t>& label_offsets,
                                       const std::vector<std::string>& pool,
                                       const std::vector<std::string>& label_names,
                                       uint16_t source_lines) {
  std::vector<uint8_t> body(code);
  for (uint16_t offset : label_offsets) platform::AppendU16(body, offset);
  // Taking size()+1 bytes from c_str includes each text's terminating NUL.
  for (const auto& text : pool) body.insert(body.end(), text.c_str(), text.c_str() + text.size() + 1);
  for (const auto& name : label_names) body.insert(body.end(), name.c_str(), name.c_str() + name.size() + 1);
  std::vector<uint8_t> file;
  platform::AppendU32(file, static_cast<uint32_t>(body.size()));
  platform::AppendU32(file, static_cast<uint32_t>(code.size()));
  platform::AppendU16(file, static_cast<uint16_t>(pool.size()));
  platform::AppendU16(file, static_cast<uint16_t>(label_names.size()));
  platform::AppendU16(file, source_lines);
  platform::AppendU16(file, 0);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace writers
