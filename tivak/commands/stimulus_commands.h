// The Stimulus menu: New, Get, Copy, Remove, Rename, Change_Type and the
// select command that command files and other programs use (also under the
// word Trace), over the current window's library and plot, with the
// operations they share: adding listed stimuli to a plot, selecting a row by
// name and opening the edit dialog that fits a stimulus kind.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tivak/commands/stimulus_list.h"

class stimBase;
class stimLibrary;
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

// The dialogs the commands run, given by the program (tivak/dialogs); a
// dialog not given says that it is not available in this program. Each
// replays its lines from the playing source and records them itself.
//
// The new-stimulus and change-type dialog: family 0 both, 1 analog, 2
// digital; changing the stimulus whose type changes (null for New).
class tvNewStimulusDialog {
 public:
  virtual ~tvNewStimulusDialog() = default;
  virtual void restrictFamily(int family) = 0;
  // The stimulus line ("NAME KIND") put back before a run, read after it.
  virtual void setLine(const std::string& line) = 0;
  virtual std::string line() const = 0;
  // 1 OK, 2 Cancel.
  virtual int run() = 0;
  // After OK: the name, the kind (10 ANALOG, 11 DIGITAL for a family word
  // alone) and the library's stimulus of that name, if any.
  virtual std::string name() const = 0;
  virtual int kind() const = 0;
  virtual stimBase* existing() const = 0;
  // The stimulus the answer describes (the caller's), or null.
  virtual std::unique_ptr<stimBase> createStimulus() = 0;
};
struct tvStimulusDialogs {
  std::function<std::unique_ptr<tvNewStimulusDialog>(int family, bool nameEditable, stimBase* changing)>
      newStimulus;
  // The get-stimulus dialog over library (caption null: its own; family 0
  // both, 1 analog, 2 digital): 1 with *answer the stimulus list, or 2.
  std::function<int(stimLibrary& library, const char* caption, int family, std::string* answer)> getStimulus;
  // Renames stimulus of library (null: the series the playing source's
  // lines give): 1, 2 or 702 (No); *renamed counts the renames.
  std::function<int(stimLibrary& library, stimBase* stimulus, int* renamed)> rename;
  // The edit dialogs of a CLOCK, of a STIM or BUS row, of an analog kind:
  // 1 OK, 2 Cancel.
  std::function<int(stimBase* stimulus, int plotIndex)> editClock;
  std::function<int(int plotIndex, int row)> editBus;
  std::function<int(stimBase* stimulus, int plotIndex)> editAttributes;
};
void useStimulusDialogs(const tvStimulusDialogs& dialogs);
// The program's dialogs (tivak/dialogs), and the same given to the commands.
tvStimulusDialogs programStimulusDialogs();
void useProgramStimulusDialogs();

// Registers the Stimulus commands (4609 to 4614, 4659, 4660) with menu, each
// whose dialogs were given (useStimulusDialogs first), and takes them away
// again.
void installStimulusCommands(tvMenu& menu);
void uninstallStimulusCommands(tvMenu& menu);
