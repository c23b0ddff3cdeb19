// Child processes of the tests: their environment, their start and the wait for their end.
#include "support/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

// Runs built programs as child processes. StartProgram builds the child's environment from this
// process's own, replaces the named settings and drops every inherited XDG_ variable, then forks
// and execs. FileText reads back the stderr file the child wrote, and WaitFor waits for the child
// until a deadline.
extern char** environ;

namespace test_support {

std::filesystem::path BesideThisTest(const char* name) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

std::vector<std::string> UserFoldersIn(const std::string& home) {
  return {"XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
          "XDG_DATA_HOME=" + home + "/data", "XDG_RUNTIME_DIR=" + home};
}

namespace {

// An entry is dropped when it is any XDG_ variable or shares its name, the text before '=', with a
// setting: "HOME=/x" goes when the settings hold "HOME=/y".
bool Replaced(std::string_view entry, const std::vector<std::string>& settings) {
  if (entry.starts_with("XDG_")) return true;
  const std::string_view name = entry.substr(0, entry.find('='));
  for (const std::string& s : settings)
    if (std::string_view(s).substr(0, s.find('=')) == name) return true;
  return false;
}

}  // namespace

pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& settings,
                   const std::string& stderr_file) {
  // Made before the fork: the child only calls what is safe after it.
  std::vector<std::string> own_args = args, own_settings = settings;
  // These point into the copies and into environ, and data() gives the writable char* that execve
  // takes.
  std::vector<char*> env, argv;
  for (char** e = environ; *e; ++e)
    if (!Replaced(*e, settings)) env.push_back(*e);
  for (std::string& s : own_settings) env.push_back(s.data());
  env.push_back(nullptr);
  for (std::string& a : own_args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // If the file cannot be opened, the child keeps the inherited stderr, and status 127 reports a
    // failed execve.
    if (!stderr_file.empty()) {
      const int fd = ::open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) ::dup2(fd, 2);
    }
    ::execve(argv[0], argv.data(), env.data());
    ::_exit(127);
  }
  return child;
}

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<int> WaitFor(pid_t child, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    // Polls every 5 ms. Past the deadline the child is killed and then reaped, so no zombie stays
    // behind.
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return std::nullopt;
}

}  // namespace test_support
