// A temporary folder for one test, removed afterwards, and guards that give back the current
// folder and the environment variables a test of the settings and the program entry changes.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace test_files {

class TempFolder {
 public:
  // A folder that cannot be made fails the test (the exception is its failure), so that no
  // path of it ever names a file at the root.
  TempFolder() {
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    std::string pattern = (parent / "kyve-core-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("no temporary folder can be made in " + parent.string() + ": " +
                               std::strerror(errno));
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string Sub(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Keeps the current folder and restores it, as the program entry changes into the game folder.
class CurrentFolderGuard {
 public:
  CurrentFolderGuard() : saved_(std::filesystem::current_path()) {}
  ~CurrentFolderGuard() {
    std::error_code ec;
    std::filesystem::current_path(saved_, ec);
  }

 private:
  std::filesystem::path saved_;
};

// An environment variable a test sets: the value it had (or its absence) comes back when the
// guard goes, or earlier by Restore.
class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  EnvironmentVariable(const char* name, const std::string& value) : EnvironmentVariable(name) { Set(value); }
  ~EnvironmentVariable() { Restore(); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;
  void Set(const std::string& value) const { ::setenv(name_.c_str(), value.c_str(), 1); }
  void Restore() const {
    if (saved_) ::setenv(name_.c_str(), saved_->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace test_files
