// Plot windows: letters and captions, the list and its current window, the
// save slot of a failed print pass, size messages and the message pane,
// the window-select command line, and adding, deleting and separating
// plots with the room they need.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/model/axis_layout.h"
#include "plot/render/canvas.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/window_layout.h"

namespace {
namespace plot_window_test {

using plottest::MakeTrace;
using plottest::PlotTestWindow;

std::string Caption(HWND hwnd) {
  char text[128] = {};
  GetWindowText(hwnd, text, sizeof text);
  return text;
}

// A second view's window whose procedure hands its messages to the plot
// window, as the viewer's view does.
PlotWindow* g_routed = nullptr;
LRESULT RoutedProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT result = 0;
  if (g_routed && g_routed->hwnd == h && g_routed->Dispatch(m, w, l, &result)) return result;
  return DefWindowProc(h, m, w, l);
}

// A plot window whose print pass cannot get its canvas.
class FailingPrintWindow : public PlotWindow {
 public:
  using PlotWindow::PlotWindow;

 protected:
  PlotCanvas* MakePrintCanvas(const PlotPrintInfo*, const PlotFontSpec*) override { return nullptr; }
};

// A second view: its own records and window, created as PlotCreate does.
struct SecondView {
  template <class Window = PlotWindow>
  SecondView(PlotTestWindow& first, int noLetter = 0, Window* = nullptr) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RoutedProc;
    wc.lpszClassName = "KstvPlotWindowTest";
    RegisterClass(&wc);
    hwnd = CreateWindow("KstvPlotWindowTest", "second", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                        nullptr, nullptr, nullptr);
    g_plotCurrent.windowData = &data;
    g_plotCurrent.cursors = &cursors;
    window = new Window(hwnd, nullptr);
    g_routed = window;
    window->Create(first.options.get(), noLetter);
  }
  ~SecondView() {
    g_routed = nullptr;
    delete window;
    DestroyWindow(hwnd);
  }
  HWND hwnd = nullptr;
  PlotWindowData data;
  CursorState cursors;
  PlotWindow* window = nullptr;
};

class PlotWindows : public ::testing::Test {
 protected:
  PlotWindows() : w(640, 480, {0, 1, 2, 3}) { win().SetTitle("first", 0); }
  PlotWindow& win() { return *w.plot().window; }
  PlotTestWindow w;
};

TEST(PlotWindowLetters, TextsOfTheLetterNumbers) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{0, ""}, {-1, ""}, {1, "A"}, {2, "B"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}};
  for (const auto& c : cases) {
    char text[4];
    PlotWindowLetterText(c.n, text);
    EXPECT_STREQ(text, c.text) << c.n;
  }
}

TEST_F(PlotWindows, ThePrefixShowsOnlyWhileASecondWindowIsOpen) {
  EXPECT_EQ(Caption(w.hwnd), "first");
  EXPECT_EQ(g_plotWindowList.Count(), 1);
  const int firstLetter = win().letter;
  {
    SecondView second(w);
    EXPECT_EQ(second.window->letter, firstLetter + 1);
    char a[4];
    PlotWindowLetterText(firstLetter, a);
    EXPECT_EQ(Caption(w.hwnd), "(" + std::string(a) + ") first");
    second.window->SetTitle("second", 7);
    char b[4];
    PlotWindowLetterText(firstLetter + 1, b);
    EXPECT_EQ(Caption(second.hwnd), "(" + std::string(b) + ") second");
    EXPECT_EQ(second.window->titleValue, 7);
    second.window->SetTitle(nullptr, 0);
    EXPECT_EQ(second.window->titleValue, 7);  // 0 keeps the value
    EXPECT_EQ(g_plotWindowList.Head(), second.window);
  }
  EXPECT_EQ(Caption(w.hwnd), "first");
  EXPECT_EQ(g_plotWindowList.Count(), 1);
  // The closed window's own records are current (its view frees its plots
  // through them); the view then makes the first window of the list current.
  EXPECT_EQ(g_plotWindowList.SelectFirst(), 1);
  EXPECT_EQ(g_plotCurrent.windowData, &w.data);
}

TEST_F(PlotWindows, LettersCountOnAndAWindowWithoutLetterHasNoPrefix) {
  g_plotWindowCounters.nextLetter = 27;
  {
    SecondView second(w);
    second.window->SetTitle("x", 0);
    EXPECT_EQ(Caption(second.hwnd), "(AA) x");
  }
  {
    SecondView second(w);
    second.window->SetTitle("x", 0);
    EXPECT_EQ(Caption(second.hwnd), "(AB) x");
  }
  {
    SecondView second(w, 1);
    EXPECT_EQ(second.window->letter, -1);
    second.window->SetTitle("x", 0);
    EXPECT_EQ(Caption(second.hwnd), "x");
  }
  g_plotWindowCounters.reuseLetter = 1;
  g_plotWindowCounters.reusedLetter = 53;
  SecondView second(w);
  second.window->SetTitle("x", 0);
  EXPECT_EQ(Caption(second.hwnd), "(BA) x");
  EXPECT_EQ(g_plotWindowCounters.reuseLetter, 0);
  EXPECT_EQ(g_plotWindowCounters.nextLetter, 29);
}

TEST_F(PlotWindows, ActivationMovesTheWindowToTheHeadOnceTheViewerStarted) {
  SecondView second(w);
  g_plotWindowCounters.viewerStarted = 0;
  win().MakeCurrent();
  EXPECT_EQ(g_plotWindowList.Head(), second.window);  // before the start: no reordering
  EXPECT_EQ(w.host.activeWindow, &win());
  g_plotWindowCounters.viewerStarted = 1;
  win().MakeCurrent();
  EXPECT_EQ(g_plotWindowList.Head(), &win());
  EXPECT_EQ(g_plotCurrent.windowData, &w.data);
  // The list visits both from the head; each visited window is current.
  ASSERT_EQ(g_plotWindowList.SelectFirst(), 1);
  EXPECT_EQ(g_plotCurrent.windowData, &w.data);
  ASSERT_EQ(g_plotWindowList.SelectNext(), 1);
  EXPECT_EQ(g_plotCurrent.windowData, &second.data);
  EXPECT_EQ(g_plotWindowList.SelectNext(), 0);
  EXPECT_EQ(g_plotWindowList.SelectCursor(), 0);
  second.window->OnActivateView();
  EXPECT_EQ(g_plotWindowList.Head(), second.window);
  EXPECT_EQ(second.window->focusClick, 1);
  // The click that activated the view is eaten in the client area only.
  EXPECT_EQ(second.window->OnMouseActivate(kHitClient), kMouseActivateAndEat);
  EXPECT_EQ(second.window->focusClick, 0);
  second.window->focusClick = 1;
  EXPECT_EQ(second.window->OnMouseActivate(2), kMouseActivate);
  g_plotWindowCounters.viewerStarted = 0;
  w.data.plots[0]->window->MakeRecordsCurrent();
}

// A print canvas that cannot be made ends the pass at once with the
// printed window's records current (no EndDraw follows to switch back).
TEST_F(PlotWindows, AFailedPrintPassLeavesThePrintedWindowCurrent) {
  SecondView second(w, 0, static_cast<FailingPrintWindow*>(nullptr));
  w.data.plots[0]->window->MakeRecordsCurrent();
  ASSERT_EQ(g_plotCurrent.windowData, &w.data);
  PlotPrintInfo print{};
  EXPECT_EQ(second.window->BeginDraw(1, &print, nullptr), 0);
  EXPECT_EQ(g_plotCurrent.windowData, &second.data);
  EXPECT_EQ(g_plotCurrent.cursors, &second.cursors);
  EXPECT_EQ(second.window->printCanvas, nullptr);
  EXPECT_EQ(second.window->canvas, second.window->screenCanvas);
  // The next pass works and ends with the window current before it again.
  w.data.plots[0]->window->MakeRecordsCurrent();
  ASSERT_EQ(second.window->BeginDraw(0, nullptr, nullptr), 1);
  EXPECT_EQ(g_plotCurrent.windowData, &second.data);
  second.window->EndDraw(0);
  EXPECT_EQ(g_plotCurrent.windowData, &w.data);
}

TEST_F(PlotWindows, SizeMessagesLayTheWindowOutAndThePaneTakesTheBottom) {
  SecondView second(w);
  second.data.plotCount = 0;
  w.data.plots[0]->window->MakeRecordsCurrent();
  MoveWindow(second.hwnd, 0, 0, 500, 360, TRUE);
  RECT r{};
  GetClientRect(second.hwnd, &r);
  EXPECT_EQ(second.window->clientWidth, r.right);
  EXPECT_EQ(second.data.device->width, r.right);
  EXPECT_EQ(second.data.device->height, r.bottom);
  EXPECT_EQ(second.window->needsRepaint, 1);
  EXPECT_EQ(g_plotCurrent.windowData, &w.data);  // the handler put the set back
  second.window->AddMessagePane("message");
  EXPECT_EQ(second.data.device->height, r.bottom - w.host.paneHeight);
  second.window->AddMessagePane("again");  // one pane at a time
  ASSERT_EQ(w.host.paneTexts.size(), 1u);
  second.window->RemoveMessagePane();
  EXPECT_EQ(second.data.device->height, r.bottom);
  EXPECT_EQ(second.window->messagePane, nullptr);
}

TEST_F(PlotWindows, EventsAfterDestructionAreIgnored) {
  SecondView second(w);
  second.data.plotCount = 0;
  const int count = g_plotWindowCounters.windowCount;
  second.window->Destroy();
  EXPECT_EQ(g_plotWindowCounters.windowCount, count - 1);
  EXPECT_EQ(g_plotWindowList.Count(), 1);
  const int width = second.data.device->width;
  MoveWindow(second.hwnd, 0, 0, 520, 380, TRUE);  // WM_SIZE reaches the destroyed window
  InvalidateRect(second.hwnd, nullptr, TRUE);
  UpdateWindow(second.hwnd);                      // and WM_PAINT
  EXPECT_EQ(second.data.device->width, width);
  EXPECT_EQ(second.window->needsRepaint, 0);
  second.window->MakeCurrent();
  EXPECT_NE(g_plotWindowList.Head(), second.window);
  w.data.plots[0]->window->MakeRecordsCurrent();
}

TEST_F(PlotWindows, ActivationWritesTheWindowSelectLineWhileRecording) {
  const std::string path = w.dir.host("log.cmd");
  auto* log = new TextOutFile(path.c_str(), "t");
  g_playback.commandLog = log;
  win().OnActivateView();
  g_playback.commandLog = nullptr;
  delete log;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  char letter[4];
  PlotWindowLetterText(win().letter, letter);
  EXPECT_NE(text.str().find("Window Select_PlotWindow\n" + std::string(letter) + "\n"), std::string::npos)
      << text.str();
}

// --- plots ---------------------------------------------------------------------

class PlotList : public PlotWindows {
 protected:
  // A new x axis with its x variable.
  PlotAxis* NewAxis() {
    auto* a = new PlotAxis(nullptr);
    a->rangeMode = kRangeAuto;
    variables.push_back(MakeTrace("Time", {0, 1, 2, 3}));
    return a;
  }
  int Height(int rows) { return rows * w.data.device->charHeight; }
  std::vector<PlotTrace*> variables;
};

TEST_F(PlotList, AddingNeedsItsRowsExactly) {
  PlotDevice& d = *w.data.device;
  // Plot 0 leads a group: 5 rows; the new plot 3; topRows + 3 rows are
  // never the plots'.
  const int rows = 5 + 3 + w.data.topRows + 3;
  d.height = Height(rows);
  EXPECT_EQ(PlotWindowAddPlot(w.plot().xAxis, w.plot().xVariable, 0, kPlotAnalog, 0, 0), 1);
  d.height = Height(rows) - 1;
  EXPECT_EQ(PlotWindowAddPlot(w.plot().xAxis, w.plot().xVariable, 0, kPlotAnalog, 1, 0), 0);
  EXPECT_EQ(w.data.plotCount, 1);
  // A plot with digital rows needs 2 rows more per plot and 5 for itself.
  d.height = Height(5 + 2 + 5 + w.data.topRows + 3);
  EXPECT_EQ(PlotWindowAddPlot(w.plot().xAxis, w.plot().xVariable, 0, kPlotBoth, 0, 0), 1);
  d.height -= 1;
  EXPECT_EQ(PlotWindowAddPlot(w.plot().xAxis, w.plot().xVariable, 0, kPlotBoth, 0, 0), 0);
}

TEST_F(PlotList, APlotAddedInAGroupGoesBehindTheGroupAndDeletingTheLeaderPassesItOn) {
  PlotAxis* x1 = NewAxis();
  ASSERT_EQ(PlotWindowAddPlot(x1, variables[0], 0, kPlotAnalog, 1, 1), 1);
  ASSERT_EQ(PlotWindowAddPlot(x1, variables[0], 0, kPlotAnalog, 1, 0), 1);
  ASSERT_EQ(PlotWindowAddPlot(x1, variables[0], 0, kPlotAnalog, 1, 0), 1);
  ASSERT_EQ(w.data.plotCount, 4);  // plot 0, then the group 1..3 on x1
  Plot* members[4];
  for (int i = 0; i < 4; ++i) members[i] = w.data.plots[i];
  w.data.currentPlot = 1;
  ASSERT_EQ(PlotWindowAddPlot(x1, variables[0], 0, kPlotAnalog, 1, 0), 1);
  EXPECT_EQ(w.data.currentPlot, 4);
  EXPECT_EQ(w.data.plots[4]->xAxis, x1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.data.plots[i], members[i]);
  // The bands lie upwards in plot order, two label rows below a group.
  for (int i = 1; i < 5; ++i) EXPECT_GT(w.data.plots[i]->bottom, w.data.plots[i - 1]->top) << i;

  x1->userMin = 42;
  w.data.currentPlot = 1;
  PlotDeleteCurrent(0);
  EXPECT_EQ(w.data.plotCount, 4);
  EXPECT_EQ(w.data.plots[1], members[2]);
  EXPECT_EQ(w.data.plots[1]->startsGroup, 1);
  EXPECT_EQ(w.data.plots[1]->xAxis, x1);
  EXPECT_EQ(x1->userMin, 42);  // the shared axis lives on
  EXPECT_EQ(w.data.currentPlot, 3);
  EXPECT_EQ(w.data.labelPlot, 3);
}

// A plot that keeps a saved x axis (as the performance analysis leaves
// one) hands the plot added behind it a copy of its own: each plot frees
// what it links, so deleting both frees each saved plot once.
TEST_F(PlotList, AnAddedPlotGetsItsOwnCopyOfTheSavedXAxis) {
  Plot& first = w.plot();
  first.linkedPlots[0] = PlotXAxisHolderCopy(first);
  ASSERT_NE(first.linkedPlots[0], nullptr);
  ASSERT_EQ(PlotWindowAddPlot(first.xAxis, first.xVariable, 0, kPlotAnalog, 1, 0), 1);
  ASSERT_EQ(w.data.plotCount, 2);
  Plot* added = w.data.plots[1];
  ASSERT_NE(added->linkedPlots[0], nullptr);
  EXPECT_NE(added->linkedPlots[0], first.linkedPlots[0]);
  EXPECT_NE(added->linkedPlots[0]->xAxis, first.linkedPlots[0]->xAxis);
  ASSERT_NE(added->linkedPlots[0]->xVariable, nullptr);
  EXPECT_EQ(added->linkedPlots[0]->xVariable->pointCount, first.xVariable->pointCount);
  EXPECT_STREQ(added->linkedPlots[0]->xVariable->text, first.xVariable->text);
  // The added plot goes first; the window frees the other with its own.
  w.data.currentPlot = 1;
  PlotDeleteCurrent(0);
  EXPECT_EQ(w.data.plotCount, 1);
  EXPECT_NE(w.plot().linkedPlots[0], nullptr);
}

TEST_F(PlotList, SeparatingGivesOwnCopiesAndMovesThePlotBehindItsGroup) {
  PlotAxis* x1 = NewAxis();
  ASSERT_EQ(PlotWindowAddPlot(x1, variables[0], 0, kPlotAnalog, 1, 1), 1);
  ASSERT_EQ(PlotWindowAddPlot(x1, variables[0], 0, kPlotAnalog, 1, 0), 1);
  ASSERT_EQ(PlotWindowAddPlot(x1, variables[0], 0, kPlotAnalog, 1, 0), 1);
  Plot* second = w.data.plots[2];
  Plot* third = w.data.plots[3];
  // The last member: own copies, same place.
  w.data.currentPlot = 3;
  ASSERT_EQ(PlotSeparateX(kPlotAnalog, 1), 1);
  EXPECT_EQ(w.data.plots[3], third);
  EXPECT_EQ(third->startsGroup, 1);
  EXPECT_NE(third->xAxis, x1);
  EXPECT_NE(third->xVariable, variables[0]);
  EXPECT_STREQ(third->xVariable->text, "Time");
  // A middle member moves behind the rest of its group (here: it is the
  // last again, so it stays at 2).
  w.data.currentPlot = 2;
  ASSERT_EQ(PlotSeparateX(kPlotAnalog, 1), 1);
  EXPECT_EQ(w.data.plots[2], second);
  EXPECT_EQ(w.data.currentPlot, 2);
  // The group leader hands a copy to its follower: nothing follows plot 1
  // now, so nothing changes.
  w.data.currentPlot = 1;
  ASSERT_EQ(PlotSeparateX(kPlotAnalog, 1), 1);
  EXPECT_EQ(w.data.plots[1]->xAxis, x1);
}

TEST_F(PlotList, SeparatingAMiddleMemberMovesItToTheGroupEnd) {
  PlotAxis* x1 = NewAxis();
  ASSERT_EQ(PlotWindowAddPlot(x1, variables[0], 0, kPlotAnalog, 1, 1), 1);
  ASSERT_EQ(PlotWindowAddPlot(x1, variables[0], 0, kPlotAnalog, 1, 0), 1);
  ASSERT_EQ(PlotWindowAddPlot(x1, variables[0], 0, kPlotAnalog, 1, 0), 1);
  Plot* middle = w.data.plots[2];
  Plot* last = w.data.plots[3];
  w.data.currentPlot = 2;
  ASSERT_EQ(PlotSeparateX(kPlotAnalog, 1), 1);
  EXPECT_EQ(w.data.plots[2], last);
  EXPECT_EQ(w.data.plots[3], middle);
  EXPECT_EQ(w.data.currentPlot, 3);
  EXPECT_EQ(last->xAxis, x1);
  EXPECT_EQ(middle->startsGroup, 1);
  // The leader of a group with a follower gives the follower copies.
  w.data.currentPlot = 1;
  ASSERT_EQ(PlotSeparateX(kPlotAnalog, 1), 1);
  EXPECT_EQ(last->startsGroup, 1);
  EXPECT_NE(last->xAxis, x1);
  // No room: 0 and nothing done.
  w.data.device->height = Height(w.data.topRows + 3);
  EXPECT_EQ(PlotSeparateX(kPlotAnalog, 0), 0);
}

// A group of plots 0..2 sharing plot 0's x axis, each with one trace.
TEST_F(PlotList, RedrawOfAGroupMemberDrawsTheGroupOnlyWhenTheLabelsWiden) {
  w.AddTrace("V(a)", {0, 1, 0, 1});
  ASSERT_EQ(PlotWindowAddPlot(w.plot().xAxis, w.plot().xVariable, 0, kPlotAnalog, 1, 0), 1);
  ASSERT_EQ(PlotWindowAddPlot(w.plot().xAxis, w.plot().xVariable, 0, kPlotAnalog, 1, 0), 1);
  PlotTrace* wide = nullptr;
  for (int i = 1; i <= 2; ++i) {
    PlotAxis& y = *w.data.plots[i]->yAxes[0];
    PlotTrace* t = MakeTrace("V(b)", {0, 1, 0, 1});
    double lo, hi;
    w.host.TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr);
    y.traces[y.traceCount++] = t;
    y.rangeMode = kRangeAuto;
    wide = t;
  }
  PlotWindowLayout();
  PlotComputeAxisLayout(w.plot().xAxis, &w.plot().xVariable, w.plot().xVariable, 0);
  PlotWindowLayout();
  EXPECT_EQ(PlotRedrawGroupOf(0), 1u);
  // Plot 2's values grow to labels of many more characters.
  for (int k = 0; k < 4; ++k) wide->values.Doubles()[k] = -123456.75 * (k % 2 ? 1 : 2);
  double lo, hi;
  w.host.TraceGetRange(wide, 1, &lo, &hi, nullptr, nullptr);
  PlotAxisAutoScale(2, 0, 1);
  const int before = w.plot().xAxis->deviceStart;
  EXPECT_EQ(PlotRedrawGroupOf(0), 7u);
  EXPECT_GT(w.plot().xAxis->deviceStart, before);
}

}  // namespace plot_window_test
}  // namespace
