// The kit on a real X display (a virtual one): Xlib's own ends of the program, which would
// skip the game's last words, never run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/kit.h"
#include "support/child_program.h"
#include "support/temp_folder.h"
#include "support/virtual_display.h"

namespace platform {
namespace {

void LastWords() { std::fputs("last words\n", stderr); }

// Runs the kit in a child on `display`, its stderr in `said`: the child starts the kit's
// window, then `act`, and ends with status 0 if the kit lets it.
template <typename Act>
std::optional<int> InChild(const std::string& display, const std::string& said, Act act) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    LibraryShutdown();  // the parent's earlier tests may have left the video started headless
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    SetDisplayMode(320, 240, 32, 60);
    if (LibraryInitialize() != 0) ::_exit(3);
    SetDisplayLostHandler(LastWords);
    act();
    ::_exit(0);
  }
  return test_support::WaitFor(child, 20);
}

// Any connection of the process to the display (SDL's message box opens its own) that loses
// it ends the game as the kit's own connection does: the last words, why, and status 1.
TEST(KitX11, AnotherConnectionLostEndsTheGameWithItsLastWords) {
  const test_support::VirtualDisplay display(false);
  if (display.Name().empty()) GTEST_SKIP() << display.Problem();
  test_files::TempFolder home;
  const std::string said = home.Sub("said.txt");
  const std::optional<int> status =
      InChild(display.Name(), said, [&] { test_support::LoseAConnection(display.Name()); });
  const std::string said_text = test_support::FileText(said);
  ASSERT_TRUE(status) << "the child hung: " << said_text;
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << said_text;
  EXPECT_EQ(said_text, "last words\n");
}

}  // namespace
}  // namespace platform
