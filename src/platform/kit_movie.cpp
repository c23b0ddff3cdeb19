// Movies on graphs. The kit plays none yet, so stopping one only checks the graph's handle.
#include "platform/kit.h"
#include "platform/kit_state.h"

namespace platform {

int StopGraphMovie(int graph) { return kit_internal::State().graphs.Get(graph) ? 0 : -1; }

}  // namespace platform
