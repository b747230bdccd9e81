/*
 * Edits go straight into the stimulus, and m_changeState together with m_savedCopy tells how to
 * finish or undo them. Shown, fillParams takes the copy and fills the fields, checkFields tests
 * and tidies the field texts, and takeValues stores them without testing them again, so the check
 * has to come first. Replayed, saveCopy comes first, replayParam stores each text, and
 * applyReplayAnswer keeps or undoes the lot. Both ways meet in redrawAfter and cancelChanges,
 * which rebuild derived data before the plots are fitted and drawn.
 */
#include "tivak/dialogs/stim_edit_dialog.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>

#include "common/msgbox.h"
#include "platform/window/window.h"
#include "tivak/model/eval_param.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/view/axis_fit.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_traces.h"
#include "zovad/commands/command_language.h"

namespace {

constexpr unsigned kTextGreater = 8149;
constexpr unsigned kTextNonNegative = 8150;
constexpr unsigned kTextPositive = 8151;
constexpr unsigned kTextMissing = 8187;
constexpr unsigned kTextLess = 8275;
constexpr unsigned kTextUnevaluable = 8009;

// The text of id is used as the format, so it must take exactly one string; a message is cut at
// 1199 characters.
std::string format1(unsigned id, const std::string& a) {
  char text[1200];
  std::snprintf(text, sizeof text, stimText(id), a.c_str());
  return text;
}
std::string format2(unsigned id, const std::string& a, const std::string& b) {
  const std::string pattern = stimText(id);
  char text[1200];
  std::snprintf(text, sizeof text, pattern.c_str(), a.c_str(), b.c_str());
  return text;
}

// The comparisons hold only when the magnitudes differ clearly: by more
// than 1e-12 relative and 1e-20 absolute.
bool clearlyApart(double a, double b) {
  // The scaling by 1e12 turns both limits into plain comparisons: 1 against 1 + 1e-13 gives about
  // 0.1, less than 1, so they count as equal; 1 against 1.001 gives about 1e9 and they are apart.
  const double d = std::fabs(std::fabs(a) - std::fabs(b)) * 1e12;
  return d >= 1e-8 && d > std::fabs(a) && d > std::fabs(b);
}
bool clearlyPositive(double a) {
  // 1e-15 becomes 1e-3 and passes; 1e-21 becomes 1e-9, below 1e-8, and counts as zero.
  const double m = std::fabs(a) * 1e12;
  return a > 0 && m >= 1e-8 && m > std::fabs(a);
}

}  // namespace

std::string stimWithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

bool evaluateParamText(const std::string& text, double* value) {
  std::int16_t state = 0;
  return EvalParamRef(text.c_str(), value, &state) != 0;
}

stimEditDialog::stimEditDialog(stimAnalog& stimulus, int plotIndex, const char* title)
    : m_stimulus(stimulus), m_plotIndex(plotIndex), m_title(title ? title : "") {}

stimEditDialog::~stimEditDialog() {
  // A cancelled edit is back at kUnchanged by now and leaves the library's modified mark alone.
  if (m_changeState != kUnchanged)
    if (stimWindowState* state = stimWindowState::current()) state->setModified(true);
}

void stimEditDialog::saveCopy() { m_savedCopy = m_stimulus.clone(); }

std::string stimEditDialog::fieldText(int n) {
  char text[kFieldRoom + 1] = "";
  GetItemText(kFirstField + n, text, sizeof text);
  return text;
}

void stimEditDialog::showFieldText(int n, const char* text) { SetItemText(kFirstField + n, text); }

void stimEditDialog::fillParams() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  // Taken before the defaults go in below, so recordChanges sees a default put in for an empty
  // text as a difference.
  saveCopy();
  SetItemText(kNameText, m_stimulus.nameText());
  for (int n = 0; n < m_stimulus.count; ++n) {
    const char* label = m_stimulus.paramDescription(n);
    SetItemText(kFirstLabel + n, label ? label : "");
    const char* held = m_stimulus.paramText(n);
    const char* fallback = m_stimulus.paramDefault(n);
    if ((!held || !*held) && fallback) m_stimulus.setParam(n, fallback);
    // Read again, because setParam may just have replaced the text.
    held = m_stimulus.paramText(n);
    showFieldText(n, held ? held : "");
  }
}

std::string stimEditDialog::checkParam(int n, const std::string& text, std::string* rewritten) {
  const std::string label = m_stimulus.paramDescription(n) ? m_stimulus.paramDescription(n) : "";
  if (text.empty()) return format2(kTextMissing, m_stimulus.nameText(), label);
  double value = 0;
  if (!evaluateParamText(text, &value)) return format1(kTextUnevaluable, label);
  const int code = m_stimulus.paramCheck(n);
  if (code == kCheckNonNegative && value < 0) return format1(kTextNonNegative, label);
  if (code == kCheckPositive && !clearlyPositive(value)) return format1(kTextPositive, label);
  if (code >= kCheckGreaterFirst && code <= kCheckLessThanFirst) {
    // Below kCheckLessThanFirst the distance from kCheckGreaterFirst is the index of the parameter
    // to exceed: distance 0 means parameter 0. kCheckLessThanFirst itself asks for a value below
    // parameter 0.
    const int other = code == kCheckLessThanFirst ? 0 : code - kCheckGreaterFirst;
    const std::string otherLabel =
        m_stimulus.paramDescription(other) ? m_stimulus.paramDescription(other) : "";
    double otherValue = 0;
    // Shown, the other field as it stands; replayed, the other parameter.
    std::string otherText;
    if (m_hWnd) {
      otherText = stimWithoutBlanks(fieldText(other));
    } else if (const char* held = m_stimulus.paramText(other)) {
      otherText = held;
    }
    // If the other text cannot be evaluated the comparison fails too, and the message is given for
    // parameter n.
    const bool readable = evaluateParamText(otherText, &otherValue);
    const bool holds = readable && clearlyApart(value, otherValue) &&
                       (code == kCheckLessThanFirst ? value < otherValue : value > otherValue);
    if (!holds) return format2(code == kCheckLessThanFirst ? kTextLess : kTextGreater, label, otherLabel);
  }
  if (code == kCheckDutyCycle) {
    if (std::optional<std::string> fraction = fractionText(value)) *rewritten = *fraction;
  }
  // Only the first character decides: "10" becomes "1", "5" becomes "0". An empty text has already
  // returned above.
  if (code == kCheckInitialValue) *rewritten = text[0] == '1' ? "1" : "0";
  return "";
}

int stimEditDialog::checkFields() {
  for (int n = 0; n < m_stimulus.count; ++n) {
    std::string text = stimWithoutBlanks(fieldText(n));
    const char* fallback = m_stimulus.paramDefault(n);
    if (text.empty() && fallback) {
      text = fallback;
      showFieldText(n, text.c_str());
    }
    std::string rewritten;
    const std::string message = checkParam(n, text, &rewritten);
    if (!message.empty()) {
      MsgBoxWarning(message.c_str(), m_hWnd);
      FocusItem(kFirstField + n);
      SelectAllText(kFirstField + n);
      return n;
    }
    // The rewrite goes into the field only; takeValues reads it from there.
    if (!rewritten.empty()) showFieldText(n, rewritten.c_str());
  }
  return -1;
}

void stimEditDialog::takeValues(bool apply) {
  bool changedNow = false;
  for (int n = 0; n < m_stimulus.count; ++n) {
    std::string text = stimWithoutBlanks(fieldText(n));
    const char* fallback = m_stimulus.paramDefault(n);
    if (text.empty() && fallback) {
      text = fallback;
      showFieldText(n, text.c_str());
    }
    const char* held = m_stimulus.paramText(n);
    if (held && text == held) continue;
    if (!held && text.empty()) continue;
    if (!changedNow) {
      // Erased once, before the first new text is stored, while the stimulus still matches what is
      // drawn.
      if (apply) eraseStimulusTraces(&m_stimulus);
      changedNow = true;
      m_changeState = kChanged;
    }
    m_stimulus.setParamText(n, text.empty() ? std::nullopt : std::optional<std::string>(text));
  }
  // redrawAfter draws the traces again on every Apply, so they are erased even when no text
  // changed.
  if (apply && !changedNow) eraseStimulusTraces(&m_stimulus);
  if (m_changeState == kChanged || apply) redrawAfter(apply);
}

void stimEditDialog::redrawAfter(bool apply) {
  // The derived data must be current before the plot is fitted to it and drawn.
  rebuild();
  autoFitPlot(m_plotIndex);
  if (apply)
    redrawStimulusTraces(&m_stimulus);
  else
    repaintStimulusPlots(&m_stimulus);
  m_changeState = kApplied;
}

void stimEditDialog::cancelChanges() {
  if (m_changeState == kUnchanged || !m_savedCopy) return;
  // kChanged is seen here only after replayParam, which has already erased the traces; takeValues
  // moves on to kApplied before it returns.
  if (m_changeState == kApplied) eraseStimulusTraces(&m_stimulus);
  // The copy is assigned into the same object, so references to the stimulus stay valid.
  m_stimulus.assign(*m_savedCopy);
  rebuild();
  autoFitPlot(m_plotIndex);
  repaintStimulusPlots(&m_stimulus);
  m_changeState = kUnchanged;
}

void stimEditDialog::recordChanges() const {
  const auto* saved = dynamic_cast<const stimAnalog*>(m_savedCopy.get());
  for (int n = 0; n < m_stimulus.count; ++n) {
    const char* now = m_stimulus.paramText(n);
    const char* before = saved ? saved->paramText(n) : nullptr;
    // A missing text and an empty one compare as equal, so going from one to the other records
    // nothing.
    const std::string a = now ? now : "";
    const std::string b = before ? before : "";
    const char* keyword = m_stimulus.paramName(n);
    if (a != b && keyword) CommandLogPrintf("%s %s\n", keyword, a.c_str());
  }
}

void stimEditDialog::replayParam(int n, const std::string& text, bool ignoreCase) {
  if (n < 0 || n >= m_stimulus.count) return;
  const char* held = m_stimulus.paramText(n);
  const std::string current = held ? held : "";
  bool same = current == text;
  // With ignoreCase "1N" equals "1n". The equal sizes also keep the index into current within
  // range.
  if (ignoreCase && !same && current.size() == text.size()) {
    same = true;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(current[i])))
        same = false;
  }
  if (same) return;
  if (m_changeState == kUnchanged) {
    // Only the first change erases; later ones find the state already moved on.
    eraseStimulusTraces(&m_stimulus);
    m_changeState = kChanged;
  }
  m_stimulus.setParamText(n, text.empty() ? std::nullopt : std::optional<std::string>(text));
}

void stimEditDialog::applyReplayAnswer(int answer) {
  if (answer == IDOK) {
    // A replay that changed nothing skips the redraw but still records its answer word. The
    // changes are written before that word, since it ends the dialog's lines.
    if (m_changeState == kChanged) redrawAfter(false);
    recordChanges();
    CommandLogPrintf("OK\n");
  } else if (answer == IDCANCEL) {
    cancelChanges();
    CommandLogPrintf("Cancel\n");
  }
}
