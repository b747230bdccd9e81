// Converters: the ADC code against the ideal quantiser, the DAC ramp, and
// whole mixed jobs in which an ADC samples an analog source and DACs turn
// its DATA and OVRNG outputs back into voltages across resistor loads (the
// digital .PRINT tables do not exist yet, so the analog side is the
// readable end of the chain).
//
// Expected values come from the ideal formula code = floor(2^N x Vin / Vref
// + 0.5), clamped to 0 .. 2^N - 1 with the overrange flag when clamped, and
// the DAC's V = Vref x word / 2^N with an X bit counting half its weight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/devices/load.h"
#include "simulator/digital/converters.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace converters_test {

// The independent reference: the ideal quantiser with clamping.
AdcCodeResult Ideal(double vin, double vref, int bits) {
  const double levels = std::ldexp(1.0, bits);
  const double code = std::floor(levels * vin / vref + 0.5);
  if (code < 0) return {1, 0};
  if (code >= levels) return {1, static_cast<std::int64_t>(levels) - 1};
  return {0, static_cast<std::int64_t>(code)};
}

class AdcCodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gOptions;
    gOptions.vntol = 1e-6;
  }
  void TearDown() override { gOptions = saved_; }
  OptionCells saved_{};
};

TEST_F(AdcCodeTest, EdgeCodesAndOverrange) {
  struct Case {
    double vin, vref;
    int bits;
    int over;
    std::int64_t code;
  } cases[] = {
      {2.0, 4.0, 8, 0, 128},      // half the reference
      {4.0, 4.0, 8, 1, 255},      // trunc(256 + 0.5) = 256 is beyond the range
      {5.0, 4.0, 8, 1, 255},
      {-0.4, 4.0, 8, 1, 0},       // -Vref/10: trunc(-25.1) = -25
      {-0.004, 4.0, 8, 0, 0},     // -Vref/1000: trunc(-0.256 + 0.5) = 0
      {1.234, 4.0, 8, 0, 79},     // 78.976 + 0.5
      {3.99, 4.0, 8, 0, 255},     // 255.36 + 0.5 truncates to 255
      {1.0, 0.0, 4, 1, 15},       // no reference: full scale
      {-1.0, 0.0, 4, 1, 0},
      {1.0, -4.0, 2, 0, 0},       // a negative reference turns the sign: trunc(-0.5) = 0
      {2.0, -4.0, 2, 1, 0},       // trunc(-1.5) = -1
  };
  for (const Case& c : cases) {
    const AdcCodeResult r = AdcCode(c.vin, c.vref, std::ldexp(1.0, c.bits));
    EXPECT_EQ(r.code, c.code) << c.vin << " / " << c.vref;
    EXPECT_EQ(r.overrange, c.over) << c.vin << " / " << c.vref;
  }
}

TEST_F(AdcCodeTest, AgreesWithTheIdealQuantiserOverTheRange) {
  // Sweep well inside and beyond the range, off the exact half-code
  // boundaries (where floor(x + 0.5) and trunc(x + 0.5) agree anyway for
  // x > -0.5). Below -0.5 LSB the two differ only in where the clamping
  // starts, which both flag the same way.
  for (int bits : {1, 4, 8, 12}) {
    for (int i = -200; i <= 1200; ++i) {
      const double vin = 3.3 * (i + 0.137) / 1000.0;
      const AdcCodeResult got = AdcCode(vin, 3.3, std::ldexp(1.0, bits));
      const AdcCodeResult want = Ideal(vin, 3.3, bits);
      ASSERT_EQ(got.code, want.code) << bits << " bits, vin " << vin;
      if (vin >= -0.5 * 3.3 / std::ldexp(1.0, bits)) {
        ASSERT_EQ(got.overrange, want.overrange) << vin;
      }
    }
  }
}

// --- whole jobs -------------------------------------------------------------------------

// The first .PRINT table of a transient listing: time → the row's values.
std::map<double, std::vector<double>> PrintTable(const std::string& listing) {
  std::map<double, std::vector<double>> rows;
  std::size_t at = listing.find("  TIME ");
  if (at == std::string::npos) return rows;
  at = listing.find('\n', at);
  std::istringstream in(listing.substr(at + 1));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (rows.empty()) continue;
      break;
    }
    std::istringstream cells(line);
    double t;
    if (!(cells >> t)) break;
    std::vector<double> values;
    for (double v; cells >> v;) values.push_back(v);
    rows[std::round(t * 1e12) / 1e12] = values;
  }
  return rows;
}

class ConverterJob : public AnalysisJobTest {
 protected:
  // Runs the job; the value of print column `column` at time t (seconds).
  void Run(const std::string& text) {
    ASSERT_EQ(RunJob(text), 0) << listing_;
    table_ = PrintTable(listing_);
    ASSERT_FALSE(table_.empty()) << listing_;
  }
  double At(double t, int column) {
    auto it = table_.find(std::round(t * 1e12) / 1e12);
    if (it == table_.end() || column >= static_cast<int>(it->second.size())) {
      ADD_FAILURE() << "no value at " << t;
      return NAN;
    }
    return it->second[column];
  }
  std::map<double, std::vector<double>> table_;
};

// The digital supply and the I/O model every job below uses.
const char kSupply[] =
    "VPWR $G_DPWR 0 5\n"
    "VGND $G_DGND 0 0\n"
    ".MODEL IO_STD UIO\n.MODEL IO_STM UIO\n";

// ADC(8) sampling a stepped source at each CONVERT pulse; an 8-bit DAC
// rebuilds the code and a 1-bit DAC shows OVRNG (0 or half the reference).
TEST_F(ConverterJob, AdcCodesComeBackThroughDacs) {
  struct Step {
    double vin;
    double convertNs;  // CONVERT rises here; the source holds vin from 10 ns before
  };
  const double vref = 4.0;
  const Step steps[] = {{2.0, 20}, {4.0, 50}, {-0.4, 80}, {-0.004, 110}, {1.234, 140}};
  std::string pwl = "VIN 1 0 PWL(0 2";
  std::string stim = "U0 STIM(1,1) $G_DPWR $G_DGND CONV IO_STM\n+ 0ns 0\n";
  for (const Step& s : steps) {
    char b[160];
    std::snprintf(b, sizeof b, " %gn %g %gn %g", s.convertNs - 10, s.vin, s.convertNs + 9, s.vin);
    pwl += b;
    std::snprintf(b, sizeof b, "+ %gns 1\n+ %gns 0\n", s.convertNs, s.convertNs + 5);
    stim += b;
  }
  Run(std::string("adc to dac\n") + kSupply + "VREF 3 0 4\nRREF 3 0 1k\n" + pwl + ")\nRIN 1 0 1k\n" + stim +
      "U1 ADC(8) $G_DPWR $G_DGND 1 3 0 CONV STAT OVR D1 D2 D3 D4 D5 D6 D7 D8 TADC IO_STD\n"
      "U2 DAC(8) $G_DPWR $G_DGND 2 3 0 D1 D2 D3 D4 D5 D6 D7 D8 TDAC IO_STD\n"
      "U3 DAC(1) $G_DPWR $G_DGND 4 3 0 OVR TDAC IO_STD\n"
      "RL 2 0 1k\nRL2 2 0 1k\nRO 4 0 1k\nRO2 4 0 1k\n"
      ".MODEL TADC UADC (TPCSTY=2ns TPSDTY=3ns TPDSTY=1ns)\n"
      ".MODEL TDAC UDAC (TSWTY=1ns)\n"
      ".TRAN 1ns 170ns 0 0.5ns\n.PRINT TRAN V(2) V(4)\n.END\n");
  for (const Step& s : steps) {
    // Data settle TPCS + TPSD = 5 ns after CONVERT, the DACs 1 ns later;
    // read 10 ns after CONVERT.
    const AdcCodeResult want = Ideal(s.vin, vref, 8);
    const double t = (s.convertNs + 10) * 1e-9;
    EXPECT_NEAR(At(t, 0), vref * static_cast<double>(want.code) / 256.0, 1e-3) << "vin " << s.vin;
    EXPECT_NEAR(At(t, 1), want.overrange ? vref / 2 : 0.0, 1e-3) << "vin " << s.vin;
  }
  // Between the start of the aperture and the data the outputs are X
  // (TPSD > 0): every X bit counts half, 255 / 2 of 256 of the reference.
  EXPECT_NEAR(At(24e-9, 0), vref * 127.5 / 256.0, 1e-3);
  EXPECT_NEAR(At(24e-9, 1), vref / 4, 1e-3);
}

// The input moves from 1.0 V (code 64 = 01000000) to 1.5 V (96 = 01100000)
// inside a 10 ns aperture: the codes first differ in DATA3, so DATA3 to
// DATA8 go to X with one warning. The DAC then gives 64 + 63 / 2.
TEST_F(ConverterJob, InputMovingDuringTheApertureLosesLowBits) {
  Run(std::string("aperture\n") + kSupply +
      "VREF 3 0 4\nRREF 3 0 1k\n"
      "VIN 1 0 PWL(0 1 22n 1 26n 1.5)\nRIN 1 0 1k\n"
      "U0 STIM(1,1) $G_DPWR $G_DGND CONV IO_STM\n+ 0ns 0\n+ 20ns 1\n"
      "U1 ADC(8) $G_DPWR $G_DGND 1 3 0 CONV STAT OVR D1 D2 D3 D4 D5 D6 D7 D8 TADC IO_STD\n"
      "U2 DAC(8) $G_DPWR $G_DGND 2 3 0 D1 D2 D3 D4 D5 D6 D7 D8 TDAC IO_STD\n"
      "U3 DAC(1) $G_DPWR $G_DGND 4 3 0 OVR TDAC IO_STD\n"
      "RL 2 0 1k\nRL2 2 0 1k\nRO 4 0 1k\nRO2 4 0 1k\n"
      ".MODEL TADC UADC (TPCSTY=10ns TPSDTY=2ns TPDSTY=1ns)\n"
      ".MODEL TDAC UDAC (TSWTY=1ns)\n"
      ".TRAN 1ns 50ns 0 0.5ns\n.PRINT TRAN V(2) V(4)\n.END\n");
  EXPECT_EQ(Count("Loss of ADC accuracy on U1 due to input or ref voltage changes\nduring sample aperature time (TPCS)"),
            1)
      << listing_;
  EXPECT_NE(listing_.find("6 data bits set to 'X'."), std::string::npos) << listing_;
  EXPECT_NEAR(At(45e-9, 0), 4.0 * (64 + 31.5) / 256.0, 1e-3);
  EXPECT_NEAR(At(45e-9, 1), 0.0, 1e-3);
}

// CONVERT going X makes STATUS, OVRNG and DATA X after TPCS (the DACs
// show half of every weight); once CONVERT is back at 0 for the recovery
// time (TPCS + TPSD + TPDS) a new conversion works again.
TEST_F(ConverterJob, ConvertXAndRecovery) {
  Run(std::string("adc x\n") + kSupply + "VREF 3 0 4\nRREF 3 0 1k\n" +
      "VIN 1 0 PWL(0 2 60n 2 61n 3)\nRIN 1 0 1k\n"
      "U0 STIM(1,1) $G_DPWR $G_DGND CONV IO_STM\n+ 0ns 0\n+ 20ns 1\n+ 25ns 0\n+ 40ns X\n+ 50ns 0\n+ 70ns 1\n"
      "U1 ADC(8) $G_DPWR $G_DGND 1 3 0 CONV STAT OVR D1 D2 D3 D4 D5 D6 D7 D8 TADC IO_STD\n"
      "U2 DAC(8) $G_DPWR $G_DGND 2 3 0 D1 D2 D3 D4 D5 D6 D7 D8 TDAC IO_STD\n"
      "U3 DAC(1) $G_DPWR $G_DGND 4 3 0 OVR TDAC IO_STD\n"
      "RL 2 0 1k\nRL2 2 0 1k\nRO 4 0 1k\nRO2 4 0 1k\n"
      ".MODEL TADC UADC (TPCSTY=2ns TPSDTY=3ns TPDSTY=1ns)\n"
      ".MODEL TDAC UDAC (TSWTY=1ns)\n"
      ".TRAN 1ns 90ns 0 0.5ns\n.PRINT TRAN V(2) V(4)\n.END\n");
  EXPECT_NEAR(At(35e-9, 0), 2.0, 1e-3);               // code 128
  EXPECT_NEAR(At(45e-9, 0), 4.0 * 127.5 / 256, 1e-3);  // all X
  EXPECT_NEAR(At(45e-9, 1), 1.0, 1e-3);
  EXPECT_NEAR(At(80e-9, 0), 3.0, 1e-3);               // code 192
  EXPECT_NEAR(At(80e-9, 1), 0.0, 1e-3);
}

// A 2-bit DAC: 00, then 11 (ramping over TSW = 10 ns), then XX, which is
// 1.5 / 4 of the reference. 5 ns into the ramp from 0 to 3 the output is
// halfway, 0.375 of the reference.
TEST_F(ConverterJob, DacRampsAndCountsXAsHalf) {
  Run(std::string("dac ramp\n") + kSupply +
      "VREF 3 0 4\nRREF 3 0 1k\n"
      "U1 STIM(2,11) $G_DPWR $G_DGND D1 D2 IO_STM\n+ 0ns 00\n+ 10ns 11\n+ 30ns XX\n"
      "U2 DAC(2) $G_DPWR $G_DGND 2 3 0 D1 D2 TDAC IO_STD\n"
      "RL 2 0 1k\n"  // the DAC is node 2's second connection
      ".MODEL TDAC UDAC (TSWTY=10ns)\n"
      ".TRAN 1ns 50ns 0 0.5ns\n.PRINT TRAN V(2)\n.END\n");
  struct Point {
    double ns, fraction;
  } points[] = {{5, 0.0},   {15, 0.375}, {18, 0.6},       {25, 0.75},
                {35, 0.5625 /* halfway from 0.75 to 0.375 */}, {45, 0.375}};
  for (const Point& p : points) EXPECT_NEAR(At(p.ns * 1e-9, 0), 4.0 * p.fraction, 2e-3) << p.ns << " ns";
}

// The bias point applies the DATA word at once.
TEST_F(ConverterJob, DacAtTheBiasPoint) {
  ASSERT_EQ(RunJob(std::string("dac op\n") + kSupply +
                   "VREF 3 0 2\nRREF 3 0 1k\n"
                   "U1 STIM(3,111) $G_DPWR $G_DGND D1 D2 D3 IO_STM\n+ 0ns 101\n"
                   "U2 DAC(3) $G_DPWR $G_DGND 2 3 0 D1 D2 D3 TDAC IO_STD\n"
                   "RL 2 0 1k\nRL2 2 0 1k\n"
                   ".MODEL TDAC UDAC (TSWTY=10ns)\n.OP\n.END\n"),
            0)
      << listing_;
  // 5 / 8 of 2 V; the node table prints "(    2)    1.2500".
  EXPECT_NE(listing_.find("1.2500"), std::string::npos) << listing_;
}

}  // namespace converters_test
}  // namespace
