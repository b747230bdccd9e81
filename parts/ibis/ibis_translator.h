// The IBIS translator: the simulator model file that stands for an IBIS
// file, written while the checker reads it. Each component gets a header
// block; each buffer model three subcircuits (best, typical and worst
// case) made of the string table's templates with the model's package
// values, die capacitance, ramp times and V-I tables filled in. Input
// models get the three-node subcircuit (input, supply, ground), every other
// type the five-node output subcircuit (input, output, supply, ground,
// enable).
#pragma once

#include <string>
#include <vector>

#include "parts/ibis/ibis_checker.h"

// The templates of the string table, loaded once for a run.
class ibisTemplates {
 public:
  ibisTemplates();
  const std::string& text(unsigned id) const;

 private:
  std::vector<std::string> m_texts;
};

// A number as the model file writes it: "%gmeg" for the scale "M",
// nothing for "NA", otherwise "%g" followed by the scale letter (a blank
// for a number without one).
std::string ibisNumberText(const ibisNumber& number);

// A time in nanoseconds by its scale letter; a time without one is seconds.
double ibisNanoseconds(const ibisNumber& time);

void ibisWriteComponentHeader(std::string& out, const ibisTemplates& texts, const ibisHeader& header,
                              const ibisComponent& component);
// The three subcircuits of a model; the package values are the component's.
void ibisWriteModel(std::string& out, const ibisTemplates& texts, const ibisComponent& component,
                    const ibisModel& model);
