// "Axis Settings" (DLGAXISSET, or DLGAXISSETDIG for a plot that shows only
// digital rows): the displayed time and Y ranges of the current plot of the
// current stimulus window, the extent its axes may scroll over (the
// universe) and the minimum resolutions points and transitions are placed
// in. OK puts the ranges into the plot's axes; the commit (Record, after
// OK or a replay) stores the universe and the resolutions in the window's
// per-plot limits and the two resolutions in the editor's settings, and
// writes the keyword lines that a replay reads back:
//   Xrange lo hi / Yrange lo hi / AutoUniverse | ManualUniverse /
//   Xuniverse hi / Yuniverse lo hi / XminRes r / YminRes r / answer word.
#pragma once

#include <cstdint>

#include "zovad/dialogs/cmd_dialog.h"

struct Plot;
class stimWindowState;

// The finest step of every range and resolution, and the narrowest range.
constexpr double kAxisStep = 1e-15;
constexpr double kAxisSpread = 1e-14;

// The dialog's numbers.
struct axisSettingsValues {
  double xLo = 0, xHi = 0;
  double yLo = 0, yHi = 0;
  char yUnit = ' ';
  double xUniverseHi = 0;
  double yUniverseLo = 0, yUniverseHi = 0;
  double xMinRes = 0, yMinRes = 0;
  std::int16_t autoUniverse = 1;
  std::int16_t digitalOnly = 0;
};

// Rounds every value to a multiple of kAxisStep, raises the resolutions to
// it, puts each range in order with a spread of at least kAxisSpread (the
// time range starts at 0 or later) and widens each universe to hold its
// range. The Y values are left alone for a digital-only plot.
void normaliseAxisSettings(axisSettingsValues& values);

// The unit letter two readings give: 'x' (unknown) counts as blank; a blank
// second or two equal letters give the first, a blank first the second,
// two different letters 'x'.
char combineUnitLetters(char first, char second);

class axisSettingsDialog : public CCmdDialog {
 public:
  // Works on the current plot of state's window: takes its ranges, universe
  // and resolutions (the x axis's unit becomes 's', both axes' range mode
  // the user range).
  explicit axisSettingsDialog(stimWindowState& state);

  // Shows the dialog or replays it, and commits an OK answer. 1 OK, 2 Cancel.
  int run(HWND owner);

  int OnInitDialog() override;
  int OnButton(int id) override;
  void Replay() override;
  // The commit: stores and records an OK answer; the answer word in any case.
  int Record() override;
  bool TakeReplayLine(const char* line) override;

  axisSettingsValues values;
  bool valid() const { return m_plot != nullptr; }

 private:
  void fill();
  void showUniverseMode();
  // Reads every field (one message a pass); false, with the dialog filled
  // again and the failing field focused, when one failed.
  bool readFields();
  // The final checks and the ranges put into the axes; false after the
  // message that keeps the dialog open.
  bool applyToAxes();
  // A value line without its number: reported, then passed over.
  bool missingArguments(const char* line);

  stimWindowState* m_state;
  int m_plotIndex = 0;
  Plot* m_plot = nullptr;
  bool m_committed = false;
};
