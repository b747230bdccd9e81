// The viewer's keys in the suite ini file and its display-settings object.
#include "zovad/settings/viewer_settings.h"
#include "common/suiteini.h"

#include <initializer_list>

#include "plot/model/plot_records.h"
#include "zovad/app/viewer_document.h"

namespace {

// The tables are passed on without a length; the entry with the null name marks the end.
constexpr SettingEnumEntry kTraceColorSchemes[] = {{"normal", kTraceColorNormal},
                                                   {"match", kTraceColorMatch},
                                                   {"sequential", kTraceColorSequential},
                                                   {"unique", kTraceColorUnique},
                                                   {nullptr, 0}};
constexpr SettingEnumEntry kAutoUpdateIntervals[] = {
    {"auto", kAutoUpdateAuto}, {"seconds", kAutoUpdateSeconds}, {"percent", kAutoUpdatePercent}, {nullptr, 0}};

// Shared by the constructor and SetDefaults, so a key missing from the ini file and a reset key
// get the same value.
constexpr int kDefaultHistDivisions = 10;
constexpr int kDefaultAutoUpdateSeconds = 1;
constexpr int kDefaultAutoUpdatePercent = 10;

// Held without ownership: nothing here deletes the object, so its owner has to set null or another
// object before destroying it.
ViewerDisplayOptions* g_viewerOptions = nullptr;

}  // namespace

ViewerDisplayOptions::ViewerDisplayOptions()
    : prbFile("prbfile", "(none)", nullptr, 0),
      histNDivisions("histndivisions", kDefaultHistDivisions, nullptr, 0),
      histShowStatsOn("histshowstatson", 1, nullptr, 0),
      traceColorScheme("tracecolorscheme", kTraceColorNormal, kTraceColorSchemes, nullptr, 0),
      autoUpdateInterval("AUTOUPDATEINTERVAL", kAutoUpdateAuto, kAutoUpdateIntervals, nullptr, 0),
      autoUpdateSeconds("AUTOUPDATESECONDS", kDefaultAutoUpdateSeconds, nullptr, 0),
      autoUpdatePercent("AUTOUPDATEPERCENT", kDefaultAutoUpdatePercent, nullptr, 0),
      simulator("simulator", "SorvanAD", "TORNVIK", 0) {
  // A key added to the class must also join this list, or this constructor does not load it from
  // the ini file.
  for (CSettingKey* key : std::initializer_list<CSettingKey*>{&prbFile, &histNDivisions, &histShowStatsOn,
                                                              &traceColorScheme, &autoUpdateInterval,
                                                              &autoUpdateSeconds, &autoUpdatePercent, &simulator})
    CSettingRegistry::Get().LoadSetting(key);
}

int TraceColorModeOfScheme(int scheme) {
  switch (scheme) {
    case kTraceColorNormal: return 0;
    case kTraceColorMatch: return 1;
    case kTraceColorSequential: return 2;
    case kTraceColorUnique: return 3;
    default: return -1;
  }
}

void ViewerDisplayOptions::ApplyToWindow() {
  CDisplayOptions::ApplyToWindow();
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  const int mode = TraceColorModeOfScheme(traceColorScheme.m_value);
  // Scheme 1317 gives mode 2; an unknown scheme gives -1, which must not reach the window.
  if (mode >= 0) w->traceColorMode = static_cast<std::int16_t>(mode);
  w->histDivisions = static_cast<std::int16_t>(histNDivisions.m_value);
  w->histShowStats = static_cast<std::int16_t>(histShowStatsOn.m_value);
}

void ViewerDisplayOptions::ReadFromWindow() {
  CDisplayOptions::ReadFromWindow();
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  // The inverse of TraceColorModeOfScheme, so the two must change together: mode 2 stores 1317
  // again. A mode outside 0 to 3 leaves the key as it was.
  switch (w->traceColorMode) {
    case 0: SettingStore(traceColorScheme, kTraceColorNormal); break;
    case 1: SettingStore(traceColorScheme, kTraceColorMatch); break;
    case 2: SettingStore(traceColorScheme, kTraceColorSequential); break;
    case 3: SettingStore(traceColorScheme, kTraceColorUnique); break;
    default: break;
  }
  SettingStore(histNDivisions, w->histDivisions);
  SettingStore(histShowStatsOn, w->histShowStats);
}

// prbFile and simulator keep their values. The live-update keys change only in the object here;
// ApplyLiveUpdateSettings has to run afterwards for the reset interval to take effect.
void ViewerDisplayOptions::SetDefaults() {
  CDisplayOptions::SetDefaults();
  SettingStore(histNDivisions, kDefaultHistDivisions);
  SettingStore(histShowStatsOn, 1);
  SettingStore(traceColorScheme, kTraceColorNormal);
  SettingStore(autoUpdateInterval, kAutoUpdateAuto);
  SettingStore(autoUpdateSeconds, kDefaultAutoUpdateSeconds);
  SettingStore(autoUpdatePercent, kDefaultAutoUpdatePercent);
}

ViewerDisplayOptions* ViewerOptions() { return g_viewerOptions; }
void SetViewerOptions(ViewerDisplayOptions* options) {
  g_viewerOptions = options;
  // The pointer has to be stored first, because this call reads it. Setting null therefore leaves
  // the last live-update mode in force.
  ApplyLiveUpdateSettings();
}

void ApplyLiveUpdateSettings() {
  const ViewerDisplayOptions* o = g_viewerOptions;
  if (!o) return;
  LiveUpdateMode mode;
  // Only the number belonging to the chosen unit is passed on: with the interval at 11 and the
  // defaults otherwise, the mode is kSeconds with 1, and the percent key is ignored. Auto and any
  // unknown value share the default branch and carry 0.
  switch (o->autoUpdateInterval.m_value) {
    case kAutoUpdateSeconds:
      mode = {LiveUpdateMode::kSeconds, o->autoUpdateSeconds.m_value};
      break;
    case kAutoUpdatePercent:
      mode = {LiveUpdateMode::kPercent, o->autoUpdatePercent.m_value};
      break;
    default:
      mode = {LiveUpdateMode::kAuto, 0};
      break;
  }
  SetLiveUpdateMode(mode);
}

std::string ViewerPrbFileSetting() {
  if (g_viewerOptions) return g_viewerOptions->prbFile.m_value;
  // One character more than the longest setting, for the terminating null.
  char value[CStringSetting::kMaxLength + 1] = "";
  ReadProfileKey("Zovad", "prbfile", "(none)", value, sizeof value, nullptr);
  return value;
}

// The scheme value is returned as stored, for example 1317, not as a window's mode;
// TraceColorModeOfScheme turns it into 2.
int ViewerTraceColorScheme() { return g_viewerOptions ? g_viewerOptions->traceColorScheme.m_value : kTraceColorNormal; }
