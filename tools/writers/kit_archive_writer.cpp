// Kit archive writer: header, data area, then the header block (names, file table, directory
// table), the whole file XOR-ed with the key by position; packed entries in the kit's LZ.
#include "writers/kit_archive_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>

#include "platform/byte_reader.h"
#include "resources/kit_archive.h"
#include "writers/engine_archive_writer.h"
#include "writers/lz_match_finder.h"

namespace writers {

namespace {

// Builds a kit archive. File paths are split into a tree of Nodes, and the tree is walked breadth
// first to fill a name block, a file table of fixed-size entries and a directory table of 16-byte
// records. Each file's bytes, packed with EncodeKitLz when asked and when entries have a
// packed-size field, are appended after the header as they are reached. The three tables then
// follow the data as one block. The header is written last because it holds that block's address,
// and scramble XORs the whole buffer with the key made from key_text.
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
}

struct Node {
  std::string name;
  bool is_dir = false;
  const KitArchiveFile* file = nullptr;
  std::vector<std::unique_ptr<Node>> children;

  // Names match byte for byte with case kept, and kind counts, so a folder and a file of one name
  // become two children. A second file at the same path reuses the node, and the later file wins.
  Node* Child(const std::string& child_name, bool dir) {
    for (auto& c : children)
      if (c->name == child_name && c->is_dir == dir) return c.get();
    children.push_back(std::make_unique<Node>());
    children.back()->name = child_name;
    children.back()->is_dir = dir;
    return children.back().get();
  }
};

bool Lead(uint8_t b, uint32_t code_page) {
  // Code pages 936, 949 and 950 take every byte from 0x80 as a lead byte; any other code page uses
  // the Shift-JIS lead ranges.
  if (code_page == 936 || code_page == 949 || code_page == 950) return b >= 0x80;
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A name record: unit count, byte sum, the upper-cased NUL-padded form, the name as given.
void AddNameRecord(std::vector<uint8_t>& names, const std::string& name, uint32_t code_page) {
  std::vector<uint8_t> form;
  uint32_t sum = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(name[i]);
    if (Lead(b, code_page) && i + 1 < name.size()) {
      uint8_t t = static_cast<uint8_t>(name[++i]);
      form.push_back(b);
      form.push_back(t);
      sum += b + t;
      continue;
    }
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
    form.push_back(b);
    sum += b;
  }
  // Padding always adds at least one NUL: 5 bytes become 8, 8 become 12, and the empty root name
  // becomes 4. The unit count is that size / 4, and the sum is cut to 16 bits.
  form.resize((form.size() + 4) / 4 * 4, 0);
  platform::AppendU16(names, static_cast<uint16_t>(form.size() / 4));
  platform::AppendU16(names, static_cast<uint16_t>(sum));
  names.insert(names.end(), form.begin(), form.end());
  names.insert(names.end(), name.begin(), name.end());
  names.push_back(0);
  while (names.size() % 4) names.push_back(0);
}

}  // namespace

std::vector<uint8_t> EncodeKitLz(std::span<const uint8_t> data) {
  const size_t n = data.size();
  // The escape byte is the least frequent one, so few literals need doubling.
  std::array<size_t, 256> counts{};
  for (uint8_t b : data) ++counts[b];
  const uint8_t escape =
      static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
  // The 9-byte header holds the unpacked size and the whole output's size (both filled in at the
  // end), then the escape byte, which is the first least frequent byte value.
  std::vector<uint8_t> out(9, 0);
  out[8] = escape;
  LzMatchFinder matches(data, {4, 32, size_t{1} << 24, 8195});
  size_t i = 0;
  while (i < n) {
    const LzMatchFinder::Match match = matches.Longest(i);
    const size_t best_len = match.length, best_dist = match.distance;
    if (best_len >= 4) {
      size_t l = best_len - 4, d = best_dist - 1;
      int kind = d <= 0xFF ? 0 : d <= 0xFFFF ? 1 : 2;
      // Lengths 4 to 35 fit the code byte. Longer ones set bit 2 and put (length - 4) >> 5 in an
      // extra byte, up to 8195. Then kind + 1 little-endian distance bytes follow.
      int code = (l <= 31) ? int(l << 3) | kind : int((l & 31) << 3) | 4 | kind;
      out.push_back(escape);
      // Codes at or above the escape move up one, so a code never equals the escape, which after
      // an escape means a literal escape byte. With escape 7, length 10 at distance 300 gives code
      // 49, written as 50 and then 0x2B 0x01.
      out.push_back(static_cast<uint8_t>(code < escape ? code : code + 1));
      if (l > 31) out.push_back(static_cast<uint8_t>(l >> 5));
      for (int k = 0; k <= kind; ++k) out.push_back(static_cast<uint8_t>(d >> (8 * k)));
      for (size_t k = 0; k < best_len; ++k) matches.Insert(i + k);
      i += best_len;
    } else {
      out.push_back(data[i]);
      if (data[i] == escape) out.push_back(escape);
      matches.Insert(i);
      ++i;
    }
  }
  SetU32(out, 0, static_cast<uint32_t>(n));
  SetU32(out, 4, static_cast<uint32_t>(out.size()));
  return out;
}

std::vector<uint8_t> BuildKitArchive(const std::vector<KitArchiveFile>& files,
                                     const KitArchiveOptions& options) {
  Node root;
  root.is_dir = true;
  for (const KitArchiveFile& f : files) {
    Node* dir = &root;
    std::string part;
    for (size_t i = 0; i < f.path.size(); ++i) {
      const char c = f.path[i];
      // A trail byte stays with its lead byte, so it is never taken as a separator. Empty parts
      // from leading or doubled separators are skipped, and the last part names the file.
      if (Lead(static_cast<uint8_t>(c), options.code_page) && i + 1 < f.path.size()) {
        part += c;
        part += f.path[++i];  // a second byte of '\' does not end a folder name
      } else if (c == '\\' || c == '/') {
        if (!part.empty()) dir = dir->Child(part, true);
        part.clear();
      } else {
        part += c;
      }
    }
    dir->Child(part, false)->file = &f;
  }

  const bool v4 = options.version >= 4;
  const size_t header_size = v4 ? 28 : 24;
  // Version 4 and above add the code page to the header. Versions above 1 give entries a
  // packed-size field at +40, where 0xFFFFFFFF means stored unpacked and without which nothing is
  // packed.
  const size_t entry_size = options.version <= 1 ? 40 : 44;
  std::vector<uint8_t> out(header_size, 0);

  // Names, file table and directory table, directories breadth first so that each one's
  // entries follow one another.
  std::vector<uint8_t> names, table, dirs;
  AddNameRecord(names, "", options.code_page);  // the root's name
  struct Pending {
    Node* node;
    uint32_t record;
    uint32_t parent;
  };
  // Breadth first makes each folder's entries one contiguous run of the file table. The root's
  // record is at 0, with parent 0xFFFFFFFF.
  std::vector<Pending> queue{{&root, 0, 0xFFFFFFFFu}};
  dirs.resize(16, 0);
  for (size_t q = 0; q < queue.size(); ++q) {
    Pending p = queue[q];
    const uint32_t first = static_cast<uint32_t>(table.size());
    // A directory record holds, at +0, its own entry's offset (0 for the root), then the parent
    // record, the child count and the first child entry's offset.
    SetU32(dirs, p.record + 4, p.parent);
    SetU32(dirs, p.record + 8, static_cast<uint32_t>(p.node->children.size()));
    SetU32(dirs, p.record + 12, first);
    table.resize(table.size() + entry_size * p.node->children.size(), 0);
    for (size_t k = 0; k < p.node->children.size(); ++k) {
      Node* child = p.node->children[k].get();
      const size_t at = first + k * entry_size;
      SetU32(table, at + 0, static_cast<uint32_t>(names.size()));
      AddNameRecord(names, child->name, options.code_page);
      // 0x10 marks a folder and 0x20 a file; entry bytes 8 to 31 stay 0.
      SetU32(table, at + 4, child->is_dir ? 0x10 : 0x20);
      if (child->is_dir) {
        uint32_t record = static_cast<uint32_t>(dirs.size());
        dirs.resize(dirs.size() + 16, 0);
        SetU32(dirs, record, static_cast<uint32_t>(at));
        SetU32(table, at + 32, record);
        SetU32(table, at + 36, 0);
        if (entry_size == 44) SetU32(table, at + 40, 0xFFFFFFFFu);
        queue.push_back({child, record, p.record});
        continue;
      }
      const KitArchiveFile& f = *child->file;
      // Data offsets count from the end of the header, where the data area starts.
      const uint32_t data_offset = static_cast<uint32_t>(out.size() - header_size);
      SetU32(table, at + 32, data_offset);
      SetU32(table, at + 36, static_cast<uint32_t>(f.data.size()));
      if (f.pack && entry_size == 44) {
        std::vector<uint8_t> packed = EncodeKitLz(f.data);
        SetU32(table, at + 40, static_cast<uint32_t>(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
      } else {
        if (entry_size == 44) SetU32(table, at + 40, 0xFFFFFFFFu);
        out.insert(out.end(), f.data.begin(), f.data.end());
      }
    }
  }

  std::vector<uint8_t> block = names;
  // Table offsets are relative to the block; head_address is the block's position in the file.
  const uint32_t file_table = static_cast<uint32_t>(block.size());
  block.insert(block.end(), table.begin(), table.end());
  const uint32_t dir_table = static_cast<uint32_t>(block.size());
  block.insert(block.end(), dirs.begin(), dirs.end());
  const uint32_t head_address = static_cast<uint32_t>(out.size());
  out.insert(out.end(), block.begin(), block.end());

  std::vector<uint8_t> header;
  header.push_back('D');
  header.push_back('X');
  platform::AppendU16(header, options.version);
  platform::AppendU32(header, static_cast<uint32_t>(block.size()));
  platform::AppendU32(header, static_cast<uint32_t>(header_size));
  platform::AppendU32(header, head_address);
  platform::AppendU32(header, file_table);
  platform::AppendU32(header, dir_table);
  if (v4) platform::AppendU32(header, options.code_page);
  std::memcpy(out.data(), header.data(), header_size);

  if (options.scramble) {
    resources::DxaKey key = resources::MakeDxaKey(options.key_text);
    resources::ApplyDxaKey(out.data(), out.size(), 0, key);
  }
  return out;
}

bool WriteKitArchive(const std::string& path, const std::vector<KitArchiveFile>& files,
                     const KitArchiveOptions& options) {
  return WriteBytes(path, BuildKitArchive(files, options));
}

}  // namespace writers
