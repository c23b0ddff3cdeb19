// Line compiler: one script source into records, string pool and labels. Macros, data sections,
// page waits after messages, labels, speaker lines, blocks and choice tables live here.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/byte_reader.h"
#include "resources/resources_state.h"
#include "script/compile_record.h"
#include "script/compiled_format.h"
#include "script/compiler.h"
#include "script/script_error.h"

namespace script {

CompilerState Compiler;

namespace {

using platform::IsLeadByte;
using platform::StringList;
using platform::UpperCase;

constexpr std::string_view kDroppedMarkers[] = {"#RULE_SPR", "#RULE_BG"};
constexpr std::string_view kKeptMarkers[] = {"#RULE_SPR2", "#RULE_BG2", "#RULE_MAP_OLD",
                                             "#RULE_ETC", "#RULE_VIEWER", "#RULE_DIC"};
constexpr int kDictionarySection = 100;  // data_section_kind of "#RULE_DIC"

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A code line without its indentation: leading blanks, then leading tabs. The choice item scan
// uses the same cut, so it sees a line's first character as the compiler does.
std::string_view StripIndent(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  line.remove_prefix(start == std::string_view::npos ? line.size() : start);
  start = line.find_first_not_of('\t');
  line.remove_prefix(start == std::string_view::npos ? line.size() : start);
  return line;
}

// Start of the last character, stepping over double-byte characters whole.
size_t LastCharStart(std::string_view text) {
  size_t i = 0, last = 0;
  while (i < text.size()) {
    last = i;
    i += IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
  }
  return last;
}

// "NAME VALUE" or "NAME<tab>VALUE": the first blank becomes a tab, the text before the first
// tab is the name.
void DefineMacro(std::string_view line, MacroTable& macros) {
  AnsiString text(line);
  size_t blank = text.find(' ');
  if (blank != AnsiString::npos) text[blank] = '\t';
  size_t tab = text.find('\t');
  if (tab == AnsiString::npos) return;
  macros.Add(text.substr(0, tab), text.substr(tab + 1));
}

// The first macro from index `from` on whose name occurs in the line, or -1. Names begin with
// '#' (they are cut from '#' lines), so only the names that stand at one of the line's '#'
// can occur; when that asks more look-ups than there are names left, each name is searched.
int NextMacroIn(std::string_view line, const MacroTable& macros, int from) {
  const int count = macros.Names.Count();
  size_t marks = 0;
  for (size_t p = line.find('#'); p != std::string_view::npos; p = line.find('#', p + 1)) ++marks;
  if (marks * macros.name_lengths.size() >= static_cast<size_t>(std::max(count - from, 0))) {
    for (int i = from; i < count; ++i) {
      const AnsiString& name = macros.Names.items[i];
      if (!name.empty() && line.find(name) != std::string_view::npos) return i;
    }
    return -1;
  }
  int first = -1;
  for (size_t p = line.find('#'); p != std::string_view::npos; p = line.find('#', p + 1)) {
    for (size_t length : macros.name_lengths) {
      if (length > line.size() - p) break;
      auto found = macros.indexes_of.find(line.substr(p, length));
      if (found == macros.indexes_of.end()) continue;
      const std::vector<int>& indexes = found->second;
      auto at = std::lower_bound(indexes.begin(), indexes.end(), from);
      if (at != indexes.end() && (first < 0 || *at < first)) first = *at;
    }
  }
  return first;
}

// The first occurrence of each name is replaced, in definition order, each macro seeing the
// result of those before it. False, with the line part-way replaced, when a replacement would
// make it longer than kMaxExpandedLine.
bool ReplaceMacros(AnsiString& line, const MacroTable& macros) {
  for (int i = NextMacroIn(line, macros, 0); i >= 0; i = NextMacroIn(line, macros, i + 1)) {
    const AnsiString& name = macros.Names.items[i];
    const AnsiString& value = macros.Values.items[i];
    if (value.size() > name.size() && line.size() - name.size() + value.size() > kMaxExpandedLine) {
      return false;
    }
    line.replace(line.find(name), name.size(), value);
  }
  return true;
}

bool IsTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
bool IsSingleByte(uint8_t b) { return b < 0x80 || (b >= 0xA1 && b <= 0xDF); }

// 0: not UTF-8; 1: UTF-8 of one- and two-byte characters; 2: UTF-8 with longer ones.
int Utf8Form(std::string_view line) {
  int form = 1;
  for (size_t i = 0; i < line.size();) {
    const uint8_t b = static_cast<uint8_t>(line[i]);
    const size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
                   : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || line.size() - i < n) return 0;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(line[i + k]) & 0xC0) != 0x80) return 0;
    }
    if (n >= 3) form = 2;
    i += n;
  }
  return form;
}

// Why a source line is not Shift-JIS text, or an empty text when it is. Japanese saved as
// UTF-8 mostly reads as valid Shift-JIS pairs, so UTF-8 with three-byte characters is named
// as the cause even then.
std::string_view ShiftJisFault(std::string_view line) {
  if (std::all_of(line.begin(), line.end(), [](char ch) { return ch >= 0; })) return {};
  bool valid = true;
  bool lone_lead = false;
  for (size_t i = 0; i < line.size() && valid; ++i) {
    const uint8_t b = static_cast<uint8_t>(line[i]);
    if (IsSingleByte(b)) continue;
    if (!IsLeadByte(b)) {
      valid = false;
    } else if (i + 1 == line.size()) {
      valid = false;
      lone_lead = true;
    } else if (!IsTrailByte(static_cast<uint8_t>(line[++i]))) {
      valid = false;
    }
  }
  const int utf8 = Utf8Form(line);
  if (utf8 == 2 || (utf8 == 1 && !valid)) return kWarnUtf8Text;
  if (valid) return {};
  return lone_lead ? kWarnLoneLeadByte : kWarnNotShiftJis;
}

int DataMarkerKind(std::string_view line, bool& dropped) {
  for (size_t i = 0; i < std::size(kDroppedMarkers); ++i) {
    if (line == kDroppedMarkers[i]) { dropped = true; return static_cast<int>(i) + 1; }
  }
  for (size_t i = 0; i < std::size(kKeptMarkers); ++i) {
    if (line == kKeptMarkers[i]) {
      dropped = false;
      return line == "#RULE_DIC" ? kDictionarySection : static_cast<int>(i) + 10;
    }
  }
  return 0;
}

void CompileDataLine(std::string_view line) {
  CompilerState& c = Compiler;
  if (line.empty()) {
    if (c.data_section_kind == kDictionarySection) PoolAppend("");
    return;
  }
  if (line[0] == ';') return;
  AnsiString text = CutComments(RemoveTabs(UpperCase(line)));
  if (!text.empty()) PoolAppend(text);
}

}  // namespace

void BeginRecord(int line) {
  CompilerState& c = Compiler;
  c.previous_record_start = c.record_start;
  EmitI16(line);
  c.length_position = c.WritePosition;
  EmitByte(0);
  c.record_start = c.WritePosition;
}

// Stores the length byte; a record too long for it becomes a SyntaxError record holding the
// line, so the stream stays walkable.
void CloseRecord(std::string_view line_text) {
  CompilerState& c = Compiler;
  if (c.code_overflow) return;
  int32_t length = c.WritePosition - c.record_start;
  if (length > 1 + kMaxOperandBytes) {
    CompileError(kErrRecordTooLong);
    // A LOOP that is dropped opens no loop: its block's close must not jump back to here.
    const int depth = c.BlockDepth;
    if (c.next_block_kind[depth] == kBlockLoop &&
        c.next_loop_target[depth] == c.record_start - kRecordOpcodeOffset) {
      c.next_block_kind[depth] = kBlockPlain;
    }
    c.WritePosition = c.record_start;
    std::erase_if(c.PendingTargets,
                  [&](const PendingTarget& t) { return t.position >= c.record_start; });
    EmitByte(kOpSyntaxError);
    EmitI16(PoolAppend(line_text.empty() ? line_text : line_text.substr(1)));
    length = c.WritePosition - c.record_start;
  }
  if (!c.code_overflow) c.CodeBuffer[c.length_position] = static_cast<uint8_t>(length);
}

namespace {

void EmitStructuralRecord(int line, uint8_t opcode) {
  BeginRecord(line);
  EmitByte(opcode);
  CloseRecord({});
}

// Every field waiting for this line's record receives its offset.
void ResolvePendingTargets(int line) {
  CompilerState& c = Compiler;
  std::erase_if(c.PendingTargets, [&](const PendingTarget& t) {
    if (t.line != line) return false;
    PatchI16(t.position, c.WritePosition);
    return true;
  });
}

void AddPendingTarget(int line) {
  CompilerState& c = Compiler;
  if (static_cast<int>(c.PendingTargets.size()) >= kMaxPendingTargets) {
    if (!c.refused) CompileError(kErrTooManyTargets);
    c.refused = true;
  } else {
    c.PendingTargets.push_back({line, c.WritePosition});
  }
  EmitI16(0);
}

void CompileLabel(std::string_view line) {
  CompilerState& c = Compiler;
  c.unshown_speaker_line = -1;  // a jump may come here from a page that names none
  AnsiString name(line.substr(1));
  auto found = c.label_lookup.find(UpperCase(name));
  int number = found == c.label_lookup.end() ? -1 : found->second;
  EmitByte(kOpLabelMark);
  if (number >= 0) {
    CompileError(AnsiString(kErrDuplicateLabel) + name);
  } else if (c.LabelNames.Count() >= kMaxLabels) {
    CompileError(AnsiString(kErrTooManyLabels) + name);
    c.refused = true;
    number = 0;
  } else {
    number = c.LabelNames.Count();
    c.label_lookup.emplace(UpperCase(name), number);
    c.LabelNames.Add(std::move(name));
    c.LabelOffsets[number] = c.WritePosition + 1;  // just after this two-byte record
  }
  EmitByte(static_cast<uint8_t>(number));
}

void CompileChoiceItem(std::string_view line) {
  // Run, an item ends the choice body before it; outside a listed choice there is none, and
  // the story stops at it.
  if (!Compiler.choice_body_lines.contains(Compiler.current_line)) {
    CompileWarning("a choice item (<) that no @SELECT, @SWITCH or @CLICKMAP lists (items stand "
                   "in the { } block right after one); the story does not go past it");
  }
  std::string_view rest = line.substr(1);
  std::string_view text = rest;
  std::string_view condition;
  bool has_condition = !rest.empty() && rest[0] == '(';
  if (has_condition) {
    size_t close = FindChar(rest, ')');
    if (close == std::string_view::npos) {
      condition = rest.substr(1);
      text = {};
    } else {
      condition = rest.substr(1, close - 1);
      text = rest.substr(close + 1);
    }
  }
  EmitByte(kOpChoiceItem);
  EmitI16(text.empty() ? -1 : PoolIndex(text));
  if (has_condition) {
    CompileExpression(condition);
  } else {
    for (uint8_t b : kAlwaysTrueCondition) EmitByte(b);
  }
}

void CompileSpeaker(std::string_view line) {
  std::string_view rest = line.substr(1);
  int number = -1;
  if (rest.size() == 2 && rest[0] == '$' && rest[1] >= '0' && rest[1] <= '3') {
    number = rest[1] - '0';
  } else if (rest.size() == 4 && rest.substr(0, 2) == kSjisDollar &&
             rest[2] == kSjisDigitZero[0] && static_cast<uint8_t>(rest[3]) >= 0x4F &&
             static_cast<uint8_t>(rest[3]) <= 0x52) {
    number = static_cast<uint8_t>(rest[3]) - 0x4F;
  }
  // A name waits for the text; '>' alone empties the plate and has nothing to lose.
  Compiler.unshown_speaker_line = number >= 0 || !rest.empty() ? Compiler.current_line : -1;
  if (number >= 0) {
    EmitByte(kOpSpeakerNumber);
    EmitByte(static_cast<uint8_t>(number));
  } else {
    EmitByte(kOpSpeakerText);
    EmitStringOperand(rest);
  }
}

// The characters message text shows of a name: its double-byte ones.
AnsiString ShownInText(std::string_view name) {
  AnsiString shown;
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsLeadByte(name[i]) && i + 1 < name.size()) shown.append(name.substr(i++, 2));
  }
  return shown;
}

// A name marker in message text stands for a name of the game description; the text shows
// none of the name's single-byte characters, which the speaker plate shows. Told once per
// name and script, at its first such line.
void WarnHalfWidthNames(std::string_view text) {
  CompilerState& c = Compiler;
  for (size_t i = 0; i < text.size();) {
    const std::optional<core::NameMarker> marker = core::NameMarkerAt(text, i);
    if (!marker) {
      i += IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
      continue;
    }
    const auto n = static_cast<size_t>(marker->number);
    const AnsiString& name = c.Names[n];
    const AnsiString shown = ShownInText(name);
    if (!c.told_names[n] && shown.size() != name.size()) {
      c.told_names[n] = true;
      const AnsiString what = shown.empty() ? AnsiString("nothing") : "\"" + shown + "\"";
      CompileWarning(AnsiString(text.substr(i, marker->length)) + " in text is the name \"" +
                     name + "\" of _CONFIG.KYV, which holds half-width characters: text shows "
                     "only full-width ones, so it shows " + what +
                     " (a speaker's plate shows it whole); write the name full-width");
    }
    i += marker->length;
  }
}

void CompileMessage(std::string_view line) {
  CompilerState& c = Compiler;
  EmitByte(kOpMessage);
  c.message_flag = 1;
  c.unshown_speaker_line = -1;
  c.page_wait_state = 1;
  std::string_view text = line;
  size_t last = LastCharStart(text);
  if (text.size() > 1 && last == text.size() - 1 && text.back() == '\\') {
    text.remove_suffix(1);
    c.page_wait_state = 0;
  } else if (text.size() >= 2 && last == text.size() - 2 && text.substr(last) == kSjisYen) {
    text.remove_suffix(2);
    c.page_wait_state = 0;
  }
  WarnHalfWidthNames(text);
  EmitI16(PoolIndex(text));
}

void CompileBlockOpen(std::string_view line) {
  CompilerState& c = Compiler;
  int depth = c.BlockDepth;
  if (depth >= kMaxBlockDepth) {
    CompileError(AnsiString(kErrBlockTooDeep) + AnsiString(line));
    EmitByte(kOpNoOperation);
    return;
  }
  // The kind set by IF, ELSE, LOOP or a choice header is used by this '{' only.
  BlockEntry& entry = c.BlockStack[depth];
  entry.line = c.current_line;
  entry.kind = c.next_block_kind[depth];
  entry.loop_target = c.next_loop_target[depth];
  c.next_block_kind[depth] = kBlockPlain;
  EmitByte(kOpBlockOpen);
  EmitByte(static_cast<uint8_t>(entry.kind));
  entry.end_field = c.WritePosition;
  EmitI16(0);
  entry.body_start = c.WritePosition;
  c.BlockDepth = depth + 1;
}

void CompileBlockClose(std::string_view line) {
  CompilerState& c = Compiler;
  if (c.BlockDepth == 0) {
    CompileError(AnsiString(kErrBlockMismatch) + AnsiString(line));
    EmitByte(kOpNoOperation);
    return;
  }
  c.BlockDepth -= 1;
  const BlockEntry& entry = c.BlockStack[c.BlockDepth];
  EmitByte(kOpBlockClose);
  EmitByte(static_cast<uint8_t>(entry.kind));
  EmitI16(entry.kind >= kBlockLoop ? entry.loop_target : entry.body_start);
  PatchI16(entry.end_field, c.WritePosition);
}

// The item scan of a choice header: items at the first block level below the header get a
// field for their ChoiceItem's offset, and the line that closes the block one for its record.
void ScanChoiceItems() {
  CompilerState& c = Compiler;
  int count_position = c.WritePosition;
  EmitByte(0);
  int base = c.BlockDepth;
  int depth = base;
  int count = 0;
  int stop = static_cast<int>(c.lines.size());
  bool opened = false;  // the first line after the header opens the block
  // Every code line takes a record of at least four bytes, so no line further on than the
  // code buffer has room for is ever reached: such a target stays open and refuses the script
  // all the same. Not scanning past it keeps unclosed choice blocks from costing the square
  // of the file's length.
  const size_t room = static_cast<size_t>(kMaxCodeSize - c.WritePosition) / (kRecordHeaderSize + 1);
  const size_t end = std::min(c.lines.size(), static_cast<size_t>(c.current_line) + 1 + room);
  for (size_t j = static_cast<size_t>(c.current_line) + 1; j < end; ++j) {
    // Items indented with blanks are items all the same: the compiler strips the blanks too,
    // and a line it reads as text (blanks after tabs) is no item or brace here either.
    std::string_view t = StripIndent(c.lines[j]);
    if (t.empty()) continue;
    char head = StartsWith(t, kSjisBullet) ? '<' : t[0];
    if (depth == base && head == '{') opened = true;
    if (head == '{') {
      ++depth;
    } else if (head == '}') {
      --depth;
    } else if (depth == base + 1) {
      c.choice_body_lines.insert(static_cast<int32_t>(j));
      if (head == '<') {
        AddPendingTarget(static_cast<int>(j));
        ++count;
      }
    }
    if (depth <= base) {
      stop = static_cast<int>(j);
      break;
    }
  }
  if (!c.code_overflow && count_position < static_cast<int>(c.CodeBuffer.size())) {
    c.CodeBuffer[count_position] = static_cast<uint8_t>(count);
  }
  AddPendingTarget(stop);
  // Without its block a header has no items: its '<' lines would run as stray items and a
  // SELECT would wait on no buttons.
  if (!opened) CompileError(kErrChoiceWithoutBlock);
}

// True when the line is a SELECT, CLICKMAP or SWITCH header, which it then compiles.
bool CompileChoiceHeader(std::string_view line) {
  CompilerState& c = Compiler;
  // Most commands are none of the three; only those starting like one are upper-cased.
  const char head = line.size() > 1 ? static_cast<char>(line[1] & ~0x20) : '\0';
  if (head != 'S' && head != 'C') return false;
  AnsiString upper = UpperCase(line);
  std::string_view u = upper;
  std::string_view after = u.substr(1);
  if (StartsWith(after, "SELECT")) {
    if (c.page_wait_state == 2 && c.previous_record_start >= 0) {
      c.CodeBuffer[c.previous_record_start] = kOpNoOperation;
      c.page_wait_state = 0;
    }
    c.next_block_kind[c.BlockDepth] = kBlockPlain;
    EmitByte(kOpSelect);
    EmitI16(EncodeVariableOperand(u.substr(std::min<size_t>(8, u.size()))));
  } else if (StartsWith(after, "SWITCH")) {
    c.next_block_kind[c.BlockDepth] = kBlockPlain;
    EmitByte(kOpSwitch);
  } else if (StartsWith(after, "CLICKMAP")) {
    c.next_block_kind[c.BlockDepth] = kBlockPlain;
    EmitByte(kOpClickMap);
    EmitI16(PoolIndex(u.substr(std::min<size_t>(10, u.size()))));
  } else {
    return false;
  }
  ScanChoiceItems();
  return true;
}

void DispatchLine(std::string_view line) {
  CompilerState& c = Compiler;
  switch (line[0]) {
    case '!':
      EmitByte(kOpExpressionStatement);
      CompileExpression(line.substr(1));
      break;
    case '#':
      EmitByte(kOpComment);
      EmitStringOperand(line);
      DefineMacro(line, c.LocalMacros);
      break;
    case '/':
    case ';':
      EmitByte(kOpComment);
      EmitStringOperand(line);
      break;
    case ':': CompileLabel(line); break;
    case '<': CompileChoiceItem(line); break;
    case '=': EmitByte(kOpClickWait); break;
    case '>': CompileSpeaker(line); break;
    case '\\': EmitByte(kOpPageWait); break;
    case '{': CompileBlockOpen(line); break;
    case '}': CompileBlockClose(line); break;
    case '@':
    case '*':
      if (!CompileChoiceHeader(line)) CompileCommand(line);
      break;
    default: CompileMessage(line); break;
  }
}

// Steps 6 to 13 for one code line that is not a data line.
void CompileCodeLine(AnsiString line) {
  CompilerState& c = Compiler;
  int index = c.current_line;
  if (c.page_wait_state == 1) {
    EmitStructuralRecord(
        index, c.MessageWaitMode == core::kMessageWaitEveryLine ? kOpPageWait : kOpNoOperation);
    c.page_wait_state = 2;
  }
  ResolvePendingTargets(index);

  line.erase(0, line.size() - StripIndent(line).size());
  if (StartsWith(line, "//")) line.clear();

  BeginRecord(index);
  if (line.empty()) {
    EmitByte(c.MessageWaitMode == core::kMessageWaitPageOrEmptyLine && c.message_flag == 1
                 ? kOpPageWait
                 : kOpBlankLine);
    c.message_flag = 0;
    CloseRecord({});
    return;
  }
  c.message_flag = 0;
  size_t cut = FindText(line, ";;");
  if (cut != AnsiString::npos && cut > 0) line.erase(cut);
  cut = FindLineComment(line, IsWebCommand(line));
  if (cut != AnsiString::npos && cut > 0) line.erase(cut);

  if (StartsWith(line, kSjisBullet)) line.replace(0, kSjisBullet.size(), "<");
  if (c.SpeakerBracketMode != core::kBracketsPlain && StartsWith(line, kSjisOpenBracket)) {
    AnsiString speaker(">");
    speaker.append(line,
                   c.SpeakerBracketMode == core::kBracketsSpeaker ? kSjisOpenBracket.size() : 0);
    if (c.SpeakerBracketMode == core::kBracketsSpeaker) {
      size_t close = FindText(speaker, kSjisCloseBracket);
      if (close != AnsiString::npos) speaker.erase(close);
    }
    line = std::move(speaker);
  }

  DispatchLine(line);
  CloseRecord(line);
  if (c.page_wait_state == 2) c.page_wait_state = 0;
}

void ResetForScript(std::string_view name, std::string_view path) {
  CompilerState& c = Compiler;
  c.script_name = AnsiString(name);
  c.script_path = AnsiString(path);
  c.LocalMacros.Clear();
  c.StringPool.Clear();
  c.pool_lookup.clear();
  c.LabelNames.Clear();
  c.label_lookup.clear();
  c.LabelOffsets.fill(0);
  std::fill(c.CodeBuffer.begin(), c.CodeBuffer.end(), 0);
  c.WritePosition = 0;
  c.code_overflow = false;
  c.PendingTargets.clear();
  c.choice_body_lines.clear();
  c.go_labels.clear();
  c.BlockDepth = 0;
  c.BlockStack.fill({});
  c.next_block_kind.fill(kBlockPlain);
  c.next_loop_target.fill(0);
  c.record_start = -1;
  c.length_position = 0;
  c.previous_record_start = -1;
  c.current_line = 0;
  c.page_wait_state = 0;
  c.message_flag = 0;
  c.data_section_kind = 0;
  c.refused = false;
  c.unshown_speaker_line = -1;
  c.told_utf8 = false;
  c.told_names.fill(false);
}

// The entry of _DEF in the source list, or -1.
int DefinitionsIndex() {
  const auto& res = resources::Res;
  const int def = res.ScriptSourceNames.IndexOf("_DEF");
  return def < res.ScriptSourcePaths.Count() ? def : -1;
}

// The first call of a run reads the global macros from _DEF. False when _DEF is not listed.
bool StartRun() {
  const auto& res = resources::Res;
  const int def = DefinitionsIndex();
  if (def < 0) {
    StartCompilerRun({});
    return false;
  }
  auto bytes = platform::ReadWholeFile(res.ScriptSourcePaths.items[def]);
  std::string_view text;
  if (bytes) text = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  StartCompilerRun(text);
  return true;
}

// A GO reaches only the labels of its own script: one it does not define does nothing.
void WarnMissingGoLabels() {
  CompilerState& c = Compiler;
  for (const GoTarget& go : c.go_labels) {
    if (c.label_lookup.contains(go.label)) continue;
    CompileWarningAt(go.line, go.label.empty()
                                  ? AnsiString("@GO names no label; the line does nothing")
                                  : "@GO " + go.written + ": no label :" + go.written +
                                        " in this script (@GO reaches only its own script's "
                                        "labels); the line does nothing");
  }
}

int32_t CompileLines(std::string_view name, std::string_view path, std::string_view source) {
  CompilerState& c = Compiler;
  ResetForScript(name, path);
  const size_t first_report = c.errors.size();
  c.source_fingerprint = Fingerprint(source);
  StringList lines;
  lines.SetText(source);
  c.lines = std::move(lines.items);
  c.source_line_count = static_cast<int>(c.lines.size());
  if (c.lines.empty() || !StartsWith(c.lines[0], "#RULE")) c.lines.emplace_back("@end");

  for (size_t i = 0; i < c.lines.size(); ++i) {
    c.current_line = static_cast<int32_t>(i);
    if (c.code_overflow) break;  // reported once; nothing more fits
    AnsiString line = c.lines[i];
    // Texts are stored NUL-ended: a NUL inside one would shift every text and name after it.
    if (line.find('\0') != AnsiString::npos) {
      CompileError(kErrNulCharacter);
      c.refused = true;
    }
    // The game shows such text as garbage; the script is compiled all the same.
    if (std::string_view fault = ShiftJisFault(line); !fault.empty()) {
      const bool utf8 = fault == kWarnUtf8Text;
      if (!utf8 || !c.told_utf8) CompileWarning(fault);
      c.told_utf8 = c.told_utf8 || utf8;
    }
    bool dropped = false;
    int marker = DataMarkerKind(line, dropped);
    if (marker != 0) {
      c.data_section_kind = marker;
      if (dropped) continue;
    }
    if (c.data_section_kind != 0) {
      CompileDataLine(line);
      continue;
    }
    if (!ReplaceMacros(line, c.GlobalMacros) || !ReplaceMacros(line, c.LocalMacros)) {
      CompileError(kErrMacroTooLong);
      line = c.lines[i];  // compiled as written, which keeps the next lines' expansions small
    }
    if (c.lines[i].find('\0') == AnsiString::npos && line.find('\0') != AnsiString::npos) {
      CompileError(kErrNulCharacter);  // brought in by a macro
      c.refused = true;
    }
    CompileCodeLine(std::move(line));
  }

  c.current_line = static_cast<int32_t>(c.lines.size()) - 1;
  // Each block still open is told at its '{'. A choice block among them leaves its end field
  // unresolved too, which is the same fault and is not told again.
  for (int depth = 0; depth < c.BlockDepth; ++depth) {
    const int line = c.BlockStack[depth].line;
    c.current_line = line;
    CompileError(AnsiString(kErrBlockMismatch) + AnsiString(StripIndent(c.lines[line])) +
                 " (not closed before the end of the file)");
    c.refused = true;  // the open blocks' end offsets were never written
  }
  c.current_line = static_cast<int32_t>(c.lines.size()) - 1;
  if (!c.PendingTargets.empty() && !c.code_overflow) {
    if (c.BlockDepth == 0) CompileError(kErrUnresolvedTarget);
    c.refused = true;
  }
  WarnMissingGoLabels();
  if (c.StringPool.Count() > kMaxPoolEntries) {
    CompileError(kErrPoolTooLarge);
    c.refused = true;
  }
  if (c.source_line_count > kMaxSourceLines) {
    CompileError(kErrTooManyLines);
    c.refused = true;
  }
  // The end byte always fits: EmitByte keeps the buffer's last byte free for it.
  c.CodeBuffer[c.WritePosition] = kCodeEndByte;
  c.WritePosition += 1;
  if (c.code_overflow) c.refused = true;
  // Some reports come once the whole script is known: the script's are told in line order.
  std::stable_sort(c.errors.begin() + static_cast<long>(first_report), c.errors.end(),
                   [](const CompileErrorEntry& a, const CompileErrorEntry& b) {
                     return a.line < b.line;
                   });
  return c.refused ? kCompileRefused : kCompileOk;
}

}  // namespace

void MacroTable::Add(AnsiString name, AnsiString value) {
  if (!name.empty()) {
    indexes_of[name].push_back(Names.Count());
    auto at = std::lower_bound(name_lengths.begin(), name_lengths.end(), name.size());
    if (at == name_lengths.end() || *at != name.size()) name_lengths.insert(at, name.size());
    if (name.size() > 1 && name[0] == '#') bare_names.try_emplace(UpperCase(name.substr(1)), name);
  }
  Names.Add(std::move(name));
  Values.Add(std::move(value));
}

void MacroTable::Clear() {
  Names.Clear();
  Values.Clear();
  indexes_of.clear();
  name_lengths.clear();
  bare_names.clear();
}

void ResetCompiler() {
  CompilerState fresh;
  fresh.MessageWaitMode = Compiler.MessageWaitMode;
  fresh.SpeakerBracketMode = Compiler.SpeakerBracketMode;
  fresh.description_path = std::move(Compiler.description_path);
  fresh.Names = std::move(Compiler.Names);
  Compiler = std::move(fresh);
}

void CompileError(std::string_view text) {
  CompilerState& c = Compiler;
  c.errors.push_back({c.script_name, c.script_path, c.current_line, AnsiString(text)});
  c.error_count += 1;
  ReportScriptError(kCompileError, text);
}

void CompileWarning(std::string_view text) { CompileWarningAt(Compiler.current_line, text); }

void CompileWarningAt(int line, std::string_view text) {
  CompilerState& c = Compiler;
  c.errors.push_back({c.script_name, c.script_path, line, AnsiString(text), true});
}

void EmitByte(uint8_t value) {
  CompilerState& c = Compiler;
  // The last byte of the buffer is kept for the end byte.
  if (c.code_overflow || c.WritePosition >= kMaxCodeSize - 1) {
    if (!c.code_overflow) CompileError(kErrCodeTooLong);
    c.code_overflow = true;
    return;
  }
  c.CodeBuffer[c.WritePosition++] = value;
}

void EmitI16(int32_t value) {
  EmitByte(static_cast<uint8_t>(value & 0xFF));
  EmitByte(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PatchI16(int32_t position, int32_t value) {
  CompilerState& c = Compiler;
  if (position < 0 || position + 1 >= c.WritePosition) return;
  c.CodeBuffer[position] = static_cast<uint8_t>(value & 0xFF);
  c.CodeBuffer[position + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int PoolIndex(std::string_view text) {
  CompilerState& c = Compiler;
  auto [entry, added] = c.pool_lookup.try_emplace(UpperCase(text), c.StringPool.Count());
  if (added) c.StringPool.Add(AnsiString(text));
  return entry->second;
}

int PoolAppend(std::string_view text) {
  CompilerState& c = Compiler;
  int index = c.StringPool.Count();
  c.StringPool.Add(AnsiString(text));
  c.pool_lookup.emplace(UpperCase(text), index);
  return index;
}

// Most lines do not hold the first byte anywhere, which one quick search shows; otherwise the
// walk from the start keeps to character boundaries.
bool MayHold(std::string_view text, char first, size_t from) {
  return from < text.size() &&
         std::memchr(text.data() + from, static_cast<unsigned char>(first), text.size() - from);
}

size_t FindText(std::string_view text, std::string_view pattern, size_t from) {
  if (pattern.empty() || !MayHold(text, pattern[0], from)) return std::string_view::npos;
  for (size_t i = from; i < text.size();) {
    if (text[i] == pattern[0] && text.compare(i, pattern.size(), pattern) == 0) return i;
    i += IsLeadByte(text[i]) ? 2 : 1;
  }
  return std::string_view::npos;
}

size_t FindChar(std::string_view text, char ch, size_t from) {
  if (!MayHold(text, ch, from)) return std::string_view::npos;
  for (size_t i = from; i < text.size();) {
    if (text[i] == ch) return i;
    i += IsLeadByte(text[i]) ? 2 : 1;
  }
  return std::string_view::npos;
}

bool IsWebCommand(std::string_view line) {
  if (line.empty() || line[0] != '@') return false;
  // The WEB command itself, or the command of a one-line IF.
  return FindText(UpperCase(RemoveTabs(line)), "@WEB ") != std::string_view::npos;
}

size_t FindLineComment(std::string_view text, bool web_address) {
  size_t at = FindText(text, "//");
  while (web_address && at != std::string_view::npos && at > 0 && text[at - 1] == ':')
    at = FindText(text, "//", at + 2);
  return at;
}

AnsiString CutComments(std::string_view text, bool web_address) {
  size_t cut = FindText(text, ";;");
  if (cut != std::string_view::npos) text = text.substr(0, cut);
  cut = FindLineComment(text, web_address);
  if (cut != std::string_view::npos) text = text.substr(0, cut);
  return AnsiString(text);
}

AnsiString RemoveTabs(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  for (char ch : text) {
    if (ch != '\t') out.push_back(ch);
  }
  return out;
}

bool StartCompilerRunFromDefinitions() {
  if (Compiler.started) return true;
  return DefinitionsListed() && StartRun();
}

bool DefinitionsListed() { return DefinitionsIndex() >= 0; }

std::string DefinitionsSourcePath() {
  const int def = DefinitionsIndex();
  return def < 0 ? std::string() : resources::Res.ScriptSourcePaths.items[def];
}

void StartCompilerRun(std::string_view def_source) {
  CompilerState& c = Compiler;
  c.started = true;
  c.definitions_fingerprint = Fingerprint(def_source);
  c.CodeBuffer.assign(kMaxCodeSize, 0);
  StringList lines;
  lines.SetText(def_source);
  for (int i = 1; i < lines.Count(); ++i) {
    const AnsiString& line = lines.items[i];
    if (!line.empty() && line[0] == '#') DefineMacro(line, c.GlobalMacros);
  }
}

int32_t CompileScriptText(std::string_view name, std::string_view source) {
  CompilerState& c = Compiler;
  if (!c.started && !StartRun()) {
    c.script_name = AnsiString(name);
    c.current_line = -1;
    CompileError(kErrNoDefinitions);
    return kCompileNotListed;
  }
  return CompileLines(name, {}, source);
}

int32_t CompileScript(std::string_view name) {
  const int index = resources::Res.ScriptSourceNames.IndexOf(UpperCase(name));
  if (index < 0 && !Compiler.started) Compiler.script_name = AnsiString(name);
  return CompileListedScript(index);
}

int32_t CompileListedScript(int index) {
  CompilerState& c = Compiler;
  const auto& res = resources::Res;
  const bool listed = index >= 0 && index < res.ScriptSourceNames.Count() &&
                      index < res.ScriptSourcePaths.Count();
  if (!c.started && !StartRun()) {
    if (listed) c.script_name = res.ScriptSourceNames.items[index];
    c.script_path = listed ? res.ScriptSourcePaths.items[index] : AnsiString();
    c.current_line = -1;
    CompileError(kErrNoDefinitions);
    return kCompileNotListed;
  }
  if (!listed) return kCompileNotListed;
  const AnsiString& path = res.ScriptSourcePaths.items[index];
  auto bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    c.script_name = res.ScriptSourceNames.items[index];
    c.script_path = path;
    c.current_line = -1;
    CompileError(kErrUnreadableSource);
    return kCompileNotListed;
  }
  return CompileLines(res.ScriptSourceNames.items[index], path,
                      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace script
