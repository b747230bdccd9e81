/*
 * Fills combo boxes for radix and fill choices, and turns field texts into numbers that lie in
 * range. The number readers share a pattern: parse, show a message for a bad value, then correct
 * the value regardless, so the caller gets something usable even after an error. Those with a
 * first-error slot stay silent once it is set, while readLong reports through its answer instead.
 * Radix texts are held in one shared table that is loaded on demand and emptied whenever a
 * RadixDialog is destroyed.
 */
#include "tivak/dialogs/dialog_values.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "common/dlgbase.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "simulator/util/engineering_text.h"
#include "tivak/commands/command_files.h"
#include "tivak/model/fill_choices.h"
#include "tivak/model/stim_kinds.h"
#include "zovad/data/value_parse.h"

namespace {

constexpr unsigned kTextInvalidLong = 8052;
constexpr unsigned kTextInvalidNumber = 8053;
constexpr unsigned kTextSpread = 8203;
constexpr unsigned kTextLongRange = 8224;

// Field texts are read into this many characters (with the NUL).
constexpr int kFieldRoom = 1024;
// A choice's label is shown with at most this many characters.
constexpr std::size_t kLabelMost = 100;
constexpr double kMinimumSpread = 1e-14;

struct RadixRow {
  unsigned textId;
  int value;
  const char* fixedName;
};
// Row order matters: fillRadixCombo offers contiguous stretches, rows 0 to 3 for ordinary buses, 1
// to 3 above 32 bits and 3 to 4 for one bit. Moving a row changes what those widths offer.
constexpr RadixRow kRadixRows[5] = {{8170, kRadixDec, "Decimal"},
                                    {8171, kRadixHex, "Hex"},
                                    {8172, kRadixOct, "Octal"},
                                    {8169, kRadixBin, "Binary"},
                                    {8173, kRadixSignal, "Signal"}};

// The loaded display texts, shared by every radix dialog.
bool g_radixLoaded = false;
// Indexed in step with kRadixRows.
std::string g_radixTexts[5];

void loadRadixTexts() {
  if (g_radixLoaded) return;
  for (int i = 0; i < 5; ++i) g_radixTexts[i] = stimText(kRadixRows[i].textId);
  g_radixLoaded = true;
}

// The string-table text id with its printf fields filled in (one field:
// tvTextWith).
template <typename... Values>
std::string formatted(unsigned id, Values... values) {
  const std::string pattern = stimText(id);
  // The first call just measures. The buffer gets one character more for the terminating NUL,
  // which the final resize removes. If formatting fails, the raw pattern is returned.
  const int n = std::snprintf(nullptr, 0, pattern.c_str(), values...);
  if (n < 0) return pattern;
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), pattern.c_str(), values...);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// The field's text with every blank and tab taken out.
std::string fieldText(CDlgBase& dlg, int fieldId) {
  char room[kFieldRoom] = "";
  dlg.GetItemText(fieldId, room, sizeof room);
  std::string text;
  for (const char* p = room; *p; ++p)
    if (*p != ' ' && *p != '\t') text += *p;
  return text;
}

// Selects the combo line equal to text (any letter case); none when no line
// is.
void selectExact(CDlgBase& dlg, int comboId, const char* text) {
  // A start of -1 makes the search cover the list from its first line. A failed search is negative
  // and becomes -1, which clears the selection.
  const LRESULT found =
      SendDlgItemMessage(dlg.m_hWnd, comboId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  dlg.SetComboCurSel(comboId, found < 0 ? -1 : static_cast<int>(found));
}

void addLabel(CDlgBase& dlg, int comboId, const FillChoice& choice) {
  std::string label = stimText(choice.labelId());
  // finishEnumCombo cuts its label to the same length; if the two differed, its exact search would
  // miss a long label.
  if (label.size() > kLabelMost) label.resize(kLabelMost);
  dlg.AddComboString(comboId, label.c_str());
}

// Zero ends the list, so the value 0 can't be listed. A null list contains nothing.
bool listed(const int* values, int value) {
  for (const int* v = values; v && *v; ++v)
    if (*v == value) return true;
  return false;
}

// The fill loops use choice.value as their cursor, so the remembered value must be put back before
// the selection is made.
int finishEnumCombo(CDlgBase& dlg, int comboId, FillChoice& choice, int remembered) {
  choice.value = remembered;
  choice.validate();
  std::string label = stimText(choice.labelId());
  if (label.size() > kLabelMost) label.resize(kLabelMost);
  selectExact(dlg, comboId, label.c_str());
  return choice.value;
}

// Reads and parses the field: true with *value set when it is a number.
bool parseField(CDlgBase& dlg, int fieldId, std::string* text, double* value, char* unit) {
  *text = fieldText(dlg, fieldId);
  double parsed = 0;
  char letter = ' ';
  // On failure *value and *unit keep what they held, but *text is already set so that the caller
  // can quote it.
  if (!ParseValueWithSuffix(text->c_str(), &parsed, &letter)) return false;
  *value = parsed;
  if (unit) *unit = letter;
  return true;
}

}  // namespace

RadixDialog::~RadixDialog() {
  for (std::string& text : g_radixTexts) std::string().swap(text);
  g_radixLoaded = false;
}

// The pointer leads into the shared table, so it must not be kept past the destruction of any
// RadixDialog, even another one.
const char* RadixDialog::radixRowText(int row) {
  if (row < 0 || row >= 5) return "";
  loadRadixTexts();
  return g_radixTexts[row].c_str();
}

bool RadixDialog::radixTextsLoaded() { return g_radixLoaded; }

int RadixDialog::fillRadixCombo(int width, int radix, int fallback, int comboId) {
  loadRadixTexts();
  int first = 0, last = 3, fallbackRow = 1;
  if (width == 1) {
    first = 3;
    last = 4;
    fallbackRow = 4;
  } else if (width > 32) {
    first = 1;
    last = 3;
  }
  // The fallback counts just when its row is offered. At width 40 with both radix and fallback
  // decimal, neither matches rows 1 to 3, so the answer is hexadecimal from the preset
  // fallbackRow.
  int chosen = -1;
  for (int row = first; row <= last; ++row) {
    if (chosen < 0 && kRadixRows[row].value == radix) chosen = row;
    if (kRadixRows[row].value == fallback) fallbackRow = row;
  }
  if (chosen < 0) chosen = fallbackRow;
  if (comboId) {
    FillComboBox(comboId, nullptr, 0);
    for (int row = first; row <= last; ++row) AddComboString(comboId, g_radixTexts[row].c_str());
    selectExact(*this, comboId, g_radixTexts[chosen].c_str());
  }
  return kRadixRows[chosen].value;
}

// No match answers 0, which is also kRadixSignal. A caller that must tell them apart checks for a
// selected row first, as busAttributesDialog does.
int RadixDialog::radixFromCombo(int comboId) {
  loadRadixTexts();
  const std::string text = ComboSelectedLine(comboId, kFieldRoom);
  for (int row = 0; row < 5; ++row)
    if (strcasecmp(text.c_str(), g_radixTexts[row].c_str()) == 0) return kRadixRows[row].value;
  return 0;
}

const char* radixName(int radix) {
  for (const RadixRow& row : kRadixRows)
    if (row.value == radix) return row.fixedName;
  return nullptr;
}

int fillEnumCombo(CDlgBase& dlg, int comboId, FillChoice& choice, const int* values) {
  const int remembered = choice.value;
  dlg.FillComboBox(comboId, nullptr, 0);
  if (!values) {
    for (choice.value = choice.first(); choice.isValid(); choice.next()) addLabel(dlg, comboId, choice);
  } else {
    for (const int* v = values; *v; ++v) {
      choice.value = *v;
      choice.validate();
      addLabel(dlg, comboId, choice);
    }
  }
  return finishEnumCombo(dlg, comboId, choice, remembered);
}

int fillEnumComboExcept(CDlgBase& dlg, int comboId, FillChoice& choice, const int* except) {
  const int remembered = choice.value;
  dlg.FillComboBox(comboId, nullptr, 0);
  for (choice.value = choice.first(); choice.isValid(); choice.next())
    if (!listed(except, choice.value)) addLabel(dlg, comboId, choice);
  return finishEnumCombo(dlg, comboId, choice, remembered);
}

void readDouble(CDlgBase& dlg, int* firstError, int fieldId, double* value, char* unit, unsigned nameId,
                double minimum, double maximum) {
  std::string text;
  const bool number = parseField(dlg, fieldId, &text, value, unit);
  if ((!number || *value < minimum || *value > maximum) && *firstError == 0) {
    // The name is copied because formatted fetches its pattern through stimText too, and that
    // shares one buffer.
    MsgBoxWarning(formatted(kTextInvalidNumber, text.c_str(), std::string(stimText(nameId)).c_str()).c_str(), nullptr);
    *firstError = fieldId;
  }
  if (*value < minimum) *value = minimum;
  if (*value > maximum) *value = maximum;
  *value = stimRoundToFloor(*value);
}

// Reordering alone is not an error: 2 and 1 become 1 and 2 and the answer is false. Two equal
// values of 0 become 0 and 1e-14 and the answer is true.
bool checkSpread(int* firstError, int slotValue, double* low, double* high, unsigned nameId, char unit) {
  if (*low > *high) std::swap(*low, *high);
  if (!(*high < *low + kMinimumSpread)) return false;
  *high = *low + kMinimumSpread;
  if (*firstError == 0) {
    if (nameId) {
      const std::string name = stimText(nameId);
      const std::string spread = EngToText(kMinimumSpread, unit, 13);
      MsgBoxWarning(formatted(kTextSpread, name.c_str(), spread.c_str()).c_str(), nullptr);
    }
    *firstError = slotValue;
  }
  return true;
}

void readResolution(CDlgBase& dlg, int* firstError, int fieldId, double* value, char unit, unsigned messageId,
                    double step) {
  std::string text;
  const bool number = parseField(dlg, fieldId, &text, value, nullptr);
  if ((!number || *value < step) && *firstError == 0) {
    const std::string stepText = EngToText(step, unit, 13);
    MsgBoxWarning(tvTextWith(messageId, stepText.c_str()).c_str(), nullptr);
    *firstError = fieldId;
  }
  // With a step of 1 ps, 2.6 ps becomes 3 ps, and 0.3 ps rounds to 0 and is lifted to 1 ps. A step
  // of 0 or below skips this, as it can't be divided by.
  if (step > 0) {
    const double rounded = std::round(*value / step) * step;
    *value = rounded < step ? step : rounded;
  }
}

bool readLong(CDlgBase& dlg, long* value, unsigned nameId, long minimum, long maximum, int fieldId) {
  bool bad = false;
  if (fieldId) {
    const std::string text = fieldText(dlg, fieldId);
    char* end = nullptr;
    // strtol sets errno on overflow but doesn't clear it, so an old ERANGE would make a good
    // number look bad.
    errno = 0;
    // Scanned as a whole number from its start: what follows the digits
    // ("12x", "7.9") is not looked at.
    const long scanned = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE)
      bad = true;
    else
      *value = scanned;
  }
  // Equal limits mean no range. The test also covers a value left from before by an unreadable
  // text, or passed in with fieldId 0.
  if (minimum != maximum && (*value < minimum || *value > maximum)) bad = true;
  // Without a nameId the failure is silent, yet the value is still clamped and true is still
  // answered.
  if (bad && nameId) {
    const std::string name = stimText(nameId);
    const std::string text = minimum == maximum ? tvTextWith(kTextInvalidLong, name.c_str())
                                                : formatted(kTextLongRange, name.c_str(), minimum, maximum);
    MsgBoxWarning(text.c_str(), nullptr);
  }
  if (minimum != maximum) {
    if (*value < minimum) *value = minimum;
    if (*value > maximum) *value = maximum;
  }
  return bad;
}
