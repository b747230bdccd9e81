// A PARAM stimulus: a named number other stimuli name in braces.
#pragma once

#include <string>

#include "tivak/model/stim_object.h"

class stimParam : public stimBase {
 public:
  stimParam(const char* name, const char* valueText);

  int evaluate(double t, double* value, double* next) override;
  int check(int report) override;
  double maxValue() override;
  double minValue() override;
  std::unique_ptr<stimBase> clone() const override;
  int assign(const stimBase& other) override;
  double endTime() override { return -1; }
  void invalidate() override { valueState = 0; }

  // "name = value text", as the parameter list shows it.
  std::string paramLine() const;

  std::string valueText;
  double value = 0;
  std::int16_t valueState = 0;  // -1 when value holds the parsed text
};
