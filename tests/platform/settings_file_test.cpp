#include "platform/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kyve-settings-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    config_home_.Set(root_.string());
  }
  void TearDown() override {
    fs::remove_all(root_);
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void WriteAll(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  fs::path root_;
  test_files::EnvironmentVariable config_home_{"XDG_CONFIG_HOME"};
};

TEST_F(SettingsFile, RoundTripOfNumbersAndTexts) {
  const AnsiString name = "\x83\x65\x83\x58\x83\x67";  // テスト
  {
    RegIniFile key("Software\\Quillworks");
    EXPECT_EQ(key.Path(), (root_ / "kyve" / "Quillworks.ini").string());
    EXPECT_TRUE(key.WriteString("KYVE", "GAME_SET_DIR", "/games/one"));
    EXPECT_TRUE(key.WriteInteger("KYVE", "CFG_SCR", -2));
    EXPECT_TRUE(key.WriteString(name, "NAME1", name));
  }
  RegIniFile key = OpenRegIniKey("Software\\Quillworks");
  EXPECT_EQ(RegIniReadText(key, "KYVE", "GAME_SET_DIR", ""), "/games/one");
  EXPECT_EQ(RegIniReadNumber(key, "kyve", "cfg_scr", 7), -2);  // names ignore letter case
  EXPECT_EQ(key.ReadString(name, "NAME1", "x"), name);
  // The file itself is UTF-8 text.
  std::string text = ReadAll(key.Path());
  EXPECT_NE(text.find("[KYVE]\nGAME_SET_DIR=/games/one\nCFG_SCR=-2\n"), std::string::npos);
  EXPECT_NE(text.find("[テスト]\nNAME1=テスト\n"), std::string::npos);
  // Writing the same value again replaces it; no temporary file stays behind.
  EXPECT_TRUE(RegIniWriteNumber(key, "KYVE", "CFG_SCR", 3));
  EXPECT_EQ(RegIniFile("Software\\Quillworks").ReadInteger("KYVE", "CFG_SCR", 0), 3);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(root_ / "kyve")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(SettingsFile, MissingAndUnreadableValuesGiveTheDefault) {
  std::string path = SettingsFilePath("Software\\Game");
  WriteAll(path,
           "\xEF\xBB\xBF; a comment\n[Game]\r\nA=12\r\nB=12abc\r\nC= 42 \r\nD=99999999999\r\n"
           "E=\r\nF=-2147483648\r\nG=0x10\r\nBAD=\xFF\xFE\r\n[broken\nH=5\n\x01\x02garbage\n[Game]\nA=13\n");
  RegIniFile key("Software\\Game");
  EXPECT_EQ(key.ReadInteger("Game", "A", -1), 13);  // a later line wins
  EXPECT_EQ(key.ReadInteger("Game", "B", -1), -1);
  EXPECT_EQ(key.ReadInteger("Game", "C", -1), 42);
  EXPECT_EQ(key.ReadInteger("Game", "D", -1), -1);
  EXPECT_EQ(key.ReadInteger("Game", "E", -1), -1);
  EXPECT_EQ(key.ReadInteger("Game", "F", -1), INT32_MIN);
  EXPECT_EQ(key.ReadInteger("Game", "G", -1), -1);
  EXPECT_EQ(key.ReadInteger("Game", "H", -1), -1);  // under a broken header
  EXPECT_EQ(key.ReadInteger("Game", "NONE", 5), 5);
  EXPECT_EQ(key.ReadInteger("Other", "A", 5), 5);
  EXPECT_EQ(key.ReadString("Game", "BAD", "dflt"), "dflt");  // not UTF-8
  EXPECT_EQ(key.ReadString("Game", "E", "dflt"), "");
  EXPECT_EQ(key.ReadIntegerInRange("Game", "C", 1, 0, 3), 1);
  EXPECT_EQ(key.ReadIntegerInRange("Game", "A", 1, 0, 20), 13);
  // A key whose file does not exist reads defaults and is created by the first write.
  RegIniFile fresh("Software\\Nothing\\Here");
  EXPECT_EQ(fresh.ReadString("S", "V", "d"), "d");
  EXPECT_TRUE(fresh.WriteInteger("S", "V", 1));
  EXPECT_TRUE(fs::exists(root_ / "kyve" / "Nothing_Here.ini"));
}

// A file that is there but cannot be read is never replaced by a file holding only the value
// written; the write reports the failure.
TEST_F(SettingsFile, AnUnreadableFileIsNeverRewritten) {
  const std::string path = SettingsFilePath("Software\\Big");
  const std::string big = "[S]\nKEEP=1\n; " + std::string(size_t{1} << 20, 'x') + "\n";
  WriteAll(path, big);
  RegIniFile key("Software\\Big");
  EXPECT_FALSE(key.WriteInteger("S", "V", 1));
  EXPECT_EQ(ReadAll(path), big);
  if (::geteuid() != 0) {  // permissions do not bind the superuser
    WriteAll(path, "[S]\nKEEP=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    EXPECT_FALSE(RegIniFile("Software\\Big").WriteInteger("S", "V", 1));
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(ReadAll(path), "[S]\nKEEP=1\n");
  }
}

// A settings file kept elsewhere through a link stays a link, and a file's mode is kept.
TEST_F(SettingsFile, LinksAndModesAreKept) {
  const std::string path = SettingsFilePath("Software\\Linked");
  WriteAll((root_ / "real.ini").string(), "[S]\nA=1\n");
  fs::create_directories(root_ / "kyve");
  fs::create_symlink(root_ / "real.ini", path);
  ASSERT_EQ(::chmod((root_ / "real.ini").c_str(), 0640), 0);
  EXPECT_TRUE(RegIniFile("Software\\Linked").WriteInteger("S", "B", 2));
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ReadAll((root_ / "real.ini").string()), "[S]\nA=1\nB=2\n");
  struct stat st;
  ASSERT_EQ(::stat((root_ / "real.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Two processes writing the same file never tear each other's writes: every write succeeds
// and the file is always whole.
TEST_F(SettingsFile, ConcurrentWritersEachWriteWholeFiles) {
  constexpr int kWrites = 200;
  auto writer = [](const char* name) {
    RegIniFile key("Software\\Shared");
    bool ok = true;
    for (int i = 0; i < kWrites; ++i) ok = key.WriteInteger("S", name, i) && ok;
    return ok;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(writer("CHILD") ? 0 : 1);
  const bool parent_ok = writer("PARENT");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(parent_ok);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  RegIniFile key("Software\\Shared");
  // The last write of one of them comes last; no temporary file stays behind.
  EXPECT_TRUE(key.ReadInteger("S", "CHILD", -1) == kWrites - 1 ||
              key.ReadInteger("S", "PARENT", -1) == kWrites - 1);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(root_ / "kyve")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(SettingsFile, FolderAndNames) {
  EXPECT_EQ(SettingsFolder(), (root_ / "kyve").string());
  {
    // A relative folder is not taken: the one under the home folder is.
    const test_files::EnvironmentVariable home("HOME", (root_ / "home").string());
    config_home_.Set("relative/dir");
    EXPECT_EQ(SettingsFolder(), (root_ / "home/.config/kyve").string());
  }
  config_home_.Set(root_.string());
  // No name can leave the folder.
  for (const char* key : {"Software\\..\\..\\etc", "../x", "", "Software\\", "a/b"}) {
    std::string path = SettingsFilePath(key);
    EXPECT_EQ(path.rfind((root_ / "kyve").string() + "/", 0), 0u) << key;
    EXPECT_EQ(path.find('/', (root_ / "kyve").string().size() + 1), std::string::npos) << key;
  }
  // Line breaks cannot make a second value.
  RegIniFile key("Software\\X");
  EXPECT_TRUE(key.WriteString("S", "V", "one\nW=two"));
  RegIniFile again("Software\\X");
  EXPECT_EQ(again.ReadString("S", "V", ""), "one W=two");
  EXPECT_EQ(again.ReadString("S", "W", "none"), "none");
}

TEST(SettingsDocument, ParseAndSerialize) {
  SettingsDocument doc = SettingsDocument::Parse("[A]\nx=1\n[B]\ny = 2\nz=a=b\n");
  EXPECT_EQ(doc.Get("a", "X").value_or(""), "1");
  EXPECT_EQ(doc.Get("B", "y").value_or(""), " 2");
  EXPECT_EQ(doc.Get("B", "z").value_or(""), "a=b");
  doc.Set("C", "k", "v");
  doc.Set("A", "x", "9");
  EXPECT_EQ(doc.Serialize(), "[A]\nx=9\n\n[B]\ny= 2\nz=a=b\n\n[C]\nk=v\n");
  EXPECT_EQ(SettingsDocument::Parse(doc.Serialize()).Serialize(), doc.Serialize());
  for (auto [text, value] : std::initializer_list<std::pair<const char*, std::optional<int32_t>>>{
           {"0", 0}, {"+7", 7}, {" -12\t", -12}, {"2147483647", INT32_MAX}, {"2147483648", std::nullopt},
           {"", std::nullopt}, {"-", std::nullopt}, {"1 2", std::nullopt}, {"00000000001", 1}, {"99999999999999999999", std::nullopt}}) {
    EXPECT_EQ(ParseDecimalStrict(text), value) << text;
  }
}

}  // namespace
}  // namespace platform
