#include "tivak/dialogs/digital_dialogs.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "simulator/util/engineering_text.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_traces.h"
#include "zovad/commands/command_language.h"

namespace {

constexpr unsigned kTextBusWidth = 8049;
constexpr unsigned kTextMissingArguments = 8129;

std::string trimmed(const char* text) {
  std::string s = text ? text : "";
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

void markModified() {
  if (stimWindowState* state = stimWindowState::current()) state->setModified(true);
}

std::string busWidthMessage(const char* name, int width) {
  const std::string pattern = stimText(kTextBusWidth);
  char text[1000];
  std::snprintf(text, sizeof text, pattern.c_str(), name ? name : "", kStimMaxWidth, width);
  return text;
}

}  // namespace

int busWidthClass(int width) { return width <= 1 ? 1 : (width <= 32 ? 2 : 3); }

// --- the iterations of a repeat loop ---

repeatLoopDialog::repeatLoopDialog(stimDigital& stimulus, stimRepeat& loop, const char* title)
    : m_stimulus(stimulus), m_loop(loop), m_title(title ? title : "") {
  SetTemplate("DLGEDITREP");
  m_oldCount = static_cast<int>(loop.count);
  m_newCount = m_oldCount;
}

repeatLoopDialog::~repeatLoopDialog() { commit(); }

double repeatLoopDialog::startTime() const {
  const stimOptions* options = stimEditorOptions();
  if (options && options->syntacticRepeats.m_value) return m_loop.absTime();
  return m_loop.nextTransitionAbsTime();
}

int repeatLoopDialog::OnInitDialog() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  SetItemText(kName, m_stimulus.nameText());
  SetItemText(kStart, EngToText(startTime(), 's', 13));
  char text[32];
  std::snprintf(text, sizeof text, "%d", m_loop.nestingDepth());
  SetItemText(kLevel, text);
  std::snprintf(text, sizeof text, "%d", m_oldCount);
  SetItemText(kCurrent, text);
  SetItemText(kNewCount, text);
  FocusItem(kNewCount);
  SelectAllText(kNewCount);
  return 0;  // the focus was given
}

int repeatLoopDialog::OnButton(int id) {
  if (id != IDOK) return 1;
  char text[64] = "";
  GetItemText(kNewCount, text, sizeof text);
  m_newCount = std::atoi(trimmed(text).c_str());
  return 1;
}

void repeatLoopDialog::Replay() { ReplayLines(); }

bool repeatLoopDialog::TakeReplayLine(const char* line) {
  m_newCount = std::atoi(trimmed(line).c_str());
  return true;
}

void repeatLoopDialog::commit() {
  if (m_result == 0) return;
  int count = m_newCount;
  if (count == 0 || m_result == IDCANCEL) count = m_oldCount;
  if (count < 0) count = -1;
  if (count != m_oldCount) {
    eraseStimulusTraces(&m_stimulus);
    m_loop.setRepeatIterations(count);
    m_stimulus.invalidate();
    markModified();
    redrawStimulusTraces(&m_stimulus);
  }
  const char* word = CmdButtonWord(m_result);
  CommandLogPrintf("%d\n%s\n", count, word ? word : "");
}

// --- a digital row's attributes ---

busAttributesDialog::busAttributesDialog(int plotIndex, int rowIndex, const char* title)
    : m_plot(plotIndex), m_row(rowIndex), m_title(title ? title : "") {
  SetTemplate("DLGBUSATTRIB");
  stimWindowState* state = stimWindowState::current();
  if (!state || rowIndex < 0 || rowIndex >= kStimRowLimit) return;
  stimPlotState& plot = state->plot(plotIndex);
  if (static_cast<std::size_t>(rowIndex) >= plot.digital.size()) return;
  m_entry = &plot.digital[static_cast<std::size_t>(rowIndex)];
  m_stimulus = dynamic_cast<stimDigital*>(m_entry->stimulus);
  if (!m_stimulus) {
    m_entry = nullptr;
    return;
  }
  m_width = m_oldWidth = m_stimulus->width();
  m_radix = m_oldRadix = m_entry->radix;
  m_repeatBars = m_oldRepeatBars = (m_entry->flags & kStimRowShowRepeats) != 0;
}

busAttributesDialog::~busAttributesDialog() { commit(); }

int busAttributesDialog::preferredRadix() const {
  const stimOptions* options = stimEditorOptions();
  return options ? options->busRadixDefault.m_value : kRadixHex;
}

void busAttributesDialog::fitRadix(int comboId) { m_radix = fillRadixCombo(m_width, m_radix, preferredRadix(), comboId); }

int busAttributesDialog::OnInitDialog() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  if (!m_stimulus) return 1;
  SetItemText(kName, m_stimulus->nameText());
  char text[32];
  std::snprintf(text, sizeof text, "%d", m_width);
  SetItemText(kWidth, text);
  fitRadix(kRadix);
  if (m_repeatBars)
    CheckItem(kRepeatBars);
  else
    UncheckItem(kRepeatBars);
  FocusItem(IDOK);
  return 0;
}

int busAttributesDialog::OnControl(int id, int code, LPARAM lParam) {
  if (id == kWidth && code == EN_CHANGE) {
    char text[kTextRoom + 1] = "";
    GetItemText(kWidth, text, sizeof text);
    const std::string typed = trimmed(text);
    char* end = nullptr;
    const long n = std::strtol(typed.c_str(), &end, 10);
    if (!typed.empty() && end && *end == '\0' && n >= 1 && n <= kStimMaxWidth) {
      const bool rebuildList = busWidthClass(static_cast<int>(n)) != busWidthClass(m_width);
      m_width = static_cast<int>(n);
      if (rebuildList) fitRadix(kRadix);
    } else {
      char shown[32];
      std::snprintf(shown, sizeof shown, "%d", m_width);
      SetItemText(kWidth, shown);
    }
    return 1;
  }
  if (id == kRadix && (code == CBN_SELCHANGE || code == CBN_SELENDOK)) {
    const LRESULT row = GetComboCurSel(kRadix);
    if (row >= 0) m_radix = radixFromCombo(kRadix);
    return 1;
  }
  if (id == kRepeatBars && code == BN_CLICKED) {
    m_repeatBars = IsItemChecked(kRepeatBars) == BST_CHECKED;
    return 1;
  }
  return RadixDialog::OnControl(id, code, lParam);
}

int busAttributesDialog::OnButton(int id) {
  if (id != IDOK) return 1;
  char text[kTextRoom + 1] = "";
  GetItemText(kWidth, text, sizeof text);
  const long n = std::strtol(trimmed(text).c_str(), nullptr, 10);
  if (n < 1 || n > kStimMaxWidth) {
    MsgBoxWarning(busWidthMessage(m_stimulus ? m_stimulus->nameText() : "", m_width).c_str(), m_hWnd);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%d", m_stimulus ? m_stimulus->width() : m_width);
    SetItemText(kWidth, shown);
    FocusItem(kWidth);
    return 0;
  }
  m_width = static_cast<int>(n);
  return 1;
}

void busAttributesDialog::Replay() { ReplayLines(); }

bool busAttributesDialog::TakeReplayLine(const char* line) {
  const std::string text = trimmed(line);
  static const struct {
    const char* word;
    int radix;
  } kWords[] = {{"Hex", kRadixHex}, {"Decimal", kRadixDec}, {"Octal", kRadixOct},
                {"Binary", kRadixBin}, {"Signal", kRadixSignal}};
  for (const auto& w : kWords) {
    if (strcasecmp(text.c_str(), w.word) == 0) {
      m_radix = w.radix;
      fitRadix(0);
      return true;
    }
  }
  if (strcasecmp(text.c_str(), "Repeat") == 0) {
    m_repeatBars = true;
    return true;
  }
  if (strcasecmp(text.c_str(), "Endrepeat") == 0) {
    m_repeatBars = false;
    return true;
  }
  if (text.size() >= 5 && strncasecmp(text.c_str(), "Width", 5) == 0 &&
      (text.size() == 5 || text[5] == ' ' || text[5] == '\t')) {
    const std::string number = trimmed(text.c_str() + 5);
    if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0]))) {
      // Reported, and the line is passed over.
      const std::string pattern = stimText(kTextMissingArguments);
      char message[kTextRoom + 100];
      std::snprintf(message, sizeof message, pattern.c_str(), text.c_str());
      MsgBoxWarning(message, nullptr);
      return true;
    }
    const long n = std::strtol(number.c_str(), nullptr, 10);
    if (n < 1 || n > kStimMaxWidth) {
      MsgBoxWarning(busWidthMessage(m_stimulus ? m_stimulus->nameText() : "", m_width).c_str(), nullptr);
      return true;
    }
    m_width = static_cast<int>(n);
    fitRadix(0);
    return true;
  }
  return false;
}

void busAttributesDialog::commit() {
  if (m_result == 0) return;
  if (m_result != IDCANCEL && m_stimulus && m_entry) {
    bool changed = false;
    const bool widthChanged = m_width != m_oldWidth;
    const bool barsChanged = m_repeatBars != m_oldRepeatBars;
    if (m_radix != m_oldRadix) {
      m_stimulus->displayRadix = m_radix;
      m_entry->radix = m_radix;
      if (const char* name = radixName(m_radix)) CommandLogPrintf("%s\n", name);
      changed = true;
    }
    if (widthChanged) {
      eraseStimulusTraces(m_stimulus);
      m_stimulus->setWidth(m_width);
      CommandLogPrintf("%s %d\n", "Width", m_width);
      changed = true;
    }
    if (barsChanged) {
      if (m_repeatBars)
        m_entry->flags |= kStimRowShowRepeats;
      else
        m_entry->flags &= ~kStimRowShowRepeats;
      if (m_stimulus->tree.height > 1) layoutDigitalRows(m_plot);
      CommandLogPrintf("%s\n", m_repeatBars ? "Repeat" : "Endrepeat");
      changed = true;
    }
    if (widthChanged) redrawStimulusTraces(m_stimulus);
    if (barsChanged) {
      repaintStimulusPlots(m_stimulus);
    } else if (changed && !widthChanged) {
      redrawDigitalRow(m_plot, m_row, true);
    }
    if (changed) markModified();
  }
  const char* word = CmdButtonWord(m_result);
  if (word) CommandLogPrintf("%s\n", word);
}
