// The viewer's keys in kstv.ini: read at start-up, moved into and out of
// a plot window by ViewerDisplayOptions, reset to their defaults, written
// back when changed (read again by Python's own ini reader), and the
// display switches of the options dialog.
#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/window.h"
#include "plot/model/plot_records.h"
#include "plot/tests/test_host.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "zovad/app/hub_requests.h"
#include "zovad/app/viewer_document.h"
#include "zovad/settings/display_switches.h"
#include "zovad/settings/viewer_settings.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace viewer_settings_test {

// Records the warnings of the colour table as well.
class WarningHost : public tracetest::RecordingHost {
 public:
  void MessageBoxWarning(const char* text, HWND) override { boxes.push_back(std::string("Warning|") + text); }
};

class ViewerSettings : public ::testing::Test {
 protected:
  ViewerSettings() { g_plotCurrent.windowData = &data; }
  ~ViewerSettings() override { g_plotCurrent.windowData = nullptr; }
  void Load(const std::string& ini) {
    dir.write("windows/kstv.ini", ini);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Zovad", -1, nullptr, nullptr));
  }
  // Python's ini reader on the written file: the values of section|key
  // pairs, one per line.
  std::string ReadBack(const std::string& pairs) {
    const std::string script =
        "import configparser,sys\n"
        "c=configparser.ConfigParser(strict=False,interpolation=None)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1])\n"
        "for p in sys.argv[2].split(','):\n"
        "    s,k=p.split('|')\n"
        "    print(c[s].get(k,'-'))\n";
    dir.write("check.py", script);
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", dir.host("check.py"), dir.host("windows/kstv.ini"), pairs},
                                        &out),
              0);
    return out;
  }
  kstv::testing::TestDir dir;
  WarningHost host;
  PlotWindowData data;
};

TEST_F(ViewerSettings, TheColourSchemeMatchInAnyCaseGivesModeOne) {
  Load("[Zovad]\ntracecolorscheme=MaTcH\nhistndivisions=25\nhistshowstatson=OFF\n");
  ViewerDisplayOptions o;
  SetViewerOptions(&o);
  EXPECT_EQ(ViewerTraceColorScheme(), kTraceColorMatch);
  o.ApplyToWindow();
  EXPECT_EQ(data.traceColorMode, 1);
  EXPECT_EQ(data.histDivisions, 25);
  EXPECT_EQ(data.histShowStats, 0);
  // The keys the viewer keeps elsewhere take their defaults.
  EXPECT_EQ(o.autoUpdateInterval.m_value, kAutoUpdateAuto);
  EXPECT_EQ(o.autoUpdateSeconds.m_value, 1);
  EXPECT_EQ(o.autoUpdatePercent.m_value, 10);
  EXPECT_STREQ(o.prbFile.m_value, "(none)");
  EXPECT_STREQ(o.simulator.m_value, "SorvanAD");
  SetViewerOptions(nullptr);
  EXPECT_EQ(ViewerTraceColorScheme(), kTraceColorNormal);
}

TEST_F(ViewerSettings, AnotherKeysWordKeepsNormalAndIsWrittenBackAsNormal) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("configparser"), "python3");
  // "auto" belongs to AUTOUPDATEINTERVAL's words, not to this key's.
  Load("[Zovad]\ntracecolorscheme=auto\nAUTOUPDATEINTERVAL=Percent\nAUTOUPDATEPERCENT=5\n"
       "[TORNVIK]\nsimulator=Sorvan\n");
  {
    ViewerDisplayOptions o;
    EXPECT_EQ(o.traceColorScheme.m_value, kTraceColorNormal);
    EXPECT_EQ(o.traceColorScheme.m_changed, 1);
    EXPECT_EQ(o.autoUpdateInterval.m_value, kAutoUpdatePercent);
    EXPECT_EQ(o.autoUpdatePercent.m_value, 5);
    EXPECT_STREQ(o.simulator.m_value, "Sorvan");
    data.traceColorMode = 3;
    o.ApplyToWindow();
    EXPECT_EQ(data.traceColorMode, 0);
    CSettingRegistry::Get().Save(nullptr);
  }
  EXPECT_EQ(ReadBack("Zovad|tracecolorscheme,Zovad|AUTOUPDATEINTERVAL,Zovad|histndivisions"), "NORMAL\nPercent\n-\n");
}

// The live-update keys are what the requests to the simulator carry.
TEST_F(ViewerSettings, TheLiveUpdateKeysGiveTheRequestsMode) {
  struct Case {
    const char* ini;
    LiveUpdateMode::Kind kind;
    int amount;
    const char* request;
  };
  const Case cases[] = {
      {"AUTOUPDATEINTERVAL=percent\nAUTOUPDATEPERCENT=5\n", LiveUpdateMode::kPercent, 5, ".AutoUpdate. PERCENT 5"},
      {"AUTOUPDATEINTERVAL=Seconds\nAUTOUPDATESECONDS=30\n", LiveUpdateMode::kSeconds, 30, ".AutoUpdate. SECONDS 30"},
      {"", LiveUpdateMode::kAuto, 0, ".AutoUpdate. AUTO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    SetLiveUpdateMode({LiveUpdateMode::kSeconds, 99});
    Load(std::string("[Zovad]\n") + c.ini);
    ViewerDisplayOptions o;
    SetViewerOptions(&o);
    EXPECT_EQ(GetLiveUpdateMode().kind, c.kind);
    EXPECT_EQ(GetLiveUpdateMode().amount, c.amount);
    EXPECT_EQ(AutoUpdateRequestText(GetLiveUpdateMode()), c.request);
    // A change of the keys (the options dialog's) is taken up as well.
    o.autoUpdateInterval.m_value = kAutoUpdatePercent;
    o.autoUpdatePercent.m_value = 20;
    ApplyLiveUpdateSettings();
    EXPECT_EQ(AutoUpdateRequestText(GetLiveUpdateMode()), ".AutoUpdate. PERCENT 20");
    SetViewerOptions(nullptr);
  }
  SetLiveUpdateMode({});
}

TEST_F(ViewerSettings, WindowValuesGoBackAndDefaultsMarkOnlyWhatDiffered) {
  Load("[Zovad]\n");
  ViewerDisplayOptions o;
  o.ApplyToWindow();
  // The user chose 50 divisions and the sequential scheme.
  data.histDivisions = 50;
  data.traceColorMode = 2;
  o.ReadFromWindow();
  EXPECT_EQ(o.histNDivisions.m_value, 50);
  EXPECT_EQ(o.traceColorScheme.m_value, kTraceColorSequential);
  o.histNDivisions.m_changed = 0;
  o.traceColorScheme.m_changed = 0;
  o.SetDefaults();
  EXPECT_EQ(o.histNDivisions.m_value, 10);
  EXPECT_EQ(o.histNDivisions.m_changed, 1);
  EXPECT_EQ(o.traceColorScheme.m_changed, 1);
  // Defaults again: nothing differs, nothing more is marked.
  o.histNDivisions.m_changed = 0;
  o.traceColorScheme.m_changed = 0;
  o.SetDefaults();
  EXPECT_EQ(o.histNDivisions.m_changed, 0);
  EXPECT_EQ(o.traceColorScheme.m_changed, 0);
  EXPECT_EQ(o.autoUpdateInterval.m_changed, 0);
  // Statistics off and on again between two saves: unmarked.
  o.ApplyToWindow();
  data.histShowStats = 0;
  o.ReadFromWindow();
  EXPECT_EQ(o.histShowStatsOn.m_changed, 1);
  data.histShowStats = 1;
  o.ReadFromWindow();
  EXPECT_EQ(o.histShowStatsOn.m_changed, 0);
}

TEST_F(ViewerSettings, MalformedIniTextIsReportedAndTheRestStillRead) {
  Load("[Zovad]\nno equals sign on this line\nhistndivisions=40\ntracecolorscheme=\n"
       "[DISPLAY COLORS]\ntrace_1=NOTACOLOR\ntrace_2=0 0 255\n");
  ViewerDisplayOptions o;
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].find("Cannot translate color: 'NOTACOLOR'\nLeaving as BRIGHTGREEN"), std::string::npos)
      << host.boxes[0];
  EXPECT_STREQ(o.screen.keys[kColorTrace1]->Name(), "BRIGHTGREEN");
  EXPECT_EQ(o.screen.ColorValue(kColorTrace1 + 1), 255u * 65536u);
  EXPECT_EQ(o.histNDivisions.m_value, 40);
  EXPECT_EQ(o.traceColorScheme.m_value, kTraceColorNormal);
}

TEST_F(ViewerSettings, SwitchesRefuseValuesOutsideTheirRange) {
  data.traceSymbols = 1;
  EXPECT_EQ(SetTraceSymbols(3, 0), 0);
  EXPECT_EQ(data.traceSymbols, 1);
  EXPECT_EQ(SetTraceSymbols(2, 0), 1);
  EXPECT_EQ(SetTraceSymbols(2, 0), 0);  // no change
  EXPECT_EQ(data.traceSymbols, 2);
  EXPECT_EQ(SetTraceColorMode(4, 0), 0);
  EXPECT_EQ(SetTraceColorMode(-1, 0), 0);
  EXPECT_EQ(SetTraceColorMode(3, 0), 1);
  EXPECT_EQ(data.traceColorMode, 3);
  // -1 toggles an on/off value.
  data.markDataPoints = 0;
  EXPECT_EQ(SetMarkDataPoints(-1, 0), 1);
  EXPECT_EQ(data.markDataPoints, 1);
  EXPECT_EQ(SetMarkDataPoints(1, 0), 0);
  EXPECT_EQ(SetHighlightErrorStates(-1, 0), 1);
  // Display evaluation changes but answers 0.
  data.displayEval = 0;
  EXPECT_EQ(SetDisplayEvaluation(-1, 0), 0);
  EXPECT_EQ(data.displayEval, 1);
  EXPECT_EQ(SetScrollBarMode(7, 0), 0);
}

// The scroll-bar switch lays the window out again and places the bars:
// always shows the x bar of a plot whose whole range is in view and keeps
// room for it below the plot; never hides it and gives the room back.
TEST(DisplaySwitchesOnAWindow, ScrollBarModeShowsAndHidesTheBars) {
  plottest::PlotTestWindow w(480, 320, {0, 1, 2, 3});
  w.AddTrace("V(1)", {1, 2, 3, 4});
  PlotScrollBars* bars = w.plot().window->scrollObjects[0];
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(SetScrollBarMode(kChoiceAlways, 1), 1);
  EXPECT_EQ(w.data.scrollBars, kChoiceAlways);
  EXPECT_TRUE(bars->xBar && IsWindowVisible(bars->xBar));
  EXPECT_GT(PlotXBarHeight(0), 0);
  EXPECT_EQ(SetScrollBarMode(kChoiceAlways, 1), 0);
  EXPECT_EQ(SetScrollBarMode(kChoiceNever, 1), 1);
  EXPECT_FALSE(bars->xBar && IsWindowVisible(bars->xBar));
  EXPECT_EQ(PlotXBarHeight(0), 0);
  // Statistics off and on: laid out each time, a change each time.
  const int statsBefore = w.data.histShowStats;
  EXPECT_EQ(SetHistogramStatistics(-1, 1), 1);
  EXPECT_EQ(SetHistogramStatistics(-1, 1), 1);
  EXPECT_EQ(w.data.histShowStats, statsBefore);
}

}  // namespace viewer_settings_test
}  // namespace
