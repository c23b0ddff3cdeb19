// Places in compiled scripts. A place is found again by what runs around it, never by its
// offset or line number alone: both move with any edit above it.
#include "script/script_places.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace script {

namespace {

// FNV-1a over the meaning of records: small, and the same on every build.
class Digest {
 public:
  void Byte(uint8_t b) { value_ = (value_ ^ b) * 16777619u; }
  void Bytes(std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) Byte(b);
  }
  void Number(uint32_t n) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(n >> (8 * i)));
  }
  void Text(std::string_view text) {
    Number(static_cast<uint32_t>(text.size()));
    for (char c : text) Byte(static_cast<uint8_t>(c));
  }
  uint32_t value() const { return value_; }

 private:
  uint32_t value_ = 2166136261u;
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

// A text of the pool or the label names by its number, or a mark for none.
void AddNamed(Digest& d, std::span<const platform::AnsiString> texts, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= texts.size()) {
    d.Number(0xFFFFFFFFu);
    return;
  }
  d.Text(texts[static_cast<size_t>(index)]);
}

// What the record at `start` does: its opcode and operands, texts by their content, code
// offsets left out.
uint32_t RecordMeaning(const ScriptText& s, int32_t start) {
  const auto at = static_cast<size_t>(start);
  const size_t end = at + kRecordHeaderSize + s.code[at + kRecordLengthOffset];
  Operands in{s.code, at + kRecordHeaderSize, end};
  Digest d;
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
  return d.value();
}

// Records that change nothing when they run: a place before them is the place after them.
bool DoesSomething(uint8_t opcode) {
  return opcode != kOpComment && opcode != kOpBlankLine && opcode != kOpNoOperation;
}

// The records of a script that do something: where each starts and what it does.
struct Doings {
  std::vector<int32_t> starts;
  std::vector<uint32_t> meanings;
  std::vector<bool> goes_away;  // the story never goes on after it: what follows is elsewhere
};

bool GoesAway(uint8_t opcode) { return opcode == kOpReturn || opcode == kOpJmp || opcode == kOpGo; }

Doings DoingsOf(const ScriptText& s) {
  Doings out;
  WalkRecords(s.code, [&](int32_t at) {
    const auto header = static_cast<size_t>(at);
    const int32_t length = s.code[header + kRecordLengthOffset];
    if (length == 0 || at + kRecordHeaderSize + length > static_cast<int32_t>(s.code.size()))
      return false;
    const uint8_t opcode = s.code[header + kRecordOpcodeOffset];
    if (DoesSomething(opcode)) {
      out.starts.push_back(at);
      out.meanings.push_back(RecordMeaning(s, at));
      out.goes_away.push_back(GoesAway(opcode));
    }
    return true;
  });
  return out;
}

constexpr size_t kAfter = 3;               // records from a place on
constexpr int32_t kFingerprintBits = 0xFFFFFF;

// The fingerprint of the place before the record that does something `i`, with `before`
// records ahead of it; the records after it end where the story goes elsewhere.
int32_t FingerprintAt(const Doings& d, size_t i, size_t before) {
  Digest h;
  const size_t from = i >= before ? i - before : 0;
  size_t to = i;
  while (to < d.meanings.size() && to < i + kAfter && (to == i || !d.goes_away[to - 1])) ++to;
  h.Number(static_cast<uint32_t>(i - from));
  for (size_t k = from; k < to; ++k) h.Number(d.meanings[k]);
  h.Number(static_cast<uint32_t>(to - i));
  const uint32_t v = h.value();
  return static_cast<int32_t>((v >> 24) ^ (v & kFingerprintBits));
}

// The places of `d` with that fingerprint: the first, and whether it is the only one.
std::pair<int32_t, bool> PlacesWith(const Doings& d, size_t before, int32_t fingerprint) {
  int32_t found = -1;
  for (size_t i = 0; i < d.starts.size(); ++i) {
    if (FingerprintAt(d, i, before) != fingerprint) continue;
    if (found >= 0) return {found, false};
    found = d.starts[i];
  }
  return {found, found >= 0};
}

// The record that does something at or after `pc`, by its number; none past the last.
std::optional<size_t> DoingFrom(const Doings& d, int32_t pc) {
  const auto next = std::lower_bound(d.starts.begin(), d.starts.end(), pc);
  if (next == d.starts.end()) return std::nullopt;
  return static_cast<size_t>(next - d.starts.begin());
}

// Where the record at `at` (a header that fits in the code) ends.
int32_t RecordEnd(std::span<const uint8_t> code, int32_t at) {
  return at + kRecordHeaderSize + code[static_cast<size_t>(at + kRecordLengthOffset)];
}

bool SameName(std::string_view a, std::string_view b) {
  return platform::UpperCase(a) == platform::UpperCase(b);
}

}  // namespace

int32_t RecordLine(std::span<const uint8_t> code, int32_t pc) {
  if (pc < 0 || pc + kRecordHeaderSize > static_cast<int32_t>(code.size())) return -1;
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

int32_t CallLineBefore(std::span<const uint8_t> code, int32_t pc) {
  const int32_t call = RecordBefore(code, pc);
  if (call < 0 || code[static_cast<size_t>(call + kRecordOpcodeOffset)] != kOpCall) return -1;
  return RecordLine(code, call);
}

bool PlaceHoldsLine(std::span<const uint8_t> code, int32_t pc, int32_t line) {
  if (!IsRecordStart(code, pc)) return false;
  if (RecordLine(code, pc) == line) return true;
  const int32_t before = RecordBefore(code, pc);
  return before >= 0 && code[static_cast<size_t>(before + kRecordOpcodeOffset)] == kOpMessage &&
         RecordLine(code, before) == line;
}

int32_t PlaceFingerprint(const ScriptText& script, int32_t pc, int before) {
  if (!IsRecordStart(script.code, pc) || before < 0) return -1;
  const Doings d = DoingsOf(script);
  const std::optional<size_t> i = DoingFrom(d, pc);
  return i ? FingerprintAt(d, *i, static_cast<size_t>(before)) : -1;
}

PlacePrint PrintPlace(const ScriptText& script, int32_t pc) {
  if (!IsRecordStart(script.code, pc)) return {};
  const Doings d = DoingsOf(script);
  const std::optional<size_t> i = DoingFrom(d, pc);
  if (!i) return {};
  for (int before = 1; before <= kMaxPrintBefore; ++before) {
    const int32_t print = FingerprintAt(d, *i, static_cast<size_t>(before));
    if (PlacesWith(d, static_cast<size_t>(before), print).second) return {before, print};
  }
  return {0, FingerprintAt(d, *i, kMaxPrintBefore)};
}

int32_t FindPlace(const ScriptText& script, const PlacePrint& print) {
  if (print.before <= 0 || print.before > kMaxPrintBefore) return -1;
  const auto [found, only] =
      PlacesWith(DoingsOf(script), static_cast<size_t>(print.before), print.print);
  return only ? found : -1;
}

bool CallsScript(const ScriptText& script, int32_t start, std::string_view callee) {
  if (start < 0 || start + kRecordHeaderSize + 1 > static_cast<int32_t>(script.code.size()))
    return false;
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

std::vector<int32_t> ReturnPlacesOf(const ScriptText& script, std::string_view callee) {
  std::vector<int32_t> places;
  WalkRecords(script.code, [&](int32_t at) {
    if (CallsScript(script, at, callee))
      places.push_back(RecordEnd(script.code, at));
    return true;
  });
  return places;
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
