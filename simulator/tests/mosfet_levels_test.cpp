// Tests of the MOSFET channel evaluations of levels 2, 3 and 4 (BSIM) and
// the BSIM overlap completion (devices/mosfet_levels.h).
//
// How the expected values were obtained:
// - conductances and capacitances: central differences of the routine's own
//   current and charges (the routines must return the derivatives of what
//   they compute);
// - edge cases: the model's equations worked by hand at chosen points (the
//   numbers are derived in each test);
// - levels 2, 3 and 4: ngspice (Debian), an independent simulator whose
//   levels 2, 3 and 4 read the same parameters, on a single transistor
//   driven by voltage sources; the drain current of the evaluation is
//   compared with ngspice's drain current at every point of output and
//   transfer characteristics, NMOS and PMOS. ngspice's level 3 without VMAX
//   smooths the channel-length modulation around vdsat (the classical model
//   applies it only beyond vdsat), so that case keeps KAPPA small; with VMAX
//   the two agree to rounding.
// The model records are laid out by the MOSFET's parameter table and
// completed by the MOSFET model check, as a .MODEL statement would be.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/devices/mosfet.h"
#include "simulator/devices/mosfet_levels.h"
#include "simulator/reader/models.h"
#include "simulator/output/output_points.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/tests/node_tables.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace mosfet_levels_test {

constexpr double kT = 300.15;  // 27 degrees C, the nominal temperature

// A MOSFET model record built as the reader builds one: every cell not
// given, the named parameters written, then the model check.
class TestModel {
 public:
  TestModel(int polarity, const std::vector<std::pair<int, double>>& params)
      : buf_(kMosModelBytes / sizeof(double) + 1, 0.0) {
    type_ = ModelTypeDesc{polarity > 0 ? "NMOS" : "PMOS", 'M', polarity, "", kMosModelBytes,
                          kMosParamCount, kMosParams};
    model_ = reinterpret_cast<ModelRec*>(buf_.data());
    model_->type = &type_;
    model_->cellCount = kMosParamCount;
    model_->polarity = polarity;
    for (int k = 0; k < kMosParamCount; ++k) model_->cells[k].value = kModelNotGiven;
    for (const auto& [param, value] : params) model_->cells[param].value = static_cast<float>(value);
    MosCheckModel(model_);
  }
  ModelRec* get() const { return model_; }
  MosModelWork* work() const { return MosWork(model_); }

 private:
  std::vector<double> buf_;
  ModelTypeDesc type_{};
  ModelRec* model_ = nullptr;
};

struct Point {
  double vgs, vds, vbs;
};

struct Result {
  double von = 0, vdsat = 0, ids = 0, gds = 0, gm = 0, gmbs = 0, beta = 0;
  double q[12] = {};  // level 2: the nine charge slots; level 4: 9 caps + 3 charges
};

// Geometry of the device used throughout: one device, drawn L and W.
struct Geometry {
  double leff, weffM, m;
};

Result Eval(int level, ModelRec* model, const Geometry& g, const Point& p, int chargeFlag = 0) {
  Result r;
  switch (level) {
    case 2:
      Mos2Eval(model, g.leff, g.weffM, g.m, p.vgs, p.vds, p.vbs, &r.von, &r.vdsat, &r.ids, &r.gds,
               &r.gm, &r.gmbs, chargeFlag, r.q, &r.beta, kT);
      break;
    case 3: {
      for (double& x : r.q) x = -99.0;  // marks the slots the routine leaves alone
      Mos3Eval(model, g.leff, g.weffM, g.m, p.vgs, p.vds, p.vbs, &r.von, &r.vdsat, &r.ids, &r.gds,
               &r.gm, &r.gmbs, &r.q[0], &r.q[1], &r.q[2], &r.q[3], &r.q[4], &r.q[5], &r.q[6],
               &r.q[7], &r.q[8], &r.beta, kT);
      break;
    }
    case 4:
      Bsim1Eval(model, g.leff, g.weffM, g.m, p.vgs, p.vds, p.vbs, &r.von, &r.vdsat, &r.ids, &r.gds,
                &r.gm, &r.gmbs, chargeFlag, &r.q[0], &r.q[1], &r.q[2], &r.q[3], &r.q[4], &r.q[5],
                &r.q[6], &r.q[7], &r.q[8], &r.q[9], &r.q[10], &r.q[11], &r.beta, kT);
      break;
  }
  return r;
}

class MosLevels : public ::testing::Test {
 protected:
  void SetUp() override { MosInstallLevelRoutines(); }
};

// --- derivatives ---------------------------------------------------------------------

// Model sets exercising the branches of each level.
struct DerivCase {
  const char* name;
  int level;
  int polarity;
  std::vector<std::pair<int, double>> params;
};

std::vector<DerivCase> DerivCases() {
  return {
      {"L2 plain", 2, 1, {{kMpLEVEL, 2}, {kMpVTO, 0.8}, {kMpKP, 5e-5}, {kMpGAMMA, 0.5}, {kMpPHI, 0.7},
                          {kMpLAMBDA, 0.02}, {kMpTOX, 2e-8}}},
      {"L2 short channel", 2, 1,
       {{kMpLEVEL, 2}, {kMpVTO, 0.8}, {kMpGAMMA, 0.5}, {kMpPHI, 0.7}, {kMpTOX, 2e-8}, {kMpNSUB, 1e16},
        {kMpXJ, 0.3e-6}, {kMpLD, 0.1e-6}, {kMpDELTA, 0.8}, {kMpUCRIT, 2e4}, {kMpUEXP, 0.15}}},
      {"L2 vmax nfs", 2, 1,
       {{kMpLEVEL, 2}, {kMpVTO, 0.8}, {kMpGAMMA, 0.5}, {kMpPHI, 0.7}, {kMpTOX, 2e-8}, {kMpNSUB, 1e16},
        {kMpXJ, 0.3e-6}, {kMpVMAX, 5e4}, {kMpNEFF, 2}, {kMpNFS, 1e11}}},
      {"L3 plain", 3, 1,
       {{kMpLEVEL, 3}, {kMpVTO, 0.7}, {kMpKP, 6e-5}, {kMpGAMMA, 0.4}, {kMpPHI, 0.7}, {kMpTOX, 2e-8},
        {kMpNSUB, 1e16}, {kMpXJ, 0.2e-6}, {kMpLD, 0.1e-6}, {kMpTHETA, 0.1}, {kMpETA, 0.05},
        {kMpKAPPA, 0.3}, {kMpDELTA, 0.5}}},
      {"L3 vmax nfs", 3, 1,
       {{kMpLEVEL, 3}, {kMpVTO, 0.7}, {kMpKP, 6e-5}, {kMpGAMMA, 0.4}, {kMpPHI, 0.7}, {kMpTOX, 2e-8},
        {kMpNSUB, 1e16}, {kMpXJ, 0.2e-6}, {kMpTHETA, 0.1}, {kMpETA, 0.05}, {kMpKAPPA, 0.3},
        {kMpVMAX, 1.5e5}, {kMpNFS, 1e11}}},
      {"L4", 4, 1,
       {{kMpLEVEL, 4}, {kMpVFB, -0.9}, {kMpPHI, 0.75}, {kMpK1, 0.9}, {kMpK2, 0.05}, {kMpETA, 0.01},
        {kMpMUZ, 600}, {kMpX2MZ, 5}, {kMpMUS, 650}, {kMpX2MS, 4}, {kMpX3MS, 8}, {kMpU0, 0.05},
        {kMpX2U0, -0.005}, {kMpU1, 0.1}, {kMpX2U1, -0.01}, {kMpX3U1, 0.005}, {kMpN0, 1.2},
        {kMpNB, 0.1}, {kMpND, 0.05}, {kMpTOX, 0.02}, {kMpVDD, 5}, {kMpX2E, -0.005},
        {kMpX3E, 0.001}, {kMpXPART, 0}}},
  };
}

// Bias points away from the region boundaries.
const Point kDerivPoints[] = {
    {1.5, 0.3, -0.01}, {2.5, 0.5, -1.0}, {3.0, 4.0, -0.5}, {2.0, 3.0, -2.0},
    {4.0, 1.0, -0.3},  {1.2, 2.0, 0.2},  {0.75, 1.5, -0.01}, {0.6, 0.2, -0.5},
};

TEST_F(MosLevels, ConductancesAreTheDerivativesOfTheCurrent) {
  const Geometry g{1.8e-6, 10e-6, 1.0};
  for (const DerivCase& c : DerivCases()) {
    TestModel model(c.polarity, c.params);
    ASSERT_NE(model.work(), nullptr);
    ASSERT_EQ(model.work()->level, c.level) << c.name;
    for (const Point& p : kDerivPoints) {
      const Result r = Eval(c.level, model.get(), g, p);
      const double h = 1e-6;
      auto at = [&](double dg, double dd, double db) {
        return Eval(c.level, model.get(), g, {p.vgs + dg, p.vds + dd, p.vbs + db}).ids;
      };
      const double fgm = (at(h, 0, 0) - at(-h, 0, 0)) / (2 * h);
      const double fgds = (at(0, h, 0) - at(0, -h, 0)) / (2 * h);
      const double fgmbs = (at(0, 0, h) - at(0, 0, -h)) / (2 * h);
      const double scale = std::fabs(r.gm) + std::fabs(r.gds) + std::fabs(r.gmbs) + 1e-12;
      SCOPED_TRACE(std::string(c.name) + " at vgs " + std::to_string(p.vgs) + " vds " +
                   std::to_string(p.vds) + " vbs " + std::to_string(p.vbs));
      // BSIM returns a conductance that comes out negative as 0.
      auto expectDerivative = [&](double analytic, double fd) {
        if (c.level == 4 && fd < 0.0) EXPECT_EQ(analytic, 0.0);
        else EXPECT_NEAR(analytic, fd, 1e-4 * scale);
      };
      expectDerivative(r.gm, fgm);
      expectDerivative(r.gds, fgds);
      expectDerivative(r.gmbs, fgmbs);
      EXPECT_TRUE(std::isfinite(r.ids) && std::isfinite(r.von) && std::isfinite(r.vdsat));
    }
  }
}

// The capacitances of the level-2 charge routine and of the BSIM charge
// model are the derivatives of their charges (bulk as reference: the gate,
// drain and source voltages move alone).
TEST_F(MosLevels, CapacitancesAreTheDerivativesOfTheCharges) {
  const Geometry g{1.8e-6, 10e-6, 1.0};
  const std::vector<DerivCase> cases = DerivCases();
  const Point points[] = {{-1.0, 0.5, -0.01}, {0.5, 0.5, -1.0}, {2.5, 0.4, -1.0}, {3.0, 4.0, -0.5},
                          {1.2, 2.0, -0.2}, {4.0, 1.0, -0.01}};
  for (const DerivCase& c : cases) {
    if (c.level == 3) continue;  // no charge model of its own
    TestModel model(c.polarity, c.params);
    for (const Point& p : points) {
      SCOPED_TRACE(std::string(c.name) + " at vgs " + std::to_string(p.vgs) + " vds " +
                   std::to_string(p.vds) + " vbs " + std::to_string(p.vbs));
      // charges(vg, vd, vs) with the bulk at 0 -> (qgate, qother, qbulk)
      auto charges = [&](double dvg, double dvd, double dvs, double out[3]) {
        const Point q{p.vgs + dvg - dvs, p.vds + dvd - dvs, p.vbs - dvs};
        if (c.level == 2) {
          // The charge routine works from the scratch values of the
          // evaluation at its own bias; the saturation voltage it is given
          // counts as a constant.
          const double vdsat0 = Eval(2, model.get(), g, p).vdsat;
          Eval(2, model.get(), g, q);
          double cq[9];
          Mos2Charge(model.get(), q.vds, q.vbs, q.vgs, vdsat0, cq);
          out[0] = cq[6], out[1] = cq[7], out[2] = cq[8];
        } else {
          const Result r = Eval(4, model.get(), g, q, 1);
          out[0] = r.q[9], out[1] = r.q[10], out[2] = r.q[11];
        }
      };
      double caps[9];
      if (c.level == 2) {
        const Result r = Eval(2, model.get(), g, p);
        Mos2Charge(model.get(), p.vds, p.vbs, p.vgs, r.vdsat, caps);
        // rows gate and bulk of the level-2 slots; the channel row follows
        double rows[9] = {caps[0], caps[1], caps[2], 0, 0, 0, caps[3], caps[4], caps[5]};
        for (int k = 0; k < 3; ++k) rows[3 + k] = -(rows[k] + rows[6 + k]);
        for (int k = 0; k < 9; ++k) caps[k] = rows[k];
      } else {
        const Result r = Eval(4, model.get(), g, p, 1);
        for (int k = 0; k < 9; ++k) caps[k] = r.q[k];
      }
      const double h = 1e-6;
      double scale = 1e-18;
      for (double x : caps) scale += std::fabs(x);
      for (int col = 0; col < 3; ++col) {
        double up[3], dn[3];
        const double d[3][3] = {{h, 0, 0}, {0, h, 0}, {0, 0, h}};
        charges(d[col][0], d[col][1], d[col][2], up);
        charges(-d[col][0], -d[col][1], -d[col][2], dn);
        for (int row = 0; row < 3; ++row) {
          const double fd = (up[row] - dn[row]) / (2 * h);
          EXPECT_NEAR(caps[row * 3 + col], fd, 1e-4 * scale) << "row " << row << " col " << col;
        }
      }
    }
  }
}

// --- level 2 -------------------------------------------------------------------------

std::vector<std::pair<int, double>> Level2Basic() {
  return {{kMpLEVEL, 2}, {kMpVTO, 0.8}, {kMpKP, 5e-5}, {kMpGAMMA, 0.5}, {kMpPHI, 0.7}, {kMpTOX, 2e-8}};
}

TEST_F(MosLevels, Level2OpenChannelAtZeroDrainVoltage) {
  TestModel model(1, Level2Basic());
  const Geometry g{2e-6, 10e-6, 1.0};
  const Result r = Eval(2, model.get(), g, {2.0, 0.0, -1.0});
  // vbin = vbi = VTO - GAMMA sqrt(PHI); sarg = sqrt(PHI + 1); von = vbin + GAMMA sarg.
  const double vbi = 0.8 - 0.5 * std::sqrt(0.7);
  const double sarg = std::sqrt(1.7);
  EXPECT_NEAR(r.von, vbi + 0.5 * sarg, 1e-6);
  EXPECT_EQ(r.ids, 0.0);
  EXPECT_EQ(r.gm, 0.0);
  EXPECT_EQ(r.gmbs, 0.0);
  const double beta1 = 5e-5 * 10e-6 / 2e-6;
  EXPECT_NEAR(r.gds, beta1 * (2.0 - vbi - 0.5 * sarg), 1e-6 * beta1);  // single-precision parameters
}

TEST_F(MosLevels, Level2CutOffWithoutSurfaceStates) {
  TestModel model(1, Level2Basic());
  const Geometry g{2e-6, 10e-6, 1.0};
  const Result on = Eval(2, model.get(), g, {2.0, 1.0, 0.0});
  const Result r = Eval(2, model.get(), g, {on.von - 1e-9, 1.0, 0.0});
  EXPECT_EQ(r.ids, 0.0);
  EXPECT_EQ(r.gm, 0.0);
  EXPECT_EQ(r.gds, 0.0);
  EXPECT_EQ(r.gmbs, 0.0);
  EXPECT_EQ(r.vdsat, 0.0);
  EXPECT_NEAR(r.von, 0.8, 1e-6);
}

TEST_F(MosLevels, Level2SubthresholdCurrentVanishesFarBelowThreshold) {
  std::vector<std::pair<int, double>> p = Level2Basic();
  p.push_back({kMpNFS, 1e11});
  TestModel model(1, p);
  const Geometry g{2e-6, 10e-6, 1.0};
  const Result near = Eval(2, model.get(), g, {0.6, 1.0, 0.0});
  EXPECT_GT(near.ids, 0.0);
  EXPECT_GT(near.von, 0.8);  // the threshold includes n vt
  // Three volts below the threshold the exponential is far below 1e-30.
  const Result far = Eval(2, model.get(), g, {near.von - 3.0, 1.0, 0.0});
  EXPECT_EQ(far.ids, 0.0);
  EXPECT_EQ(far.gm, 0.0);
  EXPECT_EQ(far.gds, 0.0);
  EXPECT_EQ(far.gmbs, 0.0);
}

// NSUB = 0 and LAMBDA = 0: no channel-length modulation, so the saturation
// current does not depend on vds; the punch-through width 0.25 um limits a
// channel shorter than that.
TEST_F(MosLevels, Level2WithoutDopingOrLambdaHasFlatSaturation) {
  TestModel model(1, Level2Basic());
  const Geometry g{2e-6, 10e-6, 1.0};
  const Result a = Eval(2, model.get(), g, {2.0, 3.0, 0.0});
  const Result b = Eval(2, model.get(), g, {2.0, 4.0, 0.0});
  EXPECT_EQ(a.ids, b.ids);
  EXPECT_EQ(a.gds, 0.0);
  EXPECT_NEAR(a.beta, 5e-5 * 5.0, 1e-6 * a.beta);
  // A channel of 0.2 um is shorter than the punch-through width: clfact =
  // xleff/Leff with xleff = 0.25um / (1 + (0 - (0.2um - 0.25um))/0.25um).
  const Geometry shortG{0.2e-6, 10e-6, 1.0};
  const Result s = Eval(2, model.get(), shortG, {2.0, 3.0, 0.0});
  const double xleff = 0.25e-6 / (1.0 + 0.05e-6 / 0.25e-6);
  EXPECT_NEAR(s.beta, 5e-5 * 10e-6 / 0.2e-6 / (xleff / 0.2e-6), 1e-6 * s.beta);
}

// With VMAX the saturation voltage comes from the quartic: it is below the
// Grove-Frohman value and the current at it is continuous.
TEST_F(MosLevels, Level2VelocitySaturationLowersTheSaturationVoltage) {
  std::vector<std::pair<int, double>> p = Level2Basic();
  TestModel plain(1, p);
  p.push_back({kMpVMAX, 3e4});
  p.push_back({kMpNSUB, 1e16});
  TestModel fast(1, p);
  const Geometry g{1e-6, 10e-6, 1.0};
  const Result a = Eval(2, plain.get(), g, {4.0, 5.0, 0.0});
  const Result b = Eval(2, fast.get(), g, {4.0, 5.0, 0.0});
  EXPECT_GT(b.vdsat, 0.0);
  EXPECT_LT(b.vdsat, a.vdsat);
  const Result below = Eval(2, fast.get(), g, {4.0, b.vdsat - 1e-7, 0.0});
  const Result above = Eval(2, fast.get(), g, {4.0, b.vdsat + 1e-7, 0.0});
  EXPECT_NEAR(below.ids, above.ids, 1e-6 * std::fabs(above.ids));
  // A huge reverse bulk voltage only limits the quartic's arguments.
  const Result huge = Eval(2, fast.get(), g, {4.0, 5.0, -600.0});
  EXPECT_TRUE(std::isfinite(huge.vdsat));
}

// Charges requested: below the threshold the XQC routine puts no charge in
// the channel, and the gate and bulk charges balance.
TEST_F(MosLevels, Level2ChargesBelowThresholdBalance) {
  std::vector<std::pair<int, double>> p = Level2Basic();
  p.push_back({kMpXQC, 0.4});
  TestModel model(1, p);
  const Geometry g{2e-6, 10e-6, 1.0};
  for (const double vgs : {-2.0, 0.0, 0.5}) {
    const Result r = Eval(2, model.get(), g, {vgs, 1.0, 0.0}, 1);
    EXPECT_EQ(r.q[7], 0.0) << vgs;
    EXPECT_NEAR(r.q[6], -r.q[8], 1e-30) << vgs;
    const double cox = kOxidePermittivity / 2e-8;
    if (vgs == -2.0) {
      // Accumulation: qgate = C x, x = phi + vgs - vbs - vbin.
      const double vbin = 0.8 - 0.5 * std::sqrt(0.7);
      EXPECT_NEAR(r.q[6], cox * 2e-11 * (0.7 - 2.0 - vbin), 1e-20);
      EXPECT_NEAR(r.q[0], cox * 2e-11, 1e-20);
    }
  }
  // Without charges only the three charge slots are cleared.
  double q[9];
  for (double& x : q) x = 7.0;
  double von, vdsat, ids, gds, gm, gmbs, beta;
  Mos2Eval(model.get(), g.leff, g.weffM, 1.0, 2.0, 1.0, 0.0, &von, &vdsat, &ids, &gds, &gm, &gmbs,
           0, q, &beta, kT);
  EXPECT_EQ(q[0], 7.0);
  EXPECT_EQ(q[6], 0.0);
  EXPECT_EQ(q[7], 0.0);
  EXPECT_EQ(q[8], 0.0);
}

// Above the threshold the charges go through the drain-share routine: the
// nine results are those of the charge routine at the bias point, and the
// drain share stays XQC in saturation and moves towards one half as vds
// goes to 0 (equal shares of the channel charge).
TEST_F(MosLevels, Level2ChargesAboveThresholdSetTheDrainShare) {
  std::vector<std::pair<int, double>> p = Level2Basic();
  p.push_back({kMpXQC, 0.4});
  TestModel model(1, p);
  const Geometry g{2e-6, 10e-6, 1.0};
  gMosXqcFrac = 0.4;  // as the load sets it before the call
  Result sat = Eval(2, model.get(), g, {3.0, 4.0, -1.0}, 1);
  EXPECT_EQ(gMosXqcFrac, 0.4);
  double direct[9];
  Mos2Charge(model.get(), 4.0, -1.0, 3.0, sat.vdsat, direct);
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(sat.q[k], direct[k]) << k;
  EXPECT_LT(sat.q[7], 0.0);  // electrons in the channel
  EXPECT_NEAR(sat.q[7], -(sat.q[6] + sat.q[8]), 1e-30);
  gMosXqcFrac = 0.4;
  Eval(2, model.get(), g, {3.0, 1e-3, -1.0}, 1);
  EXPECT_NEAR(gMosXqcFrac, 0.5, 0.01);
}

// --- level 3 -------------------------------------------------------------------------

std::vector<std::pair<int, double>> Level3Basic() {
  return {{kMpLEVEL, 3}, {kMpVTO, 0.7}, {kMpKP, 6e-5}, {kMpGAMMA, 0.4}, {kMpPHI, 0.7},
          {kMpTOX, 2e-8}, {kMpTHETA, 0.1}};
}

TEST_F(MosLevels, Level3ZeroDrainVoltageAndCutOff) {
  TestModel model(1, Level3Basic());
  const Geometry g{2e-6, 10e-6, 1.0};
  // XJ = 0 (no NSUB): fshort = 1, vth = VTO - GAMMA sqrt(PHI) + GAMMA sqrt(PHI - vbs).
  const Result r = Eval(3, model.get(), g, {2.0, 0.0, -1.0});
  const double vth = 0.7 - 0.4 * std::sqrt(0.7) + 0.4 * std::sqrt(1.7);
  EXPECT_NEAR(r.von, vth, 1e-6);
  EXPECT_EQ(r.ids, 0.0);
  EXPECT_EQ(r.gm, 0.0);
  const double beta = 6e-5 * 5.0;
  EXPECT_NEAR(r.beta, beta, 1e-6 * beta);
  EXPECT_NEAR(r.gds, beta / (1.0 + 0.1 * (2.0 - vth)) * (2.0 - vth), 1e-6 * beta);
  // The charge slots: five cleared, four left alone.
  EXPECT_EQ(r.q[1], 0.0);
  EXPECT_EQ(r.q[4], 0.0);
  EXPECT_EQ(r.q[6], 0.0);
  EXPECT_EQ(r.q[7], 0.0);
  EXPECT_EQ(r.q[8], 0.0);
  EXPECT_EQ(r.q[0], -99.0);
  EXPECT_EQ(r.q[2], -99.0);
  EXPECT_EQ(r.q[3], -99.0);
  EXPECT_EQ(r.q[5], -99.0);
  // At and below the threshold without NFS: nothing flows.
  for (const double vgs : {vth - 1e-6, vth - 0.5}) {
    const Result off = Eval(3, model.get(), g, {vgs, 2.0, -1.0});
    EXPECT_EQ(off.ids, 0.0);
    EXPECT_EQ(off.gds, 0.0);
    EXPECT_EQ(off.gm, 0.0);
    EXPECT_EQ(off.gmbs, 0.0);
    EXPECT_EQ(off.vdsat, 0.0);
  }
}

// Linear region by hand: fbody = GAMMA/(4 sqrt(PHI)), ids = beta fgate vds
// (vgs - vth - (1 + fbody) vds/2).
TEST_F(MosLevels, Level3LinearCurrentByHand) {
  TestModel model(1, Level3Basic());
  const Geometry g{2e-6, 10e-6, 1.0};
  const Result r = Eval(3, model.get(), g, {3.0, 0.5, 0.0});
  const double fbody = 0.4 / (4.0 * std::sqrt(0.7));
  const double fgate = 1.0 / (1.0 + 0.1 * (3.0 - 0.7));
  const double ids = 3e-4 * fgate * 0.5 * (3.0 - 0.7 - 0.5 * (1.0 + fbody) * 0.5);
  EXPECT_NEAR(r.ids, ids, 1e-6 * ids);
  EXPECT_NEAR(r.vdsat, (3.0 - 0.7) / (1.0 + fbody), 1e-6);
}

// Far beyond saturation with VMAX = 0 the length reduction grows as a
// square root until it reaches Leff/2, then takes the limited form; the
// current stays finite and rising.
TEST_F(MosLevels, Level3LengthModulationIsLimited) {
  std::vector<std::pair<int, double>> p = Level3Basic();
  p.push_back({kMpNSUB, 1e15});
  p.push_back({kMpKAPPA, 5.0});
  TestModel model(1, p);
  const Geometry g{0.5e-6, 10e-6, 1.0};
  double last = 0.0;
  for (const double vds : {2.0, 5.0, 20.0, 100.0, 1000.0}) {
    const Result r = Eval(3, model.get(), g, {2.0, vds, 0.0});
    EXPECT_TRUE(std::isfinite(r.ids)) << vds;
    EXPECT_GT(r.ids, last) << vds;
    EXPECT_GT(r.gds, 0.0) << vds;
    last = r.ids;
  }
  // delxl = sqrt(KAPPA alpha (vds - vdsat)), alpha = 2 EPSSIL/(q NSUB).
  const Result r = Eval(3, model.get(), g, {2.0, 1000.0, 0.0});
  const double alpha = 2.0 * kSiliconPermittivity / (kElectronCharge * 1e21);
  const double raw = std::sqrt(5.0 * alpha * (1000.0 - r.vdsat));
  ASSERT_GT(raw, 0.25e-6);
  const double delxl = 0.5e-6 * (1.0 - 0.5e-6 / (4.0 * raw));
  const Result sat = Eval(3, model.get(), g, {2.0, r.vdsat, 0.0});
  EXPECT_NEAR(r.ids, sat.ids / (1.0 - delxl / 0.5e-6), 1e-4 * r.ids);
}

// --- level 4 (BSIM) ------------------------------------------------------------------

std::vector<std::pair<int, double>> Bsim1Basic() {
  return {{kMpLEVEL, 4}, {kMpVFB, -0.9}, {kMpPHI, 0.75}, {kMpK1, 0.9},   {kMpK2, 0.05},
          {kMpMUZ, 600}, {kMpMUS, 650},  {kMpX3MS, 8},   {kMpU0, 0.05},  {kMpU1, 0.1},
          {kMpN0, 1.2},  {kMpNB, 0.1},   {kMpND, 0.05},  {kMpTOX, 0.02}, {kMpVDD, 5}};
}

TEST_F(MosLevels, Bsim1SubthresholdTermAndItsFade) {
  TestModel model(1, Bsim1Basic());
  const Geometry g{1e-6, 10e-6, 1.0};
  const Result ref = Eval(4, model.get(), g, {1.0, 1.0, 0.0});
  const double vth = ref.von;
  // vds = 0: no subthreshold term; below threshold nothing flows at all.
  const Result zero = Eval(4, model.get(), g, {vth - 0.2, 0.0, 0.0});
  EXPECT_EQ(zero.ids, 0.0);
  EXPECT_EQ(zero.gds, 0.0);
  const Result sub = Eval(4, model.get(), g, {vth - 0.2, 1.0, 0.0});
  EXPECT_GT(sub.ids, 0.0);
  EXPECT_EQ(sub.vdsat, 0.0);
  // By hand: N = N0 + ND vds, D = 1 - e^(-vds/vt), Iexp and Ilimit.
  const double vt = kT * kBoltzmannOverQ;
  const double cox = 3.453e-13 / (0.02 * 1e-4);
  const double beta0 = 600 * cox * 10.0;
  const double n = 1.2 + 0.05 * 1.0;
  const double iexp = 6.04965 * vt * vt * beta0 * std::exp(-0.2 / (n * vt)) * (1 - std::exp(-1 / vt));
  const double ilim = 4.5 * vt * vt * beta0 * std::tanh(std::fmin(1.0 / (0.1 * vt), 100.0));
  EXPECT_NEAR(sub.ids, iexp * ilim / (iexp + ilim), 1e-6 * sub.ids);
  // The term fades linearly between 3.5 V and 4 V of gate drive: the
  // strong-inversion current plus a weighted term, then the plain current.
  auto withoutTerm = [&](double vgs) {
    std::vector<std::pair<int, double>> p = Bsim1Basic();
    p.push_back({kMpN0, 250});  // N0 >= 200 switches the term off
    TestModel off(1, p);
    return Eval(4, off.get(), g, {vgs, 1.0, 0.0}).ids;
  };
  const double extra35 = Eval(4, model.get(), g, {vth + 3.5 - 1e-9, 1.0, 0.0}).ids - withoutTerm(vth + 3.5 - 1e-9);
  const double extra375 = Eval(4, model.get(), g, {vth + 3.75, 1.0, 0.0}).ids - withoutTerm(vth + 3.75);
  const double extra4 = Eval(4, model.get(), g, {vth + 4.0, 1.0, 0.0}).ids - withoutTerm(vth + 4.0);
  EXPECT_GT(extra35, 0.0);
  EXPECT_NEAR(extra375, 0.5 * extra35, 0.02 * extra35);  // weight 8 - 2(3.75) = 0.5
  EXPECT_EQ(extra4, 0.0);
  EXPECT_EQ(Eval(4, model.get(), g, {vth - 0.2, 1.0, 0.0}).ids > 0.0, true);
  std::vector<std::pair<int, double>> p = Bsim1Basic();
  p.push_back({kMpN0, 250});
  TestModel off(1, p);
  EXPECT_EQ(Eval(4, off.get(), g, {vth - 0.2, 1.0, 0.0}).ids, 0.0);
}

// The mobility interpolation: at vds = VDD the quadratic and the linear
// continuation meet with equal value and slope, so the current and its
// derivative are continuous there.
TEST_F(MosLevels, Bsim1BetaIsSmoothAtVdd) {
  TestModel model(1, Bsim1Basic());
  const Geometry g{1e-6, 10e-6, 1.0};
  const Result lo = Eval(4, model.get(), g, {4.0, 5.0 - 1e-7, 0.0});
  const Result hi = Eval(4, model.get(), g, {4.0, 5.0 + 1e-7, 0.0});
  EXPECT_NEAR(lo.beta, hi.beta, 1e-8 * hi.beta);
  EXPECT_NEAR(lo.gds, hi.gds, 1e-5 * hi.gds + 1e-12);
  EXPECT_NEAR(lo.ids, hi.ids, 1e-6 * hi.ids);
}

// A conductance that would come out negative is returned as 0, a negative
// current as it is: a strongly negative X3MS-free mobility slope (MUS far
// below MUZ) makes the saturation current fall with vds.
TEST_F(MosLevels, Bsim1NegativeConductanceIsZero) {
  std::vector<std::pair<int, double>> p = Bsim1Basic();
  p.push_back({kMpMUS, 100});
  p.push_back({kMpX3MS, 0});
  p.push_back({kMpN0, 250});
  TestModel model(1, p);
  const Geometry g{1e-6, 10e-6, 1.0};
  const Result r = Eval(4, model.get(), g, {2.0, 4.0, 0.0});
  const Result r2 = Eval(4, model.get(), g, {2.0, 4.0 + 1e-4, 0.0});
  ASSERT_LT(r2.ids, r.ids);  // the current falls with vds
  EXPECT_EQ(r.gds, 0.0);
}

// The BSIM charges: the accumulation, depletion and the blended band below
// the threshold; the partitions in saturation.
TEST_F(MosLevels, Bsim1ChargeRegions) {
  TestModel model(1, Bsim1Basic());
  const Geometry g{1e-6, 10e-6, 1.0};
  const double cox = 3.453e-13 / (0.02 * 1e-4);
  const double C = cox * 1e4 * 10e-6 * 1e-6;
  const double vfb = -0.9, phi = 0.75, k1 = 0.9;
  const double vth0 = vfb + phi + k1 * std::sqrt(phi);
  // Accumulation.
  Result r = Eval(4, model.get(), g, {-2.0, 1.0, 0.0}, 1);
  EXPECT_NEAR(r.q[9], C * (-2.0 - vfb), 1e-6 * C);  // single-precision TOX
  EXPECT_NEAR(r.q[11], -r.q[9], 1e-30);
  EXPECT_EQ(r.q[10], 0.0);
  EXPECT_NEAR(r.q[0], C, 1e-6 * C);
  // 0.05 V below Vth0: the mean of the depletion charge and (vgs - phi - vfb) C.
  const double vgs = vth0 - 0.05;
  r = Eval(4, model.get(), g, {vgs, 1.0, 0.0}, 1);
  const double dep = C * k1 * k1 * (std::sqrt(1 + 4 * (vgs - vfb) / (k1 * k1)) - 1) / 2;
  EXPECT_NEAR(r.q[9], 0.5 * (dep + C * (vgs - phi - vfb)), 1e-6 * C);
  // Saturation with the 40/60 partition: qdrain = -4/15 C Vgt.
  r = Eval(4, model.get(), g, {vth0 + 1.0, 4.0, 0.0}, 1);
  EXPECT_NEAR(r.q[10], -4.0 / 15.0 * C * 1.0, 1e-6 * C);
  // 0/100: no drain charge in saturation; half the channel at vds = 0.
  std::vector<std::pair<int, double>> p = Bsim1Basic();
  p.push_back({kMpXPART, 1});
  TestModel zero100(1, p);
  r = Eval(4, zero100.get(), g, {vth0 + 1.0, 4.0, 0.0}, 1);
  EXPECT_EQ(r.q[10], 0.0);
  for (TestModel* m : {&model, &zero100}) {
    r = Eval(4, m->get(), g, {vth0 + 1.0, 0.0, 0.0}, 1);
    EXPECT_NEAR(r.q[10], -0.5 * C * 1.0, 1e-6 * C);  // Qinv = -C Vgt at vds = 0
  }
  // Without charges everything is 0.
  r = Eval(4, model.get(), g, {vth0 + 1.0, 4.0, 0.0}, 0);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(r.q[k], 0.0) << k;
}

TEST_F(MosLevels, BsimOverlapCompletionConservesCharge) {
  double qg = 1e-15, qb = -0.4e-15, qd = -0.2e-15, qs = 0;
  double c[12] = {3e-15, -1e-15, -1.5e-15, -1e-15, 0.2e-15, 0.3e-15,
                  -0.5e-15, 0.4e-15, 0.1e-15, 0, 0, 0};
  // order: cggb cgdb cgsb cbgb cbdb cbsb cdgb cddb cdsb csgb csdb cssb
  const double cgdo = 1e-16, cgso = 2e-16, cgbo = 3e-17;
  const double in[9] = {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]};
  BsimOverlapCharges(0.5, 1.5, 2.0, cgdo, cgso, cgbo, &qg, &qb, &qd, &qs, &c[0], &c[1], &c[2],
                     &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &c[10], &c[11]);
  EXPECT_DOUBLE_EQ(c[9], -(in[6] + in[3] + in[0] + cgso));
  EXPECT_DOUBLE_EQ(c[10], -(in[7] + in[4] + in[1]));
  EXPECT_DOUBLE_EQ(c[11], -(in[8] + in[5] + in[2] - cgso));
  EXPECT_DOUBLE_EQ(c[0], in[0] + cgso + cgbo + cgdo);
  EXPECT_DOUBLE_EQ(c[1], in[1] - cgdo);
  EXPECT_DOUBLE_EQ(c[2], in[2] - cgso);
  EXPECT_DOUBLE_EQ(c[3], in[3] - cgbo);
  EXPECT_DOUBLE_EQ(c[6], in[6] - cgdo);
  EXPECT_DOUBLE_EQ(c[7], in[7] + cgdo);
  EXPECT_DOUBLE_EQ(qg, 1e-15 + cgdo * 0.5 + cgbo * 2.0 + cgso * 1.5);
  EXPECT_DOUBLE_EQ(qb, -0.4e-15 - cgbo * 2.0);
  EXPECT_DOUBLE_EQ(qd, -0.2e-15 - cgdo * 0.5);
  EXPECT_DOUBLE_EQ(qs, -(qg + qb + qd));
  // Every column of the completed matrix sums to zero (charge conservation).
  for (int col = 0; col < 3; ++col)
    EXPECT_NEAR(c[col] + c[3 + col] + c[6 + col] + c[9 + col], 0.0, 1e-30) << col;
}

// --- against ngspice -----------------------------------------------------------------

std::vector<std::pair<double, double>> ReadColumns(const std::string& path) {
  std::vector<std::pair<double, double>> rows;
  std::ifstream in(path);
  double x = 0, y = 0;
  while (in >> x >> y) rows.emplace_back(x, y);
  return rows;
}

struct NgCase {
  const char* name;
  int level;
  int polarity;
  const char* modelText;  // the .MODEL parameters, as ngspice reads them
  std::vector<std::pair<int, double>> params;
  double l, w;  // drawn, metres
  double ld;
};

std::vector<NgCase> NgCases() {
  return {
      {"level 2", 2, 1,
       "level=2 vto=0.8 gamma=0.5 phi=0.7 tox=2e-8 nsub=1e16 uo=600 xj=0.3u ld=0.1u delta=0.8 "
       "ucrit=2e4 uexp=0.15",
       {{kMpLEVEL, 2}, {kMpVTO, 0.8}, {kMpGAMMA, 0.5}, {kMpPHI, 0.7}, {kMpTOX, 2e-8},
        {kMpNSUB, 1e16}, {kMpUO, 600}, {kMpXJ, 0.3e-6}, {kMpLD, 0.1e-6}, {kMpDELTA, 0.8},
        {kMpUCRIT, 2e4}, {kMpUEXP, 0.15}},
       2e-6, 10e-6, 0.1e-6},
      {"level 2 vmax nfs", 2, -1,
       "level=2 vto=-0.8 gamma=0.5 phi=0.7 tox=2e-8 nsub=1e16 uo=250 xj=0.3u vmax=5e4 neff=2 "
       "nfs=1e11 lambda=0.03",
       {{kMpLEVEL, 2}, {kMpVTO, -0.8}, {kMpGAMMA, 0.5}, {kMpPHI, 0.7}, {kMpTOX, 2e-8},
        {kMpNSUB, 1e16}, {kMpUO, 250}, {kMpXJ, 0.3e-6}, {kMpVMAX, 5e4}, {kMpNEFF, 2},
        {kMpNFS, 1e11}, {kMpLAMBDA, 0.03}},
       1.5e-6, 20e-6, 0.0},
      {"level 3", 3, 1,
       "level=3 vto=0.7 kp=6e-5 gamma=0.4 phi=0.7 tox=2e-8 nsub=1e16 xj=0.2u ld=0.1u theta=0.1 "
       "eta=0.05 kappa=0.005 delta=0.5",
       {{kMpLEVEL, 3}, {kMpVTO, 0.7}, {kMpKP, 6e-5}, {kMpGAMMA, 0.4}, {kMpPHI, 0.7},
        {kMpTOX, 2e-8}, {kMpNSUB, 1e16}, {kMpXJ, 0.2e-6}, {kMpLD, 0.1e-6}, {kMpTHETA, 0.1},
        {kMpETA, 0.05}, {kMpKAPPA, 0.005}, {kMpDELTA, 0.5}},
       2e-6, 10e-6, 0.1e-6},
      {"level 3 vmax nfs", 3, -1,
       "level=3 vto=-0.7 kp=3e-5 gamma=0.4 phi=0.7 tox=2e-8 nsub=1e16 xj=0.2u theta=0.1 eta=0.05 "
       "kappa=0.3 vmax=1.5e5 nfs=1e11",
       {{kMpLEVEL, 3}, {kMpVTO, -0.7}, {kMpKP, 3e-5}, {kMpGAMMA, 0.4}, {kMpPHI, 0.7},
        {kMpTOX, 2e-8}, {kMpNSUB, 1e16}, {kMpXJ, 0.2e-6}, {kMpTHETA, 0.1}, {kMpETA, 0.05},
        {kMpKAPPA, 0.3}, {kMpVMAX, 1.5e5}, {kMpNFS, 1e11}},
       1.2e-6, 10e-6, 0.0},
      {"level 4", 4, 1,
       "level=4 vfb=-0.9 phi=0.75 k1=0.9 k2=0.05 muz=600 mus=650 x3ms=8 u0=0.05 u1=0.1 n0=1.2 "
       "nb=0.1 nd=0.05 tox=0.02 vdd=5 eta=0.01 x2mz=5 x2ms=4 x2u0=-0.005 x2u1=-0.01 x3u1=0.005 "
       "x2e=-0.005 x3e=0.001 xpart=0",
       {{kMpLEVEL, 4}, {kMpVFB, -0.9}, {kMpPHI, 0.75}, {kMpK1, 0.9}, {kMpK2, 0.05}, {kMpETA, 0.01},
        {kMpMUZ, 600}, {kMpX2MZ, 5}, {kMpMUS, 650}, {kMpX2MS, 4}, {kMpX3MS, 8}, {kMpU0, 0.05},
        {kMpX2U0, -0.005}, {kMpU1, 0.1}, {kMpX2U1, -0.01}, {kMpX3U1, 0.005}, {kMpN0, 1.2},
        {kMpNB, 0.1}, {kMpND, 0.05}, {kMpTOX, 0.02}, {kMpVDD, 5}, {kMpX2E, -0.005},
        {kMpX3E, 0.001}, {kMpXPART, 0}},
       1e-6, 10e-6, 0.0},
  };
}

// One transistor, source at ground, driven by three sources; a nested DC
// sweep (inner var1, outer var2) writes -i(vd) (the drain current) per point.
std::vector<std::pair<double, double>> NgspiceSweep(const NgCase& c, const std::string& tag,
                                                    const std::string& sweep, double vbs) {
  const double s = c.polarity;
  std::ostringstream net;
  net << "* " << c.name << "\n"
      << "vd d 0 0\nvg g 0 0\nvb b 0 " << s * vbs << "\n"
      << "m1 d g 0 b mm l=" << c.l << " w=" << c.w << "\n"
      << ".model mm " << (c.polarity > 0 ? "nmos " : "pmos ") << c.modelText << "\n"
      << ".control\n" << sweep << "\nwrdata " << tag << ".txt -i(vd)\n.endc\n.end\n";
  const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText(tag + ".cir", net.str());
  EXPECT_TRUE(run.started);
  return ReadColumns(tag + ".txt");
}

class MosLevelsNgspice : public MosLevels {
 protected:
  kstv::testing::TestDir dir_;
};

// Output characteristics: vds 0..5 V in 0.25 V steps for vgs 1..5 V, and
// transfer characteristics: vgs 0..5 V in 0.1 V steps at vds 0.1 V and 4 V
// with vbs 0 and -2 V. The drain current of the evaluation is within 1 % of
// the curve's full scale of ngspice's at every point (normalised polarity:
// a PMOS is driven with all voltages negated and its current negated).
TEST_F(MosLevelsNgspice, OutputAndTransferCharacteristicsAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  for (const NgCase& c : NgCases()) {
    SCOPED_TRACE(c.name);
    TestModel model(c.polarity, c.params);
    const Geometry g{c.l - 2.0 * c.ld, c.w, 1.0};
    const double s = c.polarity;
    auto check = [&](const std::vector<std::pair<double, double>>& rows, auto pointOf) {
      ASSERT_FALSE(rows.empty());
      double full = 0.0;
      for (const auto& row : rows) full = std::fmax(full, std::fabs(row.second));
      ASSERT_GT(full, 0.0);
      double worst = 0.0;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const Point p = pointOf(i, rows[i].first);
        const double mine = Eval(c.level, model.get(), g, p).ids;
        const double theirs = s * rows[i].second;
        worst = std::fmax(worst, std::fabs(mine - theirs) / full);
        EXPECT_NEAR(mine, theirs, 0.01 * full)
            << "vgs " << p.vgs << " vds " << p.vds << " vbs " << p.vbs;
      }
      std::printf("%s: worst difference %.3g %% of full scale\n", c.name, 100.0 * worst);
    };
    for (const double vbs : {0.0, -2.0}) {
      // Output: inner vd, outer vg.
      const std::string sweep = std::string("dc vd 0 ") + std::to_string(5 * s) + " " +
                                std::to_string(0.25 * s) + " vg " + std::to_string(s) + " " +
                                std::to_string(5 * s) + " " + std::to_string(s);
      const auto rows = NgspiceSweep(c, "out", sweep, vbs);
      ASSERT_EQ(rows.size(), 21u * 5u);
      check(rows, [&](std::size_t i, double) {
        return Point{1.0 + static_cast<double>(i / 21), 0.25 * static_cast<double>(i % 21), vbs};
      });
      // Transfer: inner vg, outer vd.
      const std::string tsweep = std::string("dc vg 0 ") + std::to_string(5 * s) + " " +
                                 std::to_string(0.1 * s) + " vd " + std::to_string(0.1 * s) + " " +
                                 std::to_string(4.1 * s) + " " + std::to_string(4.0 * s);
      const auto trows = NgspiceSweep(c, "tr", tsweep, vbs);
      ASSERT_EQ(trows.size(), 51u * 2u);
      check(trows, [&](std::size_t i, double) {
        return Point{0.1 * static_cast<double>(i % 51), i / 51 == 0 ? 0.1 : 4.1, vbs};
      });
    }
  }
}

// --- whole jobs through the MOSFET load --------------------------------------------------

class MosLevelsJob : public AnalysisJobTest {
 protected:
  void SetUp() override {
    AnalysisJobTest::SetUp();
    MosInstallLevelRoutines();
  }
  int Analyze(const std::string& text) { return RunJob(text); }
};

struct JobModels {
  const char* name;
  const char* models;  // NM and PM (levels 2, 3) or NM alone (level 4)
  bool cmos;
};

// Bias points of a CMOS inverter (levels 2 and 3) and of a resistor-loaded
// NMOS inverter (level 4) at several inputs, each a .OP of both simulators:
// V(out) within 1 % of the 5 V supply of ngspice's. The transistors go
// through the whole load (limiting, junctions, mode choice, stamps).
TEST_F(MosLevelsJob, InverterBiasPointsAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const JobModels cases[] = {
      {"level 2",
       ".MODEL NM NMOS(LEVEL=2 VTO=0.8 TOX=25n NSUB=1e16 UO=600 UCRIT=2e4 UEXP=0.15\n"
       "+ GAMMA=0.5 PHI=0.65 LD=0.1u NFS=1e11 XJ=0.25u)\n"
       ".MODEL PM PMOS(LEVEL=2 VTO=-0.9 TOX=25n NSUB=2e16 UO=250 LAMBDA=0.03\n"
       "+ GAMMA=0.6 PHI=0.65 LD=0.1u VMAX=5e4)\n",
       true},
      {"level 3",
       ".MODEL NM NMOS(LEVEL=3 VTO=0.8 TOX=25n NSUB=1e16 UO=600 THETA=0.08 ETA=0.05\n"
       "+ KAPPA=0.4 VMAX=1.5e5 XJ=0.25u LD=0.1u GAMMA=0.5 PHI=0.65 DELTA=0.5 NFS=1e11)\n"
       ".MODEL PM PMOS(LEVEL=3 VTO=-0.9 TOX=25n NSUB=2e16 UO=250 THETA=0.1 ETA=0.04\n"
       "+ KAPPA=0.5 VMAX=1e5 XJ=0.25u LD=0.1u GAMMA=0.6 PHI=0.65 DELTA=0.4)\n",
       true},
      {"level 4",
       ".MODEL NM NMOS(LEVEL=4 VFB=-0.9 PHI=0.75 K1=0.9 K2=0.05 MUZ=600 MUS=650 X3MS=8\n"
       "+ U0=0.05 U1=0.1 N0=1.2 NB=0.1 ND=0.05 TOX=0.02 VDD=5 ETA=0.01 XPART=0)\n",
       false},
  };
  for (const JobModels& c : cases) {
    for (const double vin : {0.0, 1.0, 1.8, 2.2, 2.5, 2.8, 3.5, 5.0}) {
      SCOPED_TRACE(std::string(c.name) + " at vin " + std::to_string(vin));
      std::ostringstream body;
      body << "VDD 1 0 DC 5\nVIN 2 0 DC " << vin << "\n";
      if (c.cmos) {
        body << "MN 3 2 0 0 NM L=2u W=10u\nMP 3 2 1 1 PM L=2u W=25u\n";
      } else {
        body << "MN 3 2 0 0 NM L=1u W=10u\nRL 1 3 2k\n";
      }
      body << c.models;
      const std::string ours = std::string("inverter\n.OPTIONS NUMDGT=8\n") + body.str() + ".OP\n.END\n";
      const std::string theirs = std::string("inverter\n") + body.str() +
                                 ".control\nset numdgt=12\nop\nprint v(3)\n.endc\n.end\n";
      ASSERT_EQ(Analyze(ours), 0) << listing_;
      const auto tables = NodeVoltageTables(listing_);
      ASSERT_FALSE(tables.empty()) << listing_;
      ASSERT_EQ(tables[0].count("3"), 1u) << listing_;
      const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
      ASSERT_TRUE(run.started);
      const std::optional<double> want = kstv::testing::NgspiceValue(run.output, "v(3)");
      ASSERT_TRUE(want.has_value()) << run.output;
      EXPECT_NEAR(tables[0].at("3"), *want, 0.05) << listing_;
      std::printf("%s, vin %.1f V: V(out) %.6f V, ngspice %.6f V\n", c.name, vin, tables[0].at("3"), *want);
      Finish();
    }
  }
}

// Solutions handed out at the transient points.
struct TranPoint {
  double t;
  std::vector<double> v;
};
std::vector<TranPoint>* gTranPoints = nullptr;
void OnTranPoint(int kind, double x) {
  if (kind != OUTPUT_TRANSIENT || gTranPoints == nullptr || PrevSolution == nullptr) return;
  gTranPoints->push_back({x, std::vector<double>(PrevSolution, PrevSolution + gVarCounts.userNodes + 1)});
}

// A BSIM inverter switched through a gate resistor: the intrinsic charges
// (both partitions) and the overlaps set the gate and output waveforms.
// V(out) and V(gate) within 1 % of the 5 V full scale of ngspice's at every
// 5 ns of the switching edge (input rising from 20 ns, output settled by
// 30 ns), and within 2 % over the whole run: while the gate creeps towards
// 5 V it runs up to 0.08 V ahead of ngspice's around 45 ns. The late part
// also guards the load's bypass: a device bypassed at the first load of a
// time point kept its last gate-charge current and the gate stopped near
// 4.9 V.
TEST_F(MosLevelsJob, Bsim1SwitchingTransientAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  constexpr double kEdgeUntil = 35e-9;
  for (const char* xpart : {"0", "1"}) {
    SCOPED_TRACE(std::string("XPART=") + xpart);
    // Nodes in order of appearance: 1 supply, 2 input, 3 gate, 4 output.
    const std::string body =
        std::string("VDD 1 0 DC 5\nVIN 2 0 PULSE(0 5 20n 5n 5n 100n 250n)\nRG 2 3 20k\n") +
        "RL 1 4 1k\nCL 4 0 0.2p\nMN 4 3 0 0 NM L=2u W=100u\n" +
        ".MODEL NM NMOS(LEVEL=4 VFB=-0.9 PHI=0.75 K1=0.9 K2=0.05 MUZ=600 MUS=650 X3MS=8\n"
        "+ U0=0.05 U1=0.1 N0=1.2 NB=0.1 ND=0.05 TOX=0.02 VDD=5 ETA=0.01 XPART=" +
        xpart + " CGSO=2e-10 CGDO=2e-10)\n";
    std::vector<TranPoint> points;
    gTranPoints = &points;
    gOutputObserver.point = OnTranPoint;
    const int result = Analyze("switch\n" + body + ".TRAN 0.5n 250n 0 0.25n\n.END\n");
    gOutputObserver = OutputObserver();
    gTranPoints = nullptr;
    ASSERT_EQ(result, 0) << listing_;
    ASSERT_GT(points.size(), 100u) << listing_;
    for (const int node : {3, 4}) {
      const std::string theirs = "switch\n" + body + ".control\ntran 0.5n 250n 0 0.25n\nlinearize v(" +
                                 std::to_string(node) + ")\nset wr_singlescale\nwrdata tr.txt v(" +
                                 std::to_string(node) + ")\n.endc\n.end\n";
      const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
      ASSERT_TRUE(run.started);
      const std::vector<std::pair<double, double>> wave = ReadColumns("tr.txt");
      ASSERT_GT(wave.size(), 400u) << run.output;
      const int index = node + 1;
      const auto at = [&](double t) {
        for (size_t k = 1; k < points.size(); ++k)
          if (points[k].t >= t) {
            const TranPoint& a = points[k - 1];
            const TranPoint& b = points[k];
            const double f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0;
            return a.v[index] + f * (b.v[index] - a.v[index]);
          }
        return points.back().v[index];
      };
      double worst = 0;
      for (size_t k = 10; k < wave.size(); k += 10) {
        const auto& [t, want] = wave[k];
        worst = std::fmax(worst, std::fabs(at(t) - want));
        EXPECT_NEAR(at(t), want, t <= kEdgeUntil ? 0.05 : 0.1) << "node " << node << " t = " << t << " ours " << at(t) << " ngspice " << want;
      }
      std::printf("XPART=%s node %d: worst difference %.4f V\n", xpart, node, worst);
    }
    Finish();
  }
}

}  // namespace mosfet_levels_test
}  // namespace
