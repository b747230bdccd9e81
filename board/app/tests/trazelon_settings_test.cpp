// The board program's ini settings, headless in the test's process: read
// at start-up from the suite ini file (a new board's environment seeded
// from them), written at exit only when changed; the file read back by
// Python's configparser.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/document/pcb_doc.h"
#include "board/model/board_settings.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/app/window_lookup.h"
#include "common/settings.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {

using Section = std::map<std::string, std::string>;

// A section of the file as configparser reads it; none when the section is
// not there.
Section ReadSection(const std::string& path, const std::string& section) {
  std::string out;
  const int rc = kstv::testing::RunCapture(
      {kstv::testing::FindTool("python3"), "-c",
       "import configparser,sys\n"
       "c = configparser.ConfigParser(interpolation=None)\n"
       "c.optionxform = str\n"
       "c.read(sys.argv[1])\n"
       "if c.has_section(sys.argv[2]):\n"
       "    for k, v in c.items(sys.argv[2]): print(k + '\\t' + v)\n",
       path, section},
      &out, true);
  EXPECT_EQ(rc, 0) << out;
  Section values;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) values[line.substr(0, tab)] = line.substr(tab + 1);
    at = end + 1;
  }
  return values;
}

// Every registered setting as it stood before the test, put back after it,
// so that what one program run read stays out of the next test.
class KeptSettings {
 public:
  KeptSettings() {
    CSettingRegistry& registry = CSettingRegistry::Get();
    for (int i = 0; i < registry.Count(); ++i) {
      CSettingKey* s = registry.At(i);
      char text[1100] = "";
      const int changed = s->m_changed;
      s->FormatValue(text, sizeof text);
      s->m_changed = changed;
      std::string value = text;
      if (dynamic_cast<CStringSetting*>(s) != nullptr && value.size() >= 2) value = value.substr(1, value.size() - 2);
      kept_.push_back({s, value, changed});
    }
  }
  ~KeptSettings() {
    for (const Kept& k : kept_) {
      k.setting->ParseValue(k.value.c_str());
      k.setting->m_changed = k.changed;
    }
    PCBEnvironment::Application()->CopyOptionsIn(DefaultOptionsFromSettings());
  }

 private:
  struct Kept {
    CSettingKey* setting;
    std::string value;
    int changed;
  };
  std::vector<Kept> kept_;
};

class TrazelonSettings : public ::testing::Test {
 protected:
  void SetUp() override { setenv("KSTV_DISPLAY", "headless", 1); }
  void TearDown() override { ReleaseDesktop(app_); }
  // ini the suite ini file's text; null: no ini file at all.
  void Start(const char* ini) {
    PrepareDesktop(dir_, ini != nullptr ? ini : "");
    if (ini == nullptr) std::remove(dir_.host("windows/kstv.ini").c_str());
    bool started = false;
    app_ = StartProgram({}, &started);
    ASSERT_TRUE(started);
    ASSERT_NE(GetActiveBoardDoc(), nullptr);
  }
  void Stop() {
    StopProgram(app_);
    app_ = nullptr;
  }
  Section Trazelon() { return ReadSection(dir_.host("windows/kstv.ini"), "Trazelon"); }

  KeptSettings kept_;
  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
};

}  // namespace

// Switches read 1, on and Yes as on, OFF and no as off; an empty value
// keeps the default (PaintCurrentLast stays on); 274d is RS274D; Units MM
// seeds millimetres, an AutoSaveInterval of 2.9 two minutes and a
// ViewFitPercent of 90 a fit of 0.9. Nothing was changed, so the exit
// leaves the section as it was.
TEST_F(TrazelonSettings, StartUpReadsTheKeysAndExitWritesNothingUnchanged) {
  const char* ini =
      "[Trazelon]\nUnits=MM\nAutoSaveInterval=2.9\nViewFitPercent=90\nRubberbanding=OFF\nOnLineDRC=no\n"
      "DRCWarning=Yes\nOptimizeRats=1\nAutoPan=on\nPaintCurrentLast =\nPPformat=274d\nQDTPlanePercent=\n"
      "NCDzeroSuppression=Lead\n";
  Start(ini);
  // Room to spare in the registry, so no key of the program was left out.
  EXPECT_LT(CSettingRegistry::Get().Count(), CSettingRegistry::kMaxSettings);
  const PCBOptions& o = GetActiveBoardDoc()->GetDesign()->GetEnvironment().GetOptions();
  EXPECT_EQ(o.units, 2);
  EXPECT_EQ(o.autosaveInterval, 2);
  EXPECT_DOUBLE_EQ(o.zoomFit, 0.9);
  // Bits 0 AutoSave, 1 AutoPan, 3, 5 DRCWarning, 6, 7, 8, 10 OptimizeRats
  // and 11 on; 2 Rubberbanding, 4 OnLineDRC and 9 off.
  EXPECT_EQ(o.flags, 0xDEBu);
  EXPECT_EQ(g_paintCurrentLastSetting.m_value, 1);
  EXPECT_EQ(g_ppFormat.m_value, PCB_PHOTOPLOT_RS274D);
  EXPECT_EQ(g_qdtPlanePercent.m_value, 80.0);
  EXPECT_EQ(g_ncdZeroSuppression.m_value, PCB_ZEROS_LEADING);
  Stop();
  const Section expected = {{"Units", "MM"},
                            {"AutoSaveInterval", "2.9"},
                            {"ViewFitPercent", "90"},
                            {"Rubberbanding", "OFF"},
                            {"OnLineDRC", "no"},
                            {"DRCWarning", "Yes"},
                            {"OptimizeRats", "1"},
                            {"AutoPan", "on"},
                            {"PaintCurrentLast", ""},
                            {"PPformat", "274d"},
                            {"QDTPlanePercent", ""},
                            {"NCDzeroSuppression", "Lead"}};
  EXPECT_EQ(Trazelon(), expected);
  EXPECT_TRUE(ReadSection(dir_.host("windows/kstv.ini"), "KESTRAVA").empty());
}

// An unknown photoplot format keeps RS274X and writes it back at exit,
// the one key written.
TEST_F(TrazelonSettings, AnUnknownPhotoplotFormatIsWrittenBackAsRS274X) {
  Start("[Trazelon]\nPPformat=Gerber\n");
  EXPECT_EQ(g_ppFormat.m_value, PCB_PHOTOPLOT_RS274X);
  Stop();
  EXPECT_EQ(Trazelon(), (Section{{"PPformat", "RS274X"}}));
}

// Without an ini file every key keeps its default and the exit writes only
// the keys changed while the program ran, reals in the "%g" form.
TEST_F(TrazelonSettings, WithoutAnIniFileOnlyChangedKeysAreWritten) {
  Start(nullptr);
  EXPECT_EQ(g_autoPanSensitivitySetting.m_value, 1000.0);
  EXPECT_EQ(g_pinSnapSetting.m_value, 0.015);
  EXPECT_STREQ(g_unitsSetting.m_value, "mils");
  EXPECT_EQ(GetActiveBoardDoc()->GetDesign()->GetEnvironment().GetOptions().units, 1);
  // As the Options dialog leaves them: set and marked changed.
  g_autoPanSensitivitySetting.m_changed = 1;
  g_pinSnapSetting.m_changed = 1;
  g_qdtResolution.m_value = 250000;
  g_qdtResolution.m_changed = 1;
  Stop();
  EXPECT_EQ(Trazelon(), (Section{{"AutoPanSensitivity", "1000"}, {"PinSnapThreshold", "0.015"}, {"QDTResolution", "250000"}}));
}

// The Options dialog opened by Tools' Options (32837) and scripted: mm
// chosen, a rotation increment of 450 typed and "Save Settings" ticked.
// OK writes the environment keys at once, read back by configparser:
// Units "mm" and Rotation 90 (450 brought into 0 to 360); a key that is
// no option (PPformat) and the suite section stay as they were.
TEST_F(TrazelonSettings, OptionsWithSaveSettingsWriteTheEnvironmentKeys) {
  Start("[Trazelon]\nUnits=mils\nRotation=45\nPPformat=RS274D\n[KESTRAVA]\nINKVARETCMD=edit\n");
  PCBDesign* design = GetActiveBoardDoc()->GetDesign();
  std::string threshold;
  kstv::testdriver::QueueDialogScript([&threshold](HWND dialog) {
    SendDlgItemMessage(dialog, 101, BM_SETCHECK, BST_UNCHECKED, 0);
    SendDlgItemMessage(dialog, 102, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), 0);
    char text[64] = "";
    GetDlgItemText(dialog, 301, text, sizeof text);
    threshold = text;
    SetDlgItemText(dialog, 302, "450");
    SendDlgItemMessage(dialog, 208, BM_SETCHECK, BST_CHECKED, 0);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  SendMessage(app_->MainFrame()->m_hWnd, WM_COMMAND, 32837, 0);
  MSG msg{};
  for (int i = 0; i < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
    if (!app_->PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  // The default threshold 0.015 in is 0.015 x 25.4 = 0.381 mm.
  EXPECT_EQ(threshold, "0.381mm");
  EXPECT_EQ(design->GetEnvironment().GetOptions().units, 2);
  EXPECT_DOUBLE_EQ(design->GetEnvironment().GetOptions().rotationIncrement, 90.0);
  const Section written = Trazelon();
  // The suite's settings write a text key between double quotes.
  EXPECT_EQ(written.count("Units") ? written.at("Units") : "", "\"mm\"");
  EXPECT_EQ(written.count("Rotation") ? written.at("Rotation") : "", "90");
  EXPECT_EQ(written.count("PPformat") ? written.at("PPformat") : "", "RS274D");
  EXPECT_EQ(ReadSection(dir_.host("windows/kstv.ini"), "KESTRAVA"), (Section{{"INKVARETCMD", "edit"}}));
}
