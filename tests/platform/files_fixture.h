// The folder the file tests work in: a game folder with one save file, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {

class FilesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kyve-fs-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    root = pattern;
    std::filesystem::create_directories(root + "/Game/Save");
    std::ofstream(root + "/Game/Save/Data.BIN") << "12345";
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::string root;
};

}  // namespace platform
