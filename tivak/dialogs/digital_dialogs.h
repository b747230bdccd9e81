// The dialogs of a digital stimulus's rows and loops: the iteration count
// of a repeat loop ("DLGEDITREP") and a digital row's attributes
// ("DLGBUSATTRIB": bus width, display radix, repeat bars). Each takes its
// answer when it is destroyed: the stimulus and the row changed, the
// display brought up to date, the lines recorded.
#pragma once

#include <cstdint>
#include <string>

#include "tivak/dialogs/dialog_values.h"
#include "tivak/model/bus_value.h"
#include "zovad/dialogs/cmd_dialog.h"

class stimDigital;
class stimElement;
class stimRepeat;
class stimTransition;
struct stimRowEntry;

// One transition of a STIM or BUS stimulus: "DLGDIGTRANS" (its start, its
// value, set / increment / decrement, whether later transitions move with
// it) or, when a transition ends the state it starts, "DLGDIGSTATE" (the
// state's duration instead of the shift switch). OK checks the fields and
// writes them into the tree; the dialog is not replayed.
class digTransitionDialog : public RadixDialog {
 public:
  static constexpr int kSummary = 601;
  static constexpr int kStart = 301;
  static constexpr int kDuration = 302;
  static constexpr int kShift = 201;
  static constexpr int kValueLabel = 602;
  static constexpr int kValue = 801;
  static constexpr int kSet = 101;
  static constexpr int kIncrement = 102;
  static constexpr int kDecrement = 103;
  static constexpr int kTextRoom = 1000;

  // selected is an element of stimulus's tree in plot plotIndex: the
  // dialog edits it when it is a transition (set, increment, decrement) in
  // a block; else it has no template and cannot open.
  digTransitionDialog(stimDigital& stimulus, stimElement* selected, int plotIndex);

  bool canOpen() const { return m_transition != nullptr; }
  bool editsState() const { return m_next != nullptr; }
  double minStep() const { return m_minStep; }

  int OnInitDialog() override;
  int OnButton(int id) override;
  // A playing command file cannot drive this dialog: it says so for the
  // line it reads, and the answer stays 0.
  void Replay() override;
  // Where OK or Cancel left the dialog: it opens there again.
  DlgPosition* GetPositionRecord() override;

 private:
  // The time of a field in the user's form: "+" for an offset, cycles
  // with 'c' when the times count in cycles.
  std::string timeText(double seconds, bool offset) const;
  // A time field's number in seconds: false with the text when it cannot be
  // read or names cycles without a time step (then *cyclesRefused is set).
  bool readTime(int id, double* seconds, bool* offset, bool* cycles, std::string* text, bool* cyclesRefused);
  // The two forms of a limit for the range messages.
  std::string limitText(double absolute, double offset, bool offsetEntry, bool cycles) const;
  void updateValueLabel();
  // Shows the message over the dialog, focuses id and selects its text.
  int refuse(const std::string& message, int id);
  void writeBack(int type, const busValue& value, double offset, bool offsetEntry, bool cycles, double duration,
                 bool shift);

  stimDigital& m_stimulus;
  stimTransition* m_transition = nullptr;
  stimTransition* m_next = nullptr;
  int m_plot = 0;
  double m_minStep = 1e-15;
  double m_timestep = 0;
  double m_absTime = 0;
  double m_ownOffset = 0;
  double m_referenceTime = 0;
  double m_duration = 0;
  double m_offsetUpper = 0;
  std::uint32_t m_neighbours = 0;
  bool m_oneBit = false;
  bool m_relative = false;
  bool m_inCycles = false;
  bool m_shift = false;
};

// The positivity test of a time step: above 0, and |t| * 1e12 at least
// 1e-8 and larger than |t|.
bool timestepUsable(double t);

class repeatLoopDialog : public CCmdDialog {
 public:
  static constexpr int kName = 601;
  static constexpr int kStart = 602;
  static constexpr int kLevel = 603;
  static constexpr int kCurrent = 604;
  static constexpr int kNewCount = 301;

  // loop is a repeat of stimulus's tree; title null or "": the template's
  // caption.
  repeatLoopDialog(stimDigital& stimulus, stimRepeat& loop, const char* title);
  // A new count of 0, or Cancel, keeps the loop's count; a negative one is
  // forever (-1). A changed count goes into the loop and the display, and
  // marks the library modified. Records the count and the answer word.
  ~repeatLoopDialog() override;

  int OnInitDialog() override;
  int OnButton(int id) override;
  // Every line that is not an answer word is the new count.
  void Replay() override;
  bool TakeReplayLine(const char* line) override;

  // The count the loop would take now (0: kept; -1 forever).
  int newCount() const { return m_newCount; }
  int oldCount() const { return m_oldCount; }
  // Where the loop starts as the dialog shows it (the editor's setting
  // syntacticRepeats: the loop's own time, else its first transition's).
  double startTime() const;

 private:
  void commit();

  stimDigital& m_stimulus;
  stimRepeat& m_loop;
  std::string m_title;
  int m_oldCount = 0;
  int m_newCount = 0;
};

class busAttributesDialog : public RadixDialog {
 public:
  static constexpr int kName = 601;
  static constexpr int kWidth = 301;
  static constexpr int kRadix = 801;
  static constexpr int kRepeatBars = 201;
  static constexpr int kTextRoom = 1000;

  // Digital row rowIndex of plot plotIndex of the current window; title
  // null or "": the template's caption.
  busAttributesDialog(int plotIndex, int rowIndex, const char* title);
  // Unless the answer is Cancel, the changed radix, width and repeat bars
  // go into the stimulus and the row (each recorded), the display follows
  // and the library is marked modified; then the answer word is recorded.
  ~busAttributesDialog() override;

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  // "Hex", "Decimal", "Octal", "Binary", "Signal"; "Width n"; "Repeat",
  // "Endrepeat". The radix is fitted to the width after the last line.
  void Replay() override;
  bool TakeReplayLine(const char* line) override;

  int width() const { return m_width; }
  int radix() const { return m_radix; }
  bool repeatBars() const { return m_repeatBars; }
  // Whether the dialog found a digital row to edit.
  bool hasRow() const { return m_stimulus != nullptr; }

 private:
  int preferredRadix() const;
  void fitRadix(int comboId);
  void commit();

  int m_plot;
  int m_row;
  std::string m_title;
  stimRowEntry* m_entry = nullptr;
  stimDigital* m_stimulus = nullptr;
  int m_width = 1;
  int m_radix = 0;
  bool m_repeatBars = false;
  int m_oldWidth = 1;
  int m_oldRadix = 0;
  bool m_oldRepeatBars = false;
};

// The width class a radix list depends on: 1, 2 to 32, above 32.
int busWidthClass(int width);
