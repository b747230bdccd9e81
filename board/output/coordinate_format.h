// The number format of the photoplot and drill files: a length in inches
// as the digits the machine reads, without a decimal point, in the digits
// and zero suppression the output settings give. Both writers use this one
// rule; each reports an overflow in its own words.
#pragma once

#include <string>

class PCBCoordinateFormat {
 public:
  // Digits outside 1..5 become 2 and 4 (the pair as a whole). Zero
  // suppression: 1 none, 2 leading zeros dropped, 3 trailing zeros
  // dropped; any other value keeps every digit, as 1 does. A metric format
  // writes millimetres.
  void Setup(int integerDigits, int decimalDigits, int zeroSuppression, int metric);

  // The text of inches: millimetres when metric, nudged away from zero by
  // half a unit of the last digit's next place, clamped to the largest
  // magnitude the digits hold (*overflow set then, else left alone), the
  // point removed, the zeros suppressed, a leading "+" dropped.
  std::string Format(double inches, bool* overflow) const;

  int IntegerDigits() const { return m_integer; }
  int DecimalDigits() const { return m_decimal; }
  int ZeroSuppression() const { return m_zeros; }
  int IsMetric() const { return m_metric; }
  // The largest magnitude a text holds, in the file's unit.
  double Largest() const { return m_largest; }

 private:
  int m_integer = 2;
  int m_decimal = 4;
  int m_zeros = 1;
  int m_metric = 0;
  double m_nudge = 0.000001;
  double m_largest = 99.9999;
};
