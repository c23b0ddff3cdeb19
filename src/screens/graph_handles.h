// Releasing and remaking the kit handles the screens keep: a freed handle is set to -1 so that
// it is never freed or drawn twice.
#pragma once

#include <cstdint>

#include "platform/kit.h"

namespace screens {

inline void FreeGraph(int32_t& graph) {
  platform::FreeGraph(graph);
  graph = -1;
}

inline void FreeSoftImage(int32_t& soft) {
  platform::FreeSoftImage(soft);
  soft = -1;
}

// The graph made again from its soft image (none when the image is missing).
inline void RemakeGraph(int32_t& graph, int32_t soft) {
  FreeGraph(graph);
  if (soft != -1) graph = platform::GraphFromSoftImage(soft);
}

}  // namespace screens
