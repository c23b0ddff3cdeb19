// The kit's clock: milliseconds on 31 bits from the steady clock, or from the clock a headless
// run set; and the local date and time.
#include <chrono>
#include <ctime>

#include "platform/kit.h"
#include "platform/kit_sdl.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::State;
using kit_internal::NowNanoseconds;

uint64_t kit_internal::NowNanoseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

namespace {

uint32_t RealMilliseconds() {
  static const uint64_t start = NowNanoseconds();
  return static_cast<uint32_t>((NowNanoseconds() - start) / 1000000u);
}

}  // namespace

int32_t GetMillisecondCount() {
  const KitState& s = State();
  uint32_t ms;
  if (s.clock_source) {
    ms = s.clock_source();
  } else if (s.manual_clock) {
    ms = s.manual_clock_ms;
  } else {
    ms = RealMilliseconds();
  }
  return static_cast<int32_t>(ms & 0x7FFFFFFFu);
}

int GetLocalDateTime(LocalDateTime* out) {
  if (!out) return -1;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (!localtime_r(&now, &tm)) return -1;
  *out = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  return 0;
}

}  // namespace platform
