// Pan & Zoom, Auto-Repeat, Display Options and Auto Naming, and the
// program's runner of the options commands' dialogs.
#include "schematic/dialogs/view_settings_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "schematic/dialogs/display_prefs_dialog.h"
#include "schematic/dialogs/editor_config_dialogs.h"
#include "schematic/dialogs/page_dialogs.h"
#include "schematic/netlist/bus_names.h"

namespace {

// This text and the next serve as printf formats: they must take the field name, the value, both
// bounds and the value to be set, in that order, as %d here and as doubles in the next.
constexpr UINT kOutOfRangeText = 24660;        // "%s = %d,\n should be %d - %d,\n setting to %d."
constexpr UINT kFactorOutOfRangeText = 24661;  // the same with "%g"
constexpr UINT kMustBePositiveText = 24662;    // "Must be greater than 0"
constexpr UINT kMillimetresText = 24663;       // "mm"
constexpr UINT kLengthLimitText = 13095;       // "You must limit your entries to values no greater than "
constexpr UINT kGridSizeText = 13037;          // "Please enter a grid size greater than 0"

// The names of the Pan & Zoom fields in its messages.
constexpr UINT kZoomFactorName = 23919;
// CheckRange receives one of these ids and loads the name itself, so a new field needs a name text
// as well as its bounds.
constexpr UINT kZoomFitName = 23920;
constexpr UINT kHotZoneName = 23921;
constexpr UINT kSensitivityName = 23922;
constexpr UINT kCoarseDeltaName = 23923;
constexpr UINT kFineDeltaName = 23924;

// The texts of Auto-Repeat and the label template hold at most this many
// bytes with their end.
constexpr int kTextRoom = 100;

// Reads an integer field as the system does: 0 for a text that is not a
// whole number within the int range.
int ReadInt(HWND dialog, int id) {
  // The zero for unreadable text then meets the caller's own bounds: a blank fit field becomes 0
  // and is offered 50, while a blank hot zone or sensitivity passes as 0, which is within range.
  BOOL translated = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(dialog, id, &translated, TRUE));
  return translated ? value : 0;
}

void WarnText(const std::string& text, HWND owner) { MsgBoxWarning(text.c_str(), owner); }

// For a unit letter other than 'm' the labels keep the wording of the dialog template.
void SetUnitLabels(CDlgBase* dlg, int unitLetter, std::initializer_list<int> ids) {
  if (unitLetter != 'm') return;
  const std::string mm = DialogText(kMillimetresText);
  for (int id : ids) dlg->SetItemText(id, mm.c_str());
}

}  // namespace

// ---- Pan & Zoom ----

namespace {
// Control ids are local to a dialog template: 201 and 301 return further down for other dialogs
// with other meanings, so each group stays beside its own dialog.
constexpr int kAutoPanBox = 201;
constexpr int kFactorEdit = 301;
constexpr int kFitEdit = 302;
constexpr int kHotZoneEdit = 303;
constexpr int kSensitivityEdit = 304;
constexpr int kCoarseEdit = 305;
constexpr int kFineEdit = 306;
}  // namespace

CPanZoomDlg::CPanZoomDlg(const CPanZoomRecord& record) : m_record(record) { SetTemplate("DLGPANZOOM"); }

// Only the input is blocked. OnButton still reads and checks both fields while they are disabled,
// so their values are kept when auto-pan is off.
void CPanZoomDlg::EnableAutoPanFields(bool on) {
  for (int id : {kHotZoneEdit, kSensitivityEdit}) on ? EnableItem(id) : DisableItem(id);
}

// The factor is shown with two decimals, and OK reads it back from that text: 1.234 appears as "
// 1.23" and is stored as 1.23 even if the user never touched the field. The leading blank from the
// padding does no harm, since strtod skips it.
int CPanZoomDlg::OnInitDialog() {
  char text[64];
  std::snprintf(text, sizeof text, "%5.2f", m_record.zoomFactor);
  SetItemText(kFactorEdit, text);
  const struct {
    int id;
    int value;
  } numbers[] = {{kFitEdit, m_record.fitPercent},      {kHotZoneEdit, m_record.hotZone},
                 {kSensitivityEdit, m_record.sensitivity}, {kCoarseEdit, m_record.coarseDelta},
                 {kFineEdit, m_record.fineDelta}};
  for (const auto& n : numbers) {
    std::snprintf(text, sizeof text, "%d", n.value);
    SetItemText(n.id, text);
  }
  m_record.autoPan ? CheckItem(kAutoPanBox) : UncheckItem(kAutoPanBox);
  EnableAutoPanFields(m_record.autoPan != 0);
  return 0;
}

// Both bounds are inclusive. With 50 to 100, a typed 30 is reported with 50 as the proposed value;
// OK makes *value 50 and returns true, while Cancel leaves it at 30. Only the caller's variable
// changes, not the text in the edit field.
bool CPanZoomDlg::CheckRange(UINT nameId, int* value, int low, int high) {
  if (*value >= low && *value <= high) return true;
  const int bound = *value < low ? low : high;
  char text[512];
  std::snprintf(text, sizeof text, DialogText(kOutOfRangeText).c_str(), DialogText(nameId).c_str(), *value, low,
                high, bound);
  if (MsgBoxOkCancelText(text, 0, m_hWnd, 0) != MSGBOX_OK) return false;
  *value = bound;
  return true;
}

// The same question as CheckRange asks, for a double: 25 is offered 20 and 0.5 is offered 1. A
// blank field reaches this as 0, strtod's result when it finds no number, and is offered 1 too.
bool CPanZoomDlg::CheckFactor(double* value) {
  constexpr double kLow = 1.0, kHigh = 20.0;
  if (*value >= kLow && *value <= kHigh) return true;
  // A text that is no number at all (NaN) is set to the lower bound.
  const double bound = *value > kHigh ? kHigh : kLow;
  char text[512];
  std::snprintf(text, sizeof text, DialogText(kFactorOutOfRangeText).c_str(), DialogText(kZoomFactorName).c_str(),
                *value, kLow, kHigh, bound);
  if (MsgBoxOkCancelText(text, 0, m_hWnd, 0) != MSGBOX_OK) return false;
  *value = bound;
  return true;
}

// Returning 0 after IDOK keeps the dialog open. The values are gathered in locals and reach
// m_record only once every check has passed, so a cancelled question leaves the record as it was,
// even if earlier fields had already been corrected.
int CPanZoomDlg::OnButton(int id) {
  if (id == kAutoPanBox) {
    // A click on the box only switches the two fields; the record learns the new state at OK.
    EnableAutoPanFields(IsItemChecked(kAutoPanBox) == BST_CHECKED);
    return 1;
  }
  if (id != IDOK) return 1;
  char text[64] = "";
  GetItemText(kFactorEdit, text, sizeof text);
  double factor = std::strtod(text, nullptr);
  if (!CheckFactor(&factor)) return 0;
  int fit = ReadInt(m_hWnd, kFitEdit);
  if (!CheckRange(kZoomFitName, &fit, 50, 100)) return 0;
  int hotZone = ReadInt(m_hWnd, kHotZoneEdit);
  if (!CheckRange(kHotZoneName, &hotZone, 0, 5)) return 0;
  int sensitivity = ReadInt(m_hWnd, kSensitivityEdit);
  if (!CheckRange(kSensitivityName, &sensitivity, 0, 5000)) return 0;
  int coarse = ReadInt(m_hWnd, kCoarseEdit);
  if (!CheckRange(kCoarseDeltaName, &coarse, 1, 100)) return 0;
  int fine = ReadInt(m_hWnd, kFineEdit);
  // The coarse step has to be settled first because it is the upper bound here: with coarse 10, a
  // fine step of 25 is offered 10. As coarse is at least 1 by now, the range is never empty.
  if (!CheckRange(kFineDeltaName, &fine, 1, coarse)) return 0;
  m_record.autoPan = IsItemChecked(kAutoPanBox) == BST_CHECKED ? 1 : 0;
  m_record.zoomFactor = factor;
  m_record.fitPercent = fit;
  m_record.hotZone = hotZone;
  m_record.sensitivity = sensitivity;
  m_record.coarseDelta = coarse;
  m_record.fineDelta = fine;
  return 1;
}

// ---- Auto-Repeat ----

namespace {
constexpr int kRepeatBox = 201;
constexpr int kOffsetXEdit = 301;
constexpr int kOffsetYEdit = 302;
}  // namespace

CAutoRepeatDlg::CAutoRepeatDlg(const CAutoRepeatRecord& record) : m_record(record) { SetTemplate("DLGREP"); }

// A null record is accepted and ignored.
void CAutoRepeatDlg::ClearRecord(CAutoRepeatRecord* record) {
  if (!record) return;
  record->unitLetter = 0;
  record->enabled = 0;
  record->offsetX = 0;
  record->offsetY = 0;
}

int CAutoRepeatDlg::OnInitDialog() {
  const char unit = static_cast<char>(m_record.unitLetter);
  m_record.enabled ? CheckItem(kRepeatBox) : UncheckItem(kRepeatBox);
  char text[32];
  // Both offsets are formatted in the same buffer, so the first text has to be handed to its
  // control before the second is formatted.
  SetItemText(kOffsetXEdit, FormatHundredths(m_record.offsetX, unit, text));
  SetItemText(kOffsetYEdit, FormatHundredths(m_record.offsetY, unit, text));
  // 99 characters and the terminating zero just fill the buffer that OnButton reads into, so typed
  // text is not cut off there.
  for (int id : {kOffsetXEdit, kOffsetYEdit}) LimitItemText(id, kTextRoom - 1);
  SetUnitLabels(this, m_record.unitLetter, {601, 602});
  return 0;
}

int CAutoRepeatDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  const char unit = static_cast<char>(m_record.unitLetter);
  const int enabled = IsItemChecked(kRepeatBox) == BST_CHECKED ? 1 : 0;
  int offsets[2] = {0, 0};
  bool parsed = true;
  const int fields[2] = {kOffsetXEdit, kOffsetYEdit};
  // The loop goes on after a failure so that each bad offset gets its own warning in one pass.
  // ParseHundredths answers 0 for success or the id of the message to show, which is followed by
  // the typed text. The record changes only when both offsets parse.
  for (int i = 0; i < 2; ++i) {
    char text[kTextRoom] = "";
    GetItemText(fields[i], text, sizeof text);
    if (const int message = ParseHundredths(text, unit, &offsets[i])) {
      WarnText(DialogText(static_cast<UINT>(message)) + text, m_hWnd);
      parsed = false;
    }
  }
  if (!parsed) return 0;
  m_record.enabled = enabled;
  m_record.offsetX = offsets[0];
  m_record.offsetY = offsets[1];
  return 1;
}

// ---- Display Options ----

namespace {
using Field = CDisplayOptionsDlgBase::Field;
// The schematic dialog's check boxes and lengths with their words.
constexpr Field kSchSwitches[] = {
    {201, CDisplayOptionsRecord::kGridOn},     {203, CDisplayOptionsRecord::kOrthogonal},
    {204, CDisplayOptionsRecord::kStayOnGrid}, {206, CDisplayOptionsRecord::kRubberband},
    {208, CDisplayOptionsRecord::kCursorXY},   {209, CDisplayOptionsRecord::kTextStayOnGrid},
    {210, CDisplayOptionsRecord::kSnapToPin},
};
// Each length is an index into the record's values. Both length tables must contain kGridSize and
// kTextGridSize, because the shared OnButton tests these two words whichever dialog is running.
constexpr Field kSchLengths[] = {
    {301, CDisplayOptionsRecord::kGridSize},
    {302, CDisplayOptionsRecord::kTextGridSize},
    {303, CDisplayOptionsRecord::kSnapToPinGravity},
};
// The symbol dialog's.
constexpr Field kSymSwitches[] = {
    {201, CSymDisplayOptionsDlg::kGridOn},     {203, CSymDisplayOptionsDlg::kSnapToGrid},
    {205, CSymDisplayOptionsDlg::kStayOnGrid}, {206, CSymDisplayOptionsDlg::kCursorXY},
    {207, CSymDisplayOptionsDlg::kTextStayOnGrid},
};
// The order of the entries is also the order in which OnButton checks the fields and shows their
// warnings.
constexpr Field kSymLengths[] = {
    {301, CDisplayOptionsRecord::kGridSize},
    {302, CSymDisplayOptionsDlg::kGravity},
    {303, CDisplayOptionsRecord::kTextGridSize},
};
// The largest length the fields take, in the record's units.
constexpr int kLengthLimit = 500;

// The count comes from the array type, so it follows the table when entries are added; passing a
// pointer does not compile.
template <typename T, int N>
constexpr int CountOf(const T (&)[N]) {
  return N;
}
}  // namespace

// The tables are kept by pointer and not copied, so they must outlive the dialog. Those passed
// below have static storage.
CDisplayOptionsDlgBase::CDisplayOptionsDlgBase(const CDisplayOptionsRecord& record, const char* templateName,
                                               const Field* switches, int switchCount, const Field* lengths,
                                               int lengthCount, bool appendTyped)
    : m_record(record),
      m_switches(switches),
      m_switchCount(switchCount),
      m_lengths(lengths),
      m_lengthCount(lengthCount),
      m_appendTyped(appendTyped) {
  SetTemplate(templateName);
}

CSchDisplayOptionsDlg::CSchDisplayOptionsDlg(const CDisplayOptionsRecord& record)
    : CDisplayOptionsDlgBase(record, "DLGDSPLY", kSchSwitches, CountOf(kSchSwitches), kSchLengths,
                             CountOf(kSchLengths), false) {}

CSymDisplayOptionsDlg::CSymDisplayOptionsDlg(const CDisplayOptionsRecord& record)
    : CDisplayOptionsDlgBase(record, "DLGDISP", kSymSwitches, CountOf(kSymSwitches), kSymLengths,
                             CountOf(kSymLengths), true) {}

// The two tables drive everything here: a nonzero word checks its box, and a length is formatted
// in the record's unit. Words that neither table lists are not touched, here or in OnButton.
int CDisplayOptionsDlgBase::OnInitDialog() {
  for (int i = 0; i < m_switchCount; ++i)
    m_record.values[m_switches[i].word] ? CheckItem(m_switches[i].id) : UncheckItem(m_switches[i].id);
  const char unit = static_cast<char>(m_record.unitLetter);
  char text[32];
  for (int i = 0; i < m_lengthCount; ++i)
    SetItemText(m_lengths[i].id, FormatHundredths(m_record.values[m_lengths[i].word], unit, text));
  SetUnitLabels(this, m_record.unitLetter, {601, 602, 603});
  return 0;
}

// Unlike Pan & Zoom, this writes into m_record as it goes, so after a refused OK the record may
// hold rejected values. They stay in the dialog's copy: RunOn copies the record back only when the
// dialog ends with IDOK.
int CDisplayOptionsDlgBase::OnButton(int id) {
  if (id != IDOK) return 1;
  for (int i = 0; i < m_switchCount; ++i)
    m_record.values[m_switches[i].word] = IsItemChecked(m_switches[i].id) == BST_CHECKED ? 1 : 0;
  const char unit = static_cast<char>(m_record.unitLetter);
  bool accepted = true;
  for (int i = 0; i < m_lengthCount; ++i) {
    char text[kTextRoom] = "";
    GetItemText(m_lengths[i].id, text, sizeof text);
    // A text that is no number leaves the length as it was: only its own
    // refusal is shown.
    int value = m_record.values[m_lengths[i].word];
    // A failure does not end the loop, so one OK reports the problems of all the lengths.
    if (const int message = ParseHundredths(text, unit, &value)) {
      WarnText(DialogText(static_cast<UINT>(message)) + (m_appendTyped ? text : ""), m_hWnd);
      accepted = false;
    }
    // A negative length counts as one above the limit.
    if (value < 0 || value > kLengthLimit) {
      char limit[32];
      // The limit is formatted in the same unit as the fields, so the user can compare it with
      // what was typed.
      WarnText(DialogText(kLengthLimitText) + FormatHundredths(kLengthLimit, unit, limit), m_hWnd);
      accepted = false;
    }
    m_record.values[m_lengths[i].word] = value;
  }
  // This has to follow the loop, which fills in the sizes. A size of 0 passes the limit test above
  // and is refused only here, a negative one draws both warnings, and a gravity of 0 is accepted.
  if (m_record.values[CDisplayOptionsRecord::kGridSize] <= 0 ||
      m_record.values[CDisplayOptionsRecord::kTextGridSize] <= 0) {
    WarnText(DialogText(kGridSizeText), m_hWnd);
    accepted = false;
  }
  return accepted ? 1 : 0;
}

// ---- Auto Naming ----

namespace {
constexpr int kAutoNamingBox = 201;
constexpr int kAutoIncrementBox = 202;
constexpr int kStartEdit = 301;
constexpr int kTemplateEdit = 302;
}  // namespace

// A longer template is cut to 99 bytes to fit the edit field and OnButton's buffer, so after OK
// the shortened text is what goes back. Without a record the template stays the empty string it
// was constructed as.
CAutoNamingDlg::CAutoNamingDlg(const CAutoNamingRecord* record) {
  SetTemplate("DLGLABEL");
  if (record) {
    m_record.autoRefDes = record->autoRefDes;
    m_record.autoLabel = record->autoLabel;
    m_record.labelTemplate = record->labelTemplate.substr(0, kTextRoom - 1);
    m_record.nextDesignator = record->nextDesignator;
  } else {
    m_record.autoRefDes = 1;
    m_record.autoLabel = 0;
    m_record.nextDesignator = 1;
  }
}

int CAutoNamingDlg::OnInitDialog() {
  m_record.autoRefDes ? CheckItem(kAutoNamingBox) : UncheckItem(kAutoNamingBox);
  m_record.autoLabel ? CheckItem(kAutoIncrementBox) : UncheckItem(kAutoIncrementBox);
  char number[32];
  std::snprintf(number, sizeof number, "%d", m_record.nextDesignator);
  SetItemText(kStartEdit, number);
  LimitItemText(kTemplateEdit, kTextRoom - 1);
  SetItemText(kTemplateEdit, m_record.labelTemplate.c_str());
  FocusItem(IDCANCEL);
  return 0;
}

// The naming box is recorded as soon as it is clicked and read again at OK.
int CAutoNamingDlg::OnButton(int id) {
  if (id == kAutoNamingBox) {
    m_record.autoRefDes = IsItemChecked(kAutoNamingBox) == BST_CHECKED ? 1 : 0;
    return 1;
  }
  if (id != IDOK) return 1;
  m_record.autoRefDes = IsItemChecked(kAutoNamingBox) == BST_CHECKED ? 1 : 0;
  m_record.autoLabel = IsItemChecked(kAutoIncrementBox) == BST_CHECKED ? 1 : 0;
  char text[kTextRoom] = "";
  GetItemText(kTemplateEdit, text, sizeof text);
  m_record.labelTemplate = text;
  // The boxes and the template are already stored at this point, so a refused start number leaves
  // only nextDesignator at its old value. Blank text, "abc" and -3 all end in the warning, because
  // ReadInt turns unreadable text into 0; 1 is the smallest number accepted.
  const int start = ReadInt(m_hWnd, kStartEdit);
  if (start <= 0) {
    WarnText(DialogText(kMustBePositiveText), m_hWnd);
    return 0;
  }
  m_record.nextDesignator = start;
  return 1;
}

// ---- the options commands' dialogs in the program ----

namespace {

// Runs the dialog class Dlg on the command's record of type Record and
// copies the record back after OK.
template <typename Dlg, typename Record>
int RunOn(CDialogRecord* record) {
  // A null record, or one of another type than the dialog expects, answers Cancel without showing
  // a dialog.
  auto* typed = dynamic_cast<Record*>(record);
  if (!typed) return IDCANCEL;
  // The dialog copies the record, so the command's own stays unchanged until the assignment after
  // IDOK.
  Dlg dlg(*typed);
  const int result = dlg.Run(nullptr);
  if (result == IDOK) *typed = dlg.GetRecord();
  // Any result other than IDOK is reported as IDCANCEL, so callers have just two answers to
  // handle.
  return result == IDOK ? IDOK : IDCANCEL;
}

// The templates of the options commands with the dialogs that show them.
constexpr struct {
  const char* templateName;
  // One signature for all entries lets RunOn instances and the separately declared runners share
  // the table. Each one must cope with the record type itself, since the table knows only the base
  // class.
  int (*run)(CDialogRecord* record);
} kOptionsDialogs[] = {
    {"DLGPANZOOM", RunOn<CPanZoomDlg, CPanZoomRecord>},
    {"DLGREP", RunOn<CAutoRepeatDlg, CAutoRepeatRecord>},
    {"DLGDSPLY", RunOn<CSchDisplayOptionsDlg, CDisplayOptionsRecord>},
    {"DLGDISP", RunOn<CSymDisplayOptionsDlg, CDisplayOptionsRecord>},
    {"DLGLABEL", RunOn<CAutoNamingDlg, CAutoNamingRecord>},
    {"DLGSIZE", RunPageSizeDialog},
    {"DLGCONFG", RunEditorConfigDialog},
    {kDisplayPrefsDialog, RunDisplayPrefsDialog},
};

}  // namespace

// The name must match an entry exactly, including case. Null is turned away first because strcmp
// may not be given it; an unknown name leaves the record untouched. A new options dialog needs
// only a further entry in the table.
int COptionsCommandDialogs::RunDialog(const char* templateName, CDialogRecord* record) {
  if (!templateName) return IDCANCEL;
  for (const auto& entry : kOptionsDialogs)
    if (std::strcmp(entry.templateName, templateName) == 0) return entry.run(record);
  return IDCANCEL;
}
