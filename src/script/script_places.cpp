// Places in compiled scripts: record walks, what a record means apart from where it lies, the
// CALL before a return place and the block closes around a place.
#include "script/script_places.h"

#include <algorithm>
#include <utility>

namespace script {

namespace {

// The bytes of a record's meaning: numbers as they stand, texts with their length in front, so
// that no two different meanings run together.
class Meaning {
 public:
  void Byte(uint8_t b) { bytes_.push_back(static_cast<char>(b)); }
  void Bytes(std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) Byte(b);
  }
  void Number(uint32_t n) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(n >> (8 * i)));
  }
  void Text(std::string_view text) {
    Number(static_cast<uint32_t>(text.size()));
    bytes_.append(text);
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// The operands of one record, read within it; a record cut short reads as far as it goes.
struct Operands {
  std::span<const uint8_t> code;
  size_t at, end;
  size_t Left() const { return end - at; }
  std::span<const uint8_t> Take(size_t n) {
    n = std::min(n, Left());
    const auto taken = code.subspan(at, n);
    at += n;
    return taken;
  }
  int32_t U16() {
    const auto two = Take(2);
    return two.size() == 2 ? two[0] | (two[1] << 8) : -1;
  }
};

// Whether a record's header and opcode fit in the code at `start` (any number a file gave).
bool HeaderFits(std::span<const uint8_t> code, int32_t start) {
  return start >= 0 && int64_t{start} + kRecordHeaderSize + 1 <= static_cast<int64_t>(code.size());
}

// A text of the pool or the label names by its number, or a mark for none.
void AddNamed(Meaning& d, std::span<const platform::AnsiString> texts, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= texts.size()) {
    d.Number(0xFFFFFFFFu);
    return;
  }
  d.Text(texts[static_cast<size_t>(index)]);
}

}  // namespace

std::string RecordMeaning(const ScriptText& s, int32_t start) {
  if (!HeaderFits(s.code, start)) return {};
  const auto at = static_cast<size_t>(start);
  const size_t end = std::min(s.code.size(), at + kRecordHeaderSize + s.code[at + kRecordLengthOffset]);
  Operands in{s.code, at + kRecordHeaderSize, end};
  if (in.Left() == 0) return {};
  Meaning d;
  const uint8_t opcode = in.Take(1)[0];
  d.Byte(opcode);
  auto text = [&] { AddNamed(d, s.pool, static_cast<int16_t>(in.U16())); };
  auto count = [&] {
    const auto n = in.Take(1);
    d.Bytes(n);
    return n.empty() ? 0 : n[0];
  };
  if (opcode == kOpLabelMark) {
    const auto n = in.Take(1);
    AddNamed(d, s.labels, n.empty() ? -1 : n[0]);
  }
  const OpcodeInfo info = GetOpcodeInfo(opcode);
  for (int k = 0; info.name && opcode != kOpLabelMark && k < kMaxOperandKinds; ++k) {
    switch (info.operands[k]) {
      case OperandKind::kEnd: k = kMaxOperandKinds; break;
      case OperandKind::kByte: case OperandKind::kTransition: d.Bytes(in.Take(1)); break;
      case OperandKind::kWord: case OperandKind::kVariable: d.Bytes(in.Take(2)); break;
      case OperandKind::kString: text(); break;
      case OperandKind::kOffset: in.Take(2); break;
      case OperandKind::kStringList:
        for (int n = count(); n > 0; --n) text();
        break;
      case OperandKind::kByteList: d.Bytes(in.Take(count())); break;
      case OperandKind::kVariableList: d.Bytes(in.Take(2 * static_cast<size_t>(count()))); break;
      case OperandKind::kChoiceTable: in.Take(2 * static_cast<size_t>(count()) + 2); break;
      case OperandKind::kExpression: case OperandKind::kWatchMode: break;  // the rest, below
    }
  }
  d.Bytes(in.Take(in.Left()));
  return d.Take();
}

bool DoesSomething(uint8_t opcode) {
  return opcode != kOpComment && opcode != kOpBlankLine && opcode != kOpNoOperation;
}

namespace {

// Where the record at `at` (a header that fits in the code) ends.
int32_t RecordEnd(std::span<const uint8_t> code, int32_t at) {
  return at + kRecordHeaderSize + code[static_cast<size_t>(at + kRecordLengthOffset)];
}

bool SameName(std::string_view a, std::string_view b) {
  return platform::UpperCase(a) == platform::UpperCase(b);
}

}  // namespace

int32_t RecordLine(std::span<const uint8_t> code, int32_t pc) {
  if (pc < 0 || int64_t{pc} + kRecordHeaderSize > static_cast<int64_t>(code.size())) return -1;
  const auto at = static_cast<size_t>(pc);
  return code[at] | (code[at + 1] << 8);
}

bool IsRecordStart(std::span<const uint8_t> code, int32_t pc) {
  return pc >= 0 && WalkRecords(code, [&](int32_t at) { return at < pc; }) == pc &&
         pc < static_cast<int32_t>(code.size());
}

int32_t RecordBefore(std::span<const uint8_t> code, int32_t pc) {
  int32_t before = -1;
  WalkRecords(code, [&](int32_t at) {
    const int32_t end = RecordEnd(code, at);
    if (end == pc) before = at;
    return end < pc;
  });
  return before;
}

bool PlaceHoldsLine(std::span<const uint8_t> code, int32_t pc, int32_t line) {
  if (!IsRecordStart(code, pc)) return false;
  if (RecordLine(code, pc) == line) return true;
  const int32_t before = RecordBefore(code, pc);
  return before >= 0 && code[static_cast<size_t>(before + kRecordOpcodeOffset)] == kOpMessage &&
         RecordLine(code, before) == line;
}

bool CallsScript(const ScriptText& script, int32_t start, std::string_view callee) {
  if (!HeaderFits(script.code, start)) return false;
  const auto at = static_cast<size_t>(start);
  const int32_t length = script.code[at + kRecordLengthOffset];
  // The opcode and a string operand, all within the code.
  if (length < 3 || start + kRecordHeaderSize + length > static_cast<int32_t>(script.code.size()) ||
      script.code[at + kRecordOpcodeOffset] != kOpCall)
    return false;
  const auto index = static_cast<int16_t>(script.code[at + 4] | (script.code[at + 5] << 8));
  if (index < 0 || static_cast<size_t>(index) >= script.pool.size()) return false;
  const std::string_view target = script.pool[static_cast<size_t>(index)];
  return SameName(target.substr(0, target.find(':')), callee);
}

std::vector<int32_t> EnclosingCloses(std::span<const uint8_t> code, int32_t pc, int count) {
  std::vector<int32_t> closes;
  int inner = 0;  // blocks opened since `pc` and not yet closed
  WalkRecords(code, [&](int32_t at) {
    if (at < pc) return true;
    const uint8_t opcode = code[static_cast<size_t>(at + kRecordOpcodeOffset)];
    if (opcode == kOpBlockOpen) ++inner;
    if (opcode == kOpBlockClose) {
      if (inner == 0) closes.push_back(at);
      else --inner;
    }
    return static_cast<int>(closes.size()) < count;
  });
  return closes;
}

}  // namespace script
