// The About box, the window title entry and the path shortening for
// titles: the box shown through its window, the entry shown and replayed,
// the paths a table of cases worked out by hand from the shortening rule.
#include <gtest/gtest.h>

#include <string>

#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "tivak/dialogs/about_dialog.h"
#include "tivak/dialogs/text_entry_dialog.h"

namespace {
namespace small_dialogs_test {

namespace td = kstv::testdriver;

using TivakSmallDialogs = partdialogtest::DialogLines;

std::string Text(HWND dlg, int id) {
  char text[200] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// The caption and the name from the caller (cut to 100 characters), the
// version and the build of the template.
TEST_F(TivakSmallDialogs, TheAboutBoxShowsNameVersionAndBuild) {
  const std::string longName(130, 'n');
  aboutDialog box(longName.c_str(), "About Windows Stimulus Editor", "APPICON");
  char caption[80] = "";
  std::string name, version, build;
  td::QueueDialogScript([&](HWND dlg) {
    GetWindowText(dlg, caption, sizeof caption);
    name = Text(dlg, 601);
    version = Text(dlg, 602);
    build = Text(dlg, 608);
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(box.DoModal(nullptr), IDOK);
  EXPECT_STREQ(caption, "About Windows Stimulus Editor");
  EXPECT_EQ(name, std::string(100, 'n'));
  EXPECT_EQ(version, "Version 8.0 - July 1997");
  EXPECT_EQ(build, " 595");
}

// OK answers the text typed; Cancel keeps the title; while lines play the
// entry reads none of them and answers 0.
TEST_F(TivakSmallDialogs, TheTitleEntryAnswersOkCancelOrNothingInPlayback) {
  std::string title = "Stimuli 1";
  std::string caption;
  td::QueueDialogScript([&](HWND dlg) {
    char text[80] = "";
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    SetDlgItemText(dlg, 301, "Clocks");
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(askWindowTitle(nullptr, "Modify Window Title", &title, 132), 1);
  EXPECT_EQ(caption, "Modify Window Title");
  EXPECT_EQ(title, "Clocks");
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 301, "Lost");
    SendMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(askWindowTitle(nullptr, "Modify Window Title", &title, 132), 2);
  EXPECT_EQ(title, "Clocks");
  Lines("New Title\nOK\n");
  EXPECT_EQ(askWindowTitle(nullptr, "Modify Window Title", &title, 132), 0);
  EXPECT_EQ(title, "Clocks");
  EXPECT_EQ(Next(), "New Title");
}

TEST(ShortenPathForTitle, TakesThePartBelowTheDirectoryOrDropsTheDrive) {
  struct Case {
    const char* path;
    const char* directory;
    const char* shown;
  };
  const Case cases[] = {
      {"C:\\work\\lib\\a.stl", "C:\\work", "lib\\a.stl"},      // inside the directory
      {"C:\\other\\a.stl", "C:\\work", "\\other\\a.stl"},      // same drive elsewhere
      {"D:\\work\\a.stl", "C:\\work", "D:\\work\\a.stl"},      // another drive
      {"C:\\workshop\\a.stl", "C:\\work", "\\workshop\\a.stl"},  // a longer name is not inside
      {"/tmp/a.stl", "/tmp", "a.stl"},
      {"/home/a.stl", "/tmp", "/home/a.stl"},                  // begins with "/"
      {"a.stl", "", "a.stl"},                                  // nothing shared
      {"C", "Cx", "C"},                                        // no drive to drop
  };
  for (const Case& c : cases) EXPECT_STREQ(shortenPathForTitle(c.path, c.directory), c.shown) << c.path;
}

}  // namespace small_dialogs_test
}  // namespace
