// The viewer with the real hub (quenta, a child of the test): records that
// arrive while a message box of record processing is open wait and are
// processed in arrival order afterwards, those that arrive during a box of
// a user command are processed at once (the viewer runs in the test's
// process, registered as "Noxlume", and sends its records to itself
// through the hub); and the viewer road: common's message-viewer client in
// the test process starts the built viewer (build/bin/noxlume) through the
// hub from NOXLUMECMD's default, its window, its message list file read
// back by Python's struct module, a restart that adds to it, and the
// viewer ending when the last program exits. (The hub starts programs
// detached, without standard streams: the counts line is checked where the
// viewer runs in the test's process, app_records_test.cpp.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/mvrecord.h"
#include "noxlume/model/message_item.h"
#include "noxlume/tests/viewer_program.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace app_hub_test {

namespace td = kstv::testdriver;
using viewer_program::Record;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

std::string Display(const std::string& design, const std::string& text) {
  return Record({"CMD~=MW_DISPLAY", "APP~=Tornvik;1", "DES~=" + design, "HLP~=", "SEV~=ERROR", "HID~=0",
                 "TXT~=" + text, "EXT~=\"\""});
}

class ViewerQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(BinDir() + "quenta")) << "not built: " << BinDir() << "quenta";
    unsetenv("PARENT");
    viewer_program::PrepareDesktop(dir_, "");
    dir_.write("d/amp.sch", "");
    children_.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    bool started = false;
    app_ = viewer_program::StartViewer({}, &started);
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the viewer did not register with the hub";
    design_ = dir_.win("d/amp.sch");
  }
  void TearDown() override {
    td::SetCommonDialogsInteractive(false);
    viewer_program::ReleaseDesktop(app_);
    children_.EndAll();
  }
  // A record sent to the viewer (this process) through the hub.
  static void Send(const std::string& record) {
    ASSERT_NE(IpcNotify(kIpcCmdAppText, record.c_str(), HwndFromId(static_cast<DWORD>(IpcOwnId()))), 0);
  }
  CMwmdiDoc* Window() { return app_->FindDesignWindow(dir_.win("d/amp").c_str()); }
  int Count() { return Window() ? Window()->GetMessageCount() : -1; }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (int i = 0; Window() && i < Window()->GetMessageCount(); ++i)
      texts.push_back(static_cast<const char*>(Window()->GetMessage(i)->m_strText));
    return texts;
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  CMwmdiApp* app_ = nullptr;
  std::string design_;
};

// MW_GET_STATUS opens its box; two records arriving meanwhile wait (the
// window still holds one message while the box is open) and follow, in
// their order, once the status record is done.
TEST_F(ViewerQueue, RecordsDuringARecordsBoxWaitAndFollowInOrder) {
  Send(Display(design_, "first"));
  ASSERT_TRUE(td::WaitUntil([&] { return Count() == 1; }, 10000)) << "the first record did not arrive";
  td::SetCommonDialogsInteractive(true);
  int countWhileOpen = -1;
  size_t pendingWhileOpen = 0;
  bool busyWhileOpen = false;
  td::QueueDialogScript([&](HWND box) {
    Send(Display(design_, "second"));
    Send(Display(design_, "third"));
    td::WaitUntil([&] { return app_->MainFrame()->PendingCount() == 2; }, 10000);
    countWhileOpen = Count();
    pendingWhileOpen = app_->MainFrame()->PendingCount();
    busyWhileOpen = app_->MainFrame()->IsBusy();
    SendMessage(box, WM_COMMAND, IDOK, 0);
  });
  Send(Record({"CMD~=MW_GET_STATUS", "APP~=Tornvik;1", "DES~=" + design_}));
  ASSERT_TRUE(td::WaitUntil([&] { return Count() == 3; }, 10000)) << "the waiting records were not processed";
  EXPECT_EQ(countWhileOpen, 1);
  EXPECT_EQ(pendingWhileOpen, 2u);
  EXPECT_TRUE(busyWhileOpen);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(app_->MainFrame()->PendingCount(), 0u);
  EXPECT_FALSE(app_->MainFrame()->IsBusy());
}

// The Clear command's question belongs to the user, not to a record: a
// record arriving while it is open is processed at once.
TEST_F(ViewerQueue, RecordsDuringAUserCommandsBoxAreProcessedAtOnce) {
  Send(Display(design_, "first"));
  ASSERT_TRUE(td::WaitUntil([&] { return Count() == 1; }, 10000)) << "the first record did not arrive";
  td::SetCommonDialogsInteractive(true);
  int countWhileOpen = -1;
  td::QueueDialogScript([&](HWND box) {
    Send(Display(design_, "second"));
    td::WaitUntil([&] { return Count() == 2; }, 10000);
    countWhileOpen = Count();
    SendMessage(box, WM_COMMAND, IDCANCEL, 0);
  });
  POSITION pos = Window()->GetFirstViewPosition();
  CView* view = Window()->GetNextView(pos);
  ASSERT_NE(view, nullptr);
  view->SendMessage(WM_COMMAND, 32783, 0);  // Clear
  td::RunUntilIdle();
  EXPECT_EQ(countWhileOpen, 2);
  EXPECT_EQ(Count(), 2) << "Cancel kept the messages";
}

// A record of 2 MB travels through the messaging client's temporary file;
// the viewer takes it by the same rules: the text cut to its 1999
// characters, the extended text (no room limit) whole, nothing else
// disturbed, and the next record processed as usual.
TEST_F(ViewerQueue, ALongRecordThroughTheHubIsCutToItsRoom) {
  const std::string text(2 * 1024 * 1024, 'x');
  const std::string extended(3000, 'e');
  Send(Record({"CMD~=MW_DISPLAY", "APP~=Tornvik;1", "DES~=" + design_, "HLP~=", "SEV~=WARNING", "HID~=1A",
               "TXT~=" + text, "EXT~=\"" + extended + "\""}));
  Send(Display(design_, "after"));
  ASSERT_TRUE(td::WaitUntil([&] { return Count() == 2; }, 20000)) << "the records did not arrive";
  const CMessageItem* item = Window()->GetMessage(0);
  EXPECT_EQ(item->m_strText.GetLength(), 1999);
  EXPECT_EQ(std::string(item->m_strExtended), extended);
  EXPECT_EQ(item->m_nHelpId, 26u);
  EXPECT_EQ(Texts()[1], "after");
}

// --- the viewer road: the built program, started through the hub ---

// The test process as a suite program registered as "Tornvik", so that the
// client takes that name for its records.
class RoadClient : public CIpcClient {
 public:
  RoadClient(HWND wnd, char* answer, int cap) : CIpcClient("Tornvik", wnd, answer, cap, FALSE) {}
  int OnMessage(int, IpcRecord*) override { return 1; }
};
RoadClient* g_roadClient = nullptr;

LRESULT RoadWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (g_roadClient && IpcReceive(msg, wParam, lParam, &record, &command)) {
    const int r = g_roadClient->OnMessage(command, &record);
    IpcReleaseMessage(&record);
    return r;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ViewerRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"quenta", "noxlume"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + program)) << "not built: " << BinDir() << program;
    unsetenv("PARENT");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearMessageBoxLog();
    // No NOXLUMECMD: the client's default "NOXLUME.EXE" is found beside the
    // hub, which starts it.
    dir_.write("windows/KSTV.INI", "[KESTRAVA]\n");
    dir_.write("d/amp.sch", "");
    children_.Spawn({BinDir() + "quenta"});
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    WNDCLASS wc{};
    wc.lpfnWndProc = RoadWndProc;
    wc.lpszClassName = "ViewerRoadWnd";
    RegisterClass(&wc);
    wnd_ = CreateWindow("ViewerRoadWnd", "ViewerRoad", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    char answer[64] = "";
    g_roadClient = new RoadClient(wnd_, answer, sizeof answer);
    ASSERT_GT(IpcOwnId(), 0) << "the test could not register with the hub";
  }
  void TearDown() override {
    // A viewer still running is told to end as its last program would.
    if (DWORD viewer = IpcFindProgram(kMessageViewerName)) {
      IpcNotify(kIpcCmdAppText, MvExitRecord("Tornvik;1", "", "").c_str(), HwndFromId(viewer));
      td::WaitUntil([] { return IpcFindProgram(kMessageViewerName) == 0; }, 10000);
    }
    delete g_roadClient;
    g_roadClient = nullptr;
    if (wnd_) DestroyWindow(wnd_);
    children_.EndAll();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  static CMessageViewerItem Warning() {
    CMessageViewerItem item("R1 has no value", MV_WARNING, 0x1A, nullptr, nullptr, nullptr, 0);
    item.AppendExtension("see page 3");
    return item;
  }
  // The message list file read by Python's struct module from the layout
  // the file format fixes (independent of the viewer's reader): one line
  // per field.
  std::string ReadMvlByPython(const std::string& hostFile) {
    dir_.write("work/read_mvl.py",
               "import struct,sys\n"
               "b=open(sys.argv[1],'rb').read()\n"
               "p=0\n"
               "def take(f):\n"
               "    global p\n"
               "    v=struct.unpack_from('<'+f,b,p); p+=struct.calcsize('<'+f); return v\n"
               "def text():\n"
               "    global p\n"
               "    n=take('B')[0]\n"
               "    if n==255:\n"
               "        n=take('H')[0]\n"
               "        if n==0xFFFF: n=take('I')[0]\n"
               "    s=b[p:p+n].decode('cp1252'); p+=n; return s\n"
               "tag,schema,n=take('HHH')\n"
               "name=b[p:p+n].decode(); p+=n\n"
               "print('class %04X %d %s' % (tag,schema,name))\n"
               "print('version %d %d' % take('ii'))\n"
               "print('name', text())\n"
               "print('widths %d %d %d %d' % take('iiii'))\n"
               "P=take('i')[0]\n"
               "print('programs', P, [text() for i in range(P)])\n"
               "M=take('i')[0]\n"
               "print('messages', M)\n"
               "for i in range(M):\n"
               "    print('numbers %d %d %d %d %d %d' % take('iiiiii'))\n"
               "    print('texts', [text() for k in range(9)][:8])\n"
               "print('rest', len(b)-p)\n");
    std::string out;
    kstv::testing::RunCapture({kstv::testing::FindTool("python3"), dir_.host("work/read_mvl.py"), hostFile}, &out,
                              true);
    return out;
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  HWND wnd_ = nullptr;
};

TEST_F(ViewerRoad, AWarningReachesTheViewerAndItsFileAndARestartAddsToIt) {
  const std::string design = dir_.win("d/amp.sch");
  const std::string key = dir_.win("d/amp");
  const std::string ini = dir_.win("windows/KSTV.INI");
  {
    CMessageViewerClient client(ini.c_str(), nullptr, nullptr);
    client.SetDesign(design.c_str(), nullptr, FALSE);
    ASSERT_EQ(client.GetLastResult(), 1) << "the viewer was not reached";
    ASSERT_NE(IpcFindProgram(kMessageViewerName), 0u) << "no viewer registered";
    client.Display(Warning());
    // Its window is titled with the design's key (the desktop's table of
    // windows names it; the child frame's caption is the key).
    EXPECT_TRUE(td::WaitUntil([&] { return !td::FindWindows(nullptr, key.c_str()).empty(); }, 10000))
        << "no window titled " << key;
    client.EndDesign();
    ASSERT_TRUE(td::WaitUntil([&] { return dir_.exists("d/amp.MVL"); }, 10000)) << "no amp.MVL";
    EXPECT_TRUE(td::WaitUntil([&] { return td::FindWindows(nullptr, key.c_str()).empty(); }, 10000))
        << "the window stayed after the end of its design";
  }
  // The client's end (MW_EXIT) of the last program ends the viewer.
  EXPECT_TRUE(td::WaitUntil([] { return IpcFindProgram(kMessageViewerName) == 0; }, 10000)) << "the viewer stayed";

  // The file as the layout says (values by hand: the viewer's name "Unnamed",
  // no column dragged, no program left after the end of the design, one
  // warning with extended text: bitmap 154, help id 0x1A = 26).
  const std::string mvl = ReadMvlByPython(dir_.host("d/amp.MVL"));
  const std::string helpPath = CMessageViewerClient(ini.c_str(), nullptr, nullptr).GetHelpPath();
  EXPECT_NE(mvl.find("class FFFF 1 CMwmdiDoc\nversion 1 2\nname Unnamed\nwidths -1 -1 -1 -1\nprograms 0 []\n"
                     "messages 1\nnumbers 1 0 1 154 0 26\n"),
            std::string::npos)
      << mvl;
  EXPECT_NE(mvl.find("'WARNING', 'R1 has no value', 'see page 3', 'Tornvik;"), std::string::npos) << mvl;
  EXPECT_NE(mvl.find("rest 0\n"), std::string::npos) << mvl;

  // A restart by a new message: the saved message first, then the new one.
  {
    CMessageViewerClient client(ini.c_str(), nullptr, nullptr);
    client.SetDesign(design.c_str(), nullptr, FALSE);
    CMessageViewerItem second("C1 is open", MV_ERROR, 0, nullptr, nullptr, nullptr, 0);
    client.Display(second);
    EXPECT_TRUE(td::WaitUntil([&] { return !td::FindWindows(nullptr, key.c_str()).empty(); }, 10000))
        << "no window titled " << key;
  }
  // The window closed with the client's end and kept both: the saved
  // message first (its sequence number now 1), then the new one.
  EXPECT_TRUE(td::WaitUntil([] { return IpcFindProgram(kMessageViewerName) == 0; }, 10000)) << "the viewer stayed";
  const std::string again = ReadMvlByPython(dir_.host("d/amp.MVL"));
  EXPECT_NE(again.find("messages 2\nnumbers 1 0 1 154 0 26\n"), std::string::npos) << again;
  EXPECT_NE(again.find("numbers 2 0 2 148 0 0\ntexts ['ERROR', 'C1 is open', ''"), std::string::npos) << again;
}

}  // namespace app_hub_test
}  // namespace
