// The noise sources the semiconductor devices share (devices/noise_sources.h):
// the squared adjoint gain across a node pair, 4kT, the current floor of the
// shot and flicker formulas and the four densities. Expected values are
// worked by hand from k = 1.3806226e-23 J/K and q = 1.6021918e-19 C; the
// device tests check the same formulas inside each device's noise routine.
#include <gtest/gtest.h>

#include "simulator/devices/load.h"
#include "simulator/devices/noise_sources.h"

namespace {
namespace noise_sources_test {

// The adjoint solution the noise analysis leaves in the solution vectors.
class AdjointSolution : public ::testing::Test {
 protected:
  void SetUp() override {
    savedReal_ = PrevSolution;
    savedImag_ = PrevSolutionImag;
    PrevSolution = real_;
    PrevSolutionImag = imag_;
  }
  void TearDown() override {
    PrevSolution = savedReal_;
    PrevSolutionImag = savedImag_;
  }
  // Node 2 at 3 + 4j, node 3 at 1 + 1j, node 4 at -1 (ground 0 and node 1 at 0).
  double real_[5] = {0, 0, 3, 1, -1};
  double imag_[5] = {0, 0, 4, 1, 0};

 private:
  double* savedReal_ = nullptr;
  double* savedImag_ = nullptr;
};

TEST_F(AdjointSolution, GainIsTheSquaredMagnitudeAcrossThePair) {
  struct Case {
    int a, b;
    double gain;  // |V(a) - V(b)|^2
  };
  const Case cases[] = {
      {2, 0, 25},  // |3 + 4j|^2
      {0, 2, 25},  // either order
      {2, 3, 13},  // |2 + 3j|^2
      {3, 4, 5},   // |2 + 1j|^2
      {4, 4, 0},   // one node
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(AdjointGain(c.a, c.b), c.gain) << c.a << ", " << c.b;
}

TEST(NoiseDensities, FourKT) {
  // 4 x 300.15 x 1.3806226e-23 = 1.65757549356e-20 J.
  EXPECT_NEAR(FourKT(300.15), 1.65757549356e-20, 1e-31);
  // 4 x 400 x 1.3806226e-23 = 2.20899616e-20 J.
  EXPECT_NEAR(FourKT(400.0), 2.20899616e-20, 1e-31);
}

TEST(NoiseDensities, CurrentFloor) {
  const double cases[][2] = {{2e-3, 2e-3}, {-2e-3, 2e-3}, {0.0, 1e-20}, {1e-25, 1e-20}, {-1e-25, 1e-20}};
  for (const auto& c : cases) EXPECT_EQ(NoiseCurrent(c[0]), c[1]) << c[0];
}

TEST(NoiseDensities, ThermalNoiseOfResistorsAndChannels) {
  const double fourKT = FourKT(300.15);
  // A 1 kOhm resistor of area factor 2 into a gain of 3: 4kT x 1e-3 x 2 x 3.
  EXPECT_NEAR(ResistorNoise(300.15, 1e-3, 2.0, 3.0), 9.94545296136e-23, 1e-33);
  // An area factor of 1 leaves the plain product 4kT G gain, bit for bit.
  EXPECT_EQ(ResistorNoise(300.15, 1e-3, 1.0, 3.0), fourKT * 1e-3 * 3.0);
  // A channel: 4kT 2/3 |gm|, whatever the sign of gm: 4kT x 2/3 x 3e-3 x 2.
  EXPECT_NEAR(ChannelNoise(300.15, 3e-3, 2.0), 6.63030197424e-23, 1e-33);
  EXPECT_EQ(ChannelNoise(300.15, -3e-3, 2.0), ChannelNoise(300.15, 3e-3, 2.0));
}

TEST(NoiseDensities, ShotNoise) {
  // 2 x 1.6021918e-19 x 1e-3 x 2 = 6.4087672e-22.
  EXPECT_NEAR(ShotNoise(1e-3, 2.0), 6.4087672e-22, 1e-34);
}

TEST(NoiseDensities, FlickerNoiseFallsWithFrequencyAndVanishesAtZero) {
  struct Case {
    double kf, current, af, freqHz, gain;
    double density;  // KF I^AF / f x gain
  };
  const Case cases[] = {
      {1e-14, 1e-3, 1.0, 1e3, 1.0, 1e-20},    // 1e-14 x 1e-3 / 1e3
      {1e-14, 1e-4, 2.0, 10.0, 5.0, 5e-23},   // 1e-14 x 1e-8 / 10 x 5
      {1e-14, 1e-3, 1.0, 0.0, 1.0, 0.0},      // DC: none
      {1e-14, 1e-3, 1.0, -1.0, 1.0, 0.0},     // no negative frequencies either
  };
  for (const Case& c : cases)
    EXPECT_NEAR(FlickerNoise(c.kf, c.current, c.af, c.freqHz, c.gain), c.density, 1e-12 * c.density)
        << c.freqHz;
}

}  // namespace noise_sources_test
}  // namespace
