// The viewer program started in this process, headless, on data files the
// simulator wrote, and driven through its menu commands: Plot AC and Plot
// Transient build the window anew over the other analysis (the window as it
// was kept as that analysis's LAST SESSION), Window Close empties instead
// of closing the only window of an open message summary, Tools
// Simulation_Errors opens that summary, Tools Clipboard puts the drawn
// window on the clipboard as a bitmap, and the performance wizard's trace
// button and test window are the program's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/mdi_frame.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/coordinates.h"
#include "plot/model/digital_trace.h"
#include "plot/model/display_options.h"
#include "plot/model/label_geometry.h"
#include "plot/model/labels.h"
#include "plot/model/plot_records.h"
#include "plot/model/sim_messages.h"
#include "plot/texts/cursor_value_text.h"
#include "plot/window/label_selection.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/trace_selection.h"
#include "plot/window/view_history.h"
#include "zovad/app/trace_add.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/trace_menu_routines.h"
#include "zovad/commands/plot_menu_routines.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/dialogs/add_trace_dialog.h"
#include "zovad/dialogs/performance_wizard.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/live/message_summary.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/viewer_doc.h"
#include "zovad/program/zovad_app.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace viewer_menus_program_test {

namespace fs = std::filesystem;
namespace td = kstv::testdriver;

constexpr UINT kWindowClose = 32832;
constexpr UINT kTraceFourier = 32820;
constexpr int kAnswerTransient = 903;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_PASTE = 57637;

void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
std::string Text(HWND dlg, int id) {
  char text[512] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

int TraceCount(const PlotWindowData* w) {
  int n = 0;
  for (int i = 0; w && i < w->plotCount; ++i) n += PlotTraceTotal(w->plots[i]);
  return n;
}

class ViewerMenus : public simulatedfiles::SimulatedSuite<ViewerMenus> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/rc_ac_tran.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    td::ClearDialogScripts();
    fs::copy_file(files_->host("work/rc_ac_tran.dat"), dir_.host("work/rc_ac_tran.dat"));
  }
  void TearDown() override {
    Stop();
    td::ClearDialogScripts();
    DesktopReset();
    SimulatedSuite::TearDown();
  }
  // The viewer on the data file, showing its transient run, recording into
  // work/rec.cmd.
  void Start() {
    td::QueueDialogScript([](HWND dlg) { Click(dlg, kAnswerTransient); });
    app_ = new CZovadApp;
    app_->SetCommandLine({"zovad", dir_.win("work/rc_ac_tran.dat")});
    ASSERT_TRUE(app_->InitInstance());
    td::RunUntilIdle();
    ASSERT_NE(ActiveZovadView(), nullptr);
    ASSERT_EQ(ActiveZovadView()->Document()->analysisLetter, 'T');
    ASSERT_EQ(StartCommandLog(dir_.win("work/rec.cmd").c_str()), 1);
  }
  void Stop() {
    if (!app_) return;
    StopCommandLog();
    if (app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    td::RunUntilIdle();
    app_->ExitInstance();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    delete app_;
    app_ = nullptr;
  }
  HWND Main() const { return app_->m_pMainWnd->m_hWnd; }
  // The command chosen from the menu as a person would: false when its
  // item is greyed.
  bool Pick(UINT id) {
    const bool picked = td::PickMenuCommand(Main(), id) != FALSE;
    td::RunUntilIdle();
    return picked;
  }
  // A command of the accelerator table (no menu item), as its key sends it.
  void Send(UINT id) {
    app_->m_pMainWnd->SendMessage(WM_COMMAND, id);
    td::RunUntilIdle();
  }
  // V(2) added to the current plot of the active window.
  void AddV2() {
    ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
    ASSERT_EQ(TraceAdd(CurrentPlotData()->currentPlot, "V(2)", 1, 0, 0), 0);
  }
  std::vector<std::string> Recorded() {
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir_.host("work/rec.cmd"));
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }

  CZovadApp* app_ = nullptr;
};

TEST_F(ViewerMenus, PlotAcAndTransientRebuildTheWindowAndKeepEachLastSession) {
  Start();
  ZovadDocument* doc = ActiveZovadView()->Document();
  AddV2();
  ASSERT_TRUE(Pick(kCmdPlotAc));
  EXPECT_EQ(doc->analysisLetter, 'A');
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  PlotWindowData* w = CurrentPlotData();
  ASSERT_EQ(w->plotCount, 1);
  EXPECT_EQ(TraceCount(w), 0);
  // The x axis runs over the AC sweep now: 10 Hz to 10 kHz.
  ASSERT_FALSE(doc->mergedX.values.empty());
  EXPECT_DOUBLE_EQ(doc->mergedX.values.front(), 10.0);
  EXPECT_NEAR(doc->mergedX.values.back(), 1e4, 1e-6);
  // The transient window was kept as that analysis's last session.
  DisplayDef* kept = DisplayFind("LAST SESSION");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->analysis, 4);
  // It is the transient run's: the AC window does not take it.
  Send(kCmdRestoreLastSession);
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  EXPECT_EQ(TraceCount(CurrentPlotData()), 0);

  // Replayed from a command file: back to the transient run, whose last
  // session brings V(2) again.
  dir_.write("work/back.cmd", "Plot Transient\n");
  EXPECT_EQ(RunCommandFile(dir_.win("work/back.cmd").c_str()), 0);
  EXPECT_EQ(doc->analysisLetter, 'T');
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  EXPECT_EQ(TraceCount(CurrentPlotData()), 0);
  EXPECT_DOUBLE_EQ(doc->mergedX.values.front(), 0.0);
  Send(kCmdRestoreLastSession);
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  w = CurrentPlotData();
  ASSERT_EQ(TraceCount(w), 1);
  EXPECT_STREQ(w->plots[0]->yAxes[0]->traces[0]->text, "V(2)");
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Plot AC", "Plot Transient"}));
}

TEST_F(ViewerMenus, PlotAcEndsTheFourierViewBeforeTheDataChanges) {
  Start();
  AddV2();
  ASSERT_TRUE(Pick(kTraceFourier));
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  ASSERT_EQ(CurrentPlotData()->plots[0]->xAxis->xMode, kXModeFourier);
  ASSERT_TRUE(Pick(kCmdPlotAc));
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  EXPECT_EQ(ActiveZovadView()->Document()->analysisLetter, 'A');
  EXPECT_EQ(CurrentPlotData()->plots[0]->xAxis->xMode, kXModeNormal);
  // The new window takes the AC run's traces.
  AddV2();
  EXPECT_EQ(TraceCount(CurrentPlotData()), 1);
}

// A Fourier view whose traces cannot be computed over its grid (here a
// trace left without code, as a failed allocation would leave it) is ended
// again: the x axis is back in its own mode over its own variable, and the
// y axis has its range mode back.
TEST_F(ViewerMenus, AFourierStartThatFailsLateIsEndedAgain) {
  Start();
  AddV2();
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  Plot* p = CurrentPlotData()->plots[0];
  PlotAxis& y = *p->yAxes[0];
  y.rangeMode = kRangeManual;
  y.userMin = -1;
  y.userMax = 4;
  ASSERT_LT(y.traceCount, y.traceSlots);
  PlotTrace* broken = TraceNew();
  ASSERT_NE(broken, nullptr);
  broken->kind = 1;
  y.traces[y.traceCount++] = broken;
  const std::string variable = p->xVariable->text;
  td::ClearMessageBoxLog();
  ASSERT_TRUE(Pick(kTraceFourier));
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  EXPECT_EQ(p->xAxis->xMode, kXModeNormal);
  EXPECT_EQ(p->xVariable->text, variable);
  EXPECT_EQ(y.rangeMode, kRangeManual);
  EXPECT_DOUBLE_EQ(y.userMin, -1);
  EXPECT_DOUBLE_EQ(y.userMax, 4);
  const std::vector<std::string>& boxes = td::MessageBoxLog();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes[0].find("Not enough memory for Fourier.  Action aborted!"), std::string::npos) << boxes[0];
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Trace Fourier"}));
}

TEST_F(ViewerMenus, WindowCloseEmptiesTheOnlyWindowOfAnOpenMessageSummary) {
  Start();
  PlotWindow* window = ActiveZovadView()->m_plotWindow;
  auto* summary = new CMsgSummary(SimMessageListNew(), window);
  SetWindowMessageSummary(window, summary);
  // The summary's dialog is closed: the command opens it, then is greyed.
  ASSERT_TRUE(Pick(kCmdSimulationMessages));
  ASSERT_NE(summary->dialog, nullptr);
  EXPECT_FALSE(Pick(kCmdSimulationMessages));

  AddV2();
  ASSERT_TRUE(Pick(kWindowClose));
  // Emptied, not closed: the summary keeps a window to plot into.
  ASSERT_EQ(ActiveZovadView() ? ActiveZovadView()->m_plotWindow : nullptr, window);
  window->MakeRecordsCurrent();
  EXPECT_EQ(TraceCount(CurrentPlotData()), 0);
  EXPECT_EQ(WindowMessageSummary(window), summary);
  // Nothing left to empty: now it closes, and the summary goes with it.
  ASSERT_TRUE(Pick(kWindowClose));
  EXPECT_EQ(ActiveZovadView(), nullptr);
  EXPECT_EQ(g_plotWindowList.Count(), 0);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Tools Simulation_Errors", "Window Close", "Window Close"}));
}

TEST_F(ViewerMenus, WindowCloseClosesAWindowWithoutAShownSummary) {
  Start();
  AddV2();
  // No summary; then a summary whose dialog is closed: both close at once.
  for (bool withSummary : {false, true}) {
    if (withSummary) {
      td::QueueDialogScript([](HWND dlg) { Click(dlg, kAnswerTransient); });
      ASSERT_NE(app_->OpenDocumentFile(dir_.win("work/rc_ac_tran.dat").c_str()), nullptr);
      td::RunUntilIdle();
      ASSERT_NE(ActiveZovadView(), nullptr);
      PlotWindow* window = ActiveZovadView()->m_plotWindow;
      SetWindowMessageSummary(window, new CMsgSummary(SimMessageListNew(), window));
      AddV2();
    }
    ASSERT_TRUE(Pick(kWindowClose)) << withSummary;
    EXPECT_EQ(ActiveZovadView(), nullptr) << withSummary;
  }
}

TEST_F(ViewerMenus, ToolsClipboardPutsTheDrawnWindowOnTheClipboard) {
  Start();
  AddV2();
  HWND view = ActiveZovadView()->m_hWnd;
  InvalidateRect(view, nullptr, TRUE);
  UpdateWindow(view);
  td::RunUntilIdle();
  ASSERT_TRUE(Pick(kCmdCopyToClipboard));
  RECT client{};
  GetClientRect(view, &client);
  // Read back as another program would: the plot's grey frame
  // (170,170,170) on its black background, at the window's size.
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(bitmap, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bitmap);
  int grey = 0, black = 0;
  for (int y = 0; y < client.bottom; y += 2)
    for (int x = 0; x < client.right; x += 2) {
      const COLORREF c = GetPixel(mem, x, y);
      grey += c == RGB(170, 170, 170);
      black += c == RGB(0, 0, 0);
    }
  SelectObject(mem, old);
  DeleteDC(mem);
  CloseClipboard();
  EXPECT_GT(grey, 50);
  EXPECT_GT(black, client.right * client.bottom / 4 / 4);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"Tools Clipboard"});
}

TEST_F(ViewerMenus, TheWizardsTraceButtonAndTestWindowAreTheProgramsOwn) {
  Start();
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  int line = 0, replaced = 0;
  ASSERT_EQ(GoalFunctionsRead(nullptr, "", "peak(1) = y1 {1|sfmax!1}", &line, &replaced), 0);
  PlotWindow* first = ActiveZovadView()->m_plotWindow;
  std::string listTitle, row, tested;
  int windowsWhileTested = 0;
  bool secondCurrent = false;
  td::QueueDialogScript([](HWND dlg) { Click(dlg, kPageNext); });  // welcome
  td::QueueDialogScript([](HWND dlg) { Click(dlg, kPageNext); });  // "peak"
  td::QueueDialogScript([&](HWND dlg) {                            // its argument
    Click(dlg, 501);
    row = Text(dlg, 301) + "|" + Text(dlg, 310);
    Click(dlg, kPageNext);
  });
  td::QueueDialogScript([&](HWND dlg) {  // the add-trace dialog of the trace button
    char title[128] = "";
    GetWindowText(dlg, title, sizeof title);
    listTitle = title;
    SetDlgItemText(dlg, kAddTraceExpression, " V(2) ");
    Click(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {  // the tested result
    tested = Text(dlg, 602);
    windowsWhileTested = g_plotWindowList.Count();
    const PlotWindowData* w = CurrentPlotData();
    secondCurrent = w && w->plotCount > 0 && w->plots[0]->window != first;
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(RunPerfAnalysisWizard(), IDCANCEL);
  EXPECT_EQ(listTitle, "Traces for Goal Function Arguments");
  EXPECT_EQ(row, "V(2)|peak(V(2))");
  EXPECT_EQ(tested, "we have tested the Goal Function you have chosen on the trace from");
  // The test ran in a second window, which is gone again.
  EXPECT_EQ(windowsWhileTested, 2);
  EXPECT_TRUE(secondCurrent);
  EXPECT_EQ(g_plotWindowList.Count(), 1);
  ASSERT_NE(ActiveZovadView(), nullptr);
  EXPECT_EQ(ActiveZovadView()->m_plotWindow, first);
  EXPECT_EQ(CurrentPlotData()->plots[0]->window, first);
  // A replay of the session must not open it: no line was recorded.
  EXPECT_EQ(Recorded(), std::vector<std::string>{});
}

// Window New shares the first window's message summary: one list for the
// two windows, no second one made (and no second question asked).
TEST_F(ViewerMenus, WindowNewSharesTheMessageSummary) {
  Start();
  PlotWindow* window = ActiveZovadView()->m_plotWindow;
  auto* summary = new CMsgSummary(SimMessageListNew(), window);
  SetWindowMessageSummary(window, summary);
  ASSERT_TRUE(Pick(57648));  // Window New
  ZAzizeVode* second = ActiveZovadView();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->m_plotWindow, window);
  EXPECT_EQ(WindowMessageSummary(second->m_plotWindow), summary);
  EXPECT_EQ(summary->windows, (std::vector<PlotWindow*>{window, second->m_plotWindow}));
}

// A window that becomes active while a session is recorded is named in
// it by its letter, so that the commands that follow replay on the same
// window. Window New writes its own line only: the new window is current
// from its start-up on, before it is activated, and a replayed Window New
// makes it active again. (The letters count on over the windows of the
// whole test program: window n is 'A' + n - 1 up to 26.)
TEST_F(ViewerMenus, TheWindowThatBecomesActiveIsRecorded) {
  Start();
  ZAzizeVode* first = ActiveZovadView();
  ASSERT_TRUE(Pick(57648));  // Window New
  ZAzizeVode* second = ActiveZovadView();
  ASSERT_NE(second, first);
  ASSERT_NE(second, nullptr);
  auto* frame = dynamic_cast<CMDIChildWnd*>(first->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  frame->MDIActivate();
  td::RunUntilIdle();
  ASSERT_EQ(ActiveZovadView(), first);
  const int a = first->m_plotWindow->letter, b = second->m_plotWindow->letter;
  ASSERT_TRUE(a >= 1 && a < 26 && b == a + 1) << a << " " << b;
  EXPECT_EQ(Recorded(),
            (std::vector<std::string>{"Window New", "Window Select_PlotWindow", std::string(1, 'A' + a - 1)}));
}

// The main window shows once the data file named on the command line is
// open: a file that cannot be opened ends the start with its message and
// the window never shows.
TEST_F(ViewerMenus, TheMainWindowShowsOnlyOnceTheNamedFileIsOpen) {
  td::ClearMessageBoxLog();
  app_ = new CZovadApp;
  app_->SetCommandLine({"zovad", dir_.win("work/nothere.dat")});
  EXPECT_FALSE(app_->InitInstance());
  ASSERT_NE(app_->m_pMainWnd, nullptr);
  EXPECT_FALSE(IsWindowVisible(Main()));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Unable to open"), std::string::npos) << td::MessageBoxLog()[0];
  Stop();
  Start();
  EXPECT_TRUE(IsWindowVisible(Main()));
}

// --- the mixed example: a digital trace, a text label and the clipboard ------------------------------------------

class ViewerMenusMixed : public simulatedfiles::SimulatedSuite<ViewerMenusMixed> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateMixedExample(*files_);
  }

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
    ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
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
  // Lines played as a command file; then the window's records current.
  void Play(const std::string& lines) {
    dir_.write("work/play.cmd", lines);
    EXPECT_EQ(RunCommandFile(dir_.win("work/play.cmd").c_str()), 0);
    ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  }
  bool Pick(UINT id) {
    const bool picked = td::PickMenuCommand(app_->m_pMainWnd->m_hWnd, id) != FALSE;
    td::RunUntilIdle();
    ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
    return picked;
  }
  std::vector<std::string> Recorded() {
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir_.host("work/rec.cmd"));
    if (!lines.empty()) lines.erase(lines.begin());
    EXPECT_EQ(StartCommandLog(dir_.win("work/rec.cmd").c_str()), 1);
    return lines;
  }
  static bool LogHas(const std::string& part) {
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  CZovadApp* app_ = nullptr;
};

TEST_F(ViewerMenusMixed, ModifyObjectChangesADigitalTraceInItsRow) {
  ASSERT_EQ(TraceAdd(0, "B C", 1, 0, 0), 0);
  Plot* p = CurrentPlotData()->plots[0];
  ASSERT_NE(p->digital, nullptr);
  ASSERT_EQ(p->digital->traceCount, 2);
  const std::int32_t row = p->digital->traces[1]->row;
  ASSERT_EQ(SelectTraceByName(0, 3, "C", 0), 1);
  Recorded();
  // An analog answer is refused with its message and the dialog asked
  // again; two digital names make two traces where one was.
  Play("Edit Modify_Object\nV(OUT)\nOK\nB C\nOK\n~B\nOK\n");
  EXPECT_TRUE(LogHas("You can't change a digital expression to analog"));
  EXPECT_TRUE(LogHas("exactly 1 trace, as your original trace expression did."));
  p = CurrentPlotData()->plots[0];
  ASSERT_EQ(p->digital->traceCount, 2);
  EXPECT_STREQ(p->digital->traces[0]->displayName, "B");
  EXPECT_STREQ(p->digital->traces[1]->definition, "~B");
  EXPECT_EQ(p->digital->traces[1]->row, row);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Edit Modify_Object", "V(OUT)", "OK", "B C", "OK", "~B", "OK"}));
}

TEST_F(ViewerMenusMixed, TextLabelsAreEditedCopiedAndPasted) {
  Plot* p = CurrentPlotData()->plots[0];
  const double midX = (p->xAxis->worldStart + p->xAxis->worldEnd) / 2;
  const PlotAxis& ya = *p->yAxes[0];
  PlotLabel* label = LabelAddText(p->xAxis->worldStart, ya.worldStart, 0, 0, "first", 1);
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(SelectionAddLabel(label));
  Play("Edit Modify_Object\nsecond\nOK\n");
  EXPECT_STREQ(label->text, "second");
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Edit Modify_Object", "second", "OK"}));
  // Cancel leaves it.
  Play("Edit Modify_Object\nCancel\n");
  EXPECT_STREQ(label->text, "second");

  // Copied and pasted: a second label with the text, moved so that it
  // stands in the middle of the plot (one device unit either way).
  ASSERT_TRUE(Pick(ID_EDIT_COPY));
  SelectionDeselectAll();
  ASSERT_TRUE(Pick(ID_EDIT_PASTE));
  std::vector<const PlotLabel*> texts;
  for (const PlotLabel* l = CurrentPlotData()->labels; l; l = l->next)
    if (l->kind == kLabelText) texts.push_back(l);
  ASSERT_EQ(texts.size(), 2u);
  const PlotLabel* pasted = texts[0] == label ? texts[1] : texts[0];
  EXPECT_STREQ(pasted->text, "second");
  const double unit = std::abs(AxisDeviceToWorld(*p->xAxis, 1) - AxisDeviceToWorld(*p->xAxis, 0));
  EXPECT_NEAR(pasted->x, midX, 1.01 * unit);
  const double midY = (ya.worldStart + ya.worldEnd) / 2;
  const double unitY = std::abs(AxisDeviceToWorld(ya, 1) - AxisDeviceToWorld(ya, 0));
  EXPECT_NEAR(pasted->y, midY, 1.01 * unitY);

  // The pointer stands on the pasted label, hidden until the mouse moves.
  const HWND plot = ActiveZovadView()->m_plotWindow->hwnd;
  POINT at{};
  ASSERT_TRUE(GetCursorPos(&at));
  ScreenToClient(plot, &at);
  const int height = CurrentPlotData()->device->height;
  EXPECT_NEAR(at.x, AxisWorldToDevice(*p->xAxis, pasted->x, 0), 1.01);
  EXPECT_NEAR(height - 1 - at.y, AxisWorldToDevice(ya, pasted->y, 0), 1.01);
  EXPECT_EQ(GetCursor(), nullptr);
  td::MouseMove(plot, at.x + 4, at.y);
  td::RunUntilIdle();
  EXPECT_NE(GetCursor(), nullptr);
}

TEST_F(ViewerMenusMixed, AnEllipsesInclinationIsAskedAsSeenOnTheScreen) {
  Plot* p = CurrentPlotData()->plots[0];
  PlotLabel ellipse{};
  ellipse.kind = kLabelEllipse;
  ellipse.userLabel = 1;
  ellipse.x1 = p->xAxis->worldStart;
  ellipse.x2 = (p->xAxis->worldStart + p->xAxis->worldEnd) / 2;
  ellipse.y1 = p->yAxes[0]->worldStart;
  ellipse.y2 = p->yAxes[0]->worldEnd;
  PlotLabel* label = LabelListAdd(ellipse);
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(SelectionAddLabel(label));
  // Not a number: nothing changes, and the lines are those of the answer.
  Recorded();
  Play("Edit Modify_Object\nsteep\nOK\n");
  EXPECT_EQ(label->inclination, 0);
  Play("Edit Modify_Object\n30\nOK\n");
  // Shown in whole degrees: the way back may differ by the device rounding.
  EXPECT_NEAR(LabelAngleToScreen(label->inclination, 0), 30, 0.5);
  EXPECT_NE(label->inclination, 0);
  EXPECT_EQ(Recorded(),
            (std::vector<std::string>{"Edit Modify_Object", "steep", "OK", "Edit Modify_Object", "30", "OK"}));
}

TEST_F(ViewerMenusMixed, PasteTakesTheTraceLinesOfAnotherProgramsText) {
  // Another program's text on the clipboard: its "TRACE" lines are added.
  const std::string text = "copied elsewhere\r\nTRACE V(OUT)\r\n";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
  CloseClipboard();
  ASSERT_TRUE(Pick(ID_EDIT_PASTE));
  const Plot* p = CurrentPlotData()->plots[0];
  ASSERT_EQ(p->yAxes[0]->traceCount, 1);
  EXPECT_STREQ(p->yAxes[0]->traces[0]->text, "V(OUT)");
}

// The viewer on the simulator's run of five sections (RVAL stepped over 1k
// to 5k), all of them chosen at start. Select Sections of the
// performance-analysis dialog choose the second and fourth: the document's
// variable tables and the window are built anew over those two, as Plot
// Transient builds them.
class ViewerMenusStepped : public simulatedfiles::SimulatedSuite<ViewerMenusStepped> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/rval_step_sine.cir"});
  }

 protected:
  void SetUp() override {
    SimulatedSuite::SetUp();
    DesktopReset();
    td::ClearDialogScripts();
    fs::copy_file(files_->host("work/rval_step_sine.dat"), dir_.host("work/rval_step_sine.dat"));
    td::QueueDialogScript([](HWND dlg) { Click(dlg, 906); Click(dlg, IDOK); });  // every section
    app_ = new CZovadApp;
    app_->SetCommandLine({"zovad", dir_.win("work/rval_step_sine.dat")});
    ASSERT_TRUE(app_->InitInstance());
    td::RunUntilIdle();
    ASSERT_NE(ActiveZovadView(), nullptr);
    ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  }
  void TearDown() override {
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
  // The sections the analog table's entries of name (the file's own
  // spelling) point into.
  static std::vector<int> SectionsOf(const DUzavuZer& doc, const char* name) {
    std::vector<int> sections;
    for (const AnalogVariable& v : doc.analogTable)
      if (v.names && !v.names->empty() && v.names->front() == name) sections.push_back(v.section);
    return sections;
  }

  CZovadApp* app_ = nullptr;
};

TEST_F(ViewerMenusStepped, SelectSectionsOfThePerformanceDialogRebuildTheTablesAndTheWindow) {
  ZovadDocument* doc = ActiveZovadView()->Document();
  ASSERT_EQ(doc->sections.size(), 5u);
  EXPECT_EQ(SectionsOf(*doc, "V(out)"), (std::vector<int>{0, 1, 2, 3, 4}));
  // A trace of a name is drawn once per section.
  ASSERT_EQ(TraceAdd(0, "V(OUT)", 1, 0, 0), 0);
  EXPECT_EQ(TraceCount(CurrentPlotData()), 5);
  const std::vector<DataSection*> all = doc->sections;
  std::string before, after, cancel;
  td::QueueDialogScript([&](HWND dlg) {
    before = Text(dlg, 301) + "|" + Text(dlg, 303);
    Click(dlg, 102);
    after = Text(dlg, 301) + "|" + Text(dlg, 303);
    cancel = Text(dlg, IDCANCEL);
    Click(dlg, IDCANCEL);
  });
  td::QueueDialogScript([](HWND dlg) {  // the section question: RVAL = 2k and 4k
    HWND list = GetDlgItem(dlg, 401);
    SendMessage(list, LB_SETSEL, FALSE, -1);
    SendMessage(list, LB_SETSEL, TRUE, 1);
    SendMessage(list, LB_SETSEL, TRUE, 3);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(RunPerfAnalysisDialog(), IDCANCEL);
  // The counts: two of the five analog sections now; RVAL from the
  // circuit's .STEP list.
  EXPECT_EQ(before, "5 of 5|1000 to 5000 ohms");
  EXPECT_EQ(after, "2 of 5|2000 to 4000 ohms");
  EXPECT_EQ(cancel, "Close");
  ASSERT_EQ(doc->sections.size(), 2u);
  EXPECT_EQ(doc->sections[0], all[1]);
  EXPECT_EQ(doc->sections[1], all[3]);
  // The tables hold the two sections' variables, no more.
  EXPECT_EQ(SectionsOf(*doc, "V(out)"), (std::vector<int>{0, 1}));
  int highest = -1;
  for (const AnalogVariable& v : doc->analogTable) highest = std::max(highest, v.section);
  EXPECT_EQ(highest, 1);
  // The window was built anew, its earlier state kept as the LAST SESSION.
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  EXPECT_EQ(TraceCount(CurrentPlotData()), 0);
  ASSERT_NE(DisplayFind("LAST SESSION"), nullptr);
  // A trace added now is drawn for the two sections.
  ASSERT_EQ(TraceAdd(0, "V(OUT)", 1, 0, 0), 0);
  EXPECT_EQ(TraceCount(CurrentPlotData()), 2);
}

// The Performance Direct tool button ends the analysis as the menu's end
// does: the cursors, which stood on its traces, are hidden.
// Performance Direct starts the analysis with the view history emptied:
// the views kept were of the time axis the analysis replaces.
TEST_F(ViewerMenusStepped, PerformanceDirectEmptiesTheViewHistory) {
  constexpr UINT kToolPerformance = 32947;
  int line = 0, replaced = 0;
  ASSERT_EQ(GoalFunctionsRead(nullptr, "", "peak(1) = y1 {1|sfmax!1}", &line, &replaced), 0);
  ASSERT_EQ(TraceAdd(0, "V(OUT)", 1, 0, 0), 0);
  PlotWindow* window = ActiveZovadView()->m_plotWindow;
  const int current = CurrentPlotData()->currentPlot;
  ASSERT_EQ(ZoomPush(current), 1);
  ASSERT_EQ(ZoomHistoryEmpty(current), 0);
  app_->m_pMainWnd->SendMessage(WM_COMMAND, kToolPerformance);
  td::RunUntilIdle();
  window->MakeRecordsCurrent();
  ASSERT_EQ(CurrentPlotData()->plots[CurrentPlotData()->currentPlot]->xAxis->performance, 1);
  // The analysis is shown in a plot of its own behind the time plot, whose
  // history goes too.
  ASSERT_EQ(CurrentPlotData()->plotCount, 2);
  for (int i = 0; i < CurrentPlotData()->plotCount; ++i) EXPECT_EQ(ZoomHistoryEmpty(i), 1) << i;
}

// A start that is refused (no goal function defined yet) leaves the view
// history as it was: the time axis it belongs to stays.
TEST_F(ViewerMenusStepped, ARefusedPerformanceDirectKeepsTheViewHistory) {
  constexpr UINT kToolPerformance = 32947;
  ASSERT_EQ(TraceAdd(0, "V(OUT)", 1, 0, 0), 0);
  PlotWindow* window = ActiveZovadView()->m_plotWindow;
  const int current = CurrentPlotData()->currentPlot;
  ASSERT_EQ(ZoomPush(current), 1);
  td::ClearMessageBoxLog();
  app_->m_pMainWnd->SendMessage(WM_COMMAND, kToolPerformance);
  td::RunUntilIdle();
  window->MakeRecordsCurrent();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Error: no Goal Functions are defined"), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(CurrentPlotData()->plotCount, 1);
  EXPECT_EQ(CurrentPlotData()->plots[current]->xAxis->performance, 0);
  EXPECT_EQ(ZoomHistoryEmpty(current), 0);
}

TEST_F(ViewerMenusStepped, PerformanceDirectEndsWithTheCursorsHidden) {
  constexpr UINT kToolPerformance = 32947, kCursorDisplay = 32796;
  const auto send = [this](UINT id) {
    app_->m_pMainWnd->SendMessage(WM_COMMAND, id);
    td::RunUntilIdle();
  };
  int line = 0, replaced = 0;
  ASSERT_EQ(GoalFunctionsRead(nullptr, "", "peak(1) = y1 {1|sfmax!1}", &line, &replaced), 0);
  ASSERT_EQ(TraceAdd(0, "V(OUT)", 1, 0, 0), 0);
  PlotWindow* window = ActiveZovadView()->m_plotWindow;
  send(kCursorDisplay);
  ASSERT_NE(window->cursorMode, 0);
  send(kToolPerformance);
  window->MakeRecordsCurrent();
  ASSERT_EQ(CurrentPlotData()->plots[CurrentPlotData()->currentPlot]->xAxis->performance, 1);
  send(kToolPerformance);
  window->MakeRecordsCurrent();
  EXPECT_EQ(CurrentPlotData()->plots[CurrentPlotData()->currentPlot]->xAxis->performance, 0);
  EXPECT_EQ(window->cursorMode, 0);
}

// The viewer on the simulator's DC sweep of a divider of two equal
// resistors, V1 at 0, 1 and 2 volts: V(IN) on the first plot and V(OUT) on
// a second plot added behind it (sharing its x axis), both selected and
// copied. The data text holds one table for the two plots, the values
// worked by hand: V(IN) is the sweep value, V(OUT) half of it.
class ViewerMenusDivider : public simulatedfiles::SimulatedSuite<ViewerMenusDivider> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/dc_divider.cir"});
  }

 protected:
  void TearDown() override {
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

  CZovadApp* app_ = nullptr;
};

TEST_F(ViewerMenusDivider, CopyGivesOneTableForPlotsSharingAnXAxis) {
  DesktopReset();
  fs::copy_file(files_->host("work/dc_divider.dat"), dir_.host("work/dc_divider.dat"));
  app_ = new CZovadApp;
  app_->SetCommandLine({"zovad", dir_.win("work/dc_divider.dat")});
  ASSERT_TRUE(app_->InitInstance());
  td::RunUntilIdle();
  ASSERT_NE(ActiveZovadView(), nullptr);
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  ASSERT_EQ(TraceAdd(0, "V(IN)", 1, 0, 0), 0);
  ASSERT_TRUE(td::PickMenuCommand(app_->m_pMainWnd->m_hWnd, kCmdPlotAddPlot));
  td::RunUntilIdle();
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  PlotWindowData* w = CurrentPlotData();
  ASSERT_EQ(w->plotCount, 2);
  ASSERT_EQ(w->plots[1]->xAxis, w->plots[0]->xAxis);
  ASSERT_EQ(TraceAdd(1, "V(OUT)", 1, 0, 0), 0);
  ASSERT_EQ(SelectTraceByName(0, -1, "V(IN)", 0), 1);
  ASSERT_EQ(SelectTraceByName(1, -1, "V(OUT)", 1), 1);
  ASSERT_TRUE(td::PickMenuCommand(app_->m_pMainWnd->m_hWnd, ID_EDIT_COPY));
  td::RunUntilIdle();
  const char* xName = w->plots[0]->xVariable->text;
  ASSERT_NE(xName, nullptr);
  // Each field right-aligned to 21 characters (the x name's own length when
  // longer), tab-separated, CRLF lines, an empty line after the table.
  const auto field = [](const std::string& text) {
    return std::string(text.size() < 21 ? 21 - text.size() : 0, ' ') + text;
  };
  std::string expected = field(xName) + "\t" + field("V(IN)") + "\t" + field("V(OUT)") + "\r\n";
  const char* rows[3][3] = {{"0", "0", "0"}, {"1", "1", "0.5"}, {"2", "2", "1"}};
  for (const auto& r : rows) expected += field(r[0]) + "\t" + field(r[1]) + "\t" + field(r[2]) + "\r\n";
  expected += "\r\n";
  EXPECT_EQ(td::ClipboardText(CF_TEXT), expected);
  EXPECT_EQ(td::ClipboardText(129), "trace V(IN)\ntrace V(OUT)\n");
}

// The state the view's update table gives a command: asked of the main
// frame as the menu and the tool bar ask it (routed to the active view),
// without running the command. An item whose update nobody answers keeps
// its enabled state.
class UpdateProbe : public CCmdUI {
 public:
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(const char*) override {}
  int enabled = -1;
};

bool Enabled(CWnd* frame, UINT id) {
  UpdateProbe ui;
  ui.m_nID = id;
  ui.DoUpdate(frame, TRUE);
  return ui.enabled != 0;
}

// Each command's enabled state by the rules of the view's update table,
// over one transient window of rc_ac_tran.dat (analog variables only):
// first as opened (one plot, no traces, cursors off), then with V(2)
// and the cursors on it, frozen, with a second plot on the same x axis,
// and with plots added until no more fit.
TEST_F(ViewerMenus, UpdateRulesOfThePlotTraceAndCursorCommands) {
  Start();
  CWnd* frame = app_->m_pMainWnd;
  struct Case {
    UINT id;
    bool enabled;
    const char* what;
  };
  const auto check = [&](const char* stage, std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Enabled(frame, c.id), c.enabled) << stage << ": " << c.what;
  };
  check("as opened", {{kCmdPlotAddPlot, true, "Add Plot, room for more"},
                      {kCmdPlotDeletePlot, false, "Delete Plot, one plot"},
                      {kCmdPlotUnsync, false, "Unsync Plot, one plot"},
                      {kCmdPlotDigitalSize, false, "Digital Size, no digital traces"},
                      {32812, false, "Mark, cursors off"},
                      {kCmdCursorPeak, false, "Peak, cursors off"},
                      {kCmdCursorKeyFirst + 2, false, "Max key, cursors off"},
                      {kCmdCursorNext, false, "Next Transition, cursors off"},
                      {kCmdMarkDataPoints, false, "Mark Data Points, no analog trace"},
                      {32772, false, "Modify Object, nothing selected"},
                      {32817, true, "Trace Add, always"},
                      {32822, true, "Macros, always"},
                      {32821, true, "Goal Functions, always (none defined yet)"},
                      {32819, true, "Eval Goal Function, analog variables"}});
  AddV2();
  Send(kCmdCursorDisplay);
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  ASSERT_NE(ActiveZovadView()->m_plotWindow->cursorMode, 0);
  check("cursors on V(2)", {{32812, true, "Mark"},
                            {kCmdCursorPeak, true, "Peak"},
                            {kCmdCursorSearch, true, "Search Commands"},
                            {kCmdCursorKeyFirst + 5, true, "Peak key"},
                            {kCmdCursorNext, false, "Next Transition, an analog trace"},
                            {kCmdCursorKeyFirst + 7, false, "Previous Transition key, an analog trace"},
                            {kCmdMarkDataPoints, true, "Mark Data Points"}});
  Send(kCmdCursorFreeze);
  check("frozen", {{kCmdCursorPeak, false, "Peak"}, {kCmdCursorTrough, false, "Trough"}, {32812, true, "Mark"}});
  Send(kCmdCursorFreeze);
  Send(kCmdPlotAddPlot);
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  ASSERT_EQ(CurrentPlotData()->plotCount, 2);
  check("two plots on one x axis", {{kCmdPlotDeletePlot, true, "Delete Plot"}, {kCmdPlotUnsync, true, "Unsync Plot"}});
  // Add Plot stays enabled exactly while one more plot fits.
  int added = 0;
  while (Enabled(frame, kCmdPlotAddPlot) && added < kMaxPlots) {
    const int before = CurrentPlotData()->plotCount;
    Send(kCmdPlotAddPlot);
    ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
    ASSERT_EQ(CurrentPlotData()->plotCount, before + 1) << "enabled, but no plot was added";
    ++added;
  }
  EXPECT_LE(CurrentPlotData()->plotCount, kMaxPlots);
  EXPECT_FALSE(Enabled(frame, kCmdPlotAddPlot));
  const int plots = CurrentPlotData()->plotCount;
  Send(kCmdPlotAddPlot);
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  EXPECT_EQ(CurrentPlotData()->plotCount, plots) << "greyed, and the command adds nothing either";
}

// Mark puts a mark label at the active cursor's point: a text label with
// the point's coordinates and its leader from the point. Modify Object is
// then enabled for one trace, or for one text label alone, and greyed for
// two traces or for the leader alone.
TEST_F(ViewerMenus, MarkLabelsTheCursorPointAndModifyObjectNeedsOneEditableThing) {
  Start();
  CWnd* frame = app_->m_pMainWnd;
  AddV2();
  ASSERT_EQ(TraceAdd(0, "V(1)", 1, 0, 0), 0);
  PlotWindow* window = ActiveZovadView()->m_plotWindow;
  // Without cursors there is no point to mark: the command (greyed in the
  // menu, sent anyway as a command file sends it) adds nothing.
  Send(32812);
  window->MakeRecordsCurrent();
  EXPECT_EQ(CurrentPlotData()->labels, nullptr);
  Send(kCmdCursorDisplay);
  window->MakeRecordsCurrent();
  const CursorRecord& c = g_plotCurrent.cursors->cursors[window->activeCursor];
  ASSERT_NE(c.analogOn, 0u);
  Send(32812);
  window->MakeRecordsCurrent();
  PlotLabel* text = nullptr;
  PlotLabel* leader = nullptr;
  int count = 0;
  for (PlotLabel* l = CurrentPlotData()->labels; l; l = l->next, ++count) {
    if (l->kind == kLabelText) text = l;
    if (l->kind == kLabelCursorPoint) leader = l;
  }
  EXPECT_EQ(count, 2);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->x1, c.x);
  EXPECT_EQ(leader->y1, c.y);
  ASSERT_NE(text->text, nullptr);
  EXPECT_EQ(text->text[0], '(');
  // The point's two coordinates in the cursor read-out's number of digits.
  ASSERT_NE(window->options, nullptr);
  const int digits = window->options->cursorNDigits.m_value;
  char xt[kCursorValueTextRoom], yt[kCursorValueTextRoom];
  EXPECT_EQ(std::string(text->text), "(" + std::string(FormatCursorValue(c.x, digits, xt)) + "," +
                                         std::string(FormatCursorValue(c.y, digits, yt)) + ")");

  ASSERT_EQ(SelectTraceByName(0, -1, "V(2)", 0), 1);
  EXPECT_TRUE(Enabled(frame, 32772)) << "one trace";
  ASSERT_EQ(SelectTraceByName(0, -1, "V(1)", 1), 1);
  EXPECT_FALSE(Enabled(frame, 32772)) << "two traces";
  ClearTraceSelection();
  SelectionDeselectAll();
  text->selected = 1;
  EXPECT_TRUE(Enabled(frame, 32772)) << "one text label";
  text->selected = 0;
  leader->selected = 1;
  EXPECT_FALSE(Enabled(frame, 32772)) << "a leader label alone";
  leader->selected = 0;
}

// File Close leaves the first plot window (the one activated last) as the
// plot engine's current window, whichever window's document closed: the
// window in front closing its own file, and the window behind closing its
// file while another window is in front.
TEST_F(ViewerMenus, FileCloseLeavesTheFirstPlotWindowCurrent) {
  Start();
  ZovadDocument* firstDoc = ActiveZovadView()->Document();
  for (const char* name : {"work/second.dat", "work/third.dat"})
    fs::copy_file(dir_.host("work/rc_ac_tran.dat"), dir_.host(name));
  std::vector<ZAzizeVode*> views;
  for (const char* name : {"work/second.dat", "work/third.dat"}) {
    td::QueueDialogScript([](HWND dlg) { Click(dlg, kAnswerTransient); });
    ASSERT_NE(app_->OpenDocumentFile(dir_.win(name).c_str()), nullptr);
    td::RunUntilIdle();
    ASSERT_NE(ActiveZovadView(), nullptr);
    views.push_back(ActiveZovadView());
  }
  ASSERT_EQ(g_plotWindowList.Count(), 3);
  PlotWindow* second = views[0]->m_plotWindow;
  // The window in front closes: the one activated before it leads.
  views[1]->Document()->OnFileClose();
  td::RunUntilIdle();
  ASSERT_EQ(g_plotWindowList.Count(), 2);
  ASSERT_EQ(g_plotWindowList.Head(), second);
  EXPECT_EQ(CurrentPlotData(), second->windowData);
  // The window behind closes while the second is in front.
  firstDoc->OnFileClose();
  td::RunUntilIdle();
  ASSERT_EQ(g_plotWindowList.Count(), 1);
  ASSERT_EQ(g_plotWindowList.Head(), second);
  EXPECT_EQ(CurrentPlotData(), second->windowData);
}

// A command file runs its lines without handling the user's input queued
// meanwhile: a Trace Delete_all posted before the run is still waiting
// when the run ends, and the trace is still there.
TEST_F(ViewerMenus, ACommandFileLeavesQueuedInputForAfterTheRun) {
  Start();
  AddV2();
  PostMessage(Main(), WM_COMMAND, 32818, 0);
  dir_.write("work/redraw.cmd", "View Redraw\nView Redraw\n");
  EXPECT_EQ(RunCommandFile(dir_.win("work/redraw.cmd").c_str()), 0);
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  EXPECT_EQ(TraceCount(CurrentPlotData()), 1);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, Main(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 32818u);
  // Handled after the run, as the message loop takes it.
  td::RunUntilIdle();
  ActiveZovadView()->m_plotWindow->MakeRecordsCurrent();
  EXPECT_EQ(TraceCount(CurrentPlotData()), 0);
}

}  // namespace viewer_menus_program_test
}  // namespace
