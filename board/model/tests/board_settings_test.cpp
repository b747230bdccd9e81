// The board editor's own ini keys: their sections, kinds and defaults as
// the ini file shows them, the names of the choice keys, and the Options
// dialog's write-back read back from the file by Python's configparser.
#include "board/model/board_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace board_settings_test {

const CSettingKey* Registered(const char* key, const char* section) {
  CSettingRegistry& registry = CSettingRegistry::Get();
  const CSettingKey* found = nullptr;
  for (int i = 0; i < registry.Count(); ++i) {
    const CSettingKey* s = registry.At(i);
    const bool sameSection = section == nullptr ? s->m_section == nullptr
                                                : s->m_section != nullptr && std::strcmp(s->m_section, section) == 0;
    if (std::strcmp(s->m_keyName, key) == 0 && sameSection) found = s;
  }
  return found;
}

// The value as the ini file would get it, the setting left as it was.
std::string Written(CSettingKey* setting) {
  char text[1024] = "";
  const int changed = setting->m_changed;
  setting->FormatValue(text, sizeof text);
  setting->m_changed = changed;
  return text;
}

// Every key this module keeps, in the program's section ("Trazelon") or
// in "KESTRAVA", with its default as written to the ini file (the texts
// straight from the key tables: text keys quoted, switches ON/OFF, reals
// in the "%g" form, choices by their first name in capitals).
TEST(BoardSettings, EveryKeyWithItsSectionAndDefault) {
  const struct {
    const char* key;
    const char* section;
    const char* written;
  } keys[] = {
      {"Units", nullptr, "\"mils\""},
      {"Rotation", nullptr, "90"},
      {"PinSnapThreshold", nullptr, "0.015"},
      {"ZoomFactor", nullptr, "2"},
      {"ViewFitPercent", nullptr, "90"},
      {"AutoPanSensitivity", nullptr, "1000"},
      {"AutoPanSize", nullptr, "1"},
      {"CoarsePanDelta", nullptr, "25"},
      {"FinePanDeltaA", nullptr, "1"},
      {"AutoSaveInterval", nullptr, "5"},
      {"Rubberbanding", nullptr, "ON"},
      {"OnLineDRC", nullptr, "ON"},
      {"DRCWarning", nullptr, "OFF"},
      {"PlacementCrosshair", nullptr, "ON"},
      {"OptimizeRats", nullptr, "OFF"},
      {"AutoPan", nullptr, "OFF"},
      {"AutoSave", nullptr, "ON"},
      {"UnitBestRepresentation", nullptr, "OFF"},
      {"AutoCompleteQDT", nullptr, "ON"},
      {"AutomaticLoopRemoval", nullptr, "ON"},
      {"AutoECOCheck", nullptr, "ON"},
      {"UsrFPLib", nullptr, "\"usr.flb\""},
      {"PaintStyle", nullptr, "\"fill\""},
      {"PaintPasses", nullptr, "\"onePass\""},
      {"PaintCurrentLast ", nullptr, "ON"},
      {"PrintTheViewBorderSpacing", nullptr, "0.25"},
      {"DXFUnits", nullptr, "\"inch\""},
      {"DXFUnitMultiple", nullptr, "\"1.0\""},
      {"DXFTextOut", nullptr, "\"text\""},
      {"DXFLineEnds", nullptr, "\"blocks\""},
      {"PcbFPBrowserAdvanced", nullptr, "OFF"},
      {"ProcessNextFindInDesign", nullptr, "ON"},
      {"NCDintegerDigits", nullptr, "2"},
      {"NCDdecimalDigits", nullptr, "4"},
      {"PPintegerDigits", nullptr, "2"},
      {"PPdecimalDigits", nullptr, "4"},
      {"NCDmetricUnits", nullptr, "OFF"},
      {"NCDsortX", nullptr, "OFF"},
      {"NCDregenerateJobs", nullptr, "ON"},
      {"PPuseG54", nullptr, "ON"},
      {"PPuseG04", nullptr, "ON"},
      {"PPuseG75", nullptr, "ON"},
      {"PPmetricUnits", nullptr, "OFF"},
      {"PRNprintBW", nullptr, "OFF"},
      {"PRNviewFit", nullptr, "ON"},
      {"NCDzeroSuppression", nullptr, "TRAILING"},
      {"PPzeroSuppression", nullptr, "TRAILING"},
      {"PPformat", nullptr, "RS274X"},
      {"QDTGenericExe", nullptr, "OFF"},
      {"QDTResolution", nullptr, "1000000"},
      {"QDTPlanePercent", nullptr, "80"},
      {"AutoRouter", nullptr, "\"\""},
      {"EditRouter", nullptr, "\"\""},
      {"QDTCmd", "KESTRAVA", "\"\""},
      {"BOMATTRS", "KESTRAVA", "\"@PKGTYPE,@VALUE\""},
      {"BOMOUTPUTTYPE", "KESTRAVA", "\"Text\""},
      {"COMPDESCFILE", "KESTRAVA", "\"user.cdf\""},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    CSettingKey* setting = const_cast<CSettingKey*>(Registered(k.key, k.section));
    ASSERT_NE(setting, nullptr);
    if (k.section != nullptr) EXPECT_EQ(setting->m_flags, 0);
    EXPECT_EQ(Written(setting), k.written);
  }
}

// The names of the choice keys, any letter case; a name of neither table
// keeps the value and marks the key changed so that the exit writes a
// valid name.
TEST(BoardSettings, ChoiceKeysReadTheirNames) {
  const struct {
    CEnumSetting* setting;
    const char* text;
    int value;
    int changed;
  } cases[] = {
      {&g_ppFormat, "274d", PCB_PHOTOPLOT_RS274D, 0},  {&g_ppFormat, "rs274D", PCB_PHOTOPLOT_RS274D, 0},
      {&g_ppFormat, "274", PCB_PHOTOPLOT_RS274D, 0},   {&g_ppFormat, "d", PCB_PHOTOPLOT_RS274D, 0},
      {&g_ppFormat, "274X", PCB_PHOTOPLOT_RS274X, 0},  {&g_ppFormat, "x", PCB_PHOTOPLOT_RS274X, 0},
      {&g_ppFormat, "RS-274X", PCB_PHOTOPLOT_RS274X, 1},
      {&g_ncdZeroSuppression, "None", PCB_ZEROS_NONE, 0},
      {&g_ncdZeroSuppression, "0", PCB_ZEROS_NONE, 0},
      {&g_ncdZeroSuppression, "LEAD", PCB_ZEROS_LEADING, 0},
      {&g_ncdZeroSuppression, "l", PCB_ZEROS_LEADING, 0},
      {&g_ppZeroSuppression, "trail", PCB_ZEROS_TRAILING, 0},
      {&g_ppZeroSuppression, "usedecimalpoints", PCB_ZEROS_DECIMAL_POINT, 0},
      {&g_ppZeroSuppression, "D", PCB_ZEROS_DECIMAL_POINT, 0},
      {&g_ppZeroSuppression, "zeros", PCB_ZEROS_TRAILING, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting->m_keyName) + "=" + c.text);
    const int before = c.setting->m_value;
    c.setting->m_value = c.changed ? c.value : 0;
    c.setting->m_changed = 0;
    c.setting->ParseValue(c.text);
    EXPECT_EQ(c.setting->m_value, c.value);
    EXPECT_EQ(c.setting->m_changed, c.changed);
    c.setting->m_value = before;
    c.setting->m_changed = 0;
  }
  // Written back by the first name of the value, in capitals.
  g_ppZeroSuppression.m_value = PCB_ZEROS_DECIMAL_POINT;
  EXPECT_EQ(Written(&g_ppZeroSuppression), "USEDECIMALPOINTS");
  g_ppFormat.m_value = PCB_PHOTOPLOT_RS274D;
  EXPECT_EQ(Written(&g_ppFormat), "RS274D");
  g_ppZeroSuppression.m_value = PCB_ZEROS_TRAILING;
  g_ppFormat.m_value = PCB_PHOTOPLOT_RS274X;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The keys of a section in file order, as configparser reads them.
Pairs SectionOf(const std::string& path, const std::string& section) {
  std::string out;
  const int rc = kstv::testing::RunCapture(
      {kstv::testing::FindTool("python3"), "-c",
       "import configparser,sys\n"
       "c = configparser.ConfigParser(interpolation=None)\n"
       "c.optionxform = str\n"
       "c.read(sys.argv[1])\n"
       "for k, v in c.items(sys.argv[2]): print(k + '\\t' + v)\n",
       path, section},
      &out, true);
  EXPECT_EQ(rc, 0) << out;
  Pairs pairs;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) pairs.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    at = end + 1;
  }
  return pairs;
}

// "Save Settings": every environment key is written at once, in its order,
// from the options' fields (fractions as percents, whole numbers as reals
// in the "%g" form); OptimizeRats is not among them. A fit fraction of 0.9
// is stored as 90, and 90 read back seeds 0.9 again.
TEST(BoardSettings, SavedOptionsGoToTheIniFileInTheirOrder) {
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "");
  PCBOptions saved = DefaultOptionsFromSettings();
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Trazelon", -1, nullptr, nullptr));

  PCBOptions options = saved;
  options.units = 2;
  options.rotationIncrement = 45.0;
  options.autosaveInterval = 2;
  options.zoomFit = 0.9;
  options.panCoarse = 0.3;
  options.autopanHotZone = 4;
  options.flags = PCB_OPT_AUTOSAVE | PCB_OPT_DRC_SOUND | PCB_OPT_BEST_REP | PCB_OPT_OPTIMIZE_RATS | 0x8;
  EXPECT_TRUE(SaveOptionsToSettings(options, 2, 2, 0));
  const Pairs expected = {
      {"Units", "\"mm\""},
      {"Rotation", "45"},
      {"PinSnapThreshold", "0.015"},
      {"AutoSaveInterval", "2"},
      {"AutoSave", "ON"},
      {"ZoomFactor", "2"},
      {"ViewFitPercent", "90"},
      {"AutoPanSensitivity", "1000"},
      {"AutoPanSize", "4"},
      {"CoarsePanDelta", "30"},
      {"FinePanDeltaA", "1"},
      {"Rubberbanding", "OFF"},
      {"AutoCompleteQDT", "OFF"},
      {"AutoECOCheck", "OFF"},
      {"AutomaticLoopRemoval", "OFF"},
      {"OnLineDRC", "OFF"},
      {"DRCWarning", "ON"},
      {"AutoPan", "OFF"},
      {"PlacementCrosshair", "OFF"},
      {"UnitBestRepresentation", "ON"},
      {"PaintPasses", "\"Formal\""},
      {"PaintStyle", "\"outline\""},
      {"PaintCurrentLast", "OFF"},
  };
  EXPECT_EQ(SectionOf(dir.host("windows/kstv.ini"), "Trazelon"), expected);
  // Each key was written at once, so nothing is left for the exit.
  for (const CSettingKey* s : {static_cast<CSettingKey*>(&g_viewFitSetting), static_cast<CSettingKey*>(&g_drcWarningSetting),
                               static_cast<CSettingKey*>(&g_unitsSetting)})
    EXPECT_EQ(s->m_changed, 0) << s->m_keyName;
  // The new environment seeds from the keys as they now stand.
  const PCBOptions seeded = DefaultOptionsFromSettings();
  EXPECT_EQ(seeded.units, 2);
  EXPECT_DOUBLE_EQ(seeded.zoomFit, 0.9);
  EXPECT_DOUBLE_EQ(seeded.panCoarse, 0.3);
  EXPECT_EQ(seeded.autosaveInterval, 2);
  EXPECT_EQ(seeded.flags, PCB_OPT_AUTOSAVE | PCB_OPT_DRC_SOUND | PCB_OPT_BEST_REP | 0x8u);

  // The program's settings as they were, written back the same way.
  dir.write("windows/kstv.ini", "");
  EXPECT_TRUE(SaveOptionsToSettings(saved, 1, 1, 1));
  EXPECT_EQ(DefaultOptionsFromSettings().flags, saved.flags);
  EXPECT_STREQ(g_unitsSetting.m_value, "mils");
  EXPECT_STREQ(g_paintPassesSetting.m_value, "onePass");
}

}  // namespace board_settings_test
}  // namespace
