/*
 * Edits one analog stimulus either from typed fields or from recorded lines. Typed input goes
 * through checkFields before takeValues changes the stimulus. Replayed lines change it first and
 * are checked together at the end, so Replay saves a copy beforehand that a refusal can go back
 * to. Both ways end in OK or Cancel, and m_result carries the answer.
 */
#include "tivak/dialogs/attributes_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "common/msgbox.h"
#include "platform/window/window.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_kinds.h"
#include "zovad/commands/command_language.h"

namespace {

constexpr unsigned kTextAttributes = 8281;

// Indexed by parameter count minus kFewestParams, so the order must follow the counts: 5
// parameters pick entry 3, DLGMODSTIM5.
const char* const kTemplates[] = {"DLGMODSTIM2", "DLGMODSTIM3", "DLGMODSTIM4",
                                  "DLGMODSTIM5", "DLGMODSTIM6", "DLGMODSTIM7"};

std::string trimmed(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

}  // namespace

std::string stimAttributesTitle(int kind) {
  const char* word = stimKindRow(kind).keyword;
  return std::string(word ? word : "") + " " + stimText(kTextAttributes);
}

stimAttributesDialog::stimAttributesDialog(stimAnalog& stimulus, int plotIndex, const char* title)
    : stimEditDialog(stimulus, plotIndex, title) {
  if (m_title.empty()) m_title = stimAttributesTitle(stimulus.kind);
  // The index is in bounds only under hasTemplate; for another count no template is set here.
  if (hasTemplate()) SetTemplate(kTemplates[stimulus.count - kFewestParams]);
}

bool stimAttributesDialog::hasTemplate() const {
  return m_stimulus.count >= kFewestParams && m_stimulus.count <= kMostParams;
}

// No value means the number already lies within 0.001 to 0.999 and needs no new text. The sign is
// dropped first: 50 gives "0.500", 150 goes through 1.5 to "0.015", and -0.5 gives "0.500".
std::optional<std::string> stimAttributesDialog::fractionText(double value) const {
  if (!(value < 0.001 || value > 0.999)) return std::nullopt;
  double d = std::fabs(value);
  if (d < 0.001)
    d = 0.001;
  else
    while (d > 0.999) d *= 0.01;
  char text[64];
  std::snprintf(text, sizeof text, "%5.3f", d);
  return std::string(text);
}

int stimAttributesDialog::OnInitDialog() {
  fillParams();
  FocusItem(kFirstField);
  SelectAllText(kFirstField);
  return 0;
}

int stimAttributesDialog::OnControl(int id, int code, LPARAM lParam) {
  if (id == IDCANCEL) {
    cancelChanges();
    CommandLogPrintf("Cancel\n");
    m_result = IDCANCEL;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  return stimEditDialog::OnControl(id, code, lParam);
}

int stimAttributesDialog::OnButton(int id) {
  switch (id) {
    case IDOK:
      // A negative answer from checkFields means that no field failed; otherwise nothing is taken
      // or logged.
      if (checkFields() >= 0) return 0;
      takeValues(false);
      recordChanges();
      CommandLogPrintf("OK\n");
      return 1;
    case kApply:
      if (checkFields() < 0) takeValues(true);
      return 1;
    default:
      return 1;
  }
}

bool stimAttributesDialog::TakeReplayLine(const char* line) {
  const std::string text = line ? line : "";
  for (int n = 0; n < m_stimulus.count; ++n) {
    const char* keyword = m_stimulus.paramName(n);
    if (!keyword || !*keyword) continue;
    const std::size_t length = std::strlen(keyword);
    // Only the start of the line is compared, so the first parameter in order whose keyword fits
    // takes it. With the keyword TD, "td  5n " sets the text "5n".
    if (text.size() >= length && strncasecmp(text.c_str(), keyword, length) == 0) {
      const std::string value = trimmed(text.substr(length));
      // A typed field holds at most this much; a longer value is no field's.
      if (value.size() > static_cast<std::size_t>(kFieldRoom)) return false;
      replayParam(n, value, false);
      return true;
    }
  }
  // A line naming no parameter is passed over: the answer word may follow.
  return true;
}

std::string stimAttributesDialog::replayCheck() {
  for (int n = 0; n < m_stimulus.count; ++n) {
    const char* held = m_stimulus.paramText(n);
    std::string text = held ? held : "";
    // An empty parameter is checked as its default, but the default is not stored unless the check
    // rewrites it.
    if (text.empty() && m_stimulus.paramDefault(n)) text = m_stimulus.paramDefault(n);
    std::string rewritten;
    const std::string message = checkParam(n, text, &rewritten);
    if (!message.empty()) return message;
    if (!rewritten.empty()) m_stimulus.setParamText(n, stimWithoutBlanks(rewritten));
  }
  return "";
}

void stimAttributesDialog::Replay() {
  saveCopy();
  ReplayLines();
  int answer = m_result;
  // An OK that changed nothing skips the checks, so values the stimulus already held cannot turn
  // it into a Cancel.
  if (answer == IDOK && m_changeState != kUnchanged) {
    const std::string message = replayCheck();
    if (!message.empty()) {
      // The stimulus keeps what it had; the command file hears why.
      MsgBoxWarning(message.c_str(), nullptr);
      answer = IDCANCEL;
      m_result = IDCANCEL;
    }
  }
  // A replay that ends without its answer word (the source ran out, a
  // line was out of sync) takes nothing it read.
  if (answer != IDOK && answer != IDCANCEL) cancelChanges();
  applyReplayAnswer(answer);
}
