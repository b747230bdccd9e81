/*
 * Edits the ring fields of the pin tools' settings record: SMT, the reference pin and the angle.
 * On OK the pads' side is set to top, then the reference pin is checked and stored, then the
 * angle, and a failed check returns 0 so the dialog stays open. Since the record is shared with
 * the other pin tools, the SMT and side values stored here are seen by them as well.
 */
#include "board/dialogs/fp_radial_dialog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/msgbox.h"
#include "platform/window/wintypes_ui.h"

namespace {

// One or more decimal digits and nothing else.
bool IsDigitsOnly(const char* text) {
  if (text[0] == '\0') return false;
  // The cast is needed because isdigit is undefined for negative values, which a plain char above
  // 127 can have.
  for (const char* c = text; *c != '\0'; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
  return true;
}

}  // namespace

DrawRadialPinsDialog::DrawRadialPinsDialog(FPPinSettings* settings) : m_settings(settings) {
  SetTemplate("DLGFPRADPINS");
  m_helpId = kHelpId;
}

int DrawRadialPinsDialog::OnInitDialog() {
  if (m_settings == nullptr) return 0;
  if (m_settings->smt != 0)
    CheckItem(kSmt);
  else
    UncheckItem(kSmt);
  LimitItemText(kReferencePin, FPPinSettings::kTextSize - 1);
  SetItemText(kReferencePin, m_settings->referencePin);
  char angle[64] = "";
  // Prints six decimals, so 45 is shown as 45.000000, a form strtod reads back to its end.
  std::snprintf(angle, sizeof angle, "%lf", m_settings->angle);
  SetItemText(kAngle, angle);
  FocusItem(kReferencePin);
  return 0;
}

int DrawRadialPinsDialog::OnButton(int id) {
  if (id != IDOK || m_settings == nullptr) return 1;
  m_settings->smt = IsItemChecked(kSmt) != 0 ? 1 : 0;
  m_settings->top = 1;
  char reference[FPPinSettings::kTextSize] = "";
  if (GetItemText(kReferencePin, reference, sizeof reference) == nullptr) reference[0] = '\0';
  if (!IsDigitsOnly(reference)) {
    MsgBoxWarningId(kTextBadPinNumberFormat, reference);
    return 0;
  }
  std::memcpy(m_settings->referencePin, reference, sizeof reference);
  char angle[FPPinSettings::kTextSize] = "";
  if (GetItemText(kAngle, angle, sizeof angle) == nullptr) angle[0] = '\0';
  char* end = nullptr;
  m_settings->angle = std::strtod(angle, &end);
  // Text left after the number refuses the field: "30x" stops at the x, while "30" ends on the
  // terminator and passes.
  if (end != nullptr && *end != '\0') {
    MsgBoxWarningId(kTextBadPinNumberFormat, angle);
    return 0;
  }
  return 1;
}
