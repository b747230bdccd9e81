// The editor's document: the state of one stimulus plot window. It ties the
// open stimulus library to the plots of the window that show its stimuli:
// for each of up to twenty plots the stimuli drawn as analog traces (by
// trace position over the plot's y axes, as PlotTraceAt counts) and as
// digital rows, and that plot's axis limits. Window New makes a further
// view of the same library (copyView): the views of one library are linked
// in a list, each with tables of its own; the library goes with the last
// view that holds it.
//
// Every state made is also in the program's list of states, the one whose
// window was activated last at its head: that one is the current state,
// the one the menu commands work on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plot/model/plot_records.h"
#include "tivak/view/stim_edit_stack.h"
#include "tivak/view/transition_tool.h"

class stimBase;
class stimLibrary;
class stimRepeat;
class PlotWindow;

// Rows a plot of a stimulus window can hold, analog and digital.
constexpr int kStimRowLimit = 75;

// Bit 0 of a digital row's flags: the row draws the bars of its repeats.
constexpr std::uint32_t kStimRowShowRepeats = 0x1;

// One digital row of a plot: the stimulus it shows, the radix its values
// are written in (kRadixHex ... of tivak/model/stim_options.h; 0: the row
// is drawn as a signal, a multi-bit value then in binary) and its flags.
struct stimRowEntry {
  stimBase* stimulus = nullptr;
  std::int32_t radix = 0;
  std::uint32_t flags = 0;
};

// A plot's limits: the resolutions the plot is edited in, what its stimuli
// span (the latest end time, the value range) and how far the axes may be
// scrolled and zoomed out (the universe), with the switch that widens the
// universe around the data by itself.
struct stimPlotLimits {
  double xResolution = 0;
  double yResolution = 0;
  double dataXMax = 0;
  double dataYMax = 0;
  double dataYMin = 0;
  double xUniverseMax = 0;
  double yUniverseMax = 0;
  double yUniverseMin = 0;
  std::int16_t autoUniverse = 1;
};

// One plot's share of the document: its stimulus tables (empty until the
// plot is made: allocateTables) and its limits.
struct stimPlotState {
  std::vector<stimBase*> analog;
  std::vector<stimRowEntry> digital;
  stimPlotLimits limits;

  bool allocated() const { return !analog.empty(); }
  // kStimRowLimit empty analog slots and digital rows (each row's repeat
  // bit cleared).
  void allocateTables();
  void freeTables();
};

class stimWindowState {
 public:
  // An empty state: no library, no path, empty tables, the resolutions from
  // the editor's settings (minXresolution, minYresolution; raised to the
  // floor 1e-15 when smaller, which corrects the setting too), limits 0 and
  // the automatic universe on. Entered at the head of the program's list.
  stimWindowState();
  // Unlinks the state from its library's views and from the program's list.
  ~stimWindowState();
  stimWindowState(const stimWindowState&) = delete;
  stimWindowState& operator=(const stimWindowState&) = delete;

  // A further view of other's library: the same library, path, limits and
  // per-plot stimuli (tables of its own), linked after other in the list of
  // views.
  static std::unique_ptr<stimWindowState> copyView(stimWindowState& other);

  // Keeps the path and the part of it before its last separator ('\\' or
  // '/'); null or "" clears both (an untitled window).
  void setPath(const char* path);
  const std::string& path() const { return m_path; }
  const std::string& directory() const { return m_directory; }
  // The file's name with its extension and without its directory ("" for
  // an untitled window).
  std::string fileName() const;

  // The library (shared by the views of one library).
  stimLibrary* library() const { return m_library.get(); }
  void setLibrary(std::shared_ptr<stimLibrary> library) { m_library = std::move(library); }
  // Gives the library up; the last view to do so deletes it.
  void releaseLibrary() { m_library.reset(); }
  // The other views of the same library (the list of views, both ways).
  stimWindowState* nextView() const { return m_nextView; }
  stimWindowState* previousView() const { return m_previousView; }
  // How many views (this one included) show this state's library.
  int viewCount() const;

  // The library's modified mark (no library: never modified). A change of
  // it is told to the application manager (the file's mark bit 1 set or
  // cleared, by path) and shown in the titles of the library's windows
  // (" *" while modified).
  void setModified(bool on);
  bool isModified() const;
  // Every window of this library's views takes its library title again.
  void refreshTitles() const;

  // The tables and limits of plot index (0 .. kMaxPlots - 1).
  stimPlotState& plot(int index) { return m_plots[clampPlot(index)]; }
  const stimPlotState& plot(int index) const { return m_plots[clampPlot(index)]; }
  // Moves plot a's tables and limits to place b, shifting the plots between
  // by one place: in every state whose plot window records are the engine's
  // current ones.
  static void movePlot(int a, int b);

  // Makes this state's plot window: the state activated, fresh window
  // records made current, the first plot built on them (createFirstPlot
  // with flag; the host makes the window), the window owning the records,
  // laid out and marked for drawing. 1; 0 when the window cannot be made
  // (nothing of it is left; the records current before are again).
  int createPlotWindow(int flag);

  // The stimulus drawn as trace position of plot index, or null.
  stimBase* analogAt(int plotIndex, int position) const;
  // The first free analog slot of a plot (-1 when full or not allocated).
  int freeAnalogSlot(int plotIndex) const;
  int freeDigitalSlot(int plotIndex) const;

  // The window's records (the plot window's; none before it is made).
  PlotWindowData* records = nullptr;
  PlotWindow* window = nullptr;
  // The time and value resolutions of the window.
  double timeResolution = 0;
  double valueResolution = 0;
  // While off, nothing of the window is drawn.
  bool drawing = true;
  // The repeat loop of a digital row the user selected, or null.
  stimRepeat* selectedRepeat = nullptr;
  // What changed since the window was last repainted (tivak/view/
  // stim_traces.h: kRepaint...), cleared by the repaint.
  std::uint32_t repaintFlags = 0;
  // The window's interactive edits (the top one gets the mouse).
  StimEditStack edits;
  // The drag of the window's selected transitions, for as long as the
  // window is.
  transitionTool transitions;

  // --- the program's list of states ---
  static stimWindowState* first();
  stimWindowState* next() const { return m_next; }
  // The head of the list: the state whose window was activated last.
  static stimWindowState* current();
  // Moves state to the head of the list (its window was activated).
  static void activate(stimWindowState* state);
  // The state whose window has these records, or null.
  static stimWindowState* ofRecords(const PlotWindowData* records);
  static int count();

 private:
  static int clampPlot(int index);
  void linkIntoProgram();
  void unlinkFromProgram();

  std::shared_ptr<stimLibrary> m_library;
  std::string m_path;
  std::string m_directory;
  stimPlotState m_plots[kMaxPlots];
  stimWindowState* m_nextView = nullptr;
  stimWindowState* m_previousView = nullptr;
  stimWindowState* m_next = nullptr;
  stimWindowState* m_previous = nullptr;
};
