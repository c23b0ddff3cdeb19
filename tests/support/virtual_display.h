// A real X display for the tests that need a real window: Xvfb on a display number it picks
// itself (so that tests run side by side never meet), with openbox managing its windows when
// asked, and what another program does to a window there. A test skips when the programs are
// not installed.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

class VirtualDisplay {
 public:
  // Starts Xvfb, and openbox on it when `managed` (ready once it manages windows).
  explicit VirtualDisplay(bool managed);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", the value for DISPLAY; empty when the display could not be had, and then why.
  const std::string& Name() const { return name_; }
  const std::string& Problem() const { return problem_; }

 private:
  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string name_;
  std::string problem_;
};

// The top-level window of process `pid` (its _NET_WM_PID) on `display` once it is shown, and
// under a window manager once the manager has framed it; 0 when none is by `seconds`.
unsigned long ShownWindowOfProcess(const std::string& display, pid_t pid, int seconds);

// Destroys the window from a connection of its own, as another program does (a window tool's
// close, a manager's force-close).
void DestroyWindowFromOutside(const std::string& display, unsigned long window);

// Destroys the top-level window of process `pid` on `display` in the same way, the moment the
// display reports it mapped: the earliest it can be seen, while its program may still be
// starting. The window, or 0 when none was mapped by `seconds`.
unsigned long DestroyWindowOfProcessOnceMapped(const std::string& display, pid_t pid, int seconds);

// Opens a connection of this process to `display` and cuts it under Xlib, which then finds it
// lost (as a display that goes does to every connection). Returns only if Xlib's handlers do.
void LoseAConnection(const std::string& display);

}  // namespace test_support
