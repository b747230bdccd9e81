// The editor as other programs reach it: the editor runs in the test's
// process on a desktop of the test's own with the real hub (quenta), and a
// peer program (kstv-ipc-peer) sends it requests as another suite program
// would, through the hub. Expected lines and columns come from the texts
// written here (line n holds "line n"); the reply bytes from the request
// language (an int32 result, little-endian, in the first four bytes).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "inkvaret/tests/editor_program.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace app_editor_requests_test {

namespace td = kstv::testdriver;
using editor_program::Caption;
using editor_program::PaneText;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

class EditorRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* prog : {"quenta", "kstv-ipc-peer"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + prog)) << "not built: " << BinDir() + prog;
    editor_program::PrepareDesktop(dir_);
    children_.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 10000))
        << "the hub window did not appear within 10 s";
    dir_.write("work/a.txt", editor_program::NumberedLines(40));
    dir_.write("work/b.txt", editor_program::NumberedLines(20));
  }
  void TearDown() override {
    editor_program::StopProgram(app_);
    app_ = nullptr;
    children_.EndAll();
    td::ClearDialogScripts();
    DesktopReset();
  }

  void StartEditor(const std::vector<std::string>& words) {
    bool started = false;
    app_ = editor_program::StartProgram(words, &started);
    ASSERT_TRUE(started) << "the editor did not start";
    ASSERT_TRUE(app_->m_bRegistered) << "the editor did not register with the hub";
  }

  // A peer registered as name; its id.
  DWORD StartPeer(const std::string& name) {
    peerLog_ = dir_.host("work/" + name + ".log");
    children_.Spawn({BinDir() + "kstv-ipc-peer", name, peerLog_});
    std::string line;
    EXPECT_TRUE(td::WaitUntil(
        [&] {
          for (const std::string& l : kstv::testing::ReadLines(peerLog_))
            if (l.rfind("REGISTERED ", 0) == 0) line = l;
          return !line.empty();
        },
        10000))
        << "the peer " << name << " did not register within 10 s";
    unsigned long id = 0;
    std::sscanf(line.c_str(), "REGISTERED %lx", &id);
    return static_cast<DWORD>(id);
  }

  // The peer sends the editor command with text and a reply of capacity
  // bytes; the line it logged ("SENT <result> <reply size> <reply>").
  std::string PeerSends(DWORD peer, int command, int capacity, const std::string& text) {
    const size_t before = kstv::testing::ReadLines(peerLog_).size();
    char head[96];
    std::snprintf(head, sizeof head, "peer:send %lx %d %d ", static_cast<unsigned long>(IpcOwnId()), command,
                  capacity);
    IpcNotify(kIpcCmdAppText, (head + text).c_str(), HwndFromId(peer));
    std::string sent;
    EXPECT_TRUE(td::WaitUntil(
        [&] {
          std::vector<std::string> lines = kstv::testing::ReadLines(peerLog_);
          for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].rfind("SENT ", 0) == 0) sent = lines[i];
          return !sent.empty();
        },
        10000))
        << "the peer did not report its send of \"" << text << "\" within 10 s";
    td::RunUntilIdle();
    return sent;
  }

  CInkvaretApp* app_ = nullptr;
  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  std::string peerLog_;
};

// The acceptance road: started on a.txt at line 12, column 5; a FILE OPEN
// with a GOTO in one request; a status text; the change marker; FILE SAVE;
// the hub's record of the held file.
TEST_F(EditorRequests, OpenGotoStatusSaveThroughTheHub) {
  StartEditor({"-i", dir_.win("windows/kstv.ini"), "-g12:5", dir_.win("work/a.txt")});
  EXPECT_EQ(PaneText(app_, 1), "Ln 12, Col 5");
  long start = 0, end = 0;
  editor_program::View(app_)->GetRichEditCtrl().GetSel(start, end);
  // Lines of "line n\r\n": 8 characters for n < 10, 9 from 10; the text keeps CR LF.
  const long line12 = 9 * 8 + 2 * 9;
  EXPECT_EQ(start, line12 + 4);
  EXPECT_EQ(end, start);

  const DWORD peer = StartPeer("Tornvik");
  const std::string b = dir_.win("work/b.txt");
  // int32 1 little-endian: the reply's first byte 1, then the zero that ends its text.
  EXPECT_EQ(PeerSends(peer, 30, 4, "file open \"" + b + "\" goto 7"), "SENT 1 4 \x01");
  EXPECT_STREQ(editor_program::Document(app_)->GetPathName().c_str(), b.c_str());
  EXPECT_EQ(PaneText(app_, 1), "Ln 7, Col 1");

  PeerSends(peer, 34, 0, "Compiling");
  EXPECT_EQ(PaneText(app_, 0), "Compiling");

  EXPECT_EQ(Caption(app_), "b.txt - Kestrava Text Editor");
  CInkvaretView* view = editor_program::View(app_);
  td::SendKey(view->m_hWnd, 'X', 'x');
  td::RunUntilIdle();
  EXPECT_EQ(Caption(app_), "b.txt* - Kestrava Text Editor");
  td::SendKey(view->m_hWnd, 'Y', 'y');
  td::RunUntilIdle();
  EXPECT_EQ(Caption(app_), "b.txt* - Kestrava Text Editor");  // marked once

  // FILE SAVE writes the text typed at line 7's start; compared with cmp
  // against the bytes expected (the file's lines with "xy" put in front of
  // line 7).
  EXPECT_EQ(PeerSends(peer, 30, 4, "FILE SAVE"), "SENT 1 4 \x01");
  std::string expected = editor_program::NumberedLines(20);
  expected.insert(6 * 8, "xy");
  dir_.write("work/expected.txt", expected);
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("cmp"), dir_.host("work/b.txt"), dir_.host("work/expected.txt")}, nullptr),
            0)
      << dir_.read("work/b.txt");
  EXPECT_EQ(Caption(app_), "b.txt - Kestrava Text Editor");
  EXPECT_FALSE(editor_program::Document(app_)->IsModified());

  // The hub names the editor as the holder of b.txt (command 21), and no
  // longer of a.txt, which it gave back.
  BOOL isFree = TRUE;
  DWORD holder = 0;
  IpcQueryFileHolder(b.c_str(), 1, &isFree, &holder);
  ASSERT_NE(holder, 0u);
  char name[64] = "";
  int size = sizeof name - 1;
  ASSERT_TRUE(IpcGetProgramName(holder, name, &size));
  EXPECT_EQ(std::string(name).substr(0, 9), "Inkvaret;");
  holder = 0;
  IpcQueryFileHolder(dir_.win("work/a.txt").c_str(), 1, &isFree, &holder);
  EXPECT_EQ(holder, 0u);
}

// Requests that change nothing: the same file again (no reload, the GOTO
// still moves), FILE PROMPTSAVE and unknown words (reply 1), a file that
// does not exist and is not to be made (reply 0), and the requests that
// cannot be read whole (reply 0, nothing done).
TEST_F(EditorRequests, RequestsThatChangeNothing) {
  const std::string a = dir_.win("work/a.txt");
  StartEditor({a});
  const DWORD peer = StartPeer("Tornvik");
  CInkvaretView* view = editor_program::View(app_);
  view->GetRichEditCtrl().SetSel(0, 0);
  view->GetRichEditCtrl().ReplaceSel("kept ");
  ASSERT_TRUE(editor_program::Document(app_)->IsModified());
  td::ClearMessageBoxLog();

  EXPECT_EQ(PeerSends(peer, 30, 4, "FILE OPEN \"" + a + "\" GOTO 3:500"), "SENT 1 4 \x01");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();  // no save question: no reload
  EXPECT_EQ(PaneText(app_, 1), "Ln 3, Col 7");  // "line 3" ends at column 7
  EXPECT_EQ(PeerSends(peer, 30, 4, "FILE PROMPTSAVE HELLO"), "SENT 1 4 \x01");
  EXPECT_EQ(PeerSends(peer, 30, 4, "GOTO 99999"), "SENT 1 4 \x01");
  EXPECT_EQ(PaneText(app_, 1), "Ln 41, Col 1");  // the empty line after the last line end

  for (const char* bad : {"GOTO 12 FILE OPEN \"C:\\never closed", "GOTO 4294967296", "GOTO 1:99999999999"}) {
    EXPECT_EQ(PeerSends(peer, 30, 4, bad), "SENT 0 4 ") << bad;
    EXPECT_EQ(PaneText(app_, 1), "Ln 41, Col 1") << bad;
    EXPECT_STREQ(editor_program::Document(app_)->GetPathName().c_str(), a.c_str()) << bad;
  }

  // A missing file: the create question answered No gives 0 and leaves a.txt.
  const std::string missing = dir_.win("work/missing.txt");
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(PeerSends(peer, 30, 4, "FILE OPEN \"" + missing + "\""), "SENT 0 4 ");
  EXPECT_FALSE(dir_.exists("work/missing.txt"));
  EXPECT_STREQ(editor_program::Document(app_)->GetPathName().c_str(), a.c_str());
  EXPECT_TRUE(editor_program::Document(app_)->IsModified());
}

// A second editor started on the file the first shows (other letter case)
// hands it over: it ends by itself, with no window of its own, and the
// first one is brought forward; started on another file it stays.
TEST_F(EditorRequests, SecondEditorOnTheSameFileEnds) {
  ASSERT_TRUE(std::filesystem::exists(BinDir() + "inkvaret")) << "not built: " << BinDir() + "inkvaret";
  const std::string b = dir_.win("work/b.txt");
  StartEditor({b});
  ::ShowWindow(app_->m_pMainWnd->m_hWnd, SW_MINIMIZE);
  td::RunUntilIdle();
  ASSERT_TRUE(::IsIconic(app_->m_pMainWnd->m_hWnd));
  std::string upper = dir_.win("work/B.TXT");
  pid_t second = children_.Spawn({BinDir() + "inkvaret", upper, "-g5"});
  int status = -1;
  ASSERT_TRUE(td::WaitUntil([&] { return waitpid(second, &status, WNOHANG) == second; }, 20000))
      << "the second editor did not end within 20 s";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  td::RunUntilIdle();
  EXPECT_FALSE(::IsIconic(app_->m_pMainWnd->m_hWnd)) << "the first editor was not restored";
  EXPECT_EQ(td::FindWindows(kInkvaretWindowClass, nullptr).size(), 1u);
  EXPECT_EQ(PaneText(app_, 1), "Ln 1, Col 1");  // the second one's -g is not applied here
  // The question's atom is gone again.
  char full[512];
  GetFullPathName(upper.c_str(), sizeof full, full, nullptr);
  EXPECT_EQ(GlobalFindAtom(full), 0);

  // Another file: a second editor runs beside the first.
  pid_t third = children_.Spawn({BinDir() + "inkvaret", dir_.win("work/a.txt")});
  EXPECT_TRUE(td::WaitUntil([] { return td::FindWindows(kInkvaretWindowClass, nullptr).size() == 2; }, 20000))
      << "an editor on another file did not open its window within 20 s";
  EXPECT_EQ(waitpid(third, &status, WNOHANG), 0) << "the editor on another file ended";
}

}  // namespace app_editor_requests_test
}  // namespace
