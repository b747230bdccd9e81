// The page size dialog and the page settings dialog.
#include "schematic/dialogs/page_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "schematic/commands/options_commands.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/sheets/page_border.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {

constexpr UINT kMsgNoDimensions = 13271;     // "Please specify page dimensions"
constexpr UINT kMsgNotPositive = 13272;      // "Must be greater than 0"
constexpr UINT kMsgTooLarge = 13273;         // "... exceeds limit of 75inches or 1905mm"
constexpr UINT kMsgSpacingTooSmall = 13274;  // "Minimum pin to pin spacing is 10 units"
constexpr UINT kMsgHZones = 13275;           // "The number of horizontal zones must be between "
// This text is used as a format string in ValidateRow and receives the lowest and highest zone
// count, in that order.
constexpr UINT kMsgHZoneBounds = 13276;      // "%i and %i for the given width"
constexpr UINT kMsgVZones = 13277;
constexpr UINT kMsgVZoneBounds = 13278;
constexpr UINT kMsgHMargin = 13279;  // "Borders cannot be drawn with the given horizontal margin"
constexpr UINT kMsgVMargin = 13280;

// Includes the terminating null, which is why the fields are limited to kTextRoom - 1 characters.
constexpr int kTextRoom = 100;

// ---- page size ----

constexpr int kFirstSizeButton = 101;
constexpr int kLastSizeButton = 112;
// Buttons from here up to kLastSizeButton are metric. The unit is found by this comparison, so the
// inch sizes must keep the lower ids.
constexpr int kFirstMetricButton = 107;
constexpr int kUserInchesButton = 106;
constexpr int kUserMillimetresButton = 112;
constexpr int kWidthField = 301;
constexpr int kHeightField = 302;
constexpr int kWidthUnitLabel = 601;
constexpr int kHeightUnitLabel = 602;
// The largest user-defined page: 75 inches or 1905 millimetres.
constexpr int kMaxHundredths = 7500;
// The two limits are in different units: inch dimensions are held in hundredths, metric ones in
// whole millimetres. Both describe the same length, since 75 times 25.4 is 1905.
constexpr int kMaxMillimetres = 1905;

// The size letters in button order (101 .. 112).
constexpr char kSizeLetters[] = "ABCDEXabcdex";

// Maps a letter to its button by position: 'X' is at index 5 and gives 106, 'b' at index 7 gives
// 108. An unknown letter falls back to the first button. Zero is tested separately because strchr
// would find the terminator at index 12 and yield 113, past the last button.
int ButtonOfLetter(int letter) {
  const char* at = letter != 0 ? std::strchr(kSizeLetters, letter) : nullptr;
  return at ? kFirstSizeButton + static_cast<int>(at - kSizeLetters) : kFirstSizeButton;
}

const char* UnitLabel(bool inches) { return inches ? "in" : "mm"; }

std::string LengthText(int value, int unit) {
  char text[16];
  return FormatHundredths(value, static_cast<char>(unit), text);
}

// ---- page settings ----

constexpr int kSizeCombo = 401;
// Ids belong to one dialog template: 303 and 304 are the spacing and the horizontal zones here,
// but the right and bottom margins in the margins dialog.
constexpr int kSpacingField = 303;
constexpr int kHZonesField = 304;
constexpr int kHMarginField = 305;
constexpr int kVZonesField = 306;
constexpr int kVMarginField = 307;
constexpr int kOutline = 101;
constexpr int kZoned = 102;
constexpr int kRounded = 201;
// The label radio pairs: letters/numbers and ascending/descending, across
// then down.
constexpr int kHLetters = 103, kHNumbers = 104, kHAscending = 105, kHDescending = 106;
constexpr int kVLetters = 107, kVNumbers = 108, kVAscending = 109, kVDescending = 110;
constexpr int kFirstUnitLabel = 601;
constexpr int kLastUnitLabel = 605;
constexpr int kMinimumSpacing = 10;
// Zones are between 1.00 and 5.50 inches (or the like in quarter
// millimetres) wide.
constexpr int kMaxZoneWidth = 550;
constexpr int kMinZoneWidth = 100;

// The fixed part of each row: letter, combo text and unit. The remaining members are filled by
// LoadTable. The order is also the order of the combo, whose selection is used directly as an
// index into m_rows.
const CPageSettingsRow kRowTemplate[CPageSettingsDlg::kRowCount] = {
    {'A', "A", kUnitInches},
    {'B', "B", kUnitInches},
    {'C', "C", kUnitInches},
    {'D', "D", kUnitInches},
    {'E', "E", kUnitInches},
    {'X', "User-defined (inches)", kUnitInches},
    {'a', "A4", kUnitMillimetres},
    {'b', "A3", kUnitMillimetres},
    {'c', "A2", kUnitMillimetres},
    {'d', "A1", kUnitMillimetres},
    {'e', "A0", kUnitMillimetres},
    {'x', "User-defined (mm)", kUnitMillimetres},
};

bool IsUserDefined(int letter) { return letter == 'X' || letter == 'x'; }

}  // namespace

// ---------------------------------------------------------------------------
// Page size

CPageSizeDlg::CPageSizeDlg(int letter, int unit, int width, int height)
    : m_letter(letter), m_unit(unit), m_width(width), m_height(height) {
  SetTemplate("DLGSIZE");
}

// A fixed size just locks the two fields; their text and the unit labels stay as they were.
void CPageSizeDlg::ShowDimensionsFor(int button) {
  if (button == kUserInchesButton || button == kUserMillimetresButton) {
    EnableItem(kWidthField);
    EnableItem(kHeightField);
    const char* unit = UnitLabel(button == kUserInchesButton);
    SetItemText(kWidthUnitLabel, unit);
    SetItemText(kHeightUnitLabel, unit);
  } else {
    DisableItem(kWidthField);
    DisableItem(kHeightField);
  }
}

int CPageSizeDlg::OnInitDialog() {
  const int button = ButtonOfLetter(m_letter);
  CheckItem(button);
  // Needed for the fixed metric sizes, since ShowDimensionsFor writes the labels for the two
  // user-defined buttons only.
  if (m_unit == kUnitMillimetres) {
    SetItemText(kWidthUnitLabel, "mm");
    SetItemText(kHeightUnitLabel, "mm");
  }
  LimitItemText(kWidthField, kTextRoom - 1);
  LimitItemText(kHeightField, kTextRoom - 1);
  // Inch dimensions are hundredths and need formatting; millimetres are whole numbers and are
  // shown as they are.
  if (button == kUserInchesButton) {
    SetItemText(kWidthField, LengthText(m_width, kUnitInches).c_str());
    SetItemText(kHeightField, LengthText(m_height, kUnitInches).c_str());
  } else if (button == kUserMillimetresButton) {
    SetItemText(kWidthField, std::to_string(m_width).c_str());
    SetItemText(kHeightField, std::to_string(m_height).c_str());
  }
  ShowDimensionsFor(button);
  FocusItem(button);
  return 0;
}

int CPageSizeDlg::OnCommand(int id, WPARAM wParam) {
  if (id >= kFirstSizeButton && id <= kLastSizeButton && HIWORD(wParam) == BN_CLICKED) {
    // The inch and metric sizes stand in two boxes but are one choice.
    CheckRadioButton(m_hWnd, kFirstSizeButton, kLastSizeButton, id);
    ShowDimensionsFor(id);
    return 1;
  }
  return -1;
}

// Stores into *value only after all checks have passed. Each refusal shows its message, puts the
// focus on the field and returns false, which makes OnButton keep the dialog open.
bool CPageSizeDlg::ReadDimension(int id, bool inches, int* value) {
  char text[kTextRoom] = "";
  GetItemText(id, text, sizeof text);
  if (text[0] == '\0') {
    MsgBoxWarningId(kMsgNoDimensions, nullptr);
    FocusItem(id);
    return false;
  }
  int parsed = 0;
  if (inches) {
    // A result other than 0 is itself the id of the message to show, with the typed text as its
    // argument.
    const int code = ParseHundredths(text, 'i', &parsed);
    if (code != 0) {
      MsgBoxWarningId(static_cast<UINT>(code), text);
      FocusItem(id);
      return false;
    }
  } else {
    // Text that does not start with a number becomes 0 and is refused just below as not positive.
    parsed = std::atoi(text);
  }
  UINT refusal = 0;
  // The limits themselves are accepted: 7500 hundredths of an inch or 1905 mm passes, one more is
  // refused.
  if (parsed <= 0)
    refusal = kMsgNotPositive;
  else if (parsed > (inches ? kMaxHundredths : kMaxMillimetres))
    refusal = kMsgTooLarge;
  if (refusal != 0) {
    MsgBoxWarningId(refusal, nullptr);
    FocusItem(id);
    return false;
  }
  *value = parsed;
  return true;
}

int CPageSizeDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  int button = kFirstSizeButton;
  for (int b = kFirstSizeButton; b <= kLastSizeButton; ++b)
    if (IsItemChecked(b) == BST_CHECKED) button = b;
  // The inverse of ButtonOfLetter: button 108 gives index 7 and so 'b', and since 108 is not below
  // kFirstMetricButton its unit is millimetres.
  const int letter = kSizeLetters[button - kFirstSizeButton];
  const int unit = button >= kFirstMetricButton ? kUnitMillimetres : kUnitInches;
  // For a fixed size m_width and m_height keep the values given to the constructor, and
  // RunPageSizeDialog hands those back.
  if (IsUserDefined(letter)) {
    // Both dimensions are checked before either is kept.
    int width = 0;
    int height = 0;
    const bool inches = letter == 'X';
    if (!ReadDimension(kWidthField, inches, &width) || !ReadDimension(kHeightField, inches, &height)) return 0;
    m_width = width;
    m_height = height;
  }
  m_letter = letter;
  m_unit = unit;
  return 1;
}

int RunPageSizeDialog(CDialogRecord* record) {
  // The cast gives null both for a null record and for a record of another type; either way the
  // answer is IDCANCEL and no dialog appears. The record is written only after OK.
  auto* size = dynamic_cast<CPageSizeRecord*>(record);
  if (size == nullptr) return IDCANCEL;
  CPageSizeDlg dialog(size->sizeLetter, size->unitLetter, size->width, size->height);
  if (dialog.Run(nullptr) != IDOK) return IDCANCEL;
  size->sizeLetter = dialog.Letter();
  size->unitLetter = dialog.Unit();
  size->width = dialog.Width();
  size->height = dialog.Height();
  return IDOK;
}

// ---------------------------------------------------------------------------
// Page margins

namespace {

// The margin fields and their unit labels: left, top, right, bottom.
constexpr int kMarginFields[4] = {301, 302, 303, 304};
// The labels run parallel to kMarginFields, so label 601 + i belongs to margin i.
constexpr int kFirstMarginUnit = 601;

// Gives a pointer into m, so callers can both read and replace the margin. index must be 0 to 3,
// in the order of kMarginFields.
std::string* MarginOf(CPageMargins& m, int index) {
  std::string* fields[4] = {&m.left, &m.top, &m.right, &m.bottom};
  return fields[index];
}

}  // namespace

// Edits a copy of the caller's margins, so the caller's own object does not change while the
// dialog runs.
CPageMarginsDlg::CPageMarginsDlg(const CPageMargins& margins) : m_margins(margins) { SetTemplate("DLGPAGE"); }

int CPageMarginsDlg::OnInitDialog() {
  for (int i = 0; i < 4; ++i) {
    LimitItemText(kMarginFields[i], kTextRoom - 1);
    // Cuts the text to the length the field accepts, the same limit that is set for typing.
    SetItemText(kMarginFields[i], MarginOf(m_margins, i)->substr(0, kTextRoom - 1).c_str());
    if (m_margins.unit == kUnitMillimetres) SetItemText(kFirstMarginUnit + i, "mm");
  }
  return 1;
}

// The margins are taken over as text exactly as typed; no number is parsed here, so OK does not
// refuse anything.
int CPageMarginsDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  for (int i = 0; i < 4; ++i) {
    char text[kTextRoom] = "";
    GetItemText(kMarginFields[i], text, sizeof text);
    *MarginOf(m_margins, i) = text;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Page settings

CPageSettingsDlg::CPageSettingsDlg(int letter) {
  SetTemplate("DLGPGSET");
  for (int i = 0; i < kRowCount; ++i) {
    m_rows[i] = kRowTemplate[i];
    if (m_rows[i].letter == letter) m_current = i;
  }
  // Must follow the loop, because the stored settings are looked up by each row's letter.
  LoadTable();
}

// Fills every row from two stores, the page extents and the border settings, both keyed by size
// letter. It overwrites whatever was edited in m_rows, which is how OnControl uses it for Cancel.
void CPageSettingsDlg::LoadTable() {
  for (CPageSettingsRow& row : m_rows) {
    PageSizeExtent(row.letter, &row.width, &row.height, &row.spacing, nullptr);
    CBorderSettings::GetForSize(row.letter, &row.zoned, &row.rounded, &row.hZones, &row.vZones, &row.hMargin,
                                &row.vMargin, &row.hNumbers, &row.vNumbers, &row.hDescending, &row.vDescending);
  }
}

// The counterpart of LoadTable. OK merely validates into m_rows; the edits reach the stored
// settings when this runs, and it writes all twelve rows, edited or not. A value added to one of
// the two methods has to be added to the other.
void CPageSettingsDlg::ApplyTable() const {
  for (const CPageSettingsRow& row : m_rows) {
    SetPageSizeExtent(row.letter, row.width, row.height, row.spacing);
    CBorderSettings::SetForSize(row.letter, row.zoned, row.rounded, row.hZones, row.vZones, row.hMargin, row.vMargin,
                                row.hNumbers, row.vNumbers, row.hDescending, row.vDescending);
  }
}

// These controls matter only for a zoned border. The rounded box is not among them, since
// ValidateRow reads it for an outline border as well.
void CPageSettingsDlg::EnableBorderControls(bool enable) {
  static constexpr int kIds[] = {kHZonesField, kHMarginField, kVZonesField, kVMarginField, kHLetters,
                                 kHNumbers,    kHAscending,   kHDescending, kVLetters,     kVNumbers,
                                 kVAscending,  kVDescending};
  for (int id : kIds) enable ? EnableItem(id) : DisableItem(id);
}

void CPageSettingsDlg::ShowRow() {
  const CPageSettingsRow& row = m_rows[m_current];
  const bool inches = row.unit == kUnitInches;
  for (int id = kFirstUnitLabel; id <= kLastUnitLabel; ++id) SetItemText(id, UnitLabel(inches));
  // The dimensions of a user-defined size are not edited here. The disabled fields may still show
  // the text of the row displayed before, so ValidateRow must not read them for such a row.
  if (IsUserDefined(row.letter)) {
    DisableItem(301);
    DisableItem(302);
  } else {
    EnableItem(301);
    EnableItem(302);
    // As in the page size dialog, inch extents are formatted hundredths and metric extents whole
    // millimetres. The spacing and margins below are formatted by LengthText in both units.
    SetItemText(301, inches ? LengthText(row.width, row.unit).c_str() : std::to_string(row.width).c_str());
    SetItemText(302, inches ? LengthText(row.height, row.unit).c_str() : std::to_string(row.height).c_str());
  }
  SetItemText(kSpacingField, LengthText(row.spacing, row.unit).c_str());
  SetItemText(kHZonesField, std::to_string(row.hZones).c_str());
  SetItemText(kVZonesField, std::to_string(row.vZones).c_str());
  SetItemText(kHMarginField, LengthText(row.hMargin, row.unit).c_str());
  SetItemText(kVMarginField, LengthText(row.vMargin, row.unit).c_str());
  CheckRadioButton(m_hWnd, kHLetters, kHNumbers, row.hNumbers ? kHNumbers : kHLetters);
  CheckRadioButton(m_hWnd, kHAscending, kHDescending, row.hDescending ? kHDescending : kHAscending);
  CheckRadioButton(m_hWnd, kVLetters, kVNumbers, row.vNumbers ? kVNumbers : kVLetters);
  CheckRadioButton(m_hWnd, kVAscending, kVDescending, row.vDescending ? kVDescending : kVAscending);
  CheckRadioButton(m_hWnd, kOutline, kZoned, row.zoned ? kZoned : kOutline);
  // Comes from the row, so the enabling agrees with the radio button set just above.
  EnableBorderControls(row.zoned != 0);
}

int CPageSettingsDlg::OnInitDialog() {
  // Added in table order, so that a combo index is a row index; a sorted combo would break
  // OnCommand and the selection below.
  for (const CPageSettingsRow& row : m_rows) AddComboString(kSizeCombo, row.name);
  SetComboCurSel(kSizeCombo, m_current);
  m_rows[m_current].rounded ? CheckItem(kRounded) : UncheckItem(kRounded);
  ShowRow();
  FocusItem(kSizeCombo);
  return 0;
}

void CPageSettingsDlg::Warn(const std::string& text) { MsgBoxWarning(text.c_str(), m_hWnd); }

// Returns false in every case, so that a check can warn, set the focus and fail in one return
// statement.
bool CPageSettingsDlg::Refuse(const std::string& text, int field) {
  Warn(text);
  FocusItem(field);
  return false;
}

// A nonzero code is the id of a message, which is shown with the typed text appended. The callers
// pass locals, not row members, so a failed read does not reach the table.
bool CPageSettingsDlg::ReadLength(int id, int unit, int* value) {
  char text[kTextRoom] = "";
  GetItemText(id, text, sizeof text);
  const int code = ParseHundredths(text, static_cast<char>(unit), value);
  if (code == 0) return true;
  return Refuse(DialogText(static_cast<UINT>(code)) + text, id);
}

// Moves the shown fields into the current row in two stages: first size, spacing and border style,
// then, for a zoned border, zones, margins and labels. Each stage stores its values after its own
// checks, so when a zone or margin is refused the first stage is already in the row.
bool CPageSettingsDlg::ValidateRow() {
  CPageSettingsRow& row = m_rows[m_current];
  const bool inches = row.unit == kUnitInches;
  int width = row.width;
  int height = row.height;
  if (!IsUserDefined(row.letter)) {
    if (inches) {
      if (!ReadLength(301, row.unit, &width) || !ReadLength(302, row.unit, &height)) return false;
    } else {
      char text[kTextRoom] = "";
      // The text is converted before the buffer is filled again, so one buffer serves both fields.
      // An empty field counts as 0 and is refused below.
      width = std::atoi(GetItemText(301, text, sizeof text));
      height = std::atoi(GetItemText(302, text, sizeof text));
    }
  }
  int spacing = 0;
  if (!ReadLength(kSpacingField, row.unit, &spacing)) return false;
  // One message covers three values, so no single field gets the focus.
  if (width <= 0 || height <= 0 || spacing <= 0) {
    Warn(DialogText(kMsgNotPositive));
    return false;
  }
  if (spacing < kMinimumSpacing) return Refuse(DialogText(kMsgSpacingTooSmall), kSpacingField);
  row.width = width;
  row.height = height;
  row.spacing = spacing;
  row.zoned = IsItemChecked(kZoned) == BST_CHECKED ? 1 : 0;
  row.rounded = IsItemChecked(kRounded) == BST_CHECKED ? 1 : 0;
  // An outline border has no zones, so the disabled fields are not read and the row keeps its
  // earlier zone values for when zones are turned on again.
  if (!row.zoned) return true;

  // The drawing area in whole pin steps, in hundredths of an inch or
  // quarter millimetres.
  const int k = inches ? 10 : 40;
  // The division drops the part of the page that does not fill a whole step. An inch width of 1100
  // with spacing 30 gives 11000 / 30 = 366 steps, 10980, and so 1098. A metric width of 210 with
  // spacing 100 gives 8400 / 100 = 84 steps, and so 840 quarter millimetres.
  const int drawnWidth = (width * k / spacing) * spacing / 10;
  const int drawnHeight = (height * k / spacing) * spacing / 10;
  char text[kTextRoom] = "";
  const int hZones = std::atoi(GetItemText(kHZonesField, text, sizeof text));
  const int vZones = std::atoi(GetItemText(kVZonesField, text, sizeof text));
  // The limits on zones and margins depend on the page extent, which is not set in this dialog for
  // a user-defined size, so they are skipped for it.
  const bool checked = !IsUserDefined(row.letter);
  if (checked) {
    struct ZoneCheck {
      int zones, extent, field;
      UINT message, bounds;
    };
    const ZoneCheck zoneChecks[] = {{hZones, drawnWidth, kHZonesField, kMsgHZones, kMsgHZoneBounds},
                                    {vZones, drawnHeight, kVZonesField, kMsgVZones, kMsgVZoneBounds}};
    for (const ZoneCheck& c : zoneChecks) {
      // The widest zones give the lowest count and the narrowest the highest. A drawn width of
      // 1098 allows 1098 / 550 = 1 to 1098 / 100 = 10 zones; both ends are accepted.
      const int low = c.extent / kMaxZoneWidth;
      const int high = c.extent / kMinZoneWidth;
      if (c.zones < low || c.zones > high) {
        char bounds[128];
        std::snprintf(bounds, sizeof bounds, DialogText(c.bounds).c_str(), low, high);
        return Refuse(DialogText(c.message) + bounds, c.field);
      }
    }
  }
  int hMargin = 0;
  int vMargin = 0;
  if (!ReadLength(kHMarginField, row.unit, &hMargin) || !ReadLength(kVMarginField, row.unit, &vMargin)) return false;
  if (checked) {
    // A margin may take up to a third of the drawn extent: for 1098 that is 366, and 367 is
    // refused. Zero is allowed.
    if (hMargin < 0 || hMargin > drawnWidth / 3) return Refuse(DialogText(kMsgHMargin), kHMarginField);
    if (vMargin < 0 || vMargin > drawnHeight / 3) return Refuse(DialogText(kMsgVMargin), kVMarginField);
  }
  // Reached when zones and margins have all passed, so these values are stored together or not at
  // all.
  row.hZones = hZones;
  row.vZones = vZones;
  row.hMargin = hMargin;
  row.vMargin = vMargin;
  row.hNumbers = IsItemChecked(kHNumbers) == BST_CHECKED ? 1 : 0;
  row.vNumbers = IsItemChecked(kVNumbers) == BST_CHECKED ? 1 : 0;
  row.hDescending = IsItemChecked(kHDescending) == BST_CHECKED ? 1 : 0;
  row.vDescending = IsItemChecked(kVDescending) == BST_CHECKED ? 1 : 0;
  return true;
}

int CPageSettingsDlg::OnCommand(int id, WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  if (id == kSizeCombo) {
    if (code == CBN_SELCHANGE) {
      // The combo already shows the new choice at this point, while the fields still hold the
      // values of row m_current. They have to be validated and stored before m_current moves on,
      // or they would end up in the wrong row.
      const int chosen = static_cast<int>(GetComboCurSel(kSizeCombo));
      if (chosen < 0 || chosen >= kRowCount || chosen == m_current) return 1;
      // A refused row stays shown, and the combo keeps naming it.
      if (!ValidateRow()) {
        SetComboCurSel(kSizeCombo, m_current);
        return 1;
      }
      m_current = chosen;
      ShowRow();
    }
    return 1;
  }
  if ((id == kOutline || id == kZoned) && code == BN_CLICKED) {
    // Set before ShowRow, which takes both the radio button and the enabling of the zone controls
    // from the row.
    m_rows[m_current].zoned = id == kZoned ? 1 : 0;
    ShowRow();
    return 1;
  }
  return -1;
}

// Cancel forgets every edit of this run, also those of rows left earlier.
int CPageSettingsDlg::OnControl(int id, int code, LPARAM lParam) {
  // Reloading works as an undo because the edits stay in m_rows until ApplyTable. The table is
  // left alone while m_suppressed is set.
  if (id == IDCANCEL && !m_suppressed) LoadTable();
  return CSchDialog::OnControl(id, code, lParam);
}

int CPageSettingsDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  // Checking the shown row is enough, since a row left through the combo had to pass ValidateRow
  // first. A refusal returns 0 and the dialog stays open.
  return ValidateRow() ? 1 : 0;
}
