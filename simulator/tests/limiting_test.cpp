// Junction and FET voltage limiting: each branch of both rules, with expected
// values worked out by hand from the rules (logs checked to 1e-12 with a
// desk calculator).

#include <gtest/gtest.h>

#include "simulator/devices/limiting.h"

namespace {
namespace limiting_test {

struct JunctionCase {
  const char* what;
  double vnew, vold, vte, vcrit;
  double expect;
  bool limited;
};

TEST(JunctionLimit, Branches) {
  const JunctionCase cases[] = {
      // vold <= 0: vte ln(vnew/vte) = 0.026 ln(0.86/0.026) = 0.026 * 3.49883...
      {"from zero, 10 vte above vcrit", 0.86, 0.0, 0.026, 0.6, 0.09096973213187785, true},
      {"from reverse bias", 5.0, -2.0, 0.026, 0.6, 0.13673651298826364, true},
      // vold > 0, rise: 0.7 + 0.026 ln(1 + 0.2/0.026) = 0.7 + 0.026 * 2.16244...
      {"forward rise", 0.9, 0.7, 0.026, 0.6, 0.7562233999925209, true},
      // vold > 0, fall of 0.08 > 2 vte puts vnew below vold - vte: restart at vcrit.
      {"forward fall", 0.62, 0.7, 0.026, 0.6, 0.6, true},
      // Step not above 2 vte (0.05 < 0.052): left alone.
      {"small step", 0.75, 0.7, 0.026, 0.6, 0.75, false},
      // At or below vcrit nothing is cut, however large the step.
      {"at vcrit", 0.6, -50.0, 0.026, 0.6, 0.6, false},
      {"below vcrit", 0.59, -50.0, 0.026, 0.6, 0.59, false},
      {"reverse, big step", -40.0, 0.7, 0.026, 0.6, -40.0, false},
      // Negative vcrit: reverse bias is never limited ...
      {"negative vcrit, reverse", -0.05, -5.0, 0.026, -0.1, -0.05, false},
      // ... but a small forward value is: 0.026 ln(0.01/0.026) = 0.026 * -0.95551...
      {"negative vcrit, forward", 0.01, -1.0, 0.026, -0.1, -0.024843297570713345, true},
  };
  for (const JunctionCase& c : cases) {
    bool limited = !c.limited;
    const double got = JunctionLimit(c.vnew, c.vold, c.vte, c.vcrit, &limited);
    EXPECT_NEAR(got, c.expect, 1e-12) << c.what;
    EXPECT_EQ(limited, c.limited) << c.what;
    // The flag pointer is optional.
    EXPECT_NEAR(JunctionLimit(c.vnew, c.vold, c.vte, c.vcrit, nullptr), c.expect, 1e-12) << c.what;
  }
}

struct FetCase {
  const char* what;
  double vnew, vold, vto;
  double expect;
};

TEST(FETlim, Branches) {
  // With vto = 1: vtox = 4.5; vtsthi = 2|vold - vto| + 2; vtstlo = |vold - vto| + 3.
  const FetCase cases[] = {
      // Middle region (vto <= vold < vtox); vold = vto counts as on.
      {"middle, rise capped at vto+4", 11.0, 1.0, 1.0, 5.0},
      {"middle, small rise", 1.5, 1.0, 1.0, 1.5},
      {"middle, fall floored at vto-0.5", -2.0, 1.0, 1.0, 0.5},
      {"middle, small fall", 0.8, 1.0, 1.0, 0.8},
      // Fully on, vold = vto+5 = 6: vtsthi = 12, vtstlo = 8.
      {"on, fall below vtox floored at vto+2", 2.0, 6.0, 1.0, 3.0},
      {"on, fall below vtox above vto+2", 3.5, 6.0, 1.0, 3.5},
      {"on, rise 15 > 12 capped", 21.0, 6.0, 1.0, 18.0},
      {"on, rise 11 kept", 17.0, 6.0, 1.0, 17.0},
      // Fully on, vold = 20: vtsthi = 40, vtstlo = 22; a fall staying >= vtox is kept.
      {"on, fall staying above vtox", 5.0, 20.0, 1.0, 5.0},
      {"on, rise 50 > 40 capped", 70.0, 20.0, 1.0, 60.0},
      // Off, vold = 0: vtsthi = 4, vtstlo = 4.
      {"off, rise past vto+0.5", 3.0, 0.0, 1.0, 1.5},
      {"off, rise to exactly vto+0.5", 1.5, 0.0, 1.0, 1.5},
      {"off, fall 10 > 4 capped", -10.0, 0.0, 1.0, -4.0},
      {"off, fall 3.5 kept", -3.5, 0.0, 1.0, -3.5},
      // Off, vold = -9: vtstlo = 13; a rise of 10.5 to vto+0.5 is kept.
      {"off, long rise within vto+0.5", 1.5, -9.0, 1.0, 1.5},
      // Negative threshold, vto = -2, vold = -2.5: vtsthi = 3.
      {"neg vto, off, rise", 0.0, -2.5, -2.0, -1.5},
      {"neg vto, off, fall 7.5 > 3 capped", -10.0, -2.5, -2.0, -5.5},
      {"neg vto, middle, rise", 5.0, -2.0, -2.0, 2.0},
  };
  for (const FetCase& c : cases) {
    double v = c.vnew;
    FETlim(&v, c.vold, c.vto);
    EXPECT_DOUBLE_EQ(v, c.expect) << c.what;
  }
}

}  // namespace limiting_test
}  // namespace
