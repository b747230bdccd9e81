// The part window in this process, headless, as a child of the model
// editor's frame: its title for every kind, its panes, labels and their
// places, the marks of the selected specs, the edits a double-click or
// Enter opens, Tab, sizing, activation, the close box and the plot
// windows' captions. Expected lines are the kinds' tables read by hand
// (the diode's: IS, N, RS, IKF govern by Forward Current, CJO, M, VJ by
// Junction Capacitance, ISR, NR by Reverse Leakage, BV, IBV by Reverse
// Breakdown, TT by Reverse Recovery; XTI, EG, FC by none).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "parts/app/parts_frame.h"
#include "parts/kinds/opamp.h"
#include "parts/kinds/vcomp.h"
#include "parts/library/device_kinds.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "parts/view/part_window.h"
#include "parts/view/tests/support/window_texts.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "winlayer/wl_app.h"

namespace {
namespace part_window_test {

namespace td = kstv::testdriver;
using partwindowtest::Lines;
using partwindowtest::Text;

std::unique_ptr<device> NewPart(int kind, int polarity, const char* name) {
  registerPartsKinds();
  std::unique_ptr<device> part(findDeviceKind(kind)(name, polarity));
  part->setKind(kind, polarity, 0);
  part->setModified(0);
  return part;
}

// A child's place in its parent's client coordinates.
RECT PlaceIn(HWND child, HWND parent) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(parent, &a);
  ScreenToClient(parent, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

std::vector<std::string> g_frameCommands;
LRESULT RecorderProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_COMMAND) g_frameCommands.push_back(std::to_string(wp & 0xFFFF));
  return DefWindowProc(w, message, wp, lp);
}

// The spec and parameter dialogs as the part opens them: which curve or
// parameter, and a new value for an OK'd parameter.
struct RecordingDialogs : specEntryDialogs, paramEditDialog {
  std::vector<std::string> calls;
  int editPoints(specCurve& curve, device*) override {
    calls.push_back(std::string("points ") + curve.title);
    return 2;
  }
  int editValues(specCurve& curve, device*) override {
    calls.push_back(std::string("values ") + curve.title);
    return 2;
  }
  int run(modelParam& param, bool& changed) override {
    calls.push_back(std::string("param ") + param.name);
    param.value = 2e-14;
    changed = true;
    return 1;
  }
};

class PartWindowTest : public ::testing::Test, public ptPartWindowHost {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    app_ = std::make_unique<wlApp>(nullptr, nullptr, SW_SHOWNORMAL);
    frame_ = std::make_unique<ptFrameWindow>("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
    ASSERT_NE(frame_->window(), nullptr);
    MoveWindow(frame_->window(), 0, 0, 640, 480, TRUE);
    WNDCLASS wc{};
    wc.lpfnWndProc = &RecorderProc;
    wc.lpszClassName = "PartWindowTestRecorder";
    RegisterClass(&wc);
    recorder_ = CreateWindow("PartWindowTestRecorder", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    g_frameCommands.clear();
    useSpecEntryDialogs(&dialogs_);
    useParamEditDialog(&dialogs_);
    part_ = NewPart(kKindDiode, 1, "D1N4148");
  }
  void TearDown() override {
    window_.reset();
    useSpecEntryDialogs(nullptr);
    useParamEditDialog(nullptr);
    DestroyWindow(recorder_);
    frame_.reset();
    td::ClearMessageBoxLog();
    app_.reset();
    DesktopReset();
  }

  // ptPartWindowHost
  HWND frameWindow() override { return recorder_; }
  HWND mdiClient() override { return frame_->m_mdiClient; }
  device* currentPart() override { return part_.get(); }
  void enablePlotMenus() override { log_.push_back("enable"); }
  void disablePlotMenus() override { log_.push_back("disable"); }
  void retitlePlotWindows() override { log_.push_back("retitle " + part_->name); }

  void Open() {
    window_ = std::make_unique<ptPartWindow>(*this);
    ASSERT_TRUE(window_->open(part_->name.c_str(), *part_));
    window_->fillPanes(*part_);
    td::RunUntilIdle();
  }
  // What the list box tells its parent.
  void Notify(HWND list, WORD code) {
    SendMessage(window_->window(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(list)), code),
                reinterpret_cast<LPARAM>(list));
  }
  void SelectSpecs(std::initializer_list<int> lines) {
    HWND list = window_->specList();
    SendMessage(list, LB_SETSEL, FALSE, -1);
    for (int line : lines) SendMessage(list, LB_SETSEL, TRUE, line);
    Notify(list, LBN_SELCHANGE);
  }
  std::vector<std::string> Marked() {
    std::vector<std::string> out;
    for (const std::string& line : Lines(window_->paramList()))
      if (line.find('*') != std::string::npos) out.push_back(line.substr(0, line.find('*')));
    std::sort(out.begin(), out.end());
    return out;
  }

  kstv::testing::TestDir dir_;
  std::unique_ptr<wlApp> app_;
  std::unique_ptr<ptFrameWindow> frame_;
  HWND recorder_ = nullptr;
  RecordingDialogs dialogs_;
  std::unique_ptr<device> part_;
  std::unique_ptr<ptPartWindow> window_;
  std::vector<std::string> log_;
};

TEST(PartWindowTitle, NamesThePartAndItsKind) {
  struct Case {
    int kind, polarity;
    const char* title;
  } cases[] = {
      {kKindDiode, 1, "X1 (DIODE)"},         {kKindBipolar, 1, "X1 (NPN)"},
      {kKindBipolar, -1, "X1 (PNP)"},        {kKindJfet, 1, "X1 (NJF)"},
      {kKindJfet, -1, "X1 (PJF)"},           {kKindMosfet, 1, "X1 (NMOS)"},
      {kKindMosfet, -1, "X1 (PMOS)"},        {kKindCore, 1, "X1 (CORE)"},
      {kKindIgbt, 1, "X1 (NIGBT)"},          {kKindIgbt, -1, "X1 (PIGBT)"},
      {kKindRegulator, 1, "X1 (VOLT. REGULATOR)"}, {kKindReference, 1, "X1 (VOLT. REFERENCE)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto part = NewPart(c.kind, c.polarity, "X1");
    EXPECT_EQ(partWindowTitle("X1", *part), c.title);
  }
  // The macromodels name their input stage and compensation or output.
  struct Macro {
    int technology, input, compensation;
    const char* title;
  } amps[] = {
      {OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL, "U1 (OPAMP,NPN,INTCMP)"},
      {OPAMP_BIPOLAR, OPAMP_PNP, OPAMP_EXTERNAL, "U1 (OPAMP,PNP,EXTCMP)"},
      {OPAMP_JFET, OPAMP_NJF, OPAMP_INTERNAL, "U1 (OPAMP,NJF,INTCMP)"},
      {OPAMP_JFET, OPAMP_PJF, OPAMP_EXTERNAL, "U1 (OPAMP,PJF,EXTCMP)"},
      {OPAMP_BIPOLAR, 9, OPAMP_INTERNAL, "U1 (OPAMP,INTCMP)"},
  };
  for (const Macro& m : amps) {
    opamp amp("U1", m.technology, m.input, m.compensation);
    EXPECT_EQ(partWindowTitle("U1", amp), m.title);
  }
  opamp amp("U1", OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
  amp.compensation = 0;
  EXPECT_EQ(partWindowTitle("U1", amp), "U1 (OPAMP,NPN,");
  struct Comp {
    int input, output;
    const char* title;
  } comps[] = {
      {kVcompNpnInput, kVcompOutputToSupply, "U2 (VCOMP,NPN,GND)"},
      {kVcompPnpInput, kVcompOutputGroundPin, "U2 (VCOMP,PNP,FLOAT)"},
  };
  for (const Comp& c : comps) {
    vcomp comp("U2", c.input, c.output);
    EXPECT_EQ(partWindowTitle("U2", comp), c.title);
  }
  auto odd = NewPart(kKindDiode, 1, "X1");
  odd->kind = 42;
  EXPECT_EQ(partWindowTitle("X1", *odd), "X1 (unknown type)");
}

TEST(PlotWindowCaption, CarriesThePartNameAndGivesBackItsSpec) {
  auto part = NewPart(kKindDiode, 1, "D-1");
  EXPECT_EQ(plotWindowCaption(nullptr, "Forward Current"), "NONAME - Forward Current");
  EXPECT_EQ(plotWindowCaption(part.get(), "Forward Current"), "D-1 - Forward Current");
  // A dash of the name not followed by a blank is not the separator.
  EXPECT_EQ(traceTitleOfCaption(plotWindowCaption(part.get(), "Forward Current")), "Forward Current");
  // Nor are two of them: the separator is the first dash with a blank
  // behind it, wherever it stands, so the curve is still found.
  part->setName("A-B-C");
  EXPECT_EQ(traceTitleOfCaption(plotWindowCaption(part.get(), "Forward Current")), "Forward Current");
  // A caption without a dash is its own spec title.
  EXPECT_EQ(traceTitleOfCaption("Forward Current"), "Forward Current");
}

TEST(PlotWindowCaption, ActivatingAPlotWindowShowsItsSpecsPoints) {
  auto part = NewPart(kKindDiode, 1, "D1");
  const double xs[] = {0.5, 0.6, 0.7}, ys[] = {1e-6, 1e-5, 1e-4};
  part->specs->setPoints(1, xs, ys, 3);  // Junction Capacitance
  plotRecordWindows windows;
  useTracePlotWindows(&windows);
  ASSERT_TRUE(windows.open("D1 - Forward Current"));
  ASSERT_TRUE(windows.open("D1 - Junction Capacitance"));
  // No part: nothing is shown.
  makePlotSpecCurrent(nullptr, windows.caption(0).c_str());
  EXPECT_TRUE(windows.dataX(0).empty());
  makePlotSpecCurrent(part.get(), windows.caption(0).c_str());
  EXPECT_EQ(windows.dataX(0), (std::vector<double>{0.5, 0.6, 0.7}));
  EXPECT_EQ(windows.dataY(0), (std::vector<double>{1e-6, 1e-5, 1e-4}));
  useTracePlotWindows(nullptr);
}

TEST_F(PartWindowTest, OpensMaximisedWithTheSpecListTheParameterListAndTheirLabels) {
  Open();
  HWND w = window_->window();
  ASSERT_NE(w, nullptr);
  char cls[64] = "";
  GetClassName(w, cls, sizeof cls);
  EXPECT_STREQ(cls, "ptChildWindow");
  EXPECT_EQ(GetParent(w), frame_->m_mdiClient);
  EXPECT_EQ(Text(w), "D1N4148 (DIODE)");
  EXPECT_STREQ(window_->title(), "D1N4148 (DIODE)");
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_EQ(window_->active(), 1);

  RECT client{};
  GetClientRect(w, &client);
  const int pane = (client.right - 30) / 2, height = client.bottom - 50;
  EXPECT_EQ(window_->paneWidth(), pane);
  const RECT specs = PlaceIn(window_->specList(), w), params = PlaceIn(window_->paramList(), w);
  EXPECT_EQ(specs.left, 10);
  EXPECT_EQ(specs.top, 25);
  EXPECT_EQ(specs.right - specs.left, pane);
  // The list box keeps whole lines: the height asked for, less what a
  // line does not fill.
  const int lineHeight = static_cast<int>(SendMessage(window_->specList(), LB_GETITEMHEIGHT, 0, 0));
  EXPECT_LE(specs.bottom - specs.top, height);
  EXPECT_GT(specs.bottom - specs.top, height - lineHeight);
  EXPECT_EQ(params.left, pane + 20);
  EXPECT_EQ(params.top, 25);
  EXPECT_EQ(params.right - params.left, pane);
  // Control ids of the layer's list boxes carry the high byte D0.
  EXPECT_EQ(GetDlgCtrlID(window_->specList()) >> 8, 0xD0);
  EXPECT_EQ(GetDlgCtrlID(window_->paramList()), GetDlgCtrlID(window_->specList()) + 1);
  EXPECT_NE(GetWindowLong(window_->specList(), GWL_STYLE) & LBS_EXTENDEDSEL, 0);
  EXPECT_NE(GetWindowLong(window_->paramList(), GWL_STYLE) & LBS_SORT, 0);

  // The labels sit above the lists, one dialog base unit high.
  const int unitY = static_cast<int>((static_cast<DWORD>(GetDialogBaseUnits()) >> 16) & 0xFFFF);
  std::vector<std::string> labels;
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    GetClassName(c, cls, sizeof cls);
    if (std::string(cls) != "static" && std::string(cls) != "Static" && std::string(cls) != "STATIC") continue;
    const RECT r = PlaceIn(c, w);
    labels.push_back(Text(c) + "@" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                     std::to_string(r.bottom - r.top));
    EXPECT_EQ(GetDlgCtrlID(c) >> 12, 0xB);
  }
  const std::string top = std::to_string(21 - unitY) + "," + std::to_string(unitY);
  EXPECT_EQ(labels, (std::vector<std::string>{"Model Spec:@10," + top, "Parameters:@" + std::to_string(pane + 20) +
                                                                            "," + top}));

  // The spec titles in the kind's order, the first selected; the
  // parameters sorted with no mark yet.
  EXPECT_EQ(Lines(window_->specList()),
            (std::vector<std::string>{"Forward Current", "Junction Capacitance", "Reverse Leakage",
                                      "Reverse Breakdown", "Reverse Recovery"}));
  EXPECT_EQ(SendMessage(window_->specList(), LB_GETSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(window_->specList(), LB_GETSELCOUNT, 0, 0), 1);
  const std::vector<std::string> params0 = Lines(window_->paramList());
  ASSERT_EQ(params0.size(), 15u);
  EXPECT_TRUE(std::is_sorted(params0.begin(), params0.end()));
  EXPECT_TRUE(Marked().empty());
  for (const char* line : {"IS\t10.000E-15", "CJO\t1.0000E-12", "TT\t5.0000E-9", "BV\t100"})
    EXPECT_NE(std::find(params0.begin(), params0.end(), line), params0.end()) << line;
  EXPECT_EQ(GetFocus(), window_->specList());
}

TEST_F(PartWindowTest, SelectedSpecsMarkEveryParameterAnyOfThemGoverns) {
  Open();
  SelectSpecs({1});
  EXPECT_EQ(Marked(), (std::vector<std::string>{"CJO", "M", "VJ"}));
  SelectSpecs({0, 3});
  EXPECT_EQ(Marked(), (std::vector<std::string>{"BV", "IBV", "IKF", "IS", "N", "RS"}));
  // A marked line keeps its value behind the mark.
  const std::vector<std::string> lines = Lines(window_->paramList());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "IS*\t10.000E-15"), lines.end());
  // Focus changes leave the marks alone.
  Notify(window_->specList(), LBN_KILLFOCUS);
  EXPECT_EQ(Marked().size(), 6u);
  // The mouse selects as the list box does: a click on Reverse Recovery.
  RECT item{};
  SendMessage(window_->specList(), LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item));
  SendMessage(window_->specList(), LB_SETSEL, FALSE, -1);
  td::Click(window_->specList(), item.left + 5, (item.top + item.bottom) / 2);
  td::RunUntilIdle();
  EXPECT_EQ(Marked(), (std::vector<std::string>{"TT"}));
  // The keyboard: Up moves the caret to Reverse Breakdown and Ctrl+Space
  // adds it, so its BV and IBV join Reverse Recovery's TT.
  td::SendKey(window_->specList(), VK_UP, 0);
  td::SendKeyChord(window_->specList(), VK_SPACE, ' ', FCONTROL);
  td::RunUntilIdle();
  EXPECT_EQ(SendMessage(window_->specList(), LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_EQ(Marked(), (std::vector<std::string>{"BV", "IBV", "TT"}));
}

TEST_F(PartWindowTest, ADoubleClickOrEnterOpensTheEditorOfOneSpecOnly) {
  Open();
  SelectSpecs({3});
  Notify(window_->specList(), LBN_DBLCLK);
  // Enter in the spec list: the same editor, the key handled (-2).
  EXPECT_EQ(SendMessage(window_->window(), WM_VKEYTOITEM, MAKEWPARAM(VK_RETURN, 0),
                        reinterpret_cast<LPARAM>(window_->specList())),
            -2);
  SelectSpecs({0});
  Notify(window_->specList(), LBN_DBLCLK);
  EXPECT_EQ(dialogs_.calls,
            (std::vector<std::string>{"values Reverse Breakdown", "values Reverse Breakdown", "points Forward Current"}));
  // Two specs selected: neither a double-click nor Enter opens anything.
  dialogs_.calls.clear();
  SelectSpecs({0, 1});
  Notify(window_->specList(), LBN_DBLCLK);
  SendMessage(window_->window(), WM_VKEYTOITEM, MAKEWPARAM(VK_RETURN, 0),
              reinterpret_cast<LPARAM>(window_->specList()));
  EXPECT_TRUE(dialogs_.calls.empty());
  // Any other key gets the list box's own handling.
  EXPECT_EQ(SendMessage(window_->window(), WM_VKEYTOITEM, MAKEWPARAM('A', 0),
                        reinterpret_cast<LPARAM>(window_->specList())),
            -1);
}

TEST_F(PartWindowTest, ADoubleClickOnAParameterEditsItsValueAndRewritesItsLine) {
  Open();
  SelectSpecs({0});
  HWND params = window_->paramList();
  const int is = static_cast<int>(SendMessage(params, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>("IS*\t10.000E-15")));
  ASSERT_GE(is, 0);
  SendMessage(params, LB_SETCURSEL, static_cast<WPARAM>(is), 0);
  Notify(params, LBN_DBLCLK);
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"param IS"}));
  EXPECT_EQ(part_->paramValue(0), 2e-14);
  EXPECT_EQ(part_->modified, 1);
  // Rewritten in place with the spec selection's mark, in the model
  // text's number form (four digits behind the first, exponent a multiple
  // of 3): 2e-14 is 20.000E-15.
  char line[64] = "";
  SendMessage(params, LB_GETTEXT, static_cast<WPARAM>(is), reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "IS*\t20.000E-15");
  // Enter edits the same way, but writes the line without marks.
  EXPECT_EQ(SendMessage(window_->window(), WM_VKEYTOITEM, MAKEWPARAM(VK_RETURN, 0), reinterpret_cast<LPARAM>(params)),
            -2);
  SendMessage(params, LB_GETTEXT, static_cast<WPARAM>(is), reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "IS\t20.000E-15");
  EXPECT_EQ(dialogs_.calls.size(), 2u);
  // No line selected: nothing happens.
  SendMessage(params, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  Notify(params, LBN_DBLCLK);
  EXPECT_EQ(dialogs_.calls.size(), 2u);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(PartWindowTest, TabMovesTheFocusBetweenTheListsAndTheWindowGivesItToTheFocusList) {
  Open();
  EXPECT_EQ(SendMessage(window_->window(), WM_VKEYTOITEM, MAKEWPARAM(VK_TAB, 0),
                        reinterpret_cast<LPARAM>(window_->specList())),
            -2);
  EXPECT_EQ(GetFocus(), window_->paramList());
  EXPECT_EQ(window_->focusList(), window_->paramList());
  // The focus coming back to the window goes on to the list that had it.
  SetFocus(frame_->window());
  SetFocus(window_->window());
  EXPECT_EQ(GetFocus(), window_->paramList());
  SendMessage(window_->window(), WM_VKEYTOITEM, MAKEWPARAM(VK_TAB, 0), reinterpret_cast<LPARAM>(window_->paramList()));
  EXPECT_EQ(GetFocus(), window_->specList());
  // A click that gives a list the focus makes it the focus list.
  Notify(window_->paramList(), LBN_SETFOCUS);
  EXPECT_EQ(window_->focusList(), window_->paramList());
}

TEST_F(PartWindowTest, SizingMovesBothPanesAndTheMinimumSizeHolds) {
  Open();
  HWND w = window_->window();
  SendMessage(frame_->m_mdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(w), 0);
  MoveWindow(w, 0, 0, 330, 260, TRUE);
  td::RunUntilIdle();
  RECT client{};
  GetClientRect(w, &client);
  const int pane = (client.right - 30) / 2;
  EXPECT_EQ(window_->paneWidth(), pane);
  const RECT params = PlaceIn(window_->paramList(), w);
  EXPECT_EQ(params.left, pane + 20);
  EXPECT_EQ(params.right - params.left, pane);
  const int lineHeight = static_cast<int>(SendMessage(window_->paramList(), LB_GETITEMHEIGHT, 0, 0));
  EXPECT_LE(params.bottom - params.top, client.bottom - 50);
  EXPECT_GT(params.bottom - params.top, client.bottom - 50 - lineHeight);

  const LONG units = GetDialogBaseUnits();
  const int unitX = static_cast<int>(units & 0xFFFF), unitY = static_cast<int>((static_cast<DWORD>(units) >> 16) & 0xFFFF);
  MINMAXINFO info{};
  SendMessage(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 45 * unitX / 2);
  EXPECT_EQ(info.ptMinTrackSize.y, 4 * unitY + 50);
  // Minimised: the panes stay where they were.
  ShowWindow(w, SW_MINIMIZE);
  td::RunUntilIdle();
  EXPECT_EQ(window_->paneWidth(), pane);
}

TEST_F(PartWindowTest, ActivationGreysThePlotCommandsAndTheCloseBoxAsksTheFrame) {
  Open();
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefMDIChildProc;
  wc.lpszClassName = "PartWindowTestPlot";
  RegisterClass(&wc);
  MDICREATESTRUCT mcs{"PartWindowTestPlot", "D1N4148 - Forward Current", nullptr, 0, 0, 200, 150, 0, 0};
  HWND plot =
      reinterpret_cast<HWND>(SendMessage(frame_->m_mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  ASSERT_NE(plot, nullptr);
  td::RunUntilIdle();
  EXPECT_EQ(window_->active(), 0);
  SendMessage(frame_->m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window_->window()), 0);
  td::RunUntilIdle();
  EXPECT_EQ(window_->active(), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"enable", "disable"}));

  // The close box: Window Close to the frame, the window itself stays.
  SendMessage(window_->window(), WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  EXPECT_TRUE(IsWindow(window_->window()));
  EXPECT_EQ(g_frameCommands, (std::vector<std::string>{"1793"}));
  SendMessage(frame_->m_mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(plot), 0);
}

TEST_F(PartWindowTest, RenameRetitlesTheWindowAndThePlotWindowsAndCloseTakesItAllDown) {
  Open();
  part_->setName("D1N914");
  window_->rename("D1N914");
  EXPECT_EQ(Text(window_->window()), "D1N914 (DIODE)");
  EXPECT_EQ(log_, (std::vector<std::string>{"retitle D1N914"}));
  HWND w = window_->window(), specs = window_->specList(), params = window_->paramList();
  window_->closeWindow();
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(IsWindow(specs));
  EXPECT_FALSE(IsWindow(params));
  EXPECT_EQ(window_->window(), nullptr);
  EXPECT_EQ(window_->specList(), nullptr);
  EXPECT_EQ(window_->title(), nullptr);
  EXPECT_EQ(GetWindow(frame_->m_mdiClient, GW_CHILD), nullptr);
}

TEST_F(PartWindowTest, WithoutAnMdiClientTheWindowIsNotMadeAndTheUserIsTold) {
  HWND client = frame_->m_mdiClient;
  frame_->m_mdiClient = nullptr;
  ptPartWindow window(*this);
  EXPECT_FALSE(window.open("D1N4148", *part_));
  frame_->m_mdiClient = client;
  EXPECT_EQ(window.window(), nullptr);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Unable to create application window"), std::string::npos)
      << td::MessageBoxLog()[0];
}

}  // namespace part_window_test
}  // namespace
