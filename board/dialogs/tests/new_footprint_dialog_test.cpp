// The new footprint name dialog: what its fields show (a library of the
// library directory by its file name, any other by its path, none at all),
// OK taking the first word of each field and refusing an empty one with
// the system's words, the library put first in the ini list (read back by
// Python's configparser), Browse through the program's file dialog, and
// Cancel keeping everything as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/new_footprint_dialog.h"
#include "common/appenv.h"
#include "common/command_dialogs.h"
#include "common/dlgbase.h"
#include "common/file_choice_record.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace new_footprint_dialog_test {

namespace td = kstv::testdriver;
using Lines = std::vector<std::string>;
using D = NewFootprintDialog;

std::string Field(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

Lines TakeBoxes() {
  Lines texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  td::ClearMessageBoxLog();
  return texts;
}

std::string Cwd() {
  char now[1024] = "";
  GetCurrentDirectory(sizeof now, now);
  return now;
}

// The program's file dialog: checks what it is asked for and answers path
// ("" cancels).
class FileDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* r) override {
    auto* record = static_cast<CFileChoiceRecord*>(r);
    EXPECT_STREQ(templateName, CFileChoiceRecord::kTemplate);
    EXPECT_EQ(record->kind, 8);
    EXPECT_EQ(record->titleId, 32231);
    EXPECT_EQ(record->mode, kFileChoiceExisting);
    cwd.push_back(Cwd());
    if (answer.empty()) return IDCANCEL;
    record->path = answer;
    return IDOK;
  }
  std::string answer;
  Lines cwd;
};

class NewFootprint : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_libPath.m_value;
    dir_.write("work/libs/.keep", "");
    g_libPath.Set(("\"" + dir_.win("work/libs") + "\";" + dir_.win("other")).c_str());
    dir_.write("windows/kstv.ini", "[TRAZELON FOOTPRINTS]\nLIB1=std.flb\n");
    td::ClearMessageBoxLog();
  }
  void TearDown() override { g_libPath.Set(saved_.c_str()); }
  // "key=value" of the footprint library list as configparser reads it.
  Lines Libraries() {
    std::string out;
    const int rc = kstv::testing::RunCapture(
        {kstv::testing::FindTool("python3"), "-c",
         "import configparser,sys\n"
         "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
         "c.optionxform = str\n"
         "c.read(sys.argv[1])\n"
         "for k, v in c.items('TRAZELON FOOTPRINTS'): print(k + '=' + v)\n",
         dir_.host("windows/kstv.ini")},
        &out, true);
    EXPECT_EQ(rc, 0) << out;
    Lines lines;
    for (size_t at = 0; at < out.size();) {
      const size_t end = out.find('\n', at);
      lines.push_back(out.substr(at, end - at));
      at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
  }
  kstv::testing::TestDir dir_;
  std::string saved_;
};

TEST_F(NewFootprint, OkTakesTheFirstWordsAndPutsTheLibraryFirst) {
  const std::string libs = dir_.win("work/libs") + "\\";
  const std::string elsewhere = dir_.win("other/big.flb");
  struct Case {
    const char* name;
    std::string library;  // given to the constructor
    std::string shown;    // what 302 shows when the dialog opens
    std::string typedName, typedLibrary;  // null-like "-": left as shown
    std::string footprint, path;
    Lines ini;
  } cases[] = {
      {"a library of the library directory", "smt.flb", "smt.flb", "R0805 second", "-", "R0805", libs + "smt.flb",
       {"LIB1=smt.flb", "LIB2=std.flb"}},
      {"typed without a directory", "", "", "-", "new.flb  old.flb", "C1", libs + "new.flb",
       {"LIB1=new.flb", "LIB2=std.flb"}},
      {"a library elsewhere, by its path", elsewhere, elsewhere, "-", "-", "C1", elsewhere,
       {"LIB1=" + elsewhere, "LIB2=std.flb"}},
      {"the first library already", "STD.FLB", "STD.FLB", "-", "-", "C1", libs + "STD.FLB", {"LIB1=std.flb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("windows/kstv.ini", "[TRAZELON FOOTPRINTS]\nLIB1=std.flb\n");
    D dialog("C1", c.library, nullptr);
    EXPECT_EQ(dialog.LibraryDirectory(), libs);
    std::string title, shownName, shownLibrary;
    td::QueueDialogScript([&](HWND hwnd) {
      char text[64] = "";
      GetWindowText(hwnd, text, sizeof text);
      title = text;
      shownName = Field(hwnd, D::kNameId);
      shownLibrary = Field(hwnd, D::kLibraryId);
      if (c.typedName != "-") SetDlgItemText(hwnd, D::kNameId, c.typedName.c_str());
      if (c.typedLibrary != "-") SetDlgItemText(hwnd, D::kLibraryId, c.typedLibrary.c_str());
      PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(title, "Enter New Footprint Name");
    EXPECT_EQ(shownName, "C1");
    EXPECT_EQ(shownLibrary, c.shown);
    EXPECT_EQ(dialog.FootprintName(), c.footprint);
    EXPECT_EQ(std::string(dialog.LibraryPath().GetFullPath()), c.path);
    EXPECT_EQ(Libraries(), c.ini);
    EXPECT_EQ(TakeBoxes(), Lines{});
  }
}

TEST_F(NewFootprint, AnEmptyFieldIsRefusedAndTheDialogStaysOpenCancelChangesNothing) {
  D dialog("", "", nullptr);
  Lines boxes[3];
  td::QueueDialogScript([&](HWND hwnd) {
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);  // both empty: the name is asked first
    boxes[0] = TakeBoxes();
    SetDlgItemText(hwnd, D::kNameId, "  ");
    SetDlgItemText(hwnd, D::kLibraryId, "lib.flb");
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    boxes[1] = TakeBoxes();
    SetDlgItemText(hwnd, D::kNameId, "U1");
    SetDlgItemText(hwnd, D::kLibraryId, " ");
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    boxes[2] = TakeBoxes();
    SetDlgItemText(hwnd, D::kLibraryId, "lib.flb");
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(boxes[0], Lines{"Cannot have an empty footprint name."});
  EXPECT_EQ(boxes[1], Lines{"Cannot have an empty footprint name."});
  EXPECT_EQ(boxes[2], Lines{"Cannot have an empty footprint library name."});
  // Cancelled: nothing taken, the ini list as it was.
  EXPECT_EQ(dialog.FootprintName(), "");
  EXPECT_EQ(std::string(dialog.LibraryPath().GetFullPath()), dir_.win("work/libs") + "\\");
  EXPECT_EQ(Libraries(), Lines{"LIB1=std.flb"});
}

TEST_F(NewFootprint, BrowseStartsInTheLibraryDirectoryAndShowsTheChoice) {
  FileDialogs dialogs;
  D dialog("C1", "", &dialogs);
  Lines shown;
  ASSERT_TRUE(SetCurrentDirectory(dir_.win("work").c_str()));
  td::QueueDialogScript([&](HWND hwnd) {
    for (const std::string& answer : {dir_.win("work/libs/chosen.flb"), dir_.win("other/far.flb"), std::string()}) {
      dialogs.answer = answer;
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(D::kBrowseId, BN_CLICKED), 0);
      shown.push_back(Field(hwnd, D::kLibraryId));
    }
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  // A cancelled browse leaves the field as it was.
  EXPECT_EQ(shown, (Lines{"chosen.flb", dir_.win("other/far.flb"), dir_.win("other/far.flb")}));
  EXPECT_EQ(dialogs.cwd, Lines(3, dir_.win("work/libs")));
  EXPECT_EQ(std::string(dialog.LibraryPath().GetFullPath()), dir_.win("other/far.flb"));
  EXPECT_EQ(Libraries(), (Lines{"LIB1=" + dir_.win("other/far.flb"), "LIB2=std.flb"}));
}

// With LIBPATH naming no folder there is no library directory: a library
// typed by name alone stays that name (not one at the root of the drive)
// and is shown and listed as typed.
TEST_F(NewFootprint, WithoutALibraryFolderABareLibraryNameStaysBare) {
  g_libPath.Set("");
  D dialog("C1", "", nullptr);
  EXPECT_EQ(dialog.LibraryDirectory(), "");
  std::string shownLibrary;
  td::QueueDialogScript([&](HWND hwnd) {
    shownLibrary = Field(hwnd, D::kLibraryId);
    SetDlgItemText(hwnd, D::kLibraryId, "mine.flb");
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(shownLibrary, "");
  EXPECT_EQ(std::string(dialog.LibraryPath().GetFullPath()), "mine.flb");
  EXPECT_EQ(Libraries(), (Lines{"LIB1=mine.flb", "LIB2=std.flb"}));
}

TEST_F(NewFootprint, F1OpensItsHelpTopic) {
  CWinHelp help(nullptr, "suite.hlp");
  SetDlgHelpService(&help);
  D dialog("C1", "", nullptr);
  std::string log;
  td::QueueDialogScript([&](HWND hwnd) {
    testing::internal::CaptureStderr();
    SendMessage(hwnd, kDlgHelpKeyMessage, 0, 0);
    log = testing::internal::GetCapturedStderr();
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  SetDlgHelpService(nullptr);
  EXPECT_NE(log.find("context 4198"), std::string::npos) << log;
}

}  // namespace new_footprint_dialog_test
