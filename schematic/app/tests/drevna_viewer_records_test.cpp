// The records the schematic editor sends the message viewer about a design,
// through the real hub (quenta, a child of the test) to the hub's test peer
// registered as "Noxlume" before the editor starts (so that no real viewer
// is started), which logs every record it receives. Each design the editor
// opens gets its own client (the records carry the design's path as DES);
// a file that is no design is reported to that design's window, which is
// then brought to the top (MW_ON_TOP), with no box on the editor's side;
// Editor Configuration with a changed library list clears the reporter's
// window and the design's. The expected texts are the record layout of the
// viewer's protocol filled in by hand: the code's text "Invalid format ", a
// blank, and the reader's detail "in *version section in file %s,
// line:'%s'" with the file and its first line; help id 2801 is AF1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/mvrecord.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "quenta/tests/hub_peer.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_viewer_records_test {

namespace td = kstv::testdriver;

std::string BinDir() { return kstv::testing::BinaryDir() + "/bin/"; }

// One record the peer logged: its command word and the values of its keys.
struct Record {
  std::string text;
  std::string Value(const std::string& key) const {
    const std::string head = key + "~=";
    std::size_t at = text.rfind(head, 0) == 0 ? 0 : text.find("\n" + head);
    if (at == std::string::npos) return "<none>";
    if (at != 0) ++at;
    at += head.size();
    const std::size_t end = text.find('\n', at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
};

// The records of command 30 in the peer's log ("RECV <command> <capacity>
// <length> <text>", the text taken by its length: it holds line ends).
std::vector<Record> ReadRecords(const std::string& log) {
  std::vector<Record> out;
  std::FILE* f = std::fopen(log.c_str(), "rb");
  if (!f) return out;
  std::string bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  for (std::size_t at = 0; (at = bytes.find("RECV ", at)) != std::string::npos;) {
    int command = 0, capacity = 0;
    std::size_t length = 0;
    int used = 0;
    if (std::sscanf(bytes.c_str() + at, "RECV %d %d %zu %n", &command, &capacity, &length, &used) != 3) break;
    const std::size_t start = at + static_cast<std::size_t>(used);
    if (command == kIpcCmdAppText) out.push_back({bytes.substr(start, length)});
    at = start + length;
  }
  return out;
}

class DrevnaViewerRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"quenta", "kstv-ipc-peer"})
      ASSERT_TRUE(std::filesystem::exists(BinDir() + program)) << "not built: " << BinDir() << program;
    unsetenv("PARENT");
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n");
    drevna_program::WriteThreePagesExample(dir_);
    dir_.write("work/not_a_design.sch", "this is no design\n");
    ASSERT_GT(children_.Spawn({BinDir() + "quenta"}), 0);
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 20000)) << "no hub window within 20 s";
    log_ = dir_.host("work/viewer.log");
    ASSERT_GT(children_.Spawn({BinDir() + "kstv-ipc-peer", kMessageViewerName, log_}), 0);
    ASSERT_FALSE(hub_peer::RegistrationLine(log_, 20000).empty())
        << "the peer did not register as the viewer within 20 s";
  }
  void TearDown() override {
    td::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    children_.EndAll();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  void Start(const std::string& file) {
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), file}, &started);
    ASSERT_TRUE(started);
    ASSERT_GT(IpcOwnId(), 0) << "the editor did not register with the hub";
  }
  // The records about design (its DES), once one with the command word
  // last has come (bounded: a missing one fails on what came).
  std::vector<Record> RecordsOf(const std::string& design, const std::string& last) {
    std::vector<Record> mine;
    td::WaitUntil(
        [&] {
          mine.clear();
          for (const Record& r : ReadRecords(log_))
            if (r.Value("DES") == design) mine.push_back(r);
          return !mine.empty() && mine.back().Value("CMD") == last;
        },
        20000);
    return mine;
  }
  static std::vector<std::string> Commands(const std::vector<Record>& records) {
    std::vector<std::string> words;
    for (const Record& r : records) words.push_back(r.Value("CMD"));
    return words;
  }

  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  std::string log_;
  CDrevnaApp* app_ = nullptr;
};

// A file that is no design: the design's client announces it, the reader's
// error goes to it, and its window comes to the top; no box is shown.
TEST_F(DrevnaViewerRecords, AFileThatIsNoDesignIsReportedToItsWindowWhichComesToTheTop) {
  td::ClearMessageBoxLog();
  ASSERT_NO_FATAL_FAILURE(Start("not_a_design.sch"));
  const std::string design = dir_.win("work/not_a_design.sch");
  const std::vector<Record> records = RecordsOf(design, "MW_ON_TOP");
  ASSERT_EQ(Commands(records), (std::vector<std::string>{"MW_SET_DESIGN", "MW_DISPLAY", "MW_ON_TOP"}));
  const Record& error = records[1];
  EXPECT_EQ(error.Value("SEV"), "ERROR");
  EXPECT_EQ(error.Value("HID"), "AF1");
  EXPECT_EQ(error.Value("TXT"),
            "Invalid format  in *version section in file " + design + ", line:'this is no design'");
  EXPECT_EQ(error.Value("TGT"), "Tornvik");
  for (const Record& r : records) EXPECT_EQ(r.Value("APP"), records[0].Value("APP"));
  EXPECT_FALSE(drevna_program::MessageBoxShown("Invalid format")) << td::MessageBoxLog().front();
}

// A design read whole is announced and nothing is brought to the top.
TEST_F(DrevnaViewerRecords, ADesignReadWholeIsAnnouncedAndNotBroughtForward) {
  ASSERT_NO_FATAL_FAILURE(Start("three_pages.sch"));
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CSchematic* shown = view->GetPageContext()->shownSchematic;
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->diagRecord, nullptr) << "the design has no client";
  const std::string design = dir_.win("work/three_pages.sch");
  EXPECT_EQ(std::string(shown->diagRecord->GetDesign()), design);
  const std::vector<Record> records = RecordsOf(design, "MW_SET_DESIGN");
  EXPECT_EQ(Commands(records), (std::vector<std::string>{"MW_SET_DESIGN"}));
}

// Editor Configuration with another library path (a folder without the
// design's library): the reporter's window and the design's are cleared
// before the libraries are loaded again; the reload misses the design's
// symbols, and the design's window is brought to the top.
TEST_F(DrevnaViewerRecords, AChangedLibraryListClearsTheWindowsAndShowsTheReloadsProblems) {
  std::filesystem::create_directories(dir_.host("work/other"));
  dir_.write("windows/kstv.ini", "[Tornvik]\n[KESTRAVA]\nLIBPATH=" + dir_.win("libraries") + "\n");
  ASSERT_NO_FATAL_FAILURE(Start("three_pages.sch"));
  const std::string design = dir_.win("work/three_pages.sch");
  const std::size_t before = ReadRecords(log_).size();
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, dir_.win("work/other").c_str());
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  app_->mainFrame->SendMessage(WM_COMMAND, 5384, 0);
  td::RunUntilIdle();
  std::vector<Record> after;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        const std::vector<Record> all = ReadRecords(log_);
        after.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
        for (const Record& r : after)
          if (r.Value("DES") == design && r.Value("CMD") == "MW_ON_TOP") return true;
        return false;
      },
      20000))
      << "the design's window was not brought to the top";
  // In order: the reporter's window (no DES) cleared first, the design's
  // window cleared before the reload's reports, and last the design's
  // window to the top.
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front().Value("CMD"), "MW_CLEAR");
  EXPECT_EQ(after.front().Value("DES"), "");
  std::vector<std::string> designWords;
  for (const Record& r : after)
    if (r.Value("DES") == design) designWords.push_back(r.Value("CMD"));
  EXPECT_EQ(designWords, (std::vector<std::string>{"MW_CLEAR", "MW_ON_TOP"}));
  EXPECT_EQ(after.back().Value("CMD"), "MW_ON_TOP");
}

// The viewer ended while the editor runs: opening a design then starts the
// viewer the ini file names (NOXLUMECMD, here a second peer registering as
// "Noxlume"), and the design still gets its client, which announces the
// design there.
TEST_F(DrevnaViewerRecords, ADesignOpenedWhenNoViewerRunsStartsOneForItsClient) {
  const std::string second = dir_.host("work/viewer2.log");
  dir_.write("windows/kstv.ini", "[Tornvik]\n[KESTRAVA]\nLIBPATH=" + dir_.win("libraries") +
                                     "\nNOXLUMECMD=" + BinDir() + "kstv-ipc-peer " + kMessageViewerName + " " +
                                     second + "\n");
  ASSERT_NO_FATAL_FAILURE(Start("three_pages.sch"));
  const DWORD first = IpcFindProgram(kMessageViewerName);
  ASSERT_NE(first, 0u);
  IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(first));
  ASSERT_TRUE(td::WaitUntil([] { return IpcFindProgram(kMessageViewerName) == 0; }, 20000))
      << "the first viewer did not end";
  dir_.write("work/second.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  ASSERT_NE(app_->OpenDocumentFile(dir_.win("work/second.sch").c_str()), nullptr);
  td::RunUntilIdle();
  EXPECT_NE(IpcFindProgram(kMessageViewerName), 0u) << "no viewer was started";
  const std::string design = dir_.win("work/second.sch");
  std::vector<Record> got;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        got = ReadRecords(second);
        for (const Record& r : got)
          if (r.Value("DES") == design && r.Value("CMD") == "MW_SET_DESIGN") return true;
        return false;
      },
      20000))
      << "the started viewer got " << got.size() << " records, none announcing the design";
  ASSERT_FALSE(got.empty());
  // Opening a document first empties the reporter's window: that clear
  // started the viewer, and the design's own client announces the design
  // there after it.
  EXPECT_EQ(got.front().Value("CMD"), "MW_CLEAR");
  EXPECT_EQ(got.front().Value("DES"), "");
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[1].Value("CMD"), "MW_SET_DESIGN");
  EXPECT_EQ(got[1].Value("DES"), design);
  IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(IpcFindProgram(kMessageViewerName)));
  EXPECT_TRUE(td::WaitUntil([] { return IpcFindProgram(kMessageViewerName) == 0; }, 20000))
      << "the started viewer did not end";
}

}  // namespace drevna_viewer_records_test
}  // namespace
