// The schematic editor's file choosers over the shared file kinds: what the
// dialog proposes for a reference's path (its real form driven as a person
// would), and what each mode accepts from scripted answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/file_kinds.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dlgids.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/shell/chooser_titles.h"

namespace {
namespace file_kinds_test {

namespace td = kstv::testdriver;

// A desktop of the test's own and drive C: in the test's folder, so that the
// chooser's paths are the ones a user of the editor sees.
class FileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
    dir_.write("cdrive/LIB/MY.SLB", "x");
    dir_.write("windows/kstv.ini", "[Drives]\nC=" + dir_.host("cdrive") + "\n");
    KernelResetNameSpace();
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    td::SetCommonDialogsInteractive(false);
    td::ClearDialogScripts();
    dir_.write("windows/kstv.ini", "");
    KernelResetNameSpace();
    DesktopReset();
  }
  static void Answer(const char* file, bool ok = true) {
    td::CommonDialogAnswer a;
    a.ok = ok;
    if (file) a.files.push_back(file);
    td::QueueCommonDialogAnswer(a);
  }
  bool BoxSaid(const std::string& part) const {
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  kstv::testing::TestDir dir_;
};

TEST_F(FileChooserTest, ProposesTheReferencesNameInItsFolder) {
  td::SetCommonDialogsInteractive(true);
  std::string title, name, folder;
  td::QueueDialogScript([&](HWND dlg) {
    char text[512] = "";
    GetWindowText(dlg, text, sizeof text);
    title = text;
    GetDlgItemText(dlg, KSTV_CD_EDIT1, text, sizeof text);
    name = text;
    GetDlgItemText(dlg, KSTV_CD_LABEL1, text, sizeof text);
    folder = text;
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  });
  CFileRef ref("C:\\LIB\\MY.SLB", nullptr);
  CPathName chosen;
  ASSERT_EQ(ref.Choose(chosen, 25, kTitleSymbolTemplateLibrary, kChooseExisting), 1);
  EXPECT_EQ(title, "Open Symbol Template library");
  EXPECT_EQ(name, "MY.SLB");
  EXPECT_EQ(folder, "C:\\LIB");
  EXPECT_STREQ(chosen, "C:\\LIB\\MY.SLB");
}

TEST_F(FileChooserTest, EachModeAcceptsWhatItShould) {
  CFileRef ref("C:\\LIB\\MY.SLB", nullptr);
  CPathName chosen("C:\\untouched.txt");

  // Mode 1 refuses a name that does not exist (the dialog stays; then Cancel).
  Answer("NEW.SLB");
  EXPECT_EQ(ref.Choose(chosen, 25, kTitleSymbolTemplateLibrary, kChooseExisting), 0);
  EXPECT_TRUE(BoxSaid("File not found."));
  EXPECT_STREQ(chosen, "C:\\untouched.txt");

  // Mode 2 takes it, in the proposed folder.
  Answer("NEW");
  ASSERT_EQ(ref.Choose(chosen, 25, kTitleSymbolLibraryForNewSymbols, kChooseMayBeNew), 1);
  EXPECT_STREQ(chosen, "C:\\LIB\\NEW.SLB") << "the reference's extension is the default";

  // Mode 0 asks before replacing a file that exists.
  td::ClearMessageBoxLog();
  Answer("MY.SLB");
  td::QueueMessageBoxAnswer(IDYES);
  ASSERT_EQ(ref.Choose(chosen, 25, 32232, kChooseSave), 1);
  EXPECT_TRUE(BoxSaid("already exists.\nDo you want to replace it?"));
  EXPECT_STREQ(chosen, "C:\\LIB\\MY.SLB");

  // A name that is no file name is refused with a warning.
  td::ClearMessageBoxLog();
  Answer("bad<name");
  EXPECT_EQ(ref.Choose(chosen, 25, kTitleSymbolLibraryForNewSymbols, kChooseMayBeNew), 0);
  EXPECT_TRUE(BoxSaid("Please specify a valid file name"));
  EXPECT_STREQ(chosen, "C:\\LIB\\MY.SLB");

  // Cancel chooses nothing.
  Answer(nullptr, false);
  EXPECT_EQ(ref.Choose(chosen, 25, 32231, kChooseExisting), 0);
  EXPECT_STREQ(chosen, "C:\\LIB\\MY.SLB");

  // Without a path: the kind's own extension.
  CFileRef none;
  Answer("C:\\LIB\\models");
  ASSERT_EQ(none.Choose(chosen, 26, kTitleModelLibraryToConvert, kChooseMayBeNew), 1);
  EXPECT_STREQ(chosen, "C:\\LIB\\models.lib");
}

}  // namespace file_kinds_test
}  // namespace
