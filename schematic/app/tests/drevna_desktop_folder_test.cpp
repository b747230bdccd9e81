// The real programs started headless on a desktop folder that other users
// may enter (made here with mode 0755): each refuses to start, says which
// folder, its mode and what it must be on its standard error, and ends with
// the start-up failure code 10. The folder is left as it was.
//
// Expected texts: the folder's path and the mode given to chmod below, in
// the words the README quotes for a refused desktop folder; "Zovad" is the
// viewer's application name, "Error" the system's caption of a box without
// one (the editor's), "Startup Failure" the simulator's start-up box.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/app/tests/drevna_program.h"

namespace {
namespace drevna_desktop_folder_test {

TEST(DrevnaDesktopFolder, TheProgramsSayWhyAFolderOpenToOthersStopsThem) {
  kstv::testing::TestDir dir;
  const std::string desktop = dir.host("open-desktop");
  ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
  ASSERT_EQ(chmod(desktop.c_str(), 0755), 0);
  dir.write("work/keep", "");
  dir.write("windows/kstv.ini", "[Tornvik]\n");
  // The test state keeper puts both back after the test.
  setenv("KSTV_DESKTOP", desktop.c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  const std::string problem =
      "The desktop folder " + desktop + " is open to other users (mode 755); it must be 0700 and yours";
  const struct {
    const char* program;
    std::string line;
  } cases[] = {
      {"drevna", "message box: Error: " + problem + " -> OK\n"},
      {"zovad", "message box: Zovad: " + problem + " -> OK\n"},
      {"sorvanad", "message box: Startup Failure: Failure to initialize instance\\n" + problem + " -> OK\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    std::string err;
    const int code = kstv::testing::RunCapture(
        {"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" 2>&1 >/dev/null", kstv::testing::BinaryDir() + "/bin/" + c.program,
         dir.host("work")},
        &err, false, 60000);
    EXPECT_EQ(code, 10) << err;
    EXPECT_EQ(err, c.line);
  }
  struct stat st{};
  ASSERT_EQ(stat(desktop.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u) << "refused, not repaired";
}

}  // namespace drevna_desktop_folder_test
}  // namespace
