/*
 * Edits three parts of a digital stimulus: the count of a repeat loop, the width, radix and repeat
 * bars of a displayed row, and a single transition's time and value. The loop and row dialogs
 * collect values in members, from the window or from replayed lines, and apply and log them in
 * commit, which their destructors call. The transition dialog instead validates everything when OK
 * is pressed and writes back at once. Each change follows the same order where shapes move: erase
 * the traces, alter the model, then redraw.
 */
#include "tivak/dialogs/digital_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "common/msgbox.h"
#include "plot/commands/command_file.h"
#include "tivak/model/fill_choices.h"
#include "tivak/model/radix_letters.h"
#include "zovad/data/value_parse.h"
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

// Null and all-blank texts both give an empty string; blanks inside the text stay.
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
  // The pattern receives the name, the largest width and the given width, in that order, and the
  // result is cut to the buffer.
  const std::string pattern = stimText(kTextBusWidth);
  char text[1000];
  std::snprintf(text, sizeof text, pattern.c_str(), name ? name : "", kStimMaxWidth, width);
  return text;
}

}  // namespace

// These groups must agree with the row ranges in fillRadixCombo, because the row dialog refits its
// radix list just when the group changes. 32 bits is group 2 and 33 bits is group 3.
int busWidthClass(int width) { return width <= 1 ? 1 : (width <= 32 ? 2 : 3); }

// --- the iterations of a repeat loop ---

repeatLoopDialog::repeatLoopDialog(stimDigital& stimulus, stimRepeat& loop, const char* title)
    : m_stimulus(stimulus), m_loop(loop), m_title(title ? title : "") {
  SetTemplate("DLGEDITREP");
  m_oldCount = static_cast<int>(loop.count);
  // Starting from the old count means that an answer without a typed or replayed number changes
  // nothing.
  m_newCount = m_oldCount;
}

// The work is done on destruction, so the stimulus and the loop must outlive the dialog, and
// m_result must be final by then.
repeatLoopDialog::~repeatLoopDialog() { commit(); }

// The setting picks which time is shown: the loop's own, or that of the next transition.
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
  // Text that does not start with a number reads as 0, which commit takes as "keep the old count".
  m_newCount = std::atoi(trimmed(text).c_str());
  return 1;
}

void repeatLoopDialog::Replay() { ReplayLines(); }

bool repeatLoopDialog::TakeReplayLine(const char* line) {
  m_newCount = std::atoi(trimmed(line).c_str());
  return true;
}

void repeatLoopDialog::commit() {
  // No answer was given, so nothing is changed and nothing is logged.
  if (m_result == 0) return;
  int count = m_newCount;
  // Zero and Cancel restore the old count, and any negative count is stored as -1: typing -7 gives
  // -1.
  if (count == 0 || m_result == IDCANCEL) count = m_oldCount;
  if (count < 0) count = -1;
  if (count != m_oldCount) {
    // The traces are erased while the loop still has the count they were drawn with; the redraw
    // comes after the new count is in place.
    eraseStimulusTraces(&m_stimulus);
    m_loop.setRepeatIterations(count);
    m_stimulus.invalidate();
    markModified();
    redrawStimulusTraces(&m_stimulus);
  }
  const char* word = CmdButtonWord(m_result);
  // The count is logged ahead of the button word even when nothing changed, which is the order
  // TakeReplayLine needs to read it back.
  CommandLogPrintf("%d\n%s\n", count, word ? word : "");
}

// --- a digital row's attributes ---

busAttributesDialog::busAttributesDialog(int plotIndex, int rowIndex, const char* title)
    : m_plot(plotIndex), m_row(rowIndex), m_title(title ? title : "") {
  SetTemplate("DLGBUSATTRIB");
  stimWindowState* state = stimWindowState::current();
  // Without a window, a valid row or a digital stimulus the dialog stays empty, and the other
  // methods test m_stimulus before using it.
  if (!state || rowIndex < 0 || rowIndex >= kStimRowLimit) return;
  stimPlotState& plot = state->plot(plotIndex);
  if (static_cast<std::size_t>(rowIndex) >= plot.digital.size()) return;
  // This points into the plot's row list, so that row must stay in place until commit has run.
  m_entry = &plot.digital[static_cast<std::size_t>(rowIndex)];
  m_stimulus = dynamic_cast<stimDigital*>(m_entry->stimulus);
  if (!m_stimulus) {
    m_entry = nullptr;
    return;
  }
  // The old values are kept beside the edited ones because commit applies and logs differences
  // alone.
  m_width = m_oldWidth = m_stimulus->width();
  m_radix = m_oldRadix = m_entry->radix;
  m_repeatBars = m_oldRepeatBars = (m_entry->flags & kStimRowShowRepeats) != 0;
}

busAttributesDialog::~busAttributesDialog() { commit(); }

int busAttributesDialog::preferredRadix() const {
  const stimOptions* options = stimEditorOptions();
  return options ? options->busRadixDefault.m_value : kRadixHex;
}

// This can replace m_radix. A decimal bus widened from 8 to 40 bits loses the decimal row and gets
// the preferred radix if offered, else hexadecimal. A combo id of 0 fits the value without
// touching a list.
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
    // The whole text must be a number in range. Anything else, even a field just emptied, is
    // overwritten with the last accepted width.
    if (!typed.empty() && end && *end == '\0' && n >= 1 && n <= kStimMaxWidth) {
      // Going from 16 to 24 bits keeps the list and its selection; going from 32 to 33 refills it
      // without Decimal.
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
    // The row test matters because radixFromCombo answers 0 for no match, and 0 would be taken as
    // Signal.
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
  // An out-of-range width answers 0 with the focus back on the field, which again shows the
  // stimulus's own width; m_width is left alone.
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

// The radix is recorded before the width, so a radix word may name one the
// width it is played at does not offer yet: it is fitted once the width
// lines are read too.
void busAttributesDialog::Replay() {
  ReplayLines();
  // For example, "Signal" followed by "Width 8" names a radix that 8 bits don't offer, and this
  // call replaces it with the preferred one.
  fitRadix(0);
}

bool busAttributesDialog::TakeReplayLine(const char* line) {
  const std::string text = trimmed(line);
  // These are the words radixName gives and commit logs, so a recorded session can be read back.
  static const struct {
    const char* word;
    int radix;
  } kWords[] = {{"Hex", kRadixHex}, {"Decimal", kRadixDec}, {"Octal", kRadixOct},
                {"Binary", kRadixBin}, {"Signal", kRadixSignal}};
  for (const auto& w : kWords) {
    if (strcasecmp(text.c_str(), w.word) == 0) {
      m_radix = w.radix;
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
  // The character after the keyword must be a blank or the end, so "Width8" is not taken as a
  // width line and reaches the final false.
  if (text.size() >= 5 && strncasecmp(text.c_str(), "Width", 5) == 0 &&
      (text.size() == 5 || text[5] == ' ' || text[5] == '\t')) {
    const std::string number = trimmed(text.c_str() + 5);
    // A signed number such as "-4" also counts as missing its argument. The cast is needed because
    // isdigit is undefined for negative characters.
    if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0]))) {
      // Reported, and the line is passed over.
      const std::string pattern = stimText(kTextMissingArguments);
      char message[kTextRoom + 100];
      std::snprintf(message, sizeof message, pattern.c_str(), text.c_str());
      MsgBoxWarning(message, nullptr);
      return true;
    }
    const long n = std::strtol(number.c_str(), nullptr, 10);
    // A refused width still answers true: the line was recognised, and the width read before it
    // stays.
    if (n < 1 || n > kStimMaxWidth) {
      MsgBoxWarning(busWidthMessage(m_stimulus ? m_stimulus->nameText() : "", m_width).c_str(), nullptr);
      return true;
    }
    m_width = static_cast<int>(n);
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
      // The radix is stored twice, in the stimulus and in the row being edited, and both must
      // follow the choice.
      m_stimulus->displayRadix = m_radix;
      m_entry->radix = m_radix;
      if (const char* name = radixName(m_radix)) CommandLogPrintf("%s\n", name);
      changed = true;
    }
    if (widthChanged) {
      // The old traces go before the width changes. Their redraw waits until the repeat-bar flag
      // and the row layout are settled too.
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
      // The layout is redone just for trees higher than 1; for others the flag alone changes.
      if (m_stimulus->tree.height > 1) layoutDigitalRows(m_plot);
      CommandLogPrintf("%s\n", m_repeatBars ? "Repeat" : "Endrepeat");
      changed = true;
    }
    if (widthChanged) redrawStimulusTraces(m_stimulus);
    // The repaint depends on what changed: toggled bars repaint the stimulus's plots, while a
    // change of radix alone redraws this one row.
    if (barsChanged) {
      repaintStimulusPlots(m_stimulus);
    } else if (changed && !widthChanged) {
      redrawDigitalRow(m_plot, m_row, true);
    }
    if (changed) markModified();
  }
  const char* word = CmdButtonWord(m_result);
  // The button word is logged after the changes, and after Cancel it is the one line written.
  if (word) CommandLogPrintf("%s\n", word);
}

// --- one transition ---

namespace {

constexpr unsigned kTextDurationAtLeast = 8252;
constexpr unsigned kTextStartAtLeast = 8253;
constexpr unsigned kTextStartBetween = 8254;
constexpr unsigned kTextAfterNonNumeric = 8255;
constexpr unsigned kTextIncrNeedsNumber = 8256;
constexpr unsigned kTextBeforeIncrNeedsNumber = 8257;
constexpr unsigned kTextNoTimestep = 8258;
constexpr unsigned kTextBadStart = 8259;
constexpr unsigned kTextBadDuration = 8260;
constexpr unsigned kTextAfterPrevious = 8265;
constexpr unsigned kTextInitial = 8266;
constexpr unsigned kTextValueLabel = 8269;
constexpr unsigned kTextIncrementLabel = 8270;
constexpr unsigned kTextDecrementLabel = 8271;
constexpr unsigned kTextBadValue = 12800;
constexpr unsigned kTextNoReplay = 12801;

// The rising and falling choices, left out unless the setting asks for them.
constexpr int kWithoutEdges[] = {3, 4, 0};

std::string eng(double value, char unit) { return EngToText(value, unit, 13); }

// Both arguments are always passed, even to patterns with one field, since printf functions ignore
// surplus arguments.
std::string formatted(unsigned id, const std::string& a, const std::string& b = std::string()) {
  const std::string pattern = stimText(id);
  char text[1200];
  std::snprintf(text, sizeof text, pattern.c_str(), a.c_str(), b.c_str());
  return text;
}

const stimOptions& editorOptions() {
  // Stands in with default settings when the editor has none, so callers need no null test.
  static stimOptions fallback;
  const stimOptions* options = stimEditorOptions();
  return options ? *options : fallback;
}

}  // namespace

// Accepts timesteps from about 1e-20 s up. The last comparison rejects infinity, which stays equal
// to itself when scaled. The code that divides by a timestep relies on this test.
bool timestepUsable(double t) {
  const double m = std::fabs(t) * 1e12;
  return t > 0 && m >= 1e-8 && m > std::fabs(t);
}

digTransitionDialog::digTransitionDialog(stimDigital& stimulus, stimElement* selected, int plotIndex)
    : m_stimulus(stimulus), m_plot(plotIndex) {
  auto* transition = dynamic_cast<stimTransition*>(selected);
  // A missing element, another kind or one without a parent leaves the dialog without a
  // transition, and OnInitDialog and OnButton then do nothing with it.
  if (!transition || transition->kind < EK_ASSIGN || transition->kind > EK_DECR || !transition->parent) return;
  m_transition = transition;
  double ownDelta = transition->delta, nextDelta = 0;
  // Asked of the block that holds it, so that a loop's first and last
  // transitions are told apart from the stimulus's.
  m_neighbours = transition->parent->describeNeighbours(transition, &ownDelta, &nextDelta, NB_MODE_BOTH);
  const std::uint32_t ends = NB_NEXT_REPEAT | NB_LAST_IN_ROOT | NB_LAST_IN_LOOP;
  // m_next is set when a plain transition follows in the same block, not a loop or the end of one.
  // It selects the template with a duration field, because the duration is that transition's
  // delta.
  if ((m_neighbours & NB_NEXT_TRANSITION) && !(m_neighbours & ends))
    m_next = dynamic_cast<stimTransition*>(transition->next);
  SetTemplate(m_next ? "DLGDIGSTATE" : "DLGDIGTRANS");

  const stimOptions& options = editorOptions();
  if (options.minResIsMinDigDur.m_value) {
    if (stimWindowState* state = stimWindowState::current()) m_minStep = state->plot(plotIndex).limits.xResolution;
  }
  // Also replaces a zero or not-a-number resolution, so the later limits have a positive step.
  if (!(m_minStep > 0)) m_minStep = 1e-15;
  // Without a timestep text the value is 0, which timestepUsable rejects, so entries in cycles are
  // refused.
  m_timestep = stimulus.timestepText ? stimulus.timestep : 0;
  m_absTime = transition->absTime();
  m_ownOffset = transition->delta;
  // Offsets are counted from here: a transition at 5 ns with an offset of 2 ns has a reference
  // time of 3 ns.
  m_referenceTime = m_absTime - m_ownOffset;
  m_duration = m_next ? m_next->delta : 0;
  // This is the latest offset that leaves the next transition in place. With an offset of 2 ns, a
  // next delta of 4 ns and a step of 1 ps it is 5.999 ns.
  m_offsetUpper = m_ownOffset + nextDelta - m_minStep;
  m_oneBit = transition->value.width() == 1;
  m_relative = (transition->flags & STIM_FLAG_ABSOLUTE_TIME) == 0;
  // The stored cycle flag counts just with a usable timestep, because timeText divides by it.
  m_inCycles = (transition->flags & STIM_FLAG_IN_CYCLES) != 0 && timestepUsable(m_timestep);
}

// With a timestep of 10 ns, 25 ns is written as 2.5 in unit c. The leading plus marks an offset,
// and readTime recognises it again.
std::string digTransitionDialog::timeText(double seconds, bool offset) const {
  const std::string number = m_inCycles ? eng(seconds / m_timestep, 'c') : eng(seconds, 's');
  return offset ? "+" + number : number;
}

int digTransitionDialog::OnInitDialog() {
  if (!m_transition) return 1;
  const bool first = (m_neighbours & NB_FIRST_IN_ROOT) != 0;
  SetItemText(kSummary, first ? stimText(kTextInitial)
                              : formatted(kTextAfterPrevious, eng(m_absTime, 's'), eng(m_ownOffset, 's')).c_str());
  SetItemText(kStart, timeText(m_relative ? m_ownOffset : m_absTime, m_relative).c_str());
  if (first) DisableItem(kStart);
  if (m_next) {
    SetItemText(kDuration, timeText(m_duration, false).c_str());
  } else if (m_neighbours & (NB_NEXT_REPEAT | NB_LAST_IN_LOOP)) {
    // Before a repeat or at the end of a loop shifting is compulsory, so the box is checked and
    // locked.
    CheckItem(kShift);
    DisableItem(kShift);
    m_shift = true;
  } else {
    UncheckItem(kShift);
    m_shift = false;
    // Nothing follows the last transition of the whole stimulus, so the box has no effect;
    // OnButton takes this case as shifting.
    if ((m_neighbours & NB_LAST_IN_ROOT) && !(m_neighbours & NB_LAST_IN_LOOP)) DisableItem(kShift);
  }

  const stimOptions& options = editorOptions();
  const int* except = options.putRFinDigitalDialog.m_value ? nullptr : kWithoutEdges;
  const int cls = m_transition->value.classify();
  BitFillChoice bit;
  BusFillChoice bus;
  // Both choices exist, but just the one that fits the width is used through this reference.
  FillChoice& choice = m_oneBit ? static_cast<FillChoice&>(bit) : static_cast<FillChoice&>(bus);
  fillChoiceFromClass(&choice, cls);
  fillEnumComboExcept(*this, kValue, choice, except);
  // A displayRadix of 0 means the stimulus is drawn as a signal and has no base for digits, so the
  // default bus radix is used. OnButton reads the field by the same rule.
  const int radix = m_stimulus.displayRadix ? m_stimulus.displayRadix : options.busRadixDefault.m_value;
  const bool mixed = cls == 1 || cls == 6;
  // A uniform value shows its choice's own label: "1" for one bit.
  const std::string current =
      mixed ? DigitalFieldText(m_transition->value, FIELD_PLAIN, radix) : std::string(stimText(choice.labelId()));
  // A mixed value has no line among the uniform choices, so its digits are added as the top line.
  if (mixed) InsertComboString(kValue, current.c_str(), 0);
  ComboSetEditText(kValue, current.c_str());

  const int type = m_transition->kind;
  CheckItem(type == EK_INCR ? kIncrement : (type == EK_DECR ? kDecrement : kSet));
  // Counting needs a numeric value before it, which the first transition lacks. The one-bit ban
  // applies to plain assignments, so an existing one-bit increment or decrement stays editable.
  const bool noIncrDecr = (m_neighbours & (NB_FIRST_IN_ROOT | NB_PREV_NOT_BINARY)) ||
                          (type == EK_ASSIGN && m_oneBit && !options.allowIncrOnOneBitBus.m_value);
  if (noIncrDecr) {
    DisableItem(kIncrement);
    DisableItem(kDecrement);
  }
  updateValueLabel();
  return 1;
}

void digTransitionDialog::updateValueLabel() {
  unsigned id = kTextValueLabel;
  if (IsItemChecked(kIncrement) == BST_CHECKED) id = kTextIncrementLabel;
  if (IsItemChecked(kDecrement) == BST_CHECKED) id = kTextDecrementLabel;
  SetItemText(kValueLabel, stimText(id));
}

// Always answers 0, so OnButton can return the call directly and leave the user at the named
// control.
int digTransitionDialog::refuse(const std::string& message, int id) {
  MsgBoxWarning(message.c_str(), m_hWnd);
  FocusItem(id);
  SelectAllText(id);
  return 0;
}

// On a timestep of 10 ns, "+2.5c" gives 25 ns with *offset and *cycles set. *cyclesRefused
// separates a number in cycles without a usable timestep from an unreadable text, as the two get
// different messages.
bool digTransitionDialog::readTime(int id, double* seconds, bool* offset, bool* cycles, std::string* text,
                                   bool* cyclesRefused) {
  char room[kTextRoom + 1] = "";
  GetItemText(id, room, sizeof room);
  *text = trimmed(room);
  const char* digits = text->c_str();
  *offset = *digits == '+';
  if (*offset) ++digits;
  double number = 0;
  char unit = ' ';
  if (!ParseValueWithSuffix(digits, &number, &unit)) return false;
  *cycles = unit == 'c';
  if (*cycles) {
    if (!timestepUsable(m_timestep)) {
      *cyclesRefused = true;
      return false;
    }
    number *= m_timestep;
  }
  *seconds = number;
  return true;
}

// A limit is quoted the way the user typed the time. With a reference of 3 ns, an offset of 1 ns
// is given as the offset with 4 ns in brackets for "+" entries, and the other way round otherwise.
// The bracketed time is in seconds even for cycle entries.
std::string digTransitionDialog::limitText(double absolute, double offset, bool offsetEntry, bool cycles) const {
  auto firstNumber = [&](double seconds) {
    return cycles && timestepUsable(m_timestep) ? eng(seconds / m_timestep, 'c') : eng(seconds, 's');
  };
  char text[200];
  if (offsetEntry)
    std::snprintf(text, sizeof text, "+%s (%s)", firstNumber(offset).c_str(), eng(absolute, 's').c_str());
  else
    std::snprintf(text, sizeof text, "%s (+%s)", firstNumber(absolute).c_str(), eng(offset, 's').c_str());
  return text;
}

int digTransitionDialog::OnButton(int id) {
  if (id == kSet || id == kIncrement || id == kDecrement) {
    updateValueLabel();
    return 1;
  }
  if (id != IDOK || !m_transition) return 1;

  // Both time fields are read before either is reported on.
  double start = 0, duration = m_duration;
  bool offsetEntry = false, cycles = false, cyclesRefused = false;
  std::string startText;
  const bool startRead = readTime(kStart, &start, &offsetEntry, &cycles, &startText, &cyclesRefused);
  bool durationRead = true, durationCyclesRefused = false, durationCycles = false;
  std::string durationText;
  if (m_next) {
    bool durationOffset = false;
    durationRead = readTime(kDuration, &duration, &durationOffset, &durationCycles, &durationText,
                            &durationCyclesRefused);
  }
  if (!startRead)
    return refuse(cyclesRefused ? stimText(kTextNoTimestep) : formatted(kTextBadStart, startText), kStart);
  if (!durationRead)
    return refuse(durationCyclesRefused ? stimText(kTextNoTimestep) : formatted(kTextBadDuration, durationText),
                  kDuration);

  // Both forms are worked out from the one typed: with a reference of 3 ns, "+2n" means 5 ns
  // absolute, and "5n" means an offset of 2 ns.
  double offset = start, absolute = start;
  if (offsetEntry)
    absolute = start + m_referenceTime;
  else
    offset = start - m_referenceTime;
  // With a duration field the next transition's delta is set outright, so later ones move along
  // and shift stays true. Otherwise the box decides, except at the end of the stimulus.
  bool shift = true;
  if (!m_next)
    shift = ((m_neighbours & NB_LAST_IN_ROOT) && !(m_neighbours & NB_LAST_IN_LOOP)) ||
            IsItemChecked(kShift) == BST_CHECKED;

  // The value, in the transition's width.
  char room[kTextRoom + 1] = "";
  GetItemText(kValue, room, sizeof room);
  const std::string valueText = trimmed(room);
  busValue value(m_transition->value.width());
  std::uint8_t state = 0;
  // A text naming a single state fills all the bits; other texts are read as digits in the display
  // radix.
  if (DigitalStateFromText(valueText.c_str(), &state)) {
    value.fill(state);
  } else {
    const stimOptions& options = editorOptions();
    const int displayRadix = m_stimulus.displayRadix ? m_stimulus.displayRadix : options.busRadixDefault.m_value;
    int signMode = FIELD_PLAIN, radix = displayRadix;
    const int flags = ReadDigitalFieldText(valueText.c_str(), displayRadix, &value, &signMode, &radix);
    // A digit outside the radix is said, not read as X.
    if (valueText.empty() || (flags & (PARSE_BAD_DIGIT | PARSE_BAD_FORMAT)))
      return refuse(formatted(kTextBadValue, valueText), kValue);
  }

  int type = EK_ASSIGN;
  if (IsItemChecked(kIncrement) == BST_CHECKED) type = EK_INCR;
  if (IsItemChecked(kDecrement) == BST_CHECKED) type = EK_DECR;
  if (type != EK_ASSIGN && (m_neighbours & (NB_FIRST_IN_ROOT | NB_PREV_NOT_BINARY))) {
    // The buttons go back to Set before the refusal, so the dialog is left showing a combination
    // it accepts.
    UncheckItem(kIncrement);
    UncheckItem(kDecrement);
    CheckItem(kSet);
    updateValueLabel();
    return refuse(stimText(kTextAfterNonNumeric), kSet);
  }
  // The amount to add or subtract must be a number.
  if (type != EK_ASSIGN && !value.isBinary()) return refuse(stimText(kTextIncrNeedsNumber), kStart);
  // A following increment or decrement counts on from this value, so it can't be given unknown
  // bits here.
  if (!value.isBinary() && (m_neighbours & NB_NEXT_INCRDECR))
    return refuse(stimText(kTextBeforeIncrNeedsNumber), kStart);

  // A typed limit can differ from the computed one by rounding. Snapping to the limit keeps the
  // comparisons below from refusing it, and the absolute time is then derived again from the
  // snapped offset.
  if (sameTime(offset, m_minStep)) offset = m_minStep;
  if (sameTime(offset, m_offsetUpper)) offset = m_offsetUpper;
  if (m_next && sameTime(duration, m_minStep)) duration = m_minStep;
  absolute = offset + m_referenceTime;

  const bool first = (m_neighbours & NB_FIRST_IN_ROOT) != 0;
  // The earliest time is one step after the reference, but not below time 0.
  const double lowerAbsolute = std::max(0.0, m_referenceTime + m_minStep);
  const double lowerOffset = lowerAbsolute - m_referenceTime;
  // Without shifting, the transition must stay between its neighbours. An unchanged time is let
  // through, so the value can be edited even if the old position breaks the limits.
  if (!sameTime(absolute, m_absTime) && !shift && (offset < m_minStep || offset > m_offsetUpper)) {
    const std::string low = limitText(lowerAbsolute, lowerOffset, offsetEntry, cycles);
    const std::string high = limitText(m_offsetUpper + m_referenceTime, m_offsetUpper, offsetEntry, cycles);
    return refuse(formatted(kTextStartBetween, low, high), kStart);
  }
  // With shifting just the lower limit counts, because what follows moves along. The first
  // transition is exempt; its start field is disabled.
  if (!first && shift && offset < m_minStep) {
    return refuse(formatted(kTextStartAtLeast, limitText(lowerAbsolute, lowerOffset, offsetEntry, cycles)), kStart);
  }
  if (m_next && duration < m_minStep) {
    char text[200];
    if (durationCycles && timestepUsable(m_timestep))
      std::snprintf(text, sizeof text, "%s (%s)", eng(m_minStep / m_timestep, 'c').c_str(), eng(m_minStep, 's').c_str());
    else
      std::snprintf(text, sizeof text, "%s", eng(m_minStep, 's').c_str());
    return refuse(formatted(kTextDurationAtLeast, text), kDuration);
  }
  // Every refusal lies above this call, so a rejected entry leaves the stimulus untouched.
  writeBack(type, value, offset, offsetEntry, cycles, duration, shift);
  return 1;
}

void digTransitionDialog::writeBack(int type, const busValue& value, double offset, bool offsetEntry, bool cycles,
                                    double duration, bool shift) {
  eraseStimulusTraces(&m_stimulus);
  // Needed further down to compensate the next transition, so it is read before delta is
  // overwritten.
  const double oldOffset = m_transition->delta;
  m_transition->kind = type;
  m_transition->value.assignKeepWidth(value);
  m_transition->delta = offset;
  // The flags record how the time was typed, and the next opening shows it in the same form.
  if (offsetEntry)
    m_transition->flags &= static_cast<std::uint8_t>(~STIM_FLAG_ABSOLUTE_TIME);
  else
    m_transition->flags |= STIM_FLAG_ABSOLUTE_TIME;
  if (cycles)
    m_transition->flags |= STIM_FLAG_IN_CYCLES;
  else
    m_transition->flags &= static_cast<std::uint8_t>(~STIM_FLAG_IN_CYCLES);
  // Times are stored as differences, so holding the next transition still means changing its delta
  // by the opposite amount: moving from 2 ns to 3 ns turns a following delta of 4 ns into 3 ns.
  if (m_next) {
    m_next->delta = duration;
  } else if (!shift) {
    // The next transition keeps its absolute time.
    if (auto* following = dynamic_cast<stimTransition*>(m_transition->next)) following->delta += oldOffset - offset;
  }
  // The base times after the change, and the loops' end values around it.
  m_stimulus.tree.setBaseTime(m_stimulus.tree.baseTime);
  // The walk goes from the innermost block outward, so an inner loop's final value is renewed
  // before that of the loop around it.
  for (stimBlock* b = m_transition->parent; b; b = b->parent)
    if (auto* loop = dynamic_cast<stimRepeat*>(b)) loop->recomputeFinalValue();
  m_stimulus.invalidate();
  redrawStimulusTraces(&m_stimulus);
}

DlgPosition* digTransitionDialog::GetPositionRecord() {
  // One record serves all instances of this dialog and lasts as long as the program.
  static DlgPosition position;
  return &position;
}

void digTransitionDialog::Replay() {
  char line[kTextRoom + 1];
  if (!ReadArgumentLine(line, sizeof line)) return;
  CmdFileWarning(line, stimText(kTextNoReplay));
  // The transition can't be edited from a command file: one line is consumed and warned about, and
  // the result is cleared so that no button counts as pressed.
  m_result = 0;
}
