/*
 * Runs every small value dialog through one shared class, which shows a row of numeric fields and
 * reads them back. The classes at the end only supply a template, a help topic, a field count and
 * static storage. Construction copies the remembered numbers into values, opening shows them as
 * text, and OK parses the fields into both places.
 */
#include "board/dialogs/coordinate_dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "board/model/environment.h"
#include "board/model/pcb_units.h"
#include "platform/window/wintypes_ui.h"

namespace {

// A length text is at most 99 characters.
constexpr int kTextRoom = 100;

using Kind = PCBValueFieldsDialog::FieldKind;
// Also serves the dialogs with two fields: they pass a count of 2, and only the first two entries
// are looked at.
constexpr Kind kFourLengths[] = {Kind::kLength, Kind::kLength, Kind::kLength, Kind::kLength};

// An unreadable angle is 0, as an empty field is.
double ParseAngle(const char* text) { return std::strtod(text, nullptr); }

}  // namespace

// kinds and remembered are kept as pointers and must outlive the dialog, which is why callers pass
// static storage. count must not exceed kMaxFields, the size of values.
PCBValueFieldsDialog::PCBValueFieldsDialog(const char* templateName, int helpId, PCBUnits* units, const FieldKind* kinds,
                                           int count, double* remembered, int selectFirst)
    : m_units(units != nullptr ? units : PCBEnvironment::Current()),
      m_kinds(kinds),
      m_count(count),
      m_remembered(remembered),
      m_selectFirst(selectFirst) {
  SetTemplate(templateName);
  m_helpId = helpId;
  for (int i = 0; i < m_count; ++i) values[i] = m_remembered[i];
}

int PCBValueFieldsDialog::OnInitDialog() {
  for (int i = 0; i < m_count; ++i) {
    char text[kTextRoom] = "";
    if (m_kinds[i] == kAngle)
      std::snprintf(text, sizeof text, "%f", m_remembered[i]);
    else
      m_units->FormatLength(m_remembered[i], text, sizeof text);
    // Field ids are consecutive from 301, so the value at index 2 belongs to field 303. A template
    // has to number its fields in the order of the values.
    SetItemText(kFirstFieldId + i, text);
  }
  FocusItem(kFirstFieldId);
  if (m_selectFirst) SelectAllText(kFirstFieldId);
  return 0;
}

int PCBValueFieldsDialog::OnButton(int id) {
  if (id != IDOK) return 1;
  for (int i = 0; i < m_count; ++i) {
    char text[kTextRoom] = "";
    // A field that gives no text is read as an empty one, not as leftover buffer contents.
    if (GetItemText(kFirstFieldId + i, text, sizeof text) == nullptr) text[0] = '\0';
    values[i] = m_kinds[i] == kAngle ? ParseAngle(text) : m_units->ParseLength(text);
    m_remembered[i] = values[i];
  }
  return 1;
}

namespace {

// Both coordinates back at 0 before a dialog reads them.
double* ZeroedPoint(double* point) {
  // The same pointer is returned so that the reset can stand inside a constructor's argument list.
  point[0] = 0.0;
  point[1] = 0.0;
  return point;
}

}  // namespace

// Every value at its start for the program run.
double LineByCoordsDialog::remembered[4] = {0.0, 0.0, 1.0, 1.0};
double RectByCoordsDialog::remembered[4] = {0.0, 0.0, 1.0, 1.0};
double RectCornerDeltaDialog::remembered[4] = {0.0, 0.0, 1.0, 1.0};
double RectDeltaDialog::remembered[2] = {1.0, 1.0};
double AddHoleDialog::remembered[2] = {0.0625, 0.005};
double PlacementCenterDialog::typed[2] = {0.0, 0.0};

LineByCoordsDialog::LineByCoordsDialog(PCBUnits* units)
    : PCBValueFieldsDialog("LINEC", kHelpId, units, kFourLengths, 4, remembered, 0) {}
RectByCoordsDialog::RectByCoordsDialog(PCBUnits* units)
    : PCBValueFieldsDialog("RECTC", kHelpId, units, kFourLengths, 4, remembered, 0) {}
RectCornerDeltaDialog::RectCornerDeltaDialog(PCBUnits* units)
    : PCBValueFieldsDialog("RECTCDEL", kHelpId, units, kFourLengths, 4, remembered, 0) {}
RectDeltaDialog::RectDeltaDialog(PCBUnits* units)
    : PCBValueFieldsDialog("RECTDELTA", kHelpId, units, kFourLengths, 2, remembered, 0) {}
AddHoleDialog::AddHoleDialog(PCBUnits* units)
    : PCBValueFieldsDialog("PHOLE", kHelpId, units, kFourLengths, 2, remembered, 1) {}
// ZeroedPoint runs while the base's arguments are evaluated, before the base constructor copies
// the storage into values. A reset in this constructor's body would be too late: values would
// still hold the point typed last time.
PlacementCenterDialog::PlacementCenterDialog(PCBUnits* units)
    : PCBValueFieldsDialog("DLGPPORGXY", kHelpId, units, kFourLengths, 2, ZeroedPoint(typed), 1) {}
