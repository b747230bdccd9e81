// The parameterised stimuli: a parameter list sized from the kind (texts as
// written, values last evaluated, and where each value came from) and the
// waveforms of EXP, PULSE, SFFM and SIN. PWL and digital stimuli derive
// from stimAnalog and keep its parameter list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tivak/model/stim_object.h"

class stimAnalog : public stimBase {
 public:
  // An object of the kind with the kind's default parameter texts.
  stimAnalog(const char* name, int kind);

  int evaluate(double t, double* value, double* next) override;
  int check(int report) override;
  double maxValue() override;
  double minValue() override;
  std::unique_ptr<stimBase> clone() const override;
  int assign(const stimBase& other) override;
  double endTime() override;
  void invalidate() override;

  // Stores a copy of text (null empties the slot): 1, or 0 when i is out
  // of range.
  virtual int setParam(int i, const char* text);
  // Stores text itself: 1, or 0 when i is out of range. Replacing a text
  // held before marks the stimulus modified; the text is normalised.
  virtual int setParamText(int i, std::optional<std::string> text);

  // Builds the list for a kind (the constructors run it).
  void buildParams(int kind);

  // Table lookups for parameter i (CLOCK: the form in clockVariant); null
  // (0 for the check) outside 0..count-1.
  const char* paramName(int i) const;
  const char* paramDescription(int i) const;
  const char* paramDefault(int i) const;
  int paramCheck(int i) const;
  // The slot's text, null when empty.
  const char* paramText(int i) const;

  // 1 with the value of parameter i, or 0 with 0.
  int evalParam(int i, double* value);

  std::vector<std::optional<std::string>> paramTexts;
  std::vector<double> paramValues;
  // 0 not evaluated; -1 a literal, cached; else the library stamp at which
  // a brace reference was evaluated.
  std::vector<std::int16_t> paramStates;
  std::uint16_t requiredCount = 0;
  std::uint16_t count = 0;
  std::uint16_t rangeStamp = 0;  // stamp of the cached range; 0 none
  double rangeMin = 0;
  double rangeMax = 0;

 protected:
  // The range for the kinds of this class; false when a parameter fails.
  // A kind whose range follows the plot clears *keep.
  virtual bool kindRange(double* low, double* high, bool* keep);
  // Copies the list and cached range of other (same kind).
  void copyParams(const stimAnalog& other);

 private:
  void ensureRange();
};

// The larger end of the current plot window's time axis; 0 without a plot.
double stimPlotXEnd();
