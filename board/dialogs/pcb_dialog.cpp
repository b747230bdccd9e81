// The board dialog base's enumeration combo boxes.
#include "board/dialogs/pcb_dialog.h"

#include <cstdio>
#include <string>

#include "board/model/pcb_units.h"
#include "common/appenv.h"

namespace {

// A selected line of an enumeration box is read up to this many
// characters.
constexpr int kEnumLineSize = 1024;

// A null list and one that starts with 0 both hold nothing. With {3, 5, 0}, 5 is found at the
// second entry, and 7 answers false once the 0 is reached.
bool Listed(const std::int32_t* values, std::int32_t value) {
  for (const std::int32_t* v = values; v && *v != 0; ++v)
    if (*v == value) return true;
  return false;
}

}  // namespace

// Answers buf itself, so the text lives only as long as the caller's array. It is emptied first,
// so a load that writes nothing leaves an empty text.
const char* PCBDialog::EnumText(const PCBEnumValue& value, char (&buf)[kEnumTextSize]) {
  buf[0] = '\0';
  AppLoadText(value.TextId(), buf, kEnumTextSize);
  return buf;
}

void PCBDialog::SelectEnumText(const PCBEnumValue& value, int id) {
  char text[kEnumTextSize];
  SelectComboString(id, EnumText(value, text));
}

// The caller's value does the walking, as its display text is what EnumText loads, so its setting
// is kept aside until the lines are in.
std::int32_t PCBDialog::FillEnumCombo(PCBEnumValue& value, int id, const std::int32_t* values) {
  const std::int32_t kept = value.Get();
  FillComboBox(id, nullptr, 0);
  char text[kEnumTextSize];
  if (!values) {
    // Next leaves 0 past the last value, and 0 is never valid.
    for (value.Set(value.First()); value.IsValid(); value.Next()) AddComboString(id, EnumText(value, text));
  } else {
    for (const std::int32_t* v = values; *v != 0; ++v) {
      value.Set(*v);
      value.Validate();
      AddComboString(id, EnumText(value, text));
    }
  }
  // The walk leaves value past the end or on the last entry; without this the caller's setting
  // would be lost.
  value.Set(kept);
  value.Validate();
  SelectEnumText(value, id);
  return value.Get();
}

std::int32_t PCBDialog::FillEnumComboExcept(PCBEnumValue& value, int id, const std::int32_t* except) {
  const std::int32_t kept = value.Get();
  FillComboBox(id, nullptr, 0);
  char text[kEnumTextSize];
  for (value.Set(value.First()); value.IsValid(); value.Next())
    if (!Listed(except, value.Get())) AddComboString(id, EnumText(value, text));
  // The kept value comes back even when except lists it: only the lines are filtered, not the
  // setting.
  value.Set(kept);
  value.Validate();
  SelectEnumText(value, id);
  return value.Get();
}

std::int32_t PCBDialog::ShowEnumValue(const PCBEnumValue& value, int id) {
  SelectEnumText(value, id);
  return value.Get();
}

std::int32_t PCBDialog::ReadEnumCombo(PCBEnumValue& value, int id) {
  const std::string line = ComboSelectedLine(id, kEnumLineSize);
  value.SetFromDisplayName(line.c_str());
  return value.Get();
}

double PCBDialog::ReadLengthItem(int id, PCBUnits& units) {
  char text[512] = "";
  // When no text comes back, the parser gets an empty string instead of whatever the buffer holds.
  if (GetItemText(id, text, sizeof text) == nullptr) text[0] = '\0';
  return units.ParseLength(text);
}

void PCBDialog::ShowLengthItem(int id, double inches, PCBUnits& units) {
  char text[100] = "";
  units.FormatLength(inches, text, sizeof text);
  SetItemText(id, text);
}

void PCBDialog::ShowIntegerItem(int id, double value) {
  char text[32] = "";
  // The cast drops the fraction toward zero: 2.9 shows 2 and -2.9 shows -2. The value must fit an
  // int.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  SetItemText(id, text);
}
