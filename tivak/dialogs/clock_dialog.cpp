/*
 * Lets a user edit a clock stimulus either as period and on time or as frequency and duty cycle,
 * from a window or from replayed command lines. The clock's clockVariant decides what parameters 0
 * and 1 mean, so labels, keywords and checks are looked up again after it changes. Switching the
 * form converts both fields and writes them straight into the clock, while OK and Apply first run
 * the base dialog's checks. Replay writes parameters as the lines arrive and checks them at the
 * end, which is why it saves a copy beforehand.
 */
#include "tivak/dialogs/clock_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <strings.h>

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "common/msgbox.h"
#include "simulator/util/engineering_text.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/view/stim_traces.h"
#include "zovad/commands/command_language.h"

namespace {
constexpr unsigned kTextPositive = 8151;
}

clockDialog::clockDialog(stimDigital& clock, int plotIndex) : stimEditDialog(clock, plotIndex, nullptr), m_clock(clock) {
  SetTemplate("DLGEDITCLK");
}

// Parameter 2 is the initial value and lives in a combo box, so it is read from the selected row.
// With no row selected the answer is an empty text.
std::string clockDialog::fieldText(int n) {
  if (n != 2) return stimEditDialog::fieldText(n);
  char text[kFieldRoom + 1] = "";
  const LRESULT row = GetComboCurSel(kInitialValue);
  if (row >= 0) ComboGetLBText(kInitialValue, text, static_cast<int>(row));
  return text;
}

void clockDialog::showFieldText(int n, const char* text) {
  if (n != 2) {
    stimEditDialog::showFieldText(n, text);
    return;
  }
  // The row number doubles as the value, which holds because OnInitDialog adds "0" before "1".
  // Null, empty or other text falls to row 0.
  SetComboCurSel(kInitialValue, text && text[0] == '1' ? 1 : 0);
}

std::optional<std::string> clockDialog::fractionText(double value) const {
  // The sign is dropped, then the value is divided by 100 until it is below 1: 50 gives 0.5, 250
  // gives 0.025, and exactly 1 gives 0.01.
  double d = std::fabs(value);
  while (d >= 1) d *= 0.01;
  char text[64];
  // The format pads short numbers with blanks on the right, so users of this text strip blanks
  // before storing or comparing it.
  std::snprintf(text, sizeof text, "%-14.13g", d);
  return std::string(text);
}

void clockDialog::rebuild() { m_clock.buildClock(); }

void clockDialog::showForm() {
  const bool frequency = m_clock.clockVariant == kClockFrequencyForm;
  if (frequency) {
    CheckItem(kFrequencyForm);
    UncheckItem(kPeriodForm);
  } else {
    CheckItem(kPeriodForm);
    UncheckItem(kFrequencyForm);
  }
  for (int n = 0; n < kClockParamCount; ++n) {
    const char* label = m_clock.paramDescription(n);
    SetItemText(kFirstLabel + n, label ? label : "");
  }
}

int clockDialog::OnInitDialog() {
  AddComboString(kInitialValue, "0");
  AddComboString(kInitialValue, "1");
  fillParams();
  showForm();
  return 1;
}

void clockDialog::switchForm(int form) {
  const int variant = form == kFrequencyForm ? kClockFrequencyForm : kClockPeriodForm;
  // Choosing the form already in use must stop here, or a period would be inverted as if it were a
  // frequency.
  if (m_clock.clockVariant == variant) return;
  const std::string first = stimWithoutBlanks(fieldText(0));
  const std::string second = stimWithoutBlanks(fieldText(1));
  double a = 0;
  // When the first field is empty or unreadable, both parameters fall back to the new form's
  // defaults.
  const bool readable = !first.empty() && evaluateParamText(first, &a);
  m_clock.clockVariant = variant;
  const char* default0 = stimClockParam(variant, 0)->defaultText;
  const char* default1 = stimClockParam(variant, 1)->defaultText;
  std::string p0 = default0 ? default0 : "";
  std::string p1 = default1 ? default1 : "";
  if (variant == kClockPeriodForm) {
    const double f = std::fabs(a);
    if (readable && f != 0) {
      // A frequency of 1 kHz with duty cycle 50 becomes a period of 1 ms, a fraction of 0.5 and so
      // an on time of 0.5 ms. A zero frequency has no period and keeps the defaults.
      const double period = 1 / f;
      p0 = stimWithoutBlanks(EngToText(period, 's', 13));
      double d = 0;
      if (!second.empty() && evaluateParamText(second, &d)) {
        d = std::fabs(d);
        while (d >= 1) d *= 0.01;
        p1 = stimWithoutBlanks(EngToText(d * period, 's', 13));
      }
    }
  } else if (readable) {
    // A period of 1 ms with an on time of 0.25 ms becomes 1 kHz and 0.25. An on time that is not
    // below the period has no fraction under 1, so the default duty cycle stays.
    const double p = a;
    if (p != 0) p0 = stimWithoutBlanks(EngToText(1 / p, 'H', 13));
    double t = 0;
    if (!second.empty() && evaluateParamText(second, &t) && t < p) {
      char text[64];
      std::snprintf(text, sizeof text, "%-14.13g", p != 0 ? t / p : 0.0);
      p1 = stimWithoutBlanks(text);
    }
  }
  m_clock.setParamText(0, p0.empty() ? std::nullopt : std::optional<std::string>(p0));
  m_clock.setParamText(1, p1.empty() ? std::nullopt : std::optional<std::string>(p1));
  m_changeState = kChanged;
  showForm();
  showFieldText(0, p0.c_str());
  showFieldText(1, p1.c_str());
}

int clockDialog::OnControl(int id, int code, LPARAM lParam) {
  // Cancel is completed here and does not reach the base handler: the changes are undone before
  // the word is logged and the window ends.
  if (id == IDCANCEL) {
    cancelChanges();
    CommandLogPrintf("Cancel\n");
    m_result = IDCANCEL;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  return stimEditDialog::OnControl(id, code, lParam);
}

int clockDialog::OnButton(int id) {
  switch (id) {
    case IDOK:
      // An answer of 0 or more from checkFields stops OK before any value is taken or logged; a
      // negative one lets it continue.
      if (checkFields() >= 0) return 0;
      takeValues(false);
      recordChanges();
      CommandLogPrintf("OK\n");
      return 1;
    case kApply:
      if (checkFields() < 0) takeValues(true);
      return 1;
    case kPeriodForm:
    case kFrequencyForm:
      switchForm(id);
      return 1;
    default:
      return 1;
  }
}

bool clockDialog::TakeReplayLine(const char* line) {
  std::istringstream words(line);
  std::string keyword, value;
  words >> keyword >> value;
  if (keyword.empty()) return true;
  // Unlike switchForm, a form keyword converts nothing. It is applied before the loop below,
  // because paramName answers for the current form. Words that match nothing are passed over.
  if (strcasecmp(keyword.c_str(), "<freq>") == 0) m_clock.clockVariant = kClockFrequencyForm;
  if (strcasecmp(keyword.c_str(), "<period>") == 0) m_clock.clockVariant = kClockPeriodForm;
  for (int n = 0; n < kClockParamCount; ++n) {
    const char* name = m_clock.paramName(n);
    if (name && strcasecmp(keyword.c_str(), name) == 0) {
      replayParam(n, value, true);
      break;
    }
  }
  return true;
}

std::string clockDialog::replayCheck() {
  for (int n = 0; n < kClockParamCount; ++n) {
    const char* held = m_clock.paramText(n);
    std::string text = held ? held : "";
    if (text.empty() && m_clock.paramDefault(n)) text = m_clock.paramDefault(n);
    std::string rewritten;
    std::string message = checkParam(n, text, &rewritten);
    if (!message.empty()) return message;
    // A period, frequency or on time of 0 makes no clock.
    const bool mustBePositive = n == 0 || (n == 1 && m_clock.clockVariant == kClockPeriodForm);
    double value = 0;
    // Parameter 0 must be positive in both forms, parameter 1 just as an on time, so a duty cycle
    // of 0 passes this test. Writing it as !(value > 0) also catches a value that is not a number.
    if (mustBePositive && evaluateParamText(text, &value) && !(value > 0)) {
      // Both texts come through one shared buffer: the label is copied first.
      const std::string label = m_clock.paramDescription(n) ? m_clock.paramDescription(n) : "";
      const std::string pattern = stimText(kTextPositive);
      char out[600];
      std::snprintf(out, sizeof out, pattern.c_str(), label.c_str());
      return out;
    }
    // A rewritten fraction or digit replaces what was replayed; an empty slot
    // keeps its default for later.
    if (!rewritten.empty() && held && *held && stimWithoutBlanks(rewritten) != held)
      m_clock.setParamText(n, stimWithoutBlanks(rewritten));
  }
  return "";
}

void clockDialog::Replay() {
  // The copy has to be taken before ReplayLines, since TakeReplayLine changes the clock directly.
  saveCopy();
  const int variant = m_clock.clockVariant;
  ReplayLines();
  int answer = m_result;
  if (answer == IDOK && m_changeState != kUnchanged) {
    const std::string message = replayCheck();
    if (!message.empty()) {
      // The clock keeps what it had; the command file hears why.
      MsgBoxWarning(message.c_str(), nullptr);
      m_clock.clockVariant = variant;
      // A refused clock is treated as if Cancel had been read: both the local answer and m_result
      // change, so later users of either see the same outcome.
      answer = IDCANCEL;
      m_result = IDCANCEL;
    }
  }
  applyReplayAnswer(answer);
}
