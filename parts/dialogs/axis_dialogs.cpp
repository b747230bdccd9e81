// The x axis, y axis and family variable dialogs of the model editor's
// plots, shown or replayed.
#include "parts/dialogs/axis_dialogs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_records.h"
#include "zovad/commands/command_language.h"
#include "zovad/data/trace_ranges.h"
#include "zovad/data/value_format.h"
#include "zovad/data/value_parse.h"
#include "zovad/dialogs/axis_settings_dialogs.h"
#include "zovad/expression/text_helpers.h"

namespace {

// Edits the x axis, the y axes and the family variable of the current plot, from dialog controls
// or from the lines of a playing command file. An axis dialog first copies the plot's settings
// with takeValues, then changes only its own members through OnControl or Replay. Record compares
// these with the copied start values, writes the differences to the plot and the part, and logs
// them as lines that Replay can read. The family variable list works differently: it writes to the
// trace as soon as a choice is applied. Messages, number parsing and range checks are shared
// helpers.
constexpr char kModule[] = "kstv_parts_dialogs";
constexpr char kCaption[] = "Kestrava";
constexpr int kHelpAxes = 20480;
// The family value that setFamilyVariable gives a trace when temperature becomes its variable.
constexpr double kNominalCelsius = 27.0;
// Replayed lines are read in 999 characters, the range edits in 39.
constexpr int kLineRoom = 1000;
constexpr int kRangeRoom = 40;

constexpr int kRangeLow = 301, kRangeHigh = 302;
constexpr int kAuto = 101, kUser = 102, kLinear = 103, kLog = 104, kVariableButton = 105;
constexpr int kVariableList = 401;

constexpr UINT kTextRangeCount = 4066;     // "Range needs 2 numbers, not %d : %s"
constexpr UINT kTextFirstInvalid = 4067;   // "Invalid first number : %s"
constexpr UINT kTextSecondInvalid = 4068;  // "Invalid second number : %s"
constexpr UINT kTextRangeSame = 4069;      // "Range values must be different."
constexpr UINT kTextYNoZero = 4091;        // "Range values must not include 0"
constexpr UINT kTextDisplayRange = 4408;   // "Display Data Range \n"
constexpr UINT kTextYAxisHead = 4410;      // "Y-axis #%1d Display Data Range \n"
constexpr UINT kTextXNoZero = 12027;       // "Range values must not include 0"
constexpr UINT kTextXHoldsZero = 12028;    // "Range values (%g,%g) include 0."
constexpr UINT kTextTemperature = 12620;   // "temperature"

// The words of the x axis dialog's lines (code, text; ends with a null text).
const KeywordTable kXKeywords[] = {{1, "Set Range"}, {2, "Default Range"}, {3, "Linear"}, {4, "Log"},
                                   {8, "X Variable"}, {9, "OFF"},         {10, "ON"},    {0, nullptr}};
// These are both the codes compared with Match's result and the positions at which Record looks up
// the texts in YAxisDialogKeywords(), so the numbers must fit that table in both uses. kXKeywords
// differs: its codes have gaps, and Record indexes it by position.
enum { kYUseAxis = 1, kYSetRange = 2, kYAutoRange = 3, kYLinear = 4, kYLog = 5, kYSetTitle = 6 };

// The buffer starts empty, so a load that writes nothing gives an empty string.
std::string text(UINT id) {
  char buffer[512] = "";
  AppLoadText(id, buffer, sizeof buffer);
  return buffer;
}

void inform(const std::string& message) { MsgBoxInfo(kCaption, message.c_str(), nullptr); }

// The heading's text, then the message with the field's text in it.
void informRange(UINT head, UINT id, const char* field) {
  // Holds a full replay line plus the message around it; snprintf cuts what is longer.
  char message[kLineRoom + 128];
  std::snprintf(message, sizeof message, text(id).c_str(), field ? field : "");
  inform(text(head) + message);
}

// The current plot, or null when there is no plot window data or its index lies outside 0 to
// plotCount - 1. Callers test for null before they use an axis.
Plot* currentPlot() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0 || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

// A blank stands for "no unit" in this code, while the formatter is given '\0' for it.
std::string shown(double v, char unit) {
  char buffer[kValueTextRoom];
  FormatValueWithSuffix(v, v, unit == ' ' ? '\0' : unit, -6, buffer);
  return buffer;
}

// A value as the dialog shows it and reads it back.
double asShown(double v, char unit) {
  // Formatting and parsing again rounds a value just as the edit fields do. Start and end values
  // are compared in this form, so a range the user left alone does not count as changed merely
  // because its text holds fewer digits. A text that can't be read back leaves v as it is.
  double read = v;
  return ParseValueWithSuffix(shown(v, unit).c_str(), &read, nullptr) ? read : v;
}

// A number with its unit letter. The reader clips what lies beyond a
// double to 1e30; such a number is no end of a range.
bool readEnd(const char* field, double* value, char* unit) {
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE must go
  // first. ERANGE alone would also catch numbers that are too small: 1e999 becomes infinite and is
  // refused, while 1e-999 goes on to the parser.
  errno = 0;
  const double plain = std::strtod(field ? field : "", nullptr);
  const bool overflows = errno == ERANGE && std::isinf(plain);
  return !overflows && ParseValueWithSuffix(field, value, unit);
}

// An edit's number; false with the message under the range's heading.
bool readEnd(const char* field, UINT head, UINT id, double* value, char* unit) {
  if (readEnd(field, value, unit)) return true;
  informRange(head, id, field);
  return false;
}

// The range edits 301 and 302 (39 characters each) of dialog: false with
// the message of the first bad one, the values left as they were.
bool readRangeEdits(CDlgBase& dialog, double* low, double* high, char* unit) {
  char a[kRangeRoom] = "", b[kRangeRoom] = "";
  dialog.GetItemText(kRangeLow, a, sizeof a);
  dialog.GetItemText(kRangeHigh, b, sizeof b);
  double va = 0, vb = 0;
  // Both units start blank. Two equal letters are kept, and two different ones, such as V and A,
  // are merged into 'x'.
  char ua = ' ', ub = ' ';
  // Both ends are parsed into locals before an output is written, so a good first number followed
  // by a bad second one can't leave half a new range behind.
  if (!readEnd(a, kTextDisplayRange, kTextFirstInvalid, &va, &ua)) return false;
  if (!readEnd(b, kTextDisplayRange, kTextSecondInvalid, &vb, &ub)) return false;
  *low = va;
  *high = vb;
  *unit = ua == ub ? ua : 'x';
  return true;
}

// A range line: two numbers separated by blanks or a comma, optionally in
// parentheses. False with the message for another count, a bad number or
// equal ends; a bad number's message names the whole line, as the count's
// does, under no heading.
bool readRangeLine(const char* line, double* low, double* high, char* unit) {
  // strtok_r writes into the text it splits; the copy keeps line whole for the messages below.
  char copy[kLineRoom];
  std::snprintf(copy, sizeof copy, "%s", line);
  std::string words[3];
  int count = 0;
  char* save = nullptr;
  for (char* w = strtok_r(copy, " \t,()\r\n", &save); w; w = strtok_r(nullptr, " \t,()\r\n", &save)) {
    // Words past the third are counted but not stored, so the message can give the true number:
    // "(1, 5)" counts 2 and passes, "1 2 3 4" reports 4.
    if (count < 3) words[count] = w;
    ++count;
  }
  char message[kLineRoom + 128];
  if (count != 2) {
    std::snprintf(message, sizeof message, text(kTextRangeCount).c_str(), count, line);
    inform(message);
    return false;
  }
  double ends[2] = {0, 0};
  char units[2] = {' ', ' '};
  for (int k = 0; k < 2; ++k) {
    // This is the overload without a message, since the text here names the whole line instead of
    // one field.
    if (readEnd(words[k].c_str(), &ends[k], &units[k])) continue;
    std::snprintf(message, sizeof message, text(k == 0 ? kTextFirstInvalid : kTextSecondInvalid).c_str(), line);
    inform(message);
    return false;
  }
  // Only replayed lines are tested here; for the edits, the dialogs' checked() compares the ends.
  if (ends[0] == ends[1]) {
    inform(text(kTextRangeSame));
    return false;
  }
  *low = ends[0];
  *high = ends[1];
  *unit = units[0] == units[1] ? units[0] : 'x';
  return true;
}

// The next line of the playing source, line ends taken off; false at its end.
bool nextLine(char* line) {
  // The buffer passed in must have kLineRoom characters, because the reader is given that size.
  if (!ReadArgumentLine(line, kLineRoom)) return false;
  std::size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
  return true;
}

std::string trimmed(const char* s) {
  std::string t = s ? s : "";
  TrimWhitespace(&t);
  return t;
}

// Rescales and redraws the plots, and does nothing while no plot window exists.
void repaint() {
  tracePlotWindows& windows = tracePlotWindowsInUse();
  if (windows.windowCount() > 0) windows.rescaleAndRepaint();
}

// Gives second only if that button is checked, otherwise first, even when neither is. The order of
// the arguments thus picks the default: (kLinear, kLog) falls back to linear.
int checkedButton(HWND dlg, int first, int second) {
  return SendDlgItemMessage(dlg, second, BM_GETCHECK, 0, 0) == BST_CHECKED ? second : first;
}

}  // namespace

// --- family variable ------------------------------------------------------------------------

int familyVariableNumber(const specTrace& trace) {
  // A negative option means temperature, which has the number -1; the same -1 is returned when the
  // family parameter is not among the eight slots. With slots {4, 7} and family parameter 7 the
  // result is 1.
  if (trace.traceOption < 0) return -1;
  for (int k = 0; k < 8; ++k)
    if (trace.paramIndexes[k] >= 0 && trace.paramIndexes[k] == trace.familyParam) return k;
  return -1;
}

bool setFamilyVariable(specTrace& trace, const device& part, int number) {
  // The number and the parameter behind it are checked before the first write, so a false result
  // leaves the trace untouched. Valid numbers are -1 for temperature and 0 to 7 for a slot.
  if (number < -1 || number >= 8) return false;
  if (number == -1) {
    trace.traceOption = -1;
    trace.familyParam = -1;
    trace.values[0] = kNominalCelsius;
  } else {
    const int param = trace.paramIndexes[number];
    if (param < 0 || param >= part.paramCount) return false;
    trace.traceOption = number;
    trace.familyParam = param;
    // The new family starts with one value, the part's present value of the parameter.
    trace.values[0] = part.paramValue(param);
  }
  // The other family values were values of the variable before.
  trace.valueCount = 1;
  return true;
}

traceVarDialog::traceVarDialog(specTrace* trace, device* part) : CCmdDialog(0), m_trace(trace), m_part(part) {
  SetTemplate("DLGXVAR");
  SetTemplateModule(kModule);
  m_helpId = kHelpAxes;
}

int traceVarDialog::OnInitDialog() {
  HWND list = GetDlgItem(m_hWnd, kVariableList);
  std::vector<std::string> names{text(kTextTemperature)};
  for (int k = 0; m_trace && m_part && k < 8; ++k) {
    const int param = m_trace->paramIndexes[k];
    if (param < 0 || param >= m_part->paramCount) break;
    names.emplace_back(m_part->paramName(param));
  }
  // Columns are sized for the widest name, at least 20 pixels, plus a gap of 10.
  int widest = 20;
  HDC dc = GetDC(list);
  for (const std::string& name : names) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SIZE size{};
    if (dc && GetTextExtentPoint32(dc, name.c_str(), static_cast<int>(name.size()), &size))
      widest = std::max<int>(widest, size.cx);
  }
  if (dc) ReleaseDC(list, dc);
  SendMessage(list, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(widest + 10), 0);
  SendMessage(list, LB_SETCURSEL, 0, 0);
  FocusItem(kVariableList);
  // WM_INITDIALOG's convention is to return 0 when the dialog has set the focus itself, as it has
  // here.
  return 0;
}

// Writes the selected variable into the trace at once and marks the part as modified. LB_GETCURSEL
// gives a negative value when nothing is selected; that and a refused number return false with
// m_chosen unchanged.
bool traceVarDialog::applySelection() {
  const LRESULT line = SendDlgItemMessage(m_hWnd, kVariableList, LB_GETCURSEL, 0, 0);
  if (line < 0 || !m_trace || !m_part) return false;
  if (!setFamilyVariable(*m_trace, *m_part, static_cast<int>(line) - 1)) return false;
  m_chosen = static_cast<int>(line) - 1;
  m_part->setModified(1);
  return true;
}

int traceVarDialog::OnControl(int id, int code, LPARAM lParam) {
  if ((id == IDOK) || (id == kVariableList && code == LBN_DBLCLK)) {
    // A failed selection leaves the list open, with no result set.
    if (!applySelection()) return 1;
    m_result = IDOK;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  if (id == IDCANCEL) {
    m_result = IDCANCEL;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  return id == kVariableList ? 1 : CCmdDialog::OnControl(id, code, lParam);
}

int traceVarDialog::OnVKeyToItem(int key, HWND listBox) {
  if (key == VK_SPACE) {
    applySelection();
    // For WM_VKEYTOITEM, -2 tells the list box that the key has been handled, so it takes no
    // action of its own. Space thus applies the choice while the list stays open.
    return -2;
  }
  return CCmdDialog::OnVKeyToItem(key, listBox);
}

// --- x axis ---------------------------------------------------------------------------------

xAxisDialog::xAxisDialog(device* part, const char* title) : CCmdDialog(0), m_part(part), m_title(title ? title : "") {
  SetTemplate("DLGXAXIS");
  SetTemplateModule(kModule);
  m_helpId = kHelpAxes;
}

void xAxisDialog::takeValues() {
  // Replay, OnInitDialog and Record all call this, but only the first call may read the plot. A
  // second reading in Record would replace the user's changes with the old settings.
  if (m_taken) return;
  m_taken = true;
  const Plot* p = currentPlot();
  if (p && p->xAxis) {
    const PlotAxis& x = *p->xAxis;
    m_userRange = x.rangeMode == kRangeManual;
    // A manual range shows the user's ends; otherwise the range the axis covers at present is
    // offered.
    low = m_userRange ? x.userMin : x.worldStart;
    high = m_userRange ? x.userMax : x.worldEnd;
    unit = x.unit ? x.unit : ' ';
    logarithmic = x.logScale ? 1 : 0;
  }
  m_shownLow = asShown(low, unit);
  m_shownHigh = asShown(high, unit);
  m_startLog = logarithmic;
  const specTrace* trace = m_part && m_part->specs ? m_part->specs->findTrace(m_title.c_str()) : nullptr;
  // "-1" is temperature, "0" to "7" a slot, and empty means the part has no such trace. Record
  // compares this text with the start text to see a change.
  variable = trace ? std::to_string(familyVariableNumber(*trace)) : "";
  m_startVariable = variable;
}

void xAxisDialog::Replay() {
  takeValues();
  if (!g_playback.active) return;
  char line[kLineRoom];
  while (nextLine(line)) {
    // A button word ends the replay and becomes the result. If the source runs out first, m_result
    // keeps its earlier value.
    if (const int code = CmdButtonCodeOf(line)) {
      m_result = code;
      return;
    }
    const char* rest = nullptr;
    // Set Range and X Variable take their value from the following line. Default Range, OFF and ON
    // are known words too, but they change nothing here.
    switch (kXKeywords[0].Match(line, &rest)) {
      case 1: {
        char range[kLineRoom];
        if (!nextLine(range)) return;
        double a = 0, b = 0;
        char u = ' ';
        // After a bad range line the message has been shown, the old range stays and the replay
        // reads on.
        if (readRangeLine(range, &a, &b, &u)) low = a, high = b, unit = u;
        break;
      }
      case 3: logarithmic = 0; break;
      case 4: logarithmic = 1; break;
      case 8: {
        char name[kLineRoom];
        if (!nextLine(name)) return;
        variable = trimmed(name);
        break;
      }
      default: break;  // other lines are passed over
    }
  }
}

bool xAxisDialog::checked() const {
  // An axis that was not on a manual range counts as changed even with the same numbers, because
  // OK fixes the shown range as the user's. Equal ends are thus refused unless they are the
  // untouched ends of a manual range.
  const bool rangeChanged = asShown(low, unit) != m_shownLow || asShown(high, unit) != m_shownHigh || !m_userRange;
  if (rangeChanged && low == high) {
    inform(text(kTextDisplayRange) + text(kTextRangeSame));
    return false;
  }
  // A range that touches or spans 0 has no logarithmic scale. The product finds both: 0 and 5 give
  // 0, -1 and 10 give -10, while 1 and 100 give 100 and pass.
  if (logarithmic && low * high <= 0) {
    if (low == 0 && high == 0) {
      inform(text(kTextXNoZero));
    } else {
      char message[200];
      std::snprintf(message, sizeof message, text(kTextXHoldsZero).c_str(), low, high);
      inform(message);
    }
    return false;
  }
  return true;
}

int xAxisDialog::Record() {
  takeValues();
  bool changed = false;
  Plot* p = currentPlot();
  // checked() runs here as well as in OnControl, since replayed values have not passed through the
  // dialog's OK. If it refuses, nothing is applied, but the answer word below is still logged.
  if (m_result == IDOK && p && p->xAxis && m_part && m_part->specs && checked()) {
    PlotAxis& x = *p->xAxis;
    bool rangeChanged = asShown(low, unit) != m_shownLow || asShown(high, unit) != m_shownHigh || !m_userRange;
    bool scaleChanged = logarithmic != m_startLog;
    if (rangeChanged || scaleChanged) m_part->setTraceXAxis(m_title.c_str(), logarithmic, low, high);
    if (!m_part->specs->findTrace(m_title.c_str())) {
      // The spec's setter refused a curve it does not have, with its own
      // message: the axis stays as it is and nothing of it is recorded.
      rangeChanged = scaleChanged = false;
    }
    if (rangeChanged || scaleChanged) {
      // A change of scale alone also fixes the range as manual, with the ends the dialog held.
      x.rangeMode = kRangeManual;
      x.userMin = low;
      x.userMax = high;
      x.logScale = static_cast<std::int16_t>(logarithmic);
      // The curve's data is fetched only after the new range and scale are in place.
      m_part->specs->getTraceData(m_title.c_str());
    }
    if (rangeChanged) {
      // Keyword and numbers go on two lines, as Replay reads them: "Set Range", then for example
      // "0 5", which readRangeLine splits into two words.
      CommandLogPrintf("%s\n%g %g\n", kXKeywords[0].text, low, high);
      changed = true;
    }
    if (scaleChanged) {
      CommandLogPrintf("%s\n", logarithmic ? "Log" : "Linear");
      changed = true;
    }
    if (strcasecmp(variable.c_str(), m_startVariable.c_str()) != 0) {
      specTrace* trace = m_part->specs->findTrace(m_title.c_str());
      char* end = nullptr;
      const long number = std::strtol(variable.c_str(), &end, 10);
      // The whole text must be a number: "2" is tried as slot 2, while "2x" or an empty text is
      // passed over without a message.
      if (trace && end != variable.c_str() && *end == '\0' && setFamilyVariable(*trace, *m_part, static_cast<int>(number))) {
        m_part->specs->getTraceData(m_title.c_str());
        CommandLogPrintf("%s\n%s\n", kXKeywords[4].text, variable.c_str());
        changed = true;
      }
    }
    if (changed) {
      m_part->setModified(1);
      repaint();
    }
  }
  // The answer word comes last because Replay stops at it; settings logged after it would not be
  // read by this dialog.
  if (const char* word = CmdButtonWord(m_result)) CommandLogPrintf("%s\n", word);
  return 1;
}

int xAxisDialog::OnInitDialog() {
  takeValues();
  CenterOver(GetParent(m_hWnd));
  SetItemText(kRangeLow, shown(low, unit).c_str());
  SetItemText(kRangeHigh, shown(high, unit).c_str());
  CheckRadioButton(m_hWnd, kLinear, kLog, logarithmic ? kLog : kLinear);
  SelectAllText(kRangeLow);
  FocusItem(kRangeLow);
  return 0;
}

// The members can be passed directly, because readRangeEdits writes them only when both edits are
// good.
bool xAxisDialog::readRange() { return readRangeEdits(*this, &low, &high, &unit); }

int xAxisDialog::OnControl(int id, int code, LPARAM lParam) {
  switch (id) {
    case IDOK:
      logarithmic = checkedButton(m_hWnd, kLinear, kLog) == kLog ? 1 : 0;
      // On a bad range or scale the dialog stays open, so the user can correct the edits.
      if (!readRange() || !checked()) return 1;
      // The result must be set before Record, which uses it to decide whether to apply the values
      // and which word to log.
      m_result = IDOK;
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    case IDCANCEL:
      m_result = IDCANCEL;
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    case kLinear:
    case kLog:
      if (code == BN_CLICKED) logarithmic = id == kLog ? 1 : 0;
      return 1;
    case kVariableButton: {
      if (code != BN_CLICKED) return 1;
      specTrace* trace = m_part && m_part->specs ? m_part->specs->findTrace(m_title.c_str()) : nullptr;
      // The button is disabled while the list is open, so that it can't be started a second time.
      DisableItem(kVariableButton);
      traceVarDialog list(trace, m_part);
      // The choice is stored as text in the form takeValues uses, so that Record can compare the
      // two. Cancel in the list leaves variable as it was.
      if (list.DoModal(m_hWnd) == IDOK) variable = std::to_string(list.chosen());
      EnableItem(kVariableButton);
      BringToFront();
      return 1;
    }
    default:
      return CCmdDialog::OnControl(id, code, lParam);
  }
}

// --- y axes ---------------------------------------------------------------------------------

yAxisDialog::yAxisDialog(device* part, const char* title) : CCmdDialog(0), m_part(part), m_title(title ? title : "") {
  SetTemplate("DLGYAXIS");
  SetTemplateModule(kModule);
  m_helpId = kHelpAxes;
}

void yAxisDialog::takeValues() {
  if (m_taken) return;
  m_taken = true;
  const Plot* p = currentPlot();
  if (!p) return;
  axisCount = std::clamp<int>(p->yAxisCount, 0, kMaxYAxes);
  // With no axes the upper bound would be -1; max keeps it at 0, as clamp needs a bound not below
  // the lower one.
  current = std::clamp<int>(p->currentYAxis, 0, std::max(axisCount - 1, 0));
  for (int k = 0; k < axisCount; ++k) {
    const PlotAxis* y = p->yAxes[k];
    // The count ends before the first missing axis, because Record dereferences the pointers of
    // all axes below axisCount.
    if (!y) {
      axisCount = k;
      break;
    }
    axisValues& a = axes[k];
    a.autoRange = y->rangeMode != kRangeManual;
    a.low = a.autoRange ? y->worldStart : y->userMin;
    a.high = a.autoRange ? y->worldEnd : y->userMax;
    a.unit = y->unit ? y->unit : ' ';
    a.logarithmic = y->logScale ? 1 : 0;
    a.title = p->yAxisTitles[k] ? p->yAxisTitles[k] : "";
    // Record finds changes by comparing with this copy, which the dialog's code does not alter
    // afterwards.
    m_start[k] = a;
  }
}

void yAxisDialog::Replay() {
  takeValues();
  if (!g_playback.active) return;
  char line[kLineRoom];
  while (nextLine(line)) {
    if (const int code = CmdButtonCodeOf(line)) {
      m_result = code;
      return;
    }
    const char* rest = nullptr;
    const int keyword = YAxisDialogKeywords()[0].Match(line, &rest);
    if (keyword == 0 || axisCount == 0) continue;
    axisValues& a = axes[current];
    switch (keyword) {
      case kYUseAxis: {
        char* end = nullptr;
        const long k = std::strtol(rest, &end, 10);
        // Axes are numbered from 0 in command lines, as Record writes them. A number that is
        // missing or out of range leaves the current axis selected, so the lines that follow apply
        // to it.
        if (end != rest && k >= 0 && k < axisCount) current = static_cast<int>(k);
        break;
      }
      case kYSetRange: {
        char range[kLineRoom];
        if (!nextLine(range)) return;
        double lo = 0, hi = 0;
        char u = ' ';
        // An explicit range also turns automatic ranging off for this axis; a refused line changes
        // neither.
        if (readRangeLine(range, &lo, &hi, &u)) a.autoRange = 0, a.low = lo, a.high = hi, a.unit = u;
        break;
      }
      case kYAutoRange: a.autoRange = 1; break;
      case kYLinear: a.logarithmic = 0; break;
      case kYLog: a.logarithmic = 1; break;
      case kYSetTitle: {
        char title[kLineRoom];
        if (!nextLine(title)) return;
        a.title = trimmed(title);
        break;
      }
      default: break;
    }
  }
}

bool yAxisDialog::checked() const {
  Plot* p = currentPlot();
  for (int k = 0; p && k < axisCount; ++k) {
    const axisValues& a = axes[k];
    char head[128];
    // Messages count the axes from 1, unlike the command lines.
    std::snprintf(head, sizeof head, text(kTextYAxisHead).c_str(), k + 1);
    double lo = a.low, hi = a.high;
    // An automatic axis is judged by the range of its data. If that can't be found, 1 and 1 pass
    // the logarithm test, and the equal-ends test below looks at manual ranges only.
    if (a.autoRange && !PlotAxisGetDataRange(p, p->yAxes[k], 1, &lo, &hi)) lo = hi = 1;
    if (a.logarithmic && lo * hi <= 0) {
      inform(std::string(head) + text(kTextYNoZero));
      return false;
    }
    if (!a.autoRange && a.low == a.high) {
      inform(std::string(head) + text(kTextRangeSame));
      return false;
    }
  }
  return true;
}

int yAxisDialog::Record() {
  takeValues();
  Plot* p = currentPlot();
  if (m_result == IDOK && p && checked()) {
    bool changed = false;
    // The loop makes each axis current in turn while it is written; the index saved here is put
    // back afterwards.
    const std::int16_t before = p->currentYAxis;
    // The first axis recorded is always named, so that the lines replay
    // whichever axis is current then.
    int named = -1;
    for (int k = 0; k < axisCount; ++k) {
      const axisValues& a = axes[k];
      const axisValues& was = m_start[k];
      PlotAxis& y = *p->yAxes[k];
      p->currentYAxis = static_cast<std::int16_t>(k);
      // Logs the axis line before the first change of an axis and not again for its next one. If
      // axis 1 gets a new range and a new scale, one axis line precedes both.
      const auto name = [&] {
        if (named != k) CommandLogPrintf("%s %1d\n", YAxisDialogKeywords()[kYUseAxis].text, k);
        named = k;
      };
      // A manual range is written if the axis was automatic before, if an end differs as shown, or
      // if only the unit differs. Both sides are formatted with the new unit, so rounding is the
      // same for each.
      if (!a.autoRange && (was.autoRange || asShown(a.low, a.unit) != asShown(was.low, a.unit) ||
                           asShown(a.high, a.unit) != asShown(was.high, a.unit) || a.unit != was.unit)) {
        y.rangeMode = kRangeManual;
        y.userMin = a.low;
        y.userMax = a.high;
        y.userUnit = a.unit;
        // Ends typed without a unit leave the axis's own unit in place.
        if (a.unit != ' ') y.unit = a.unit;
        name();
        CommandLogPrintf("%s\n%g %g\n", YAxisDialogKeywords()[kYSetRange].text, a.low, a.high);
        changed = true;
      } else if (a.autoRange && !was.autoRange) {
        y.rangeMode = kRangeAuto;
        name();
        CommandLogPrintf("%s\n", YAxisDialogKeywords()[kYAutoRange].text);
        changed = true;
      }
      if (a.logarithmic != was.logarithmic) {
        y.logScale = static_cast<std::int16_t>(a.logarithmic);
        name();
        CommandLogPrintf("%s\n", YAxisDialogKeywords()[a.logarithmic ? kYLog : kYLinear].text);
        changed = true;
      }
    }
    p->currentYAxis = before;
    if (changed) {
      if (m_part) {
        m_part->setModified(1);
        // The part's trace takes the settings of the first axis only. It exists here, since
        // changed can be set only inside the loop over the axes.
        const axisValues& first = axes[0];
        m_part->setTraceYAxis(m_title.c_str(), first.autoRange ? kRangeAuto : kRangeManual, first.logarithmic,
                              first.low, first.high);
      }
      repaint();
    }
  }
  if (const char* word = CmdButtonWord(m_result)) CommandLogPrintf("%s\n", word);
  return 1;
}

void yAxisDialog::showAxis() {
  if (axisCount == 0) return;
  const axisValues& a = axes[current];
  CheckRadioButton(m_hWnd, kAuto, kUser, a.autoRange ? kAuto : kUser);
  CheckRadioButton(m_hWnd, kLinear, kLog, a.logarithmic ? kLog : kLinear);
  SetItemText(kRangeLow, shown(a.low, a.unit).c_str());
  SetItemText(kRangeHigh, shown(a.high, a.unit).c_str());
  // The ends of an automatic range are shown but can't be edited; choosing kUser in OnControl
  // enables the fields again.
  if (a.autoRange) {
    DisableItem(kRangeLow);
    DisableItem(kRangeHigh);
  } else {
    EnableItem(kRangeLow);
    EnableItem(kRangeHigh);
  }
}

int yAxisDialog::OnInitDialog() {
  takeValues();
  CenterOver(GetParent(m_hWnd));
  showAxis();
  return 1;
}

bool yAxisDialog::readRange() {
  if (axisCount == 0) return true;
  axisValues& a = axes[current];
  // The arguments are in reverse order so that kUser is the fallback when neither button is
  // checked.
  a.autoRange = checkedButton(m_hWnd, kUser, kAuto) == kAuto ? 1 : 0;
  a.logarithmic = checkedButton(m_hWnd, kLinear, kLog) == kLog ? 1 : 0;
  // With an automatic range the edits are not read, so whatever they contain can't stop OK, and
  // the stored ends stay.
  return a.autoRange || readRangeEdits(*this, &a.low, &a.high, &a.unit);
}

int yAxisDialog::OnControl(int id, int code, LPARAM lParam) {
  switch (id) {
    case kAuto:
    case kUser:
      if (code != BN_CLICKED) return 1;
      if (id == kAuto) {
        DisableItem(kRangeLow);
        DisableItem(kRangeHigh);
      } else {
        EnableItem(kRangeLow);
        EnableItem(kRangeHigh);
        FocusItem(kRangeLow);
        SelectAllText(kRangeLow);
      }
      return 1;
    // Nothing is stored on a click: readRange takes the scale from the buttons at OK.
    case kLinear:
    case kLog:
      return 1;
    case IDOK:
      if (!readRange() || !checked()) return 1;
      m_result = IDOK;
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    case IDCANCEL:
      m_result = IDCANCEL;
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    default:
      return CCmdDialog::OnControl(id, code, lParam);
  }
}
