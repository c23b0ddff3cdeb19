// Files by exact paths: only regular files opened and read, atomic writes (whole, never through
// a link, their modes, their temporaries, a folder that cannot be flushed), and renames that
// never replace.
#include "platform/exact_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/file_system.h"
#include "platform/files_fixture.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

class ExactFiles : public FilesFixture {};

// Only regular files are opened: a FIFO in place of a file would block the open for ever, a
// folder or a device is no file at all.
TEST_F(ExactFiles, OnlyRegularFilesAreRead) {
  const std::string fifo = root + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> bytes;
  for (const std::string& path : {fifo, root + "/Game", std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    EXPECT_LT(OpenRegularFile(path), 0);
    EXPECT_FALSE(ReadWholeFile(path));
    EXPECT_FALSE(ReadFileRange(path, 0, 0));
    EXPECT_EQ(ReadWholeFileStatus(path, 100, bytes), FileRead::kMissing);
  }
  EXPECT_FALSE(CopyFile(fifo, root + "/copy"));
  EXPECT_EQ(ReadWholeFileStatus(root + "/none", 100, bytes), FileRead::kMissing);
  const std::string data = root + "/Game/Save/Data.BIN";
  EXPECT_EQ(ReadWholeFileStatus(data, 4, bytes), FileRead::kFailed);  // larger than allowed
  ASSERT_EQ(ReadWholeFileStatus(data, 5, bytes), FileRead::kRead);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");
}

// A claimed range is held against the file's size before memory is taken for it.
TEST_F(ExactFiles, RangesBeyondTheFileAreRefused) {
  const std::string data = root + "/Game/Save/Data.BIN";
  EXPECT_EQ(ReadFileRange(data, 1, 4), (std::vector<uint8_t>{'2', '3', '4', '5'}));
  EXPECT_EQ(ReadFileRange(data, 5, 0), std::vector<uint8_t>{});
  EXPECT_FALSE(ReadFileRange(data, 1, 5));
  EXPECT_FALSE(ReadFileRange(data, 6, 0));
  EXPECT_FALSE(ReadFileRange(data, 0, size_t{0xFFFFFFFF}));
  EXPECT_FALSE(ReadFileRange(data, UINT64_MAX, 2));
}

TEST_F(ExactFiles, AtomicWritesKeepTheModeAndGoThroughALinkOnlyWhenAsked) {
  const std::string file = root + "/settings.ini";
  const std::vector<uint8_t> one{'1'}, two{'2', '2'};
  ASSERT_TRUE(WriteFileAtomically(file, one));
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(file, two));
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The player's own settings through a link: the target changes, the link stays a link.
  const std::string link = root + "/link.ini";
  std::filesystem::create_symlink("settings.ini", link);
  ASSERT_TRUE(WriteFileThroughLinks(link, one));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadWholeFile(file), one);
  EXPECT_FALSE(WriteFileAtomically(root + "/none/x.ini", one));
  // Only what was written is left: no temporary file stays behind.
  std::vector<FolderItem> items = ListFolder(root);
  EXPECT_EQ(items.size(), 3u);  // Game, link.ini, settings.ini
}

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST_F(ExactFiles, AFileWrittenInPiecesReplacesTheOldOneOnlyWhenFinished) {
  const std::string file = root + "/cache.bin";
  ASSERT_TRUE(WriteFileAtomically(file, Bytes("old")));
  {
    AtomicFileWriter writer(file);
    ASSERT_TRUE(writer.Write(Bytes("new ")));
    EXPECT_EQ(ReadWholeFile(file), Bytes("old"));  // in place only once finished
    ASSERT_TRUE(writer.Write(Bytes("pieces")));
    ASSERT_TRUE(writer.Finish());
    EXPECT_FALSE(writer.Write(Bytes("more")));  // a finished writer writes nothing more
  }
  EXPECT_EQ(ReadWholeFile(file), Bytes("new pieces"));
  EXPECT_EQ(ListFolder(root).size(), 2u);  // Game, cache.bin: no temporary left
}

// A write that cannot be completed leaves the old file whole and no temporary beside it:
// a writer dropped unfinished, a write the system refuses (the file size limit), a folder
// that does not exist.
TEST_F(ExactFiles, AFailedPieceWriteLeavesTheOldFileWhole) {
  const std::string file = root + "/cache.bin";
  ASSERT_TRUE(WriteFileAtomically(file, Bytes("old")));
  { AtomicFileWriter(file).Write(Bytes("dropped")); }
  EXPECT_EQ(ReadWholeFile(file), Bytes("old"));

  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
  {
    AtomicFileWriter writer(file);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_TRUE(writer.Write(std::vector<uint8_t>(4000, 'a')));
    EXPECT_FALSE(writer.Write(std::vector<uint8_t>(4000, 'b')));
    EXPECT_FALSE(writer.Write(Bytes("c")));  // nothing after a failed piece
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(writer.Finish());
  }
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(ReadWholeFile(file), Bytes("old"));

  AtomicFileWriter nowhere(root + "/none/cache.bin");
  EXPECT_FALSE(nowhere.Write(Bytes("x")));
  EXPECT_FALSE(nowhere.Finish());
  EXPECT_EQ(ListFolder(root).size(), 2u);  // Game, cache.bin
}

// A write never goes through a link, nor replaces anything but a regular file: a link to a
// file, a link to a missing name, a folder and a FIFO at the name are refused and left as
// they are, the file a link names keeps its bytes, and nothing is made (no temporary either).
TEST_F(ExactFiles, AnythingButARegularFileAtTheNameIsLeftAlone) {
  const std::string victim = root + "/victim.rc";
  std::ofstream(victim) << "keep";
  struct Case { const char* what; std::function<void(const std::string&)> make; };
  const Case cases[] = {
      {"link to a file",
       [&](const std::string& at) { std::filesystem::create_symlink(victim, at); }},
      {"link to a missing name",
       [&](const std::string& at) { std::filesystem::create_symlink(root + "/made", at); }},
      {"folder", [](const std::string& at) { std::filesystem::create_directory(at); }},
      {"FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    const std::string at = root + "/out.bin";
    c.make(at);
    const auto before = std::filesystem::symlink_status(at).type();
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically(at, Bytes("new"))) << c.what;
    EXPECT_EQ(errno, ELOOP) << c.what;
    EXPECT_FALSE(ReplaceRegularFile(at, Bytes("new"))) << c.what;
    EXPECT_FALSE(CopyFile(root + "/Game/Save/Data.BIN", at)) << c.what;
    AtomicFileWriter writer(at);
    EXPECT_TRUE(writer.Refused()) << c.what;
    EXPECT_FALSE(writer.Write(Bytes("new"))) << c.what;
    EXPECT_FALSE(writer.Finish()) << c.what;
    EXPECT_EQ(std::filesystem::symlink_status(at).type(), before) << c.what;
    EXPECT_EQ(ReadWholeFile(victim), Bytes("keep")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(root + "/made")) << c.what;
    EXPECT_EQ(ListFolder(root).size(), 3u) << c.what;  // Game, out.bin, victim.rc
    std::filesystem::remove(at);
  }
}

TEST_F(ExactFiles, AnOpenFileIsReadInRangesThatMustBeWhole) {
  const std::string data = root + "/Game/Save/Data.BIN";
  ReadOnlyFile file(data);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), 5u);
  std::vector<uint8_t> two(2);
  ASSERT_TRUE(file.ReadAt(3, two));
  EXPECT_EQ(two, Bytes("45"));
  EXPECT_FALSE(file.ReadAt(4, two));  // one byte short
  EXPECT_FALSE(file.ReadAt(UINT64_MAX, two));
  std::filesystem::resize_file(data, 2);  // shrunk while open
  EXPECT_FALSE(file.ReadAt(1, two));
  EXPECT_TRUE(file.ReadAt(0, two));
  EXPECT_FALSE(ReadOnlyFile(root + "/Game").IsOpen());
  EXPECT_FALSE(ReadOnlyFile().ReadAt(0, two));
}

// A file at `path` last changed `age` seconds ago.
void MakeAged(const std::string& path, time_t age) {
  std::ofstream(path) << "x";
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - age;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Stale temporary files of a killed writer are removed: only ones of our own pattern and old
// enough; a fresh one may belong to a writer at work.
TEST_F(ExactFiles, StaleTemporaryFilesAreRemoved) {
  const std::string file = root + "/a.ini";
  MakeAged(root + "/a.ini.tmp-Ab12Cd", 3600);   // stale: removed
  MakeAged(root + "/a.ini.tmp-Ef34Gh", 10);     // fresh: kept
  MakeAged(root + "/a.ini.tmp-toolong", 3600);  // not our pattern: kept
  MakeAged(root + "/b.ini.tmp-Ab12Cd", 3600);   // another file's: kept
  ASSERT_TRUE(WriteFileAtomically(file, std::vector<uint8_t>{'1'}));
  EXPECT_FALSE(std::filesystem::exists(root + "/a.ini.tmp-Ab12Cd"));
  EXPECT_TRUE(std::filesystem::exists(root + "/a.ini.tmp-Ef34Gh"));
  EXPECT_TRUE(std::filesystem::exists(root + "/a.ini.tmp-toolong"));
  EXPECT_TRUE(std::filesystem::exists(root + "/b.ini.tmp-Ab12Cd"));
}

// A folder is looked through for stale temporaries once, at its first write: a later write
// removes those found then for its own file and looks no further, so that writing many files
// into one folder stays linear.
TEST_F(ExactFiles, AFolderIsSearchedForStaleTemporariesOnlyAtItsFirstWrite) {
  MakeAged(root + "/b.ini.tmp-Ab12Cd", 3600);
  ASSERT_TRUE(WriteFileAtomically(root + "/a.ini", Bytes("1")));
  EXPECT_TRUE(std::filesystem::exists(root + "/b.ini.tmp-Ab12Cd"));  // another file's: kept
  MakeAged(root + "/a.ini.tmp-Zz99Yy", 3600);  // left after the search: not seen
  ASSERT_TRUE(WriteFileAtomically(root + "/b.ini", Bytes("2")));
  ASSERT_TRUE(WriteFileAtomically(root + "/a.ini", Bytes("3")));
  EXPECT_FALSE(std::filesystem::exists(root + "/b.ini.tmp-Ab12Cd"));
  EXPECT_TRUE(std::filesystem::exists(root + "/a.ini.tmp-Zz99Yy"));
  // Each folder has its own first write.
  std::filesystem::create_directory(root + "/sub");
  MakeAged(root + "/sub/a.ini.tmp-Ab12Cd", 3600);
  ASSERT_TRUE(WriteFileAtomically(root + "/sub/a.ini", Bytes("4")));
  EXPECT_FALSE(std::filesystem::exists(root + "/sub/a.ini.tmp-Ab12Cd"));
}

// Plays a file system with other calls for as long as it lives.
class PlayedCalls {
 public:
  explicit PlayedCalls(const FileSystemCalls& calls) : real_(ReplaceFileSystemCalls(calls)) {}
  ~PlayedCalls() { ReplaceFileSystemCalls(real_); }
  PlayedCalls(const PlayedCalls&) = delete;
  PlayedCalls& operator=(const PlayedCalls&) = delete;

 private:
  FileSystemCalls real_;
};

int NoSuchRename(const char*, const char*) {
  errno = EINVAL;
  return -1;
}

int NoHardLinks(const char*, const char*) {
  errno = EPERM;
  return -1;
}

// A rename that may not replace: whatever stands at the new name (a file, a link, even a
// dangling one, an empty folder) stays and the old name keeps its file; a link is moved
// itself, never followed. The same where the file system lacks the rename that refuses, and
// where it lacks hard links too (some network and user-space mounts).
TEST_F(ExactFiles, ARenameWithoutReplacingNeverTakesAnExistingName) {
  namespace fs = std::filesystem;
  struct Mount { const char* what; FileSystemCalls calls; };
  const Mount mounts[] = {
      {"full", {}},
      {"no rename without replacing", {.rename_no_replace = NoSuchRename}},
      {"neither that rename nor hard links",
       {.rename_no_replace = NoSuchRename, .hard_link = NoHardLinks}},
  };
  const std::string from = root + "/from", to = root + "/to";
  for (const Mount& mount : mounts) {
    SCOPED_TRACE(mount.what);
    PlayedCalls played(mount.calls);
    for (const char* what : {"file", "link", "dangling link", "empty folder"}) {
      fs::remove_all(to);
      std::ofstream(from) << "moved";
      const std::string kind = what;
      if (kind == "file") std::ofstream(to) << "kept";
      if (kind == "link") fs::create_symlink(root + "/Game/Save/Data.BIN", to);
      if (kind == "dangling link") fs::create_symlink(root + "/absent", to);
      if (kind == "empty folder") fs::create_directory(to);
      errno = 0;
      EXPECT_FALSE(RenameEntryNoReplace(from, to)) << what;
      EXPECT_EQ(errno, EEXIST) << what;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(from))) << what;
      EXPECT_EQ(fs::symlink_status(to).type(), kind == "file" ? fs::file_type::regular
                                                : kind == "empty folder" ? fs::file_type::directory
                                                                         : fs::file_type::symlink)
          << what;
    }
    EXPECT_EQ(ReadWholeFile(root + "/Game/Save/Data.BIN"),
              std::vector<uint8_t>({'1', '2', '3', '4', '5'}));
    EXPECT_FALSE(fs::exists(root + "/absent"));
    fs::remove_all(to);
    ASSERT_TRUE(RenameEntryNoReplace(from, to));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(to)));
    fs::create_symlink(root + "/absent", from);
    ASSERT_TRUE(RenameEntryNoReplace(from, root + "/moved-link"));
    EXPECT_TRUE(fs::is_symlink(root + "/moved-link"));
    fs::remove_all(to);
    fs::remove(root + "/moved-link");
  }
}

// Once the new file has its name the write has happened: a folder that cannot be flushed
// afterwards is said on stderr, with the folder and the cause, and the write is a success.
TEST_F(ExactFiles, AFolderThatCannotBeFlushedAfterTheRenameLeavesTheWriteDone) {
  const std::string file = root + "/save01.sav";
  PlayedCalls played({.flush_folder = [](int) {
    errno = EIO;
    return -1;
  }});
  testing::internal::CaptureStderr();
  const bool written = WriteFileAtomically(file, Bytes("new"));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(written);
  EXPECT_EQ(ReadWholeFile(file), Bytes("new"));
  EXPECT_NE(said.find(root), std::string::npos) << said;
  EXPECT_NE(said.find(std::strerror(EIO)), std::string::npos) << said;
  EXPECT_EQ(ListFolder(root).size(), 2u);  // Game, save01.sav: no temporary
  EXPECT_FALSE(SyncFolder(root));  // the flush itself still says it failed
}

// A file keeps only the read and write bits of the one it replaces (never a set-id, sticky or
// execute bit); a new file gets 0644 less the umask.
TEST_F(ExactFiles, AtomicWritesGiveAtMostReadAndWriteBits) {
  const std::string file = root + "/save02.sav";
  const struct { mode_t old, now; } modes[] = {{04755, 0644}, {02660, 0660}, {01666, 0666},
                                               {0600, 0600}};
  for (const auto& m : modes) {
    ASSERT_TRUE(WriteFileAtomically(file, Bytes("old")));
    ASSERT_EQ(::chmod(file.c_str(), m.old), 0);
    ASSERT_TRUE(WriteFileAtomically(file, Bytes("new")));
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, m.now) << std::oct << m.old;
  }
  const mode_t saved = ::umask(027);
  std::filesystem::remove(file);
  const bool written = WriteFileAtomically(file, Bytes("new"));
  ::umask(saved);
  ASSERT_TRUE(written);
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The umask is read, never changed: a file another thread makes while new files are written
// always gets the mode the umask gives. (In memory where it can, so that many writes are quick.)
TEST_F(ExactFiles, WritingANewFileLeavesTheUmaskAlone) {
  std::string folder = root;
  if (const auto shm = MakePrivateFolder("/dev/shm", "kyve-fs-")) folder = *shm;
  const mode_t saved = ::umask(022);
  std::atomic<bool> done{false}, widened{false};
  auto probe = [&](const std::string& name) {
    const std::string path = folder + "/" + name;
    while (!done && !widened) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      struct stat st;
      if (fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 0777) != 0644) widened = true;
      if (fd >= 0) ::close(fd);
      ::unlink(path.c_str());
    }
  };
  std::thread others[] = {std::thread(probe, "probe1"), std::thread(probe, "probe2")};
  const std::string file = folder + "/new.sav";
  for (int i = 0; i < 5000 && !widened; ++i) {
    EXPECT_TRUE(WriteFileAtomically(file, Bytes("new")));
    ::unlink(file.c_str());
  }
  done = true;
  for (std::thread& other : others) other.join();
  ::umask(saved);
  if (folder != root) RemovePrivateFolder(folder);
  EXPECT_FALSE(widened) << "a file made meanwhile got the mode without the umask";
}

// Removing by the exact name: never another entry that differs in letter case, a link itself
// and not what it names, and never a folder.
TEST(ExactRemove, RemovesTheEntryAtTheExactNameOnly) {
  namespace fs = std::filesystem;
  const test_files::TempFolder dir;
  const fs::path folder = dir.path();
  std::ofstream(folder / "SAVE05.SAV") << "other";
  std::ofstream(folder / "target") << "target";
  fs::create_symlink(folder / "target", folder / "link");
  fs::create_directory(folder / "folder");

  errno = 0;
  EXPECT_FALSE(RemoveEntry((folder / "save05.sav").string()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(fs::exists(folder / "SAVE05.SAV"));
  EXPECT_TRUE(RemoveEntry((folder / "SAVE05.SAV").string()));
  EXPECT_FALSE(fs::exists(folder / "SAVE05.SAV"));

  EXPECT_TRUE(RemoveEntry((folder / "link").string()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "link")));
  EXPECT_TRUE(fs::exists(folder / "target"));

  EXPECT_FALSE(RemoveEntry((folder / "folder").string()));
  EXPECT_TRUE(fs::is_directory(folder / "folder"));
}

}  // namespace
}  // namespace platform
