// Message-viewer records and the client that sends them.
#include "common/mvrecord.h"

#include <gtest/gtest.h>

#include "common/tests/fakehub.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/ipcclient.h"
#include "common/ipcpool.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace mvrecord_test {

namespace {

// The record layouts as the viewer reads them, written as printf formats, so
// that the expected texts come from a second, independent construction.
constexpr char kDisplayFormat[] =
    "CMD~=%s\nAPP~=%s\nDES~=%s\nHLP~=%s\nSEV~=%s\nHID~=%s\nTXT~=%s\nEXT~=\"%s\"CMD~=~%s~OBJ~=%s\n"
    "TGT~=%s\nFLG~=%d";
constexpr char kSetDesignFormat[] = "CMD~=%s\nAPP~=%s\nDES~=%s\nHLP~=%s\nTXT~=%s\nAR~=%s\n";
constexpr char kEndDesignFormat[] = "CMD~=%s\nAPP~=%s\nDES~=%s\nHLP~=%s\nTXT~=%d\n";
constexpr char kShortFormat[] = "CMD~=%s\nAPP~=%s\nDES~=%s\n";
// The layout of the locate record, from the viewer's protocol.
constexpr char kLocateFormat[] = "CMD~=%s\nAPP~=%s\nDES~=%s\nTXT~=%s\nTYPE~=%s\nTGT~=%s\n";
constexpr char kExitFormat[] = "CMD~=%s\nAPP~=%s\nDES~=%s\nHLP~=%s\nSEV~=%s\n";

// The test's records are short; a record that did not fit would fail the
// comparison it is made for.
template <typename... Args>
std::string Printf(const char* format, Args... args) {
  std::vector<char> buf(8192);
  int n = std::snprintf(buf.data(), buf.size(), format, args...);
  return std::string(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

// A client whose records are kept instead of sent.
class RecordingClient : public CMessageViewerClient {
 public:
  RecordingClient(const char* ini, const char* help)
      : CMessageViewerClient(ini, help, nullptr) {}
  int SendRecord(const char* record) override {
    records.push_back(record);
    return result;
  }
  bool IsViewerRunning() override { return running; }

  std::vector<std::string> records;
  int result = 1;
  bool running = false;
};

// Each test gets its own desktop so that no hub or viewer of another test
// (or of the user) is seen.
class MvRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    KernelSetModuleFileName(nullptr);
    DesktopReset();
  }
  kstv::testing::TestDir dir;
};

}  // namespace

TEST(MvWords, TableOrderAndSeverities) {
  const char* expected[] = {"MW_ON_TOP",     "MW_CLEAR",       "MW_SET_DESIGN", "MW_END_DESIGN",
                            "MW_SET_HELP",   "MW_SET_APP",     "MW_SET_AUTOFIND", "MW_DISPLAY",
                            "MW_LOCATE",     "MW_EXIT",        "MW_FIND",       "MW_GET_STATUS",
                            "ON",            "OFF",            "FIRST",         "LAST",
                            "NEXT",          "ANY",            "ERROR_OR_WORSE", "WARN_OR_WORSE"};
  ASSERT_EQ(static_cast<int>(sizeof(expected) / sizeof(expected[0])), MW_WORD_COUNT);
  for (int i = 0; i < MW_WORD_COUNT; ++i)
    EXPECT_STREQ(MwWordText(i), expected[i]) << i;
  EXPECT_EQ(MwWordText(-1), nullptr);
  EXPECT_EQ(MwWordText(MW_WORD_COUNT), nullptr);

  EXPECT_STREQ(MvSeverityName(MV_INFO), "INFO");
  EXPECT_STREQ(MvSeverityName(MV_WARNING), "WARNING");
  EXPECT_STREQ(MvSeverityName(MV_ERROR), "ERROR");
  EXPECT_STREQ(MvSeverityName(MV_FATAL), "FATAL");
  EXPECT_EQ(MvSeverityName(4), nullptr);
}

TEST(MvRecords, DisplayRecordsByteForByte) {
  struct Case {
    const char* text;
    int severity;
    UINT helpId;
    const char* hidText;  // the help id as the record must carry it
    const char* action;
    const char* object;
    const char* target;
    int flags;
    const char* extension;  // null: none appended
  };
  const Case cases[] = {
      {"Missing value for R1", MV_ERROR, 2641, "A51", "select R1", "C:\\D\\AMP.SCH", "Drevna", 2,
       "page 1"},
      {"Netlist written", MV_INFO, 0, "0", nullptr, nullptr, nullptr, 2, nullptr},
      {"Pin floats", MV_WARNING, 0xabcdef, "ABCDEF", nullptr, "top", "Drevna", 1, "\"q\""},
      {"", MV_FATAL, 0xFFFFFFFF, "FFFFFFFF", "", "", "", -7, ""},
  };
  for (const Case& c : cases) {
    CMessageViewerItem item(c.text, c.severity, c.helpId, c.action, c.object, c.target, c.flags);
    if (c.extension)
      item.AppendExtension(c.extension);
    std::string expected =
        Printf(kDisplayFormat, "MW_DISPLAY", "Drevna;1", "amp", "C:\\K\\KSTV.HLP",
               MvSeverityName(c.severity), c.hidText, c.text, c.extension ? c.extension : "",
               c.action ? c.action : "", c.object ? c.object : "", c.target ? c.target : "",
               c.flags);
    EXPECT_EQ(MvDisplayRecord("Drevna;1", "amp", "C:\\K\\KSTV.HLP", item), expected) << c.text;
  }
  // One spelled out: no action, object or target still gives the nested part
  // and the TGT and FLG lines, and nothing follows the flags.
  CMessageViewerItem bare("x", MV_INFO, 0, nullptr, nullptr, nullptr, 2);
  EXPECT_EQ(MvDisplayRecord("A;0", "d", "h", bare),
            "CMD~=MW_DISPLAY\nAPP~=A;0\nDES~=d\nHLP~=h\nSEV~=INFO\nHID~=0\nTXT~=x\n"
            "EXT~=\"\"CMD~=~~OBJ~=\nTGT~=\nFLG~=2");
}

TEST(MvRecords, OtherRecordsByteForByte) {
  EXPECT_EQ(MvSetDesignRecord("Drevna;0", "new", "h.hlp", "old", true),
            Printf(kSetDesignFormat, "MW_SET_DESIGN", "Drevna;0", "new", "h.hlp", "old", "TRUE"));
  EXPECT_EQ(MvSetDesignRecord("Drevna;0", "new", "h.hlp", nullptr, false),
            Printf(kSetDesignFormat, "MW_SET_DESIGN", "Drevna;0", "new", "h.hlp", "", "FALSE"));
  EXPECT_EQ(MvEndDesignRecord("P;2", "amp", "h"),
            Printf(kEndDesignFormat, "MW_END_DESIGN", "P;2", "amp", "h", 1));
  EXPECT_EQ(MvShortRecord(MW_CLEAR, "P;2", "amp"), Printf(kShortFormat, "MW_CLEAR", "P;2", "amp"));
  EXPECT_EQ(MvShortRecord(MW_ON_TOP, "P;2", "amp"),
            Printf(kShortFormat, "MW_ON_TOP", "P;2", "amp"));
  EXPECT_EQ(MvExitRecord("P;2", "amp", "h"),
            Printf(kExitFormat, "MW_EXIT", "P;2", "amp", "h", "INFO"));
  EXPECT_EQ(MvEndDesignRecord("P;2", "amp", "h"),
            "CMD~=MW_END_DESIGN\nAPP~=P;2\nDES~=amp\nHLP~=h\nTXT~=1\n");
  EXPECT_EQ(MvLocateRecord("P;2", "amp", "Trazelon"),
            Printf(kLocateFormat, "MW_LOCATE", "P;2", "amp", "NEXT", "ANY", "Trazelon"));
  EXPECT_EQ(MvLocateRecord(nullptr, nullptr, nullptr), Printf(kLocateFormat, "MW_LOCATE", "", "", "NEXT", "ANY", ""));
}

TEST(MvItem, LongTextsAndExtensionsGrow) {
  std::string longText(2500, 'T');
  CMessageViewerItem item(longText.c_str(), MV_ERROR, 1, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(std::string(item.Text()), longText);
  std::string piece(700, 'e');
  item.AppendExtension(piece.c_str());
  item.AppendExtension(piece.c_str());
  item.AppendExtension(nullptr);
  EXPECT_EQ(std::string(item.Extension()), piece + piece);
  std::string record = MvDisplayRecord("a", "d", "h", item);
  EXPECT_NE(record.find("TXT~=" + longText + "\n"), std::string::npos);
  EXPECT_NE(record.find("EXT~=\"" + piece + piece + "\"CMD~=~"), std::string::npos);
}

TEST_F(MvRecordTest, OperationsSendTheirRecords) {
  RecordingClient client(nullptr, "C:\\HELP\\KSTV.HLP");
  EXPECT_TRUE(client.records.empty());  // no design given: nothing sent yet
  // Not registered with a hub: no instance name.
  EXPECT_STREQ(client.GetAppName(), "");

  client.SetDesign("amp", nullptr, FALSE);
  client.ChangeDesign("amp2", TRUE);
  client.ChangeDesign(nullptr, TRUE);  // nothing
  EXPECT_STREQ(client.GetDesign(), "amp2");
  EXPECT_EQ(client.Clear(), 1);
  EXPECT_EQ(client.IsCleared(), 1);
  client.Display(CMessageViewerItem("t", MV_ERROR, 5, nullptr, nullptr, nullptr, 1));
  EXPECT_EQ(client.IsCleared(), 0);
  client.result = 0;
  EXPECT_EQ(client.BringToTop(), 0);
  EXPECT_EQ(client.GetLastResult(), 0);
  client.EndDesign();  // viewer not running: nothing
  client.running = true;
  client.EndDesign();

  const char* h = "C:\\HELP\\KSTV.HLP";
  std::vector<std::string> expected = {
      Printf(kSetDesignFormat, "MW_SET_DESIGN", "", "amp", h, "", "FALSE"),
      // A rename carries the new name as DES and the old one as TXT.
      Printf(kSetDesignFormat, "MW_SET_DESIGN", "", "amp2", h, "amp", "TRUE"),
      Printf(kShortFormat, "MW_CLEAR", "", "amp2"),
      Printf(kDisplayFormat, "MW_DISPLAY", "", "amp2", h, "ERROR", "5", "t", "", "", "", "", 1),
      Printf(kShortFormat, "MW_ON_TOP", "", "amp2"),
      Printf(kEndDesignFormat, "MW_END_DESIGN", "", "amp2", h, 1),
  };
  EXPECT_EQ(client.records, expected);
}

TEST_F(MvRecordTest, LocateSendsItsRecordAndKeepsTheResult) {
  RecordingClient client(nullptr, nullptr);
  client.SetDesign("amp", nullptr, FALSE);
  client.records.clear();
  client.result = 0;
  EXPECT_EQ(client.Locate("Trazelon"), 0);
  EXPECT_EQ(client.GetLastResult(), 0);
  client.result = 1;
  EXPECT_EQ(client.Locate("Drevna"), 1);
  EXPECT_EQ(client.GetLastResult(), 1);
  const std::vector<std::string> expected = {
      Printf(kLocateFormat, "MW_LOCATE", "", "amp", "NEXT", "ANY", "Trazelon"),
      Printf(kLocateFormat, "MW_LOCATE", "", "amp", "NEXT", "ANY", "Drevna"),
  };
  EXPECT_EQ(client.records, expected);
}

TEST_F(MvRecordTest, HelpFileResolvesBesideTheProgram) {
  KernelSetModuleFileName("C:\\KSTV\\BIN\\DREVNA.EXE");
  {
    RecordingClient client(nullptr, "drevna.hlp");
    EXPECT_STREQ(client.GetHelpPath(), "C:\\KSTV\\BIN\\drevna.hlp");
  }
  {
    RecordingClient client(nullptr, "C:\\DOCS\\HELP\\drevna.hlp");
    EXPECT_STREQ(client.GetHelpPath(), "C:\\DOCS\\HELP\\drevna.hlp");
  }
  {
    RecordingClient client(nullptr, "sub\\x.hlp");
    EXPECT_STREQ(client.GetHelpPath(), "C:\\KSTV\\BIN\\sub\\x.hlp");
  }
}

// Without a hub the viewer can be neither found nor started: the user is
// told once per record, the record is lost and the operation answers 0. The
// viewer's command still comes from the ini file named at construction.
TEST_F(MvRecordTest, UnreachableViewerTellsTheUserPerRecord) {
  dir.write("windows/suite.ini", "[KESTRAVA]\nNOXLUMECMD=\"C:\\My Tools\\nox.exe\" -min\n");
  std::string ini = dir.win("windows/suite.ini");
  CMessageViewerClient client(ini.c_str(), nullptr, "amp");
  EXPECT_EQ(client.GetLastResult(), 0);
  EXPECT_EQ(client.GetViewerId(), 0u);
  EXPECT_EQ(client.BringToTop(), 0);
  EXPECT_EQ(client.SendRecord("CMD~=MW_CLEAR\n"), 0);

  const std::string box =
      "Can't access Message Window|Kestrava applications will not\nbe able to display "
      "messages!\nPlease verify your installation.";
  const auto& log = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(log.size(), 3u);
  for (const std::string& shown : log)
    EXPECT_EQ(shown, box);
  // The program part of the command (the split quotes it).
  EXPECT_STREQ(client.GetViewerPath(), "\"C:\\My Tools\\nox.exe\"");
}

TEST_F(MvRecordTest, ViewerCommandDefault) {
  RecordingClient recorder(nullptr, nullptr);
  EXPECT_STREQ(recorder.GetHelpPath(), "");
  std::string ini = dir.win("windows/empty.ini");
  CMessageViewerClient client(ini.c_str(), nullptr, nullptr);
  EXPECT_EQ(client.SendRecord("CMD~=MW_CLEAR\n"), 0);
  EXPECT_STREQ(client.GetViewerPath(), "\"NOXLUME.EXE\"");  // split commands come quoted
  // End design while no viewer runs sends nothing and starts nothing.
  kstv::testdriver::ClearMessageBoxLog();
  client.EndDesign();
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// --- the real sending path, in one process ---------------------------------------
// The test plays the hub with a window of the hub's class and title, and the
// message viewer with a local window that the fake hub reports under
// "Noxlume". The fake hub reads its slots directly (this process is also the
// registered program, so its own IpcReceive would treat them as a
// program's); the viewer receives through IpcReceive as a program does.

namespace {

struct ViewerWorld {
  std::vector<int> hubCommands;
  std::vector<std::string> startRequests;  // texts of command 71
  bool startWorks = true;
  HWND viewer = nullptr;  // the running viewer, null when none
  std::vector<std::pair<int, std::string>> viewerGot;
  std::vector<HWND> windows;
};
ViewerWorld* g_viewerWorld = nullptr;

constexpr char kViewerClass[] = "MvTestViewer";

LRESULT ViewerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (!g_viewerWorld || !IpcReceive(msg, wParam, lParam, &record, &command))
    return DefWindowProc(hwnd, msg, wParam, lParam);
  g_viewerWorld->viewerGot.emplace_back(command, record.Text());
  IpcReleaseMessage(&record);
  return 1;
}

HWND MakeTestWindow(const char* cls, WNDPROC proc, const char* title) {
  HWND w = kstv::testing::MakeTestWindow(cls, proc, title);
  g_viewerWorld->windows.push_back(w);
  return w;
}

using kstv::testing::WriteSlotReply;

LRESULT FakeHubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UINT kstvMsg = RegisterWindowMessage(kIpcMessageName);
  ViewerWorld* w = g_viewerWorld;
  if (msg != kstvMsg || !w)
    return DefWindowProc(hwnd, msg, wParam, lParam);
  IpcSlot slot = IpcSlotAt(lParam);
  if (!slot)
    return 0;
  int command = static_cast<int>(wParam);
  w->hubCommands.push_back(command);
  if (slot.GetTarget() != 0)  // a notice: posted on to its target in a slot of its own
    return kstv::testing::ForwardNotice(slot, kstvMsg, wParam);
  switch (command) {
    case kIpcCmdRegister:
      WriteSlotReply(slot, "1a2b Drevna;0");
      return 1;
    case kIpcCmdGetProgramName:
      WriteSlotReply(slot, std::string(slot.Text()) == "1a2b" ? "Drevna;0" : "");
      return 1;
    case kIpcCmdFindProgram:
      return std::string(slot.Text()) == "Noxlume" && w->viewer
                 ? static_cast<LRESULT>(IdFromHwnd(w->viewer))
                 : 0;
    case kIpcCmdStartAndFind:
      w->startRequests.push_back(slot.Text());
      if (!w->startWorks)
        return 2;  // the system's "file not found"
      w->viewer = MakeTestWindow(kViewerClass, ViewerProc, "Noxlume");
      return 0;
    default:
      return 1;
  }
}

void PumpAll() { kstv::testdriver::RunUntilIdle(); }

class MvViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    kstv::testdriver::ClearMessageBoxLog();
    g_viewerWorld = &world;
    MakeTestWindow(kIpcHubClass, FakeHubProc, kIpcHubTitle);
    HWND self = MakeTestWindow("MvTestProgram", DefWindowProc, "Drevna");
    char answer[60];
    int cap = sizeof answer;
    ASSERT_EQ(IpcRegister("Drevna", self, answer, &cap, FALSE), 0x1a2bu);
    dir.write("windows/suite.ini", "[KESTRAVA]\nNOXLUMECMD=C:\\Tools\\nox.exe -min\n");
    ini = dir.win("windows/suite.ini");
  }
  void TearDown() override {
    IpcUnregister();
    for (HWND w : world.windows)
      DestroyWindow(w);
    g_viewerWorld = nullptr;
    DesktopReset();
  }
  // The texts the viewer received with command 30, in order.
  std::vector<std::string> ViewerTexts() {
    std::vector<std::string> out;
    for (const auto& [command, text] : world.viewerGot) {
      EXPECT_EQ(command, 30);
      out.push_back(text);
    }
    return out;
  }

  kstv::testing::TestDir dir;
  ViewerWorld world;
  std::string ini;
};

}  // namespace

TEST_F(MvViewerTest, RecordsReachARunningViewer) {
  world.viewer = MakeTestWindow(kViewerClass, ViewerProc, "Noxlume");
  CMessageViewerClient client(ini.c_str(), "C:\\H\\KSTV.HLP", "amp");
  EXPECT_STREQ(client.GetAppName(), "Drevna;0");
  EXPECT_EQ(client.GetViewerId(), IdFromHwnd(world.viewer));
  client.Display(CMessageViewerItem("R1 has no value", MV_WARNING, 0x2A, "select R1", "amp",
                                    "Drevna", 2));
  EXPECT_EQ(client.GetLastResult(), 1);
  EXPECT_TRUE(world.startRequests.empty());
  const char* h = "C:\\H\\KSTV.HLP";
  EXPECT_EQ(ViewerTexts(),
            (std::vector<std::string>{
                Printf(kSetDesignFormat, "MW_SET_DESIGN", "Drevna;0", "amp", h, "", "FALSE"),
                Printf(kDisplayFormat, "MW_DISPLAY", "Drevna;0", "amp", h, "WARNING", "2A",
                       "R1 has no value", "", "select R1", "amp", "Drevna", 2)}));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

TEST_F(MvViewerTest, LongTextArrivesWhole) {
  world.viewer = MakeTestWindow(kViewerClass, ViewerProc, "Noxlume");
  CMessageViewerClient client(ini.c_str(), nullptr, nullptr);
  std::string text(1500, 'L');
  client.Display(CMessageViewerItem(text.c_str(), MV_ERROR, 1, nullptr, nullptr, nullptr, 1));
  ASSERT_EQ(world.viewerGot.size(), 1u);
  EXPECT_NE(world.viewerGot[0].second.find("TXT~=" + text + "\n"), std::string::npos);
}

TEST_F(MvViewerTest, ClosedViewerIsStartedAgainMinimised) {
  CMessageViewerClient client(ini.c_str(), nullptr, nullptr);
  client.Clear();
  ASSERT_EQ(world.startRequests.size(), 1u);
  // Show flag 0 (minimised), the current directory, the program, then its
  // arguments as the split left them (from the blank before them).
  std::string expected = "0 \"" + dir.win("work") + "\" \"C:\\Tools\\nox.exe\"  -min";
  EXPECT_EQ(world.startRequests[0], expected);
  EXPECT_EQ(client.GetLastResult(), 1);
  ASSERT_NE(world.viewer, nullptr);
  EXPECT_EQ(client.GetViewerId(), IdFromHwnd(world.viewer));

  // The user closes the viewer: the next record starts it again.
  DestroyWindow(world.viewer);
  world.viewer = nullptr;
  EXPECT_EQ(client.BringToTop(), 1);
  EXPECT_EQ(world.startRequests.size(), 2u);
  EXPECT_EQ(ViewerTexts(), (std::vector<std::string>{"CMD~=MW_CLEAR\nAPP~=Drevna;0\nDES~=\n",
                                                      "CMD~=MW_ON_TOP\nAPP~=Drevna;0\nDES~=\n"}));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

TEST_F(MvViewerTest, ViewerThatCannotStart) {
  world.startWorks = false;
  CMessageViewerClient client(ini.c_str(), nullptr, nullptr);
  EXPECT_EQ(client.BringToTop(), 0);
  EXPECT_EQ(world.startRequests.size(), 1u);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  // End design while no viewer runs: nothing sent and nothing started.
  client.EndDesign();
  EXPECT_EQ(world.startRequests.size(), 1u);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
}

TEST_F(MvViewerTest, EndDesignAndExitNotice) {
  world.viewer = MakeTestWindow(kViewerClass, ViewerProc, "Noxlume");
  {
    CMessageViewerClient client(ini.c_str(), "C:\\K.HLP", "amp");
    client.EndDesign();
  }
  // The exit record went to the hub as a notice and was posted on.
  EXPECT_EQ(world.viewerGot.size(), 2u);
  PumpAll();
  EXPECT_EQ(ViewerTexts(),
            (std::vector<std::string>{
                "CMD~=MW_SET_DESIGN\nAPP~=Drevna;0\nDES~=amp\nHLP~=C:\\K.HLP\nTXT~=\nAR~=FALSE\n",
                "CMD~=MW_END_DESIGN\nAPP~=Drevna;0\nDES~=amp\nHLP~=C:\\K.HLP\nTXT~=1\n",
                "CMD~=MW_EXIT\nAPP~=Drevna;0\nDES~=amp\nHLP~=C:\\K.HLP\nSEV~=INFO\n"}));
}

}  // namespace mvrecord_test
}  // namespace
