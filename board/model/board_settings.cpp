// The board editor's own ini keys and the write-back of the Options
// dialog's values.
#include "board/model/board_settings.h"

#include <cstdint>

#include "board/model/interaction_options.h"

// Defines the board editor's ini settings as global registry objects, loads them and writes the
// Options dialog's values back. The load gives the registry the ini file and the prefix for
// settings defined with a null section, so the values below are only defaults until it has run.
// Saving goes the other way: SaveOptionsToSettings hands fields of PCBOptions to StoreReal,
// StoreBit and StoreText, which update the setting object and have the registry save it at once.
// The manufacturing settings share the drill, photoplot and print objects, and change them in
// memory only.
bool LoadBoardEditorSettings(const char* iniFile) {
  return CSettingRegistry::Get().Load(iniFile, kBoardEditorSection, -1, nullptr, nullptr);
}

// A key without a section lives in the program's section.
CStringSetting g_unitsSetting("Units", "mils", nullptr, 1);
CRealSetting g_rotationSetting("Rotation", 90.0, nullptr, 1);
CRealSetting g_pinSnapSetting("PinSnapThreshold", 0.015, nullptr, 1);
CRealSetting g_zoomFactorSetting("ZoomFactor", 2.0, nullptr, 1);
// Held as a percent, while PCBOptions::zoomFit is a fraction: 0.9 there is saved here as 90. The
// two pan deltas below are converted in the same way.
CRealSetting g_viewFitSetting("ViewFitPercent", 90.0, nullptr, 1);
CRealSetting g_autoPanSensitivitySetting("AutoPanSensitivity", 1000.0, nullptr, 1);
CRealSetting g_autoPanSizeSetting("AutoPanSize", 1.0, nullptr, 1);
CRealSetting g_coarsePanSetting("CoarsePanDelta", 25.0, nullptr, 1);
CRealSetting g_finePanSetting("FinePanDeltaA", 1.0, nullptr, 1);
CRealSetting g_autoSaveIntervalSetting("AutoSaveInterval", 5.0, nullptr, 1);
CBoolSetting g_autoSaveSetting("AutoSave", 1, nullptr, 1);
CBoolSetting g_autoPanSetting("AutoPan", 0, nullptr, 1);
CBoolSetting g_rubberbandingSetting("Rubberbanding", 1, nullptr, 1);
CBoolSetting g_onLineDrcSetting("OnLineDRC", 1, nullptr, 1);
CBoolSetting g_drcWarningSetting("DRCWarning", 0, nullptr, 1);
CBoolSetting g_autoCompleteSetting("AutoCompleteQDT", 1, nullptr, 1);
CBoolSetting g_autoEcoCheckSetting("AutoECOCheck", 1, nullptr, 1);
CBoolSetting g_crosshairSetting("PlacementCrosshair", 1, nullptr, 1);
CBoolSetting g_bestRepresentationSetting("UnitBestRepresentation", 0, nullptr, 1);
CBoolSetting g_optimizeRatsSetting("OptimizeRats", 0, nullptr, 1);
CBoolSetting g_loopRemovalSetting("AutomaticLoopRemoval", 1, nullptr, 1);
CStringSetting g_usrFPLib("UsrFPLib", "usr.flb", nullptr, 1);

CStringSetting g_paintPassesSetting("PaintPasses", "onePass", nullptr, 1);
CStringSetting g_paintStyleSetting("PaintStyle", "fill", nullptr, 1);
// The key ends in a blank: that is how the ini file has always named it.
CBoolSetting g_paintCurrentLastSetting("PaintCurrentLast ", 1, nullptr, 1);

// Digit counts are not checked against a range here. PCBCamSettings tests the two as a pair and,
// when forced, replaces both by 2 and 4, the same numbers as these defaults.
CIntSetting g_ncdIntegerDigits("NCDintegerDigits", 2, nullptr, 1);
CIntSetting g_ncdDecimalDigits("NCDdecimalDigits", 4, nullptr, 1);
CIntSetting g_ppIntegerDigits("PPintegerDigits", 2, nullptr, 1);
CIntSetting g_ppDecimalDigits("PPdecimalDigits", 4, nullptr, 1);
CBoolSetting g_ncdMetricUnits("NCDmetricUnits", 0, nullptr, 1);
CBoolSetting g_ncdSortX("NCDsortX", 0, nullptr, 1);
CBoolSetting g_ncdRegenerateJobs("NCDregenerateJobs", 1, nullptr, 1);
CBoolSetting g_ppUseG54("PPuseG54", 1, nullptr, 1);
CBoolSetting g_ppUseG04("PPuseG04", 1, nullptr, 1);
// PCBCamSettings does not read this one: loading always turns the G75 flag on, and saving stores 1
// whatever the ini file held.
CBoolSetting g_ppUseG75("PPuseG75", 1, nullptr, 1);
CBoolSetting g_ppMetricUnits("PPmetricUnits", 0, nullptr, 1);
CBoolSetting g_prnPrintBW("PRNprintBW", 0, nullptr, 1);
CBoolSetting g_prnViewFit("PRNviewFit", 1, nullptr, 1);

namespace {

// The first name of a value is the one written back.
const SettingEnumEntry kZeroSuppressionNames[] = {
    {"none", PCB_ZEROS_NONE},
    {"no", PCB_ZEROS_NONE},
    {"n", PCB_ZEROS_NONE},
    {"0", PCB_ZEROS_NONE},
    {"leading", PCB_ZEROS_LEADING},
    {"lead", PCB_ZEROS_LEADING},
    {"l", PCB_ZEROS_LEADING},
    {"trailing", PCB_ZEROS_TRAILING},
    {"trail", PCB_ZEROS_TRAILING},
    {"t", PCB_ZEROS_TRAILING},
    {"useDecimalPoints", PCB_ZEROS_DECIMAL_POINT},
    {"decimal", PCB_ZEROS_DECIMAL_POINT},
    {"d", PCB_ZEROS_DECIMAL_POINT},
    {nullptr, 0},
};
// The list is ended by the null name, not by a count, so a new spelling goes before it.
const SettingEnumEntry kPhotoplotFormatNames[] = {
    {"RS274D", PCB_PHOTOPLOT_RS274D}, {"274D", PCB_PHOTOPLOT_RS274D}, {"274", PCB_PHOTOPLOT_RS274D},
    {"D", PCB_PHOTOPLOT_RS274D},      {"RS274X", PCB_PHOTOPLOT_RS274X}, {"274X", PCB_PHOTOPLOT_RS274X},
    {"X", PCB_PHOTOPLOT_RS274X},      {nullptr, 0},
};

}  // namespace

// The names allow PCB_ZEROS_DECIMAL_POINT (4), one past the last entry of the table behind
// PCBZeroSuppressionValue, so the value needs the Validate call that follows when it is taken over
// there.
CEnumSetting g_ncdZeroSuppression("NCDzeroSuppression", PCB_ZEROS_TRAILING, kZeroSuppressionNames, nullptr, 1);
CEnumSetting g_ppZeroSuppression("PPzeroSuppression", PCB_ZEROS_TRAILING, kZeroSuppressionNames, nullptr, 1);
CEnumSetting g_ppFormat("PPformat", PCB_PHOTOPLOT_RS274X, kPhotoplotFormatNames, nullptr, 1);

CRealSetting g_printBorderSpacing("PrintTheViewBorderSpacing", 0.25, nullptr, 1);
CStringSetting g_dxfUnits("DXFUnits", "inch", nullptr, 1);
CStringSetting g_dxfUnitMultiple("DXFUnitMultiple", "1.0", nullptr, 1);
CStringSetting g_dxfTextOut("DXFTextOut", "text", nullptr, 1);
CStringSetting g_dxfLineEnds("DXFLineEnds", "blocks", nullptr, 1);

CBoolSetting g_fpBrowserAdvanced("PcbFPBrowserAdvanced", 0, nullptr, 1);
CBoolSetting g_processNextFindInDesign("ProcessNextFindInDesign", 1, nullptr, 1);

// Unlike the other settings here it names its section, so the prefix given to the load does not
// apply to it.
CStringSetting g_qdtCommand("QDTCmd", "", "KESTRAVA", 0);
CBoolSetting g_qdtGenericExe("QDTGenericExe", 0, nullptr, 1);
CIntSetting g_qdtResolution("QDTResolution", 1000000, nullptr, 1);
CRealSetting g_qdtPlanePercent("QDTPlanePercent", 80.0, nullptr, 1);
CStringSetting g_autoRouter("AutoRouter", "", nullptr, 1);
CStringSetting g_editRouter("EditRouter", "", nullptr, 1);

namespace {

// value into a real key, marked changed only when it differs; then
// written at once.
bool StoreReal(CRealSetting& setting, double value) {
  // The comparison is exact. A percent made from a fraction can differ by rounding alone: 0.07 *
  // 100.0 gives slightly more than 7, which counts as a change from a stored 7.
  if (setting.m_value != value) {
    setting.m_value = value;
    setting.m_changed = 1;
  }
  return CSettingRegistry::Get().SaveSetting(&setting) != 0;
}

// An option bit into an on/off key: the mark flips when the bit differs
// from the value; then written at once.
bool StoreBit(CBoolSetting& setting, std::uint32_t flags, std::uint32_t bit) {
  // Brought to 0 or 1 because m_value is compared with it below; the raw masked bit, such as 0x80,
  // would never equal a stored 1.
  const int on = (flags & bit) != 0 ? 1 : 0;
  if (on != setting.m_value) setting.m_changed ^= 1;
  // Set only after the comparison, which needs the old value.
  setting.m_value = on;
  return CSettingRegistry::Get().SaveSetting(&setting) != 0;
}

bool StoreText(CStringSetting& setting, const char* text) {
  setting.Set(text);
  return CSettingRegistry::Get().SaveSetting(&setting) != 0;
}

}  // namespace

bool SaveOptionsToSettings(const PCBOptions& options, int passes, int style, int currentLast) {
  bool ok = StoreText(g_unitsSetting, options.units == 2 ? "mm" : "mils");
  // Here and below the call stands left of &&, so that a failed write does not keep the later ones
  // from being tried; with ok first, one failure would skip the rest.
  ok = StoreReal(g_rotationSetting, options.rotationIncrement) && ok;
  ok = StoreReal(g_pinSnapSetting, options.snapToPinThreshold) && ok;
  ok = StoreReal(g_autoSaveIntervalSetting, options.autosaveInterval) && ok;
  ok = StoreBit(g_autoSaveSetting, options.flags, PCB_OPT_AUTOSAVE) && ok;
  ok = StoreReal(g_zoomFactorSetting, options.zoomScale) && ok;
  ok = StoreReal(g_viewFitSetting, options.zoomFit * 100.0) && ok;
  ok = StoreReal(g_autoPanSensitivitySetting, options.autopanSensitivity) && ok;
  ok = StoreReal(g_autoPanSizeSetting, options.autopanHotZone) && ok;
  ok = StoreReal(g_coarsePanSetting, options.panCoarse * 100.0) && ok;
  ok = StoreReal(g_finePanSetting, options.panFine * 100.0) && ok;
  // Pairs each switch with its option bit. The entries are saved in list order, so moving one
  // changes the order of the writes.
  const struct {
    CBoolSetting* setting;
    std::uint32_t bit;
  } switches[] = {
      {&g_rubberbandingSetting, PCB_OPT_RUBBERBANDING},      {&g_autoCompleteSetting, PCB_OPT_AUTO_COMPLETE_QDT},
      {&g_autoEcoCheckSetting, PCB_OPT_AUTO_NETLIST_CHECK},  {&g_loopRemovalSetting, PCB_OPT_AUTO_LOOP_REMOVE},
      {&g_onLineDrcSetting, PCB_OPT_ONLINE_DRC},             {&g_drcWarningSetting, PCB_OPT_DRC_SOUND},
      {&g_autoPanSetting, PCB_OPT_AUTOPAN},                  {&g_crosshairSetting, PCB_OPT_CROSSHAIR},
      {&g_bestRepresentationSetting, PCB_OPT_BEST_REP},
  };
  for (const auto& s : switches) ok = StoreBit(*s.setting, options.flags, s.bit) && ok;
  ok = StoreText(g_paintPassesSetting, passes == 1 ? "onePass" : "Formal") && ok;
  ok = StoreText(g_paintStyleSetting, style == 1 ? "fill" : "outline") && ok;
  // Normalised to 0 or 1, and marked changed even when the value is the same, unlike the keys that
  // go through StoreReal.
  g_paintCurrentLastSetting.m_value = currentLast != 0 ? 1 : 0;
  g_paintCurrentLastSetting.m_changed = 1;
  ok = CSettingRegistry::Get().SaveSetting(&g_paintCurrentLastSetting) != 0 && ok;
  return ok;
}
