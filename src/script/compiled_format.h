// Compiled scripts, byte by byte: the record header, every opcode, the operand kinds each
// opcode carries, the expression tokens, the variable codes and the "CMP" file layout.
// The compiler, the interpreter and the test disassembler all read this one definition.
#pragma once

#include <cstdint>

namespace script {

// ---------------------------------------------------------------------------------------
// "CMP" file (also the bytes of one script-archive entry). Numbers are little-endian.
//   0  u32  bytes after the 16-byte header
//   4  u32  code length L, the final end byte included
//   8  u16  string pool entries P
//  10  u16  labels N
//  12  u16  source lines as stored (the appended "@end" line not counted)
//  14  u16  0
//  16  L bytes of code, then N u16 label offsets, P NUL-ended pool texts, N NUL-ended names
constexpr int kCmpHeaderSize = 16;
constexpr int kCmpPayloadSizeOffset = 0;
constexpr int kCmpCodeLengthOffset = 4;
constexpr int kCmpPoolCountOffset = 8;
constexpr int kCmpLabelCountOffset = 10;
constexpr int kCmpLineCountOffset = 12;
constexpr int kCmpReservedOffset = 14;
constexpr const char* kCmpExtension = "CMP";

// Limits of the format and of an execution slot.
constexpr int kMaxCodeSize = 60000;      // code bytes per script, end byte included
constexpr int kMaxLabels = 256;
constexpr int kMaxOperandBytes = 254;    // bytes after the opcode in one record
constexpr int kMaxBlockDepth = 9;        // blocks open at once
constexpr int kChoiceDepths = 10;        // choice table depths (block depth 0 to 9)
constexpr int kMaxChoiceItems = 20;
constexpr int kCallStackSize = 10;

// ---------------------------------------------------------------------------------------
// Record: u16 source line, u8 length (opcode + operands), u8 opcode, length - 1 operand bytes.
// The next record starts at start + kRecordHeaderSize + length.
constexpr int kRecordLineOffset = 0;
constexpr int kRecordLengthOffset = 2;
constexpr int kRecordOpcodeOffset = 3;
constexpr int kRecordHeaderSize = 3;     // line and length; the length counts from the opcode
constexpr uint8_t kCodeEndByte = 0;      // the byte after the last record

enum Opcode : uint8_t {
  // Records the compiler derives from a line's first character.
  kOpNoOperation = 0,
  kOpMessage = 1,
  kOpComment = 2,
  kOpBlankLine = 3,
  kOpPageWait = 4,
  kOpClickWait = 5,
  kOpExpressionStatement = 6,
  kOpLabelMark = 7,
  kOpBlockOpen = 8,
  kOpBlockClose = 9,
  kOpChoiceItem = 10,
  kOpSpeakerNumber = 12,
  kOpSpeakerText = 13,
  kOpSyntaxError = 14,
  // Command records (keyword table below); several keywords share one opcode.
  kOpBg = 16,            // "BG ", "GRA "
  kOpBgKeep = 17,        // "BGKEEP "
  kOpSpr = 18,           // "SPR"
  kOpClearChars = 19,    // "CLRS", "CLRB"
  kOpCv = 20,            // "CV "
  kOpSe = 21,            // "SE "
  kOpSeLoop = 22,        // "SELOOP"
  kOpSeOff = 23,         // "SEOFF"
  kOpXfade = 24,         // "XFADE "
  kOpMusic = 25,         // "MUSIC "
  kOpJmp = 26,           // "JMP " (mode byte 0), "CHAIN " (mode byte 1)
  kOpCall = 27,          // "CALL "
  kOpGo = 28,            // "GO "
  kOpIf = 29,            // "IF "
  kOpElse = 30,          // "ELSE"
  kOpReturn = 31,        // "END", "RETURN"
  kOpStop = 32,          // "STOP"
  kOpSelect = 33,        // SELECT header
  kOpClickMap = 34,      // CLICKMAP header
  kOpShake = 35,         // "SHAKE "
  kOpWinOpen = 36,       // "WIN_OPEN"
  kOpWinClose = 37,      // "WIN_CLOSE"
  kOpSleep = 38,         // "SLEEP "
  kOpUntil = 39,         // "UNTIL"
  kOpGameInit = 40,      // "GAMEINIT"
  kOpLoop = 41,          // "LOOP"
  kOpSwitch = 42,        // SWITCH header
  kOpBring = 43,         // "BRING "
  kOpTitle = 44,         // "TITLE "
  kOpSaveCtrl = 45,      // "SAVECTRL "
  kOpMask = 46,          // "MASK"
  kOpMap = 47,           // "MAP"
  kOpDbgMode = 48,       // "DBG_MODE"
  kOpGameClr = 49,       // "GAMECLR"
  kOpExitGame = 50,      // "EXITGAME"
  kOpLoad = 51,          // "LOAD"
  kOpWhipper = 52,       // "WHIPPER "
  kOpSetName = 53,       // "SETNAME"
  kOpConfig = 54,        // "CONFIG"
  kOpViewer = 55,        // "VIEWER "
  kOpOvr = 56,           // "OVR "
  kOpWatch = 57,         // "WATCH "
  kOpObjMode = 58,       // no keyword: object mode byte
  kOpObjSet = 59,        // "OBJ_SET "
  kOpObjDel = 60,        // "OBJ_DEL "
  kOpObjAnim = 61,       // "OBJ_IN " (0), "OBJ_OUT " (1), "OBJ_MOV " (2)
  kOpObjOffset = 64,     // no keyword: object extra record (S400 + 20m ...)
  kOpAnim = 65,          // "ANIM "
  kOpMaintenance = 66,   // "MAINTENANCE"
  kOpBreak = 67,         // "BREAK"
  kOpMakeMask = 68,      // "MAKE_MASK "
  kOpTwSet = 69,         // "TW_SET"
  kOpWeb = 70,           // "WEB "
  kOpFace = 71,          // "FACE"
  kOpVsync = 72,         // "VSYNC"
  kOpObj = 73,           // "OBJ "
  kOpSpecial = 74,       // "SPECIAL"
  kOpScroll = 75,        // "SCROLL "
  kOpRollMode = 76,      // "ROLLMODE "
  kOpGraEntry = 77,      // "GRA_ENTRY "
  kOpGame = 78,          // "GAME"
  kOpUpdate = 79,        // "UPDATE"
  kOpInSpr = 80,         // "IN_SPR "
  kOpOutSpr = 81,        // "OUT_SPR "
  kOpMovSpr = 82,        // "MOV_SPR"
  kOpClick = 83,         // "CLICK"
  kOpCls = 84,           // "CLS"
  kOpPosSpr = 85,        // "POS_SPR "
  kOpMfade = 86,         // "MFADE"
  kOpChar = 87,          // "CHAR"
  kOpDelChar = 88,       // "DEL_CHAR"
  kOpMemClr = 89,        // "MEMCLR"
  kOpMulti = 90,         // "MULTI "
  kOpChgTw = 91,         // "CHG_TW "
  kOpTwMode = 92,        // "TW_MODE"
  kOpTransSpr = 93,      // "TRANS_SPR"
  kOpZoomSpr = 94,       // "ZOOM_SPR"
  kOpDict = 95,          // "DICT"
  kOpSaveThmb = 96,      // "SAVE_THMB"
  kOpLpseFo = 97,        // "LPSEFO"
  kOpBgZoom = 99,        // "BGZOOM"
  kOpLpseFi = 100,       // "LPSEFI"
  kOpLpseXf = 101,       // "LPSEXF"
};
constexpr int kLastOpcode = kOpLpseXf;

// BlockOpen / BlockClose kind byte.
enum BlockKind : uint8_t {
  kBlockPlain = 0,   // a plain block and the block of a choice table
  kBlockIf = 1,      // the block after IF or ELSE
  kBlockLoop = 2,    // the block after LOOP; its close jumps back to the LOOP record
};

// JMP record mode byte and OBJ_IN/OUT/MOV kind byte.
constexpr uint8_t kJumpModeJmp = 0;
constexpr uint8_t kJumpModeChain = 1;
constexpr uint8_t kObjAnimIn = 0;
constexpr uint8_t kObjAnimOut = 1;
constexpr uint8_t kObjAnimMove = 2;
// WATCH: these two mode bytes stand alone; any other is followed by a variable operand.
constexpr uint8_t kWatchOn = 255;
constexpr uint8_t kWatchOff = 254;

// ---------------------------------------------------------------------------------------
// Operand kinds, in the order a record carries them.
enum class OperandKind : uint8_t {
  kEnd = 0,         // end of an opcode's operand list
  kByte,            // u8
  kWord,            // i16 (times, coordinates, counts, speeds)
  kString,          // i16 string-pool index; -1 no text
  kVariable,        // u16 variable code (a plain number n is 55100 + n; -1 empty)
  kTransition,      // u8 transition byte (EncodeTransitionByte)
  kExpression,      // expression tokens up to and including kTokEnd
  kOffset,          // u16 absolute code offset
  kStringList,      // u8 count n, then n strings
  kByteList,        // u8 count n, then n bytes
  kVariableList,    // u8 count n, then n variables
  kWatchMode,       // u8 k; a variable follows unless k is kWatchOn or kWatchOff
  kChoiceTable,     // u8 count n, n u16 item offsets, u16 end offset
};

constexpr int kMaxOperandKinds = 12;

struct OpcodeInfo {
  const char* name;   // nullptr: no record of this opcode exists
  OperandKind operands[kMaxOperandKinds];
};

// The operand layout of every opcode (one row per opcode; a keyword that shares an opcode
// shares its layout). Unknown opcodes have no name; a reader skips them by their length.
constexpr OpcodeInfo GetOpcodeInfo(uint8_t opcode) {
  using K = OperandKind;
  constexpr K b = K::kByte, w = K::kWord, s = K::kString, v = K::kVariable, t = K::kTransition,
              e = K::kExpression, o = K::kOffset;
  switch (opcode) {
    case kOpNoOperation: return {"NOP", {}};
    case kOpMessage: return {"MESSAGE", {s}};
    case kOpComment: return {"COMMENT", {s}};
    case kOpBlankLine: return {"BLANK", {}};
    case kOpPageWait: return {"PAGEWAIT", {}};
    case kOpClickWait: return {"CLICKWAIT", {}};
    case kOpExpressionStatement: return {"EXPR", {e}};
    case kOpLabelMark: return {"LABEL", {b}};
    case kOpBlockOpen: return {"{", {b, o}};
    case kOpBlockClose: return {"}", {b, o}};
    case kOpChoiceItem: return {"<", {s, e}};
    case kOpSpeakerNumber: return {"SPEAKER#", {b}};
    case kOpSpeakerText: return {"SPEAKER", {s}};
    case kOpSyntaxError: return {"SYNTAX", {s}};
    case kOpBg: return {"BG", {t, s}};
    case kOpBgKeep: return {"BGKEEP", {t, s}};
    case kOpSpr: return {"SPR", {t, K::kStringList}};
    case kOpClearChars: return {"CLRS", {t}};
    case kOpCv: return {"CV", {s}};
    case kOpSe: return {"SE", {s}};
    case kOpSeLoop: return {"SELOOP", {s, b}};
    case kOpSeOff: return {"SEOFF", {b}};
    case kOpXfade: return {"XFADE", {}};
    case kOpMusic: return {"MUSIC", {w}};
    case kOpJmp: return {"JMP", {b, s}};
    case kOpCall: return {"CALL", {s}};
    case kOpGo: return {"GO", {s}};
    case kOpIf: return {"IF", {e}};
    case kOpElse: return {"ELSE", {}};
    case kOpReturn: return {"RETURN", {}};
    case kOpStop: return {"STOP", {}};
    case kOpSelect: return {"SELECT", {v, K::kChoiceTable}};
    case kOpClickMap: return {"CLICKMAP", {s, K::kChoiceTable}};
    case kOpShake: return {"SHAKE", {b, w, w}};
    case kOpWinOpen: return {"WIN_OPEN", {w}};
    case kOpWinClose: return {"WIN_CLOSE", {w}};
    case kOpSleep: return {"SLEEP", {w}};
    case kOpUntil: return {"UNTIL", {b}};
    case kOpGameInit: return {"GAMEINIT", {}};
    case kOpLoop: return {"LOOP", {e}};
    case kOpSwitch: return {"SWITCH", {K::kChoiceTable}};
    case kOpBring: return {"BRING", {b, K::kByteList}};
    case kOpTitle: return {"TITLE", {s}};
    case kOpSaveCtrl: return {"SAVECTRL", {b}};
    case kOpMask: return {"MASK", {s}};
    case kOpMap: return {"MAP", {s}};
    case kOpDbgMode: return {"DBG_MODE", {b}};
    case kOpGameClr: return {"GAMECLR", {}};
    case kOpExitGame: return {"EXITGAME", {}};
    case kOpLoad: return {"LOAD", {b}};
    case kOpWhipper: return {"WHIPPER", {b}};
    case kOpSetName: return {"SETNAME", {}};
    case kOpConfig: return {"CONFIG", {}};
    case kOpViewer: return {"VIEWER", {b}};
    case kOpOvr: return {"OVR", {t, s}};
    case kOpWatch: return {"WATCH", {K::kWatchMode}};
    case kOpObjMode: return {"OBJMODE", {b}};
    case kOpObjSet: return {"OBJ_SET", {b, s, w, w, b}};
    case kOpObjDel: return {"OBJ_DEL", {b}};
    case kOpObjAnim: return {"OBJ_ANIM", {b, b, w, w, w, w}};
    case kOpObjOffset: return {"OBJOFFSET", {b, v, v}};
    case kOpAnim: return {"ANIM", {s}};
    case kOpMaintenance: return {"MAINTENANCE", {b}};
    case kOpBreak: return {"BREAK", {}};
    case kOpMakeMask: return {"MAKE_MASK", {b}};
    case kOpTwSet: return {"TW_SET", {b}};
    case kOpWeb: return {"WEB", {s}};
    case kOpFace: return {"FACE", {b, s}};
    case kOpVsync: return {"VSYNC", {}};
    case kOpObj: return {"OBJ", {K::kVariableList}};
    case kOpSpecial: return {"SPECIAL", {b}};
    case kOpScroll: return {"SCROLL", {s, b, b}};
    case kOpRollMode: return {"ROLLMODE", {b, w, w, b}};
    case kOpGraEntry: return {"GRA_ENTRY", {s}};
    case kOpGame: return {"GAME", {}};
    case kOpUpdate: return {"UPDATE", {t}};
    case kOpInSpr: return {"IN_SPR", {b, w, w, w}};
    case kOpOutSpr: return {"OUT_SPR", {b, w, w, w}};
    case kOpMovSpr: return {"MOV_SPR", {b, w, w, w}};
    case kOpClick: return {"CLICK", {}};
    case kOpCls: return {"CLS", {}};
    case kOpPosSpr: return {"POS_SPR", {b, w, w, w}};
    case kOpMfade: return {"MFADE", {w, s}};
    case kOpChar: return {"CHAR", {b, s, w, w}};
    case kOpDelChar: return {"DEL_CHAR", {b}};
    case kOpMemClr: return {"MEMCLR", {}};
    case kOpMulti: return {"MULTI", {s}};
    case kOpChgTw: return {"CHG_TW", {s, w, w, w, w, w, w, w, w, w, w}};
    case kOpTwMode: return {"TW_MODE", {b}};
    case kOpTransSpr: return {"TRANS_SPR", {b, b}};
    case kOpZoomSpr: return {"ZOOM_SPR", {b, w, w}};
    case kOpDict: return {"DICT", {w}};
    case kOpSaveThmb: return {"SAVE_THMB", {s}};
    case kOpLpseFo: return {"LPSEFO", {w, b}};
    case kOpBgZoom: return {"BGZOOM", {w, w, w, w}};
    case kOpLpseFi: return {"LPSEFI", {s, w, b}};
    case kOpLpseXf: return {"LPSEXF", {s, w}};
    default: return {nullptr, {}};
  }
}

// ---------------------------------------------------------------------------------------
// The command keyword table in match order: the first keyword the upper-cased command text
// begins with wins, so order and trailing blanks matter. "EOC" ends the table.
// `lead_byte` >= 0: a fixed first operand byte the keyword writes (JMP/CHAIN mode,
// OBJ_IN/OUT/MOV kind).
struct CommandKeyword {
  const char* keyword;
  uint8_t opcode;
  int16_t lead_byte;
};

inline constexpr CommandKeyword kCommandKeywordTable[] = {
    {"BG ", kOpBg, -1},           {"GRA ", kOpBg, -1},          {"BGKEEP ", kOpBgKeep, -1},
    {"SPR", kOpSpr, -1},          {"CLRS", kOpClearChars, -1},  {"CLRB", kOpClearChars, -1},
    {"CV ", kOpCv, -1},           {"SE ", kOpSe, -1},           {"SELOOP", kOpSeLoop, -1},
    {"SEOFF", kOpSeOff, -1},      {"XFADE ", kOpXfade, -1},     {"MUSIC ", kOpMusic, -1},
    {"JMP ", kOpJmp, kJumpModeJmp}, {"CHAIN ", kOpJmp, kJumpModeChain},
    {"CALL ", kOpCall, -1},       {"GO ", kOpGo, -1},           {"IF ", kOpIf, -1},
    {"ELSE", kOpElse, -1},        {"END", kOpReturn, -1},       {"RETURN", kOpReturn, -1},
    {"STOP", kOpStop, -1},        {"SHAKE ", kOpShake, -1},     {"WIN_OPEN", kOpWinOpen, -1},
    {"WIN_CLOSE", kOpWinClose, -1}, {"SLEEP ", kOpSleep, -1},   {"UNTIL", kOpUntil, -1},
    {"GAMEINIT", kOpGameInit, -1}, {"LOOP", kOpLoop, -1},       {"BRING ", kOpBring, -1},
    {"TITLE ", kOpTitle, -1},     {"SAVECTRL ", kOpSaveCtrl, -1}, {"MASK", kOpMask, -1},
    {"MAP", kOpMap, -1},          {"DBG_MODE", kOpDbgMode, -1}, {"GAMECLR", kOpGameClr, -1},
    {"EXITGAME", kOpExitGame, -1}, {"LOAD", kOpLoad, -1},       {"WHIPPER ", kOpWhipper, -1},
    {"SETNAME", kOpSetName, -1},  {"CONFIG", kOpConfig, -1},    {"VIEWER ", kOpViewer, -1},
    {"OVR ", kOpOvr, -1},         {"WATCH ", kOpWatch, -1},     {"OBJ_SET ", kOpObjSet, -1},
    {"OBJ_DEL ", kOpObjDel, -1},  {"OBJ_IN ", kOpObjAnim, kObjAnimIn},
    {"OBJ_OUT ", kOpObjAnim, kObjAnimOut}, {"OBJ_MOV ", kOpObjAnim, kObjAnimMove},
    {"ANIM ", kOpAnim, -1},       {"MAINTENANCE", kOpMaintenance, -1}, {"BREAK", kOpBreak, -1},
    {"MAKE_MASK ", kOpMakeMask, -1}, {"TW_SET", kOpTwSet, -1},  {"WEB ", kOpWeb, -1},
    {"FACE", kOpFace, -1},        {"VSYNC", kOpVsync, -1},      {"OBJ ", kOpObj, -1},
    {"SPECIAL", kOpSpecial, -1},  {"SCROLL ", kOpScroll, -1},   {"ROLLMODE ", kOpRollMode, -1},
    {"GRA_ENTRY ", kOpGraEntry, -1}, {"GAME", kOpGame, -1},     {"UPDATE", kOpUpdate, -1},
    {"IN_SPR ", kOpInSpr, -1},    {"OUT_SPR ", kOpOutSpr, -1},  {"MOV_SPR", kOpMovSpr, -1},
    {"CLICK", kOpClick, -1},      {"CLS", kOpCls, -1},          {"POS_SPR ", kOpPosSpr, -1},
    {"MFADE", kOpMfade, -1},      {"CHAR", kOpChar, -1},        {"DEL_CHAR", kOpDelChar, -1},
    {"MEMCLR", kOpMemClr, -1},    {"MULTI ", kOpMulti, -1},     {"CHG_TW ", kOpChgTw, -1},
    {"TW_MODE", kOpTwMode, -1},   {"TRANS_SPR", kOpTransSpr, -1}, {"ZOOM_SPR", kOpZoomSpr, -1},
    {"DICT", kOpDict, -1},        {"SAVE_THMB", kOpSaveThmb, -1}, {"LPSEFO", kOpLpseFo, -1},
    {"BGZOOM", kOpBgZoom, -1},    {"LPSEFI", kOpLpseFi, -1},    {"LPSEXF", kOpLpseXf, -1},
    {"EOC", kOpNoOperation, -1},
};
constexpr int kCommandKeywordCount =
    static_cast<int>(sizeof(kCommandKeywordTable) / sizeof(kCommandKeywordTable[0]));

// ---------------------------------------------------------------------------------------
// Transition byte: v itself up to 128, else v / 100 + 127, at most 255 (300 -> 130,
// 150 -> 128, 12800 and more -> 255). Negative values keep their low 8 bits.
constexpr uint8_t EncodeTransitionByte(int32_t v) {
  if (v <= 128) return static_cast<uint8_t>(v);
  int32_t encoded = v / 100 + 127;
  return static_cast<uint8_t>(encoded > 255 ? 255 : encoded);
}

// ---------------------------------------------------------------------------------------
// Variable codes: one 16-bit number names every variable of every bank.
constexpr int32_t kCodeV = 0;          // V0-V9999, signed 16-bit
constexpr int32_t kCodeB = 10000;      // B0-B29999, unsigned 8-bit
constexpr int32_t kCodeF = 40000;      // F0-F9999, bits
constexpr int32_t kCodeE = 50000;      // E0-E999, bits that can be set but not cleared
constexpr int32_t kCodeD = 51000;      // D0-D999, signed 32-bit
constexpr int32_t kCodeR = 52000;      // R0-R999, signed 32-bit
constexpr int32_t kCodeS = 53000;      // S0-S999, engine variables, signed 32-bit
constexpr int32_t kCodeL = 54000;      // L: 54000 + 100 * row + column, signed 16-bit
constexpr int32_t kCodeG = 55000;      // G0-G99, user settings, signed 32-bit
constexpr int32_t kCodeConstant = 55100;     // command operand: constant code - 55100
constexpr int32_t kCodeConstantEnd = 65100;  // first code past the constants
constexpr int32_t kCodeRandomEnd = 57000;    // expression: 55101-56999 random below code - 55100
constexpr uint16_t kCodeNone = 0xFFFF;       // an empty variable parameter

// ---------------------------------------------------------------------------------------
// Expression tokens. A first byte up to kTokVariableMax is a variable code, high byte first.
enum ExpressionToken : uint8_t {
  kTokVariableMax = 0xEA,
  kTokConst8 = 0xEB,    // one unsigned byte follows
  kTokConst16 = 0xEC,   // i16 follows (little-endian)
  kTokConst32 = 0xED,   // i32 follows (little-endian)
  kTokAdd = 0xEE,
  kTokSub = 0xEF,
  kTokMul = 0xF0,
  kTokDiv = 0xF1,
  kTokAnd = 0xF2,       // never written by the compiler
  kTokOr = 0xF3,        // never written by the compiler
  kTokMod = 0xF4,
  kTokEqual = 0xF5,     // comparison in a condition, assignment in a statement
  kTokNotEqual = 0xF6,
  kTokGreater = 0xF7,
  kTokGreaterEqual = 0xF8,
  kTokLess = 0xF9,
  kTokLessEqual = 0xFA,
  kTokLogicalAnd = 0xFB,
  kTokLogicalOr = 0xFC,
  kTokBracketOpen = 0xFD,
  kTokBracketClose = 0xFE,
  kTokEnd = 0xFF,
};

// The condition of a ChoiceItem written without one: V0 = V0, always true.
inline constexpr uint8_t kAlwaysTrueCondition[] = {0x00, 0x00, kTokEqual, 0x00, 0x00, kTokEnd};

}  // namespace script
