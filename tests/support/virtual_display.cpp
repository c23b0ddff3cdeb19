// Xvfb and openbox for the tests in real windows, and Xlib's view of the windows there.
#include "support/virtual_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

namespace test_support {
namespace {

// Bounds both waits at start-up: the one for Xvfb's display number, and the one for openbox, whose
// root mark and first framed window share a single deadline.
constexpr int kStartSeconds = 15;

// Tries each colon-separated folder of PATH in turn, asking access(X_OK) for folder/program. With
// PATH "/usr/bin:/bin" it checks "/usr/bin/Xvfb", then "/bin/Xvfb". An unset PATH gives false.
bool OnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    if (::access((folder + "/" + std::string(program)).c_str(), X_OK) == 0) return true;
    rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
  }
  return false;
}

// Runs `argv` quietly in a child; `keep_fd` stays open in it.
pid_t Spawn(std::vector<std::string> argv, const std::string& display, int keep_fd = -1) {
  // In the child, stdin, stdout and stderr all go to /dev/null before exec. If execvp fails, the
  // child leaves through _exit(127), so it never returns into the test's code. The parent gets the
  // child's pid, or -1 when fork fails.
  const pid_t child = ::fork();
  if (child != 0) return child;
  const int quiet = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) ::dup2(quiet, fd);
  // The pipe is made with O_CLOEXEC, so without clearing the flag here Xvfb would lose the write
  // end it reports its display number on.
  if (keep_fd >= 0) ::fcntl(keep_fd, F_SETFD, 0);
  // Xvfb is started with an empty display, so it keeps whatever DISPLAY it inherits; openbox is
  // pointed at the new server.
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Sends SIGTERM and reaps the child. It then sets the pid to -1, so a later call, such as the
// destructor's after a failed start, does nothing.
void End(pid_t& child) {
  if (child <= 0) return;
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  child = -1;
}

// The display number Xvfb writes once it takes connections.
std::string ReadDisplayNumber(int fd) {
  // Reads one byte at a time until a newline. Xvfb writing "7\n" gives "7". End of file (Xvfb
  // exited) or the deadline gives an empty string.
  std::string number;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // Each poll waits at most 100 ms, so the deadline is looked at again even when nothing
    // arrives.
    if (::poll(&p, 1, 100) <= 0) continue;
    char c = 0;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  return {};
}

// Returning 0 makes Xlib drop protocol errors such as BadWindow. Xlib's default handler would end
// the process instead.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Windows may go while they are looked at: their errors are ignored meanwhile.
class Connection {
 public:
  // The ignoring handler is set for the whole process while the connection lives, and the previous
  // one is put back in the destructor. display_ is null when the display cannot be opened; every
  // caller checks get() first.
  explicit Connection(const std::string& name)
      : display_(XOpenDisplay(name.c_str())), saved_(XSetErrorHandler(IgnoreErrors)) {}
  ~Connection() {
    if (display_) XCloseDisplay(display_);
    XSetErrorHandler(saved_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return display_; }

 private:
  Display* display_;
  int (*saved_)(Display*, XErrorEvent*);
};

// True when the root window carries a single window in _NET_SUPPORTING_WM_CHECK, the mark an EWMH
// manager sets on the root.
bool Managed(Display* d) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool has = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &count, &after, &data) == Success &&
                   count == 1;
  if (data) XFree(data);
  return has;
}

// Only a single 32-bit CARDINAL counts. Xlib hands format-32 data over as an array of long, hence
// the read through unsigned long.
bool OfProcess(Display* d, Window w, pid_t pid) {
  const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool is = false;
  if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && count == 1 && format == 32)
    is = *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
  if (data) XFree(data);
  return is;
}

// Searches depth first through XQueryTree's children and stops at the first match. Returns 0 when
// none matches or the query fails, for example when the window has gone meanwhile.
Window FindOfProcess(Display* d, Window under, pid_t pid) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i)
    found = OfProcess(d, children[i], pid) ? children[i] : FindOfProcess(d, children[i], pid);
  if (children) XFree(children);
  return found;
}

// Viewable is enough without a manager. Under one, the window must also have been reparented away
// from the root, into a frame.
bool Shown(Display* d, Window w) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) return false;
  if (!Managed(d)) return true;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent != root;  // framed
}

// The manager takes windows once its start is over, which its mark on the root window does not
// say: a window of its own is shown (asked again while it is not, an early ask being lost) and
// must be framed.
bool ManagesWindows(Display* d, std::chrono::steady_clock::time_point end) {
  // A tiny probe window of this connection's own; it is destroyed again before returning.
  const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 8, 8, 0, 0, 0);
  bool framed = false;
  // Each round maps the probe again and then checks up to 10 times at 20 ms intervals. A map made
  // before the manager was ready can be lost, so it is repeated.
  while (!framed && std::chrono::steady_clock::now() < end) {
    XMapWindow(d, probe);
    XSync(d, False);
    for (int wait = 0; wait < 10 && !(framed = Shown(d, probe)); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XDestroyWindow(d, probe);
  XSync(d, False);
  return framed;
}

}  // namespace

// Every failure sets problem_ and leaves name_ empty. The order is: programs found, pipe made,
// Xvfb started with -displayfd, its number read, then openbox started and checked.
VirtualDisplay::VirtualDisplay(bool managed) {
  if (!OnPath("Xvfb") || (managed && !OnPath("openbox"))) {
    problem_ = managed ? "Xvfb and openbox are needed (apt-get install xvfb openbox)"
                       : "Xvfb is needed (apt-get install xvfb)";
    return;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    problem_ = "no pipe";
    return;
  }
  // -displayfd makes Xvfb pick a free display number and write it on fds[1], which is why that
  // descriptor is kept open in the child.
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24",
                   "-nolisten", "tcp"},
                  {}, fds[1]);
  ::close(fds[1]);
  // The parent has closed its own write end first. If Xvfb dies, the read then sees end of file at
  // once instead of waiting out kStartSeconds.
  const std::string number = ReadDisplayNumber(fds[0]);
  ::close(fds[0]);
  if (number.empty()) {
    problem_ = "Xvfb did not start";
    End(server_);
    return;
  }
  name_ = ":" + number;
  if (!managed) return;
  manager_ = Spawn({"openbox"}, name_);
  const Connection connection(name_);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  // Polls every 20 ms for the manager's root mark. ManagesWindows then uses whatever is left of
  // the same deadline.
  while (connection.get() && !Managed(connection.get()) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // On failure the server and openbox keep running; the destructor ends them.
  if (!connection.get() || !Managed(connection.get()) || !ManagesWindows(connection.get(), end)) {
    problem_ = "openbox did not start";
    name_.clear();
  }
}

// The manager is ended before the server it runs on. End skips any pid that is still -1.
VirtualDisplay::~VirtualDisplay() {
  End(manager_);
  End(server_);
}

// Searches the whole tree every 20 ms, because under a manager the window sits inside a frame and
// not directly under the root.
unsigned long ShownWindowOfProcess(const std::string& display, pid_t pid, int seconds) {
  const Connection connection(display);
  Display* d = connection.get();
  if (!d) return 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    const Window w = FindOfProcess(d, DefaultRootWindow(d), pid);
    if (w && Shown(d, w)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// XSync makes the destroy reach the server before the connection closes. A window that is already
// gone only raises an error, which Connection ignores.
void DestroyWindowFromOutside(const std::string& display, unsigned long window) {
  const Connection connection(display);
  if (!connection.get()) return;
  XDestroyWindow(connection.get(), window);
  XSync(connection.get(), False);
}

namespace {

// The window of process `pid` that is `w` or lies inside it (a manager's frame); 0 when none.
Window OfProcessAt(Display* d, Window w, pid_t pid) {
  return OfProcess(d, w, pid) ? w : FindOfProcess(d, w, pid);
}

// Asks for the window's own map and the change of its properties (its process id is set).
void Follow(Display* d, Window w) { XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask); }

// Unlike Shown, IsUnviewable counts here (mapped, but under an unmapped ancestor), and no frame is
// required.
bool Mapped(Display* d, Window w) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(d, w, &attributes) && attributes.map_state != IsUnmapped;
}

void Destroy(Display* d, Window w) {
  XDestroyWindow(d, w);
  XSync(d, False);
}

}  // namespace

// Works from events, with a tree search as a backstop. SubstructureNotify on the root reports new
// top-level windows and the frames mapped there. Each new window is then followed, so a
// _NET_WM_PID set after creation still arrives as a PropertyNotify. Returns the destroyed window,
// or 0 at the deadline.
unsigned long DestroyWindowOfProcessOnceMapped(const std::string& display, pid_t pid, int seconds) {
  const Connection connection(display);
  Display* d = connection.get();
  if (!d) return 0;
  // Every new top-level window is followed from its creation on; one made before is found.
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  // The sync puts the selection in effect before the first search. A window made after it is then
  // reported, and one made before is found by the search.
  XSync(d, False);
  const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
  Window ours = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // With no event queued, the search runs, and then the loop waits at most 20 ms on the
    // connection's socket so the deadline is looked at again.
    if (XPending(d) == 0) {
      // Between events it is looked for as well: one made before, or whose events were missed.
      if (!ours && (ours = FindOfProcess(d, DefaultRootWindow(d), pid))) Follow(d, ours);
      if (ours && Mapped(d, ours)) {
        Destroy(d, ours);
        return ours;
      }
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      ::poll(&p, 1, 20);
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == CreateNotify) {
      // Followed before its pid is checked: the property may be set only later, and then it
      // arrives as a PropertyNotify.
      Follow(d, e.xcreatewindow.window);
      if (!ours && OfProcess(d, e.xcreatewindow.window, pid)) ours = e.xcreatewindow.window;
    } else if (e.type == PropertyNotify && e.xproperty.atom == pid_atom && !ours) {
      if (OfProcess(d, e.xproperty.window, pid)) ours = e.xproperty.window;
    } else if (e.type == MapNotify) {
      // Its own map, or a manager's frame mapped around it when its own was missed.
      Window mapped = e.xmap.window == ours ? ours : 0;
      // A MapNotify for some other window may be a manager's frame; the process's window is looked
      // for inside it, and must itself be mapped.
      if (!mapped) {
        const Window found = OfProcessAt(d, e.xmap.window, pid);
        if (found && Mapped(d, found)) mapped = found;
      }
      if (mapped) {
        Destroy(d, mapped);
        return mapped;
      }
    }
  }
  // Reached only when no window of the process was seen mapped by the deadline.
  return 0;
}

// The Display is never closed. XSync needs a reply, so Xlib meets the cut socket and calls its I/O
// error handler, whose default ends the process.
void LoseAConnection(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return;
  ::shutdown(ConnectionNumber(d), SHUT_RDWR);
  XSync(d, False);
}

}  // namespace test_support
