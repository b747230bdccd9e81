// The traces of the stimuli in the editor's plot windows. A stimulus is
// shown as an analog trace (its entry in a plot's analog table) or as a
// digital row (its row entry), in any number of plots and windows. These
// operations keep every such trace in step with its stimulus around a
// change: erase before it, draw again after it, rename, remove when the
// stimulus is deleted, hand the traces over to another stimulus, and
// collect what needs a repaint. The edit commands and dialogs call them;
// nothing else touches a window's stimulus traces.
//
// Each visits the plot windows in the order of the window list and answers
// how many traces and rows of the stimulus it found (16 bits). With an
// owner library given, windows of other libraries are skipped; without
// one, the library of the first window showing the stimulus becomes the
// filter for the rest. A null stimulus answers 0. Afterwards the first
// window of the list is current again.
#pragma once

#include <cstdint>

class stimBase;
class stimLibrary;

// Repaint flags of a window state (stimWindowState::repaintFlags).
constexpr std::uint32_t kRepaintNames = 0x1;          // trace names changed
constexpr std::uint32_t kRepaintDigitalName = 0x2;    // a shown row got a new name
constexpr std::uint32_t kRepaintAnalog = 0x4;         // analog traces changed
constexpr std::uint32_t kRepaintDigital = 0x8;        // a shown row changed or went

// Takes the stimulus's traces and shown rows off the screen.
int StimPlotEraseTraces(stimBase* stimulus, stimLibrary* owner);
// Draws them again from the changed stimulus; a plot whose axes the
// stimulus no longer fits is fitted and drawn again as a group, a window
// whose x range changed is repainted whole.
int StimPlotRedrawTraces(stimBase* stimulus, stimLibrary* owner);
// The windows of owner (every window without one), or only those with
// repaint flags: names only redraws the legends, anything else repaints the
// window; the flags are cleared. The number of windows repainted whole.
int StimPlotRepaintWindows(stimLibrary* owner, bool onlyMarked);
// The stimulus deleted: its traces and rows taken out of every plot.
int StimPlotRemoveTraces(stimBase* stimulus, stimLibrary* owner);
// Every trace and row of the stimulus takes its current name.
int StimPlotRenameTraces(stimBase* stimulus, stimLibrary* owner);
// Every trace and row of previous shows replacement instead; a plot keeps
// one trace of replacement (the lowest). 0 unless both are given.
int StimPlotReplaceStimulus(stimBase* replacement, stimBase* previous, stimLibrary* owner);
// Sets the repaint flags of every window showing the stimulus (nothing is
// drawn).
int StimPlotMarkChanged(stimBase* stimulus, stimLibrary* owner);

// The same on the current window only, as the dialogs call them: erase,
// draw again, and mark for a repaint (the window repainted once marked).
int eraseStimulusTraces(stimBase* stimulus);
int redrawStimulusTraces(stimBase* stimulus);
int repaintStimulusPlots(stimBase* stimulus);
