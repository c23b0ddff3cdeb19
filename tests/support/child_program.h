// The built programs run as a player runs them, in a child process: found beside the test
// program, with the environment the test gives (every user folder inside the test's own
// folder), and waited for with a limit so that a hang fails the test instead of stalling it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

std::filesystem::path BesideThisTest(const char* name);

// The settings that keep every user folder of a run inside `home` (made on use).
std::vector<std::string> UserFoldersIn(const std::string& home);

// Starts `args` (the program first) in a child whose environment is this process's with
// `settings` ("NAME=value") in place of their names, and with no XDG_ variable but those
// given; its stderr goes to `stderr_file` when one is named. The child's process id.
pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& settings,
                   const std::string& stderr_file = {});

// What a child left in a file (its stderr), whole; empty when there is none.
std::string FileText(const std::filesystem::path& file);

// The child's wait status, or nothing when it did not end within `seconds`: then it is killed.
std::optional<int> WaitFor(pid_t child, int seconds);

}  // namespace test_support
