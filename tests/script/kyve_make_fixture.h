// Runs kyve-make as a user does, in a temporary folder of its own: the program is found beside
// the test program.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kyve_make_test {

namespace fs = std::filesystem;

// Runs the program `tool` with `args`, started in `folder` (none: the current folder), its
// stdout and stderr into the file `log`; returns its exit status, `output` gets what it said.
inline int RunTool(const fs::path& tool, const std::string& folder, const std::string& args,
                   const fs::path& log, std::string& output) {
  const std::string cd = folder.empty() ? "" : "cd '" + folder + "' && ";
  const std::string command =
      cd + "'" + tool.string() + "' " + args + " >'" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  output = text.str();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class KyveMake : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = fs::read_symlink("/proc/self/exe").parent_path() / "kyve-make";
    ASSERT_TRUE(fs::exists(tool_)) << tool_ << " is missing: build the kyve-make target";
    std::string pattern = (fs::temp_directory_path() / "kyve-make-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    if (!dir_.empty()) fs::remove_all(dir_, error);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Runs kyve-make with `args` and returns its exit status; `output` gets stdout and stderr.
  int Run(const std::string& args, std::string& output) const { return RunIn("", args, output); }
  // The same, started in `folder` (none: the test's own current folder).
  int RunIn(const std::string& folder, const std::string& args, std::string& output) const {
    return RunTool(tool_, folder, args, dir_ / "log.txt", output);
  }
  std::string Dir() const { return "'" + dir_.string() + "'"; }

  fs::path tool_;
  fs::path dir_;
};

}  // namespace kyve_make_test
