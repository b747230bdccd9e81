// The x and y axis settings dialogs, shown or replayed.
#include "zovad/dialogs/axis_settings_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "plot/model/axis_layout.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/view_history.h"
#include "plot/window/window_layout.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_restriction.h"
#include "zovad/app/fourier_view.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/viewer_document.h"
#include "zovad/commands/command_language.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/fourier_transform.h"
#include "zovad/data/merged_x_values.h"
#include "zovad/data/value_format.h"
#include "zovad/data/value_parse.h"
#include "zovad/dialogs/add_trace_dialog.h"
#include "zovad/expression/text_helpers.h"

namespace {

// Texts of trace_dialogs.kres.
constexpr unsigned kTextDisplayRange = 5470;    // "Display Data Range \n"
constexpr unsigned kTextUseRange = 5471;        // "Use Data Range \n"
constexpr unsigned kTextFirstInvalid = 5472;    // "Invalid first number : %s"
constexpr unsigned kTextSecondInvalid = 5473;   // "Invalid second number : %s"
constexpr unsigned kTextRangeSame = 5474;       // "Range values must be different."
constexpr unsigned kTextRestrictNeeds = 5475;   // "X variable must be %s in order to Restrict_data."
constexpr unsigned kTextYAxisHead = 5476;       // "Y-axis #%1d Display Data Range \n"
constexpr unsigned kTextRangeNoZero = 5477;     // "Range values must not include 0"
constexpr unsigned kTextVariableUnused = 5478;  // "New axis variable will not be used."
constexpr unsigned kTextInformation = 5479;     // "Information"
constexpr unsigned kTextXAxisVariable = 5480;   // "X Axis Variable"
constexpr unsigned kTextPerfNoAnalog = 5481;    // "Performance analysis is not allowed when no analog traces are available"
constexpr unsigned kTextPerfOneSection = 5482;  // "More than one data section is required for Performance Analysis"
constexpr unsigned kTextNoGoals = 5483;         // "Error: no Goal Functions are defined"

// The OK handler of the x dialog stores the window's place here before it closes, and
// GetPositionRecord hands out this record. Cancel stores nothing, so an earlier place stays.
DlgPosition g_xPlace;
DlgPosition g_yPlace;

// The position of an entry equals its code: Replay switches on the code that Match gives, while
// Apply writes kXKeywords[code].text to the log. A new keyword must keep both in step, and the
// null text has to stay last.
const KeywordTable kXKeywords[] = {
    {0, ""},        {1, "Set Range"},     {2, "Auto Range"},  {3, "Linear"}, {4, "Log"}, {5, "Performance Analysis"},
    {6, "Fourier"}, {7, "Restrict Data"}, {8, "X Variable"}, {9, "OFF"},    {10, "ON"}, {0, nullptr}};
const KeywordTable kYKeywords[] = {{0, ""},       {1, "Use YAxis"}, {2, "Set Range"},      {3, "Auto Range"},
                                   {4, "Linear"}, {5, "Log"},       {6, "Set Axis Title"}, {0, nullptr}};

std::string Text(unsigned id) { return GetErrorText(id); }

void Inform(const std::string& text) { ShowMessage(text.c_str()); }

// The digits axis ends are shown and compared with.
int AxisPrecision(const PlotAxis& axis) { return std::max<int>(axis.tickPrecision, 6); }

// A blank unit letter means no unit and is handed on as the null character.
std::string ValueText(double v, char unit, int precision) {
  char text[kValueTextRoom];
  FormatValueWithSuffix(v, v, unit == ' ' ? '\0' : unit, precision, text);
  return text;
}

// A value as shown and read back.
double Printed(double v, char unit, int precision) {
  // Used on both sides of a comparison, this drops the digits an edit box cannot show. With 6
  // digits a stored 1.23456789 is shown as 1.23457, and the box left untouched must not count as a
  // new range. Text that cannot be read back gives v itself.
  double read = v;
  char u = ' ';
  if (!ParseValueWithSuffix(ValueText(v, unit, precision).c_str(), &read, &u)) return v;
  return read;
}

// A line of two numbers: 1 with both and the range's unit letter (that of
// the first end, 'x' when the ends differ).
bool ReadPair(const char* line, double* low, double* high, char* unit) {
  // strtok_r writes into its text, so it works on a copy. Blank, tab and comma all separate, so
  // "1,5" and "1 5" read alike, and words after the second are ignored. The results are stored
  // after both numbers parse, so a bad line leaves the caller's values as they were.
  char copy[kCommandLineRoom];
  std::snprintf(copy, sizeof copy, "%s", line ? line : "");
  char* save = nullptr;
  const char* a = strtok_r(copy, " \t,", &save);
  const char* b = a ? strtok_r(nullptr, " \t,", &save) : nullptr;
  double va = 0, vb = 0;
  char ua = ' ', ub = ' ';
  if (!a || !b || !ParseValueWithSuffix(a, &va, &ua) || !ParseValueWithSuffix(b, &vb, &ub)) return false;
  *low = va;
  *high = vb;
  *unit = ua == ub ? ua : 'x';
  return true;
}

// Tells the two uses of a keyword apart: "OFF" in any case switches off, while any other rest,
// also an empty or null one, counts as switching on.
bool RestOff(const char* rest) {
  std::string r = rest ? rest : "";
  TrimWhitespace(&r);
  return StrEqualNoCase(r.c_str(), "OFF") != 0;
}

// Gives null and index -1 without plot data or when the current plot number is outside
// 0..plotCount-1; callers test the pointer before they use the index.
Plot* CurrentPlot(int* index) {
  PlotWindowData* data = CurrentPlotData();
  *index = -1;
  if (!data || data->currentPlot < 0 || data->currentPlot >= data->plotCount) return nullptr;
  *index = data->currentPlot;
  return data->plots[data->currentPlot];
}

// One section with at least two analog names is enough; a section with a single analog name does
// not count.
bool DataHasAnalogVariables() {
  const DUzavuZer* doc = CurrentDocument();
  if (!doc) return false;
  for (const DataSection* s : doc->sections)
    if (s->analogNames.size() > 1) return true;
  return false;
}

// Asks more than DataHasAnalogVariables: a plot whose digitalMode is 1 fails even when the data
// has analog names.
bool PlotHasAnalog(const Plot* plot) { return plot && plot->digitalMode != 1 && DataHasAnalogVariables(); }

// The data's sweep variable name, "" without one.
std::string SweepName() {
  // The leading :: selects the global function that takes the document; without it the lookup
  // would meet this function's own name first.
  const char* name = ::SweepName(CurrentDocument());
  return name ? name : "";
}

// The first plot decides for all of them whether there is a window to lay out and redraw.
// plotIndex matters only without a window, where just that plot's y axes are scaled again.
void RelayoutAndRedraw(int plotIndex) {
  PlotWindowData* data = CurrentPlotData();
  if (!data || !data->plots[0]) return;
  if (data->plots[0]->window) {
    PlotWindowLayout();
    PlotRedrawAll();
  } else {
    // A plot without a window (tools, tests): its axes are scaled again.
    Plot* plot = data->plots[plotIndex];
    for (int k = 0; plot && k < plot->yAxisCount; ++k) PlotAxisAutoScale(plotIndex, k, 1);
  }
}

// Only the body goes through the format, with text for its %s. The head is put in front
// afterwards, so a percent sign in it would be kept as it is.
std::string RangeMessage(unsigned head, unsigned body, const char* text = nullptr) {
  char line[kCommandLineRoom];
  std::snprintf(line, sizeof line, Text(body).c_str(), text ? text : "");
  return Text(head) + line;
}

}  // namespace

const KeywordTable* XAxisDialogKeywords() { return kXKeywords; }
const KeywordTable* YAxisDialogKeywords() { return kYKeywords; }

// --- x axis --------------------------------------------------------------------------------

CXAxisDlg::CXAxisDlg() : CCmdDialog(0) { SetTemplate("DLGXAXIS"); }
CXAxisDlg::~CXAxisDlg() = default;
DlgPosition* CXAxisDlg::GetPositionRecord() { return &g_xPlace; }

// Replay, OnInitDialog and Record all call this, and whichever comes first fills the fields.
// m_taken makes the later calls do nothing; otherwise Record would overwrite the replayed or
// edited values with those of the plot. Without a plot or x axis the fields keep their initial
// values.
void CXAxisDlg::TakeFields() {
  if (m_taken) return;
  m_taken = true;
  plot = CurrentPlot(&plotIndex);
  interactive = CurrentCmdSource() ? 0 : 1;
  if (!plot || !plot->xAxis) return;
  const PlotAxis& x = *plot->xAxis;
  autoRange = x.rangeMode != kRangeManual;
  // Both user ends at 0 mean that none were set, and the range on display is taken instead. A user
  // range of 0 to 10 still counts, since one end differs from 0.
  if (x.userMin != 0 || x.userMax != 0) {
    displayLow = x.userMin;
    displayHigh = x.userMax;
  } else {
    displayLow = x.worldStart;
    displayHigh = x.worldEnd;
  }
  displayUnit = x.unit;
  linear = x.logScale ? 0 : 1;
  fourier = x.xMode == kXModeFourier;
  perfAnalysis = x.performance ? 1 : 0;
  const XAxisData* xData = AxisXData(plot->xAxis);
  fullData = xData && xData->restricted ? 0 : 1;
  const DUzavuZer* doc = CurrentDocument();
  // The same convention as for the user ends: two zeros mean no stored restriction, so the first
  // and last merged x values stand in for it.
  if (xData && (xData->restrictLow != 0 || xData->restrictHigh != 0)) {
    useLow = xData->restrictLow;
    useHigh = xData->restrictHigh;
  } else if (doc && !doc->mergedX.values.empty()) {
    useLow = doc->mergedX.values.front();
    useHigh = doc->mergedX.values.back();
  }
  // FourierRange works from this count, so it has to follow useLow and useHigh whenever a Fourier
  // range may be derived from them.
  usePointCount = doc ? MergedXValuesCountIn(doc->mergedX, useLow, useHigh) : 0;
  variableUnit = VariableUnitLetter(SweepName().c_str());
  const PlotTrace* xv = plot->xVariable;
  // In the Fourier view the variable's name is taken from extraText when there is one, otherwise
  // from text.
  const char* name = xv ? (fourier && xv->extraText ? xv->extraText : xv->text) : nullptr;
  std::snprintf(variableName, sizeof variableName, "%s", name ? name : "");
  std::snprintf(startVariableName, sizeof startVariableName, "%s", variableName);
  // The starting state. Validate and Apply compare with it to find what was changed, so an
  // untouched field causes neither a check nor a log line.
  m_startFourier = fourier;
  m_startPerf = perfAnalysis;
  m_startFull = fullData;
  m_startAuto = autoRange;
  m_startLinear = linear;
  m_startUseLow = useLow;
  m_startUseHigh = useHigh;
}

// The range runs from 0 to half of count steps of df: 1024 points with a step of 1000 give 0 to
// 512000. With fewer than two points FourierSetup is not called, count stays 0 and both ends are
// 0.
void CXAxisDlg::FourierRange(double* low, double* high) const {
  int count = 0;
  double dt = 0;
  const double df = usePointCount > 1 ? FourierSetup(useLow, useHigh, usePointCount, &count, &dt) : 0;
  *low = 0;
  *high = count * df / 2;
}

// Changes the dialog's fields alone; the plot follows in Apply. Switching on is ignored for a plot
// without analog data.
void CXAxisDlg::ToggleFourier(bool on) {
  if (!plot || !plot->xAxis) return;
  const PlotAxis& x = *plot->xAxis;
  if (on) {
    if (!PlotHasAnalog(plot)) return;
    fourier = 1;
    // An axis already in the Fourier view has its range in the fields from TakeFields, so the
    // range is worked out only for one that is still to enter it.
    if (x.xMode != kXModeFourier) {
      FourierRange(&displayLow, &displayHigh);
      linear = 1;
    }
  } else {
    fourier = 0;
    // The axis kept its range mode, ends, unit and scale from before the Fourier view; they become
    // the dialog's values again, and Apply then compares them with the axis.
    if (x.xMode == kXModeFourier) {
      autoRange = x.savedRangeMode != kRangeManual;
      displayLow = x.savedUserMin;
      displayHigh = x.savedUserMax;
      displayUnit = x.savedUnit;
      linear = x.savedLogScale ? 0 : 1;
    }
  }
}

// Without a command source the preset changes the fields and ends as OK, except the show preset,
// which leaves m_result alone. With a source, lines are read up to the first button word, which
// becomes the result. Nothing here touches the plot: Record checks and applies the fields.
void CXAxisDlg::Replay() {
  TakeFields();
  if (!plot) return;
  if (!CurrentCmdSource()) {
    if (preset == kXPresetShow) return;
    // The Fourier and performance presets flip the present state, so the same command switches the
    // view on and off; the linear and log presets set a fixed scale.
    if (preset == kXPresetFourier) ToggleFourier(!fourier);
    if (preset == kXPresetLinear) linear = 1;
    if (preset == kXPresetLog) linear = 0;
    if (preset == kXPresetPerformance && DataHasAnalogVariables()) {
      perfAnalysis = !perfAnalysis;
      if (perfAnalysis) linear = 1;
    }
    m_result = IDOK;
    return;
  }
  char line[kCommandLineRoom];
  while (ReadArgumentLine(line, sizeof line)) {
    if (const int code = CmdButtonCodeOf(line)) {
      m_result = code;
      return;
    }
    char word[kCommandLineRoom];  // the keyword's argument line
    const char* rest = nullptr;
    // rest points behind the keyword and is looked at for OFF. Values stand on a line of their
    // own: "Restrict Data OFF" is complete, while "Restrict Data" is followed by a line such as "1
    // 5". That line is consumed even when it does not parse, so it cannot be taken for a keyword.
    switch (kXKeywords[0].Match(line, &rest)) {
      case 1: {
        if (!ReadArgumentLine(word, sizeof word)) return;
        double lo = 0, hi = 0;
        char unit = ' ';
        if (ReadPair(word, &lo, &hi, &unit)) {
          autoRange = 0;
          displayLow = lo;
          displayHigh = hi;
          displayUnit = unit;
        }
        break;
      }
      case 2: autoRange = 1; break;
      case 3: linear = 1; break;
      case 4:
        // Performance analysis sets the scale to linear, and a Log line after it is ignored.
        if (!perfAnalysis) linear = 0;
        break;
      case 5:
        if (RestOff(rest)) {
          perfAnalysis = 0;
        } else if (DataHasAnalogVariables()) {
          perfAnalysis = 1;
          linear = 1;
        }
        break;
      case 6: ToggleFourier(!RestOff(rest)); break;
      case 7: {
        if (RestOff(rest)) {
          fullData = 1;
          const DUzavuZer* doc = CurrentDocument();
          if (doc && !doc->mergedX.values.empty()) {
            useLow = doc->mergedX.values.front();
            useHigh = doc->mergedX.values.back();
          }
          break;
        }
        if (!ReadArgumentLine(word, sizeof word)) return;
        double lo = 0, hi = 0;
        char unit = ' ';
        if (ReadPair(word, &lo, &hi, &unit)) {
          fullData = 0;
          useLow = lo;
          useHigh = hi;
          const DUzavuZer* doc = CurrentDocument();
          // A Fourier line that follows derives its range from this count through FourierRange,
          // which is why the count is renewed here and not left to Apply.
          usePointCount = doc ? MergedXValuesCountIn(doc->mergedX, lo, hi) : 0;
        }
        break;
      }
      case 8: {
        if (!ReadArgumentLine(word, sizeof word)) return;
        std::string text = word;
        TrimWhitespace(&text);
        if (DataHasAnalogVariables()) {
          std::snprintf(variableName, sizeof variableName, "%s", text.c_str());
          // The comparison is with the name the dialog started with, so a line that names the
          // original variable again clears an earlier change.
          variableChanged = std::strcmp(variableName, startVariableName) != 0;
        }
        break;
      }
      default:
        break;  // other lines are ignored
    }
  }
}

// Tries the wanted changes in their test forms and reports the first that is refused, leaving the
// work to Apply. The caller must have checked plot and plot->xAxis, which are used here without a
// test.
bool CXAxisDlg::Validate() {
  PlotAxis& x = *plot->xAxis;
  const DUzavuZer* doc = CurrentDocument();
  // The conditions count only for entering performance analysis, not for a plot already in it:
  // analog data, at least two sections, and either a goal function or one value in each section.
  if (perfAnalysis && !m_startPerf) {
    if (!PlotHasAnalog(plot)) {
      Inform(Text(kTextPerfNoAnalog));
      return false;
    }
    if (!doc || doc->sections.size() < 2) {
      Inform(Text(kTextPerfOneSection));
      return false;
    }
    const bool goals = g_viewerContextSlot && g_viewerContextSlot->goalFunctionCount > 0;
    if (!goals && !SectionsOneValueEach(*doc)) {
      Inform(Text(kTextNoGoals));
      return false;
    }
  }
  // The checks run with the dialog's scale and range mode, put back after.
  const std::int16_t savedLog = x.logScale;
  const std::int16_t savedMode = x.rangeMode;
  x.logScale = static_cast<std::int16_t>(linear ? 0 : 1);
  bool ok = true;
  // Equal ends are refused in every mode, since the range is applied in every
  // mode. The check-only forms test against the present x variable's data,
  // which is not the Fourier or performance range the axis is going to show.
  const bool checkForms = !fourier && !perfAnalysis;
  if (!autoRange) {
    const int p = AxisPrecision(x);
    // An axis already on a manual range with the same printed ends is left out, so pressing OK
    // without an edit does not test the range again.
    const bool differs = x.rangeMode != kRangeManual ||
                         Printed(displayLow, displayUnit, p) != Printed(x.userMin, displayUnit, p) ||
                         Printed(displayHigh, displayUnit, p) != Printed(x.userMax, displayUnit, p);
    if (differs && displayLow == displayHigh) {
      Inform(Text(kTextDisplayRange) + Text(kTextRangeSame));
      ok = false;
    } else if (differs && checkForms) {
      ok = XAxisSetRange(displayLow, displayHigh, displayUnit, kAxisRequestTest) != 0;
    }
  } else if (x.rangeMode == kRangeManual && checkForms) {
    ok = XAxisAutoRange(kAxisRequestTest) != 0;
  }
  if (ok && PlotHasAnalog(plot) && !perfAnalysis) {
    // Going from full to restricted or back is a change, and so are new ends while restricted: 1
    // to 5 made 1 to 6 counts. While the data stays full, differing ends are ignored.
    const bool changed = fullData != m_startFull || (!fullData && (useLow != m_startUseLow || useHigh != m_startUseHigh));
    if (changed && !fullData) {
      const std::string sweep = SweepName();
      // The restriction is a range of the sweep variable, so the x axis must show that variable;
      // the names are compared without regard to case.
      if (!StrEqualNoCase(variableName, sweep.c_str())) {
        char text[kCommandLineRoom];
        std::snprintf(text, sizeof text, Text(kTextRestrictNeeds).c_str(), sweep.c_str());
        Inform(text);
        ok = false;
      } else if (!(useHigh > useLow)) {
        // The negated comparison refuses equal ends, reversed ends and an end that is not a
        // number.
        Inform(Text(kTextUseRange) + Text(kTextRangeSame));
        ok = false;
      } else {
        // This call reports success with 0, while the other test calls here report it with a
        // nonzero value, hence the opposite comparisons.
        ok = XAxisRestrictData(useLow, useHigh, kRestrictTest, 0) == 0;
      }
    } else if (changed) {
      // Ends of -1e30 and 1e30 stand for the whole data; Apply uses the same pair to lift a
      // restriction.
      ok = XAxisRestrictData(-1e30, 1e30, kRestrictTest, 0) == 0;
    }
  }
  if (ok && !fourier && !perfAnalysis) {
    if (variableChanged && fullData)
      ok = XAxisSetVariable(variableName, kAxisRequestTest) != 0;
    else if (!variableChanged && !linear && m_startLinear)
      ok = XAxisSetLog(kAxisRequestTest) != 0;
  }
  // All checks since the values were saved set ok and run on to this point. A return added between
  // would leave the axis with the dialog's scale although nothing was applied.
  x.logScale = savedLog;
  x.rangeMode = savedMode;
  return ok;
}

// The order matters: first the old view is left, then the variable and the data use change, then
// the new view is entered, and last come range and scale, which belong to that view. Each change
// is logged in the keyword form Replay reads, so replaying the lines repeats the steps. The result
// is 1 on both ways out.
int CXAxisDlg::Apply() {
  PlotAxis& x = *plot->xAxis;
  bool changed = false;
  // The view is put in the history before anything changes. When no step turns out to be needed,
  // the end of the function drops this entry again.
  ZoomPush(plotIndex);
  // Leaving performance analysis, then the Fourier view.
  if (x.performance && (fourier || !perfAnalysis)) {
    // Choosing Fourier also ends performance analysis, since the two views exclude each other.
    ZoomClear(plotIndex);
    PerformanceAnalysisEndHidingCursors(plot->window);
    CommandLogPrintf("%s %s\n", kXKeywords[5].text, kXKeywords[9].text);
    changed = true;
  }
  const bool restrictionChanged =
      fullData != m_startFull || (!fullData && (useLow != m_startUseLow || useHigh != m_startUseHigh));
  // A changed restriction also leaves the Fourier view, because the transform belongs to the old
  // data. With Fourier kept on and the range 1 to 5 made 1 to 3, the view is left, the data
  // restricted and the view entered again below. OFF is logged only when Fourier is really given
  // up, so a replay does not see the detour.
  if (x.xMode == kXModeFourier && (!fourier || restrictionChanged)) {
    ZoomClear(plotIndex);
    FourierOff(plotIndex, 1);
    if (!fourier) CommandLogPrintf("%s %s\n", kXKeywords[6].text, kXKeywords[9].text);
    changed = true;
  }
  // A new variable first when the data use becomes restricted to it.
  bool variableSet = false;
  // Restricting needs the sweep variable on the axis, so a change to it has to come before the
  // restriction. variableSet keeps the variable step at the end from doing it a second time.
  if (variableChanged && m_startFull && !fullData && !fourier && !perfAnalysis) {
    ZoomClear(plotIndex);
    XAxisSetVariable(variableName, kAxisRequestUnchecked);
    CommandLogPrintf("%s\n%s\n", kXKeywords[8].text, variableName);
    variableSet = changed = true;
  }
  if (PlotHasAnalog(plot) && x.xMode != kXModeFourier && !x.performance && restrictionChanged) {
    x.logScale = static_cast<std::int16_t>(linear ? 0 : 1);
    if (!fullData) {
      XAxisRestrictData(useLow, useHigh, kRestrictApplyUnchecked, 1);
      CommandLogPrintf("%s\n%g %g\n", kXKeywords[7].text, useLow, useHigh);
    } else {
      XAxisRestrictData(-1e30, 1e30, kRestrictApplyUnchecked, 1);
      CommandLogPrintf("%s %s\n", kXKeywords[7].text, kXKeywords[9].text);
    }
    changed = true;
    // The redisplay rebuilt the window: its plots and axes are new records,
    // so x no longer refers to one of them.
    plot = CurrentPlot(&plotIndex);
    if (!plot || !plot->xAxis) return 1;
  }
  // Fourier has precedence when both views are asked for: after an attempt to enter it,
  // performance analysis is not started, even if the attempt failed.
  bool perfAsked = perfAnalysis != 0;
  if (fourier && plot->xAxis->xMode != kXModeFourier) {
    ZoomClear(plotIndex);
    // Only a successful start is logged. After a failed one FourierOff is called to leave the
    // view, so the log holds no Fourier line to replay.
    if (FourierOn(plotIndex, 0)) {
      CommandLogPrintf("%s\n", kXKeywords[6].text);
    } else {
      FourierOff(plotIndex, 1);
    }
    perfAsked = false;
    changed = true;
  }
  if (perfAsked && !plot->xAxis->performance) {
    ZoomClear(plotIndex);
    std::string title;
    int kind = 0;
    double first = 0, last = 0;
    // The call must be given places for the title, kind and ends, but their values are not used
    // here.
    PerformanceAnalysisStart(plotIndex, 1, 0, &title, &kind, &first, &last);
    CommandLogPrintf("%s\n", kXKeywords[5].text);
    changed = true;
  }
  // Range, then scale.
  PlotAxis& ax = *plot->xAxis;
  if (!autoRange) {
    const int p = AxisPrecision(ax);
    // The test of Validate again, now against the axis as the steps above left it: entering or
    // leaving a view can have changed its range mode and ends.
    const bool differs = ax.rangeMode != kRangeManual ||
                         Printed(displayLow, displayUnit, p) != Printed(ax.userMin, displayUnit, p) ||
                         Printed(displayHigh, displayUnit, p) != Printed(ax.userMax, displayUnit, p);
    if (differs) {
      XAxisSetRange(displayLow, displayHigh, displayUnit, kAxisRequestUnchecked);
      // Number and unit are written together, 0 to 1e6 with 'H' as "0H 1e+06H". A blank unit only
      // adds a space, which ReadPair skips as a separator.
      CommandLogPrintf("%s\n%g%c %g%c\n", kXKeywords[1].text, displayLow, displayUnit, displayHigh, displayUnit);
      changed = true;
    }
  } else if (ax.rangeMode == kRangeManual) {
    XAxisAutoRange(kAxisRequestUnchecked);
    CommandLogPrintf("%s\n", kXKeywords[2].text);
    changed = true;
  }
  // The scale is left alone in performance analysis. Going back to linear clears the flag and
  // computes the axis layout here, while log goes through XAxisSetLog.
  if ((linear ? 0 : 1) != ax.logScale && !ax.performance) {
    if (linear) {
      ax.logScale = 0;
      PlotComputeAxisLayout(plot->xAxis, &plot->xVariable, plot->xVariable, 0);
      CommandLogPrintf("%s\n", kXKeywords[3].text);
    } else {
      XAxisSetLog(kAxisRequestUnchecked);
      CommandLogPrintf("%s\n", kXKeywords[4].text);
    }
    changed = true;
  }
  if (variableChanged && !variableSet && ax.xMode != kXModeFourier && !ax.performance) {
    XAxisSetVariable(variableName, kAxisRequestUnchecked);
    CommandLogPrintf("%s\n%s\n", kXKeywords[8].text, variableName);
    changed = true;
  }
  if (changed)
    RelayoutAndRedraw(plotIndex);
  else
    ViewHistoryDropLastOfGroup(plotIndex);
  return 1;
}

// 0 means that an open dialog's OK was refused and the window must stay; OnControl relies on it.
// Any other result, Cancel too, ends here with its button word in the log, which is the line that
// stops a later Replay. Without a plot or x axis nothing is logged.
int CXAxisDlg::Record() {
  TakeFields();
  if (!plot || !plot->xAxis) return 1;
  if (m_result == IDOK) {
    if (!Validate()) {
      // An interactive OK stays open; a preset ends as Cancel; a replay
      // keeps its button word.
      if (m_hWnd) return 0;
      if (preset != kXPresetShow) m_result = IDCANCEL;
    } else {
      Apply();
    }
  }
  if (const char* word = CmdButtonWord(m_result)) CommandLogPrintf("%s\n", word);
  return 1;
}

// --- x axis window ---

void CXAxisDlg::ShowFields() {
  CheckRadioButton(m_hWnd, kAxisAuto, kAxisUser, autoRange ? kAxisAuto : kAxisUser);
  CheckRadioButton(m_hWnd, kAxisLinear, kAxisLog, linear ? kAxisLinear : kAxisLog);
  const int p = plot && plot->xAxis ? AxisPrecision(*plot->xAxis) : 6;
  SetItemText(kAxisLow, ValueText(displayLow, displayUnit, p).c_str());
  SetItemText(kAxisHigh, ValueText(displayHigh, displayUnit, p).c_str());
  CheckRadioButton(m_hWnd, kXAxisFull, kXAxisRestricted, fullData ? kXAxisFull : kXAxisRestricted);
  // The restricted ends are read back from these boxes and compared exactly with the starting
  // ones, so they are shown with at least 12 digits. At 6 digits 1.23456789 would come back as
  // 1.23457 and look like a new restriction.
  const int useDigits = fullData ? p : std::max(p, 12);
  SetItemText(kXAxisUseLow, ValueText(useLow, variableUnit, useDigits).c_str());
  SetItemText(kXAxisUseHigh, ValueText(useHigh, variableUnit, useDigits).c_str());
  SendDlgItemMessage(m_hWnd, kXAxisFourier, BM_SETCHECK, fourier ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessage(m_hWnd, kXAxisPerformance, BM_SETCHECK, perfAnalysis ? BST_CHECKED : BST_UNCHECKED, 0);
  SetItemText(kXAxisVariableText, variableName);
}

// Works from the fields, not from the controls, so it has to run after the fields have changed.
void CXAxisDlg::EnableFields() {
  const bool analog = PlotHasAnalog(plot);
  const bool live = CurrentDocument() && DataFirstLimitedFile(*CurrentDocument());
  const bool digitalOnly = CurrentPlotData() && CurrentPlotData()->plots[0] && CurrentPlotData()->plots[0]->digitalMode == 1;
  const bool sweep = StrEqualNoCase(variableName, SweepName().c_str()) != 0;
  const auto enable = [&](int id, bool on) { EnableWindow(GetDlgItem(m_hWnd, id), on ? TRUE : FALSE); };
  enable(kAxisLow, !autoRange);
  enable(kAxisHigh, !autoRange);
  // An automatic Fourier range is kept linear, so Log opens there only with a user range.
  enable(kAxisLog, !(fourier && autoRange) && !perfAnalysis);
  enable(kAxisLinear, !perfAnalysis);
  // A checked Fourier box stays open whatever the variable is, so that the view can be left;
  // checking it needs analog data and the sweep variable on the axis.
  enable(kXAxisFourier, !perfAnalysis && (fourier || (analog && sweep)) && !live);
  enable(kXAxisPerformance, !fourier && DataHasAnalogVariables() && !live);
  enable(kXAxisVariable, !fourier && !perfAnalysis && DataHasAnalogVariables() && !live);
  const bool useControls = !digitalOnly && !perfAnalysis;
  enable(kXAxisFull, useControls);
  enable(kXAxisRestricted, useControls && !live);
  enable(kXAxisUseLow, useControls && !fullData && !live);
  enable(kXAxisUseHigh, useControls && !fullData && !live);
}

int CXAxisDlg::OnInitDialog() {
  TakeFields();
  ShowFields();
  EnableFields();
  return 1;
}

// Reads the range edits: false after the message for a number that does
// not parse.
bool CXAxisDlg::ReadFields(bool display, bool use) {
  // Both texts must parse before either end is stored, so a bad number leaves the old pair whole.
  // The data-use pair passes no place for a unit, since its ends are shown with the unit of the
  // sweep variable.
  const auto pair = [&](int lowId, int highId, unsigned head, double* lo, double* hi, char* unit) {
    char a[kRangeTextRoom], b[kRangeTextRoom];
    GetItemText(lowId, a, sizeof a);
    GetItemText(highId, b, sizeof b);
    char ua = ' ', ub = ' ';
    double va = 0, vb = 0;
    if (!ParseValueWithSuffix(a, &va, &ua)) {
      Inform(RangeMessage(head, kTextFirstInvalid, a));
      return false;
    }
    if (!ParseValueWithSuffix(b, &vb, &ub)) {
      Inform(RangeMessage(head, kTextSecondInvalid, b));
      return false;
    }
    *lo = va;
    *hi = vb;
    if (unit) *unit = ua == ub ? ua : 'x';
    return true;
  };
  if (display && !autoRange && !pair(kAxisLow, kAxisHigh, kTextDisplayRange, &displayLow, &displayHigh, &displayUnit))
    return false;
  // The data-use boxes count only while restricted, on a plot with analog data and with the sweep
  // variable on the axis; otherwise useLow and useHigh keep their values.
  if (use && !fullData && PlotHasAnalog(plot) && StrEqualNoCase(variableName, SweepName().c_str())) {
    if (!pair(kXAxisUseLow, kXAxisUseHigh, kTextUseRange, &useLow, &useHigh, nullptr)) return false;
  }
  return true;
}

void CXAxisDlg::ChooseVariable() {
  const std::string previous = variableName;
  // Declared outside the loop, so the kinds the user picks in the add-trace dialog are still set
  // when it opens again after a refused choice.
  int kinds = kTraceKindAnalog | kTraceKindVoltages | kTraceKindCurrents;
  // The kinds the data lacks are ruled out; noise names count only from an
  // AC analysis.
  int present = 0;
  const int every = kTraceKindAnalog | kTraceKindSubcircuit | kTraceKindVoltages | kTraceKindCurrents | kTraceKindNoise;
  for (const std::string& name : ListOutputNames(every)) present |= OutputNameKinds(name);
  // Aliases are there when listing them adds names.
  if (ListOutputNames(every | kTraceKindAliases).size() > ListOutputNames(every).size()) present |= kTraceKindAliases;
  const DUzavuZer* doc = CurrentDocument();
  if (!doc || doc->analysisLetter != 'A') present &= ~kTraceKindNoise;
  // Digital names and goal functions are ruled out for an x variable in any case. For data with
  // voltages only, present is 8, and the mask becomes 128 + 32 + 16 + 4 + 2 + 256 = 438.
  const int disabled = kTraceKindDigital | kTraceKindNoGoals |
                       (~present & (kTraceKindVoltages | kTraceKindCurrents | kTraceKindSubcircuit |
                                    kTraceKindAliases | kTraceKindNoise));
  // The dialog comes back until the choice passes the test or the user cancels. A refused text is
  // not stored, so the next round starts with the former variable.
  for (;;) {
    CAddTraceDlg choose(&kinds, disabled, variableName, Text(kTextXAxisVariable).c_str());
    if (choose.DoModal(m_hWnd) != IDOK) {
      std::snprintf(variableName, sizeof variableName, "%s", previous.c_str());
      break;
    }
    std::string text = choose.expression;
    TrimWhitespace(&text);
    if (XAxisSetVariable(text.c_str(), kAxisRequestTest)) {
      std::snprintf(variableName, sizeof variableName, "%s", text.c_str());
      break;
    }
  }
  variableChanged = std::strcmp(variableName, startVariableName) != 0;
  SetItemText(kXAxisVariableText, variableName);
  // Makes OK the default button again after the nested dialog, so that Enter confirms this one.
  SendMessage(m_hWnd, DM_SETDEFID, IDOK, 0);
  BringToFront();
}

int CXAxisDlg::OnControl(int id, int code, LPARAM lParam) {
  // Notifications other than clicks are dropped. ShowFields sets texts in the edit boxes, and the
  // change messages this causes must not be handled as commands.
  if (code != BN_CLICKED && id != IDOK && id != IDCANCEL) return 1;
  switch (id) {
    case kAxisAuto:
      // Matches EnableFields, which closes Log for an automatic Fourier range.
      autoRange = 1;
      if (fourier) linear = 1;
      break;
    case kAxisUser:
      autoRange = 0;
      EnableFields();
      FocusItem(kAxisLow);
      SelectAllText(kAxisLow);
      return 1;
    case kAxisLinear: linear = 1; break;
    case kAxisLog: linear = 0; break;
    case kXAxisFull:
      fullData = 1;
      // Back to the full data the ends and the count are taken anew from the merged x values, and
      // an automatic display range follows them: the data ends themselves, or in Fourier the range
      // derived from the count.
      if (const DUzavuZer* doc = CurrentDocument(); doc && !doc->mergedX.values.empty()) {
        useLow = doc->mergedX.values.front();
        useHigh = doc->mergedX.values.back();
        usePointCount = MergedXValuesCountIn(doc->mergedX, useLow, useHigh);
      }
      if (autoRange) {
        if (fourier) FourierRange(&displayLow, &displayHigh);
        else {
          displayLow = useLow;
          displayHigh = useHigh;
        }
      }
      break;
    case kXAxisRestricted:
      // Set before ReadFields, which reads the data-use boxes only when the data is restricted. If
      // a number does not parse, the boxes are filled again from the fields.
      fullData = 0;
      if (ReadFields(true, true)) {
        if (const DUzavuZer* doc = CurrentDocument()) usePointCount = MergedXValuesCountIn(doc->mergedX, useLow, useHigh);
        if (autoRange) {  // the display range follows as for Full
          if (fourier) FourierRange(&displayLow, &displayHigh);
          else {
            displayLow = useLow;
            displayHigh = useHigh;
          }
        }
      }
      ShowFields();
      EnableFields();
      FocusItem(kXAxisUseLow);
      return 1;
    case kXAxisFourier: {
      const bool on = IsItemChecked(kXAxisFourier) == BST_CHECKED;
      // The box has already changed when the click arrives, so a refused warning has to uncheck
      // it; the fields were not touched yet and still agree with it.
      if (on && variableChanged &&
          Host().MessageBoxOkCancel(Text(kTextInformation).c_str(), Text(kTextVariableUnused).c_str(), m_hWnd, 1) != 1) {
        UncheckItem(kXAxisFourier);
        return 1;
      }
      if (on) {
        const PlotAxis& x = *plot->xAxis;
        fourier = 1;
        if (x.xMode == kXModeFourier) {
          displayLow = x.worldStart;
          displayHigh = x.worldEnd;
        } else {
          FourierRange(&displayLow, &displayHigh);
          const DUzavuZer* doc = CurrentDocument();
          // A transform exchanges the domains: the result of an AC analysis lies over frequency
          // and turns into time, 's', while other data gets frequency, 'H'.
          displayUnit = doc && doc->analysisLetter == 'A' ? 's' : 'H';
        }
        if (autoRange) linear = 1;
      } else {
        ToggleFourier(false);
      }
      break;
    }
    case kXAxisPerformance: {
      const bool on = IsItemChecked(kXAxisPerformance) == BST_CHECKED;
      if (on && variableChanged &&
          Host().MessageBoxOkCancel(Text(kTextInformation).c_str(), Text(kTextVariableUnused).c_str(), m_hWnd, 1) != 1) {
        UncheckItem(kXAxisPerformance);
        return 1;
      }
      perfAnalysis = on ? 1 : 0;
      // Switching on forces a linear scale; switching off returns to the scale the axis has now.
      linear = on ? 1 : (plot->xAxis->logScale ? 0 : 1);
      break;
    }
    case kXAxisVariable:
      ChooseVariable();
      break;
    case IDOK: {
      if (!ReadFields(true, true)) return 1;
      // Record acts on m_result, so it is set first. The window closes only after Record has
      // accepted and applied the fields; a refusal leaves it open with the entries in place.
      m_result = IDOK;
      if (!Record()) return 1;
      int left = 0, top = 0;
      GetPosition(&left, &top);
      g_xPlace = DlgPosition{left, top};
      EndDialog(m_hWnd, 1);
      return 1;
    }
    case IDCANCEL:
      m_result = IDCANCEL;
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    default:
      return CCmdDialog::OnControl(id, code, lParam);
  }
  // Reached by the cases that break after changing fields; the window is brought in line with them
  // here. The cases that return have done their own updating or closed the dialog.
  ShowFields();
  EnableFields();
  return 1;
}

// --- y axes ---------------------------------------------------------------------------------

CYAxisDlg::CYAxisDlg() : CCmdDialog(0) { SetTemplate("DLGYAXIS"); }
CYAxisDlg::~CYAxisDlg() = default;
DlgPosition* CYAxisDlg::GetPositionRecord() { return &g_yPlace; }

void CYAxisDlg::TakeFields() {
  if (m_taken) return;
  m_taken = true;
  const Plot* plot = CurrentPlot(&plotIndex);
  if (!plot) return;
  axisCount = std::clamp<int>(plot->yAxisCount, 0, 3);
  // Keeps the index usable when the plot has no y axes: the upper bound is then max(-1, 0) = 0.
  current = std::clamp<int>(plot->currentYAxis, 0, std::max(axisCount - 1, 0));
  m_startCurrent = current;
  for (int k = 0; k < axisCount; ++k) {
    const PlotAxis& y = *plot->yAxes[k];
    Axis& a = axes[k];
    a.autoRange = y.rangeMode != kRangeManual;
    a.linear = y.logScale ? 0 : 1;
    if (y.rangeMode == kRangeManual) {
      a.low = y.userMin;
      a.high = y.userMax;
    } else {
      a.low = y.worldStart;
      a.high = y.worldEnd;
    }
    a.unit = y.unit;
    std::snprintf(a.title, sizeof a.title, "%s", plot->yAxisTitles[k] ? plot->yAxisTitles[k] : "");
  }
}

// Fills the axis entries from the lines up to a button word. Unlike the x dialog, a line that
// matches no keyword is reported as out of step and ends the replay.
void CYAxisDlg::Replay() {
  TakeFields();
  char line[kCommandLineRoom];
  while (ReadArgumentLine(line, sizeof line)) {
    if (const int code = CmdButtonCodeOf(line)) {
      m_result = code;
      return;
    }
    char word[kCommandLineRoom];  // the keyword's argument line
    const char* rest = nullptr;
    const int keyword = kYKeywords[0].Match(line, &rest);
    // Bound anew for each line, so a "Use YAxis" line directs the lines after it to another axis.
    Axis& a = axes[current];
    switch (keyword) {
      case 1: {
        char* end = nullptr;
        // The number in the log counts from 0, while the messages and the combo box count from 1.
        // A missing or unknown number keeps the current axis.
        const long k = std::strtol(rest, &end, 10);
        if (end != rest && k >= 0 && k < axisCount) current = static_cast<int>(k);
        break;
      }
      case 2: {
        if (!ReadArgumentLine(word, sizeof word)) return;
        double lo = 0, hi = 0;
        char unit = ' ';
        if (ReadPair(word, &lo, &hi, &unit)) {
          a.autoRange = 0;
          a.low = lo;
          a.high = hi;
          a.unit = unit;
        }
        break;
      }
      case 3: a.autoRange = 1; break;
      case 4: a.linear = 1; break;
      case 5: a.linear = 0; break;
      case 6: {
        if (!ReadArgumentLine(word, sizeof word)) return;
        std::string title = word;
        TrimWhitespace(&title);
        std::snprintf(a.title, sizeof a.title, "%s", title.c_str());
        break;
      }
      default:
        CmdDialogOutOfSync(line);
        return;
    }
  }
}

// Goes through all axes and reports each problem, not just the first, so the user can see
// everything to correct in one go.
bool CYAxisDlg::Validate() {
  int index = -1;
  Plot* plot = CurrentPlot(&index);
  bool ok = true;
  for (int k = 0; plot && k < axisCount; ++k) {
    const Axis& a = axes[k];
    char head[kCommandLineRoom];
    std::snprintf(head, sizeof head, Text(kTextYAxisHead).c_str(), k + 1);
    double lo = a.low, hi = a.high;
    // A log axis on automatic range will show the data, so the data's own ends are tested. Without
    // a data range 1 and 1 are used, which pass the test.
    if (!a.linear && a.autoRange) {
      if (!Host().PlotAxisGetDataRange(plot, plot->yAxes[k], 0, &lo, &hi)) lo = hi = 1;
    }
    // The product finds both an end at 0 and a range across 0: -1 to 10 gives -10 and is refused,
    // -10 to -1 gives 10 and passes.
    if (!a.linear && lo * hi <= 0) {
      Inform(std::string(head) + Text(kTextRangeNoZero));
      ok = false;
    }
    if (!a.autoRange && a.low == a.high) {
      Inform(std::string(head) + Text(kTextRangeSame));
      ok = false;
    }
  }
  return ok;
}

int CYAxisDlg::Record() {
  TakeFields();
  int index = -1;
  Plot* plot = CurrentPlot(&index);
  if (plot && m_result == IDOK) {
    if (!Validate()) {
      if (m_hWnd) return 0;
    } else {
      bool changed = false;
      ZoomPush(plotIndex);
      // The axis the log last spoke of. A "Use YAxis" line is written only before a change to a
      // different one: starting on axis 0, with changes to axes 0 and 2, just "Use YAxis 2" is
      // logged. A replay also starts from the plot's current axis, so the first line needs no
      // name.
      int named = m_startCurrent;
      const int before = plot->currentYAxis;
      for (int k = 0; k < axisCount; ++k) {
        Axis& a = axes[k];
        PlotAxis& y = *plot->yAxes[k];
        // The YAxis calls below take no axis argument and work on the plot's current one, so each
        // axis is made current in turn. The former one is put back after the loop.
        plot->currentYAxis = static_cast<std::int16_t>(k);
        const auto name = [&]() {
          if (named != k) CommandLogPrintf("%s %1d\n", kYKeywords[1].text, k);
          named = k;
        };
        if (!a.autoRange) {
          const int p = AxisPrecision(y);
          const bool differs = y.rangeMode != kRangeManual ||
                               Printed(a.low, a.unit, p) != Printed(y.userMin, a.unit, p) ||
                               Printed(a.high, a.unit, p) != Printed(y.userMax, a.unit, p) ||
                               (a.unit != y.unit && a.unit != ' ');
          // A range that YAxisSetRange refuses is neither scaled nor logged, so the log holds only
          // what took effect.
          if (differs && YAxisSetRange(a.low, a.high, a.unit)) {
            PlotAxisAutoScale(plotIndex, k, 0);
            name();
            CommandLogPrintf("%s\n%g%c %g%c\n", kYKeywords[2].text, a.low, a.unit, a.high, a.unit);
            changed = true;
          }
        } else if (y.rangeMode == kRangeManual) {
          YAxisAutoRange();
          PlotAxisAutoScale(plotIndex, k, 0);
          name();
          CommandLogPrintf("%s\n", kYKeywords[3].text);
          changed = true;
        }
        if ((a.linear ? 0 : 1) != y.logScale) {
          YAxisSetLog(a.linear ? 0 : 1);
          // Empties the plot's view history, since its ranges belong to the other scale.
          if (plot->viewHistory) plot->viewHistory->count = 0;
          PlotAxisAutoScale(plotIndex, k, 0);
          name();
          CommandLogPrintf("%s\n", a.linear ? kYKeywords[4].text : kYKeywords[5].text);
          changed = true;
        }
        const char* old = plot->yAxisTitles[k] ? plot->yAxisTitles[k] : "";
        if (std::strcmp(old, a.title) != 0) {
          // The plot owns its title texts: the old one is freed and replaced by a copy, so no
          // pointer into the dialog stays behind. An empty title is stored as null, which reads as
          // "" in the comparison above.
          std::free(plot->yAxisTitles[k]);
          plot->yAxisTitles[k] = a.title[0] ? PlotStrDup(a.title) : nullptr;
          name();
          CommandLogPrintf("%s\n%s\n", kYKeywords[6].text, a.title);
          changed = true;
        }
      }
      plot->currentYAxis = static_cast<std::int16_t>(before);
      if (changed)
        RelayoutAndRedraw(plotIndex);
      else
        ViewHistoryDropLastOfGroup(plotIndex);
    }
  }
  if (const char* word = CmdButtonWord(m_result)) CommandLogPrintf("%s\n", word);
  return 1;
}

// One set of controls serves all axes, so showing an axis overwrites what the boxes hold; the
// entries of the axis shown before must have been stored by StoreAxis.
void CYAxisDlg::ShowAxis(int k) {
  const Axis& a = axes[k];
  CheckRadioButton(m_hWnd, kAxisAuto, kAxisUser, a.autoRange ? kAxisAuto : kAxisUser);
  CheckRadioButton(m_hWnd, kAxisLinear, kAxisLog, a.linear ? kAxisLinear : kAxisLog);
  int index = -1;
  const Plot* plot = CurrentPlot(&index);
  const int p = plot && plot->yAxes[k] ? AxisPrecision(*plot->yAxes[k]) : 6;
  SetItemText(kAxisLow, ValueText(a.low, a.unit, p).c_str());
  SetItemText(kAxisHigh, ValueText(a.high, a.unit, p).c_str());
  EnableWindow(GetDlgItem(m_hWnd, kAxisLow), a.autoRange ? FALSE : TRUE);
  EnableWindow(GetDlgItem(m_hWnd, kAxisHigh), a.autoRange ? FALSE : TRUE);
  SetItemText(kAxisTitle, a.title);
}

// Reads the shown axis's edits: false after the message for a number that
// does not parse.
bool CYAxisDlg::StoreAxis(int k) {
  Axis& a = axes[k];
  a.autoRange = SendDlgItemMessage(m_hWnd, kAxisAuto, BM_GETCHECK, 0, 0) == BST_CHECKED;
  a.linear = SendDlgItemMessage(m_hWnd, kAxisLog, BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1;
  char title[81];
  GetItemText(kAxisTitle, title, sizeof title);
  std::snprintf(a.title, sizeof a.title, "%s", title);
  // The range boxes are disabled for an automatic range and are not read; the stored ends remain.
  // Scale and title have been taken by now in either case.
  if (a.autoRange) return true;
  char lo[kRangeTextRoom], hi[kRangeTextRoom];
  GetItemText(kAxisLow, lo, sizeof lo);
  GetItemText(kAxisHigh, hi, sizeof hi);
  double vl = 0, vh = 0;
  char ul = ' ', uh = ' ';
  if (!ParseValueWithSuffix(lo, &vl, &ul)) {
    Inform(RangeMessage(kTextDisplayRange, kTextFirstInvalid, lo));
    return false;
  }
  if (!ParseValueWithSuffix(hi, &vh, &uh)) {
    Inform(RangeMessage(kTextDisplayRange, kTextSecondInvalid, hi));
    return false;
  }
  a.low = vl;
  a.high = vh;
  a.unit = ul == uh ? ul : 'x';
  return true;
}

int CYAxisDlg::OnInitDialog() {
  TakeFields();
  // The entries are added in axis order, so the combo box index is the axis index while its text
  // counts from 1.
  for (int k = 0; k < axisCount; ++k) AddComboString(kAxisNumber, std::to_string(k + 1).c_str());
  SetComboCurSel(kAxisNumber, current);
  LimitItemText(kAxisTitle, 80);
  ShowAxis(current);
  return 1;
}

int CYAxisDlg::OnControl(int id, int code, LPARAM lParam) {
  switch (id) {
    case kAxisNumber:
      if (code == CBN_SELCHANGE) {
        const int k = static_cast<int>(GetComboCurSel(kAxisNumber));
        if (k >= 0 && k < axisCount && k != current) {
          // Has to come before current changes, because the controls still hold the entries of the
          // axis being left.
          StoreAxis(current);
          current = k;
          ShowAxis(current);
        }
      }
      return 1;
    case kAxisAuto:
    case kAxisUser:
      // Only the range boxes react to the click. The choice itself stays in the radio buttons
      // until StoreAxis reads them, and the same holds for Linear and Log.
      if (code == BN_CLICKED) {
        const bool automatic = id == kAxisAuto;
        EnableWindow(GetDlgItem(m_hWnd, kAxisLow), automatic ? FALSE : TRUE);
        EnableWindow(GetDlgItem(m_hWnd, kAxisHigh), automatic ? FALSE : TRUE);
        if (!automatic) FocusItem(kAxisLow);
      }
      return 1;
    case IDOK:
      // Only the axis on show still has unread entries; the others were stored when the user moved
      // away from them.
      if (!StoreAxis(current)) return 1;
      m_result = IDOK;
      if (!Record()) return 1;
      {
        int left = 0, top = 0;
        GetPosition(&left, &top);
        g_yPlace = DlgPosition{left, top};
      }
      EndDialog(m_hWnd, 1);
      return 1;
    case IDCANCEL:
      m_result = IDCANCEL;
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    default:
      return id == kAxisLinear || id == kAxisLog ? 1 : CCmdDialog::OnControl(id, code, lParam);
  }
}
