// Keeping the stimuli's traces in the plot windows in step with them.
#include "tivak/view/stim_traces.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "common/ptrlist.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/render/trace_drawing.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/rubber_band.h"
#include "plot/window/trace_selection.h"
#include "plot/window/view_change.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_object.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_edit_stack.h"

namespace {

using WindowVisit = std::function<int(PlotWindow&, stimWindowState&)>;

// This flag alone decides which table the functions below search: the plot's analog traces when it
// is set, its digital rows when it is not.
bool isAnalog(const stimBase* s) { return (s->flags & kStimFlagAnalog) != 0; }

// The flag is tested before the cast because the pointer alone does not tell the type. Null comes
// back for a null stimulus or one without the digital flag, so callers test the result.
stimDigital* digitalOf(stimBase* s) {
  return s && (s->flags & kStimFlagDigital) != 0 ? static_cast<stimDigital*>(s) : nullptr;
}

// The pointers are copied out first, so the visits walk a vector and not the nodes of the live
// list. The windows are borrowed, not owned.
std::vector<PlotWindow*> windowsInOrder() {
  std::vector<PlotWindow*> windows;
  for (CPtrDListNode* item = g_plotWindowList.list.GetHead(); item; item = item->next)
    windows.push_back(static_cast<PlotWindow*>(item->data));
  return windows;
}

// The windows of owner (or of the first library that answers for
// stimulus) in list order; visit answers how many traces it found.
int visitWindows(stimBase* stimulus, stimLibrary* owner, bool currentOnly, const WindowVisit& visit) {
  if (!stimulus) return 0;
  int count = 0;
  for (PlotWindow* window : windowsInOrder()) {
    stimWindowState* state = window ? stimWindowState::ofRecords(window->windowData) : nullptr;
    if (state && (!owner || state->library() == owner)) {
      // The plot engine's drawing and layout calls used by the visits take a plot index and no
      // window, so they act on the current records. Without this switch they would work on another
      // window's plots.
      window->MakeRecordsCurrent();
      const int found = visit(*window, *state);
      // With no owner given, the first window that reports a trace fixes the library, and later
      // windows of other libraries are passed over. With windows of libraries A, B, A, B holding
      // 0, 2, 1 and 1 matches, the third is skipped and the count is 3.
      if (found && !owner) owner = state->library();
      count += found;
    }
    // Only the first window of the list is looked at, even when it has no stimulus state or
    // belongs to another library.
    if (currentOnly) break;
  }
  // The visits leave the last visited window's records current, so those of the window at the head
  // of the list are put back.
  if (PlotWindow* head = g_plotWindowList.Head()) head->MakeRecordsCurrent();
  return count & 0xFFFF;
}

// The analog positions of plot i showing stimulus, from the first.
std::vector<int> analogMatches(const stimWindowState& state, const Plot& plot, int i, const stimBase* stimulus) {
  std::vector<int> found;
  const std::vector<stimBase*>& table = state.plot(i).analog;
  // The table can be longer than the plot's trace count, since removals pad it at the end; the
  // smaller of the two keeps the search to positions that have a trace. Positions come out
  // ascending, which the removing code relies on when it walks them backwards.
  const int total = std::min<int>(PlotTraceTotal(&plot), static_cast<int>(table.size()));
  for (int j = 0; j < total; ++j)
    if (table[static_cast<std::size_t>(j)] == stimulus) found.push_back(j);
  return found;
}

// The digital counterpart of analogMatches. A plot without a digital area gives an empty list, so
// code that loops over the result may use plot.digital without testing it again.
std::vector<int> digitalMatches(const stimWindowState& state, const Plot& plot, int i, const stimBase* stimulus) {
  std::vector<int> found;
  const std::vector<stimRowEntry>& table = state.plot(i).digital;
  const int total = plot.digital ? std::min<int>(plot.digital->traceCount, static_cast<int>(table.size())) : 0;
  for (int j = 0; j < total; ++j)
    if (table[static_cast<std::size_t>(j)].stimulus == stimulus) found.push_back(j);
  return found;
}

// The zoom band over one part of plot i taken off the screen while the
// traces under it change, and put back afterwards.
class BandAside {
 public:
  BandAside(PlotWindow& window, int plot, bool digital) : m_window(window), m_plot(plot), m_digital(digital) {}
  ~BandAside() { restore(); }
  void hide() {
    RubberBand* band = m_window.rubberBand;
    // Nothing is done unless the band is on screen over this very plot and part (analog or
    // digital). A second call does nothing either, as a second Draw would bring the band back.
    if (m_hidden || !band || !band->shown || band->plot != m_plot || (band->overDigital != 0) != m_digital) return;
    band->Draw();
    m_hidden = true;
  }
  // The same Draw call takes the band off and puts it back, so the calls must come in pairs;
  // m_hidden records that one is owed. The window's band is read again here, and nothing is drawn
  // if it has gone meanwhile.
  void restore() {
    if (m_hidden && m_window.rubberBand) m_window.rubberBand->Draw();
    m_hidden = false;
  }

 private:
  PlotWindow& m_window;
  int m_plot;
  bool m_digital;
  bool m_hidden = false;
};

// A drawing pass on window for the time of the visit.
class DrawingPass {
 public:
  explicit DrawingPass(PlotWindow& window) : m_window(window) {}
  ~DrawingPass() {
    if (m_open) m_window.EndDraw(0);
  }
  // The pass begins at the first call, so a window with nothing to draw never starts one. A failed
  // BeginDraw is remembered and not tried again, and EndDraw runs only after a BeginDraw that
  // succeeded.
  bool open() {
    if (!m_open && !m_failed) {
      m_open = m_window.BeginDraw(0, nullptr, nullptr) != 0;
      m_failed = !m_open;
    }
    return m_open;
  }

 private:
  PlotWindow& m_window;
  bool m_open = false;
  bool m_failed = false;
};

// The window's top edit, after a trace or row index of plot plotIndex went:
// ended when it edited that one, moved down when it edited a later one.
void adjustEditForRemoval(stimWindowState& state, int plotIndex, int kind, int index) {
  // Called before the trace or row goes, with its index as it still stands. Plot and kind must
  // both match, because analog traces and digital rows are numbered separately. Removing index 2
  // turns an edit on index 4 into one on 3, leaves an edit on 1 alone and ends an edit on 2.
  StimEditObject* top = state.edits.top();
  if (!top || top->plotIndex != plotIndex || top->kind != kind) return;
  if (top->traceIndex == index)
    state.edits.EndCurrent(false);
  else if (top->traceIndex > index)
    top->setTraceIndex(top->traceIndex - 1);
}

// Trace position j of plot i freed and the later ones (with their table
// entries) moved down.
void removeAnalogTrace(stimWindowState& state, Plot& plot, int i, int j) {
  int axisIndex = 0, onAxis = 0;
  // Turns the plot-wide position j into an axis and a place on that axis. When there is no such
  // trace, neither the axis nor the table is touched.
  if (!PlotTraceAt(&plot, j, &axisIndex, &onAxis)) return;
  PlotAxis& axis = *plot.yAxes[axisIndex];
  TraceFree(axis.traces[onAxis]);
  for (int k = onAxis; k + 1 < axis.traceCount; ++k) axis.traces[k] = axis.traces[k + 1];
  --axis.traceCount;
  // The last pointer was copied one place down, or was the freed one, so its old slot is cleared
  // to leave no second reference.
  axis.traces[axis.traceCount] = nullptr;
  // The table runs by plot-wide position, so j is erased here and not onAxis. A null at the end
  // keeps its length: [A, B, C, D] without position 1 becomes [A, C, D, null]. The null matches
  // nothing, since visitWindows turns a null stimulus away.
  std::vector<stimBase*>& table = state.plot(i).analog;
  if (j < static_cast<int>(table.size())) {
    table.erase(table.begin() + j);
    table.push_back(nullptr);
  }
}

// Row j of plot i destroyed and the later rows (with their entries) moved
// down.
void removeDigitalRow(stimWindowState& state, Plot& plot, int i, int j) {
  // The plot must have a digital area and j must be one of its rows; the callers make sure of
  // both.
  DigitalArea& area = *plot.digital;
  StimDigitalEntryDestroy(&area.traces[j]);
  for (int k = j; k + 1 < area.traceCount; ++k) area.traces[k] = area.traces[k + 1];
  --area.traceCount;
  area.traces[area.traceCount] = nullptr;
  std::vector<stimRowEntry>& table = state.plot(i).digital;
  if (j < static_cast<int>(table.size())) {
    table.erase(table.begin() + j);
    table.push_back(stimRowEntry{});
  }
}

// The rows laid out again after rows went, the rows in view kept in view
// (the offset held to the rows there are; the repaint draws them).
void relayoutRows(int i, int offset) {
  // The layout comes first so that the scroll works on the rows that are left. An offset that went
  // below zero is taken as 0.
  StimDigitalAreaLayout(i);
  DigitalAreaScroll(i, kDigitalToRow, std::max(0, offset));
}

// The old text is freed before the new one is copied, so text must not point into the slot being
// replaced. A null or empty text leaves the slot null.
void replaceText(char** slot, const char* text) {
  std::free(*slot);
  *slot = text && text[0] ? PlotStrDup(text) : nullptr;
}

// The digital table entry of row j switched to stimulus.
void switchRow(stimRowEntry& entry, stimBase* stimulus) {
  entry.stimulus = stimulus;
  const stimOptions* options = stimEditorOptions();
  // Only the repeats bit is changed and the entry's other flags stay. A clock never gets the bit,
  // nor does any row while there are no editor options.
  const bool repeats = stimulus->kind != kStimClock && options && options->showRepeats.m_value != 0;
  entry.flags = repeats ? (entry.flags | kStimRowShowRepeats) : (entry.flags & ~kStimRowShowRepeats);
}

int eraseIn(PlotWindow& window, stimWindowState& state, stimBase* stimulus) {
  const PlotWindowData& w = *window.windowData;
  // Declared outside the plot loop, while each band is declared inside it: a band's destructor
  // therefore puts it back while the pass is still open.
  DrawingPass pass(window);
  bool colourTaken = false;
  int count = 0;
  for (int i = 0; i < w.plotCount; ++i) {
    Plot* p = w.plots[i];
    if (!p) continue;
    if (isAnalog(stimulus)) {
      BandAside band(window, i, false);
      for (int j : analogMatches(state, *p, i, stimulus)) {
        ++count;
        // The trace is counted even when it cannot be drawn, so the result tells how many traces
        // show the stimulus, not how many were erased. Testing state.drawing first avoids opening
        // a pass on a window that does not draw.
        if (!state.drawing || !pass.open()) continue;
        if (!colourTaken) PlotSetColor(-1);
        colourTaken = true;
        band.hide();
        // An analog trace is erased by drawing its line once more, in the colour -1 set above;
        // colour 0 is put back after the last plot.
        DrawTrace(kPassLine, i, j);
      }
      continue;
    }
    BandAside band(window, i, true);
    for (int j : digitalMatches(state, *p, i, stimulus)) {
      ++count;
      int top = 0, bottom = 0;
      // A result of 0 from the bounds call means the row is in view; a row out of view has nothing
      // on screen to erase.
      if (StimDigitalEntryBounds(*p->digital, j, &top, &bottom) != 0 || !state.drawing || !pass.open()) continue;
      band.hide();
      const int left = p->xAxis ? p->xAxis->deviceStart : p->left;
      const int right = p->xAxis ? p->xAxis->deviceEnd : p->right;
      // The row is blanked in two pieces so that the column at the axis start stays. With the
      // plot's left edge at 10 and the axis from 60 to 400, columns 61 to 399 and then 10 to 59
      // are cleared, and 60 is kept.
      PlotEraseRect(bottom, left + 1, right - 1, top);
      PlotEraseRect(bottom, p->left, left - 1, top);
      if (p->digital->traces[j]) p->digital->traces[j]->selected = 0;
    }
  }
  if (colourTaken) PlotSetColor(0);
  return count;
}

// How a plot's axes took a changed stimulus.
enum class Refit { kNone, kGroupDrawn, kWindowRepaint };

// The axes of plot i fitted to the changed stimulus: a new x range leaves
// the window to be repainted whole, a new y range draws the plot's group
// again (the y fit runs once more after an unchanged x fit).
Refit refitPlot(const Plot& p, int i, const stimWindowState& state, DrawingPass& pass) {
  int yChanged = 0;
  // The |= evaluates its right side each time, so the remaining axes are still fitted after one
  // has reported a change.
  for (int k = 0; k < p.yAxisCount; ++k) yChanged |= PlotGroupAxisAutoScale(i, k, 1) == 1;
  if (GroupXLayout(i) == 1) return Refit::kWindowRepaint;
  for (int k = 0; k < p.yAxisCount; ++k) yChanged |= PlotGroupAxisAutoScale(i, k, 1) == 1;
  if (!yChanged) return Refit::kNone;
  // The group counts as drawn even when no pass is open, because the caller could not draw its
  // single traces then either.
  if (state.drawing && pass.open()) PlotGroupRescale(i);
  return Refit::kGroupDrawn;
}

int redrawIn(PlotWindow& window, stimWindowState& state, stimBase* stimulus) {
  PlotWindowData& w = *window.windowData;
  DrawingPass pass(window);
  const bool analog = isAnalog(stimulus);
  stimDigital* digital = digitalOf(stimulus);
  int count = 0;
  for (int i = 0; i < w.plotCount; ++i) {
    Plot* p = w.plots[i];
    // A stimulus that is neither analog nor digital has no traces to redraw, and the count stays
    // 0.
    if (!p || (!analog && !digital)) continue;
    const std::vector<int> found = analog ? analogMatches(state, *p, i, stimulus) : digitalMatches(state, *p, i, stimulus);
    if (found.empty()) continue;
    count += static_cast<int>(found.size());
    BandAside band(window, i, !analog);
    if (!analog) {
      // The rows take the changed stimulus before anything is fitted.
      for (int j : found) StimDigitalEntryRefresh(digital, i, j);
      if (state.drawing && pass.open()) band.hide();
    }
    const Refit fit = refitPlot(*p, i, state, pass);
    // The repaint covers the whole window, so the visit ends here. The count then holds the traces
    // up to this plot; it is above zero, which is what visitWindows needs to settle the owner.
    if (fit == Refit::kWindowRepaint) {
      window.Invalidate();
      return count;
    }
    // A rescaled group has already been drawn with these traces in it, so drawing them singly
    // would repeat the work.
    if (fit == Refit::kGroupDrawn || !state.drawing || !pass.open()) continue;
    band.hide();
    for (int j : found) {
      if (analog) {
        // The colour follows the trace's position, so the trace at position 0 is drawn in colour
        // 1. Colour 0 is set again once the plot's traces are done.
        PlotSetColor(j + 1);
        DrawTrace(kPassLine, i, j);
        continue;
      }
      int y = 0;
      if (StimDigitalEntryVisible(*p->digital, j, &y) == 0) StimDigitalEntryDraw(i, j, y, 1);
    }
    if (analog) PlotSetColor(0);
  }
  // An edit of this stimulus draws its marks over the new traces.
  if (StimEditObject* top = state.edits.top(); top && top->stimulus() == stimulus) top->refresh();
  return count;
}

// Nothing is drawn here: the records and tables change at once, and repaintFlags notes what the
// screen still has to catch up with. Finished edits are closed first so that the top of the stack
// is the edit whose index may need moving.
int removeIn(PlotWindowData& w, stimWindowState& state, stimBase* stimulus) {
  state.edits.CloseFinished();
  int count = 0;
  for (int i = 0; i < w.plotCount; ++i) {
    Plot* p = w.plots[i];
    if (!p) continue;
    int removed = 0;
    if (isAnalog(stimulus)) {
      const std::vector<int> found = analogMatches(state, *p, i, stimulus);
      // Going from the highest position down keeps the others valid. For matches 1 and 3, taking 1
      // first would move the second match to 2 and the stored 3 would name the wrong trace.
      for (auto it = found.rbegin(); it != found.rend(); ++it) {
        state.repaintFlags |= kRepaintAnalog;
        adjustEditForRemoval(state, i, kStimEditAnalogTrace, *it);
        removeAnalogTrace(state, *p, i, *it);
        ++removed;
      }
    } else if (p->digital) {
      // The scroll offset shrinks by the height of each removed row above the view, so that the
      // rows in view stay where they are. With an offset of 5 and two such rows of heights 1 and
      // 2, it ends at 2.
      int offset = p->digital->topRow;
      const std::vector<int> found = digitalMatches(state, *p, i, stimulus);
      for (auto it = found.rbegin(); it != found.rend(); ++it) {
        int top = 0, bottom = 0;
        const int where = StimDigitalEntryBounds(*p->digital, *it, &top, &bottom);
        if (where == 0) state.repaintFlags |= kRepaintDigital;
        // The height has to be read before removeDigitalRow destroys the row.
        const DigitalTrace* row = p->digital->traces[*it];
        if (where < 0 && row) offset -= row->height;
        adjustEditForRemoval(state, i, kStimEditDigitalRow, *it);
        removeDigitalRow(state, *p, i, *it);
        ++removed;
      }
      if (removed) relayoutRows(i, offset);
    }
    // Runs once per plot, after its last removal, when the traces and tables agree again.
    if (removed) PlotUpdateAfterTraceRemoval(i);
    count += removed;
  }
  return count;
}

int renameIn(PlotWindowData& w, stimWindowState& state, stimBase* stimulus) {
  const char* name = stimulus->nameText();
  int count = 0;
  for (int i = 0; i < w.plotCount; ++i) {
    Plot* p = w.plots[i];
    if (!p) continue;
    if (isAnalog(stimulus)) {
      for (int j : analogMatches(state, *p, i, stimulus)) {
        PlotTrace* t = PlotTraceAt(p, j);
        if (!t) continue;
        // A window marked with this flag alone gets only its legends drawn again by
        // StimPlotRepaintWindows.
        state.repaintFlags |= kRepaintNames;
        replaceText(&t->label, name);
        replaceText(&t->text, name);
        ++count;
      }
      continue;
    }
    for (int j : digitalMatches(state, *p, i, stimulus)) {
      DigitalTrace* row = p->digital->traces[j];
      ++count;
      if (!row) continue;
      int y = 0;
      // A row out of view still takes the new name below but asks for no repaint.
      if (StimDigitalEntryVisible(*p->digital, j, &y) == 0) state.repaintFlags |= kRepaintDigitalName;
      replaceText(&row->displayName, name);
      // Each field gets its own copy, since each slot is freed separately.
      replaceText(&row->definition, row->displayName);
    }
  }
  return count;
}

int replaceIn(PlotWindowData& w, stimWindowState& state, stimBase* replacement, stimBase* previous) {
  state.edits.CloseFinished();
  // An edit still working on the stimulus that goes is ended before the tables stop naming it.
  if (StimEditObject* top = state.edits.top(); top && top->stimulus() == previous) state.edits.EndCurrent(false);
  int count = 0;
  for (int i = 0; i < w.plotCount; ++i) {
    Plot* p = w.plots[i];
    if (!p) continue;
    bool changed = false;
    if (isAnalog(previous)) {
      std::vector<stimBase*>& table = state.plot(i).analog;
      int kept = -1;
      const int total = std::min<int>(PlotTraceTotal(p), static_cast<int>(table.size()));
      // Walking down from the last position, each match displaces the one kept before it. For [P,
      // X, R, P], with P replaced by R, position 3 becomes R, then goes when 2 is reached, and 2
      // goes when 0 is reached; [R, X, null, null] remains and the count is 3. The one removed
      // always lies above j, so positions still to be visited do not shift.
      for (int j = total - 1; j >= 0; --j) {
        stimBase* shown = table[static_cast<std::size_t>(j)];
        if (shown != previous && shown != replacement) continue;
        ++count;
        changed = true;
        if (shown == previous) {
          table[static_cast<std::size_t>(j)] = replacement;
          if (PlotTrace* t = PlotTraceAt(p, j)) {
            // The cached range and label belonged to the previous stimulus; a trace that already
            // showed the replacement keeps its own.
            t->cachedMax = replacement->maxValue();
            t->cachedMin = replacement->minValue();
            replaceText(&t->label, replacement->nameText());
          }
          state.repaintFlags |= kRepaintAnalog;
        }
        // One trace of the replacement stays: the one with the lowest index.
        if (kept >= 0) {
          adjustEditForRemoval(state, i, kStimEditAnalogTrace, kept);
          removeAnalogTrace(state, *p, i, kept);
        }
        kept = j;
      }
    } else if (p->digital) {
      std::vector<stimRowEntry>& table = state.plot(i).digital;
      stimDigital* digital = digitalOf(replacement);
      int offset = p->digital->topRow;
      bool removedRows = false;
      int kept = -1;
      const int total = std::min<int>(p->digital->traceCount, static_cast<int>(table.size()));
      for (int j = total - 1; j >= 0; --j) {
        stimBase* shown = table[static_cast<std::size_t>(j)].stimulus;
        if (shown != previous && shown != replacement) continue;
        ++count;
        changed = true;
        if (shown == previous && digital) {
          switchRow(table[static_cast<std::size_t>(j)], replacement);
          StimDigitalEntryRefresh(digital, i, j);
          int y = 0;
          if (StimDigitalEntryVisible(*p->digital, j, &y) == 0) state.repaintFlags |= kRepaintDigital;
        }
        if (kept >= 0) {
          int top = 0, bottom = 0;
          // The row's place and height are taken before it is destroyed, and the offset is
          // corrected as in removeIn.
          const int where = StimDigitalEntryBounds(*p->digital, kept, &top, &bottom);
          if (where == 0) state.repaintFlags |= kRepaintDigital;
          const DigitalTrace* row = p->digital->traces[kept];
          if (where < 0 && row) offset -= row->height;
          adjustEditForRemoval(state, i, kStimEditDigitalRow, kept);
          removeDigitalRow(state, *p, i, kept);
          removedRows = true;
        }
        kept = j;
      }
      if (removedRows) relayoutRows(i, offset);
    }
    // Also needed when no trace went, since a switched trace shows another stimulus now.
    if (changed) PlotUpdateAfterTraceRemoval(i);
  }
  return count;
}

int markIn(PlotWindowData& w, stimWindowState& state, stimBase* stimulus) {
  int count = 0;
  for (int i = 0; i < w.plotCount; ++i) {
    Plot* p = w.plots[i];
    if (!p) continue;
    if (isAnalog(stimulus)) {
      const std::vector<int> found = analogMatches(state, *p, i, stimulus);
      // Analog traces are flagged without asking whether they are in view; digital rows further
      // down are flagged only when they are.
      if (!found.empty()) state.repaintFlags |= kRepaintAnalog;
      count += static_cast<int>(found.size());
      continue;
    }
    const std::vector<int> found = digitalMatches(state, *p, i, stimulus);
    for (int j : found) {
      int y = 0;
      if (p->digital->traces[j] && StimDigitalEntryVisible(*p->digital, j, &y) == 0) state.repaintFlags |= kRepaintDigital;
    }
    if (!found.empty()) StimDigitalAreaLayout(i);
    count += static_cast<int>(found.size());
  }
  return count;
}

}  // namespace

// Erases at once in each drawing window of the library and leaves repaintFlags alone, so no later
// StimPlotRepaintWindows call is asked for.
int StimPlotEraseTraces(stimBase* stimulus, stimLibrary* owner) {
  return visitWindows(stimulus, owner, false,
                      [&](PlotWindow& window, stimWindowState& state) { return eraseIn(window, state, stimulus); });
}

int StimPlotRedrawTraces(stimBase* stimulus, stimLibrary* owner) {
  return visitWindows(stimulus, owner, false,
                      [&](PlotWindow& window, stimWindowState& state) { return redrawIn(window, state, stimulus); });
}

// Only records and flags change here; the windows show the removal once they are repainted, for
// instance by StimPlotRepaintWindows.
int StimPlotRemoveTraces(stimBase* stimulus, stimLibrary* owner) {
  return visitWindows(stimulus, owner, false,
                      [&](PlotWindow& window, stimWindowState& state) { return removeIn(*window.windowData, state, stimulus); });
}

int StimPlotRenameTraces(stimBase* stimulus, stimLibrary* owner) {
  return visitWindows(stimulus, owner, false,
                      [&](PlotWindow& window, stimWindowState& state) { return renameIn(*window.windowData, state, stimulus); });
}

// The count takes in traces of both stimuli, including duplicates that were removed, so it can
// exceed the number left.
int StimPlotReplaceStimulus(stimBase* replacement, stimBase* previous, stimLibrary* owner) {
  if (!replacement || !previous) return 0;
  return visitWindows(previous, owner, false, [&](PlotWindow& window, stimWindowState& state) {
    return replaceIn(*window.windowData, state, replacement, previous);
  });
}

int StimPlotMarkChanged(stimBase* stimulus, stimLibrary* owner) {
  return visitWindows(stimulus, owner, false,
                      [&](PlotWindow& window, stimWindowState& state) { return markIn(*window.windowData, state, stimulus); });
}

int StimPlotRepaintWindows(stimLibrary* owner, bool onlyMarked) {
  int repainted = 0;
  for (PlotWindow* window : windowsInOrder()) {
    stimWindowState* state = window ? stimWindowState::ofRecords(window->windowData) : nullptr;
    if (!state || (owner && state->library() != owner)) continue;
    if (onlyMarked && state->repaintFlags == 0) continue;
    // The comparison is exact: with any other flag set as well, the whole window is repainted.
    // Windows that only get their legends drawn are not in the returned count.
    if (state->repaintFlags == kRepaintNames) {
      window->MakeRecordsCurrent();
      if (state->drawing && window->BeginDraw(0, nullptr, nullptr)) {
        for (int i = 0; i < window->windowData->plotCount; ++i) DrawTraceLegend(1, i);
        window->EndDraw(0);
      }
    } else {
      window->Invalidate();
      ++repainted;
    }
    state->repaintFlags = 0;
  }
  if (PlotWindow* head = g_plotWindowList.Head()) head->MakeRecordsCurrent();
  return repainted;
}

// Works on the first window of the list only, whichever library it shows.
int eraseStimulusTraces(stimBase* stimulus) {
  return visitWindows(stimulus, nullptr, true,
                      [&](PlotWindow& window, stimWindowState& state) { return eraseIn(window, state, stimulus); });
}

int redrawStimulusTraces(stimBase* stimulus) {
  return visitWindows(stimulus, nullptr, true,
                      [&](PlotWindow& window, stimWindowState& state) { return redrawIn(window, state, stimulus); });
}

int repaintStimulusPlots(stimBase* stimulus) {
  return visitWindows(stimulus, nullptr, true, [&](PlotWindow& window, stimWindowState& state) {
    const int found = markIn(*window.windowData, state, stimulus);
    if (found) {
      window.Invalidate();
      // The whole window is already due for repainting, which covers earlier marks too; clearing
      // them keeps a later StimPlotRepaintWindows limited to marked windows from doing it twice.
      state.repaintFlags = 0;
    }
    return found;
  });
}
