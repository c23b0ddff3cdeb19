// The kit's plain file opener: only regular files are opened, at once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>

#include "platform/kit_audio.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

// A FIFO at the name is refused at once (its open would wait for a writer for ever), and so is
// a folder; a regular file is read. Should the open wait anyway, the test opens the FIFO's
// other end itself after a while, so that it fails instead of hanging.
TEST(KitFileOps, OnlyARegularFileIsOpenedAndAFifoNeverWaits) {
  const KitFileOps saved = GetKitFileOps();
  SetKitFileOps({});  // the plain files
  test_files::TempFolder folder;
  const std::string fifo = folder.Sub("voice.ogg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto opened = std::async(std::launch::async, [&] { return GetKitFileOps().open(fifo.c_str()); });
  if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the open waits on the FIFO";
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  const uint32_t fifo_cookie = opened.get();
  EXPECT_EQ(fifo_cookie, 0u);
  if (fifo_cookie) GetKitFileOps().close(fifo_cookie);
  EXPECT_EQ(GetKitFileOps().open(folder.path().c_str()), 0u);

  const std::string file = folder.Sub("music.ogg");
  std::ofstream(file) << "bytes";
  const uint32_t cookie = GetKitFileOps().open(file.c_str());
  ASSERT_NE(cookie, 0u);
  char read[8] = {};
  EXPECT_EQ(GetKitFileOps().read(cookie, read, sizeof read), 5);
  EXPECT_EQ(std::string(read), "bytes");
  GetKitFileOps().close(cookie);
  SetKitFileOps(saved);
}

}  // namespace
}  // namespace platform
