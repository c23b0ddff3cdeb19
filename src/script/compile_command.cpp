// Command compiler: finds a command line's keyword in the keyword table and encodes its
// parameters as the record's operands; also the string and variable operand helpers.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/params.h"
#include "script/compiled_format.h"
#include "script/compiler.h"

namespace script {

namespace {

using core::GetParameter;
using core::GetParameterOrEol;
using core::ParseNumber;
using platform::UpperCase;

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Where byte `index` of the blank-free form of `raw` stands in `raw`. A position found in one
// form must be mapped, not reused: with the blanks gone a lead byte may pair with another
// byte, so the same search can find a character in one form and nothing in the other.
size_t RawPosition(std::string_view raw, size_t index) {
  for (size_t i = 0; i < raw.size(); ++i) {
    if (IsBlank(raw[i])) continue;
    if (index == 0) return i;
    --index;
  }
  return raw.size();
}

// Banks a command operand may name, by letter: the code is base + index, index below count.
struct OperandBank {
  char letter;
  int32_t base;
  int32_t count;
};
constexpr OperandBank kOperandBanks[] = {
    {'V', kCodeV, 10000}, {'B', kCodeB, 30000}, {'F', kCodeF, 10000},
    {'E', kCodeE, 1000},  {'D', kCodeD, 1000},  {'R', kCodeR, 1000},
    {'S', kCodeS, 1000},  {'L', kCodeL, 1000},  {'G', kCodeG, 100},
};

// The text of `text` from field n on (after its n-th separator), empty when it has fewer.
std::string_view FieldsFrom(std::string_view text, int n) {
  size_t i = 0;
  for (int passed = 0; passed < n; ++passed) {
    i = text.find_first_of(",:", i);
    if (i == std::string_view::npos) return {};
    ++i;
  }
  return text.substr(i);
}

bool IsVariableText(std::string_view text) {
  if (text.empty()) return true;
  const bool bank = std::any_of(std::begin(kOperandBanks), std::end(kOperandBanks),
                                [&](const OperandBank& b) { return b.letter == text[0]; });
  if (!bank && !IsDigit(text[0])) return false;
  return std::all_of(text.begin() + 1, text.end(), IsDigit);
}

// The parameters of one command line, in the forms the operands take them. Every field the
// operands read is noted, so that a number that is none, a macro's name written without its
// '#' and the fields past the last one read are warned about: the line is still compiled as
// the compiler has always read it, byte for byte.
class Params {
 public:
  Params(std::string_view keyword, std::string_view raw_text) : raw(raw_text) {
    for (char ch : raw) {
      if (!IsBlank(ch)) blank_free.push_back(ch);
    }
    all = UpperCase(blank_free);
    command_ = keyword.substr(0, keyword.find(' '));
  }

  AnsiString raw;         // after the keyword: blanks and case as written
  AnsiString blank_free;  // raw without spaces and tabs
  AnsiString all;         // blank_free upper-cased (P)
  bool quiet = false;     // the line is warned about already: its letters ran on the keyword

  // Field k of P as it stands.
  AnsiString Field(int k) {
    Note(k);
    return GetParameter(all, k);
  }
  // Field k, or "_EOL_" when P has no such field.
  AnsiString FieldOrEol(int k) {
    Note(k);
    return GetParameterOrEol(all, k);
  }
  // n(Pk).
  int32_t Number(int k) {
    AnsiString field = Field(k);
    const int32_t value = ParseNumber(field);
    ExpectNumber(k, field.empty() || core::IsNumberText(field), value);
    return value;
  }
  // A transition time; an empty field gives 1.
  int32_t Time(int k) { return Field(k).empty() ? 1 : Number(k); }
  // A name field (s or p).
  AnsiString Name(int k) {
    AnsiString field = Field(k);
    WarnIfBareMacro(k, field);
    return field;
  }
  // v(Pk): a constant the operand code holds (0 to 9999) or a variable.
  AnsiString VariableField(int k) {
    AnsiString field = Field(k);
    if (!quiet && !IsVariableText(field)) {
      const bool negative = field[0] == '-' && core::IsNumberText(field);
      Warn(Argument(k) + ": the argument takes a number from 0 to 9999 or a variable (such as "
           "V12 or S3)" + (negative ? "; a negative value goes into a variable first" : "") +
           "; compiled as empty");
    }
    return field;
  }
  // n(all): the number at the start of P.
  int32_t WholeNumber() {
    Number(0);
    return ParseNumber(all);
  }
  // All of P as one name; with `label_allowed` a jump target, NAME or NAME:LABEL.
  const AnsiString& WholeName(bool label_allowed) {
    whole_ = true;
    const size_t colons = std::count(all.begin(), all.end(), ':');
    const bool commas = all.find(',') != AnsiString::npos;
    if (!quiet && (commas || colons > (label_allowed ? 1u : 0u))) {
      Warn("@" + command_ + " takes one argument" +
           (label_allowed ? " (NAME or NAME:LABEL)" : "") + "; \"" + blank_free +
           "\" is read as that one argument");
    } else if (!label_allowed) {
      WarnIfBareMacro(0, all);
    }
    return all;
  }
  // P as a text of its own kind (a title, an address, an expression): no fields.
  const AnsiString& Text() {
    whole_ = true;
    return all;
  }
  // Checks field k that the command reads as a number: `valid` says whether the text is one,
  // `value` is what the operand holds.
  void ExpectNumber(int k, bool valid, int32_t value) {
    if (quiet || valid) return;
    const AnsiString field = GetParameter(all, k);
    std::string text = Argument(k) + " is not a number";
    if (field[0] == '#') {
      text += ", and no macro " + Shown(k) + " is defined (in _DEF.S or above this line)";
    } else if (const AnsiString* macro = BareMacro(field)) {
      text += " (the macro is written " + *macro + ")";
    }
    Warn(text + "; compiled as " + std::to_string(value));
  }
  // After the operands: the fields that hold something past the last one read.
  void WarnUnread() {
    if (quiet || whole_) return;
    const std::string_view rest = FieldsFrom(blank_free, read_);
    if (rest.find_first_not_of(",:") == std::string_view::npos) return;
    if (read_ == 0) {
      Warn("@" + command_ + " takes no arguments; \"" + std::string(rest) + "\" is dropped");
    } else {
      Warn("@" + command_ + " reads no argument after its " + Ordinal(read_) + "; \"" +
           std::string(rest) + "\" is dropped");
    }
  }

 private:
  void Note(int k) { read_ = std::max(read_, k + 1); }
  AnsiString Shown(int k) const { return GetParameter(blank_free, k); }
  std::string Argument(int k) const {
    return "@" + command_ + " argument " + std::to_string(k + 1) + ": \"" + Shown(k) + "\"";
  }
  static std::string Ordinal(int n) {
    const char* suffix = n % 100 / 10 == 1 ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd"
                       : n % 10 == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
  }
  // The macro whose name is `field` with a '#' before it.
  static const AnsiString* BareMacro(const AnsiString& field) {
    for (const MacroTable* macros : {&Compiler.GlobalMacros, &Compiler.LocalMacros}) {
      auto found = macros->bare_names.find(field);
      if (found != macros->bare_names.end()) return &found->second;
    }
    return nullptr;
  }
  void WarnIfBareMacro(int k, const AnsiString& field) {
    if (quiet || field.empty()) return;
    if (const AnsiString* macro = BareMacro(field)) {
      Warn(Argument(k) + " is the name of the macro " + *macro +
           " without its '#'; compiled as the name " + field);
    }
  }
  void Warn(const std::string& text) { CompileWarning(text); }

  std::string command_;  // the keyword without its blank
  int read_ = 0;         // fields read: 0 to read_ - 1
  bool whole_ = false;   // P was read whole
};

void Byte(int32_t value) { EmitByte(static_cast<uint8_t>(value)); }
// A negative number selects every slot or object.
void SlotByte(int32_t value) { Byte(value < 0 ? 255 : value); }
void Word(int32_t value) { EmitI16(value); }
void Transition(int32_t value) { EmitByte(EncodeTransitionByte(value)); }
void Pool(std::string_view text) { EmitI16(PoolIndex(text)); }
void Variable(std::string_view text) { EmitI16(EncodeVariableOperand(text)); }

void SyntaxErrorRecord(std::string_view line) {
  EmitByte(kOpSyntaxError);
  EmitI16(PoolAppend(line.substr(1)));
}

void CompileSpr(Params& p) {
  int32_t time = 1;
  std::vector<AnsiString> names;
  for (int k = 0; k < 5; ++k) {
    AnsiString field = p.FieldOrEol(k);
    if (field == "_EOL_") break;
    if (!field.empty() && IsDigit(field[0])) {
      time = p.Number(k);
    } else {
      names.push_back(p.Name(k));
    }
  }
  EmitByte(kOpSpr);
  Transition(time);
  Byte(static_cast<int32_t>(names.size()));
  for (const AnsiString& name : names) EmitStringOperand(name);
}

void CompileBring(Params& p) {
  int32_t speed = 1;
  std::vector<int32_t> values;
  for (int k = 0; k < 4; ++k) {
    AnsiString field = p.Field(k);
    if (field.empty()) break;
    if (field == "FAST") speed = 0;
    else if (field == "SLOW") speed = 2;
    else values.push_back(p.Number(k));
  }
  EmitByte(kOpBring);
  Byte(speed);
  Byte(static_cast<int32_t>(values.size()));
  for (int32_t v : values) Byte(v);
}

void CompileObj(Params& p) {
  int count = 3;
  while (count < 6 && !p.Field(count).empty()) ++count;
  EmitByte(kOpObj);
  Byte(count);
  for (int k = 0; k < count; ++k) Variable(p.VariableField(k));
}

void CompileWatch(Params& p) {
  EmitByte(kOpWatch);
  if (p.all == "ON" || p.all == "OFF") {
    Byte(p.Text() == "ON" ? kWatchOn : kWatchOff);
    return;
  }
  int32_t mode = p.Number(0);
  Byte(mode);
  // The two stand-alone modes carry no variable; the reader would not step over one.
  uint8_t stored = static_cast<uint8_t>(mode);
  if (stored != kWatchOn && stored != kWatchOff) Variable(p.VariableField(1));
}

void CompileScroll(Params& p) {
  EmitByte(kOpScroll);
  Pool(p.Name(0));
  Byte(p.Number(1));
  AnsiString speed = p.Field(2);
  int32_t value = 1;
  if (!speed.empty()) {
    if (auto parsed = platform::ParseDecimalStrict(speed)) {
      value = *parsed;
    } else {
      CompileError(AnsiString(kErrBadNumber) + speed);
    }
  }
  Byte(value);
}

// BG, GRA, BGKEEP and OVR: transition, then the picture name.
void CompileBackground(uint8_t opcode, Params& p, std::string_view line) {
  if (opcode != kOpOvr && GetParameter(p.all, 0).empty()) {
    // Without a name the record would lack its operand: keep the line as a SyntaxError.
    p.Text();  // the error says it all
    CompileError(kErrBadParameter);
    SyntaxErrorRecord(line);
    return;
  }
  EmitByte(opcode);
  Transition(p.Time(1));
  EmitStringOperand(p.Name(0));
}

// Operands of every command but IF, which CompileCommand handles itself.
void EmitCommand(const CommandKeyword& keyword, Params& p, std::string_view line) {
  CompilerState& c = Compiler;
  const uint8_t op = keyword.opcode;
  switch (op) {
    case kOpBg:
    case kOpBgKeep:
    case kOpOvr: CompileBackground(op, p, line); return;
    case kOpSpr: CompileSpr(p); return;
    case kOpBring: CompileBring(p); return;
    case kOpObj: CompileObj(p); return;
    case kOpWatch: CompileWatch(p); return;
    case kOpScroll: CompileScroll(p); return;
    default: break;
  }
  EmitByte(op);
  if (keyword.lead_byte >= 0) Byte(keyword.lead_byte);
  switch (op) {
    case kOpClearChars: Transition(p.Time(0)); break;
    case kOpJmp:
    case kOpCall: EmitStringOperand(p.WholeName(true)); break;
    case kOpCv:
    case kOpMask:
    case kOpMap:
    case kOpAnim:
    case kOpGraEntry: EmitStringOperand(p.WholeName(false)); break;
    case kOpTitle: EmitStringOperand(p.Text()); break;
    case kOpGo:
      EmitStringOperand(p.Text());
      c.go_labels.push_back({c.current_line, p.all, p.blank_free});
      break;
    case kOpSe:
    case kOpMulti:
    case kOpSaveThmb: EmitStringOperand(p.Name(0)); break;
    case kOpSeLoop: EmitStringOperand(p.Name(0)); Byte(p.Number(1)); break;
    case kOpSeOff:
    case kOpSaveCtrl:
    case kOpDbgMode:
    case kOpLoad:
    case kOpWhipper:
    case kOpViewer:
    case kOpSpecial:
    case kOpTwMode: Byte(p.Number(0)); break;
    case kOpMaintenance:
    case kOpMakeMask:
    case kOpTwSet: Byte(p.WholeNumber()); break;
    case kOpMusic:
    case kOpWinOpen:
    case kOpWinClose:
    case kOpSleep:
    case kOpDict: Word(p.Number(0)); break;
    case kOpElse: c.next_block_kind[c.BlockDepth] = kBlockIf; break;
    case kOpShake: Byte(p.Number(0)); Word(p.Number(1)); Word(p.Number(2)); break;
    case kOpUntil: Byte(p.Text() == "CV" ? 1 : p.all == "SE" ? 2 : 0); break;
    case kOpLoop:
      if (p.Text().empty()) {
        for (uint8_t b : kAlwaysTrueCondition) EmitByte(b);
      } else {
        CompileExpression(p.all);
      }
      c.next_block_kind[c.BlockDepth] = kBlockLoop;
      c.next_loop_target[c.BlockDepth] = c.record_start - kRecordOpcodeOffset;
      break;
    case kOpObjSet:
      Byte(p.Number(0)); EmitStringOperand(p.Name(1));
      Word(p.Number(2)); Word(p.Number(3)); Byte(p.Number(4));
      break;
    case kOpObjDel:
    case kOpDelChar: SlotByte(p.Number(0)); break;
    case kOpObjAnim:
      Byte(p.Number(0));
      for (int k = 1; k <= 4; ++k) Word(p.Number(k));
      break;
    case kOpWeb: {
      p.Text();  // an address, commas and all
      int index = PoolIndex(p.blank_free);  // keeps its case; an empty text is pooled too
      EmitI16(p.all.empty() ? -1 : index);
      break;
    }
    case kOpFace: {
      AnsiString mode = p.Field(1);
      const bool number = !mode.empty() && IsDigit(mode[0]);
      const int32_t value = number ? ParseNumber(mode) : 1;
      p.ExpectNumber(1, mode.empty() || (number && core::IsNumberText(mode)), value);
      Byte(value);
      AnsiString name = p.Name(0);
      EmitI16(name.empty() ? -1 : PoolIndex(name));
      break;
    }
    case kOpRollMode: {
      Byte(p.Number(0)); Word(p.Number(1)); Word(p.Number(2));
      int32_t height = p.Number(3);
      Byte(height == 0 ? 40 : height);
      break;
    }
    case kOpUpdate: Transition(p.Number(0)); break;
    case kOpInSpr:
    case kOpOutSpr:
    case kOpMovSpr:
    case kOpPosSpr:
      Byte(p.Number(0));
      for (int k = 1; k <= 3; ++k) Word(p.Number(k));
      break;
    case kOpMfade: Word(p.Number(0)); EmitStringOperand(p.Name(1)); break;
    case kOpChar:
      Byte(p.Number(0)); EmitStringOperand(p.Name(1)); Word(p.Number(2)); Word(p.Number(3));
      break;
    case kOpChgTw:
      Pool(p.Name(0));
      for (int k = 1; k <= 10; ++k) Word(p.Number(k));
      break;
    case kOpTransSpr: Byte(p.Number(0)); Byte(p.Number(1)); break;
    case kOpZoomSpr: Byte(p.Number(0)); Word(p.Number(1)); Word(p.Number(2)); break;
    case kOpLpseFo: Word(p.Number(0)); Byte(p.Number(1)); break;
    case kOpBgZoom:
      for (int k = 0; k < 4; ++k) Word(p.Number(k));
      break;
    case kOpLpseFi: EmitStringOperand(p.Name(0)); Word(p.Number(1)); Byte(p.Number(2)); break;
    case kOpLpseXf: EmitStringOperand(p.Name(0)); Word(p.Number(1)); break;
    default: break;  // commands without operands
  }
}

const CommandKeyword* FindKeyword(std::string_view match) {
  if (match.empty()) return nullptr;
  for (const CommandKeyword& keyword : kCommandKeywordTable) {
    if (keyword.keyword[0] != match[0]) continue;  // "EOC" is last: passing it ends the table
    const std::string_view word = keyword.keyword;
    if (word == "EOC") return nullptr;
    if (match.starts_with(word)) return &keyword;
  }
  return nullptr;
}

bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// A keyword is matched by its prefix, so "@SPRITE" is SPR with the parameter "ITE...": kept
// so for the scripts that rely on it, and warned about, since it is mostly a misspelt command.
// `text` is the command as written after its first character: a tab there, which the reading
// drops, still parts the keyword from a parameter.
// True when it warned.
bool WarnIfKeywordRunsOn(const CommandKeyword& keyword, std::string_view text) {
  const std::string_view word = keyword.keyword;
  if (!IsLetter(word.back())) return false;  // a keyword ending in its blank
  size_t end = 0;
  for (size_t matched = 0; matched < word.size() && end < text.size(); ++end) {
    if (text[end] != '\t') ++matched;
  }
  const size_t start = end;
  while (end < text.size() && IsLetter(text[end])) ++end;
  if (end == start) return false;
  CompileWarning(AnsiString("read as the command ") + AnsiString(word) + " followed by \"" +
                 AnsiString(text.substr(start, end - start)) + "\"");
  return true;
}

// BG (GRA, BGKEEP) and SPR empty the name plate: a speaker named before them with no text in
// between is never shown. Told at the '>' line, which is the one to move.
void WarnIfSpeakerLost(const CommandKeyword& keyword) {
  CompilerState& c = Compiler;
  const uint8_t op = keyword.opcode;
  if (c.unshown_speaker_line < 0 || (op != kOpBg && op != kOpBgKeep && op != kOpSpr)) return;
  const std::string_view word = keyword.keyword;
  const std::string command = "@" + std::string(word.substr(0, word.find(' ')));
  CompileWarningAt(c.unshown_speaker_line,
                   "the speaker named here is cleared by " + command + " on line " +
                       std::to_string(c.current_line + 1) +
                       " before any text: the name plate stays empty (name the speaker after " +
                       command + ", right before the text)");
  c.unshown_speaker_line = -1;
}

// Run, a BREAK ends the chosen item's body; outside a choice body there is none to end, and
// the story stops at it, as at a stray item.
void WarnIfStrayBreak(const CommandKeyword& keyword) {
  if (keyword.opcode != kOpBreak || Compiler.choice_body_lines.contains(Compiler.current_line)) {
    return;
  }
  CompileWarning("@BREAK outside a choice (it stands among the items, in the { } block right "
                 "after a @SELECT, @SWITCH or @CLICKMAP, not in a block inside it); the story "
                 "does not go past it");
}

}  // namespace

void CompileCommand(std::string_view whole_line) {
  CompilerState& c = Compiler;
  AnsiString line(whole_line);
  // A one-line IF continues with the command after it in a record of its own, so the loop
  // runs once per IF of the line.
  while (!line.empty() && !c.code_overflow) {
    AnsiString body = CutComments(RemoveTabs(std::string_view(line).substr(1)), IsWebCommand(line));
    AnsiString match = UpperCase(body);
    const CommandKeyword* keyword = FindKeyword(match);
    if (keyword == nullptr) {
      CompileError(AnsiString(kErrSyntaxPrefix) + match);
      SyntaxErrorRecord(line);
      return;
    }
    Params p(keyword->keyword, std::string_view(body).substr(std::strlen(keyword->keyword)));
    // The letters that ran on are in the parameters: that warning covers them.
    p.quiet = WarnIfKeywordRunsOn(*keyword, std::string_view(line).substr(1));
    WarnIfSpeakerLost(*keyword);
    WarnIfStrayBreak(*keyword);
    if (keyword->opcode != kOpIf) {
      EmitCommand(*keyword, p, line);
      p.WarnUnread();
      return;
    }

    EmitByte(kOpIf);
    CompileExpression(p.Text());
    c.next_block_kind[c.BlockDepth] = kBlockIf;
    size_t at = FindChar(p.all, '@');
    size_t bang = FindChar(p.all, '!');
    if (at == AnsiString::npos && bang == AnsiString::npos) return;
    CloseRecord(line);
    // A condition too long for its record became a SyntaxError: the command after it is
    // dropped rather than run unguarded.
    if (c.CodeBuffer[c.record_start] != kOpIf) return;
    BeginRecord(c.current_line);
    if (at == AnsiString::npos) {
      EmitByte(kOpExpressionStatement);
      CompileExpression(std::string_view(p.all).substr(bang + 1));
      return;
    }
    // The '@' was found in P (upper-casing keeps every byte's place), the command is taken
    // from the same byte of the raw text.
    line = p.raw.substr(RawPosition(p.raw, at));
  }
}

void EmitStringOperand(std::string_view text) {
  if (text.empty()) {
    EmitI16(-1);
    return;
  }
  EmitI16(PoolIndex(UpperCase(text)));
}

uint16_t EncodeVariableOperand(std::string_view text) {
  if (text.empty()) return kCodeNone;
  auto digits_value = [](std::string_view digits, int64_t& value) {
    value = 0;
    for (char ch : digits) {
      if (!IsDigit(ch)) break;
      value = value * 10 + (ch - '0');
      if (value > 1000000) break;  // far past every range
    }
  };
  int64_t value = 0;
  if (IsDigit(text[0])) {
    digits_value(text, value);
    if (value > kCodeConstantEnd - 1 - kCodeConstant) {
      CompileError(AnsiString(kErrVariableOutOfRange) + std::to_string(value));
      return kCodeNone;
    }
    return static_cast<uint16_t>(kCodeConstant + value);
  }
  for (const OperandBank& bank : kOperandBanks) {
    if (bank.letter != text[0]) continue;
    digits_value(text.substr(1), value);
    // An index past its bank would name a variable of the next bank (or a constant).
    if (value >= bank.count) {
      CompileError(AnsiString(kErrVariableOutOfRange) + bank.letter + std::to_string(value));
      return kCodeNone;
    }
    return static_cast<uint16_t>(bank.base + value);
  }
  return kCodeNone;
}

}  // namespace script
