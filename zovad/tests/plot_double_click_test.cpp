// The plot window's double click, its cursor keys and the plotting of a
// simulation message, with the viewer started headless on the mixed example's data. Double
// clicks go to the view at window points worked out from the drawn layout
// (device y counts up from the bottom of the plot area); the dialogs they
// open are answered by scripts and the command log shows what ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/coordinates.h"
#include "plot/model/digital_rows.h"
#include "plot/model/labels.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/model/sim_messages.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/app/trace_add.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/plot_menu_routines.h"
#include "zovad/live/message_summary.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/zovad_app.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace plot_double_click_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

std::string Caption(HWND dlg) {
  char text[256] = "";
  GetWindowText(dlg, text, sizeof text);
  return text;
}

SimMessage* Message(int number, int reference, const char* text, const char* nodes) {
  auto* m = static_cast<SimMessage*>(std::calloc(1, sizeof(SimMessage)));
  m->section = 1;
  m->number = static_cast<std::int16_t>(number);
  m->reference = static_cast<std::int16_t>(reference);
  m->severity = 2;
  m->type = 1;
  m->text = text ? strdup(text) : nullptr;
  m->knownNodes = nodes ? strdup(nodes) : nullptr;
  return m;
}

class PlotDoubleClick : public simulatedfiles::SimulatedSuite<PlotDoubleClick> {
 public:
  static void Simulate() { simulated_ = simulatedfiles::SimulateMixedExample(*files_); }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    fs::copy_file(files_->host("work/mixed.dat"), dir_.host("work/mixed.dat"));
    app_ = new CZovadApp;
    app_->SetCommandLine({"zovad", dir_.win("work/mixed.dat")});
    ASSERT_TRUE(app_->InitInstance());
    td::RunUntilIdle();
    ASSERT_NE(ActiveZovadView(), nullptr);
    Current();
    ASSERT_EQ(StartCommandLog(dir_.win("work/rec.cmd").c_str()), 1);
  }
  void TearDown() override {
    StopCommandLog();
    if (app_) {
      if (app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
      td::RunUntilIdle();
      app_->ExitInstance();
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      }
      delete app_;
    }
    td::ClearDialogScripts();
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  static PlotWindow* Current() {
    PlotWindow* window = ActiveZovadView()->m_plotWindow;
    window->MakeRecordsCurrent();
    return window;
  }
  // Draws the window so that the layout (axes, legend) is in place.
  static void Draw() {
    HWND view = ActiveZovadView()->m_hWnd;
    InvalidateRect(view, nullptr, TRUE);
    UpdateWindow(view);
    td::RunUntilIdle();
    Current();
  }
  // A double click at device point (dx, dy) of the active view.
  static void DoubleClick(int dx, int dy) {
    const PlotDevice& d = *CurrentPlotData()->device;
    const int x = dx + d.originX;
    const int y = d.originY + d.height - 1 - dy;
    SendMessage(ActiveZovadView()->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, y));
    td::RunUntilIdle();
    Current();
  }
  std::vector<std::string> Recorded() {
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir_.host("work/rec.cmd"));
    if (!lines.empty()) lines.erase(lines.begin());
    EXPECT_EQ(StartCommandLog(dir_.win("work/rec.cmd").c_str()), 1);
    return lines;
  }
  // The caption of the next dialog, cancelled.
  void CancelNextDialog() {
    td::QueueDialogScript([this](HWND dlg) {
      captions_.push_back(Caption(dlg));
      SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    });
  }

  CZovadApp* app_ = nullptr;
  std::vector<std::string> captions_;
};

TEST_F(PlotDoubleClick, AxesLabelsAndTraceNamesOpenTheirDialogs) {
  ASSERT_EQ(TraceAdd(0, "V(OUT)", 1, 0, 0), 0);
  Draw();
  const Plot& p = *CurrentPlotData()->plots[0];
  const PlotDevice& d = *CurrentPlotData()->device;
  const PlotAxis& x = *p.xAxis;
  const PlotAxis& y = *p.yAxes[0];
  const int midX = (x.deviceStart + x.deviceEnd) / 2;
  const int bottom = std::min(y.deviceStart, y.deviceEnd);
  const int midY = (y.deviceStart + y.deviceEnd) / 2;
  Recorded();

  // Just under the x axis line: its labels; left of the analog area: the y
  // axis; on the analog trace's legend name: Modify Object.
  CancelNextDialog();
  DoubleClick(midX, bottom - d.charHeight / 2);
  CancelNextDialog();
  DoubleClick(p.yAxisX[0] / 2, midY);
  const PlotTrace& trace = *p.yAxes[0]->traces[0];
  CancelNextDialog();
  DoubleClick(trace.legendX + d.charWidth, trace.legendY);
  ASSERT_EQ(captions_.size(), 3u);
  const std::vector<std::string> lines = Recorded();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Plot X_Axis_Settings");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Plot Y_Axis_Settings"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Edit Modify_Object"), lines.end());
  EXPECT_EQ(trace.selected, 1);

  // The legend symbol: where the trace's data came from.
  td::ClearMessageBoxLog();
  DoubleClick(trace.symbolX, trace.symbolY);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0].rfind("Section Information|", 0), 0u) << td::MessageBoxLog()[0];
  EXPECT_NE(td::MessageBoxLog()[0].find("This trace came from one simulation run"), std::string::npos);
}

// A double click on a digital trace's row without a message mark there
// tells where the trace's data came from, named by its own name.
TEST_F(PlotDoubleClick, ADigitalTracesRowShowsItsSectionInformation) {
  ASSERT_EQ(TraceAdd(0, "V(OUT) C;CLOCK", 1, 0, 0), 0);
  Draw();
  const Plot& p = *CurrentPlotData()->plots[0];
  ASSERT_NE(p.digital, nullptr);
  ASSERT_EQ(p.digital->traceCount, 1);
  int rowY = 0;
  ASSERT_EQ(DigitalRowY(*p.digital, 0, 0, &rowY), 0);
  const int midX = (p.xAxis->deviceStart + p.xAxis->deviceEnd) / 2;
  td::ClearMessageBoxLog();
  DoubleClick(midX, rowY);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  const std::string box = td::MessageBoxLog()[0];
  EXPECT_EQ(box.rfind("Section Information|CLOCK\n\nThis trace came from one simulation run\n\n", 0), 0u) << box;
  EXPECT_NE(box.find("Temperature = "), std::string::npos) << box;
}

TEST_F(PlotDoubleClick, ATextLabelIsEditedInPlace) {
  Plot* p = CurrentPlotData()->plots[0];
  const double wx = (p->xAxis->worldStart + p->xAxis->worldEnd) / 2;
  const double wy = (p->yAxes[0]->worldStart + p->yAxes[0]->worldEnd) / 2;
  PlotLabel* label = LabelAddText(wx, wy, 0, 0, "first", 1);
  ASSERT_NE(label, nullptr);
  Draw();
  p = CurrentPlotData()->plots[0];
  td::QueueDialogScript([](HWND dlg) {
    SetWindowText(GetDlgItem(dlg, 301), "second");
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  DoubleClick(AxisWorldToDeviceInt(*p->xAxis, wx, 0) + 1, AxisWorldToDeviceInt(*p->yAxes[0], wy, 0));
  EXPECT_STREQ(label->text, "second");
}

// Keys reach the view through the queue as typed: Shift picks cursor 2,
// Ctrl steps the cursor to the next trace instead of along its own.
TEST_F(PlotDoubleClick, ShiftAndCtrlWithTheArrowKeysPickTheCursorAndTheTrace) {
  ASSERT_EQ(TraceAdd(0, "V(OUT) V(OUT)*2", 1, 0, 0), 0);
  Draw();
  ToggleCursorDisplay(0, 0);
  PlotWindow* window = Current();
  ASSERT_NE(window->cursorMode, 0);
  HWND view = ActiveZovadView()->m_hWnd;
  CursorRecord* cursors = window->cursors->cursors;
  ASSERT_TRUE(cursors[0].analogOn);
  ASSERT_EQ(cursors[0].analogTrace, cursors[1].analogTrace);
  const int trace = cursors[0].analogTrace;

  const double x2 = cursors[1].x;
  td::SendKeyChord(view, VK_RIGHT, 0, FSHIFT);
  td::RunUntilIdle();
  window = Current();
  EXPECT_EQ(window->activeCursor, 1);
  EXPECT_GT(cursors[1].x, x2);

  const double x1 = cursors[0].x;
  td::SendKey(view, VK_RIGHT, 0);
  td::RunUntilIdle();
  window = Current();
  EXPECT_EQ(window->activeCursor, 0);
  EXPECT_GT(cursors[0].x, x1);
  EXPECT_EQ(cursors[0].analogTrace, trace);

  td::SendKeyChord(view, VK_RIGHT, 0, FCONTROL);
  td::RunUntilIdle();
  Current();
  EXPECT_NE(cursors[0].analogTrace, trace);
  EXPECT_EQ(cursors[1].analogTrace, trace);
}

TEST_F(PlotDoubleClick, AMessageWithItsCauseTakesTwoPlotsAndTheCursors) {
  PlotWindow* window = Current();
  SimMessageList* list = SimMessageListNew();
  ASSERT_NE(list, nullptr);
  SimMessage* cause = Message(1, 0, "\n  C went low\n", "C");
  SimMessage* entry = Message(2, 1, "B too late\n\n", "V(OUT)");
  entry->present = kSimHasInterval | kSimHasX;
  entry->c0 = 1e-9;
  entry->c1 = 2e-9;
  entry->x = 1.5e-9;
  cause->present = kSimHasInterval | kSimHasX;
  cause->c0 = 3e-9;
  cause->c1 = 4e-9;
  cause->x = 3.5e-9;
  list->head = cause;
  cause->next = entry;
  auto* summary = new CMsgSummary(list, window);
  SetWindowMessageSummary(window, summary);

  ASSERT_EQ(summary->PlotMessage(entry), 1);
  Current();
  PlotWindowData* w = CurrentPlotData();
  ASSERT_EQ(w->plotCount, 2);
  EXPECT_EQ(w->currentPlot, 0);
  ASSERT_NE(w->plots[0]->digital, nullptr);
  EXPECT_EQ(w->plots[0]->digital->traceCount, 1);  // the cause's C
  EXPECT_EQ(PlotTraceTotal(w->plots[1]), 1);       // the message's V(OUT)
  // The message's plot is on a copy of plot 0's x axis, in a group of its
  // own: the two zoom and scroll apart, over the same range.
  ASSERT_NE(w->plots[1]->xAxis, w->plots[0]->xAxis);
  EXPECT_TRUE(w->plots[1]->startsGroup);
  EXPECT_EQ(w->plots[1]->xAxis->worldStart, w->plots[0]->xAxis->worldStart);
  EXPECT_EQ(w->plots[1]->xAxis->worldEnd, w->plots[0]->xAxis->worldEnd);
  int first = -1, last = -1;
  PlotGetGroup(1, &first, &last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);
  // Each message's mark: a point mark at its time on the plot of its nodes.
  std::vector<std::pair<int, double>> marks;
  for (const PlotLabel* l = w->labels; l; l = l->next)
    if (l->kind == kLabelPointMark) marks.emplace_back(l->plot, l->x);
  std::sort(marks.begin(), marks.end());
  EXPECT_EQ(marks, (std::vector<std::pair<int, double>>{{0, 3.5e-9}, {1, 1.5e-9}}));
  const std::string text = "B too late\nCaused By: C went low\n";
  EXPECT_STREQ(entry->text, text.c_str());
  ASSERT_NE(window->messagePane, nullptr);
  EXPECT_STREQ(window->messagePane->text, text.c_str());
  // The cause's time window holds the cursors.
  EXPECT_NE(window->cursorMode, 0);
  EXPECT_TRUE(summary->IsPlotted(entry));

  // Every member window busy: a new window, and the cause is not appended
  // a second time.
  const int windows = g_plotWindowList.Count();
  ASSERT_EQ(summary->PlotMessage(entry), 1);
  EXPECT_EQ(g_plotWindowList.Count(), windows + 1);
  EXPECT_EQ(summary->windows.size(), 2u);
  EXPECT_STREQ(entry->text, text.c_str());

  // The summary going takes its marks out of its member windows.
  const std::vector<PlotWindow*> members = summary->windows;
  delete summary;
  for (PlotWindow* member : members) {
    EXPECT_EQ(WindowMessageSummary(member), nullptr);
    for (const PlotLabel* l = member->windowData->labels; l; l = l->next) EXPECT_NE(l->kind, kLabelPointMark);
  }
}

// A message's own digital node goes to its own plot, in a window of its
// own when the member window already shows traces.
TEST_F(PlotDoubleClick, AMessagesDigitalNodeHasRoomInItsOwnPlot) {
  PlotWindow* window = Current();
  ASSERT_EQ(TraceAdd(0, "V(OUT)", 1, 0, 0), 0);
  Current();
  ASSERT_EQ(CurrentPlotData()->plots[0]->yAxisCount, 1);
  SimMessageList* list = SimMessageListNew();
  ASSERT_NE(list, nullptr);
  SimMessage* cause = Message(1, 0, "C went low\n", "C");
  SimMessage* entry = Message(2, 1, "B too late\n", "B");
  list->head = cause;
  cause->next = entry;
  auto* summary = new CMsgSummary(list, window);
  SetWindowMessageSummary(window, summary);
  // Window A has a trace: the message opens a window of its own.
  ASSERT_EQ(summary->PlotMessage(entry), 1);
  Current();
  PlotWindowData* w = CurrentPlotData();
  ASSERT_EQ(w->plotCount, 2);
  ASSERT_NE(w->plots[1]->digital, nullptr);
  EXPECT_EQ(w->plots[1]->digital->traceCount, 1);
}

TEST_F(PlotDoubleClick, TheSummarysPlotButtonPlotsAfterItsHandler) {
  PlotWindow* window = Current();
  SimMessageList* list = SimMessageListNew();
  ASSERT_NE(list, nullptr);
  list->head = Message(1, 0, "C glitch\n", "C");
  // Both ends of its x interval, as the simulator writes every message: the
  // summary lists only such a message.
  list->head->x0 = 1e-9;
  list->head->x1 = 2e-9;
  list->head->present = kSimHasX0 | kSimHasX1;
  auto* summary = new CMsgSummary(list, window);
  SetWindowMessageSummary(window, summary);
  summary->Show();
  ASSERT_NE(summary->dialogWindow, nullptr);
  HWND dlg = summary->dialogWindow;
  SendMessage(GetDlgItem(dlg, 401), LB_SETCURSEL, 0, 0);
  SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  // Posted, not done yet: the plot comes with the message loop.
  Current();
  EXPECT_EQ(CurrentPlotData()->plots[0]->digital ? CurrentPlotData()->plots[0]->digital->traceCount : 0, 0);
  td::RunUntilIdle();
  Current();
  ASSERT_NE(CurrentPlotData()->plots[0]->digital, nullptr);
  EXPECT_EQ(CurrentPlotData()->plots[0]->digital->traceCount, 1);
  ASSERT_NE(window->messagePane, nullptr);
  EXPECT_STREQ(window->messagePane->text, "C glitch\n");
}

}  // namespace plot_double_click_test
}  // namespace
