// The options dialog, shown or replayed.
#include "zovad/dialogs/options_dialog.h"
#include "zovad/live/live_update.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "plot/model/display_options.h"
#include "plot/model/histogram.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/app/fourier_view.h"
#include "zovad/commands/command_language.h"
#include "zovad/expression/text_helpers.h"
#include "zovad/settings/display_switches.h"
#include "zovad/settings/viewer_settings.h"

namespace {

// Shows or replays the viewer's options and applies what was changed. CurrentOptionValues fills
// start and values; clicks, typed numbers or replayed lines then alter values, and Record hands
// both to ApplyChanges, which acts on each difference and can write it to the command log. Reset
// instead changes settings and window at once, so it first takes a snapshot from which a cancelled
// dialog is restored. The tables of numbers, radio buttons and check boxes tie control ids to
// members of OptionValues, and both display and input go through them.
enum : unsigned { kTNumeric = 46330, kTTooSmall, kTTooLarge, kTHistName, kTSecondsName, kTPercentName, kTDigitsName };

// The copy lets a format and a field name stand in one snprintf call, whatever GetErrorText does
// with its own text.
std::string T(unsigned id) { return GetErrorText(id); }

constexpr char kCaption[] = "Zovad";

// The four colour words must stay consecutive and in this order, because a scheme is its word
// minus kWordNormal: "Sequential" is 19, so 19 - 17 = 2.
enum : int {
  kKeyStatusLine = 1, kKeyMarkData, kKeyDisplayEval, kKeyHistStats, kKeySymbols, kKeyColorScheme, kKeyScrollBars,
  kKeyHistDivisions, kKeyAutoUpdate, kKeyReset, kWordOn = 12, kWordOff, kWordAlways, kWordNever, kWordAuto,
  kWordNormal, kWordMatch, kWordSequential, kWordUnique, kWordSeconds, kWordPercent, kKeyHighlight, kKeyToolbar,
  kKeyCursorDigits,
};
// "Auto Update Interval" has to stand before "Auto": lines are matched by their start, and the
// shorter word would otherwise take the longer line.
constexpr KeywordTable kWords[] = {{0, ""},
                                   {kKeyStatusLine, "Status Line"},
                                   {kKeyMarkData, "Mark Data Points"},
                                   {kKeyDisplayEval, "Display Eval"},
                                   {kKeyHistStats, "Show Histogram Stats"},
                                   {kKeySymbols, "Trace Symbols"},
                                   {kKeyColorScheme, "Trace Color Scheme"},
                                   {kKeyScrollBars, "Scrollbar Mode"},
                                   {kKeyHistDivisions, "Number of Histogram Divisions"},
                                   {kKeyAutoUpdate, "Auto Update Interval"},
                                   {kKeyReset, "Zovad Options Reset"},
                                   {kWordOn, "On"},
                                   {kWordOff, "Off"},
                                   {kWordAlways, "Always"},
                                   {kWordNever, "Never"},
                                   {kWordAuto, "Auto"},
                                   {kWordNormal, "Normal"},
                                   {kWordMatch, "Match"},
                                   {kWordSequential, "Sequential"},
                                   {kWordUnique, "Unique By File"},
                                   {kWordSeconds, "Seconds"},
                                   {kWordPercent, "Percent"},
                                   {kKeyHighlight, "Highlight Error States"},
                                   {kKeyToolbar, "Display Toolbar"},
                                   {kKeyCursorDigits, "Number of Cursor Digits"},
                                   {0, nullptr}};

// The log takes its words from the table that Replay matches against, so the two spellings cannot
// drift apart.
const char* Word(int code) { return kWords[0].Text(code); }
const char* OnOff(int on) { return Word(on ? kWordOn : kWordOff); }

// The four numbers: their fields, names in the messages and limits.
struct NumberField {
  int control;
  unsigned nameId;
  int low, high;
  int OptionValues::*value;
};
// Both limits are themselves allowed. The upper limit of 1000 divisions also keeps that number
// within the 16-bit field of the window data.
constexpr NumberField kNumbers[] = {{301, kTHistName, 2, 1000, &OptionValues::histDivisions},
                                    {302, kTSecondsName, 1, 30000, &OptionValues::autoSeconds},
                                    {303, kTPercentName, 1, 100, &OptionValues::autoPercent},
                                    {304, kTDigitsName, 2, 18, &OptionValues::cursorDigits}};

// The radio groups: control ids and codes.
struct Radio {
  int control, code;
  int OptionValues::*value;
};
// The ids do not follow the codes (102 is symbol code 0, 101 is code 1), so they have to be looked
// up. Within a group each code may occur only once, or two buttons would be checked together.
constexpr Radio kRadios[] = {
    {102, 0, &OptionValues::symbols},           {101, 1, &OptionValues::symbols},
    {103, 2, &OptionValues::symbols},           {104, 0, &OptionValues::colorScheme},
    {105, 1, &OptionValues::colorScheme},       {106, 2, &OptionValues::colorScheme},
    {113, 3, &OptionValues::colorScheme},       {109, kChoiceAlways, &OptionValues::scrollBars},
    {108, kChoiceNever, &OptionValues::scrollBars}, {107, kChoiceAuto, &OptionValues::scrollBars},
    {110, kAutoUpdateAuto, &OptionValues::autoMode}, {111, kAutoUpdateSeconds, &OptionValues::autoMode},
    {112, kAutoUpdatePercent, &OptionValues::autoMode}};

struct Check {
  int control;
  int OptionValues::*value;
};
constexpr Check kChecks[] = {{203, &OptionValues::markData},
                             {204, &OptionValues::displayEval},
                             {205, &OptionValues::histStats},
                             {206, &OptionValues::highlightErrors}};

Plot* CurrentPlot() {
  PlotWindowData* w = CurrentPlotData();
  // The index is tested against both ends, so a window without a current plot gives null.
  return w && w->currentPlot >= 0 && w->currentPlot < w->plotCount ? w->plots[w->currentPlot] : nullptr;
}

// The histogram the current plot shows in the performance analysis, or null.
Histogram* PerformanceHistogram() {
  const Plot* p = CurrentPlot();
  // Only the first trace on the first y axis is looked at, and any missing link on the way to it
  // gives null.
  if (!p || !p->xAxis || !p->xAxis->performance || p->xAxis->xMode != kXModeHistogram) return nullptr;
  const PlotAxis* y = p->yAxes[0];
  return y && y->traceCount > 0 && y->traces[0] ? y->traces[0]->histogram : nullptr;
}

// Turns the setting's choice into the window's number: 0 for never, 2 for always and 1 for
// anything else.
int SymbolsOfChoice(int choice) { return choice == kChoiceAlways ? 2 : choice == kChoiceNever ? 0 : 1; }

// The cursor read-out of every plot window with its cursors on, written
// again with the new number of digits.
void RedrawCursorReadouts() {
  // Each window's records are current while its lines are written; the
  // current ones come back afterwards.
  const PlotEngineCurrent saved = g_plotCurrent;
  // The slot's content is saved as well as its address, because making another window's records
  // current may change what the slot holds while the address stays the same.
  void* savedContext = saved.viewerContextSlot ? *saved.viewerContextSlot : nullptr;
  for (CPtrDListNode* n = g_plotWindowList.list.GetHead(); n; n = n->next) {
    auto* window = static_cast<PlotWindow*>(n->data);
    if (!window || !window->windowData || !window->windowData->cursorsOn) continue;
    window->MakeRecordsCurrent();
    window->DrawCursorReadout(1);
  }
  // Put back before the shared read-out is refreshed, so that it runs with the records the caller
  // had.
  g_plotCurrent = saved;
  if (saved.viewerContextSlot) *saved.viewerContextSlot = savedContext;
  if (g_cursorReadout) g_cursorReadout->Refresh();
}

// Moves the window and the program from the values from to the values to;
// each change is recorded when record is set. True when anything visible
// changed.
bool ApplyChanges(const OptionValues& to, const OptionValues& from, bool record) {
  ViewerDisplayOptions* o = ViewerOptions();
  PlotWindowData* w = CurrentPlotData();
  bool visible = false;
  if (to.histDivisions != from.histDivisions) {
    // The cast loses nothing for a number that passed the range test in Record.
    if (w) w->histDivisions = static_cast<std::int16_t>(to.histDivisions);
    // A performance-analysis histogram is built again over the new bins and
    // its group laid out again; the window is drawn at the end.
    if (PerformanceHistogram() && w) {
      PlotGroupTracesRecompute(w->currentPlot);
      int first = 0, last = 0;
      PlotGetGroup(w->currentPlot, &first, &last);
      PlotRelayoutRange(first, first);
    }
    visible = true;
    if (record) CommandLogPrintf("%s\n%d\n", Word(kKeyHistDivisions), to.histDivisions);
  }
  struct Switch {
    int OptionValues::*value;
    int (*set)(int, int);
    int key;
  };
  // Each entry joins a value, its setter and its log word, so a further on/off option needs only a
  // line here.
  const Switch switches[] = {{&OptionValues::markData, SetMarkDataPoints, kKeyMarkData},
                             {&OptionValues::displayEval, SetDisplayEvaluation, kKeyDisplayEval},
                             {&OptionValues::histStats, SetHistogramStatistics, kKeyHistStats},
                             {&OptionValues::highlightErrors, SetHighlightErrorStates, kKeyHighlight}};
  for (const Switch& s : switches) {
    if (to.*s.value == from.*s.value) continue;
    s.set(to.*s.value, 0);
    visible = true;
    if (record) CommandLogPrintf("%s %s\n", Word(s.key), OnOff(to.*s.value));
  }
  if (to.symbols != from.symbols) {
    SetTraceSymbols(to.symbols, 0);
    visible = true;
    // The reverse of what Replay does with these words: 0 is "Never", 2 is "Always" and 1 is
    // "Auto".
    const int word = to.symbols == 0 ? kWordNever : to.symbols == 2 ? kWordAlways : kWordAuto;
    if (record) CommandLogPrintf("%s %s\n", Word(kKeySymbols), Word(word));
  }
  if (to.colorScheme != from.colorScheme) {
    SetTraceColorMode(to.colorScheme, 0);
    visible = true;
    // Scheme 3 gives 17 + 3 = 20, "Unique By File".
    if (record) CommandLogPrintf("%s %s\n", Word(kKeyColorScheme), Word(kWordNormal + to.colorScheme));
  }
  if (to.scrollBars != from.scrollBars) {
    SetScrollBarMode(to.scrollBars, 0);
    visible = true;
    const int word = to.scrollBars == kChoiceAlways ? kWordAlways : to.scrollBars == kChoiceNever ? kWordNever : kWordAuto;
    if (record) CommandLogPrintf("%s %s\n", Word(kKeyScrollBars), Word(word));
  }
  // Does not set visible, so a change of the status line alone does not invalidate the plot
  // window.
  if (to.statusLine != from.statusLine) {
    if (o) SettingStore(o->statusLineOn, to.statusLine);
    SetStatusLine(to.statusLine, 0);
    if (record) CommandLogPrintf("%s %s\n", Word(kKeyStatusLine), OnOff(to.statusLine));
  }
  if (to.toolbar != from.toolbar && record) CommandLogPrintf("%s %s\n", Word(kKeyToolbar), OnOff(to.toolbar));
  // Has to follow the changes above: the new number of divisions, for one, was put only into the
  // window data and is to be read from there.
  if (o) o->ReadFromWindow();
  // Mode, seconds and percent are handled as one: a change in any of them stores all three and
  // tells the simulator.
  if (to.autoMode != from.autoMode || to.autoSeconds != from.autoSeconds || to.autoPercent != from.autoPercent) {
    if (o) {
      SettingStore(o->autoUpdateInterval, to.autoMode);
      SettingStore(o->autoUpdateSeconds, to.autoSeconds);
      SettingStore(o->autoUpdatePercent, to.autoPercent);
      ApplyLiveUpdateSettings();
    }
    if (record) {
      // The mode decides what follows: 30 seconds is written as "Auto Update Interval Seconds"
      // with "30" on the next line, while "Auto" has no number line.
      CommandLogPrintf("%s", Word(kKeyAutoUpdate));
      if (to.autoMode == kAutoUpdateSeconds) CommandLogPrintf(" %s\n%d\n", Word(kWordSeconds), to.autoSeconds);
      else if (to.autoMode == kAutoUpdatePercent) CommandLogPrintf(" %s\n%d\n", Word(kWordPercent), to.autoPercent);
      else CommandLogPrintf(" %s\n", Word(kWordAuto));
    }
    // A simulator that still writes a shown file hears of the new interval.
    SendCurrentAutoUpdateMode();
  }
  if (to.cursorDigits != from.cursorDigits) {
    // Stored before the read-outs are written again, because they are to show the new number of
    // digits.
    if (o) SettingStore(o->cursorNDigits, to.cursorDigits);
    RedrawCursorReadouts();
    if (record) CommandLogPrintf("%s\n%d\n", Word(kKeyCursorDigits), to.cursorDigits);
  }
  // Done once at the end, however many options changed.
  if (visible) PlotInvalidateFirstWindow();
  return visible;
}

// A number line of a playback: the value as read (kept within the range of
// an int); false when the line holds no number.
bool ReadNumberLine(int* value) {
  char line[kCommandLineRoom];
  // The end of the input gives false without a complaint, while a line that is no number is
  // reported too. Either way the old value stays.
  if (!ReadArgumentLine(line, sizeof line)) return false;
  long number = 0;
  if (std::sscanf(line, "%ld", &number) != 1) {
    CmdDialogOutOfSync(line);
    return false;
  }
  // Taken as read: Record's range test refuses a number outside its limits,
  // as it does a typed one (far beyond them stays beyond them).
  *value = static_cast<int>(number < -1000000 ? -1000000 : number > 1000000 ? 1000000 : number);
  return true;
}

}  // namespace

const KeywordTable* OptionsDialogKeywords() { return kWords; }

// Three sources are laid over each other, the later ones winning: the settings, the current window
// and a shown performance histogram. Status line, toolbar, auto update and cursor digits come from
// the settings alone. With neither settings nor window, the initial values of OptionValues remain.
OptionValues CurrentOptionValues() {
  OptionValues v;
  const ViewerDisplayOptions* o = ViewerOptions();
  const PlotWindowData* w = CurrentPlotData();
  if (o) {
    v.statusLine = o->statusLineOn.m_value ? 1 : 0;
    v.toolbar = o->displayToolbar.m_value ? 1 : 0;
    v.markData = o->markDataPoints.m_value ? 1 : 0;
    v.displayEval = o->displayEvalOn.m_value ? 1 : 0;
    v.histStats = o->histShowStatsOn.m_value ? 1 : 0;
    v.highlightErrors = o->hiliteErrorStates.m_value ? 1 : 0;
    v.symbols = SymbolsOfChoice(o->traceSymbols.m_value);
    const int mode = TraceColorModeOfScheme(o->traceColorScheme.m_value);
    // A stored scheme that has no colour mode gives a negative number and is treated as 0,
    // "Normal".
    v.colorScheme = mode < 0 ? 0 : mode;
    v.scrollBars = o->scrollBars.m_value;
    v.histDivisions = o->histNDivisions.m_value;
    v.autoMode = o->autoUpdateInterval.m_value;
    v.autoSeconds = o->autoUpdateSeconds.m_value;
    v.autoPercent = o->autoUpdatePercent.m_value;
    v.cursorDigits = o->cursorNDigits.m_value;
  }
  if (w) {
    v.markData = w->markDataPoints ? 1 : 0;
    v.displayEval = w->displayEval ? 1 : 0;
    v.histStats = w->histShowStats ? 1 : 0;
    v.highlightErrors = w->hiliteErrorStates ? 1 : 0;
    v.symbols = w->traceSymbols;
    v.colorScheme = w->traceColorMode;
    v.scrollBars = w->scrollBars;
    v.histDivisions = w->histDivisions;
  }
  // The histogram's own count wins over the window's, so the dialog starts from the bins that are
  // on display.
  if (const Histogram* h = PerformanceHistogram()) v.histDivisions = h->divisions;
  return v;
}

// Shared by all options dialogs, so the place outlives the one that stored it.
DlgPosition COptionsDlg::place_;

COptionsDlg::COptionsDlg() : CCmdDialog(0) { SetTemplate("DLGOPTIONS"); }

DlgPosition* COptionsDlg::GetPositionRecord() { return &place_; }

void COptionsDlg::TakeSnapshot() {
  CSettingRegistry& settings = CSettingRegistry::Get();
  // Emptied first, because the loop below appends and entry 0 has to belong to the first setting.
  before_ = Snapshot();
  for (int i = 0; i < settings.Count(); ++i) {
    char text[CStringSetting::kMaxLength + 3] = "";
    CSettingKey* key = settings.At(i);
    // A missing key still gets an empty text and a mark of 0, so that entry i in both vectors
    // stays setting i; PutSnapshotBack relies on this.
    if (key) key->FormatValue(text, sizeof text);
    before_.texts.push_back(text);
    before_.changed.push_back(key ? key->m_changed : 0);
  }
  // These four are not part of OptionValues, so ApplyChanges cannot bring them back.
  if (const PlotWindowData* w = CurrentPlotData()) {
    before_.saveEval = w->saveEval;
    before_.nameLeftJustify = w->dgtlNameLeftJustify;
    before_.printerLineWidth = w->printerLineWidth;
    before_.macroExpansionLimit = w->macroExpansionLimit;
  }
}

void COptionsDlg::PutSnapshotBack() {
  CSettingRegistry& settings = CSettingRegistry::Get();
  // Entries are matched by their place in the registry, and the smaller count keeps the loop
  // inside both.
  const int count = std::min(settings.Count(), static_cast<int>(before_.texts.size()));
  for (int i = 0; i < count; ++i) {
    CSettingKey* key = settings.At(i);
    if (!key) continue;
    char text[CStringSetting::kMaxLength + 3] = "";
    key->FormatValue(text, sizeof text);
    // Only a setting whose text differs is parsed, so the others are not written again.
    if (before_.texts[static_cast<std::size_t>(i)] != text) key->ParseValue(before_.texts[static_cast<std::size_t>(i)].c_str());
    // Set after ParseValue, so the old mark stands even if parsing changed it.
    key->m_changed = before_.changed[static_cast<std::size_t>(i)];
  }
  if (PlotWindowData* w = CurrentPlotData()) {
    w->saveEval = static_cast<std::int16_t>(before_.saveEval);
    w->dgtlNameLeftJustify = static_cast<std::int16_t>(before_.nameLeftJustify);
    w->printerLineWidth = before_.printerLineWidth;
    w->macroExpansionLimit = before_.macroExpansionLimit;
  }
}

void COptionsDlg::Reset() {
  // Only the first Reset takes the snapshot. A second one would store the defaults, and Cancel
  // would then bring those back.
  if (!resetUsed) TakeSnapshot();
  if (ViewerDisplayOptions* o = ViewerOptions()) {
    o->SetDefaults();
    // The window needs the defaults before values is read again, because CurrentOptionValues
    // prefers the window's values to the settings.
    o->ApplyToWindow();
  }
  // Replaces all of values, so choices made in the dialog but not yet applied are dropped.
  values = CurrentOptionValues();
  resetUsed = 1;
  // Recorded at once, even if the dialog is cancelled later; the Cancel word written then lets a
  // playback undo the Reset too.
  CommandLogPrintf("%s\n", Word(kKeyReset));
}

void COptionsDlg::Replay() {
  values = start = CurrentOptionValues();
  resetUsed = 0;
  char line[kCommandLineRoom];
  // A button line ends the loop and sets m_result. The end of the input or a line that does not
  // fit ends it too, but leaves m_result as it was.
  while (ReadArgumentLine(line, sizeof line)) {
    if (const int code = CmdButtonCodeOf(line)) {
      m_result = code;
      return;
    }
    const char* rest = nullptr;
    const int key = kWords[0].Match(line, &rest);
    const char* after = nullptr;
    // Option and word share a line: "Trace Symbols Always" gives kKeySymbols and kWordAlways.
    // Without a second part value is 0, which is not the code of any word.
    const int value = rest ? kWords[0].Match(rest, &after) : 0;
    switch (key) {
      // For the on/off options, everything other than "On" counts as off.
      case kKeyStatusLine: values.statusLine = value == kWordOn; break;
      case kKeyMarkData: values.markData = value == kWordOn; break;
      case kKeyDisplayEval: values.displayEval = value == kWordOn; break;
      case kKeyHistStats: values.histStats = value == kWordOn; break;
      case kKeyHighlight: values.highlightErrors = value == kWordOn; break;
      case kKeyToolbar: values.toolbar = value == kWordOn; break;
      case kKeySymbols:
      case kKeyScrollBars: {
        // An option with three choices needs one of its own words; anything else, a missing word
        // included, stops the playback.
        if (value != kWordAlways && value != kWordNever && value != kWordAuto) {
          CmdDialogOutOfSync(line);
          return;
        }
        // The same words lead to different codes: symbols use the window's 0, 1 and 2, scroll bars
        // the kChoice values.
        if (key == kKeySymbols) values.symbols = value == kWordAlways ? 2 : value == kWordNever ? 0 : 1;
        else values.scrollBars = value == kWordAlways ? kChoiceAlways : value == kWordNever ? kChoiceNever : kChoiceAuto;
        break;
      }
      case kKeyColorScheme:
        // The codes 17 to 20 are the four colour words, so a range test is enough.
        if (value < kWordNormal || value > kWordUnique) {
          CmdDialogOutOfSync(line);
          return;
        }
        values.colorScheme = value - kWordNormal;
        break;
      case kKeyHistDivisions:
        // The number stands on a line of its own, and its limits are tested only in Record.
        if (!ReadNumberLine(&values.histDivisions)) return;
        break;
      case kKeyCursorDigits:
        if (!ReadNumberLine(&values.cursorDigits)) return;
        break;
      case kKeyAutoUpdate:
        if (value == kWordAuto) {
          values.autoMode = kAutoUpdateAuto;
        } else if (value == kWordSeconds) {
          // The number is read first, so the mode changes only when a number was found.
          if (!ReadNumberLine(&values.autoSeconds)) return;
          values.autoMode = kAutoUpdateSeconds;
        } else if (value == kWordPercent) {
          if (!ReadNumberLine(&values.autoPercent)) return;
          values.autoMode = kAutoUpdatePercent;
        } else {
          CmdDialogOutOfSync(line);
          return;
        }
        break;
      case kKeyReset:
        Reset();
        break;
      default:
        CmdDialogOutOfSync(line);
        return;
    }
  }
}

int COptionsDlg::Record() {
  // Without OK the only thing to do is to undo a Reset, since other choices have not left values
  // yet.
  if (m_result != IDOK) {
    // A Reset is undone: the values of the opening back, nothing recorded.
    if (resetUsed) {
      // Runs before the snapshot is put back, because it stores settings itself; the snapshot then
      // has the last word on their values and their changed marks.
      ApplyChanges(start, CurrentOptionValues(), false);
      // Every setting the Reset put to its default comes back as well.
      PutSnapshotBack();
      values = start;
      resetUsed = 0;
    }
    // A result that is neither OK nor Cancel writes no button word.
    if (m_result == IDCANCEL) CommandLogPrintf("%s\n", CmdButtonWord(IDCANCEL));
    return 1;
  }
  bool inRange = true;
  // All four are tested, even the number of an auto update mode that is not chosen, and each wrong
  // one gets its own message: 1 cursor digit is answered with the limit 2, 20 digits with 18.
  for (const NumberField& n : kNumbers) {
    const int v = values.*n.value;
    if (v >= n.low && v <= n.high) continue;
    inRange = false;
    char text[256];
    // The message text is itself the format and takes the field's name and then the limit that was
    // passed.
    std::snprintf(text, sizeof text, T(v < n.low ? kTTooSmall : kTTooLarge).c_str(), T(n.nameId).c_str(),
                  v < n.low ? n.low : n.high);
    Host().MessageBoxInfo(kCaption, text, m_hWnd);
  }
  // Nothing has been applied yet, and 0 makes OnControl leave the dialog open.
  if (!inRange) return 0;
  ApplyChanges(values, start, true);
  // Saved after ApplyChanges, so that the settings it stored are included.
  CSettingRegistry::Get().Save(nullptr);
  // The button word has to come last, because Replay stops reading at it.
  CommandLogPrintf("%s\n", CmdButtonWord(IDOK));
  return 1;
}

void COptionsDlg::Show() {
  for (const Check& c : kChecks) {
    if (values.*c.value) CheckItem(c.control);
    else UncheckItem(c.control);
  }
  for (const Radio& r : kRadios) {
    // Every button is set or cleared by its own code, so a value that belongs to no button leaves
    // its whole group unchecked.
    if (values.*r.value == r.code) CheckItem(r.control);
    else UncheckItem(r.control);
  }
  for (const NumberField& n : kNumbers) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", values.*n.value);
    SetItemText(n.control, text);
  }
}

int COptionsDlg::OnInitDialog() {
  // Both start equal, so a dialog closed with OK without any change finds no difference to apply
  // or record.
  values = start = CurrentOptionValues();
  resetUsed = 0;
  Show();
  return 1;
}

bool COptionsDlg::ReadNumbers() {
  // Stops at the first box that holds no number; the boxes before it have already been taken into
  // values.
  for (const NumberField& n : kNumbers) {
    char text[64] = "";
    GetItemText(n.control, text, sizeof text);
    long number = 0;
    if (std::sscanf(text, "%ld", &number) != 1) {
      char message[256];
      std::snprintf(message, sizeof message, T(kTNumeric).c_str(), T(n.nameId).c_str());
      Host().MessageBoxInfo(kCaption, message, m_hWnd);
      return false;
    }
    // Far beyond the limits stays beyond them: the range test says so.
    values.*n.value = static_cast<int>(number < -1000000 ? -1000000 : number > 1000000 ? 1000000 : number);
  }
  return true;
}

int COptionsDlg::OnControl(int id, int code, LPARAM) {
  // Typing in a number box is not followed here; the boxes are read when OK is pressed.
  if (code != BN_CLICKED) return 1;
  for (const Check& c : kChecks)
    if (id == c.control) {
      values.*c.value = IsItemChecked(id) ? 1 : 0;
      return 1;
    }
  for (const Radio& r : kRadios)
    if (id == r.control) {
      // The group shares one value, so the new choice replaces the earlier one.
      values.*r.value = r.code;
      return 1;
    }
  switch (id) {
    case 501:
      Reset();
      // Brings the defaults into the controls, number boxes included, so typed numbers are
      // overwritten.
      Show();
      return 1;
    case IDOK: {
      // The boxes are read first, because Record tests and applies values and does not look at the
      // controls.
      if (!ReadNumbers()) return 1;
      m_result = IDOK;
      if (!Record()) {
        // Takes the OK back, since the dialog stays open for a correction.
        m_result = 0;
        return 1;
      }
      // The place is read while the window is still there, before EndDialog.
      GetPosition(&place_.left, &place_.top);
      EndDialog(m_hWnd, 1);
      return 1;
    }
    case IDCANCEL:
      m_result = IDCANCEL;
      // Undoes a Reset and records the Cancel. On this path the result is always 1, so it needs no
      // test.
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    default:
      return 1;
  }
}
