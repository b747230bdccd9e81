// Displays of the current plot window (see the header): the list, the
// capture of a window and the application of a display to it. The text
// form is display_records.cpp.
#include "zovad/definitions/display_definitions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"
#include "plot/model/digital_trace.h"
#include "plot/model/display_options.h"
#include "plot/model/labels.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/model/plot_memory.h"
#include "plot/model/x_axis_data.h"
#include "plot/render/label_drawing.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "zovad/app/axis_commands.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_restriction.h"
#include "zovad/app/fourier_view.h"
#include "zovad/app/goal_result_show.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/viewer_document.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/goal_expression.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/definitions/definition_texts.h"
#include "zovad/expression/trace_parse.h"

namespace {

// String id of kind 1; each further kind bit takes the next id, so kind 4 (bit 2) has string 5053.
constexpr int kSuffixStrings = 5051;

// Without a plot host the text is dropped silently, so callers must report failure through their
// result as well.
void Show(const char* text) {
  if (PlotHost* host = GetPlotHost()) host->MessageBoxInfo("Zovad", text, nullptr);
}

void Status(const char* text) {
  if (PlotHost* host = GetPlotHost()) host->StatusLineSetText(text);
}

// The suffix of a list line: strings 5051 to 5056 for the kinds 1 to 32.
std::string Suffix(int analysis) {
  // The kind has to equal one single bit. A mix such as 5 (1 and 4) matches no turn of the loop
  // and gets the empty suffix.
  for (int k = 0; k < 6; ++k) {
    if (analysis != (1 << k)) continue;
    char text[64] = "";
    if (LoadString(nullptr, static_cast<UINT>(kSuffixStrings + k), text, sizeof text) <= 0) text[0] = '\0';
    return text;
  }
  return "";
}

// The link can hold data of another type; the cast then yields null, just as for an axis without
// data, so callers need one null check.
const XAxisData* XData(const PlotAxis* axis) { return axis ? dynamic_cast<const XAxisData*>(axis->dataLink) : nullptr; }

// Follows p.xAxis without a check; CaptureDisplay skips plots that have none. The saved* values
// are a second set of range settings, which CopyAxisSettings puts back for Fourier plots.
void CaptureXAxis(const Plot& p, DisplayAxis* a) {
  const PlotAxis& x = *p.xAxis;
  // An x axis without a variable is stored as "", which ApplyPlots takes to mean that the plot's x
  // variable is left alone.
  a->text = p.xVariable && p.xVariable->text ? p.xVariable->text : "";
  a->fourier = x.xMode == kXModeFourier;
  a->performance = x.performance != 0;
  a->rangeMode = x.rangeMode;
  a->userMin = x.userMin;
  a->userMax = x.userMax;
  a->refUnit = x.userUnit;
  a->scale = x.logScale;
  a->unit = x.unit;
  a->savedRangeMode = x.savedRangeMode;
  a->savedMin = x.savedUserMin;
  a->savedMax = x.savedUserMax;
  a->savedScale = x.savedLogScale;
  a->savedUnit = x.savedUnit;
  if (const XAxisData* d = XData(&x); d && d->restricted) {
    a->restrict = 1;
    a->restrictMin = d->restrictLow;
    a->restrictMax = d->restrictHigh;
  }
}

void CaptureYAxis(const PlotWindowData& w, int plotIndex, const Plot& p, int j, DisplayAxis* a) {
  const PlotAxis& y = *p.yAxes[j];
  a->text = p.yAxisTitles[j] ? p.yAxisTitles[j] : "";
  a->rangeMode = y.rangeMode;
  a->userMin = y.userMin;
  a->userMax = y.userMax;
  a->refUnit = y.userUnit;
  a->scale = y.logScale;
  a->unit = y.unit;
  a->savedRangeMode = y.savedRangeMode;
  a->savedMin = y.savedUserMin;
  a->savedMax = y.savedUserMax;
  a->savedScale = y.savedLogScale;
  a->savedUnit = y.savedUnit;
  bool evaluationKept = false;
  for (int k = 0; k < y.traceCount; ++k) {
    const PlotTrace* t = y.traces[k];
    if (!t) continue;
    // A trace made by a goal function is stored by its expression with the evaluate flag 1, so
    // that ApplyPlots evaluates it again instead of adding it as a plain trace.
    if (t->evalExpression && *t->evalExpression) {
      // One goal-function evaluation per axis is enough to make it again.
      if (!evaluationKept) a->traces.push_back({t->evalExpression, 0, 1});
      evaluationKept = true;
      continue;
    }
    if (!t->text || !*t->text) continue;
    a->traces.push_back({t->text, t->traceLimit, 0});
  }
  // The window's list is newest first: keep the labels in the order made.
  std::vector<const PlotLabel*> labels;
  // All plots of the window share one label list, so labels are picked by plot and axis number.
  // Labels not marked as the user's are left out of the display.
  for (const PlotLabel* l = w.labels; l; l = l->next)
    if (l->plot == plotIndex && l->yAxis == j && l->userLabel && LabelKindValid(l->kind)) labels.push_back(l);
  // Walking backwards turns a list C, B, A into the stored order A, B, C. Adding them in that
  // order when the display is applied makes the newest label the last one again.
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    const PlotLabel& l = **it;
    DisplayLabel d;
    d.kind = l.kind;
    d.color = kLabelColorNormal;  // labels are drawn in the normal label colour
    // A text label has one anchor, kept in the start point; the other kinds keep both ends, the
    // group and the inclination.
    if (l.kind == kLabelText) {
      d.text = l.text ? l.text : "";
      d.startX = l.x;
      d.startY = l.y;
    } else {
      d.startX = l.x1;
      d.startY = l.y1;
      d.endX = l.x2;
      d.endY = l.y2;
      d.groupId = l.groupId;
      d.inclination = l.inclination;
    }
    a->labels.push_back(d);
  }
}

// Digital traces are counted apart from PlotTraceTotal, so a plot with digital rows alone still
// makes the window worth saving.
bool WindowHasTrace(const PlotWindowData& w) {
  for (int i = 0; i < w.plotCount; ++i) {
    const Plot* p = w.plots[i];
    if (!p) continue;
    if (PlotTraceTotal(p) > 0) return true;
    if (p->digital && p->digital->traceCount > 0) return true;
  }
  return false;
}

// The window is reached through its plots; the first one that holds a window pointer gives it.
// Null when no plot does, which callers check.
PlotWindow* WindowOf(const PlotWindowData& w) {
  for (int i = 0; i < w.plotCount; ++i)
    if (w.plots[i] && w.plots[i]->window) return w.plots[i]->window;
  return nullptr;
}

// The analysis name of the first loaded section ("" without data).
std::string LoadedAnalysis(int* sections) {
  const DUzavuZer* doc = CurrentDocument();
  *sections = doc ? static_cast<int>(doc->sections.size()) : 0;
  // The section count is already set here, so a caller can read it even when the name comes back
  // empty.
  if (!doc || doc->sections.empty()) return "";
  return doc->sections.front()->analysisName;
}

}  // namespace

// --- the list -----------------------------------------------------------

DisplayDef* DisplayFind(const char* name) {
  // The record found still belongs to the list. DisplayInsert and DisplayDelete destroy list
  // nodes, so the pointer must not be kept across either; ApplyDisplay copies the record for that
  // reason.
  const ViewerContext* c = g_viewerContextSlot;
  for (SavedDisplay* s = c ? c->displays : nullptr; s; s = s->next)
    if (s->def && strcasecmp(s->name, name ? name : "") == 0) return s->def;
  return nullptr;
}

// Takes ownership of the display in every case: without a context it is deleted here. 1 means a
// display of the same name was replaced, 0 covers both a new entry and the case without a context.
int DisplayInsert(DisplayDef* display) {
  ViewerContext* c = g_viewerContextSlot;
  if (!c || !display) {
    delete display;
    return 0;
  }
  auto* node = new SavedDisplay(display->name.c_str(), display->analysis);
  node->def = display;
  // The list is kept sorted by name without regard to case. Working on the pointer that leads to a
  // node lets the head be replaced like any other: "b" goes between "A" and "C" because the walk
  // stops at the link to "C".
  SavedDisplay** link = &c->displays;
  while (*link && strcasecmp((*link)->name, node->name) < 0) link = &(*link)->next;
  if (*link && strcasecmp((*link)->name, node->name) == 0) {
    SavedDisplay* old = *link;
    // The new node takes over the rest of the list before the old one is deleted; afterwards
    // old->next could not be read.
    node->next = old->next;
    *link = node;
    delete old;
    return 1;
  }
  node->next = *link;
  *link = node;
  return 0;
}

int DisplayDelete(const char* name) {
  ViewerContext* c = g_viewerContextSlot;
  // Without a context the link itself is null, so it is tested before it is followed.
  for (SavedDisplay** link = c ? &c->displays : nullptr; link && *link; link = &(*link)->next) {
    if (strcasecmp((*link)->name, name ? name : "") != 0) continue;
    SavedDisplay* old = *link;
    *link = old->next;
    delete old;
    return 1;
  }
  return 0;
}

// Gives 0 whether the name was new or replaced an entry; the 1 of DisplayInsert is not passed on.
int DisplayReplaceByCapture(const char* name) {
  DisplayDef* d = CaptureDisplay(name);
  if (!d) return -1;
  DisplayInsert(d);
  return 0;
}

std::string DisplaySuffix(int analysis) { return Suffix(analysis); }

int CurrentAnalysisFlags() {
  int sections = 0;
  const std::string analysis = LoadedAnalysis(&sections);
  if (analysis.empty()) return 0;
  // The first letter of the analysis name picks the bit. With several sections the bit moves up by
  // three: "T" gives 4 for one section and 32 for two or more, which makes the six kinds that
  // Suffix knows.
  const int bit = analysis[0] == 'A' ? 1 : analysis[0] == 'D' ? 2 : analysis[0] == 'T' ? 4 : 0;
  return sections > 1 ? bit * 8 : bit;
}

std::vector<std::string> ListDisplayNames(int kinds, int* count, int* currentIndex, int* rows) {
  std::vector<std::string> names;
  const ViewerContext* c = g_viewerContextSlot;
  if (currentIndex) *currentIndex = -1;
  for (const SavedDisplay* s = c ? c->displays : nullptr; s; s = s->next) {
    // kinds is a mask: 36 lists the displays of kinds 4 and 32. A display of kind 0 would match no
    // mask.
    if (!(s->kind & kinds)) continue;
    // Taken before the name is added, so the size is the index the name is about to get in the
    // filtered list. It stays -1 when the current display is filtered out.
    if (currentIndex && strcasecmp(s->name, c->currentDisplayName) == 0) *currentIndex = static_cast<int>(names.size());
    names.push_back(std::string(s->name) + Suffix(s->kind));
  }
  if (count) *count = static_cast<int>(names.size());
  if (rows) *rows = std::max(1, static_cast<int>(names.size()));
  return names;
}

// --- the window -----------------------------------------------------------

DisplayDef* CaptureDisplay(const char* name) {
  const PlotWindowData* w = CurrentPlotData();
  // The caller owns the record and normally hands it to DisplayInsert. Without a plot window it
  // carries just the name and the analysis kind.
  auto* d = new DisplayDef;
  d->name = std::string(name ? name : "").substr(0, kDisplayNameLength);
  d->analysis = CurrentAnalysisFlags();
  // The kind comes from the loaded data, else from the context, else it is 4. It must not stay 0,
  // or ListDisplayNames could not list the display.
  if (d->analysis == 0 && g_viewerContextSlot) d->analysis = g_viewerContextSlot->displayKind;
  if (d->analysis == 0) d->analysis = 4;
  if (!w) return d;
  d->symbolMode = w->traceSymbols;
  d->traceColorMode = w->traceColorMode;
  d->markData = w->markDataPoints;
  d->activePlot = w->currentPlot;
  d->plotCount = w->plotCount;
  // The title stays unset when the window has none, so that ApplyDisplay can tell no title from an
  // empty one.
  if (w->title) d->title = w->title;
  const PlotWindow* window = WindowOf(*w);
  const CursorState* cs = g_plotCurrent.cursors;
  if (w->cursorsOn && cs) {
    DisplayCursors c;
    c.frozen = window ? window->frozen : 0;
    c.digits = window && window->options ? window->options->cursorNDigits.m_value : 6;
    for (int k = 0; k < 2; ++k) {
      const CursorRecord& r = cs->cursors[k];
      DisplayCursor& u = c.cursor[k];
      u.x = r.x;
      u.y = r.y;
      // A cursor counts as placed when it is on and has a plot. A plot number of -1 is stored as 0
      // below, which does no harm because this flag is then 0 and the number is not used.
      u.analog = r.analogOn != 0 && r.analogPlot >= 0;
      u.digital = r.digitalOn != 0 && r.digitalPlot >= 0;
      // The plot and trace the cursor really sits on, so that a restore
      // puts it back there.
      u.analogPlot = std::max(0, r.analogPlot);
      u.analogTrace = std::max(0, r.analogTrace);
      u.digitalPlot = std::max(0, r.digitalPlot);
      u.digitalTrace = std::max(0, r.digitalTrace);
    }
    d->cursors = c;
  }
  for (int i = 0; i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    // A skipped plot leaves a gap between the position in d->plots and the index stored in the
    // record. Digital and shadow records are therefore matched by index and not by position.
    if (!p || !p->xAxis) continue;
    DisplayPlot dp;
    dp.index = i;
    dp.ownXAxis = i == 0 || p->startsGroup;
    // A record has room for three y axes, and at least one is noted even when the plot reports
    // none.
    dp.yAxisCount = std::clamp<int>(p->yAxisCount, 1, 3);
    dp.currentYAxis = p->currentYAxis;
    CaptureXAxis(*p, &dp.xAxis);
    for (int j = 0; j < p->yAxisCount && j < 3; ++j)
      if (p->yAxes[j]) CaptureYAxis(*w, i, *p, j, &dp.yAxes[j]);
    d->plots.push_back(dp);
    // Under performance analysis the plot's former x axis lives on in the linked plot. It is
    // stored as a shadow with the same index, so that applying the display can set both axes.
    if (p->xAxis->performance && p->linkedPlots[0] && p->linkedPlots[0]->xAxis) {
      DisplayPlot shadow;
      shadow.index = i;
      CaptureXAxis(*p->linkedPlots[0], &shadow.xAxis);
      d->shadows.push_back(shadow);
    }
    if (p->digital && p->digital->traceCount > 0) {
      DisplayDigitalPlot g;
      g.plotIndex = i;
      g.nameLength = p->xAxis->digitalNameSize > 0 ? p->xAxis->digitalNameSize : 8;
      g.rowSize = p->digital->rows;
      g.percent = p->digital->percent;
      g.top = p->digital->firstTrace;
      g.current = p->digital->currentTrace;
      for (int k = 0; k < p->digital->traceCount; ++k) {
        // The definition is preferred because it is what TraceAdd gets on restore; the displayed
        // name stands in when there is none.
        const DigitalTrace* t = p->digital->traces[k];
        if (t) g.traces.push_back(t->definition ? t->definition : t->displayName ? t->displayName : "");
      }
      d->digital.push_back(g);
    }
  }
  return d;
}

namespace {

void CopyAxisSettings(const DisplayAxis& a, PlotAxis* axis, bool fourier) {
  axis->rangeMode = static_cast<std::int16_t>(a.rangeMode);
  axis->userMin = a.userMin;
  axis->userMax = a.userMax;
  axis->userUnit = a.refUnit;
  axis->logScale = static_cast<std::int16_t>(a.scale);
  axis->unit = a.unit;
  // The saved set is written for Fourier plots alone. Elsewhere the axis keeps the saved values it
  // has, and those in the record are ignored.
  if (fourier) {
    axis->savedRangeMode = static_cast<std::int16_t>(a.savedRangeMode);
    axis->savedUserMin = a.savedMin;
    axis->savedUserMax = a.savedMax;
    axis->savedLogScale = static_cast<std::int16_t>(a.savedScale);
    axis->savedUnit = a.savedUnit;
  }
}

// The count of trace expressions of d and of those that do not parse.
void TraceTest(const DisplayDef& d, int* total, int* failing) {
  *total = *failing = 0;
  for (const DisplayPlot& p : d.plots) {
    for (int j = 0; j < p.yAxisCount && j < 3; ++j) {
      for (const DisplayTrace& t : p.yAxes[j].traces) {
        // Goal-function entries are not plain trace expressions, so they enter neither count.
        // Digital traces are not counted either, as they are kept outside the y axes.
        if (t.evaluate) continue;
        ++*total;
        std::vector<PlotTrace*> made(static_cast<std::size_t>(std::max(1, MaxTracesPerAxis())));
        int count = 0;
        if (!TraceExprParse(&count, made.data(), nullptr, nullptr, t.expression.c_str(), 0, 0, 0)) ++*failing;
        // The parse is just a trial: whatever traces it made are freed again, also after a failure
        // that left some behind.
        for (int k = 0; k < count; ++k) TraceFree(made[static_cast<std::size_t>(k)]);
      }
    }
  }
}

// The first cursor reference of d that does not hold in the window, as
// its message's subject; "" when all hold.
std::string CursorReferenceFault(const DisplayDef& d, const PlotWindowData& w) {
  // Needs d.cursors to be set, which RestoreCursors checks first. The search stops at the first
  // fault, so the user sees one message even when both cursors are wrong.
  for (int k = 0; k < 2; ++k) {
    const DisplayCursor& u = d.cursors->cursor[k];
    const std::string n = std::to_string(k + 1);
    if (u.analog) {
      // The range is checked before the array is read: in a window of 2 plots, a stored plot 2
      // gives null and so "Analog plot for cursor 1" for the first cursor.
      const Plot* p = u.analogPlot >= 0 && u.analogPlot < w.plotCount ? w.plots[u.analogPlot] : nullptr;
      if (!p || p->digitalMode == kPlotDigitalOnly) return "Analog plot for cursor " + n;
      if (u.analogTrace < 0 || u.analogTrace >= PlotTraceTotal(p)) return "Analog trace for cursor " + n;
    }
    if (u.digital) {
      const Plot* p = u.digitalPlot >= 0 && u.digitalPlot < w.plotCount ? w.plots[u.digitalPlot] : nullptr;
      if (!p || !p->digital || p->digitalMode == kPlotAnalog) return "Digital plot for cursor " + n;
      if (u.digitalTrace < 0 || u.digitalTrace >= p->digital->traceCount) return "Digital trace for cursor " + n;
    }
  }
  return "";
}

// True when it left the live-update note in the status line.
bool RestoreCursors(const DisplayDef& d, PlotWindowData* w) {
  if (!d.cursors) return false;
  const std::string fault = CursorReferenceFault(d, *w);
  if (!fault.empty()) {
    char text[600];
    std::snprintf(text, sizeof text, deftext::kCursorsIgnored, fault.c_str(), d.name.c_str());
    Show(text);
    return false;
  }
  // Relies on ApplyDisplay having set the current plot already. Without an analog trace on that
  // plot the cursors are left off.
  const Plot* current = w->plots[w->currentPlot];
  if (!current || PlotTraceTotal(current) == 0) return false;
  if (GetPlotHost() && GetPlotHost()->DataRowsLimited()) {
    Status(deftext::kCursorsNotRestored);
    return true;
  }
  PlotWindow* window = WindowOf(*w);
  CursorState* cs = g_plotCurrent.cursors;
  if (!window || !cs) return false;
  if (window->options && window->options->cursorNDigits.m_value != d.cursors->digits) {
    window->options->cursorNDigits.m_value = d.cursors->digits;
    window->options->cursorNDigits.m_changed = 1;
  }
  // The cursors must be on before they can be stepped or moved, so a refusal ends the restore
  // here.
  if (!window->CursorCommand(1, 0)) return false;
  // Each cursor steps from trace to trace until it sits on its own, then
  // both go to their x values (the y taken from their traces).
  int steps = 0;
  // The number of analog traces in the window bounds the stepping: three plots with two traces
  // each allow 6 steps. The loop thus ends even if a cursor does not reach its trace.
  for (int i = 0; i < w->plotCount; ++i) steps += w->plots[i] ? PlotTraceTotal(w->plots[i]) : 0;
  for (int k = 0; k < 2; ++k) {
    const DisplayCursor& u = d.cursors->cursor[k];
    CursorRecord& r = cs->cursors[k];
    for (int n = 0; u.analog && n < steps && (r.analogPlot != u.analogPlot || r.analogTrace != u.analogTrace); ++n)
      window->CursorNextAnalogTrace(k, 1);
    // Digital positions are written directly, without stepping; CursorReferenceFault has already
    // checked that plot and trace exist.
    if (u.digital) {
      r.digitalPlot = u.digitalPlot;
      r.digitalTrace = u.digitalTrace;
    }
  }
  window->SetCursorXs(d.cursors->cursor[0].x, d.cursors->cursor[1].x);
  // The command is a toggle, so it is sent just when the window is not frozen yet.
  if (d.cursors->frozen && !window->frozen) window->ToggleFrozen();
  return false;
}

// Stops with -1 at the first plot, axis or view that cannot be made and leaves in the window what
// was built up to then. A single trace that fails does not stop it.
int ApplyPlots(const DisplayDef& d, PlotWindowData* w) {
  const DUzavuZer* doc = CurrentDocument();
  const bool severalFiles = doc && doc->dataFiles.size() > 1;
  const bool analogData = doc && !doc->analogTable.empty();
  for (std::size_t n = 0; n < d.plots.size(); ++n) {
    const DisplayPlot& dp = d.plots[n];
    const DisplayDigitalPlot* digital = nullptr;
    for (const DisplayDigitalPlot& g : d.digital)
      if (g.plotIndex == dp.index) digital = &g;
    // An empty digital area is dropped when there is analog data to show; without analog data it
    // is kept, so the plot still becomes a digital one.
    if (digital && digital->traces.empty() && analogData) digital = nullptr;
    bool hasAnalog = false;
    for (int j = 0; j < dp.yAxisCount && j < 3; ++j) hasAnalog = hasAnalog || !dp.yAxes[j].traces.empty();
    const int kind = !digital ? kPlotAnalog : hasAnalog ? kPlotBoth : kPlotDigitalOnly;
    if (n > 0) {
      // A new plot joins the previous plot's x axis; one that starts its
      // own then gets its own copy of it.
      Plot* previous = w->plots[w->currentPlot];
      // The previous plot is found through currentPlot, so each added plot must become the current
      // one for the next turn to continue from it.
      if (!PlotWindowAddPlot(previous->xAxis, previous->xVariable, 0, kind, 1, 0)) return -1;
      if (dp.ownXAxis && !PlotSeparateX(kind, 1)) return -1;
    } else if (kind == kPlotAnalog || w->plots[0]->digital) {
      // The first plot is the window's own: it shows digital rows only
      // when it has a digital area.
      w->plots[0]->digitalMode = static_cast<std::int16_t>(kind);
    }
    // The plot is addressed by its place in the window now, not by dp.index, which can differ when
    // plots were skipped during the capture.
    Plot* plot = w->plots[w->currentPlot];
    const int index = w->currentPlot;
    if (dp.ownXAxis && kind != kPlotDigitalOnly) {
      const char* shown = plot->xVariable && plot->xVariable->text ? plot->xVariable->text : "";
      // The stored text of a Fourier or performance view names the view's
      // own axis: such a view is made again over the first section's x
      // variable.
      std::string text = dp.xAxis.text;
      if (dp.xAxis.fourier || dp.xAxis.performance) text = SweepName(doc) ? SweepName(doc) : "";
      // The variable is set only if it differs from the one shown. With several data files a bare
      // name is tied to the first: "Time" becomes "Time@1", while a name that already holds "@"
      // stays as it is.
      if (!text.empty() && strcasecmp(shown, text.c_str()) != 0) {
        if (severalFiles && text.find('@') == std::string::npos) text += "@1";
        XAxisSetVariable(text.c_str(), 3);
      }
      if (dp.xAxis.restrict) XAxisRestrictData(dp.xAxis.restrictMin, dp.xAxis.restrictMax, kRestrictApplyUnchecked, 0);
      if (dp.xAxis.fourier && !FourierOn(index, 0)) return -1;
      if (dp.xAxis.performance) {
        std::string title;
        int kindOfStep = 0;
        double first = 0, last = 0;
        if (PerformanceAnalysisStart(index, 1, 0, &title, &kindOfStep, &first, &last) != 1) return -1;
        // Read again after the analysis started, so that the settings below go to the plot now in
        // the current place, whose linkedPlots[0] carries the former x axis.
        plot = w->plots[w->currentPlot];
      }
      // The axis settings come after the variable, the restriction and the view, so that none of
      // those steps can overwrite the stored range.
      CopyAxisSettings(dp.xAxis, plot->xAxis, dp.xAxis.fourier != 0);
      // The shadow keeps the x axis the plot had before its performance
      // analysis.
      for (const DisplayPlot& shadow : d.shadows)
        if (shadow.index == dp.index && dp.xAxis.performance && plot->linkedPlots[0] && plot->linkedPlots[0]->xAxis)
          CopyAxisSettings(shadow.xAxis, plot->linkedPlots[0]->xAxis, false);
    }
    for (int j = 0; j < dp.yAxisCount && j < 3; ++j) {
      if (j > 0) {
        YAxisAdd();
        // YAxisAdd's outcome is judged by the axis count: for the second axis (j = 1) the plot
        // must now have at least 2. Going on without it would use a y axis that does not exist.
        if (plot->yAxisCount <= j) {
          Show(deftext::kNoAxisMemory);
          return -1;
        }
      }
      // TraceAdd gets the plot but no axis, so the axis has to be made current before its traces
      // are added.
      plot->currentYAxis = static_cast<std::int16_t>(j);
      const DisplayAxis& a = dp.yAxes[j];
      CopyAxisSettings(a, plot->yAxes[j], dp.xAxis.fourier != 0);
      if (!a.text.empty()) {
        std::free(plot->yAxisTitles[j]);
        plot->yAxisTitles[j] = PlotStrDup(a.text.c_str());
      }
      for (const DisplayTrace& t : a.traces) {
        if (!t.evaluate) {
          TraceAdd(index, t.expression.c_str(), 0, t.traceLimit, 0);
          continue;
        }
        // A goal-function result is made again from its expression; one
        // without a value is left out.
        std::string shown;
        const double value = GoalExprEvaluate(t.expression.c_str(), &shown, 1);
        if (value < kMissingValue) GoalResultShow(shown.c_str(), value, 1);
      }
      for (const DisplayLabel& l : a.labels) {
        PlotLabel label{};
        label.kind = l.kind;
        label.plot = index;
        label.yAxis = j;
        label.userLabel = 1;
        label.text = l.kind == kLabelText ? PlotStrDup(l.text.c_str()) : nullptr;
        // The start point goes into both coordinate pairs because text labels read x and y, while
        // the other kinds read x1 and y1.
        label.x = l.startX;
        label.y = l.startY;
        label.x1 = l.startX;
        label.y1 = l.startY;
        label.x2 = l.endX;
        label.y2 = l.endY;
        label.groupId = l.groupId;
        label.inclination = l.inclination;
        // The label list takes over the copied text when it accepts the label; when it refuses,
        // the copy is freed here. For the other kinds the pointer is null and freeing it does
        // nothing.
        if (!LabelListAdd(label)) std::free(label.text);
      }
    }
    // Undoes the axis switching of the loop above. A stored axis 2 on a plot that has just one
    // axis becomes 0.
    plot->currentYAxis = static_cast<std::int16_t>(std::clamp(dp.currentYAxis, 0, plot->yAxisCount - 1));
    if (digital && plot->digital) {
      // Each name goes behind the digital traces added before it.
      for (const std::string& name : digital->traces) TraceAdd(index, name.c_str(), 0, 0, 0);
      // The row settings are written after the names are added, so that nothing TraceAdd does to
      // them remains.
      plot->xAxis->digitalNameSize = static_cast<std::int16_t>(digital->nameLength);
      plot->digital->rows = digital->rowSize;
      plot->digital->percent = digital->percent;
      plot->digital->firstTrace = digital->top;
      plot->digital->currentTrace = digital->current;
    }
  }
  return 0;
}

}  // namespace

// Mode 0 clears the window and announces the restore, 1 clears it without the note, and 2 builds
// on the window as it is. A check of 0 skips the tests, 1 makes them all, and 2 tests the analysis
// type and returns without touching the window.
int ApplyDisplay(const char* name, int mode, int check) {
  const DisplayDef* found = DisplayFind(name);
  if (!found) {
    Show(deftext::kNoSuchDisplay);
    return -1;
  }
  const DisplayDef d = *found;  // the list may change while it is applied
  if (check) {
    int sections = 0;
    const std::string analysis = LoadedAnalysis(&sections);
    // Kinds from 8 up mean several sections: 32 / 8 gives 4 and so the letter "T", and at least
    // two sections must be loaded for it to fit.
    const int bits = d.analysis >= 8 ? d.analysis / 8 : d.analysis;
    const char letter = bits == 1 ? 'A' : bits == 2 ? 'D' : 'T';
    if (analysis.empty() || analysis[0] != letter || (d.analysis >= 8 && sections < 2)) {
      Show(deftext::kWrongAnalysis);
      return -1;
    }
    if (check == 2) return 0;
  }
  PlotWindowData* w = CurrentPlotData();
  if (d.plotCount > 0 && d.plots.empty()) return -1;
  if (!w || w->plotCount == 0) {
    Show(deftext::kNoAnalogData);
    return -1;
  }
  if (check) {
    const DUzavuZer* doc = CurrentDocument();
    bool digitalTraces = false;
    for (const DisplayDigitalPlot& g : d.digital) digitalTraces = digitalTraces || !g.traces.empty();
    if (digitalTraces && (!doc || doc->digitalTable.empty())) {
      Show(deftext::kNoDigitalData);
      return -1;
    }
    int total = 0, failing = 0;
    TraceTest(d, &total, &failing);
    if (failing > 0) {
      char text[200];
      std::snprintf(text, sizeof text, deftext::kTracesMissing, failing, total);
      // Without a host nobody can agree to go on, so missing traces then refuse the display. This
      // is the last exit before the window is changed.
      if (!GetPlotHost() || GetPlotHost()->MessageBoxOkCancel("Zovad", text, nullptr, 1) != 1) return -1;
    }
  }
  if (mode != 2) {
    if (PlotWindow* window = WindowOf(*w); window && w->cursorsOn) window->CursorCommand(0, 0);
    for (int i = 0; i < w->plotCount; ++i)
      if (w->plots[i] && w->plots[i]->xAxis && w->plots[i]->xAxis->xMode == kXModeFourier) FourierOff(i, 0);
    // PerformanceAnalysisEnd takes no plot argument, so the first plot is made current before the
    // call.
    w->currentPlot = 0;
    if (w->plots[0] && w->plots[0]->xAxis && w->plots[0]->xAxis->performance) PerformanceAnalysisEnd();
    LabelsDeletePlot(-1, -1, 0);
    w->currentPlot = 0;
    PlotWindowReset();
  }
  if (mode == 0) {
    char text[200];
    std::snprintf(text, sizeof text, deftext::kRestoring, d.name.c_str());
    Status(text);
  }
  const int result = ApplyPlots(d, w);
  // Carried out even when ApplyPlots failed, so that the window is left with a valid current plot:
  // a stored 5 in a window of 2 plots becomes 1. It has to come before RestoreCursors, which looks
  // at the current plot.
  w->currentPlot = static_cast<std::int16_t>(std::clamp(d.activePlot, 0, w->plotCount - 1));
  w->traceSymbols = d.symbolMode;
  w->markDataPoints = static_cast<std::int16_t>(d.markData);
  w->traceColorMode = static_cast<std::int16_t>(d.traceColorMode);
  std::free(w->title);
  w->title = d.title ? PlotStrDup(d.title->c_str()) : nullptr;
  // Cursors refer to plots and traces by number, so they are restored only if all plots were made.
  const bool liveNote = result == 0 && RestoreCursors(d, w);
  if (WindowOf(*w)) PlotWindowLayout();
  // The live-update note of RestoreCursors must stay readable; otherwise the restoring text is
  // cleared.
  if (!liveNote) Status("");
  return result;
}

int RestoreDisplayByName(const char* name) {
  // Captured before the window is reset but inserted after the restore. Inserted earlier, it would
  // replace the stored display of that name, and restoring kLastDisplay itself would bring back
  // the present window.
  DisplayDef* before = CaptureDisplay(kLastDisplay);
  const int result = ApplyDisplay(name, 0, 1);
  // Whatever the restore made of the window, the window before it can be
  // had back.
  DisplayInsert(before);
  if (g_viewerContextSlot) SetCurrentDisplayName(g_viewerContextSlot, name);
  return result;
}

int SaveLastSession() {
  const PlotWindowData* w = CurrentPlotData();
  // 1 means there was nothing to save; a window without traces does not replace the session stored
  // earlier.
  if (!w || !WindowHasTrace(*w)) return 1;
  Status(deftext::kSavingLastSession);
  int result = 0;
  // The list is updated first because UpdatePrbFile is given just the name of the display, not the
  // record.
  if (DisplayReplaceByCapture(kLastSession) != 0) result = -2;
  const ViewerContext* c = g_viewerContextSlot;
  const char* path = c ? c->localSettingsFile : nullptr;
  // Without a local settings file the session is kept in memory alone, and that counts as success.
  if (result == 0 && path && *path) {
    if (UpdatePrbFile(path, kPrbDisplays, kLastSession, kPrbSave) < 0) result = -2;
    // The display before the last restore is written too, if there is one, and only after the
    // session itself was written.
    if (result == 0 && DisplayFind(kLastDisplay) && UpdatePrbFile(path, kPrbDisplays, kLastDisplay, kPrbSave) < 0)
      result = -2;
  }
  Status("");
  return result;
}

// Rebuilds the window from its own capture under a temporary name, with no checks, questions or
// restoring note. ApplyDisplay works on a copy, and the entry is removed whatever the result, so
// it does not turn up in the display list.
int DisplayReconfigure() {
  if (DisplayReplaceByCapture("Reconfig") != 0) return -1;
  const int result = ApplyDisplay("Reconfig", 1, 0);
  DisplayDelete("Reconfig");
  return result;
}
