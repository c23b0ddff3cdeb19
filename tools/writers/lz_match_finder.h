// Back references for the LZ writers: hash chains over the positions already passed, searched
// for the longest earlier copy of the bytes at a position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace writers {

class LzMatchFinder {
 public:
  struct Limits {
    size_t hashed;      // bytes a position is chained by: the shortest match worth finding
    int depth;          // chain links followed at one position
    size_t window;      // the farthest distance back
    size_t max_length;  // the longest match the format can write
  };
  struct Match {
    size_t length = 0;
    size_t distance = 0;
  };

  LzMatchFinder(std::span<const uint8_t> data, Limits limits);
  // The longest match at `i` among the positions inserted so far (the earliest of equal ones);
  // length 0 when none.
  Match Longest(size_t i) const;
  // Chains `i`, once the writer has passed it.
  void Insert(size_t i);

 private:
  uint32_t Hash(size_t i) const;

  std::span<const uint8_t> data_;
  Limits limits_;
  std::vector<int32_t> head_;
  std::vector<int32_t> chain_;
};

}  // namespace writers
