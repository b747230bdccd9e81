// The digital stimuli: STIM (one bit), BUS (1 to 255 bits) and CLOCK (one
// bit, its waveform made from four parameters). The waveform is a transition
// tree held by value; the object around it keeps the width, the format array
// a written value follows, the radix a bus is shown in and the time step
// that cycle times count in. CLOCK alone uses the inherited parameter list.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_tree.h"

constexpr int kStimMaxWidth = 255;

class stimDigital : public stimAnalog {
 public:
  // width counts only for BUS (0 becomes 1, 256 or more 255); STIM and
  // CLOCK have one bit. The tree starts with one assignment of 0 at time 0.
  stimDigital(const char* name, int kind, int width);

  // Digital stimuli have no analog value.
  int evaluate(double t, double* value, double* next) override;
  int check(int report) override;
  double maxValue() override { return 0; }
  double minValue() override { return 0; }
  std::unique_ptr<stimBase> clone() const override;
  // Takes kind, form, parameters, radix, width, time step and transitions
  // of another digital stimulus (not its format array): 0, or -1.
  int assign(const stimBase& other) override;
  // The tree's end time, endless loops counted with the editor's
  // iterations setting.
  double endTime() override;

  int width() const { return tree.width; }
  // 1 when w is the width or becomes it (the format is dropped); 0 for w
  // outside 1..255.
  int setWidth(int w);
  // A format array of the digits 1, 3 and 4 (white space normalised): the
  // answer is its bit count, which becomes the width; 0 and no change for
  // any other character or 256 bits or more. No text drops the format (the
  // answer is then the width).
  int setFormat(std::optional<std::string> text);
  // Keeps the text (even when it is no number); the time step is its value
  // when that is a number above 0 (answer 1), else 1.0 (answer 0).
  int setTimestep(std::optional<std::string> text);
  const char* formatArray() const { return formatText ? formatText->c_str() : nullptr; }

  // Makes the transitions of a CLOCK from its four parameters; false, with
  // nothing built, when a parameter cannot be evaluated.
  bool buildClock();
  // Regenerates a CLOCK whose parameters are not cached literals, then puts
  // the tree's running state at time t; the tree's answer.
  int seek(double t);
  // The running state: time, a copy of the value and the transition it
  // stands at (looked up through repeats); each out may be null.
  void treeState(double* time, busValue* value, stimElement** entry) const;
  int treeStep() { return tree.step(); }

  // Takes a transition out of its block (the caller owns it then) and every
  // repeat that became empty on the way up (destroyed): 1 when a repeat
  // went, else 0 (also when el is no transition in a block).
  int removeTransition(stimElement* el);
  // Takes el out of its block (the caller owns it): 1 when the tree's
  // transition count moved.
  int removeEntry(stimElement* el);
  // The tree's repeat at t and depth; mode 0 takes the editor's setting
  // for how repeats are measured, any other mode is passed on.
  stimRepeat* findRepeatAt(double t, int depth, int mode) const;

  stimBlock tree;
  std::optional<std::string> formatText;
  int formatLength = 0;
  int displayRadix = 0;  // 0 none, else a Radix
  std::optional<std::string> timestepText;
  double timestep = 1.0;
};

// The bit count of a format array: 1, 3 and 4 count as themselves; any other
// character, or 256 bits or more, gives 0.
int stimFormatBits(const char* format);
