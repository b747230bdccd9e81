// The Stimulus menu: New, Get, Copy, Remove, Rename, Change_Type and the
// select command that command files and other programs use (also under the
// word Trace), over the current window's library and plot, with the
// operations they share: adding listed stimuli to a plot, selecting a row by
// name and opening the edit dialog that fits a stimulus kind.
#pragma once

#include <string>

#include "tivak/commands/stimulus_list.h"

class stimBase;
class tvMenu;

// The axis argument of selectStimulusByName naming the digital rows.
constexpr int kSelectDigitalRows = -1;

// Adds the stimuli of list (pairs, as parseStimulusToken takes them) to plot
// plotIndex of the current window: analog ones as traces, digital ones as
// rows, each at most once; with warn, a bus of another width (8007) and a
// full plot (8062) are reported. The number of pairs handled; firstRow and
// firstStimulus (when given) the row and stimulus of the one pair when
// exactly one was handled, else -1 and null.
int addStimuliToPlot(int plotIndex, const std::string& list, bool warn, int* firstRow, stimBase** firstStimulus);

// Selects the row of plot plotIndex showing a stimulus named name (case
// ignored): the digital rows first, then y axis yAxis's traces (an axis
// index from 0, or kSelectDigitalRows for the rows only). add keeps the
// rows selected before; received passes over inactive rows. Whether a row
// was selected.
bool selectStimulusByName(int plotIndex, int yAxis, const std::string& name, bool add, bool received);

// Opens the edit dialog of stimulus's kind on it (plot plotIndex, row row):
// 1 OK, 2 Cancel; a kind without a dialog says so (8025) and answers 2.
int editStimulus(stimBase* stimulus, int plotIndex, int row);

// Registers the Stimulus commands (4609 to 4614, 4659, 4660) with menu, and
// takes them away again.
void installStimulusCommands(tvMenu& menu);
void uninstallStimulusCommands(tvMenu& menu);
