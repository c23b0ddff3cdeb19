// Freeing and remaking the kit handles the screens keep.
#include "screens/handles.h"

#include "platform/kit.h"

namespace screens {

void FreeGraph(int32_t& graph) {
  platform::FreeGraph(graph);
  graph = -1;
}

void FreeSoftImage(int32_t& soft) {
  platform::FreeSoftImage(soft);
  soft = -1;
}

void RemakeGraph(int32_t& graph, int32_t soft) {
  FreeGraph(graph);
  if (soft != -1) graph = platform::GraphFromSoftImage(soft);
}

}  // namespace screens
