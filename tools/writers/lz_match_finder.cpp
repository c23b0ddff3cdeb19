// Hash chains of the LZ writers: 16-bit hashes of a position's first bytes, newest first.
#include "writers/lz_match_finder.h"

#include <algorithm>

namespace writers {

// head_ holds one slot for each 16-bit hash, and chain_ holds one slot for each position. Both
// start at -1, meaning "none". chain_[i] links position i to the previously inserted position that
// had the same hash.
LzMatchFinder::LzMatchFinder(std::span<const uint8_t> data, Limits limits)
    : data_(data), limits_(limits), head_(size_t{1} << 16, -1), chain_(data.size(), -1) {}

uint32_t LzMatchFinder::Hash(size_t i) const {
  uint32_t v = 0;
  for (size_t k = 0; k < limits_.hashed; ++k) v |= uint32_t{data_[i + k]} << (8 * k);
  // The multiply wraps in 32 bits, and keeping the top 16 bits gives an index below 65536, which
  // fits head_.
  return (v * 2654435761u) >> 16;
}

LzMatchFinder::Match LzMatchFinder::Longest(size_t i) const {
  Match best;
  const size_t n = data_.size();
  if (i + limits_.hashed > n) return best;
  int depth = limits_.depth;
  // Chains run newest first, so distance grows along the chain. A match replaces best only if it
  // is strictly longer, so among equal lengths the first found, which is the nearest, is kept.
  for (int32_t c = head_[Hash(i)]; c >= 0 && depth-- > 0; c = chain_[static_cast<size_t>(c)]) {
    const size_t from = static_cast<size_t>(c);
    const size_t distance = i - from;
    if (distance > limits_.window) break;
    const size_t limit = std::min(n - i, limits_.max_length);
    // Different bytes can share a hash, so every candidate is compared from its first byte. The
    // copy may overlap `i`, because `limit` keeps reads below n.
    size_t length = 0;
    while (length < limit && data_[from + length] == data_[i + length]) ++length;
    if (length > best.length) {
      best = {length, distance};
      if (length == limit) break;  // none after it can be longer
    }
  }
  return best;
}

void LzMatchFinder::Insert(size_t i) {
  if (i + limits_.hashed > data_.size()) return;
  const uint32_t h = Hash(i);
  // Call Insert in rising order, since Longest relies on distances growing along each chain.
  chain_[i] = head_[h];
  head_[h] = static_cast<int32_t>(i);
}

}  // namespace writers
