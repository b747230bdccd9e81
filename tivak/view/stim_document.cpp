// The editor's document: the window states, their views of one library and
// the program's list of them.
#include "tivak/view/stim_document.h"

#include <algorithm>

#include "common/ipcclient.h"
#include "plot/window/plot_window.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/first_plot.h"
#include "tivak/view/stim_plot_window.h"
#include "winlayer/wl_plot_window.h"

namespace {

// The application manager's mark bit of a file that differs from its
// library in memory.
constexpr int kFileMarkModified = 1;

// The program's list of states, the one activated last at its head.
stimWindowState* g_stateHead = nullptr;

// A resolution setting below the floor is raised to it, in the setting too
// (so that the next save writes the corrected value).
double resolutionFrom(CRealSetting* setting, double fallback) {
  if (!setting) return std::max(fallback, kStimResolutionFloor);
  // The negated comparison also catches a NaN setting, which compares false with everything and
  // would pass a plain less-than test.
  if (!(setting->m_value >= kStimResolutionFloor)) {
    setting->m_value = kStimResolutionFloor;
    setting->m_changed = 1;
  }
  return setting->m_value;
}

}  // namespace

void stimPlotState::allocateTables() {
  // The assign calls replace whatever the tables held, so calling this on a filled plot drops its
  // entries. A null stimulus is what marks a slot as free for freeAnalogSlot and freeDigitalSlot.
  analog.assign(kStimRowLimit, nullptr);
  digital.assign(kStimRowLimit, stimRowEntry{});
  for (stimRowEntry& row : digital) row.flags &= ~kStimRowShowRepeats;
}

void stimPlotState::freeTables() {
  // An empty analog table is what makes allocated() answer false. The limits are left as they are.
  analog.clear();
  analog.shrink_to_fit();
  digital.clear();
  digital.shrink_to_fit();
}

stimWindowState::stimWindowState() {
  stimOptions* options = stimEditorOptions();
  // The settings' defaults when the program has no options object.
  const double xResolution = resolutionFrom(options ? &options->minXresolution : nullptr, 1e-9);
  const double yResolution = resolutionFrom(options ? &options->minYresolution : nullptr, 1e-9);
  for (stimPlotState& p : m_plots) {
    p.limits = stimPlotLimits{};
    p.limits.xResolution = xResolution;
    p.limits.yResolution = yResolution;
  }
  timeResolution = xResolution;
  valueResolution = yResolution;
  // Linking puts the new state at the head of the list, so constructing a state also makes it the
  // current one.
  linkIntoProgram();
}

stimWindowState::~stimWindowState() {
  // The two neighbouring views are joined to each other, so the list of views stays whole when one
  // in the middle goes. The shared library pointer is released only after this body, with the
  // members.
  if (m_previousView) m_previousView->m_nextView = m_nextView;
  if (m_nextView) m_nextView->m_previousView = m_previousView;
  m_previousView = m_nextView = nullptr;
  unlinkFromProgram();
}

std::unique_ptr<stimWindowState> stimWindowState::copyView(stimWindowState& other) {
  auto copy = std::make_unique<stimWindowState>();
  copy->m_library = other.m_library;
  copy->m_path = other.m_path;
  copy->m_directory = other.m_directory;
  // The tables are copied but their entries point to the same stimuli, so an edit of a stimulus
  // shows in both views while a change of a slot stays in one. Window, records, edits and selected
  // repeat keep the defaults of a new state.
  for (int i = 0; i < kMaxPlots; ++i) copy->m_plots[i] = other.m_plots[i];
  copy->timeResolution = other.timeResolution;
  copy->valueResolution = other.valueResolution;
  copy->m_previousView = &other;
  // The copy takes over other's old successor before that link is overwritten: views A, B become
  // A, copy, B.
  copy->m_nextView = other.m_nextView;
  if (other.m_nextView) other.m_nextView->m_previousView = copy.get();
  other.m_nextView = copy.get();
  return copy;
}

void stimWindowState::setPath(const char* path) {
  if (!path || !*path) {
    m_path.clear();
    m_directory.clear();
    return;
  }
  m_path = path;
  const std::size_t cut = m_path.find_last_of("\\/");
  m_directory = cut == std::string::npos ? std::string() : m_path.substr(0, cut);
}

std::string stimWindowState::fileName() const {
  // The colon counts as a separator here but not in setPath: "C:a.x" gives the name "a.x" and an
  // empty directory.
  const std::size_t cut = m_path.find_last_of("\\/:");
  return cut == std::string::npos ? m_path : m_path.substr(cut + 1);
}

int stimWindowState::viewCount() const {
  int n = 1;
  for (const stimWindowState* s = m_previousView; s; s = s->m_previousView) ++n;
  for (const stimWindowState* s = m_nextView; s; s = s->m_nextView) ++n;
  return n;
}

void stimWindowState::setModified(bool on) {
  // Not only on a change of the library's mark: a save clears that mark
  // itself, and the hub's mark and the titles are to follow it then too.
  if (!m_library) return;
  // The library's mark has to be set before refreshTitles, which reads it back through isModified.
  m_library->setModified(on);
  if (!m_path.empty()) {
    if (on)
      IpcLockFile(m_path.c_str(), kFileMarkModified);
    else
      IpcUnlockFile(m_path.c_str(), kFileMarkModified);
  }
  refreshTitles();
}

void stimWindowState::refreshTitles() const {
  const stimWindowState* first = this;
  while (first->m_previousView) first = first->m_previousView;
  const bool modified = isModified();
  for (const stimWindowState* s = first; s; s = s->m_nextView) {
    // The cast gives null for a view without a window as well as for a window of another type, and
    // both are skipped.
    auto* shown = dynamic_cast<stimPlotWindow*>(s->window);
    if (!shown) continue;
    // Each window keeps the title the commands gave it (the file's name,
    // "(untitled)", a Window Title text): only the mark changes.
    std::string base = shown->titleText ? shown->titleText : "";
    // An earlier mark is cut off first, "a.x *" back to "a.x", so that repeated calls don't pile
    // up marks.
    if (base.size() >= 2 && base.compare(base.size() - 2, 2, " *") == 0) base.resize(base.size() - 2);
    if (base.empty()) base = s->m_path;
    shown->setLibraryTitle(base.c_str(), 0, modified);
  }
}

bool stimWindowState::isModified() const { return m_library && m_library->modified(); }

// An index out of range lands on the nearest plot, so plot(-1) is plot 0, whereas analogAt and the
// free slot searches reject it.
int stimWindowState::clampPlot(int index) { return std::clamp(index, 0, kMaxPlots - 1); }

void stimWindowState::movePlot(int a, int b) {
  if (a < 0 || b < 0 || a >= kMaxPlots || b >= kMaxPlots || a == b) return;
  const PlotWindowData* records = CurrentPlotData();
  for (stimWindowState* s = g_stateHead; s; s = s->m_next) {
    if (!records || s->records != records) continue;
    // Plot a is lifted out, the plots between close the gap and it goes in at b: with a = 1 and b
    // = 3, the order 0 1 2 3 becomes 0 2 3 1.
    stimPlotState moving = std::move(s->m_plots[a]);
    if (a < b)
      for (int i = a; i < b; ++i) s->m_plots[i] = std::move(s->m_plots[i + 1]);
    else
      for (int i = a; i > b; --i) s->m_plots[i] = std::move(s->m_plots[i - 1]);
    s->m_plots[b] = std::move(moving);
  }
}

int stimWindowState::createPlotWindow(int flag) {
  // createFirstPlot works on the current state and the current records, so both must be this
  // window's before it is called.
  activate(this);
  auto* data = new PlotWindowData;
  auto* cursorRecord = new CursorState;
  PlotWindowData* beforeData = g_plotCurrent.windowData;
  CursorState* beforeCursors = g_plotCurrent.cursors;
  g_plotCurrent.windowData = data;
  g_plotCurrent.cursors = cursorRecord;
  createFirstPlot(flag);
  // createFirstPlot returns nothing; whether it succeeded is read from the records it filled.
  PlotWindow* made = data->plotCount > 0 && data->plots[0] ? data->plots[0]->window : nullptr;
  auto* owner = dynamic_cast<wlPlotWindow*>(made);
  // The records are freed while they are still the current ones, and deleted only after the
  // previous pair is back, so g_plotCurrent is never left pointing at deleted objects.
  if (!owner || owner->creationFailed) {
    // The window's plots go first (the first one takes the window along).
    freePlotWindowRecords(data);
    g_plotCurrent.windowData = beforeData;
    g_plotCurrent.cursors = beforeCursors;
    delete data;
    delete cursorRecord;
    // createFirstPlot may already have stored these two pointers, which would now dangle. The
    // state itself stays at the head of the list.
    records = nullptr;
    window = nullptr;
    for (stimPlotState& p : m_plots) p.freeTables();
    return 0;
  }
  // From here the window holds the records as their owner; the state's own pointers only refer to
  // them.
  owner->ownedData = data;
  owner->ownedCursors = cursorRecord;
  records = data;
  window = owner;
  owner->MakeRecordsCurrent();
  owner->Relayout();
  owner->Invalidate();
  return 1;
}

stimBase* stimWindowState::analogAt(int plotIndex, int position) const {
  if (plotIndex < 0 || plotIndex >= kMaxPlots) return nullptr;
  const std::vector<stimBase*>& table = m_plots[plotIndex].analog;
  // A plot without tables has size 0, so this check answers null for it too.
  if (position < 0 || position >= static_cast<int>(table.size())) return nullptr;
  return table[static_cast<std::size_t>(position)];
}

int stimWindowState::freeAnalogSlot(int plotIndex) const {
  if (plotIndex < 0 || plotIndex >= kMaxPlots) return -1;
  const std::vector<stimBase*>& table = m_plots[plotIndex].analog;
  auto it = std::find(table.begin(), table.end(), nullptr);
  return it == table.end() ? -1 : static_cast<int>(it - table.begin());
}

int stimWindowState::freeDigitalSlot(int plotIndex) const {
  if (plotIndex < 0 || plotIndex >= kMaxPlots) return -1;
  const std::vector<stimRowEntry>& table = m_plots[plotIndex].digital;
  // Only the stimulus decides whether a row is free; its radix and flags are not looked at.
  auto it = std::find_if(table.begin(), table.end(), [](const stimRowEntry& e) { return !e.stimulus; });
  return it == table.end() ? -1 : static_cast<int>(it - table.begin());
}

void stimWindowState::linkIntoProgram() {
  // Both links are overwritten, so a state already in the list must be unlinked first, as activate
  // does.
  m_previous = nullptr;
  m_next = g_stateHead;
  if (g_stateHead) g_stateHead->m_previous = this;
  g_stateHead = this;
}

void stimWindowState::unlinkFromProgram() {
  if (m_previous) m_previous->m_next = m_next;
  if (m_next) m_next->m_previous = m_previous;
  // When the head leaves, the next state in the list becomes the current one.
  if (g_stateHead == this) g_stateHead = m_next;
  m_previous = m_next = nullptr;
}

stimWindowState* stimWindowState::first() { return g_stateHead; }
stimWindowState* stimWindowState::current() { return g_stateHead; }

void stimWindowState::activate(stimWindowState* state) {
  if (!state || state == g_stateHead) return;
  state->unlinkFromProgram();
  state->linkIntoProgram();
}

stimWindowState* stimWindowState::ofRecords(const PlotWindowData* records) {
  // States whose window is not made yet have null records, and a null argument would match the
  // first of them.
  if (!records) return nullptr;
  for (stimWindowState* s = g_stateHead; s; s = s->m_next)
    if (s->records == records) return s;
  return nullptr;
}

int stimWindowState::count() {
  int n = 0;
  for (stimWindowState* s = g_stateHead; s; s = s->m_next) ++n;
  return n;
}
