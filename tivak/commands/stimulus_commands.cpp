// The Stimulus menu's handlers and the plot operations they share.
#include "tivak/commands/stimulus_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <string>
#include <vector>

#include "common/dlgbase.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "common/msgbox.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "plot/commands/command_file.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/trace_selection.h"
#include "plot/window/window_layout.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/command_interp.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_object.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/axis_fit.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_traces.h"
#include "winlayer/wl_status.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

// Message numbers, looked up through text(). Those with a "%s" go through textWith, or through
// snprintf where more than one value is filled in.
constexpr UINT kTextOutOfMemory = 51;
constexpr UINT kTextBusWidth = 8007;
constexpr UINT kTextCopyCaption = 8018;
constexpr UINT kTextCannotEdit = 8025;
constexpr UINT kTextDuplicateName = 8027;
constexpr UINT kTextLoading = 8058;
constexpr UINT kTextPlotFull = 8062;
constexpr UINT kTextReadingStimuli = 8174;
constexpr UINT kTextRemoveSelected = 8175;
constexpr UINT kTextRemoveCaption = 8176;
constexpr UINT kTextRenameCaption = 8177;
constexpr UINT kTextReplaceQuestion = 8196;
constexpr UINT kTextUnableToOpen = 8219;
constexpr UINT kTextWarningCaption = 8226;
// A trace's display flag: drawn without evaluation messages.
constexpr std::int16_t kTraceQuietFlag = 0x10;
constexpr UINT kTextExtension = 8235;
constexpr UINT kTextFilter = 8236;
constexpr UINT kTextInvalidPlot = 12760;
constexpr UINT kTextInvalidAxis = 12761;
constexpr UINT kTextNotFound = 12762;
constexpr UINT kTextDialogMissing = 12763;

// The family tells the new and get dialogs which stimuli to offer.
constexpr int kFamilyBoth = 0;
constexpr int kFamilyAnalog = 1;
constexpr int kFamilyDigital = 2;
// The engine's axis number of a plot's digital part.
constexpr int kDigitalAxis = 3;
// The select command's line room.
constexpr int kSelectLineRoom = 256;

// Empty until useStimulusDialogs fills it. A command tests its entry before calling it, because
// calling an empty function object would throw.
tvStimulusDialogs g_dialogs;

// Returns a string by value: text(id).c_str() holds good within the one call it is passed to, but
// has to be kept in a named string for longer use.
std::string text(UINT id) { return stimText(id); }

// The text of id with one "%s" filled.
std::string textWith(UINT id, const std::string& value) {
  // A longer result is cut to 1023 characters.
  char out[1024];
  std::snprintf(out, sizeof out, text(id).c_str(), value.c_str());
  return out;
}

void dialogMissing(const char* which) { MsgBoxWarning(textWith(kTextDialogMissing, which).c_str(), nullptr); }

// An answer that has no word leaves no line in the log.
void logAnswer(int answer) {
  if (const char* word = LookupAnswerText(answer)) CommandLogPrintf("%s\n", word);
}

bool isDigital(const stimBase* s) { return s && (s->flags & kStimFlagDigital) != 0; }
bool isAnalog(const stimBase* s) { return s && (s->flags & kStimFlagAnalog) != 0; }

const char* kindWord(const stimBase* s) { return stimKindRow(s ? s->kind : 0).keyword; }

// The window state the commands work on: the engine's current window's.
stimWindowState* currentState() {
  // Null unless window, state and library are all there, so the commands use state->library()
  // without a further test.
  PlotWindowData* w = CurrentPlotData();
  stimWindowState* state = w ? stimWindowState::ofRecords(w) : nullptr;
  return state && state->library() ? state : nullptr;
}

Plot* plotAt(int index) {
  PlotWindowData* w = CurrentPlotData();
  // Null for an index out of range, and also for an empty slot within it.
  return w && index >= 0 && index < w->plotCount ? w->plots[index] : nullptr;
}

int currentPlotIndex() {
  PlotWindowData* w = CurrentPlotData();
  // Without a window this is 0, which plotAt then turns into null.
  return w ? w->currentPlot : 0;
}

// The command log set aside for a scope.
class RecordingAside {
 public:
  // The destructor puts the saved log back on every way out of the scope, early returns included.
  // The log must not be replaced within the scope, since the saved pointer would overwrite the new
  // one.
  RecordingAside() : saved_(g_playback.commandLog) { g_playback.commandLog = nullptr; }
  ~RecordingAside() { g_playback.commandLog = saved_; }
  RecordingAside(const RecordingAside&) = delete;
  RecordingAside& operator=(const RecordingAside&) = delete;

 private:
  TextOutFile* saved_;
};

// The busy cursor for a scope.
class BusyScope {
 public:
  // SetCursor hands back the cursor shown before, which the destructor sets again.
  BusyScope() : saved_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~BusyScope() { SetCursor(saved_); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  HCURSOR saved_;
};

void endEditTools(stimWindowState& state) { state.edits.EndCurrent(true); }

void bringFrameUp(tvMenu& menu) {
  // Does nothing when the host gives no frame function or the function gives no window.
  if (HWND frame = menu.host().frameWindow ? menu.host().frameWindow() : nullptr) SetForegroundWindow(frame);
}

// The stimuli of the selected rows of every plot of the current window.
std::vector<stimBase*> selectedStimuli(stimWindowState& state) {
  // Analog rows come before digital ones within each plot. A stimulus selected in two plots
  // appears twice, which removeChosen and its like have to allow for.
  std::vector<stimBase*> out;
  PlotWindowData* w = CurrentPlotData();
  for (int i = 0; w && i < w->plotCount; ++i) {
    Plot* p = w->plots[i];
    if (!p) continue;
    const stimPlotState& ps = state.plot(i);
    // The analog table is numbered across all y axes: after an axis with 3 traces, trace 1 of the
    // next one is at position 4. Empty trace slots are counted too, or all later rows would be
    // matched to the wrong stimulus.
    int position = 0;
    for (int j = 0; j < p->yAxisCount; ++j)
      for (int k = 0; p->yAxes[j] && k < p->yAxes[j]->traceCount; ++k, ++position) {
        const PlotTrace* t = p->yAxes[j]->traces[k];
        stimBase* s = position < static_cast<int>(ps.analog.size()) ? ps.analog[static_cast<std::size_t>(position)]
                                                                      : nullptr;
        if (t && t->selected && s) out.push_back(s);
      }
    // Bounded by both the engine's rows and the state's table, as the two are separate arrays.
    for (int r = 0; p->digital && r < p->digital->traceCount && r < static_cast<int>(ps.digital.size()); ++r)
      if (p->digital->traces[r] && p->digital->traces[r]->selected && ps.digital[static_cast<std::size_t>(r)].stimulus)
        out.push_back(ps.digital[static_cast<std::size_t>(r)].stimulus);
  }
  return out;
}

// The one selected row's stimulus and where it is, or null.
stimBase* singleSelected(stimWindowState& state, int* plotIndex, int* row, bool* digitalRow) {
  int plot = 0, axis = 0, first = 0, digital = -1, count = 0;
  // Any count other than exactly one gives null and leaves the caller's three results untouched.
  if (FindSelectedTraces(-1, &plot, &axis, &first, &digital, &count) != 1) return nullptr;
  *plotIndex = plot;
  if (axis == kDigitalAxis) {
    *digitalRow = true;
    *row = digital;
    const auto& rows = state.plot(plot).digital;
    return digital >= 0 && digital < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(digital)].stimulus
                                                                    : nullptr;
  }
  *digitalRow = false;
  Plot* p = plotAt(plot);
  int position = first;
  // Turns the trace number within its axis into the position across all axes: trace 2 of axis 1,
  // after an axis with 3 traces, becomes 5.
  for (int j = 0; p && j < axis; ++j) position += p->yAxes[j] ? p->yAxes[j]->traceCount : 0;
  *row = position;
  const auto& table = state.plot(plot).analog;
  return position >= 0 && position < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(position)]
                                                                     : nullptr;
}

// Lays a plot out again after its rows changed: the digital mode follows
// what it shows, the rows get their lines.
void settlePlotMode(int plotIndex) {
  Plot* p = plotAt(plotIndex);
  if (!p) return;
  const bool digital = p->digital && p->digital->traceCount > 0;
  const bool analog = PlotTraceTotal(p) > 0;
  // No digital rows means analog, even for an empty plot; digital rows alone mean digital only.
  // The window is laid out again only when the mode really changes.
  const std::int16_t mode = static_cast<std::int16_t>(!digital ? kPlotAnalog : analog ? kPlotBoth : kPlotDigitalOnly);
  if (p->digitalMode != mode) {
    p->digitalMode = mode;
    PlotWindowLayout();
  }
  if (p->digital) layoutDigitalRows(plotIndex);
}

// The current window laid out and drawn again whole (nothing while its
// drawing is off).
void redrawWindow(stimWindowState& state) {
  // PlotRedrawAll takes no window and works on the current one, so a state that belongs to another
  // window must not get that far.
  if (!state.drawing || !state.window || state.records != CurrentPlotData()) return;
  PlotRedrawAll();
}

void refreshLists(tvMenu& menu) { menu.refreshFrameMenus(); }

}  // namespace

// To be called before installStimulusCommands, which decides from these entries which menu items
// get a handler.
void useStimulusDialogs(const tvStimulusDialogs& dialogs) { g_dialogs = dialogs; }

// Answers how many named stimuli were found, including those already in the plot and those with no
// room left. The row and stimulus are handed back only when that count is exactly 1, and the row
// is -1 if that one did not fit.
int addStimuliToPlot(int plotIndex, const std::string& given, bool warn, int* firstRow, stimBase** firstStimulus) {
  if (firstRow) *firstRow = -1;
  if (firstStimulus) *firstStimulus = nullptr;
  stimWindowState* state = currentState();
  Plot* p = plotAt(plotIndex);
  if (!state || !p) return 0;
  stimLibrary& library = *state->library();
  stimPlotState& ps = state->plot(plotIndex);
  if (!ps.allocated()) ps.allocateTables();

  const bool drawing = state->drawing;
  // Off while rows and tables are being filled, so that no plot is drawn from half-made entries.
  state->drawing = false;
  std::string list = given;
  int handled = 0, analogAdded = 0, digitalAdded = 0;
  bool full = false;
  int row = -1;
  stimBase* first = nullptr;
  for (;;) {
    std::string name;
    stimBase* s = nullptr;
    int kind = 0, width = 0;
    // Each call takes the next stimulus off the front of list, which is why a copy of the caller's
    // string is used; the loop ends when the list is empty.
    const int found = parseStimulusToken(library, list, &name, &s, &kind, &width, nullptr);
    if (found == kStimTokenEmpty) break;
    // A name that is not found is passed over without a message and without being counted.
    if (found == kStimTokenNotFound || !s) continue;
    wlStatusLine::setText(textWith(kTextLoading, name).c_str(), 0, 0);
    // A differing width only warns; the bus is still added with its own width.
    if (found == kStimTokenWidthDiffers && warn) {
      char message[512];
      std::snprintf(message, sizeof message, text(kTextBusWidth).c_str(), name.c_str(),
                    static_cast<stimDigital*>(s)->width(), width);
      MsgBoxInfo(text(kTextWarningCaption).c_str(), message, nullptr);
    }
    int thisRow = -1;
    if (isAnalog(s)) {
      // A stimulus the plot already shows keeps its row and is not added a second time.
      for (int k = 0; k < static_cast<int>(ps.analog.size()) && thisRow < 0; ++k)
        if (ps.analog[static_cast<std::size_t>(k)] == s) thisRow = k;
      if (thisRow < 0) {
        const int slot = state->freeAnalogSlot(plotIndex);
        if (slot < 0) {
          full = true;
        } else {
          // This only enters the stimulus in the table; its trace record is made later by the fit.
          ps.analog[static_cast<std::size_t>(slot)] = s;
          thisRow = slot;
          ++analogAdded;
        }
      }
    } else if (isDigital(s) && p->digital) {
      DigitalArea& area = *p->digital;
      for (int r = 0; r < area.traceCount && r < static_cast<int>(ps.digital.size()) && thisRow < 0; ++r)
        if (ps.digital[static_cast<std::size_t>(r)].stimulus == s) thisRow = r;
      if (thisRow >= 0) {
        // The row exists already: it is refreshed, but not counted as added, so it does not cause
        // a new fit by itself.
        StimDigitalEntryRefresh(s, plotIndex, thisRow);
      } else if (area.traceCount < static_cast<int>(ps.digital.size()) && area.traceCount < area.traceSlots) {
        // The new row goes at the end; both the state's table and the engine's slots were checked
        // for room.
        thisRow = area.traceCount;
        stimRowEntry& entry = ps.digital[static_cast<std::size_t>(thisRow)];
        entry.stimulus = s;
        // A bus shows its values in the radix its statement names (or the
        // editor's default radix the reader gave it), not in binary.
        const auto* bus = static_cast<const stimDigital*>(s);
        // A single line gets radix 0; a bus of 8 lines takes its displayRadix.
        entry.radix = bus->width() > 1 ? bus->displayRadix : 0;
        const stimOptions* options = stimEditorOptions();
        const bool repeats = options ? options->showRepeats.m_value != 0 : true;
        // Repeats are shown unless the stimulus is a clock or the option is off; without any
        // options they are shown.
        entry.flags = s->kind == kStimClock || !repeats ? 0u : kStimRowShowRepeats;
        // The count is raised first, so that the new row already lies within the area when its
        // trace is synchronised.
        ++area.traceCount;
        syncDigitalTrace(*static_cast<stimDigital*>(s), plotIndex, thisRow);
        ++digitalAdded;
      } else {
        full = true;
      }
    }
    // Remembers the first stimulus handled, whether or not it got a row.
    if (handled == 0) {
      row = thisRow;
      first = s;
    }
    ++handled;
  }
  wlStatusLine::setText("", 0, 0);
  // Said once after the loop, however many stimuli found no room.
  if (warn && full) MsgBoxInfo(text(kTextWarningCaption).c_str(), text(kTextPlotFull).c_str(), nullptr);
  // Put back to what the caller had, not simply switched on: stimulusNew calls with drawing off
  // and relies on the redraw below doing nothing.
  state->drawing = drawing;
  if (digitalAdded || analogAdded) {
    autoFitPlot(plotIndex);
    // The fit makes the trace records of new analog stimuli; one that did
    // not need to move an axis makes them here.
    if (analogAdded && p->yAxisCount > 0) tivak::PlotAxisAutoScale(plotIndex, p->yAxisCount - 1, 1);
    // Has to follow the fit: the mode depends on the number of trace records, and before they
    // exist a plot with digital rows and new analog stimuli would be taken for digital only.
    settlePlotMode(plotIndex);
    if (digitalAdded && p->digital) {
      // The first new row brought into view.
      int y = 0;
      // New rows stand at the end, so with 5 rows of which 2 are new the first new one is 3.
      const int at = p->digital->traceCount - digitalAdded;
      if (StimDigitalEntryVisible(*p->digital, at, &y) != 0 && p->digital->traces[at])
        StimDigitalAreaScroll(plotIndex, 8, p->digital->traces[at]->row);
    }
    redrawWindow(*state);
  }
  if (handled == 1) {
    if (firstRow) *firstRow = row;
    if (firstStimulus) *firstStimulus = first;
  }
  return handled;
}

// Looks through the digital rows first, then the traces of the one y axis given; an axis number
// outside the plot's range leaves just the digital rows. True means found, also when it was
// already selected.
bool selectStimulusByName(int plotIndex, int yAxis, const std::string& name, bool add, bool received) {
  stimWindowState* state = currentState();
  Plot* p = plotAt(plotIndex);
  if (!state || !p) return false;
  const stimPlotState& ps = state->plot(plotIndex);
  // Case is ignored, and a missing name matches nothing.
  auto same = [&](const char* other) { return other && strcasecmp(other, name.c_str()) == 0; };
  int axis = -1, index = -1;
  if (p->digital && p->digitalMode != kPlotAnalog) {
    for (int r = 0; r < p->digital->traceCount && r < static_cast<int>(ps.digital.size()) && index < 0; ++r) {
      const stimBase* s = ps.digital[static_cast<std::size_t>(r)].stimulus;
      if (s && same(s->nameText())) {
        axis = kDigitalAxis;
        index = r;
      }
    }
  }
  if (index < 0 && yAxis >= 0 && yAxis < p->yAxisCount && p->yAxes[yAxis] && p->digitalMode != kPlotDigitalOnly) {
    const PlotAxis& a = *p->yAxes[yAxis];
    for (int k = 0; k < a.traceCount && index < 0; ++k) {
      const PlotTrace* t = a.traces[k];
      // A command from another program passes over traces whose lowest display flag is clear; the
      // user's own commands consider them too.
      if (!t || (received && (t->displayFlags & 1u) == 0)) continue;
      // A trace with a label is known by it alone; its text counts only when there is no label.
      if (same(t->label ? t->label : t->text)) {
        axis = yAxis;
        index = k;
      }
    }
  }
  // Nothing found leaves the present selection as it is, because clearing happens further down.
  if (index < 0) return false;
  const bool selected = axis == kDigitalAxis ? p->digital->traces[index] && p->digital->traces[index]->selected
                                             : p->yAxes[axis]->traces[index]->selected;
  if (add) {
    // A trace already selected is left alone instead of being sent a second shift select.
    if (!selected) TraceSelectCommand(kTraceShiftSelect, 2, 0, 0, plotIndex, axis, index);
  } else {
    ClearTraceSelection();
    TraceSelectCommand(kTraceSelect, 2, 0, 0, plotIndex, axis, index);
  }
  return true;
}

// Picks the dialog by the stimulus's kind. A null stimulus, a dialog that is not there and a kind
// without an editor all answer Cancel, so callers can treat them like a user who backed out.
int editStimulus(stimBase* stimulus, int plotIndex, int row) {
  if (!stimulus) return MSGBOX_CANCEL;
  stimWindowState* state = currentState();
  int answer = MSGBOX_CANCEL;
  switch (stimulus->kind) {
    case kStimClock:
      if (!g_dialogs.editClock) {
        dialogMissing("DLGEDITCLK");
        return MSGBOX_CANCEL;
      }
      answer = g_dialogs.editClock(stimulus, plotIndex);
      break;
    case kStimStim:
    case kStimBus:
      if (!g_dialogs.editBus) {
        dialogMissing("DLGBUSATTRIB");
        return MSGBOX_CANCEL;
      }
      // Returns straight from the bus dialog, so the marking as modified and the redraw below do
      // not apply to these two kinds.
      return g_dialogs.editBus(plotIndex, row);
    case kStimExp:
    case kStimPulse:
    case kStimPwl:
    case kStimSffm:
    case kStimSin:
      if (!g_dialogs.editAttributes) {
        dialogMissing(kindWord(stimulus));
        return MSGBOX_CANCEL;
      }
      answer = g_dialogs.editAttributes(stimulus, plotIndex);
      break;
    default:
      MsgBoxWarning(textWith(kTextCannotEdit, kindWord(stimulus)).c_str(), nullptr);
      return MSGBOX_CANCEL;
  }
  // Reached by the clock and attribute dialogs. Without a current state there is nothing to mark,
  // and the answer is still passed on.
  if (answer == MSGBOX_OK && state) {
    state->setModified(true);
    redrawStimulusTraces(stimulus);
  }
  return answer;
}

namespace {

// Runs the get-stimulus dialog: its answer, *answer the list.
int runGetDialog(stimLibrary& library, const char* caption, int family, std::string* answer) {
  // Cleared first, so that a missing dialog or a Cancel does not leave an old list behind. A
  // missing dialog answers Cancel, which gives callers one case to test.
  answer->clear();
  if (!g_dialogs.getStimulus) {
    dialogMissing("DLGGETSTIM");
    return MSGBOX_CANCEL;
  }
  return g_dialogs.getStimulus(library, caption, family, answer);
}

void startPointEditing(tvMenu& menu, stimWindowState& state) {
  // A tool still in use is ended before the menu is asked to start adding points, so that the two
  // do not overlap.
  endEditTools(state);
  menu.postEditAdd();
}

// Runs the dialog until it gives a usable stimulus, adds that to the current plot, selects it and
// opens the editor for its kind. If the editor is cancelled, a stimulus made here is taken out
// again, while one that existed before stays.
void stimulusNew(tvMenu& menu) {
  const bool received = tvFromOtherProgram();
  if (received) bringFrameUp(menu);
  stimWindowState* state = currentState();
  if (!state) return;
  endEditTools(*state);
  BusyScope busy;
  if (!g_dialogs.newStimulus) {
    dialogMissing("DLGNEWSTIM");
    return;
  }
  std::unique_ptr<tvNewStimulusDialog> dialog = g_dialogs.newStimulus(kFamilyBoth, !received, nullptr);
  if (!dialog) return;
  stimLibrary& library = *state->library();
  std::string line;
  stimBase* stimulus = nullptr;
  bool created = false;
  int answer = MSGBOX_CANCEL;
  for (;;) {
    // After a refused entry the dialog comes up again with the line the user typed; the first time
    // there is none.
    if (!line.empty()) dialog->setLine(line);
    answer = dialog->run();
    line = dialog->line();
    if (answer != MSGBOX_OK) break;
    const std::string name = dialog->name();
    // From another program, an existing name means that the stimulus is to be used as it is; from
    // the user it is a duplicate, and the dialog is shown again.
    if (stimBase* existing = dialog->existing()) {
      if (received) {
        stimulus = existing;
        break;
      }
      MsgBoxWarning(textWith(kTextDuplicateName, name).c_str(), nullptr);
      continue;
    }
    const int kind = dialog->kind();
    // Only "analog" or "digital" was chosen, not a real kind: the dialog is narrowed to that
    // family and run again.
    if (kind == kStimAnalogKind || kind == kStimDigitalKind) {
      dialog->restrictFamily(kind == kStimAnalogKind ? kFamilyAnalog : kFamilyDigital);
      continue;
    }
    std::unique_ptr<stimBase> made = dialog->createStimulus();
    if (!made) continue;
    made->flags |= kStimFlagChanged;
    // The library takes the object over from made when it accepts it, so a plain pointer is kept
    // for the steps after the loop.
    stimBase* raw = made.get();
    stimBase* clash = nullptr;
    // Refused: made still owns the object and frees it as the loop goes round to the dialog again.
    if (library.addStimulus(made, &clash, false) < 0) continue;
    stimulus = raw;
    created = true;
    break;
  }
  // A cancelled dialog logs its answer word alone, without the line typed so far.
  if (answer != MSGBOX_OK) {
    logAnswer(answer);
    return;
  }
  CommandLogPrintf("%s\n", line.c_str());
  logAnswer(answer);
  if (!stimulus) return;
  const int plot = currentPlotIndex();
  int row = -1;
  stimBase* first = nullptr;
  // The keyword goes along with the name because an analog and a digital stimulus may share a
  // name.
  const std::string list = stimulus->name + " " + kindWord(stimulus);
  // A new analog stimulus has no values until its editor gives them: its
  // trace is drawn without evaluation messages meanwhile, so the user is
  // not told about values not yet asked for.
  const bool quietUntilEdited = created && isAnalog(stimulus) && stimulus->kind != kStimPwl;
  const bool drawing = state->drawing;
  // Drawing stays off until the quiet flag is on the trace; drawing during the add would already
  // evaluate the empty stimulus.
  if (quietUntilEdited) state->drawing = false;
  const int handled = addStimuliToPlot(plot, list, true, &row, &first);
  PlotTrace* quietTrace = nullptr;
  if (quietUntilEdited) {
    state->drawing = drawing;
    // The row is a position across all y axes. It can be used only if the one stimulus was really
    // given a row.
    quietTrace = handled == 1 && row >= 0 ? PlotTraceAt(plotAt(plot), row) : nullptr;
    if (quietTrace) quietTrace->displayFlags = static_cast<std::int16_t>(quietTrace->displayFlags | kTraceQuietFlag);
    redrawWindow(*state);
  }
  {
    RecordingAside aside;
    // Selected with the log set aside, as this selection is a part of New and not a command of its
    // own.
    selectStimulusByName(plot, 0, stimulus->name, false, received);
  }
  bool pwl = false;
  if (handled == 1) {
    if (stimulus->kind == kStimPwl) {
      endEditTools(*state);
      pwl = true;
    } else if (stimulus->kind != kStimStim && stimulus->kind != kStimBus) {
      // The editor's answer replaces the dialog's and decides below whether the stimulus stays.
      // Kinds that are not edited here keep the earlier OK.
      answer = editStimulus(stimulus, plot, row);
    }
  }
  // On any other answer the flag can stay: the stimulus was made here, and its traces are removed
  // below.
  if (quietTrace && answer == MSGBOX_OK)
    quietTrace->displayFlags = static_cast<std::int16_t>(quietTrace->displayFlags & ~kTraceQuietFlag);
  if (answer == MSGBOX_OK) {
    state->setModified(true);
    redrawWindow(*state);
  } else if (created) {
    RecordingAside aside;
    // The traces go first, while the stimulus is still in the library, so that no plot is left
    // pointing at a removed one.
    StimPlotRemoveTraces(stimulus, &library);
    library.removeStimulus(stimulus);
    pwl = false;
  }
  refreshLists(menu);
  // Last of all, once lists and plots are settled. An existing piecewise linear stimulus named by
  // another program does not start point editing here.
  if (pwl && created) startPointEditing(menu, *state);
}

void stimulusGet(tvMenu& menu) {
  const bool received = tvFromOtherProgram();
  if (received) bringFrameUp(menu);
  stimWindowState* state = currentState();
  if (!state) return;
  endEditTools(*state);
  BusyScope busy;
  std::string list;
  if (runGetDialog(*state->library(), nullptr, kFamilyBoth, &list) == MSGBOX_CANCEL) return;
  const int plot = currentPlotIndex();
  int row = -1;
  stimBase* first = nullptr;
  Plot* p = plotAt(plot);
  // Counts analog traces and digital rows together, before and after the add. Getting a stimulus
  // the plot already shows leaves the count as it was, and so the document is not marked as
  // modified.
  const auto rowCount = [p]() { return p ? PlotTraceTotal(p) + (p->digital ? p->digital->traceCount : 0) : 0; };
  const int before = rowCount();
  const int handled = addStimuliToPlot(plot, list, true, &row, &first);
  if (rowCount() > before) state->setModified(true);
  // Only a request from another program that names a single stimulus goes on to select and edit
  // it; the user's own Get ends with the add.
  if (received && handled == 1 && first) {
    {
      RecordingAside aside;
      selectStimulusByName(plot, 0, first->name, false, true);
    }
    refreshLists(menu);
    if (first->kind == kStimPwl)
      startPointEditing(menu, *state);
    else if (first->kind != kStimStim && first->kind != kStimBus)
      editStimulus(first, plot, row);
  }
  wlStatusLine::setText("", 0, 0);
}

// Reads the chosen file into a library of its own, lets the user pick stimuli from it and puts
// clones of them into the window's library and current plot. The second library is freed on
// return, which is why nothing of it may be kept.
void stimulusCopy(tvMenu& menu) {
  stimWindowState* state = currentState();
  if (!state) return;
  // The open dialog as File Open runs it, from the current directory.
  const FileSelectState select = FileSelectInCurrentDirectory(text(kTextExtension).c_str(), kFileSelectMustExist);
  CFileSelectDialog dialog(nullptr, &select, nullptr, kTextFilter, 1);
  int answer = dialog.DoModal(nullptr);
  std::string path;
  if (answer == MSGBOX_OK) {
    const CPathName chosen = dialog.GetPathName();
    // An OK without a file name is treated, and logged, as a Cancel.
    if (chosen.IsEmpty())
      answer = MSGBOX_CANCEL;
    else
      path = static_cast<const char*>(chosen.GetFullPath());
  }
  // Every window's title set again and the recent files made again, as
  // after File Open's dialog.
  g_plotWindowList.RetitleAll();
  menu.rebuildRecentFiles();
  refreshLists(menu);
  logAnswer(answer);
  if (answer != MSGBOX_OK) return;

  BusyScope busy;
  // With nothrow a lack of memory gives null, so it can be reported instead of ending in an
  // exception.
  std::unique_ptr<stimLibrary> other(new (std::nothrow) stimLibrary());
  if (!other) {
    MsgBoxWarning(text(kTextOutOfMemory).c_str(), nullptr);
    return;
  }
  wlStatusLine::setText(text(kTextReadingStimuli).c_str(), 0, 0);
  const int read = other->read(path.c_str());
  wlStatusLine::setText("", 0, 0);
  if (read != 0) {
    MsgBoxWarning(textWith(kTextUnableToOpen, path).c_str(), nullptr);
    return;
  }
  std::string list;
  {
    RecordingAside aside;
    const std::string caption = text(kTextCopyCaption);
    const int allowed = stimOptionAllowAD();
    // The option that allows one family alone narrows the list; any other setting offers both.
    const int family = allowed == kAllowAnalog ? kFamilyAnalog : allowed == kAllowDigital ? kFamilyDigital : kFamilyBoth;
    if (runGetDialog(*other, caption.c_str(), family, &list) == MSGBOX_CANCEL) {
      CommandLogPrintf("Cancel\n");
      return;
    }
  }
  stimLibrary& library = *state->library();
  bool recorded = false;
  for (;;) {
    std::string name;
    stimBase* s = nullptr;
    int kind = 0, width = 0;
    const int found = parseStimulusToken(*other, list, &name, &s, &kind, &width, nullptr);
    if (found == kStimTokenEmpty) break;
    if (!s) continue;
    wlStatusLine::setText(textWith(kTextLoading, s->name).c_str(), 0, 0);
    // The search is kept to the stimulus's own family, so an analog A does not ask to replace a
    // digital A.
    const unsigned family = s->flags & (kStimFlagAnalog | kStimFlagDigital);
    if (stimBase* old = library.findStimulus(s->nameText(), family, kStimLiveFlags)) {
      const int choice =
          AskYesNoCancel(text(kTextWarningCaption).c_str(), textWith(kTextReplaceQuestion, s->name).c_str(), nullptr, 2);
      // Cancel ends the copying, but the stimuli copied so far stay; No skips just this one.
      if (choice == MSGBOX_CANCEL) break;
      if (choice != MSGBOX_YES) continue;
      std::unique_ptr<stimBase> copy = s->clone();
      if (!copy) continue;
      copy->fileStart = copy->fileEnd = -1;
      stimBase* raw = copy.get();
      // The old one has to leave the library first, or the new one would clash with its name.
      library.removeStimulus(old);
      stimBase* clash = nullptr;
      if (library.addStimulus(copy, &clash, false) < 0) continue;
      // Every plot showing the old stimulus is switched to the copy after the library has accepted
      // it.
      StimPlotReplaceStimulus(raw, old, &library);
    } else {
      std::unique_ptr<stimBase> copy = s->clone();
      if (!copy) continue;
      copy->fileStart = copy->fileEnd = -1;
      stimBase* clash = nullptr;
      if (library.addStimulus(copy, &clash, false) < 0) continue;
    }
    library.setModified(true);
    // The pairs of name and keyword build up on one log line, which is ended after the loop if
    // there were any.
    CommandLogPrintf("%s %s ", s->nameText(), kindWord(s));
    recorded = true;
    // Warnings are off: a full plot or a differing bus width is not mentioned, and the stimulus is
    // still in the library.
    addStimuliToPlot(currentPlotIndex(), s->name + " " + kindWord(s), false, nullptr, nullptr);
  }
  if (recorded) CommandLogPrintf("\n");
  CommandLogPrintf("OK\n");
  wlStatusLine::setText("", 0, 0);
  refreshLists(menu);
}

// Takes the chosen stimuli out of the library and every plot.
void removeChosen(stimLibrary& library, const std::vector<stimBase*>& chosen) {
  for (stimBase* s : chosen) {
    // A stimulus selected in several plots occurs several times in the list; after its first
    // removal the flag makes the later ones do nothing. Removed stimuli must therefore stay
    // readable.
    if ((s->flags & kStimFlagDeleted) != 0) continue;
    library.setModified(true);
    StimPlotRemoveTraces(s, &library);
    library.removeStimulus(s);
  }
}

// The stimuli a list names in library, each once.
std::vector<stimBase*> stimuliOfList(stimLibrary& library, std::string list) {
  std::vector<stimBase*> out;
  for (;;) {
    stimBase* s = nullptr;
    int kind = 0, width = 0;
    // The list is a copy of the caller's, used up token by token. Names that are not found leave s
    // null and are dropped.
    if (parseStimulusToken(library, list, nullptr, &s, &kind, &width, nullptr) == kStimTokenEmpty) break;
    if (s && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  }
  return out;
}

void stimulusRemove(tvMenu& menu) {
  stimWindowState* state = currentState();
  if (!state) return;
  stimLibrary& library = *state->library();
  // During playback the selection is ignored and the list is taken through the dialog, since the
  // names come from the command file and not from what happens to be selected.
  std::vector<stimBase*> chosen = g_playback.active ? std::vector<stimBase*>{} : selectedStimuli(*state);
  if (g_playback.active || chosen.empty()) {
    std::string list;
    const std::string caption = text(kTextRemoveCaption);
    if (runGetDialog(library, caption.c_str(), kFamilyBoth, &list) != MSGBOX_CANCEL)
      chosen = stimuliOfList(library, list);
  } else {
    const int answer = MsgBoxOkCancel(text(kTextRemoveCaption).c_str(), text(kTextRemoveSelected).c_str(), nullptr, 0);
    if (answer == MSGBOX_OK) {
      // Written as name and keyword pairs on one line, followed by the answer word, so that a
      // recorded removal names its stimuli and does not depend on a selection.
      for (stimBase* s : chosen) CommandLogPrintf("%s %s ", s->nameText(), kindWord(s));
      CommandLogPrintf("\n");
    } else {
      // With the list emptied the removal below has nothing to do, and the common ending still
      // runs.
      chosen.clear();
    }
    logAnswer(answer);
  }
  removeChosen(library, chosen);
  redrawWindow(*state);
  refreshLists(menu);
}

void stimulusRename(tvMenu& menu) {
  stimWindowState* state = currentState();
  if (!state) return;
  if (!g_dialogs.rename) {
    dialogMissing("DLGRENSTIM");
    return;
  }
  stimLibrary& library = *state->library();
  if (g_playback.active) {
    int renamed = 0;
    // Without a given stimulus the dialog runs once for the whole playback and reports how many it
    // renamed.
    g_dialogs.rename(library, nullptr, &renamed);
    if (renamed > 0) library.setModified(true);
  } else {
    std::vector<stimBase*> chosen = selectedStimuli(*state);
    if (chosen.empty()) {
      std::string list;
      // The get dialog is only a way to choose here, so what it would log is kept out of the
      // command log.
      RecordingAside aside;
      const std::string caption = text(kTextRenameCaption);
      if (runGetDialog(library, caption.c_str(), kFamilyBoth, &list) != MSGBOX_CANCEL)
        chosen = stimuliOfList(library, list);
    }
    // One dialog for each stimulus; Cancel stops the rest, but names already changed stay changed.
    for (stimBase* s : chosen) {
      int renamed = 0;
      const int answer = g_dialogs.rename(library, s, &renamed);
      if (answer == MSGBOX_CANCEL) break;
      if (answer == MSGBOX_OK) library.setModified(true);
    }
  }
  CommandLogPrintf("OK\n");
  // Goes over the whole library and not just the renamed stimuli, so every trace label is brought
  // up to date whichever way the renaming went.
  for (stimBase* s = library.stimuli(); s; s = s->nameNext) StimPlotRenameTraces(s, &library);
  StimPlotRepaintWindows(&library, false);
  refreshLists(menu);
}

// Swaps the selected stimulus for one of another kind. The new one is shown in the plots first and
// enters the library only after its editor was not cancelled, so that a Cancel just needs the
// plots switched back.
void stimulusChangeType(tvMenu& menu) {
  stimWindowState* state = currentState();
  if (!state) return;
  endEditTools(*state);
  int plot = 0, row = -1;
  bool digitalRow = false;
  // Needs exactly one selected row; with none or several the command does nothing.
  stimBase* old = singleSelected(*state, &plot, &row, &digitalRow);
  if (!old) return;
  if (!g_dialogs.newStimulus) {
    dialogMissing("DLGNEWSTIM");
    return;
  }
  BusyScope busy;
  stimLibrary& library = *state->library();
  std::unique_ptr<tvNewStimulusDialog> dialog =
      g_dialogs.newStimulus(digitalRow ? kFamilyDigital : kFamilyAnalog, false, old);
  if (!dialog) return;
  int answer = dialog->run();
  std::unique_ptr<stimBase> made = answer == MSGBOX_OK ? dialog->createStimulus() : nullptr;
  if (answer == MSGBOX_OK && made) CommandLogPrintf("%s %s\n", made->nameText(), kindWord(made.get()));
  logAnswer(answer);
  if (answer != MSGBOX_OK || !made) return;
  stimBase* fresh = made.get();
  // From here the plots point at fresh while made still owns it. Each return before the library
  // takes it over has to switch the plots back first, or they would keep a pointer to a freed
  // object.
  StimPlotReplaceStimulus(fresh, old, &library);
  // The edit dialog of the new kind decides whether the change stays.
  bool keep = true;
  bool pwl = false;
  // During playback no editor is opened and the change is kept.
  if (!g_playback.running) {
    if (fresh->kind == kStimPwl)
      pwl = true;
    else if (fresh->kind != kStimStim && fresh->kind != kStimBus)
      keep = editStimulus(fresh, plot, row) != MSGBOX_CANCEL;
  }
  if (!keep) {
    StimPlotReplaceStimulus(old, fresh, &library);
    return;
  }
  // Copied before the removal, for use if the library refuses the new stimulus.
  const std::string name = old->name;
  // Removed before the add, so that the new stimulus may have the same name as the old one.
  library.removeStimulus(old);
  stimBase* clash = nullptr;
  if (library.addStimulus(made, &clash, false) < 0) {
    // Refused: the old stimulus takes its place again.
    library.setName(old, name.c_str());
    StimPlotReplaceStimulus(old, fresh, &library);
    return;
  }
  library.setModified(true);
  StimPlotMarkChanged(fresh, &library);
  StimPlotRepaintWindows(&library, true);
  refreshLists(menu);
  if (pwl) startPointEditing(menu, *state);
}

// A select line: leading blanks dropped, letters lowered (names are
// compared without regard to case), at most 255 characters; false at the
// end of the source.
bool readSelectLine(std::string* line) {
  char buffer[kSelectLineRoom] = "";
  if (!g_playback.active || !g_playback.active->ReadLine(buffer, sizeof buffer)) return false;
  std::string out = buffer;
  // A line of blanks alone becomes empty, as the search then finds no other character and
  // everything is erased.
  out.erase(0, out.find_first_not_of(" \t"));
  while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
  // The cast keeps letters above 127 from reaching tolower as negative numbers, for which its
  // result is undefined.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  *line = out;
  return true;
}

// The second word of a line as a number from 1, or 0.
int secondNumber(const std::string& line) {
  int value = 0;
  char word[kSelectLineRoom] = "";
  // "plot 2" gives 2; a line with one word, or with a second word that is no number, gives 0.
  // Callers subtract 1, and the resulting -1 fails their range test. The width of 255 leaves room
  // for the terminator.
  return std::sscanf(line.c_str(), "%255s %d", word, &value) == 2 ? value : 0;
}

void selectMessage(UINT id, const std::string& value) {
  MsgBoxInfo(text(kTextWarningCaption).c_str(), textWith(id, value).c_str(), nullptr);
}

// Takes its lines from the command source, so without one it does nothing. A first line starting
// with "sea" is followed by the name and searches everywhere; any other gives a plot number and is
// followed by an axis line and then the name.
void stimulusSelect(tvMenu& menu, bool add) {
  if (!g_playback.active) return;
  const bool received = tvFromOtherProgram();
  std::string first, second, name;
  if (!readSelectLine(&first)) return;
  const bool search = first.compare(0, 3, "sea") == 0;
  PlotWindowData* w = CurrentPlotData();
  int plot = 0, axis = 0;
  if (!search) {
    // Lines count plots from 1 and the tables from 0: "plot 2" means index 1.
    plot = secondNumber(first) - 1;
    if (!w || plot < 0 || plot >= w->plotCount || !w->plots[plot]) {
      selectMessage(kTextInvalidPlot, first);
      return;
    }
    if (!readSelectLine(&second)) return;
    char word[kSelectLineRoom] = "", which[kSelectLineRoom] = "";
    std::sscanf(second.c_str(), "%255s %255s", word, which);
    // The line was lowered on reading, so "Digital" matches as well.
    if (std::strcmp(which, "digital") == 0) {
      axis = kSelectDigitalRows;
    } else {
      axis = secondNumber(second) - 1;
      if (axis < 0 || axis >= w->plots[plot]->yAxisCount) {
        selectMessage(kTextInvalidAxis, second);
        return;
      }
    }
  }
  if (!readSelectLine(&name)) return;
  bool found = false;
  if (!search) {
    found = selectStimulusByName(plot, axis, name, add, received);
  } else if (w) {
    // The current plot's current axis, then its others, then the other
    // plots, then the other windows.
    const int here = w->currentPlot;
    Plot* p = plotAt(here);
    // The current axis is tried first, so that of several traces with the same name the one the
    // user is working with wins.
    const int axisHere = p ? p->currentYAxis : 0;
    found = selectStimulusByName(here, axisHere, name, add, received);
    for (int j = 0; !found && p && j < p->yAxisCount; ++j)
      if (j != axisHere) found = selectStimulusByName(here, j, name, add, received);
    for (int i = 0; !found && i < w->plotCount; ++i) {
      if (i == here || !w->plots[i]) continue;
      // At least one round even for a plot without y axes, because its digital rows are looked at
      // in the same call.
      for (int j = 0; !found && j < std::max<int>(1, w->plots[i]->yAxisCount); ++j)
        found = selectStimulusByName(i, j, name, add, received);
    }
    if (!found) {
      PlotWindow* home = g_plotWindowList.Head();
      // The other windows are collected before any is made current, so the search does not walk
      // the list while it is switching windows.
      std::vector<PlotWindow*> others;
      for (CPtrDListNode* item = g_plotWindowList.list.GetHead(); item; item = item->next)
        if (item->data != home) others.push_back(static_cast<PlotWindow*>(item->data));
      for (PlotWindow* window : others) {
        if (!window || found) break;
        // selectStimulusByName works on the engine's current records, so each window has to be
        // made current before its plots can be searched.
        window->MakeRecordsCurrent();
        PlotWindowData* ow = CurrentPlotData();
        for (int i = 0; ow && !found && i < ow->plotCount; ++i)
          for (int j = 0; ow->plots[i] && !found && j < std::max<int>(1, ow->plots[i]->yAxisCount); ++j)
            if (selectStimulusByName(i, j, name, add, received)) {
              found = true;
              // The plot and axis of the match become current, so that later commands work where
              // the trace was found.
              ow->currentPlot = static_cast<std::int16_t>(i);
              ow->plots[i]->currentYAxis = static_cast<std::int16_t>(j);
              if (stimWindowState* s = stimWindowState::ofRecords(ow)) stimWindowState::activate(s);
              if (window->hwnd) {
                // WM_MDIACTIVATE goes to the parent of the child window, with the child to
                // activate in wParam.
                SendMessage(GetParent(window->hwnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window->hwnd), 0);
                SetFocus(window->hwnd);
              }
            }
      }
      // Nothing was found elsewhere: the head window's records are made current again, or later
      // commands would work on the last window searched.
      if (!found && home) home->MakeRecordsCurrent();
    }
  }
  // A request from another program that finds nothing ends without a message; the user is told.
  if (found)
    menu.refreshFrameMenus();
  else if (!received)
    selectMessage(kTextNotFound, name);
}

// Used for uninstalling; it has to name the same commands as the table in installStimulusCommands.
constexpr UINT kHandled[] = {kTvStimulusNew,    kTvStimulusGet,        kTvStimulusCopy,   kTvStimulusRemove,
                             kTvStimulusRename, kTvStimulusChangeType, kTvStimulusSelect, kTvStimulusShiftSelect};

void runStimulusCommand(tvCommandCall& call) {
  switch (call.command) {
    case kTvStimulusNew: stimulusNew(call.menu); break;
    case kTvStimulusGet: stimulusGet(call.menu); break;
    case kTvStimulusCopy: stimulusCopy(call.menu); break;
    case kTvStimulusRemove: stimulusRemove(call.menu); break;
    case kTvStimulusRename: stimulusRename(call.menu); break;
    case kTvStimulusChangeType: stimulusChangeType(call.menu); break;
    case kTvStimulusSelect: stimulusSelect(call.menu, false); break;
    case kTvStimulusShiftSelect: stimulusSelect(call.menu, true); break;
    default: break;
  }
}

}  // namespace

void installStimulusCommands(tvMenu& menu) {
  // A command whose dialog the program does not give stays without a
  // handler: its item is grey and the menu says it is not available.
  const bool make = static_cast<bool>(g_dialogs.newStimulus), get = static_cast<bool>(g_dialogs.getStimulus);
  const bool rename = static_cast<bool>(g_dialogs.rename);
  // Copy, Remove and Rename also choose from a list, so they depend on the get dialog. The two
  // select commands need no dialog and get a handler in any case.
  const std::pair<UINT, bool> commands[] = {{kTvStimulusNew, make},          {kTvStimulusGet, get},
                                            {kTvStimulusCopy, get},          {kTvStimulusRemove, get},
                                            {kTvStimulusRename, rename && get}, {kTvStimulusChangeType, make},
                                            {kTvStimulusSelect, true},       {kTvStimulusShiftSelect, true}};
  for (const auto& [command, dialogs] : commands) menu.setHandler(command, dialogs ? tvHandler(runStimulusCommand) : tvHandler());
}

void uninstallStimulusCommands(tvMenu& menu) {
  // An empty handler takes the place of the command's own, the same state as a command whose
  // dialog was not given.
  for (UINT command : kHandled) menu.setHandler(command, tvHandler());
}
