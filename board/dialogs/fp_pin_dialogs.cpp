/*
 * Fills the two pin dialogs from the tool's settings record and, on OK, checks the fields and
 * stores them there. Boxes are stored first, then the pin names, then the counts, and a refused
 * name returns 0 to keep the dialog open. The counts go through ReadPinCountText, which leaves the
 * old number in place when the text is not one. The pin count of "Draw Pins" is a static member,
 * so it carries over between settings records, while rows and columns belong to the record. With a
 * null record nothing is filled in or stored.
 */
#include "board/dialogs/fp_pin_dialogs.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/msgbox.h"
#include "platform/window/wintypes_ui.h"

int FPPinSettings::pinCount = 7;

namespace {

// The field's text, cut to what a setting holds (99 characters).
void ReadField(CDlgBase& dialog, int id, char (&out)[FPPinSettings::kTextSize]) {
  // A field that gives no text is treated as empty, which the name check then refuses.
  if (dialog.GetItemText(id, out, sizeof out) == nullptr) out[0] = '\0';
  out[FPPinSettings::kTextSize - 1] = '\0';
}

void ShowChecked(CDlgBase& dialog, int id, int flag) {
  if (flag != 0)
    dialog.CheckItem(id);
  else
    dialog.UncheckItem(id);
}

int Checked(CDlgBase& dialog, int id) { return dialog.IsItemChecked(id) != 0 ? 1 : 0; }

// The name field's text stored into setting when it passes the check; else
// the warning and false.
bool TakePinName(CDlgBase& dialog, int id, char (&setting)[FPPinSettings::kTextSize]) {
  // The same size as the setting, so the copy below moves the whole buffer with its terminator.
  // The setting is touched only after the check, and a refused name leaves the old one.
  char typed[FPPinSettings::kTextSize] = "";
  ReadField(dialog, id, typed);
  if (!IsPinNameText(typed)) {
    MsgBoxWarningId(kTextBadPinNumberFormat, typed);
    return false;
  }
  std::memcpy(setting, typed, sizeof typed);
  return true;
}

}  // namespace

bool IsPinNameText(const char* text) {
  return text != nullptr && text[0] != '\0' && std::strchr(text, ' ') == nullptr;
}

// Works on a copy so that the text can be cut at its first blank: "12 pins" gives 12, "12x" fails
// because the conversion stops before the end, and a leading blank leaves nothing and fails.
bool ReadPinCountText(const char* text, int* count) {
  if (text == nullptr || count == nullptr) return false;
  char head[FPPinSettings::kTextSize] = "";
  std::snprintf(head, sizeof head, "%s", text);
  if (char* blank = std::strchr(head, ' ')) *blank = '\0';
  if (head[0] == '\0') return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would look like a range error.
  errno = 0;
  const long value = std::strtol(head, &end, 10);
  if (end == head || *end != '\0') return false;
  // A number too large for a count is no number: cut down, it would give
  // some other count than the one typed.
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
  *count = static_cast<int>(value);
  return true;
}

// ---------------------------------------------------------------- Draw Pins

DrawPinsDialog::DrawPinsDialog(FPPinSettings* settings) : m_settings(settings) {
  SetTemplate("DLGFPPINS");
  m_helpId = kHelpId;
}

void DrawPinsDialog::EnableSides() {
  if (Checked(*this, kSmt) != 0) {
    EnableItem(kTop);
    EnableItem(kBottom);
  } else {
    DisableItem(kTop);
    DisableItem(kBottom);
  }
}

int DrawPinsDialog::OnInitDialog() {
  if (m_settings == nullptr) return 0;
  LimitItemText(kStartPin, FPPinSettings::kTextSize - 1);
  SetItemText(kStartPin, m_settings->startPin);
  char count[32] = "";
  std::snprintf(count, sizeof count, "%d", FPPinSettings::pinCount);
  SetItemText(kPinCount, count);
  ShowChecked(*this, kAutoComplete, m_settings->autoComplete);
  ShowChecked(*this, kTop, m_settings->top != 0 ? 1 : 0);
  ShowChecked(*this, kBottom, m_settings->top != 0 ? 0 : 1);
  ShowChecked(*this, kSmt, m_settings->smt);
  // Reads the SMT box, so it has to come after that box has been set.
  EnableSides();
  FocusItem(kStartPin);
  return 0;
}

int DrawPinsDialog::OnButton(int id) {
  // A click only changes which controls are enabled; the record is written on OK.
  if (id == kSmt) {
    EnableSides();
    return 1;
  }
  if (id != IDOK || m_settings == nullptr) return 1;
  m_settings->autoComplete = Checked(*this, kAutoComplete);
  if (Checked(*this, kSmt) != 0) {
    m_settings->smt = 1;
    // Bottom alone decides the side, so the top side is stored if neither button is ticked.
    m_settings->top = Checked(*this, kBottom) != 0 ? 0 : 1;
  } else {
    m_settings->smt = 0;
    m_settings->top = 1;
  }
  if (!TakePinName(*this, kStartPin, m_settings->startPin)) return 0;
  char count[FPPinSettings::kTextSize] = "";
  ReadField(*this, kPinCount, count);
  // The result is not needed: a text that is no number leaves the previous pin count, and the
  // dialog still closes.
  ReadPinCountText(count, &FPPinSettings::pinCount);
  return 1;
}

// ---------------------------------------------------------------- Draw Pin Array

DrawPinArrayDialog::DrawPinArrayDialog(FPPinSettings* settings) : m_settings(settings) {
  SetTemplate("DLGFPARRAY");
  m_helpId = kHelpId;
}

int DrawPinArrayDialog::OnInitDialog() {
  if (m_settings == nullptr) return 0;
  LimitItemText(kRowStart, FPPinSettings::kTextSize - 1);
  LimitItemText(kColumnStart, FPPinSettings::kTextSize - 1);
  SetItemText(kRowStart, m_settings->startPin);
  SetItemText(kColumnStart, m_settings->columnStart);
  char number[32] = "";
  std::snprintf(number, sizeof number, "%d", m_settings->rows);
  SetItemText(kRows, number);
  std::snprintf(number, sizeof number, "%d", m_settings->columns);
  SetItemText(kColumns, number);
  ShowChecked(*this, kAutoComplete, m_settings->autoComplete);
  ShowChecked(*this, kSmt, m_settings->smt);
  // Box ids and skip entries run in step: box 205 is skip[2], the letter S.
  for (int i = 0; i < 6; ++i) ShowChecked(*this, kFirstSkip + i, m_settings->skip[i]);
  FocusItem(kRowStart);
  return 0;
}

int DrawPinArrayDialog::OnButton(int id) {
  if (id != IDOK || m_settings == nullptr) return 1;
  m_settings->autoComplete = Checked(*this, kAutoComplete);
  m_settings->smt = Checked(*this, kSmt);
  // This dialog has no side buttons, so a bottom side left in the record by "Draw Pins" is set
  // back to top.
  m_settings->top = 1;
  for (int i = 0; i < 6; ++i) m_settings->skip[i] = Checked(*this, kFirstSkip + i);
  if (!TakePinName(*this, kRowStart, m_settings->startPin)) return 0;
  if (!TakePinName(*this, kColumnStart, m_settings->columnStart)) return 0;
  char number[FPPinSettings::kTextSize] = "";
  ReadField(*this, kRows, number);
  if (char* blank = std::strchr(number, ' ')) *blank = '\0';
  // A rows field with nothing before its first blank ends the OK here, and both stored counts stay
  // as they were.
  if (number[0] == '\0') return 1;
  ReadPinCountText(number, &m_settings->rows);
  ReadField(*this, kColumns, number);
  ReadPinCountText(number, &m_settings->columns);
  return 1;
}
