// Test helpers of the resources unit: a temporary game folder that is removed afterwards and
// in which the current folder is set for the test's duration.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/archives.h"
#include "writers/engine_archive_writer.h"

namespace resources::testing {

// Makes a temporary game folder and runs the test inside it, then restores the previous working
// folder and deletes the temporary one. GameFolder closes archives both when it is made and when
// it is destroyed. CompiledScript builds a script file: a 16-byte little-endian header, then the
// code bytes, the label offsets, the NUL-terminated pool texts and the NUL-terminated label names.
class GameFolder {
 public:
  GameFolder() : saved_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kyve-res-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so path_ is set only if mkdtemp succeeds.
    if (::mkdtemp(pattern.data())) path_ = pattern;
    std::filesystem::current_path(path_);
    CloseArchives();
  }
  ~GameFolder() {
    CloseArchives();
    // The error_code overloads report failures in ec, so the destructor does not throw.
    std::error_code ec;
    std::filesystem::current_path(saved_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string Sub(const std::string& name) const { return path_ + "/" + name; }
  void MakeFolder(const std::string& name) const { std::filesystem::create_directories(Sub(name)); }
  bool Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return writers::WriteBytes(Sub(name), bytes);
  }

 private:
  std::filesystem::path saved_;
  std::string path_;
};

// A compiled script file with the given code bytes, pool texts, labels and line count.
inline std::vector<uint8_t> CompiledScript(std::vector<uint8_t> code,
                                           std::vector<std::string> strings = {},
                                           std::vector<std::pair<std::string, uint16_t>> labels = {},
                                           uint16_t lines = 1) {
  std::vector<uint8_t> body = code;
  // Label offsets follow the code as 16-bit little-endian values, in the same order as the names
  // written after the texts.
  for (auto& l : labels) {
    body.push_back(l.second & 0xFF);
    body.push_back(l.second >> 8);
  }
  for (auto& s : strings) {
    body.insert(body.end(), s.begin(), s.end());
    body.push_back(0);
  }
  for (auto& l : labels) {
    body.insert(body.end(), l.first.begin(), l.first.end());
    body.push_back(0);
  }
  // Header bytes 14 and 15 stay zero. For example, code {1,2} with label ("L",5) gives the body
  // 1,2,5,0,'L',0, so offset 0 holds 6 and offset 4 holds 2.
  std::vector<uint8_t> out(16 + body.size(), 0);
  std::copy(body.begin(), body.end(), out.begin() + 16);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
  };
  put32(0, static_cast<uint32_t>(body.size()));
  put32(4, static_cast<uint32_t>(code.size()));
  out[8] = strings.size() & 0xFF;
  out[9] = strings.size() >> 8;
  out[10] = labels.size() & 0xFF;
  out[11] = labels.size() >> 8;
  out[12] = lines & 0xFF;
  out[13] = lines >> 8;
  return out;
}

using writers::SetRecordSize;

}  // namespace resources::testing
