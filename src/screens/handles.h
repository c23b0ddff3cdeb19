// Freeing and remaking the kit handles the screens keep: each handle becomes -1 when freed.
#pragma once

#include <cstdint>

namespace screens {

void FreeGraph(int32_t& graph);
void FreeSoftImage(int32_t& soft);
// The graph made again from its soft image (none when there is no image).
void RemakeGraph(int32_t& graph, int32_t soft);

}  // namespace screens
