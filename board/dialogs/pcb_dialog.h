// The base of every dialog of the board editor: the suite's dialog base
// (common/dlgbase.h, with its control, list and number-box operations)
// and the combo boxes tied to an enumerated setting value, whose lines are
// the display texts of the enumeration's values.
//
// A dialog class names its template in its constructor (SetTemplate) and
// overrides the virtual operations of CDlgBase it needs: OnInitDialog,
// OnButton (1 before OK closes the dialog: 0 keeps it open), OnCommand,
// OnControl, GetPositionRecord (a static DlgPosition of the class to
// remember where the dialog was), OnDrawItem and the others. DoModal
// answers the id of the button that closed it.
#pragma once

#include <cstdint>

#include "board/model/enum_value.h"
#include "common/dlgbase.h"

class PCBUnits;

class PCBDialog : public CDlgBase {
 public:
  // modeless: 1 only for a dialog that stays open while the program goes on.
  explicit PCBDialog(int modeless = 0) : CDlgBase(modeless) {}
  ~PCBDialog() override = default;

  // Fills combo box id with the display texts of the enumeration's values,
  // each once in increasing order, or, given values (ended by a 0 entry),
  // with the text of each entry in turn (an invalid entry gives the text
  // of the invalid value). Then the value's own text, after an invalid
  // value became 0, selects the first line it begins. Answers that value.
  std::int32_t FillEnumCombo(PCBEnumValue& value, int id, const std::int32_t* values = nullptr);
  // As FillEnumCombo without values, but a value in except (ended by a 0
  // entry; null or empty leaves nothing out) gets no line.
  std::int32_t FillEnumComboExcept(PCBEnumValue& value, int id, const std::int32_t* except);
  // Selects the first line the value's display text begins, the value
  // taken as it stands; answers it.
  std::int32_t ShowEnumValue(const PCBEnumValue& value, int id);
  // Sets the value from the selected line's text (the value whose display
  // text equals it, letter case aside; 0 when none does or no line is
  // selected) and answers it.
  std::int32_t ReadEnumCombo(PCBEnumValue& value, int id);
  // The length typed in field id, in units. The text is read whole, so one
  // too long to be a length reads 0 rather than as its first characters.
  double ReadLengthItem(int id, PCBUnits& units);
  // Field id shows the length (inches) as units format it.
  void ShowLengthItem(int id, double inches, PCBUnits& units);
  // Field id shows the whole part of value with "%d".
  void ShowIntegerItem(int id, double value);

  // The display text of the value's current value as the dialogs show it
  // (at most 99 characters).
  static constexpr int kEnumTextSize = 100;
  static const char* EnumText(const PCBEnumValue& value, char (&buf)[kEnumTextSize]);

 private:
  void SelectEnumText(const PCBEnumValue& value, int id);
};
