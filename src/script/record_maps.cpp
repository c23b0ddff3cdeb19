// Record maps: the diff of two builds of a script by what their records mean, maps followed
// through several builds, and the block of maps after a script archive's entries.
#include "script/record_maps.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/byte_reader.h"
#include "script/compiled_format.h"

namespace script {

using platform::AnsiString;

uint32_t CodePrint(std::span<const uint8_t> code) {
  uint32_t h = 2166136261u;  // FNV-1a: small, and the same on every build
  for (uint8_t b : code) h = (h ^ b) * 16777619u;
  return (h >> 24) ^ (h & kCodePrintMask);
}

int32_t RecordMap::PlaceOf(int32_t pc) const {
  const auto at = std::lower_bound(moves.begin(), moves.end(), pc,
                                   [](const RecordMove& m, int32_t v) { return m.from < v; });
  if (at == moves.end() || at->from != pc || at->to == kRecordGone) return -1;
  return at->to;
}

int32_t RecordMap::RecordEndingAt(int32_t pc) const {
  const auto at = std::lower_bound(moves.begin(), moves.end(), pc,
                                   [](const RecordMove& m, int32_t v) { return m.from < v; });
  if (at == moves.end() || at == moves.begin() || at->from != pc) return -1;
  const RecordMove& record = *(at - 1);
  return record.to == kRecordGone ? -1 : record.to;
}

namespace {

// The records of a build: where each starts and what it does, its meaning as a number shared
// by equal meanings of both builds.
struct Records {
  std::vector<int32_t> starts;
  std::vector<uint32_t> meanings;
  std::vector<bool> does_something;
  int32_t end = 0;  // where the walk stopped: the end byte
};

Records RecordsOf(const ScriptText& s, std::unordered_map<std::string, uint32_t>& ids) {
  Records r;
  r.end = WalkRecords(s.code, [&](int32_t at) {
    const auto header = static_cast<size_t>(at);
    const int32_t length = s.code[header + kRecordLengthOffset];
    if (length == 0 || at + kRecordHeaderSize + length > static_cast<int32_t>(s.code.size()))
      return false;
    r.starts.push_back(at);
    const auto [id, added] =
        ids.try_emplace(RecordMeaning(s, at), static_cast<uint32_t>(ids.size()));
    r.meanings.push_back(id->second);
    r.does_something.push_back(DoesSomething(s.code[header + kRecordOpcodeOffset]));
    return true;
  });
  return r;
}

using Tokens = std::span<const uint32_t>;

// The lengths of the longest common runs of `a` with each start of `b` (row j: b's first j
// tokens), one row of the classic table, in linear room.
std::vector<int32_t> LcsRow(Tokens a, Tokens b) {
  std::vector<int32_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
  for (uint32_t t : a) {
    for (size_t j = 1; j <= b.size(); ++j)
      next[j] = t == b[j - 1] ? row[j - 1] + 1 : std::max(row[j], next[j - 1]);
    std::swap(row, next);
  }
  return row;
}

// The longest common run of `a` and `b` (tokens from `a0` and `b0` of the whole), its pairs
// appended in order: Hirschberg's halving, which needs room for one row only.
void Lcs(Tokens a, Tokens b, size_t a0, size_t b0, std::vector<std::pair<size_t, size_t>>& pairs) {
  if (a.empty() || b.empty()) return;
  if (a.size() == 1) {
    const auto hit = std::find(b.begin(), b.end(), a[0]);
    if (hit != b.end()) pairs.emplace_back(a0, b0 + static_cast<size_t>(hit - b.begin()));
    return;
  }
  const size_t mid = a.size() / 2;
  const std::vector<int32_t> front = LcsRow(a.first(mid), b);
  std::vector<uint32_t> ra(a.begin() + static_cast<ptrdiff_t>(mid), a.end()), rb(b.begin(), b.end());
  std::reverse(ra.begin(), ra.end());
  std::reverse(rb.begin(), rb.end());
  const std::vector<int32_t> back = LcsRow(ra, rb);
  size_t cut = 0;
  int32_t best = -1;
  for (size_t j = 0; j <= b.size(); ++j) {
    const int32_t total = front[j] + back[b.size() - j];
    if (total > best) {
      best = total;
      cut = j;
    }
  }
  Lcs(a.first(mid), b.first(cut), a0, b0, pairs);
  Lcs(a.subspan(mid), b.subspan(cut), a0 + mid, b0 + cut, pairs);
}

// A rewrite so large that the table would take too long: its middle maps nowhere, and saves
// inside it are refused.
constexpr uint64_t kMaxDiffCells = uint64_t{64} << 20;

// The pairs of records that mean the same in both builds: the lines shared at the start and
// the end, then the longest common run of what lies between.
std::vector<std::pair<size_t, size_t>> SharedRecords(const Records& x, const Records& y) {
  const std::vector<uint32_t>& a = x.meanings;
  const std::vector<uint32_t>& b = y.meanings;
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t i = 0; i < head; ++i) pairs.emplace_back(i, i);
  const Tokens ma = Tokens(a).subspan(head, a.size() - head - tail);
  const Tokens mb = Tokens(b).subspan(head, b.size() - head - tail);
  if (uint64_t{ma.size()} * mb.size() <= kMaxDiffCells) Lcs(ma, mb, head, head, pairs);
  for (size_t i = tail; i > 0; --i) pairs.emplace_back(a.size() - i, b.size() - i);
  return pairs;
}

}  // namespace

std::vector<RecordMove> MapRecords(const ScriptText& before, const ScriptText& after) {
  std::unordered_map<std::string, uint32_t> ids;
  const Records x = RecordsOf(before, ids);
  const Records y = RecordsOf(after, ids);
  std::vector<RecordMove> moves(x.starts.size() + 1);
  for (size_t i = 0; i < x.starts.size(); ++i) moves[i].from = static_cast<uint16_t>(x.starts[i]);
  moves.back() = {static_cast<uint16_t>(x.end), static_cast<uint16_t>(y.end)};
  for (const auto& [i, j] : SharedRecords(x, y)) moves[i].to = static_cast<uint16_t>(y.starts[j]);
  // A removed record that does nothing goes where the next one went.
  for (size_t i = x.starts.size(); i-- > 0;)
    if (moves[i].to == kRecordGone && !x.does_something[i]) moves[i].to = moves[i + 1].to;
  return moves;
}

std::vector<RecordMove> FollowMoves(std::span<const RecordMove> first,
                                    std::span<const RecordMove> then) {
  RecordMap next;
  next.moves.assign(then.begin(), then.end());
  std::vector<RecordMove> out(first.begin(), first.end());
  for (RecordMove& m : out) {
    if (m.to == kRecordGone) continue;
    const int32_t to = next.PlaceOf(m.to);
    m.to = to < 0 ? kRecordGone : static_cast<uint16_t>(to);
  }
  return out;
}

namespace {

// The block: "KVRM", a u16 version and a u16 0, a u32 count of maps; then each map: a u8 name
// length and the name, the u32 prints of its old and new code, a u16 count of moves and the
// moves as u16 pairs (old start, new start or 0xFFFF).
constexpr char kMagic[4] = {'K', 'V', 'R', 'M'};
constexpr uint16_t kVersion = 1;
constexpr size_t kBlockHeader = 12;
constexpr size_t kSmallestMap = 1 + 1 + 4 + 4 + 2 + 4;

bool Malformed(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

// One map read and checked: a name, two prints of 24 bits that differ, moves in increasing
// order within a script's code.
bool ReadMap(platform::ByteReader& in, RecordMap& map, std::string& why) {
  const uint8_t name_length = in.U8();
  const std::span<const uint8_t> name = in.Bytes(name_length);
  map.script.assign(name.begin(), name.end());
  if (!in.Failed() && (name_length == 0 || map.script.find('\0') != AnsiString::npos))
    return Malformed(why, "a map names no script");
  map.from_print = in.U32();
  map.to_print = in.U32();
  const uint16_t count = in.U16();
  if (in.Failed() || count == 0 || in.Remaining() < size_t{count} * 4)
    return Malformed(why, "a map ends before its moves");
  if (map.from_print > kCodePrintMask || map.to_print > kCodePrintMask ||
      map.from_print == map.to_print)
    return Malformed(why, "the map of " + map.script + " has no code prints");
  map.moves.resize(count);
  for (size_t i = 0; i < count; ++i) {
    RecordMove& m = map.moves[i];
    m.from = in.U16();
    m.to = in.U16();
    if (m.from > kMaxCodeSize || (m.to > kMaxCodeSize && m.to != kRecordGone) ||
        (i > 0 && m.from <= map.moves[i - 1].from))
      return Malformed(why, "the map of " + map.script + " has a move outside its code");
  }
  return true;
}

}  // namespace

void AppendRecordMaps(std::span<const RecordMap> maps, std::vector<uint8_t>& out) {
  if (maps.empty()) return;
  out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
  platform::AppendU16(out, kVersion);
  platform::AppendU16(out, 0);
  platform::AppendU32(out, static_cast<uint32_t>(maps.size()));
  for (const RecordMap& map : maps) {
    out.push_back(static_cast<uint8_t>(map.script.size()));
    out.insert(out.end(), map.script.begin(), map.script.end());
    platform::AppendU32(out, map.from_print);
    platform::AppendU32(out, map.to_print);
    platform::AppendU16(out, static_cast<uint16_t>(map.moves.size()));
    for (const RecordMove& m : map.moves) {
      platform::AppendU16(out, m.from);
      platform::AppendU16(out, m.to);
    }
  }
}

bool ReadRecordMaps(std::span<const uint8_t> bytes, std::vector<RecordMap>& maps,
                    std::string& why) {
  maps.clear();
  if (bytes.empty()) return true;
  platform::ByteReader in(bytes);
  const std::span<const uint8_t> magic = in.Bytes(sizeof kMagic);
  const uint16_t version = in.U16();
  const uint16_t zero = in.U16();
  const uint32_t count = in.U32();
  if (in.Failed() || !std::equal(magic.begin(), magic.end(), std::begin(kMagic)) || zero != 0)
    return Malformed(why, "the bytes after the last script are no record maps");
  if (version != kVersion)
    return Malformed(why, "record maps of version " + std::to_string(version) +
                              ", which this engine does not read");
  if (count == 0 || count > (bytes.size() - kBlockHeader) / kSmallestMap)
    return Malformed(why, "the record maps claim " + std::to_string(count) + " maps");
  std::vector<RecordMap> read(count);
  std::set<std::pair<AnsiString, uint32_t>> seen;
  for (RecordMap& map : read) {
    if (!ReadMap(in, map, why)) return false;
    if (!seen.emplace(platform::UpperCase(map.script), map.from_print).second)
      return Malformed(why, "two maps of " + map.script + " start from the same code");
  }
  if (!in.AtEnd()) return Malformed(why, "bytes follow the last record map");
  maps = std::move(read);
  return true;
}

const RecordMap* FindRecordMap(std::span<const RecordMap> maps, std::string_view script,
                               uint32_t from_print) {
  const AnsiString name = platform::UpperCase(script);
  for (const RecordMap& map : maps)
    if (map.from_print == from_print && platform::UpperCase(map.script) == name) return &map;
  return nullptr;
}

std::vector<RecordMap> MapsForRebuild(std::span<const ScriptBuild> before,
                                      std::span<const RecordMap> carried,
                                      std::span<const ScriptBuild> after) {
  std::vector<RecordMap> maps;
  for (const ScriptBuild& now : after) {
    const AnsiString name = platform::UpperCase(now.name);
    const auto old = std::find_if(before.begin(), before.end(), [&](const ScriptBuild& b) {
      return platform::UpperCase(b.name) == name;
    });
    if (old == before.end()) continue;
    const uint32_t was = CodePrint(old->text.code), is = CodePrint(now.text.code);
    std::vector<RecordMove> step;
    if (was != is) {
      step = MapRecords(old->text, now.text);
      maps.push_back({name, was, is, step});
    }
    // Maps into the old code lead on into the new one; one back to the new code is not needed.
    for (const RecordMap& m : carried) {
      if (platform::UpperCase(m.script) != name || m.to_print != was || m.from_print == is) continue;
      maps.push_back({name, m.from_print, is, was == is ? m.moves : FollowMoves(m.moves, step)});
    }
  }
  return maps;
}

}  // namespace script
