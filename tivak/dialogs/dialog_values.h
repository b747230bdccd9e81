// What the stimulus editor's dialogs share for their values: the radix
// combo box of a digital stimulus, a combo box filled from a uniform-value
// choice, and number fields read with range checks and rounding.
//
// A dialog's validation pass owns one first-error slot, an int that is 0 when
// the pass starts. A reader shows its message only while the slot is 0 and
// then stores the failing field's control id there, so that one pass shows
// one message and the dialog can put the focus on that field. The readers
// never refuse to answer a value: after a message the value is clamped or
// rounded into range, and the caller decides from the slot (or readLong's
// answer) whether the dialog stays open. Messages are warning boxes over the
// main window.
#pragma once

#include "tivak/model/stim_options.h"
#include "zovad/dialogs/cmd_dialog.h"

class CDlgBase;
class FillChoice;

// The radix values of digital stimuli as the radix combo box knows them:
// kRadixHex, kRadixDec, kRadixOct, kRadixBin of the editor's options, and
// a row drawn as a signal.
constexpr int kRadixSignal = 0;

// The base of the dialogs that offer a radix combo box. The five display
// texts ("Decimal", "Hexadecimal", "Octal", "Binary", "Display as Signal")
// are loaded from the string table on first use and shared; destroying any
// such dialog frees them, and the next use loads them again.
class RadixDialog : public CCmdDialog {
 public:
  explicit RadixDialog(int modeless = 0) : CCmdDialog(modeless) {}
  ~RadixDialog() override;

  // The rows a bus of width bits offers: width 1 Binary and Display as
  // Signal (default Display as Signal); above 32 Hexadecimal, Octal and
  // Binary (default Hexadecimal); else Decimal, Hexadecimal, Octal and
  // Binary (default Hexadecimal). The first offered row whose value is radix
  // is chosen; an offered row whose value is fallback becomes the default,
  // which is chosen without a match. With a combo id (0: none) the combo is
  // emptied, filled with the offered rows' texts and the chosen one
  // selected. Answers the chosen radix value.
  int fillRadixCombo(int width, int radix, int fallback, int comboId);
  // The radix value of the combo's selected text (any letter case); 0 when
  // it names none.
  int radixFromCombo(int comboId);

  // The display text of radix table row (0..4) as loaded; "" outside.
  static const char* radixRowText(int row);
  // Whether the five texts are loaded now (for the dialogs' checks).
  static bool radixTextsLoaded();
};

// The fixed name of a radix value ("Decimal", "Hex", "Octal", "Binary",
// "Signal"), or null for another value.
const char* radixName(int radix);

// Fills combo comboId of dlg with the labels of choice's values: without a
// list (values null) every value from FillChoice::first while it is valid;
// with a zero-terminated list the listed values, each validated. Then puts
// choice back to the value it had, validates it and selects its label.
// Answers choice's value after that.
int fillEnumCombo(CDlgBase& dlg, int comboId, FillChoice& choice, const int* values = nullptr);
// The same over every value, leaving out those of the zero-terminated list
// except (null: none left out).
int fillEnumComboExcept(CDlgBase& dlg, int comboId, FillChoice& choice, const int* except);

// Reads field fieldId of dlg (blanks removed) as a number with a scale
// suffix into *value (and its unit letter into *unit, when unit is not
// null). A text that is no number, or a value below minimum or above
// maximum, shows "Invalid number '%s' in %s" with the text and the name of
// string nameId while *firstError is 0, and stores fieldId there. The value
// is then clamped to minimum..maximum and rounded to a multiple of 1e-15
// (a text that is no number leaves *value as it was before the clamp).
void readDouble(CDlgBase& dlg, int* firstError, int fieldId, double* value, char* unit, unsigned nameId,
                double minimum, double maximum);

// Puts the pair *low, *high in order and widens it to a spread of at least
// 1e-14. A pair that had to be widened shows, while *firstError is 0 and
// nameId is not 0, "%s: must have a minimum spread of %s" (the name and
// 1e-14 in unit), and stores slotValue in *firstError (with or without a
// name). Answers whether it was widened.
bool checkSpread(int* firstError, int slotValue, double* low, double* high, unsigned nameId, char unit);

// Reads field fieldId as readDouble does into *value (a text that is no
// number leaves it as it was), as a positive multiple
// of step: a text that is no number or a value below step shows the message
// of string messageId (a format with one %s: the step written with unit
// letter unit) while *firstError is 0, and stores fieldId there. The value
// is rounded to the nearest multiple of step, and is step itself when that
// would be below it.
void readResolution(CDlgBase& dlg, int* firstError, int fieldId, double* value, char unit, unsigned messageId,
                    double step);

// Reads field fieldId of dlg (0: check *value only) as a whole number into
// *value, scanned from the text's start (what follows the number is not
// looked at). A text that does not start with a whole number, or one too
// large for a long, is bad and leaves *value as it was; when minimum and
// maximum differ,
// a value outside them is bad. A bad value with nameId not 0 shows "Invalid
// number for %s" (minimum equal to maximum) or "The value of %s must be
// between %ld and %ld". The value is then clamped to minimum..maximum (when
// they differ). Answers true when the value was bad.
bool readLong(CDlgBase& dlg, long* value, unsigned nameId, long minimum, long maximum, int fieldId);
