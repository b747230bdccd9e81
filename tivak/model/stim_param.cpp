/*
 * Turns a parameter's text into a number at the first evaluation and keeps it, with valueState at
 * -1, until invalidate() clears the mark, as it must be after a direct change of valueText.
 */
#include "tivak/model/stim_param.h"

#include "zovad/data/value_parse.h"

namespace {
constexpr unsigned kTextNotNumeric = 8188;  // "Parameter stimulus '%s' must be a numeric string"
}  // namespace

stimParam::stimParam(const char* name, const char* text) : stimBase(name, kStimParamKind), valueText(stimNormalised(text)) {}

int stimParam::evaluate(double, double* out, double* next) {
  // A parameter never changes over time.
  if (valueState == -1) {
    *out = value;
    *next = 1e30;
    return 1;
  }
  double parsed = 0;
  if (!ParseValueWithSuffix(valueText.c_str(), &parsed, nullptr)) {
    // valueState is left alone, so each later call parses the text again and fails the same way
    // until it changes.
    stimMessage(kTextNotNumeric, name.c_str());
    *out = 0;
    *next = 0;
    return 0;
  }
  value = parsed;
  valueState = -1;
  *out = value;
  *next = 1e30;
  return 1;
}

int stimParam::check(int report) {
  stimMessageScope scope(report);
  double v = 0, next = 0;
  return evaluate(0, &v, &next);
}

double stimParam::maxValue() {
  stimMessageScope quiet(0);
  double v = 0, next = 0;
  // Text that is not numeric counts as 0.
  return evaluate(0, &v, &next) ? v : 0;
}

double stimParam::minValue() { return maxValue(); }

std::unique_ptr<stimBase> stimParam::clone() const {
  auto copy = std::make_unique<stimParam>(name.c_str(), valueText.c_str());
  copy->value = value;
  copy->valueState = valueState;
  copy->copyFilePlace(*this);
  copy->flags = flags;
  return copy;
}

int stimParam::assign(const stimBase& other) {
  const auto* source = dynamic_cast<const stimParam*>(&other);
  if (!source || other.kind != kStimParamKind) return -1;
  value = 0;
  valueState = 0;
  if (source->valueText != valueText) {
    // Filling in an empty parameter does not count as a modification; replacing existing text
    // does.
    if (!valueText.empty()) flags |= kStimFlagModified;
    valueText = stimNormalised(source->valueText.c_str());
  }
  // Follows the reset above, so a source already parsed spares this object the parsing.
  value = source->value;
  valueState = source->valueState;
  return 0;
}

std::string stimParam::paramLine() const { return name + " = " + valueText; }
