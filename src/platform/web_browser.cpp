// Opening web addresses in the desktop's browser: checked first, then started as a process of
// its own with the address as its one argument (no shell reads it).
#include "platform/web_browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "platform/kit.h"

extern char** environ;

namespace platform {

namespace {

std::string& LastAddress() {
  static std::string address;
  return address;
}

// Openers started before: their exit is collected at the next opening, never waited for.
std::vector<pid_t>& Openers() {
  static std::vector<pid_t> pids;
  return pids;
}

void ReapFinishedOpeners() {
  std::erase_if(Openers(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool IsWebAddress(const std::string& address) {
  const size_t scheme = StartsWith(address, "https://") ? 8 : StartsWith(address, "http://") ? 7 : 0;
  if (scheme == 0 || address.size() == scheme || address.size() > 2048) return false;
  for (const char c : address) {
    if (c <= ' ' || c >= 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
  }
  return true;
}

std::string WebAddressToOpen(const std::string& address) {
  const bool no_scheme = address.size() > 4 && (address[0] | 0x20) == 'w' &&
                         (address[1] | 0x20) == 'w' && (address[2] | 0x20) == 'w' && address[3] == '.';
  std::string full = no_scheme ? "http://" + address : address;
  return IsWebAddress(full) ? full : std::string();
}

int OpenWebAddress(const AnsiString& address) {
  std::string argument = WebAddressToOpen(address);
  if (argument.empty()) return -1;
  if (kit_testing::IsHeadless()) {
    LastAddress() = argument;
    return 0;
  }
  ReapFinishedOpeners();
  std::string program = "xdg-open";
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return -1;
  Openers().push_back(pid);
  return 0;
}

namespace kit_testing {
std::string LastWebAddress() { return LastAddress(); }
}  // namespace kit_testing

}  // namespace platform
