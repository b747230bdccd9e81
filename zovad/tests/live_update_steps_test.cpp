// The steps of a live update as the command "file auto_update" runs them:
// the argument line ("stop", "Limit Rows: ..."), and the last step over two
// plot windows on one data file the simulator wrote with three setup
// violations (tests/circuits/ff_setup_three.cir): it asks the plural
// question with the count datread.py finds in the file, ends the file's
// live state, and both windows share one message summary whose caption
// lists them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/model/sim_messages.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/trace_remove.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/context/viewer_context.h"
#include "zovad/live/live_update.h"
#include "zovad/live/message_summary.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace live_update_steps_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

TEST(LiveUpdateQuestion, SingularAndPlural) {
  EXPECT_EQ(SimulationMessagesQuestion(1), "One message occurred during simulation.\nView a summary of messages?");
  EXPECT_EQ(SimulationMessagesQuestion(3), "3 messages occurred during simulation.\nView a summary of messages?");
}

// The argument line sets the current window's digital time limit: only a
// "Limit Rows" line with at least one digital row and a positive time
// gives one; one that does not match reads as zeros. No window is open,
// so each step ends asking the simulator to stop.
TEST(LiveUpdateLimitRows, TheDigitalTimeLimitFollowsTheLine) {
  struct Case {
    const char* line;  // null: no source plays
    double limit;
  } cases[] = {
      {"Limit Rows: Analog = 120 Digital = 4 DigTime =       2.500000e-06", 2.5e-6},
      {"Limit Rows: Analog = 120 Digital = 0 DigTime = 1e-06", 0},  // no digital rows
      {"Limit Rows: Analog = 3 Digital = 2 DigTime = 0", 0},
      {"Limit Rows: Analog = seven", 0},  // does not match
      {"STOP", 5},                         // neither stop nor limits: the limit stays
      {nullptr, 5},
  };
  PlotWindowData data;
  g_plotCurrent.windowData = &data;
  for (const Case& c : cases) {
    data.runEndX = 5;
    std::unique_ptr<CIpcTextSource> source;
    if (c.line) source = std::make_unique<CIpcTextSource>(c.line);
    g_playback.active = source.get();
    OnAutoUpdate();
    EXPECT_DOUBLE_EQ(data.runEndX, c.limit) << (c.line ? c.line : "(no source)");
  }
  g_playback.active = nullptr;
  g_plotCurrent.windowData = nullptr;
}

// The number of messages datread.py finds in the file's sections.
constexpr char kCountMessages[] = R"(import os, sys
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import datread
reader = datread.BinaryReader(open(sys.argv[2], "rb").read(), sys.argv[2]).read()
print(sum(len(section.messages) for section in reader.sections))
)";

// The windows of the test as the program's would be: each with its view
// window and its document.
struct TestWindow {
  HWND view = nullptr;
  std::unique_ptr<DUzavuZer> document;
  // Freed by ViewerStateFree as the program's are.
  PlotWindowData* data = new PlotWindowData;
  CursorState* cursors = new CursorState;
  ViewerContext* context = nullptr;
  Plot* plot = nullptr;
};
std::vector<TestWindow*> g_windows;

LRESULT ViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = 0;
  if (m == WM_ERASEBKGND) return 1;
  for (TestWindow* t : g_windows)
    if (t->plot && t->plot->window && t->plot->window->hwnd == h && t->plot->window->Dispatch(m, w, l, &r)) return r;
  return DefWindowProc(h, m, w, l);
}

class Windows : public LiveUpdateWindows {
 public:
  DUzavuZer* DocumentOf(PlotWindow* window) override {
    for (TestWindow* t : g_windows)
      if (t->plot && t->plot->window == window) return t->document.get();
    return nullptr;
  }
  void RefreshCaption(PlotWindow*) override { ++captions; }
  int captions = 0;
};

class LiveUpdateSteps : public simulatedfiles::SimulatedSuite<LiveUpdateSteps> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/ff_setup_three.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    if (HasFatalFailure()) return;
    kstv::display::StartDisplay();
    SetPlotHost(&host_);
    host_.options = &options_;
    g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "KstvLiveUpdateSteps";
    RegisterClass(&wc);
    host_.mainWindow = CreateWindow("KstvLiveUpdateSteps", "main", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                    nullptr, nullptr);
    SetLiveUpdateWindows(&liveWindows_);
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    g_playback.active = nullptr;
    // Each window taken down as the program's view does: the view forgets
    // its plot once the plot state is freed, before its window is
    // destroyed. The records stay listed until every view is gone, as
    // ViewProc walks them for each message the destroyed windows get.
    for (TestWindow* t : g_windows) {
      PlotWindow* window = t->plot ? t->plot->window : nullptr;
      MessageSummaryWindowClosed(window);
      g_plotCurrent.windowData = t->data;
      g_plotCurrent.cursors = t->cursors;
      g_viewerContextSlot = t->context;
      SetCurrentDocument(t->document.get());
      ViewerStateFree();  // the plot window object goes with its last plot
      t->plot = nullptr;
      DestroyWindow(t->view);
    }
    for (TestWindow* t : g_windows) delete t;
    g_windows.clear();
    g_plotCurrent = PlotEngineCurrent{};
    g_viewerContextSlot = nullptr;
    SetCurrentDocument(nullptr);
    SetLiveUpdateWindows(nullptr);
    if (host_.mainWindow) DestroyWindow(host_.mainWindow);
    SetPlotHost(nullptr);
    kstv::display::StopDisplay();
    SimulatedSuite::TearDown();
  }

  // A plot window over the file (a document of its own that shares the
  // file's record with the others).
  TestWindow* Open(const std::string& path) {
    auto* t = new TestWindow;
    g_windows.push_back(t);
    t->document = std::make_unique<DUzavuZer>();
    t->document->openedForOptimizer = true;  // every section without asking
    EXPECT_TRUE(t->document->OpenDataFile(path.c_str()));
    t->context = ViewerContextCreate();
    g_viewerContextSlot = t->context;
    t->view = CreateWindow("KstvLiveUpdateSteps", "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 480, 360, nullptr,
                           nullptr, nullptr, nullptr);
    host_.viewWindow = t->view;
    SetCurrentDocument(t->document.get());
    g_plotCurrent.windowData = t->data;
    g_plotCurrent.cursors = t->cursors;
    t->plot = PlotWindowAttachData(*t->document, 0, true);
    host_.viewWindow = nullptr;
    EXPECT_NE(t->plot, nullptr);
    EXPECT_TRUE(t->plot && t->plot->window);
    return t;
  }

  ViewerPlotHost host_;
  CDisplayOptions options_;
  Windows liveWindows_;
};

int CountEntries(const SimMessageList* list) {
  int n = 0;
  for (const SimMessage* m = list ? list->head : nullptr; m; m = m->next) ++n;
  return n;
}

TEST_F(LiveUpdateSteps, AWindowSetUpOverMessagesGetsItsSummaryAndAnAppendKeepsOrCopiesIt) {
  const std::string path = files_->host("work/ff_setup_three.dat");
  TestWindow* a = Open(path);
  TestWindow* b = Open(path);
  ASSERT_FALSE(HasFailure());
  PlotWindow* wa = a->plot->window;
  PlotWindow* wb = b->plot->window;
  SetCurrentDocument(a->document.get());

  // Still written by the simulator: its messages come at the stop step.
  DataFileEntry* entry = a->document->dataFiles[0];
  entry->autoUpdate = 60;
  SetUpMessageSummary(wa, *a->document, false);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(WindowMessageSummary(wa), nullptr);
  entry->autoUpdate = 0;

  // A finished file holding three messages: the user is asked (No here);
  // the window has its summary, not shown.
  td::QueueMessageBoxAnswer(IDNO);
  SetUpMessageSummary(wa, *a->document, false);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0],
            "Simulation Messages|3 messages occurred during simulation.\nView a summary of messages?");
  CMsgSummary* own = WindowMessageSummary(wa);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->dialog, nullptr);
  // A new list of one loaded section sorts by time, type, device, section.
  ASSERT_NE(own->list, nullptr);
  EXPECT_EQ(own->list->flags & kSimListSeveralSections, 0);

  // Opened while another program's text played: nobody is asked.
  CIpcTextSource replay("");
  g_playback.active = &replay;
  SetCurrentDocument(b->document.get());
  b->document->openedByCommand = true;
  SetUpMessageSummary(wb, *b->document, false);
  g_playback.active = nullptr;
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  ASSERT_NE(WindowMessageSummary(wb), nullptr);
  EXPECT_NE(WindowMessageSummary(wb), own);

  // Set up again after an append: the summary serving this window alone
  // stays, kept for several sections (section key first, the last key
  // dropped), filled again from the data; its shown dialog opens again.
  SetCurrentDocument(a->document.get());
  own->Show();
  ASSERT_NE(own->dialog, nullptr);
  SetUpMessageSummary(wa, *a->document, true);
  EXPECT_EQ(WindowMessageSummary(wa), own);
  EXPECT_NE(own->list->flags & kSimListSeveralSections, 0);
  EXPECT_EQ(own->list->sortKeys[0], kSimKeySection);
  EXPECT_EQ(own->list->sortKeys[1], kSimKeyX);
  EXPECT_EQ(own->list->sortKeys[2], kSimKeyType);
  EXPECT_EQ(own->list->sortKeys[3], kSimKeyDevice);
  EXPECT_EQ(CountEntries(own->list), 3);
  EXPECT_NE(own->dialog, nullptr);
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);

  // Shared with the other window: this one leaves it for a summary of its
  // own over a copy of the list; the other keeps the shared one.
  SetWindowMessageSummary(wb, own);
  own->AddWindow(wb);
  own->CloseDialog();
  SetUpMessageSummary(wa, *a->document, true);
  CMsgSummary* copy = WindowMessageSummary(wa);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, own);
  EXPECT_EQ(WindowMessageSummary(wb), own);
  EXPECT_EQ(own->windows, std::vector<PlotWindow*>{wb});
  EXPECT_NE(copy->list, own->list);
  EXPECT_EQ(CountEntries(copy->list), 3);
  EXPECT_EQ(CountEntries(own->list), 3);

  // Opened by a command file (not another program's text): asked all the
  // same, the command file playing on afterwards.
  {
    const std::size_t boxes = td::MessageBoxLog().size();
    delete own;  // the second window has no summary again
    ASSERT_EQ(WindowMessageSummary(wb), nullptr);
    b->document->openedByCommand = false;
    CommandFile file(dir_.win("work/none.cmd").c_str());
    g_playback.active = &file;
    g_playback.running = &file;
    SetCurrentDocument(b->document.get());
    td::QueueMessageBoxAnswer(IDNO);
    SetUpMessageSummary(wb, *b->document, false);
    g_playback.active = nullptr;
    g_playback.running = nullptr;
    ASSERT_EQ(td::MessageBoxLog().size(), boxes + 1);
    EXPECT_EQ(td::MessageBoxLog().back(),
              "Simulation Messages|3 messages occurred during simulation.\nView a summary of messages?");
  }
}

TEST_F(LiveUpdateSteps, TheLastStepAsksAboutTheMessagesAndSharesOneSummary) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  const std::string path = files_->host("work/ff_setup_three.dat");
  dir_.write("count.py", kCountMessages);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir_.host("count.py"), KSTV_DATREAD, path}, &out), 0)
      << out;
  const int written = std::stoi(out);
  ASSERT_EQ(written, 3) << "the simulator was expected to report each of the three late clock edges";

  TestWindow* a = Open(path);
  TestWindow* b = Open(path);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(a->document->dataFiles.size(), 1u);
  DataFileEntry* entry = a->document->dataFiles[0];
  ASSERT_EQ(entry, b->document->dataFiles[0]) << "the two windows' documents share the file's record";
  // Both windows show the file; its path in other letter case is another path.
  EXPECT_EQ(CountWindowsShowingFile(entry->name.c_str()), 2);
  std::string otherCase = entry->name;
  for (char& c : otherCase) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
  }
  EXPECT_EQ(CountWindowsShowingFile(otherCase.c_str()), 0);
  EXPECT_EQ(CountWindowsShowingFile(nullptr), 0);
  EXPECT_EQ(CountSimulationMessages(*a->document, 0), written);

  // The file as the simulator still writes it: 60 % done.
  entry->autoUpdate = 60;
  a->data->dataLimited = b->data->dataLimited = 60;
  EXPECT_EQ(LiveDataPercent(*a->document), 60);

  // An ordinary step changes nothing of the live state and asks nothing.
  CIpcTextSource ordinary("");
  g_playback.active = &ordinary;
  OnAutoUpdate();
  EXPECT_EQ(entry->autoUpdate, 60);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(WindowMessageSummary(a->plot->window), nullptr);

  // "STOP" in capitals is no stop step either.
  CIpcTextSource capitals("STOP");
  g_playback.active = &capitals;
  OnAutoUpdate();
  EXPECT_EQ(entry->autoUpdate, 60);

  td::QueueMessageBoxAnswer(IDNO);
  CIpcTextSource stop("stop");
  g_playback.active = &stop;
  OnAutoUpdate();
  g_playback.active = nullptr;
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0],
            "Simulation Messages|3 messages occurred during simulation.\nView a summary of messages?");
  EXPECT_EQ(entry->autoUpdate, 0);
  EXPECT_EQ(a->data->dataLimited, 0);
  EXPECT_EQ(b->data->dataLimited, 0);
  EXPECT_EQ(liveWindows_.captions, 6);  // each window in each of the three steps
  CMsgSummary* summary = WindowMessageSummary(a->plot->window);
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(WindowMessageSummary(b->plot->window), summary);
  EXPECT_EQ(summary->windows.size(), 2u);
  // The first window of the list is the one opened last (B).
  EXPECT_EQ(summary->Title(), "Simulation Message Summary (B)(A)");

  // Shown, the dialog carries the title and lists the three messages; a
  // member closing takes it out of the caption.
  summary->Show();
  ASSERT_NE(summary->dialogWindow, nullptr);
  char caption[128] = "";
  GetWindowText(summary->dialogWindow, caption, sizeof caption);
  EXPECT_STREQ(caption, "Simulation Message Summary (B)(A)");
  EXPECT_EQ(summary->shownCount, written);
  MessageSummaryWindowClosed(b->plot->window);
  GetWindowText(summary->dialogWindow, caption, sizeof caption);
  EXPECT_STREQ(caption, "Simulation Message Summary (A)");
  summary->CloseDialog();
  EXPECT_EQ(summary->dialogWindow, nullptr);
  EXPECT_FALSE(summary->dialogOpen);
}

}  // namespace live_update_steps_test
}  // namespace
