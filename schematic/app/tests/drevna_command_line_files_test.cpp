// The design named on the schematic editor's command line: a relative path
// with folders opens the design from the folder the program started in and
// names it once in the recent-file list; a file that is no design says so
// in a warning box naming it, leaves the editor on an untouched empty
// schematic, writes nothing and stays out of the recent-file list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_command_line_files_test {

namespace td = kstv::testdriver;

using drevna_program::ExampleDesignText;
using drevna_program::FrameTitle;
using drevna_program::MessageBoxShown;
using drevna_program::PrepareDesktop;
using drevna_program::ReadIniSections;
using drevna_program::ReleaseDesktop;
using drevna_program::StartProgram;

// The "part" lines of the first "*page" block of a design file's text: the
// parts its page 1 holds, counted from the file itself.
int PartLinesOfFirstPage(const std::string& text) {
  std::istringstream in(text);
  int pages = 0, parts = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("*page ", 0) == 0) ++pages;
    if (pages == 1 && line.rfind("part ", 0) == 0) ++parts;
  }
  return parts;
}

// Every file below folder (host path), relative to it.
std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.insert(std::filesystem::relative(e.path(), folder).string());
  return files;
}

TEST(DrevnaCommandLineFiles, ARelativePathWithFoldersOpensTheDesignAndIsListedOnce) {
  kstv::testing::TestDir dir;
  PrepareDesktop(dir, "[Tornvik]\n");
  // The design refers to its library as "..\libraries\symbols", beside its
  // own folder.
  const std::string design = ExampleDesignText("three_pages.sch");
  dir.write("work/des/designs/three_pages.sch", design);
  dir.write("work/des/libraries/symbols.slb", [] {
    std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }());
  // From work/, the folder above des/, and from a folder beside des/.
  std::filesystem::create_directories(dir.host("work/other"));
  const std::pair<const char*, const char*> starts[] = {{"work", "des/designs/three_pages.sch"},
                                                        {"work", "./des/designs/three_pages.sch"},
                                                        {"work/other", "../des/designs/three_pages.sch"}};
  for (const auto& [folder, words] : starts) {
    SCOPED_TRACE(words);
    std::filesystem::current_path(dir.host(folder));
    bool started = false;
    CDrevnaApp* app = StartProgram({std::string(words)}, &started);
    ASSERT_TRUE(started);
    EXPECT_EQ(FrameTitle(app), "Kestrava Tornvik - [three_pages.sch]");
    EXPECT_FALSE(MessageBoxShown("Cannot open file for writing"));
    CDrevnaView* view = app->GetActiveSchematicView();
    ASSERT_NE(view, nullptr);
    CPageEditContext* context = view->GetPageContext();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->shownSchematic, nullptr);
    // Three "pageloc" lines in the file; page 1's parts as the file lists them.
    EXPECT_EQ(context->shownSchematic->GetPageCount(), 3);
    ASSERT_NE(context->currentPage, nullptr);
    EXPECT_GT(PartLinesOfFirstPage(design), 0);
    EXPECT_EQ(context->currentPage->GetPartList()->GetCount(), PartLinesOfFirstPage(design));
    ReleaseDesktop(app);
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();

    // Python's ini reader finds the design once, under its full name (its
    // backslashes doubled, as Python writes a text).
    std::string recent;
    ASSERT_EQ(ReadIniSections(dir, "windows/drevna.ini", {"Recent File List"}, &recent), 0) << recent;
    std::string full;
    for (char ch : dir.win("work/des/designs/three_pages.sch")) {
      full += ch;
      if (ch == '\\') full += ch;
    }
    EXPECT_EQ(recent, "[('File1', '" + full + "')]\n");
    std::filesystem::remove(dir.host("windows/drevna.ini"));
  }
  std::filesystem::current_path(dir.host("work"));
  EXPECT_EQ(dir.read("work/des/designs/three_pages.sch"), design);
}

TEST(DrevnaCommandLineFiles, AFileThatIsNoDesignIsReportedAndNothingIsWritten) {
  // Bytes of no design (a fixed pseudo-random run, a header cut short
  // before its "@attributes" and "@index" sections, which a design file
  // must have).
  std::string noise;
  unsigned seed = 93;
  for (int i = 0; i < 3000; ++i) noise += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"garbage.sch", noise}, {"cut.sch", "*version 8.0 1\n@libraries\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kstv::testing::TestDir dir;
    PrepareDesktop(dir, "[Tornvik]\n");
    dir.write(std::string("work/") + c.name, c.bytes);
    const std::set<std::string> before = FilesBelow(dir.host("work"));
    bool started = false;
    CDrevnaApp* app = StartProgram({c.name}, &started);
    // The editor goes on without the file: as a start without one.
    ASSERT_TRUE(started);
    // The design file's own text for its failure (2801), the file's full
    // name after it.
    EXPECT_TRUE(MessageBoxShown("Error|Invalid format " + dir.win(std::string("work/") + c.name)))
        << ::testing::PrintToString(kstv::testdriver::MessageBoxLog());
    EXPECT_EQ(FrameTitle(app), "Kestrava Tornvik - [Schematic1]");
    EXPECT_TRUE(app->IsStartupDocument());
    ReleaseDesktop(app);
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    EXPECT_EQ(dir.read(std::string("work/") + c.name), c.bytes);
    EXPECT_EQ(FilesBelow(dir.host("work")), before);
    std::string recent;
    ReadIniSections(dir, "windows/drevna.ini", {"Recent File List"}, &recent);
    EXPECT_EQ(recent.find(c.name), std::string::npos) << recent;
    ReleaseDesktop(nullptr);
  }
}

// The real program headless, the hub and the message viewer started as the
// program starts them (beside it): the warning goes to the viewer, into the
// window of the program's own messages ("Tornvik"), none to its standard
// error (read from the file the shell sends it to), and the editor stays up
// on an empty schematic.
TEST(DrevnaCommandLineFiles, HeadlessTheWarningGoesToStandardError) {
  kstv::testing::TestDir dir;
  PrepareDesktop(dir, "[Tornvik]\n");
  const std::string noise(1500, '\x07');
  dir.write("work/garbage.sch", noise);
  const char* display = getenv("KSTV_DISPLAY");
  const std::string oldDisplay = display ? display : "";
  setenv("KSTV_DISPLAY", "headless", 1);
  kstv::testing::ChildProcesses programs;
  ASSERT_GT(programs.Spawn({"/bin/sh", "-c", "exec \"$0\" garbage.sch 2>\"$1\"",
                            kstv::testing::BinaryDir() + "/bin/drevna", dir.host("work/stderr.txt")}),
            0);
  if (display)
    setenv("KSTV_DISPLAY", oldDisplay.c_str(), 1);
  else
    unsetenv("KSTV_DISPLAY");
  EXPECT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "Tornvik").empty(); }, 60000))
      << "no window of the program's messages in the viewer";
  EXPECT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "Kestrava Tornvik - [Schematic1]").empty(); },
                            60000));
  EXPECT_EQ(dir.exists("work/stderr.txt") ? dir.read("work/stderr.txt") : std::string(), "");
  drevna_program::EndViewerOfDesktop();
  programs.EndAll();
  EXPECT_EQ(dir.read("work/garbage.sch"), noise);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

// The real program on a virtual X display with a window manager, started
// from the folder above the design's: the design opens in its window; a
// file that is no design is said in the message viewer the program starts
// (the window of the program's own messages, "Tornvik", on the desktop's
// window table), no box waits, and the editor shows an empty schematic.
TEST(DrevnaCommandLineFilesOnScreen, ADesignByItsRelativePathOpensAndANoDesignFileIsSaidInABox) {
  std::string xvfb, xwd, xdotool;
  if (!kstv::on_display::FindXTools(&xvfb, &xwd, &xdotool)) return;
  kstv::testing::TestDir dir;
  PrepareDesktop(dir, "[Tornvik]\n");
  dir.write("work/des/designs/three_pages.sch", ExampleDesignText("three_pages.sch"));
  const std::string noise(2000, '\x93');
  dir.write("work/garbage.sch", noise);
  kstv::testing::VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why, "1024x768x24")) << why;
  KSTV_START_WINDOW_MANAGER(x);
  kstv::testing::ChildProcesses programs;

  // The test runs in work/, above des/.
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {"des/designs/three_pages.sch"}), 0);
  EXPECT_NE(kstv::on_display::AwaitXWindow(xdotool, "Kestrava Tornvik - [three_pages.sch]"), 0u)
      << kstv::testing::ScreenshotForFailure(xwd, x, "relative-design");
  EXPECT_TRUE(td::FindWindows("#32770", "Error").empty()) << kstv::testing::ScreenshotForFailure(xwd, x, "no-box");
  drevna_program::EndViewerOfDesktop();
  programs.EndAll();

  // A desktop of its own for the second copy: the first one's windows are
  // gone with it.
  setenv("KSTV_DESKTOP", dir.host("desktop2").c_str(), 1);
  DesktopReset();
  ASSERT_GT(drevna_on_display::SpawnOnDisplay(programs, x, {"garbage.sch"}), 0);
  EXPECT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "Tornvik").empty(); }, 60000))
      << "the warning did not reach the viewer " << kstv::testing::ScreenshotForFailure(xwd, x, "garbage-viewer");
  EXPECT_NE(kstv::on_display::AwaitXWindow(xdotool, "Kestrava Tornvik - [Schematic1]"), 0u)
      << kstv::testing::ScreenshotForFailure(xwd, x, "after-box");
  EXPECT_TRUE(td::FindWindows("#32770", "Error").empty());
  drevna_program::EndViewerOfDesktop();
  programs.EndAll();
  EXPECT_EQ(dir.read("work/garbage.sch"), noise);
  DesktopReset();
  unsetenv("KSTV_DESKTOP");
}

}  // namespace drevna_command_line_files_test
}  // namespace
