// The viewer's shell: the profile file the command line names and the
// settings read from it and written back at the end, the first start's
// window, the file named on the command line, always on top, the Options
// dialog's font check, and the help commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "noxlume/app/app_ids.h"
#include "noxlume/model/viewer_settings.h"
#include "noxlume/tests/viewer_program.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/framework/ids.h"
#include "platform/kernel/profile.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace {
namespace app_shell_test {

namespace td = kstv::testdriver;

class ViewerShell : public ::testing::Test {
 protected:
  void TearDown() override { viewer_program::ReleaseDesktop(app_); }
  void Start(const std::vector<std::string>& words, const std::string& ini = "") {
    viewer_program::PrepareDesktop(dir_, ini);
    bool started = false;
    app_ = viewer_program::StartViewer(words, &started);
    ASSERT_TRUE(started);
  }
  std::string Rect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
  }
  // The keys of section Noxlume of the file, as Python's own ini reader
  // reads them: "key=value" lines, sorted.
  std::string SectionByPython(const std::string& hostFile) {
    dir_.write("work/read_ini.py",
               "import configparser,sys\n"
               "c=configparser.ConfigParser(interpolation=None)\n"
               "c.optionxform=str\n"
               "c.read(sys.argv[1])\n"
               "print(' '.join('%s=%s' % kv for kv in sorted(c['Noxlume'].items())))\n");
    std::string out;
    kstv::testing::RunCapture({kstv::testing::FindTool("python3"), dir_.host("work/read_ini.py"), hostFile}, &out,
                              true);
    return out;
  }

  kstv::testing::TestDir dir_;
  CMwmdiApp* app_ = nullptr;
};

// The three forms of -i name the profile file; a plain argument is the file
// to open (the last wins) and other options are skipped.
TEST_F(ViewerShell, TheCommandLineNamesTheProfileAndTheFile) {
  struct Case {
    std::vector<std::string> words;
    std::string profile, file;
  };
  const std::vector<Case> cases = {
      {{"-i C:\\p\\a.ini"}, "C:\\p\\a.ini", ""},
      {{"/IC:\\p\\a.ini", "x.sch"}, "C:\\p\\a.ini", "x.sch"},
      {{"-i", "C:\\p\\a.ini", "-z", "x.sch", "y.sch"}, "C:\\p\\a.ini", "y.sch"},
      {{"", "/q", "x"}, "", "x"},
      {{"-I"}, "", ""},
  };
  for (const Case& c : cases) {
    const CMwmdiApp::CommandLine line = CMwmdiApp::ParseViewerCommandLine(c.words);
    EXPECT_EQ(line.profile, c.profile);
    EXPECT_EQ(line.file, c.file);
  }
}

// Each -i form reads the settings from the named file and writes them all
// back there at the end (the file's keys as Python's ini reader reads them).
TEST_F(ViewerShell, TheNamedProfileIsReadAndWritten) {
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    dir_.write("work/own.ini", "[Noxlume]\ntoolbar=0\nfontname=Courier New\ncol3width=700\n");
    const std::string ini = dir_.win("work/own.ini");
    const std::vector<std::vector<std::string>> words = {{"-i " + ini}, {"/I" + ini}, {"-i", ini}};
    Start(words[static_cast<size_t>(form)]);
    EXPECT_EQ(std::string(app_->ProfileFile()), ini);
    EXPECT_EQ(ViewerSettings().toolbar, 0);
    EXPECT_EQ(ViewerSettings().fontname, "Courier New");
    EXPECT_EQ(ViewerSettings().colwidth[3], 700);
    ViewerSettings().timestamps = 0;
    viewer_program::ReleaseDesktop(app_);
    app_ = nullptr;
    // autosave and autoclose are read, never written; the rest is written
    // whole, the window's place from its creation.
    EXPECT_EQ(SectionByPython(dir_.host("work/own.ini")),
              "col0width=100 col1width=90 col2width=80 col3width=700 fontitalic=0 fontname=Courier New "
              "fontsize=-13 fontweight=400 fontwidth=0 height=350 left=50 senderclr=1 statusbar=1 timestamps=0 "
              "toolbar=0 top=50 width=450\n");
  }
}

// The first start without a section: the main window at 50,50 with
// 450 x 350 pixels, toolbar and status bar shown, titled from the first
// field of the document string.
TEST_F(ViewerShell, TheFirstStartUsesTheDefaultPlace) {
  Start({});
  CMainFrame* frame = app_->MainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Rect(frame->m_hWnd), "50,50 450x350");
  EXPECT_TRUE(IsWindowVisible(frame->m_wndToolBar.m_hWnd));
  EXPECT_TRUE(IsWindowVisible(frame->m_wndStatusBar.m_hWnd));
  char title[128] = "";
  GetWindowText(frame->m_hWnd, title, sizeof title);
  EXPECT_EQ(std::string(title).rfind("Kestrava Message Viewer", 0), 0u) << title;
  EXPECT_EQ(frame->m_wndToolBar.GetCount(), 12) << "nine buttons and three gaps";
  EXPECT_EQ(frame->m_wndToolBar.GetItemID(3), 57634u);
  EXPECT_EQ(frame->m_wndToolBar.GetItemID(11), 32796u);
}

// A file named on the command line opens a window titled with it as it
// was given, filled from the message list file of that key (one written
// by an earlier run of the viewer in this test).
TEST_F(ViewerShell, TheCommandLineFileOpensAsItsKey) {
  Start({});
  dir_.write("d/amp.sch", "");
  const std::string design = dir_.win("d/amp.sch");
  viewer_program::Deliver(app_, viewer_program::Record({"CMD~=MW_DISPLAY", "APP~=Tornvik;1", "DES~=" + design,
                                                        "SEV~=ERROR", "TXT~=kept"}));
  viewer_program::ReleaseDesktop(app_);
  app_ = nullptr;
  ASSERT_TRUE(dir_.exists("d/amp.MVL")) << "autosave wrote nothing";
  Start({dir_.win("d/amp")});
  CMwmdiDoc* doc = app_->FindDesignWindow(dir_.win("d/amp").c_str());
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetMessageCount(), 1);
  EXPECT_EQ(std::string(doc->GetMessage(0)->m_strText), "kept");
}

// Always on top puts the main window above all others and back, its place
// and size kept.
TEST_F(ViewerShell, AlwaysOnTopKeepsThePlace) {
  Start({});
  HWND main = app_->MainFrame()->m_hWnd;
  const std::string before = Rect(main);
  app_->SetAlwaysOnTop(TRUE);
  EXPECT_TRUE(app_->IsAlwaysOnTop());
  EXPECT_NE(GetWindowLong(main, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(Rect(main), before);
  app_->SetAlwaysOnTop(FALSE);
  EXPECT_EQ(GetWindowLong(main, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(Rect(main), before);
  EXPECT_TRUE(IsWindowVisible(main));
}

// Options: a font taller than 13 pixels is refused with the message and
// the font dialog comes back; the smaller one then chosen becomes the
// list font, the bars follow the check boxes. Heights at the screen's 96
// dots per inch, by hand: 11 points = 11 * 96 / 72 = 14.7, 15 pixels; 9
// points = 12 pixels.
TEST_F(ViewerShell, OptionsRefusesATooLargeFont) {
  Start({});
  td::CommonDialogAnswer big;
  big.faceName = "Courier New";
  big.pointSize = 11;
  td::CommonDialogAnswer small = big;
  small.pointSize = 9;
  td::QueueCommonDialogAnswer(big);
  td::QueueCommonDialogAnswer(small);
  static std::string texts;
  texts.clear();
  td::QueueDialogScript([](HWND dialog) {
    // The dialog's caption and its controls' texts, as the dialog shows them.
    for (int id : {0, static_cast<int>(kNoxlumeShowToolbarCheck), static_cast<int>(kNoxlumeShowStatusBarCheck),
                   static_cast<int>(kNoxlumeFontsButton)}) {
      char text[64] = "";
      GetWindowText(id ? GetDlgItem(dialog, id) : dialog, text, sizeof text);
      texts += std::string(text) + "|";
    }
    CheckDlgButton(dialog, kNoxlumeShowToolbarCheck, BST_UNCHECKED);
    SendMessage(dialog, WM_COMMAND, kNoxlumeFontsButton, 0);
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  td::ClearMessageBoxLog();
  app_->RunOptionsDialog(app_->MainFrame());
  td::RunUntilIdle();
  EXPECT_EQ(texts, "Message Viewer Options|Show Toolbar|Show Status Bar|Fonts...|");
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{"Noxlume|Please select a smaller font size"});
  EXPECT_EQ(ViewerSettings().fontsize, -12);
  EXPECT_EQ(ViewerSettings().fontname, "Courier New");
  EXPECT_EQ(ViewerSettings().toolbar, 0);
  EXPECT_FALSE(IsWindowVisible(app_->MainFrame()->m_wndToolBar.m_hWnd));
  EXPECT_EQ(ViewerSettings().statusbar, 1);
}

// Cancel in the font dialog keeps the font; Cancel of the dialog keeps
// the bars.
TEST_F(ViewerShell, OptionsCancelKeepsEverything) {
  Start({});
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  td::QueueDialogScript([](HWND dialog) {
    CheckDlgButton(dialog, kNoxlumeShowStatusBarCheck, BST_UNCHECKED);
    SendMessage(dialog, WM_COMMAND, kNoxlumeFontsButton, 0);
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  app_->RunOptionsDialog(app_->MainFrame());
  EXPECT_EQ(ViewerSettings().fontsize, -13);
  EXPECT_EQ(ViewerSettings().fontname, "MS Sans Serif");
  EXPECT_EQ(ViewerSettings().statusbar, 1);
}

// The help commands reach the help stand-in, which logs each request: the
// viewer's own help file (the program's name with ".HLP": here the test
// program's, noxlume_tests), the simulator's guide named by Simulator of
// section Tornvik, beside it.
TEST_F(ViewerShell, HelpCommandsOpenTheirFilesAndTopics) {
  struct Case {
    std::string ini;
    UINT command;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"", kNoxlumeCmdHelpSearch, "noxlume_tests.HLP keyword \"\""},
      {"", ID_HELP, "noxlume_tests.HLP keyword \"\""},
      {"", kNoxlumeCmdTechnicalSupport, "noxlume_tests.HLP context 500"},
      {"", ID_HELP_USING, "noxlume_tests.HLP help on help"},
      {"", kNoxlumeCmdUsersGuides, "Sorvan.hlp context 1"},
      {"[Tornvik]\nSimulator=SorvanAD\n", kNoxlumeCmdUsersGuides, "SorvanAD.hlp context 1"},
      {"[Tornvik]\nSimulator=sorvanad\n", kNoxlumeCmdUsersGuides, "noxlume_tests.HLP context 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    Start({}, c.ini);
    ::testing::internal::CaptureStderr();
    app_->MainFrame()->SendMessage(WM_COMMAND, c.command, 0);
    td::RunUntilIdle();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    viewer_program::ReleaseDesktop(app_);
    app_ = nullptr;
  }
}

}  // namespace app_shell_test
}  // namespace
