// The spec curve and spec table entry dialogs.
#include "parts/dialogs/spec_entry_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "common/msgbox.h"
#include "parts/fit/numeric.h"
#include "parts/model/model_text.h"
#include "parts/model/small_utils.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "zovad/commands/command_language.h"

namespace {

constexpr UINT kTextCaption = 12600;
constexpr UINT kTextFieldEmpty = 12601;
constexpr UINT kTextFieldRange = 12602;
constexpr UINT kTextRowEmpty = 12603;
constexpr UINT kTextFirstRowBelow = 12604;
constexpr UINT kTextRowBelow = 12605;
constexpr UINT kTextFirstRowAbove = 12606;
constexpr UINT kTextRowAbove = 12607;
constexpr UINT kTextRowNoNumber = 12608;
constexpr UINT kTextFieldNoNumber = 12609;

// Characters read back from a field: more than the field takes.
constexpr int kFieldRoom = 128;
constexpr int kListTabStops[2] = {50, 90};
constexpr int kNameIds[4] = {601, 602, 603, 604};
constexpr int kValueNameIds[2] = {605, 606};

constexpr char kModule[] = "kstv_parts_dialogs";

// One row of the curve help table: a kind of part and a curve label.
struct helpRow {
  int kind;
  const char* label;
};
// Row n has the help context 53761 + n.
constexpr helpRow kHelpRows[] = {
    {1, "IF"},  {1, "JC"},  {1, "RL"},  {1, "RB"},  {1, "RR"},                                          //
    {2, "JV"},  {2, "OA"},  {2, "FB"},  {2, "VV"},  {2, "CB"},  {2, "EB"},  {2, "ST"},  {2, "GB"},      //
    {3, "XC"},  {3, "OC"},  {3, "TC"},  {3, "RC"},  {3, "IC"},  {3, "PL"},  {3, "AL"},  {3, "NV"},      //
    {4, "XC"},  {4, "TC"},  {4, "RR"},  {4, "ZL"},  {4, "TO"},  {4, "OC"},  {4, "ST"},  {4, "RD"},      //
    {5, "HC"},                                                                                          //
    {7, "LS"},  {7, "OG"},  {7, "OP"},  {7, "MS"},                                                      //
    {8, "TF"},  {8, "FD"},  {8, "TT"},  {8, "RD"},                                                      //
    {9, "RV"},  {9, "PC"},  {9, "OI"},  {9, "CL"},                                                      //
    {10, "RI"}, {10, "RV"}, {10, "TD"}, {10, "RC"}, {10, "FC"},                                         //
    {6, "TF"},  {6, "ST"},  {6, "LN"},  {6, "CP"},
};
constexpr int kFirstHelpContext = 53761;

// The string-table format of id filled in.
std::string textOf(UINT id, ...) {
  const std::string format = partsText(id);
  va_list args;
  va_start(args, id);
  char text[600];
  std::vsnprintf(text, sizeof text, format.c_str(), args);
  va_end(args);
  return text;
}

std::string valueText(double value) { return formatModelNumber(value, 4); }

void openHelpAt(int context) {
  if (context == 0) return;
  if (CWinHelp* help = GetDlgHelpService()) help->ShowContext(static_cast<DWORD>(context));
}

int partKind(const device* part) { return part ? part->kind : 0; }

std::string captionOf(const specCurve& curve) {
  return partsTextWith(kTextCaption, curve.title ? curve.title : "");
}

}  // namespace

int specHelpContext(int kind, const char* label) {
  if (!label) return 0;
  for (std::size_t n = 0; n < std::size(kHelpRows); ++n) {
    if (kHelpRows[n].kind == kind && std::strcmp(kHelpRows[n].label, label) == 0)
      return kFirstHelpContext + static_cast<int>(n);
  }
  return 0;
}

specLimits specLimitsFor(double lower, double upper, bool followsPolarity, int polarity) {
  specLimits limits{lower, upper};
  if (followsPolarity) {
    limits.lower *= polarity;
    limits.upper *= polarity;
  }
  if (limits.lower > limits.upper) std::swap(limits.lower, limits.upper);
  // A negated 0 is a 0: the messages print no "-0".
  limits.lower += 0.0;
  limits.upper += 0.0;
  return limits;
}

int specPointList::insert(double x, double y) {
  std::size_t at = 0;
  while (at < m_points.size() && !(std::fabs(m_points[at].x) > std::fabs(x))) ++at;
  m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(at), point{x, y});
  return static_cast<int>(at);
}

void specPointList::remove(int index) {
  if (index < 0 || index >= size()) return;
  m_points.erase(m_points.begin() + index);
}

std::string specPointLine(double x, double y) { return valueText(x) + "\t" + valueText(y); }

bool readSpecPointLine(const char* line, double* x, double* y) {
  return line && std::sscanf(line, "%lf %lf", x, y) == 2;
}

// --- the curve entry dialog ---

SpecCurveDialog::SpecCurveDialog(specCurve& curve, device* part) : m_curve(curve), m_part(part) {
  const int conditions = curve.values ? curve.valueCount : 0;
  SetTemplate(conditions <= 0 ? "DLGCurv" : conditions == 1 ? "DLGCurv1" : "DLGCurv2");
  SetTemplateModule(kModule);
  const int count = std::min(curve.pointCount, static_cast<int>(std::min(curve.x.size(), curve.y.size())));
  for (int i = 0; i < count; ++i)
    m_points.insert(curve.x[static_cast<std::size_t>(i)], curve.y[static_cast<std::size_t>(i)]);
  m_helpId = specHelpContext(partKind(part), curve.label);
}

int SpecCurveDialog::polarity() const { return m_part && m_part->polarity < 0 ? -1 : 1; }

std::string SpecCurveDialog::field(int id) const {
  char text[kFieldRoom + 1] = "";
  GetDlgItemText(m_hWnd, id, text, sizeof text);
  return text;
}

int SpecCurveDialog::OnInitDialog() {
  SetTitle(captionOf(m_curve).c_str());
  LimitItemText(kXEdit, kFieldLimit);
  LimitItemText(kYEdit, kFieldLimit);
  const char* names[4] = {m_curve.xName, m_curve.yName, m_curve.xName, m_curve.yName};
  for (int i = 0; i < 4; ++i) SetItemText(kNameIds[i], names[i] ? names[i] : "");
  HWND list = GetDlgItem(m_hWnd, kPointList);
  SendMessage(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(kListTabStops));
  for (int i = 0; i < m_points.size(); ++i) {
    const std::string line = specPointLine(m_points.at(i).x, m_points.at(i).y);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  if (m_points.size() > 0) {
    SendMessage(list, LB_SETCURSEL, 0, 0);
    m_current = 0;
    showPoint(0);
    FocusItem(kXEdit);
  } else {
    enablePointButtons(false);
    DisableItem(kAdd);
    FocusItem(kOk);
  }
  const int conditions = m_curve.values ? std::min(m_curve.valueCount, 2) : 0;
  const int valueEdits[2] = {kFirstValueEdit, kSecondValueEdit};
  for (int k = 0; k < conditions; ++k) {
    SetItemText(kValueNameIds[k], m_curve.values[k].name ? m_curve.values[k].name : "");
    SetItemText(valueEdits[k], valueText(m_curve.values[k].value).c_str());
  }
  return 0;  // the focus was given
}

void SpecCurveDialog::enablePointButtons(bool on) {
  for (int id : {kModify, kDelete}) {
    if (on)
      EnableItem(id);
    else
      DisableItem(id);
  }
}

// The x and y of list line index into the edits.
void SpecCurveDialog::showPoint(int index) {
  char line[kFieldRoom] = "";
  HWND list = GetDlgItem(m_hWnd, kPointList);
  if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) >= kFieldRoom) return;
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line));
  const char* tab = std::strchr(line, '\t');
  if (!tab) return;
  SetItemText(kXEdit, std::string(line, static_cast<std::size_t>(tab - line)).c_str());
  SetItemText(kYEdit, tab + 1);
}

bool SpecCurveDialog::readField(int id, const char* name, const specLimits& limits, double* value) {
  const std::string text = field(id);
  const char* label = name ? name : "";
  if (text.empty()) {
    MsgBoxWarning(textOf(kTextFieldEmpty, label).c_str(), m_hWnd);
    FocusItem(kXEdit);
    return false;
  }
  // A text without a number would read as -1 and pass wherever -1 lies
  // within the limits.
  if (!holdsNumber(text.c_str())) {
    MsgBoxWarning(textOf(kTextFieldNoNumber, label).c_str(), m_hWnd);
    FocusItem(kXEdit);
    return false;
  }
  const double v = parseValue(text.c_str());
  if (!limits.holds(v)) {
    MsgBoxWarning(textOf(kTextFieldRange, label, limits.lower, limits.upper).c_str(), m_hWnd);
    FocusItem(kXEdit);
    return false;
  }
  *value = v;
  return true;
}

bool SpecCurveDialog::readPoint(double* x, double* y) {
  if (field(kXEdit).empty()) {
    MsgBoxWarning(textOf(kTextFieldEmpty, m_curve.xName ? m_curve.xName : "").c_str(), m_hWnd);
    FocusItem(kXEdit);
    return false;
  }
  if (field(kYEdit).empty()) {
    FocusItem(kYEdit);
    return false;
  }
  const specLimits xLimits = specLimitsFor(m_curve.xMin, m_curve.xMax, m_curve.xLimitsFollowPolarity != 0, polarity());
  const specLimits yLimits = specLimitsFor(m_curve.yMin, m_curve.yMax, m_curve.yLimitsFollowPolarity != 0, polarity());
  return readField(kXEdit, m_curve.xName, xLimits, x) && readField(kYEdit, m_curve.yName, yLimits, y);
}

void SpecCurveDialog::addPoint(double x, double y) {
  const std::string line = specPointLine(x, y);
  const int index = m_points.insert(x, y);
  HWND list = GetDlgItem(m_hWnd, kPointList);
  SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line.c_str()));
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  m_current = index;
  enablePointButtons(true);
  const std::size_t tab = line.find('\t');
  SetItemText(kXEdit, line.substr(0, tab).c_str());
  SetItemText(kYEdit, line.substr(tab + 1).c_str());
  SelectAllText(kXEdit);
}

void SpecCurveDialog::onAdd() {
  double x = 0, y = 0;
  if (!readPoint(&x, &y)) return;
  addPoint(x, y);
}

void SpecCurveDialog::onModify() {
  if (field(kXEdit).empty()) {
    MsgBoxWarning(textOf(kTextFieldEmpty, m_curve.xName ? m_curve.xName : "").c_str(), m_hWnd);
    FocusItem(kXEdit);
    return;
  }
  if (field(kYEdit).empty()) {
    MsgBoxWarning(textOf(kTextFieldEmpty, m_curve.yName ? m_curve.yName : "").c_str(), m_hWnd);
    FocusItem(kXEdit);
    return;
  }
  if (m_current < 0 || m_current >= m_points.size()) return;
  // The new values are checked before the old point goes, so that a value
  // refused keeps it.
  double x = 0, y = 0;
  if (!readPoint(&x, &y)) return;
  SendMessage(GetDlgItem(m_hWnd, kPointList), LB_DELETESTRING, static_cast<WPARAM>(m_current), 0);
  m_points.remove(m_current);
  addPoint(x, y);
}

void SpecCurveDialog::onDelete() {
  HWND list = GetDlgItem(m_hWnd, kPointList);
  const LRESULT selected = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  const int index = static_cast<int>(selected);
  SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  m_points.remove(index);
  SetItemText(kXEdit, "");
  SetItemText(kYEdit, "");
  const int count = m_points.size();
  if (count == 0) {
    m_current = -1;
    enablePointButtons(false);
    DisableItem(kAdd);
    return;
  }
  m_current = index < count ? index : count - 1;
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(m_current), 0);
  showPoint(m_current);
}

void SpecCurveDialog::onOk() {
  if (m_part) m_part->setModified(1);
  const int conditions = m_curve.values ? std::min(m_curve.valueCount, 2) : 0;
  const int valueEdits[2] = {kFirstValueEdit, kSecondValueEdit};
  double taken[2] = {0, 0};
  for (int k = 0; k < conditions; ++k) {
    const specValue& v = m_curve.values[k];
    const specLimits limits = specLimitsFor(v.lowerLimit, v.upperLimit, v.signFlag != 0, polarity());
    if (!readField(valueEdits[k], v.name, limits, &taken[k])) return;
  }
  // Every value is checked before any is stored: a refused second value
  // leaves the first as it was too.
  for (int k = 0; k < conditions; ++k) m_curve.values[k].value = taken[k];
  HWND list = GetDlgItem(m_hWnd, kPointList);
  const int lines = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  m_curve.x.clear();
  m_curve.y.clear();
  for (int i = 0; i < lines; ++i) {
    char line[kFieldRoom] = "";
    if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < kFieldRoom)
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    double x = 0, y = 0;
    readSpecPointLine(line, &x, &y);
    m_curve.x.push_back(x);
    m_curve.y.push_back(y);
  }
  if (lines == 0) {
    m_curve.x.shrink_to_fit();
    m_curve.y.shrink_to_fit();
  }
  m_curve.pointCount = lines;
  std::string record = std::string("Edit Spec\n_") + (m_curve.label ? m_curve.label : "") + ":";
  char number[80];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(number, sizeof number, " (%lg,%lg)", m_curve.x[static_cast<std::size_t>(i)],
                  m_curve.y[static_cast<std::size_t>(i)]);
    record += number;
  }
  for (int k = 0; k < conditions; ++k) {
    std::snprintf(number, sizeof number, " %s=%lg", m_curve.values[k].name ? m_curve.values[k].name : "",
                  m_curve.values[k].value);
    record += number;
  }
  CommandLogPrintf("%s\n", record.c_str());
  m_result = kOk;
  EndDialog(m_hWnd, 1);
}

int SpecCurveDialog::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  switch (id) {
    case kAdd:
      onAdd();
      return 1;
    case kModify:
      onModify();
      return 1;
    case kDelete:
      onDelete();
      return 1;
    case kHelp:
      openHelpAt(specHelpContext(partKind(m_part), m_curve.label));
      return 1;
    case kOk:
      onOk();
      return 1;
    case IDCANCEL:
      m_result = IDCANCEL;
      EndDialog(m_hWnd, 1);
      return 1;
    case kXEdit:
    case kYEdit:
      if (code == EN_CHANGE && !field(kXEdit).empty() && !field(kYEdit).empty()) EnableItem(kAdd);
      return 1;
    case kPointList: {
      const LRESULT selected = SendMessage(GetDlgItem(m_hWnd, kPointList), LB_GETCURSEL, 0, 0);
      if (code == LBN_SELCHANGE) {
        if (selected < 0) {
          m_current = -1;
          enablePointButtons(false);
          DisableItem(kAdd);
        } else {
          m_current = static_cast<int>(selected);
          showPoint(m_current);
          FocusItem(kXEdit);
        }
      } else if (selected >= 0) {
        enablePointButtons(true);
      }
      return 1;
    }
    default:
      return -1;
  }
}

// --- the curve table dialog ---

specTableDialog::specTableDialog(specCurve& table, device* part) : m_table(table), m_part(part) {
  const int rows = table.values ? table.valueCount : 0;
  // A row count the templates do not cover leaves the dialog without one.
  if (rows >= 1 && rows <= kMostRows) {
    m_templateName = "DLGTBL" + std::to_string(rows);
    SetTemplate(m_templateName.c_str());
    SetTemplateModule(kModule);
  }
  m_helpId = specHelpContext(partKind(part), table.label);
}

int specTableDialog::OnInitDialog() {
  SetTitle(captionOf(m_table).c_str());
  for (int i = 0; i < m_table.valueCount && i < kMostRows; ++i) {
    LimitItemText(kFirstEdit + i, kFieldLimit);
    SetItemText(kFirstLabel + i, m_table.values[i].name ? m_table.values[i].name : "");
    SetItemText(kFirstEdit + i, valueText(m_table.values[i].value).c_str());
  }
  return 1;
}

double specTableDialog::takeRow(int index, const char* text) {
  specValue& row = m_table.values[index];
  const int polarity = m_part && m_part->polarity < 0 ? -1 : 1;
  const specLimits limits = specLimitsFor(row.lowerLimit, row.upperLimit, row.signFlag != 0, polarity);
  const char* label = row.name ? row.name : "";
  if (!text || !*text) {
    MsgBoxWarning(textOf(kTextRowEmpty, label).c_str(), m_hWnd);
    return row.value;
  }
  // A text without a number would read as -1 and be stored wherever -1
  // lies within the limits.
  if (!holdsNumber(text)) {
    MsgBoxWarning(textOf(kTextRowNoNumber, label).c_str(), m_hWnd);
    return row.value;
  }
  const double value = parseValue(text);
  if (value < limits.lower) {
    MsgBoxWarning(textOf(index == 0 ? kTextFirstRowBelow : kTextRowBelow, label, limits.lower).c_str(), m_hWnd);
  } else if (value > limits.upper) {
    MsgBoxWarning(textOf(index == 0 ? kTextFirstRowAbove : kTextRowAbove, label, limits.upper).c_str(), m_hWnd);
  } else {
    row.value = value;
  }
  return row.value;
}

void specTableDialog::onOk() {
  if (m_part) m_part->setModified(1);
  std::string record = std::string("Edit Spec\n_") + (m_table.label ? m_table.label : "") + ":";
  for (int i = 0; i < m_table.valueCount && i < kMostRows; ++i) {
    char text[kFieldRoom] = "";
    GetDlgItemText(m_hWnd, kFirstEdit + i, text, sizeof text);
    const double value = takeRow(i, text);
    char entry[200];
    std::snprintf(entry, sizeof entry, " %s=%lg", m_table.values[i].name ? m_table.values[i].name : "", value);
    record += entry;
  }
  CommandLogPrintf("%s\n", record.c_str());
  m_result = IDOK;
  EndDialog(m_hWnd, 1);
}

int specTableDialog::OnCommand(int id, WPARAM) {
  switch (id) {
    case IDOK:
      onOk();
      return 1;
    case IDCANCEL:
      m_result = IDCANCEL;
      EndDialog(m_hWnd, 1);
      return 1;
    case kHelp:
      openHelpAt(specHelpContext(partKind(m_part), m_table.label));
      return 0;
    default:
      return 0;
  }
}

// --- as Edit Spec runs them ---

int partsSpecEntryDialogs::editPoints(specCurve& curve, device* part) {
  SpecCurveDialog dialog(curve, part);
  return dialog.DoModal(nullptr);
}

int partsSpecEntryDialogs::editValues(specCurve& curve, device* part) {
  specTableDialog dialog(curve, part);
  return dialog.DoModal(nullptr);
}
