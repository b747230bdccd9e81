// The program's links to the other suite programs, end to end: the real
// hub, the program and a listener (kstv-ipc-peer) registered as the board
// editor, each a process of its own on the test's desktop.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/timestamp.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/links/editor_links.h"
#include "schematic/links/launch_tools.h"
#include "schematic/links/marker_traces.h"
#include "quenta/tests/hub_peer.h"
#include "schematic/render/color_picker.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/tools/zovad_traces.h"

namespace {
namespace drevna_tool_links_test {

namespace td = kstv::testdriver;

std::string ReadSource(const std::string& rel) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + rel, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DrevnaToolLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    dir_.write("windows/kstv.ini", "[Tornvik]\nautoPan=ON\n");
    dir_.write("work/demo.sch", ReadSource("examples/designs/demo.sch"));
    dir_.write("work/three_pages.sch", ReadSource("examples/designs/three_pages.sch"));
  }
  void TearDown() override {
    drevna_program::EndViewerOfDesktop();
    children_.EndAll();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
};

// The program registers as "Tornvik" through its links: a suite program's
// "File Open" text opens the file as a document in a window of its own.
TEST_F(DrevnaToolLinksTest, ASuiteProgramsFileOpenTextOpensTheDesign) {
  const std::string bin = kstv::testing::BinaryDir() + "/bin/";
  ASSERT_GT(children_.Spawn({bin + "quenta"}), 0);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
  ASSERT_GT(children_.Spawn({bin + "drevna", "/i", dir_.win("windows/kstv.ini"), "demo.sch"}), 0);
  ASSERT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "demo.sch").empty(); }, 60000))
      << "the program did not show the design";
  const std::string log = dir_.host("work/board.log");
  ASSERT_GT(children_.Spawn({bin + "kstv-ipc-peer", "Trazelon", log}), 0);
  const std::string registered = hub_peer::RegistrationLine(log, 20000);
  ASSERT_FALSE(registered.empty()) << "the listener did not register";
  unsigned long peer = 0;
  std::sscanf(registered.c_str(), "REGISTERED %lx", &peer);

  // This process only looks the program up: it registers nowhere, so the
  // hub is asked through a client of its own.
  struct Probe : CIpcClient {
    explicit Probe(HWND w) : CIpcClient("LinksProbe", w, nullptr, 0, FALSE) {}
    int OnMessage(int, IpcRecord*) override { return 0; }
  };
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "LinksProbeWnd";
  RegisterClass(&wc);
  HWND wnd = CreateWindow("LinksProbeWnd", "probe", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Probe probe(wnd);
  const DWORD tornvik = IpcFindProgram("Tornvik");
  ASSERT_NE(tornvik, 0u) << "the program is not registered as Tornvik";

  char text[600];
  std::snprintf(text, sizeof text, "peer:send %lx 30 60 File Open\n%s\nOK", static_cast<unsigned long>(tornvik),
                dir_.win("work/three_pages.sch").c_str());
  IpcNotify(kIpcCmdAppText, text, HwndFromId(static_cast<DWORD>(peer)));
  EXPECT_TRUE(td::WaitUntil([] { return !td::FindWindows(nullptr, "three_pages.sch").empty(); }, 60000))
      << "the second design was not opened";
  // The window shows while the program still handles the text; the
  // listener logs the answer once the handler has returned.
  std::string sent;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        for (const std::string& l : kstv::testing::ReadLines(log))
          if (l.rfind("SENT ", 0) == 0) sent = l;
        return !sent.empty();
      },
      20000))
      << "the listener logged no answer";
  EXPECT_EQ(sent.substr(0, 7), "SENT 0 ");
  DestroyWindow(wnd);
}

// In the test's process: the program's client is its links, the editing
// code's viewer and board links go through them while the program runs,
// and the tools' status texts and the program's own texts reach the
// program.
TEST_F(DrevnaToolLinksTest, TheProgramsClientIsItsLinks) {
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), "demo.sch"}, &started);
  ASSERT_TRUE(started);
  CLaunchTools* tools = app->GetContents()->ipcClient;
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(app->mainFrame->m_pIpcClient, tools);
  EXPECT_EQ(GetZovadViewerLink(), app->GetContents()->editorLinks);
  // The markers' traces come from the program's source, whose colour for
  // new markers is the one the simulation bar's box shows.
  IMarkerTraceSource* markers = GetMarkerTraceSource();
  ASSERT_NE(markers, nullptr);
  EXPECT_EQ(markers, app->GetContents()->markerTraces);
  CTraceColorCombo& box = app->mainFrame->m_simBar.combo;
  ASSERT_GT(box.GetItemCount(), 1);
  std::string name;
  EXPECT_EQ(markers->ChosenColour(&name), box.GetItem(0)->value);
  EXPECT_EQ(name, "None");
  box.SendMessage(CB_SETCURSEL, 1, 0);
  EXPECT_EQ(markers->ChosenColour(&name), box.GetItem(1)->value);
  EXPECT_EQ(name, box.GetItem(1)->text);
  std::vector<unsigned char> bytes(kIpcHeaderSize + 200, 0);
  IpcSlot slot(bytes.data());
  slot.SetText("Routing...");
  EXPECT_EQ(tools->Dispatch(CLaunchTools::kCmdStatusText, slot), 0);
  EXPECT_EQ(app->GetStatusBar()->prompt, "Routing...");
  // The program's own "File Open" (its id as the sender).
  slot.SetSender(static_cast<DWORD>(IpcOwnId()));
  slot.SetText(("File Open \"" + dir_.win("work/three_pages.sch") + "\" OK").c_str());
  EXPECT_EQ(tools->Dispatch(kIpcCmdAppText, slot), 0);
  td::RunUntilIdle();
  EXPECT_FALSE(td::FindWindows(nullptr, "three_pages.sch").empty());
  drevna_program::StopProgram(app);
  EXPECT_EQ(GetZovadViewerLink(), nullptr);
  EXPECT_EQ(GetMarkerTraceSource(), nullptr);
}

// The design manager (a listener registered as "Ploveth") hears of root
// designs opened and closed; a design below another sends nothing, nor a
// file that is no design (no window stays for it).
TEST_F(DrevnaToolLinksTest, OnlyRootDesignsOpenedAndClosedAreNoticedByTheDesignManager) {
  const std::string bin = kstv::testing::BinaryDir() + "/bin/";
  ASSERT_GT(children_.Spawn({bin + "quenta"}), 0);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
  const std::string log = dir_.host("work/ploveth.log");
  ASSERT_GT(children_.Spawn({bin + "kstv-ipc-peer", "Ploveth", log}), 0);
  ASSERT_FALSE(hub_peer::RegistrationLine(log, 20000).empty()) << "the listener did not register";
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini")}, &started);
  ASSERT_TRUE(started);
  const std::string root = dir_.win("work/demo.sch"), sub = dir_.win("work/three_pages.sch");
  dir_.write("work/garbage.sch", std::string(600, '\x07'));
  EXPECT_EQ(app->OpenDocumentFile(dir_.win("work/garbage.sch").c_str()), nullptr);
  auto* rootDoc = dynamic_cast<CDrevnaDoc*>(app->OpenDocumentFile(root.c_str()));
  auto* subDoc = dynamic_cast<CDrevnaDoc*>(app->OpenDocumentFile(sub.c_str()));
  ASSERT_TRUE(rootDoc && rootDoc->design && subDoc && subDoc->design);
  // Hung below the root, the second design is no longer a root: its
  // document closes unnoticed.
  subDoc->design->parent = rootDoc->design;
  subDoc->OnCloseDocument();
  rootDoc->OnCloseDocument();
  td::RunUntilIdle();
  // Both opened as roots; only the root's close is told.
  const std::vector<std::string> want = {"DSNMGR_WKS_FILE_OPEN " + root, "DSNMGR_WKS_FILE_OPEN " + sub,
                                         "DSNMGR_WKS_FILE_CLOSE " + root};
  std::vector<std::string> got;
  td::WaitUntil(
      [&] {
        got.clear();
        for (const std::string& l : kstv::testing::ReadLines(log)) {
          const std::size_t at = l.find("DSNMGR_");
          if (l.rfind("RECV ", 0) == 0 && at != std::string::npos) got.push_back(l.substr(at));
        }
        return got.size() >= want.size();
      },
      20000);
  EXPECT_EQ(got, want);
  drevna_program::StopProgram(app);
}

// A symbol library added to the configured libraries (as the symbol
// wizard's save does) tells the design manager once, naming the suite ini
// file; adding it again changes nothing and tells nothing.
TEST_F(DrevnaToolLinksTest, ALibraryAddedToTheConfigurationIsToldToTheDesignManager) {
  const std::string bin = kstv::testing::BinaryDir() + "/bin/";
  ASSERT_GT(children_.Spawn({bin + "quenta"}), 0);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
  const std::string log = dir_.host("work/ploveth.log");
  ASSERT_GT(children_.Spawn({bin + "kstv-ipc-peer", "Ploveth", log}), 0);
  ASSERT_FALSE(hub_peer::RegistrationLine(log, 20000).empty()) << "the listener did not register";
  bool started = false;
  const std::string ini = dir_.win("windows/kstv.ini");
  CDrevnaApp* app = drevna_program::StartProgram({"/i", ini}, &started);
  ASSERT_TRUE(started);
  dir_.write("work/new.slb", ReadSource("examples/designs/gate2.slb"));
  AddConfiguredLibrary(dir_.win("work/new.slb").c_str(), nullptr);
  AddConfiguredLibrary(dir_.win("work/new.slb").c_str(), nullptr);
  td::RunUntilIdle();
  // A notice sent after the two calls marks the end of what they sent.
  NotifyDesignManager(&CDesignManagerNotifier::NotifyWorkspaceFileClose, "end");
  const std::vector<std::string> want = {"DSNMGR_UPDATE_LIBPATH " + ini, "DSNMGR_WKS_FILE_CLOSE end"};
  std::vector<std::string> got;
  const bool arrived = td::WaitUntil(
      [&] {
        got.clear();
        for (const std::string& l : kstv::testing::ReadLines(log)) {
          const std::size_t at = l.find("DSNMGR_");
          if (l.rfind("RECV ", 0) == 0 && at != std::string::npos) got.push_back(l.substr(at));
        }
        return !got.empty() && got.back() == want.back();
      },
      20000);
  EXPECT_TRUE(arrived) << "the closing notice did not arrive within 20 s";
  EXPECT_EQ(got, want);
  drevna_program::StopProgram(app);
}

// The close of a root design that was never given a file name tells the
// design manager an empty name, not a made-up path.
TEST_F(DrevnaToolLinksTest, AnUntitledRootDesignClosesUnderAnEmptyName) {
  const std::string bin = kstv::testing::BinaryDir() + "/bin/";
  ASSERT_GT(children_.Spawn({bin + "quenta"}), 0);
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
  const std::string log = dir_.host("work/ploveth.log");
  ASSERT_GT(children_.Spawn({bin + "kstv-ipc-peer", "Ploveth", log}), 0);
  ASSERT_FALSE(hub_peer::RegistrationLine(log, 20000).empty()) << "the listener did not register";
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini")}, &started);
  ASSERT_TRUE(started);
  auto* doc = dynamic_cast<CDrevnaDoc*>(app->schematicTemplate->OpenDocumentFile(nullptr, TRUE));
  ASSERT_TRUE(doc && doc->design);
  ASSERT_FALSE(CDrevnaApp::DesignHasFileName(doc->design));
  doc->OnCloseDocument();
  td::RunUntilIdle();
  NotifyDesignManager(&CDesignManagerNotifier::NotifyWorkspaceFileClose, "end");
  const std::vector<std::string> want = {"DSNMGR_WKS_FILE_CLOSE ", "DSNMGR_WKS_FILE_CLOSE end"};
  std::vector<std::string> got;
  td::WaitUntil(
      [&] {
        got.clear();
        for (const std::string& l : kstv::testing::ReadLines(log)) {
          const std::size_t at = l.find("DSNMGR_");
          if (l.rfind("RECV ", 0) == 0 && at != std::string::npos) got.push_back(l.substr(at));
        }
        return !got.empty() && got.back() == want.back();
      },
      20000);
  EXPECT_EQ(got, want);
  drevna_program::StopProgram(app);
}

}  // namespace drevna_tool_links_test
}  // namespace
