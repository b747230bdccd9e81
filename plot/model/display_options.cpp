// The display settings of the plot engine.
#include "plot/model/display_options.h"

#include <initializer_list>

#include "common/named_colors.h"
#include "plot/model/plot_records.h"

namespace {

// Holds the plot settings as keys with built-in defaults, loads them from the settings registry
// and moves the switches between the keys and the current window's records. The constructor first
// gives the keys their defaults, then loads them and limits the trace colour counts. After that,
// changes go through SettingStore, which marks a key only when its value differs. ApplyToWindow
// and ReadFromWindow work on whatever CurrentPlotData returns and do nothing without a window. The
// destructor saves a fixed subset of the keys. The colour name tables here are indexed by
// PlotColorKey, so their order must follow that enum.
constexpr const char* kScreenDefaults[kColorKeyCount] = {
    "BLACK",
    "WHITE",
    kSuiteTraceColorDefaults[0],
    kSuiteTraceColorDefaults[1],
    kSuiteTraceColorDefaults[2],
    kSuiteTraceColorDefaults[3],
    kSuiteTraceColorDefaults[4],
    kSuiteTraceColorDefaults[5],
    kSuiteTraceColorDefaults[6],
    kSuiteTraceColorDefaults[7],
    kSuiteTraceColorDefaults[8],
    kSuiteTraceColorDefaults[9],
    kSuiteTraceColorDefaults[10],
    kSuiteTraceColorDefaults[11],
    "BRIGHTRED"};
constexpr const char* kPrinterDefaults[kColorKeyCount] = {
    "BRIGHTWHITE", "BLACK", "GREEN",      "RED",      "BLUE",      "YELLOW", "MAGENTA",
    "CYAN",        "MUSTARD", "PINK",     "LIGHTGREEN", "DARKPINK", "LIGHTBLUE", "PURPLE",
    "RED"};
constexpr const char* kColorKeyNames[kColorKeyCount] = {
    "background", "foreground", "trace_1", "trace_2",  "trace_3",  "trace_4",  "trace_5", "trace_6",
    "trace_7",    "trace_8",    "trace_9", "trace_10", "trace_11", "trace_12", "select"};

// The entry with the null name ends the list.
constexpr SettingEnumEntry kAlwaysNeverAuto[] = {
    {"always", kChoiceAlways}, {"never", kChoiceNever}, {"auto", kChoiceAuto}, {nullptr, 0}};

// A new PlotColorSet, for screen or printer, starts with a count of 12;
// CDisplayOptions::SetDefaults stores 6 instead.
constexpr int kScreenNumTraceColors = 12;
constexpr int kDefaultsNumTraceColors = 6;

const char kScreenSection[] = "DISPLAY COLORS";
const char kPrinterSection[] = "PRINTER COLORS";

// Only the upper end is limited: a loaded 20 becomes 14 and the key is marked as changed, while
// smaller values stay as they are.
void Limit(CIntSetting& numTraceColors) {
  if (numTraceColors.m_value > kMaxNumTraceColors) SettingStore(numTraceColors, kMaxNumTraceColors);
}

void LoadKey(CSettingKey* key) { CSettingRegistry::Get().LoadSetting(key); }
void SaveKey(CSettingKey* key) { CSettingRegistry::Get().SaveSetting(key); }

}  // namespace

void SettingStore(CBoolSetting& key, int value) {
  // The value is reduced to 0 or 1 before the comparison, so storing 5 over 1 is no change and
  // leaves the mark alone.
  value = value ? 1 : 0;
  if (key.m_value == value) return;
  key.m_value = value;
  key.m_changed ^= 1;
}
void SettingStore(CIntSetting& key, int value) {
  if (key.m_value == value) return;
  key.m_value = value;
  // Unlike the on/off mark, this one stays set: going from 5 to 7 and back to 5 leaves the key
  // marked.
  key.m_changed = 1;
}
void SettingStore(CEnumSetting& key, int value) {
  if (key.m_value == value) return;
  key.m_value = value;
  key.m_changed = 1;
}

// The table is created before the keys because each key is handed a pointer to it. The
// initialisers run in the order the members are declared, so table must stay ahead of
// numTraceColors and the constructor body. The array of default names is not copied and has to
// outlive the set.
PlotColorSet::PlotColorSet(const char* section, const char* const* defaultNames)
    : defaults(defaultNames),
      table(new ColorTable(kColorTableCapacity)),
      numTraceColors("numtracecolors", kScreenNumTraceColors, section, 0) {
  for (int k = 0; k < kColorKeyCount; ++k)
    keys[k] = new CColorSetting(kColorKeyNames[k], defaultNames[k], table, section, 0);
}

PlotColorSet::~PlotColorSet() {
  // The keys go first because they point into the table.
  for (CColorSetting*& key : keys) {
    delete key;
    key = nullptr;
  }
  delete table;
  table = nullptr;
}

// Resets the colours only; numTraceColors keeps its value, and CDisplayOptions::SetDefaults stores
// that separately.
void PlotColorSet::SetDefaults() {
  for (int k = 0; k < kColorKeyCount; ++k) keys[k]->SetFromName(defaults[k]);
}

CDisplayOptions::CDisplayOptions()
    : screen(kScreenSection, kScreenDefaults),
      printer(kPrinterSection, kPrinterDefaults),
      markDataPoints("markdatapoints", 0, nullptr, 0),
      traceSymbols("tracesymbols", kChoiceAuto, kAlwaysNeverAuto, nullptr, 0),
      statusLineOn("statuslineon", 1, nullptr, 0),
      displayToolbar("displaytoolbar", 1, nullptr, 0),
      displayEvalOn("displayevalon", 0, nullptr, 0),
      saveEval("saveeval", 0, nullptr, 0),
      dgtlNameLeftJustify("dgtlnameleftjustify", 0, nullptr, 0),
      scrollBars("scrollbars", kChoiceAuto, kAlwaysNeverAuto, nullptr, 0),
      printerLineWidth("printerlinewidth", 1, nullptr, 0),
      macroExpansionLimit("macroExpansionLimit", 20000, nullptr, 0),
      cursorNDigits("cursorndigits", 5, nullptr, 0),
      cursorRight("cursorright", 0, nullptr, 0),
      cursorBottom("cursorbottom", 0, nullptr, 0),
      errorMsgDlgLeft("errorMsgDlgLeft", -1, nullptr, 0),
      errorMsgDlgTop("errorMsgDlgTop", -1, nullptr, 0),
      hiliteErrorStates("hiliteerrorstates", 1, nullptr, 0),
      lastFile1("lastfile1", "(none)", nullptr, 0),
      lastFile2("lastfile2", "(none)", nullptr, 0),
      lastFile3("lastfile3", "(none)", nullptr, 0),
      lastFile4("lastfile4", "(none)", nullptr, 0) {
  // The options are made after the program read its ini file: their keys
  // take their values from it now.
  ForEachKey(LoadKey);
  // The limit has to follow the loading, since a loaded count replaces the one given at
  // construction.
  Limit(screen.numTraceColors);
  Limit(printer.numTraceColors);
}

// This body runs before the members are destroyed, so the keys are still alive while they are
// saved; the two colour sets are torn down afterwards. The changed mark is not consulted here.
// Keys outside this list, such as the colours and scrollBars, are not saved by this destructor.
CDisplayOptions::~CDisplayOptions() {
  for (CSettingKey* key : std::initializer_list<CSettingKey*>{
           &lastFile1, &lastFile2, &lastFile3, &lastFile4, &cursorRight, &cursorBottom, &cursorNDigits,
           &errorMsgDlgLeft, &errorMsgDlgTop, &statusLineOn, &displayToolbar})
    SaveKey(key);
}

// Calls fn for the 16 keys of each colour set, screen first, and then for the 20 switches, 52
// calls in all. The constructor loads through this list, so a new key that is not added here would
// keep its built-in default whatever the ini file says.
void CDisplayOptions::ForEachKey(void (*fn)(CSettingKey*)) {
  for (PlotColorSet* set : {&screen, &printer}) {
    for (CColorSetting* key : set->keys) fn(key);
    fn(&set->numTraceColors);
  }
  for (CSettingKey* key : std::initializer_list<CSettingKey*>{
           &markDataPoints, &traceSymbols, &statusLineOn, &displayToolbar, &displayEvalOn, &saveEval,
           &dgtlNameLeftJustify, &scrollBars, &printerLineWidth, &macroExpansionLimit, &cursorNDigits,
           &cursorRight, &cursorBottom, &errorMsgDlgLeft, &errorMsgDlgTop, &hiliteErrorStates, &lastFile1,
           &lastFile2, &lastFile3, &lastFile4})
    fn(key);
}

void CDisplayOptions::ApplyToWindow() {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  w->markDataPoints = static_cast<std::int16_t>(markDataPoints.m_value);
  w->displayEval = static_cast<std::int16_t>(displayEvalOn.m_value);
  w->saveEval = static_cast<std::int16_t>(saveEval.m_value);
  w->dgtlNameLeftJustify = static_cast<std::int16_t>(dgtlNameLeftJustify.m_value);
  w->printerLineWidth = printerLineWidth.m_value;
  w->macroExpansionLimit = macroExpansionLimit.m_value;
  w->hiliteErrorStates = static_cast<std::int16_t>(hiliteErrorStates.m_value);
  // The window numbers these choices differently from the key: always 8 becomes 2, never 9 becomes
  // 0 and auto 10 becomes 1. Another value leaves the window's setting untouched.
  switch (traceSymbols.m_value) {
    case kChoiceAlways: w->traceSymbols = 2; break;
    case kChoiceNever: w->traceSymbols = 0; break;
    case kChoiceAuto: w->traceSymbols = 1; break;
    default: break;
  }
  // scrollBars needs no mapping; the window holds the key's own 8, 9 or 10.
  w->scrollBars = scrollBars.m_value;
}

// Reverses the trace symbol mapping of ApplyToWindow and stores the other switches directly.
// dgtlNameLeftJustify and macroExpansionLimit are not read back, so a change made to them in the
// window's records does not reach their keys.
void CDisplayOptions::ReadFromWindow() {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  switch (w->traceSymbols) {
    case 0: SettingStore(traceSymbols, kChoiceNever); break;
    case 1: SettingStore(traceSymbols, kChoiceAuto); break;
    case 2: SettingStore(traceSymbols, kChoiceAlways); break;
    default: break;
  }
  SettingStore(markDataPoints, w->markDataPoints);
  SettingStore(displayEvalOn, w->displayEval);
  SettingStore(saveEval, w->saveEval);
  SettingStore(scrollBars, w->scrollBars);
  SettingStore(printerLineWidth, w->printerLineWidth);
  SettingStore(hiliteErrorStates, w->hiliteErrorStates);
}

// Changes the keys only: the window's records follow at the next ApplyToWindow, and nothing is
// saved here. Keys not listed, such as macroExpansionLimit, the cursor position and the last
// files, keep their values.
void CDisplayOptions::SetDefaults() {
  SettingStore(markDataPoints, 0);
  SettingStore(traceSymbols, kChoiceAuto);
  SettingStore(statusLineOn, 1);
  SettingStore(displayToolbar, 1);
  SettingStore(printerLineWidth, 1);
  SettingStore(displayEvalOn, 0);
  SettingStore(saveEval, 0);
  SettingStore(hiliteErrorStates, 1);
  SettingStore(screen.numTraceColors, kDefaultsNumTraceColors);
  SettingStore(printer.numTraceColors, kDefaultsNumTraceColors);
  screen.SetDefaults();
  printer.SetDefaults();
  SettingStore(scrollBars, kChoiceAuto);
  SettingStore(cursorNDigits, 5);
}

int CDisplayOptions::FindTraceColor(const char* name, PlotRgb value) const {
  int n = screen.numTraceColors.m_value;
  // Limit lets a count of 14 through, which would index keys[15]; capped at 13, the last index is
  // 2 + 12 = 14, still inside the 15 keys. A count of zero or less skips the loop and gives -1.
  if (n > kColorSelect - kColorTrace1 + 1) n = kColorSelect - kColorTrace1 + 1;
  for (int i = 0; i < n; ++i)
    if (screen.keys[kColorTrace1 + i]->Matches(name, value)) return i + 1;
  return -1;
}
