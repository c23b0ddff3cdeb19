// Builds compiled scripts record by record for tests, benchmarks and fuzz seeds: records with
// their operands, expression tokens, labels and the string pool, and the whole "CMP" file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "script/compiled_format.h"

namespace writers {

// Expression tokens.
std::vector<uint8_t> VarToken(uint16_t code);    // two bytes, high first
std::vector<uint8_t> ConstToken(int32_t value);  // shortest constant form
std::vector<uint8_t> Tokens(std::initializer_list<std::vector<uint8_t>> parts);
inline std::vector<uint8_t> Tok(uint8_t token) { return {token}; }

class ScriptBuilder {
 public:
  // Opens a record; operands follow through the adders below until End (or the next Begin).
  ScriptBuilder& Begin(uint8_t opcode, uint16_t line = 0);
  ScriptBuilder& Byte(uint8_t v);
  ScriptBuilder& Word(int16_t v);
  ScriptBuilder& U16(uint16_t v);
  ScriptBuilder& Str(const std::string& text);   // pooled (equal texts share an entry)
  ScriptBuilder& NoStr();                         // -1
  ScriptBuilder& Var(uint16_t code);
  ScriptBuilder& Bytes(const std::vector<uint8_t>& bytes);
  // Closes the record (writes its length); returns its start offset.
  int32_t End();

  // A whole record without operands or with raw operand bytes; returns its start.
  int32_t Op(uint8_t opcode, const std::vector<uint8_t>& operands = {}, uint16_t line = 0);
  // A LabelMark record; the label's offset is the position after it. Returns that offset.
  int32_t Label(const std::string& name, uint16_t line = 0);
  // Position where the next record starts, and patching of an already written u16.
  int32_t Here() const { return static_cast<int32_t>(code_.size()); }
  void PatchU16(int32_t at, uint16_t value);
  // Offset of the operand byte `index` (0 the first after the opcode) of the record at `start`.
  static int32_t OperandAt(int32_t start, int index) { return start + 4 + index; }

  int PoolIndex(const std::string& text);
  // The code with its end byte, and the whole compiled file.
  std::vector<uint8_t> Code() const;
  std::vector<uint8_t> File(uint16_t source_lines = 0) const;

 private:
  std::vector<uint8_t> code_;
  std::vector<std::string> pool_;
  std::vector<std::string> label_names_;
  std::vector<uint16_t> label_offsets_;
  int32_t open_ = -1;
};

// A compiled file from raw parts (for malformed inputs in tests and seeds).
std::vector<uint8_t> BuildCompiledFile(const std::vector<uint8_t>& code,
                                       const std::vector<uint16_t>& label_offsets,
                                       const std::vector<std::string>& pool,
                                       const std::vector<std::string>& label_names,
                                       uint16_t source_lines = 0);

}  // namespace writers
