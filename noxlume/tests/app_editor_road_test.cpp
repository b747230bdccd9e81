// The road from a fault at a file's line to the text editor, end to end with
// the real hub (quenta): the schematic editor's own reporter
// (CSchDiagReporter::ReportAtFileLine, run by the test tool
// kstv-file-line-report registered as "Tornvik") sends the viewer, which
// runs in this process, an error whose find-in-design command opens the
// file at the line in "Inkvaret" (flags 2: the program holding the file
// gets it). Find In Design from the menu then reaches the built editor
// (build/bin/inkvaret): started from InkvaretCMD when no program holds the
// file, or the running editor that holds it. The editor runs in its own
// process; its caret is read from its edit window with integer-only
// messages (EM_LINEFROMCHAR and EM_LINEINDEX of the caret), which cross
// processes, and its frame's title from the desktop's window table (the
// helpers the editor's own road test uses too).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/diagreport.h"
#include "inkvaret/tests/editor_windows.h"
#include "noxlume/model/message_item.h"
#include "noxlume/model/pending_finds.h"
#include "noxlume/tests/viewer_program.h"
#include "noxlume/view/mwmdi_view.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace app_editor_road_test {

namespace td = kstv::testdriver;
using editor_windows::CaretLine;
using editor_windows::EditOf;
using editor_windows::Title;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

constexpr char kEditorFrameClass[] = "InkvaretClass";
constexpr UINT kFindInDesignCommand = 32778;
constexpr int kReportedLine = 12;

// A text of n lines "line 1" ... "line n", CR LF after each.
std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

class EditorRoad : public ::testing::Test {
 protected:
  void Start(const std::string& ini) {
    for (const char* program : {"quenta", "inkvaret", "kstv-file-line-report"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + program)) << "not built: " << BinDir() << program;
    unsetenv("PARENT");
    viewer_program::PrepareDesktop(dir_, ini);
    dir_.write("d/amp.sch", "");
    dir_.write("work/listing.txt", NumberedLines(40));
    file_ = dir_.win("work/listing.txt");
    children_.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = viewer_program::StartViewer({}, &started);
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the viewer did not register with the hub";
  }
  void TearDown() override {
    // Editors (also one the hub started) are closed as a person closes them.
    for (HWND frame : td::FindWindows(kEditorFrameClass, nullptr)) PostMessage(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(td::WaitUntil([] { return td::FindWindows(kEditorFrameClass, nullptr).empty(); }, 20000))
        << "an editor did not close within 20 s";
    viewer_program::ReleaseDesktop(app_);
    children_.EndAll();
  }

  // The reporter's message about line kReportedLine of the file, in the
  // viewer's window of the design <tmp>/d/amp.
  void Report() {
    const pid_t sender = children_.Spawn({BinDir() + "kstv-file-line-report", dir_.win("windows/KSTV.INI"),
                                          dir_.win("d/amp.sch"), file_, std::to_string(kReportedLine)});
    int status = -1;
    bool ended = false;
    ASSERT_TRUE(td::WaitUntil(
        [&] {
          if (!ended && waitpid(sender, &status, WNOHANG) == sender) ended = true;
          return ended || (Window() && Window()->GetMessageCount() == 1);
        },
        20000))
        << "the reporter's message did not reach the viewer within 20 s";
    ASSERT_FALSE(ended) << "the report tool ended early, status " << status;
    // The fields ReportAtFileLine documents: an error, text 2002 of the
    // schematic editor's texts ("ECO File Syntax Error: ") and the detail
    // after a blank, the command "file open \"<path>\" goto <line>", the
    // file as the object, target "Inkvaret", flags 2.
    CMessageItem* item = Window()->GetMessage(0);
    EXPECT_EQ(std::string(item->m_strSeverity), "ERROR");
    EXPECT_EQ(std::string(item->m_strText), "ECO File Syntax Error:  unknown net N9");
    EXPECT_EQ(std::string(item->m_strCommand), "file open \"" + file_ + "\" goto 12");
    EXPECT_EQ(std::string(item->m_strObject), file_);
    EXPECT_EQ(std::string(item->m_strTarget), kTextEditorName);
    EXPECT_EQ(item->m_nFlags, 2);
  }
  // Find In Design from the menu on the message's row.
  void FindInDesign() {
    CMwmdiView* view = List();
    ASSERT_NE(view, nullptr);
    view->SelectRow(0);
    view->SendMessage(WM_COMMAND, kFindInDesignCommand, 0);
    td::RunUntilIdle();
  }

  CMwmdiDoc* Window() { return app_->FindDesignWindow(dir_.win("d/amp").c_str()); }
  CMwmdiView* List() {
    if (!Window()) return nullptr;
    POSITION pos = Window()->GetFirstViewPosition();
    return dynamic_cast<CMwmdiView*>(Window()->GetNextView(pos));
  }
  // The program holding the file in the mode Find In Design asks (1,
  // read), and its registered name.
  DWORD Holder(std::string* name) {
    BOOL isFree = TRUE;
    DWORD holder = 0;
    IpcQueryFileHolder(file_.c_str(), 1, &isFree, &holder);
    name->clear();
    if (isFree || !holder) return 0;
    char text[64] = "";
    int size = sizeof text - 1;
    if (IpcGetProgramName(holder, text, &size)) *name = std::string(text, static_cast<std::size_t>(size));
    return holder;
  }
  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  CMwmdiApp* app_ = nullptr;
  std::string file_;
};

// No program holds the file: Find In Design asks the hub to start
// InkvaretCMD (the built editor, no arguments), and once the editor has
// registered it gets the command: it opens the file, holds it, and its
// caret stands at the start of line 12 (index 11).
TEST_F(EditorRoad, FindInDesignStartsTheEditorOnTheFileAtItsLine) {
  Start("[Kestrava]\nInkvaretCMD=" + BinDir() + "inkvaret\n");
  Report();
  ASSERT_TRUE(td::FindWindows(kEditorFrameClass, nullptr).empty());
  FindInDesign();
  std::string name;
  DWORD editor = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (editor = Holder(&name)) != 0; }, 30000))
      << "no program holds " << file_ << " within 30 s";
  EXPECT_EQ(name.substr(0, 9), "Inkvaret;") << name;
  EXPECT_TRUE(app_->PendingFinds().IsEmpty()) << "the command was not sent to the started editor";
  // The editor's id is its main window, which shows the file's name.
  const std::vector<HWND> frames = td::FindWindows(kEditorFrameClass, nullptr);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], HwndFromId(editor));
  // The editor holds the file from the start of its opening, before the
  // text is read and the caption names it.
  std::string title;
  EXPECT_TRUE(td::WaitUntil([&] { return (title = Title(frames[0])) == "listing.txt - Kestrava Text Editor"; },
                            10000))
      << "the editor's caption is " << title;
  bool atStart = false;
  int line = -1;
  EXPECT_TRUE(td::WaitUntil([&] { return (line = CaretLine(EditOf(frames[0]), &atStart)) == kReportedLine - 1; },
                            10000))
      << "the editor's caret is on line index " << line;
  EXPECT_TRUE(atStart);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
}

// The editor already shows the file (started here on it, caret on the
// first line): the hub names it as the file's holder, the command goes to
// it, the caret moves to line 12, and no second editor is started (the
// start command would start one: it names the built editor too).
TEST_F(EditorRoad, FindInDesignMovesTheEditorHoldingTheFile) {
  Start("[Kestrava]\nInkvaretCMD=" + BinDir() + "inkvaret\n");
  children_.Spawn({BinDir() + "inkvaret", file_});
  std::string name;
  DWORD editor = 0;
  ASSERT_TRUE(td::WaitUntil([&] { return (editor = Holder(&name)) != 0; }, 30000))
      << "the editor did not hold " << file_ << " within 30 s";
  HWND frame = HwndFromId(editor);
  bool atStart = false;
  ASSERT_TRUE(td::WaitUntil([&] { return CaretLine(EditOf(frame), &atStart) == 0; }, 10000))
      << "the editor's caret is not on the first line";
  Report();
  FindInDesign();
  int line = -1;
  EXPECT_TRUE(
      td::WaitUntil([&] { return (line = CaretLine(EditOf(frame), &atStart)) == kReportedLine - 1; }, 10000))
      << "the editor's caret is on line index " << line;
  EXPECT_TRUE(atStart);
  EXPECT_TRUE(app_->PendingFinds().IsEmpty()) << "a start was asked for";
  EXPECT_EQ(td::FindWindows(kEditorFrameClass, nullptr).size(), 1u);
  EXPECT_EQ(Holder(&name), editor);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
}

}  // namespace app_editor_road_test
}  // namespace
