// Coupled transmission lines: the groups, the dense linear algebra, the
// modal decomposition of two coupled lines against the even and odd modes
// worked out by hand, the errors, and transient crosstalk of a coupled pair
// against the even/odd superposition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "simulator/analyses/sequencing.h"
#include "simulator/devices/impulse_response.h"
#include "simulator/devices/coupled_lines.h"
#include "simulator/devices/transmission_line.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/transmission_line_lines.h"
#include "simulator/tests/ac_job.h"
#include "simulator/tests/device_circuit.h"

namespace {
namespace coupled_lines_test {

// --- dense linear algebra ------------------------------------------------------------

struct Dense {
  int n;
  double** m;
  explicit Dense(int size) : n(size), m(DenseMatrix(1, size, 1, size)) {}
  ~Dense() { DenseMatrixFree(m, 1, n, 1); }
  Dense(const Dense&) = delete;
  Dense& operator=(const Dense&) = delete;
  double* operator[](int i) { return m[i]; }
  void Set(std::initializer_list<double> values) {
    int k = 0;
    for (double v : values) {
      m[k / n + 1][k % n + 1] = v;
      ++k;
    }
  }
};

TEST(CoupledAlgebra, InverseAndTransformsAreRight) {
  const DenseCounters before = gDenseCounters;
  {
    Dense a(3), x(3), p(3);
    a.Set({4, -2, 1, 3, 6, -4, 2, 1, 8});
    MatInverse(a.m, 3, x.m);
    MatMultiply(a.m, 3, 3, x.m, 3, 3, p.m);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(p[i][j], i == j ? 1.0 : 0.0, 1e-14) << i << j;
    EXPECT_EQ(IsDiagonal(p.m, 3, 1e-5), 1);
    EXPECT_EQ(IsDiagonal(a.m, 3, 1e-5), 0);

    // A matrix with a known eigen basis: M = S diag(1, 2, 5) S^-1; T = S
    // gives back the diagonal (kind 0).
    Dense s(3), si(3), d(3), t1(3), m(3), r(3);
    s.Set({1, 1, 0, 0, 1, 1, 1, 0, 1});
    MatInverse(s.m, 3, si.m);
    d.Set({1, 0, 0, 0, 2, 0, 0, 0, 5});
    MatMultiply(s.m, 3, 3, d.m, 3, 3, t1.m);
    MatMultiply(t1.m, 3, 3, si.m, 3, 3, m.m);
    EXPECT_EQ(ModalTransform(m.m, 3, s.m, r.m, 0), 1);
    EXPECT_NEAR(r[1][1], 1, 1e-12);
    EXPECT_NEAR(r[2][2], 2, 1e-12);
    EXPECT_NEAR(r[3][3], 5, 1e-12);
    // kind 2 is T' M T: with T = I the matrix itself.
    Dense id(3);
    id.Set({1, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_EQ(ModalTransform(a.m, 3, id.m, r.m, 2), 0);
    EXPECT_DOUBLE_EQ(r[2][3], -4);
  }
  EXPECT_EQ(gDenseCounters.matrices, before.matrices);
  EXPECT_EQ(gDenseCounters.vectors, before.vectors);
}

TEST(CoupledAlgebra, EigenVectorsOfThreeCoupledLines) {
  // Three lines with unequal couplings: the columns of T are eigenvectors
  // of L*C, of unit length with a non-negative first component, and T
  // diagonalises L (kind 1) and C (kind 2).
  Dense l(3), c(3), p(3), t(3), r(3);
  l.Set({400e-9, 60e-9, 10e-9, 60e-9, 380e-9, 50e-9, 10e-9, 50e-9, 420e-9});
  c.Set({120e-12, -8e-12, -1e-12, -8e-12, 115e-12, -6e-12, -1e-12, -6e-12, 125e-12});
  MatMultiply(l.m, 3, 3, c.m, 3, 3, p.m);
  double* wr = DenseVector(1, 3);
  double* wi = DenseVector(1, 3);
  EigenVectors(l.m, c.m, 3, wr, wi, t.m);
  for (int k = 1; k <= 3; ++k) {
    double len = 0;
    for (int i = 1; i <= 3; ++i) {
      double pt = 0;
      for (int j = 1; j <= 3; ++j) pt += p[i][j] * t[j][k];
      EXPECT_NEAR(pt, wr[k] * t[i][k], 1e-9 * std::fabs(wr[k])) << i << k;
      len += t[i][k] * t[i][k];
    }
    EXPECT_NEAR(len, 1.0, 1e-12);
    EXPECT_GE(t[1][k], 0.0);
    EXPECT_EQ(wi[k], 0.0);
  }
  EXPECT_EQ(EigenCheck(p.m, 3, wr, wi, t.m), 0);
  EXPECT_EQ(ModalTransform(l.m, 3, t.m, r.m, 1), 1);
  EXPECT_EQ(ModalTransform(c.m, 3, t.m, r.m, 2), 1);
  // A wrong basis (the identity) does not pass the check.
  Dense id(3);
  id.Set({1, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(EigenCheck(p.m, 3, wr, wi, id.m), 1);
  DenseVectorFree(wr, 1);
  DenseVectorFree(wi, 1);
}

// --- groups and the modal values of whole circuits ---------------------------------------

class CoupledLines : public DeviceCircuitTest<'T', TLineRec> {
 protected:
  CoupledLines() : DeviceCircuitTest("coupled lines") {}
  void FreeRun() override {
    ImpulseReleaseAll();
    DeviceCircuitTest::FreeRun();
  }
  void AfterTeardown() override {
    EXPECT_EQ(gDenseCounters.matrices, 0);
    EXPECT_EQ(gDenseCounters.vectors, 0);
  }
};

TEST_F(CoupledLines, GroupsMergeTransitivelyInListOrder) {
  ReadChecked(
      "T1 1 0 2 0 R=0 L=250n G=0 C=100p LEN=1\n"
      "T2 3 0 4 0 R=0 L=250n G=0 C=100p LEN=1\n"
      "T3 5 0 6 0 R=0 L=250n G=0 C=100p LEN=1\n"
      "T4 7 0 8 0 Z0=50 TD=1n\n"
      "K2 T3 T2 LM=10n CM=2p\n"
      "K1 T1 T2 LM=20n CM=3p\n"
      "R1 1 0 50\nR2 2 0 50\nR3 3 0 50\nR4 4 0 50\nR5 5 0 50\nR6 6 0 50\nR7 7 0 50\nR8 8 0 50");
  TLineRec* t1 = Device("T1");
  TLineRec* t2 = Device("T2");
  TLineRec* t3 = Device("T3");
  TLineRec* t4 = Device("T4");
  ASSERT_TRUE(t1 && t2 && t3 && t4);
  for (TLineRec* t : {t1, t2, t3}) {
    EXPECT_EQ(t->leader, t1);
    EXPECT_EQ(t->couplingCount, 3);
  }
  EXPECT_EQ(t1->groupIndex, 1);
  EXPECT_EQ(t2->groupIndex, 2);
  EXPECT_EQ(t3->groupIndex, 3);
  EXPECT_NE(t1->group, nullptr);
  EXPECT_EQ(t2->group, nullptr);
  EXPECT_EQ(t4->leader, t4);
  EXPECT_EQ(t4->couplingCount, 1);
  // The group's matrices as built: mutual values off the diagonal, the
  // capacitance to ground plus the mutual ones on it.
  CoupledGroup* g = t1->group;
  ASSERT_NE(g, nullptr);
  EXPECT_DOUBLE_EQ(g->l[1][2], 20e-9);
  EXPECT_DOUBLE_EQ(g->l[2][3], 10e-9);
  EXPECT_DOUBLE_EQ(g->l[1][3], 0.0);
  EXPECT_DOUBLE_EQ(g->c[2][3], -2e-12);
  EXPECT_DOUBLE_EQ(g->c[2][2], 100e-12 + 3e-12 + 2e-12);
  EXPECT_DOUBLE_EQ(g->l[2][2], 250e-9);
}

TEST_F(CoupledLines, TwoIdenticalLinesSplitIntoEvenAndOddModes) {
  // By hand: L = [[L, LM], [LM, L]], C = [[C + CM, -CM], [-CM, C + CM]];
  // the eigenvectors of L*C are (1, 1)/sqrt 2 (even) and (1, -1)/sqrt 2
  // (odd), with modal values L + LM, C (even) and L - LM, C + 2 CM (odd).
  const double l = 300e-9, c = 110e-12, lm = 45e-9, cm = 9e-12, len = 0.5;
  ReadChecked(
      "T1 1 0 2 0 R=0 L=300n G=0 C=110p LEN=0.5\n"
      "T2 3 0 4 0 R=0 L=300n G=0 C=110p LEN=0.5\n"
      "K1 T1 T2 LM=45n CM=9p\n"
      "R1 1 0 50\nR2 2 0 50\nR3 3 0 50\nR4 4 0 50");
  TLineRec* t1 = Device("T1");
  TLineRec* t2 = Device("T2");
  ASSERT_TRUE(t1 && t2 && t1->group);
  const double le = l + lm, ce = c, lo = l - lm, co = c + 2 * cm;
  // The even mode is the slower one here ((L + LM) C > (L - LM)(C + 2 CM)),
  // and the modes are ordered from the slowest.
  ASSERT_GT(le * ce, lo * co);
  CoupledGroup* g = t1->group;
  const double r = 1 / std::sqrt(2.0);
  EXPECT_NEAR(g->t[1][1], r, 1e-12);
  EXPECT_NEAR(g->t[2][1], r, 1e-12);
  EXPECT_NEAR(g->t[1][2], r, 1e-12);
  EXPECT_NEAR(g->t[2][2], -r, 1e-12);
  EXPECT_NEAR(t1->modalL, le, 1e-9 * le);
  EXPECT_NEAR(t1->modalC, ce, 1e-9 * ce);
  EXPECT_NEAR(t2->modalL, lo, 1e-9 * lo);
  EXPECT_NEAR(t2->modalC, co, 1e-9 * co);
  EXPECT_NEAR(t1->cell[kTlTD].value, len * std::sqrt(le * ce), 1e-21);
  EXPECT_NEAR(t2->cell[kTlTD].value, len * std::sqrt(lo * co), 1e-21);
  EXPECT_NEAR(t1->cell[kTlZ0].value, std::sqrt(le / ce), 1e-9);
  EXPECT_NEAR(t2->cell[kTlZ0].value, std::sqrt(lo / co), 1e-9);
  // Lossless: the lines are of kind 1 with no loss.
  EXPECT_EQ(t1->mode, kTlModeLowLoss);
  EXPECT_DOUBLE_EQ(t1->cell[kTlAttFactor].value, 1.0);
  // The mixing sources: member 1's series source gives T[1][1] Vm1 +
  // T[1][2] Vm2 - Vm1, over two inputs.
  EXPECT_EQ(CtrlSrcDimension(t1->auxEA, 'E'), 2);
  EXPECT_EQ(CtrlSrcDimension(t2->auxGB, 'G'), 2);
  // A second set-up (a sweep step recomputing the lines) starts again from
  // the physical L and C, not from the modal values the cells now hold.
  CoupledLinesDecouple();
  EXPECT_NEAR(t1->modalL, le, 1e-9 * le);
  EXPECT_NEAR(t2->modalC, co, 1e-9 * co);
  EXPECT_NEAR(t2->cell[kTlTD].value, len * std::sqrt(lo * co), 1e-21);
  EXPECT_DOUBLE_EQ(g->l[1][1], l);
  EXPECT_DOUBLE_EQ(g->c[1][1], c + cm);
}

struct Refusal {
  const char* what;
  const char* lines;
  const char* message;
};

TEST_F(CoupledLines, BadGroupsAbortWithTheirMessages) {
  const Refusal cases[] = {
      {"ideal line", "T1 1 0 2 0 R=0 L=250n G=0 C=100p LEN=1\nT2 3 0 4 0 Z0=50 TD=1n\nK1 T1 T2 LM=10n CM=1p",
       "Must use RLGC parameters for coupling T2"},
      {"lengths", "T1 1 0 2 0 R=0 L=250n G=0 C=100p LEN=1\nT2 3 0 4 0 R=0 L=250n G=0 C=100p LEN=2\nK1 T1 T2 LM=10n CM=1p",
       "Length of T2 must equal length of T1 for coupling"},
      {"mutual inductance", "T1 1 0 2 0 R=0 L=250n G=0 C=100p LEN=1\nT2 3 0 4 0 R=0 L=250n G=0 C=100p LEN=1\n"
                            "K1 T1 T2 LM=300n CM=1p",
       "results in negative inductance"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    OpenRun(std::string("coupled\n") + c.lines + "\nR1 1 0 50\nR2 2 0 50\nR3 3 0 50\nR4 4 0 50\n.END\n");
    aborted_ = false;
    ASSERT_EQ(BeginCircuit(&start_, &mc_), 0) << listing_;
    EXPECT_FALSE(TryCheck(0, 0, start_));
    EXPECT_TRUE(Has(c.message)) << listing_;
  }
}

TEST_F(CoupledLines, ElevenLinesInOneGroupAbort) {
  std::string text = "coupled\n";
  for (int i = 1; i <= 11; ++i) {
    text += "T" + std::to_string(i) + " " + std::to_string(2 * i) + " 0 " + std::to_string(2 * i + 1) +
            " 0 R=0 L=250n G=0 C=100p LEN=1\n";
    text += "RA" + std::to_string(i) + " " + std::to_string(2 * i) + " 0 50\n";
    text += "RB" + std::to_string(i) + " " + std::to_string(2 * i + 1) + " 0 50\n";
    if (i > 1) text += "K" + std::to_string(i) + " T" + std::to_string(i - 1) + " T" + std::to_string(i) + " LM=1n CM=0.1p\n";
  }
  EXPECT_FALSE(TryRead(text + ".END\n") && TryCheck(0, 0, start_));
  EXPECT_TRUE(Has("Coupled group containing T1 has more than 10 lines")) << listing_;
}

TEST_F(CoupledLines, ParametricSweepsAreRefused) {
  // The first value of a temperature or .STEP loop runs; a further one is
  // refused while lines are coupled.
  ReadChecked(
      "T1 1 0 2 0 R=0 L=250n G=0 C=100p LEN=1\n"
      "T2 3 0 4 0 R=0 L=250n G=0 C=100p LEN=1\n"
      "K1 T1 T2 LM=10n CM=1p\n"
      "V1 1 0 1\nR2 2 0 50\nR3 3 0 50\nR4 4 0 50");
  EXPECT_TRUE(Try([] { CheckStepWithCoupledLines(0); }));
  EXPECT_FALSE(Try([] { CheckStepWithCoupledLines(1); }));
  EXPECT_TRUE(Has("ERROR -- Parametric sweeps not allowed with coupled transmission lines")) << listing_;
}

// --- transient crosstalk ------------------------------------------------------------------

class CoupledJob : public actest::AcJob {
 protected:
  void FreeRun() override {
    ImpulseReleaseAll();
    AcJob::FreeRun();
  }
  double At(const std::string& node, double t) const {
    for (size_t k = 1; k < rec_.tran.size(); ++k) {
      const auto& a = rec_.tran[k - 1];
      const auto& b = rec_.tran[k];
      if (b.f < t) continue;
      const double va = a.v.at(node).real(), vb = b.v.at(node).real();
      return b.f > a.f ? va + (vb - va) * (t - a.f) / (b.f - a.f) : vb;
    }
    return NAN;
  }
};

TEST_F(CoupledJob, CrosstalkOfACoupledPairFollowsTheModes) {
  // Line 1 driven by a 1 V step through R, every other end terminated in R
  // to ground. Drive (1, 0) = even (1/2, 1/2) + odd (1/2, -1/2); each mode
  // travels on its own with Ze = sqrt((L + LM)/C), TDe = LEN sqrt((L + LM) C)
  // and Zo = sqrt((L - LM)/(C + 2 CM)), TDo = LEN sqrt((L - LM)(C + 2 CM)).
  // Near end (before the first reflection returns at 2 TDo):
  //   V(line 2) = 1/2 (Ze/(R + Ze) - Zo/(R + Zo)).
  // Far end, after both modes arrived and before any reflection:
  //   V(line 2) = 1/2 (Ze/(R + Ze) 2R/(R + Ze) - Zo/(R + Zo) 2R/(R + Zo)).
  const double l = 250e-9, c = 100e-12, lm = 50e-9, cm = 5e-12, len = 1, r = 50;
  const double ze = std::sqrt((l + lm) / c), tde = len * std::sqrt((l + lm) * c);
  const double zo = std::sqrt((l - lm) / (c + 2 * cm)), tdo = len * std::sqrt((l - lm) * (c + 2 * cm));
  ASSERT_GT(tde, tdo);
  const double ae = ze / (r + ze), ao = zo / (r + zo);
  const double next = 0.5 * (ae - ao);
  const double fext = 0.5 * (ae * 2 * r / (r + ze) - ao * 2 * r / (r + zo));
  const double far1 = 0.5 * (ae * 2 * r / (r + ze) + ao * 2 * r / (r + zo));
  ASSERT_EQ(Analyze({"V1 1 0 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)", "RS 1 2 50", "T1 2 0 3 0 R=0 L=250n G=0 C=100p LEN=1",
                     "T2 4 0 5 0 R=0 L=250n G=0 C=100p LEN=1", "K1 T1 T2 LM=50n CM=5p", "RL1 3 0 50", "RN2 4 0 50",
                     "RL2 5 0 50", ".TRAN 0.01n 12n 0 0.02n"},
                    {"2", "3", "4", "5"}),
            0)
      << listing_;
  ASSERT_GT(rec_.tran.size(), 100u);
  // Nothing reaches the far ends before the faster mode.
  EXPECT_NEAR(At("5", 0.9 * tdo), 0.0, 1e-6);
  EXPECT_NEAR(At("3", 0.9 * tdo), 0.0, 1e-6);
  // Near end, after the edge and before 2 TDo.
  const double tn = 0.5 * (0.2e-9 + 2 * tdo);
  EXPECT_NEAR(At("2", tn), 0.5 * (ae + ao), 2e-3);
  EXPECT_NEAR(At("4", tn), next, 2e-3);
  // Far end, after TDe + the edge and before 3 TDo.
  const double tf = 0.5 * (tde + 0.2e-9 + 3 * tdo);
  ASSERT_LT(tde + 0.2e-9, 3 * tdo);
  EXPECT_NEAR(At("5", tf), fext, 2e-3);
  EXPECT_NEAR(At("3", tf), far1, 2e-3);
  // Crosstalk is much smaller than the driven line.
  for (const auto& p : rec_.tran) {
    EXPECT_LT(std::fabs(p.v.at("4").real()), 0.25) << p.f;
    EXPECT_LT(std::fabs(p.v.at("5").real()), 0.25) << p.f;
  }
}

TEST_F(CoupledJob, EvenAndOddDrivesSeeTheirModalDelays) {
  // Both lines driven by the same step (even) or by opposite steps (odd),
  // each through its mode's impedance and ended in it: the far ends show
  // half the step, delayed by that mode's delay, and no reflection.
  const double l = 250e-9, c = 100e-12, lm = 50e-9, cm = 5e-12;
  const double ze = std::sqrt((l + lm) / c), tde = std::sqrt((l + lm) * c);
  const double zo = std::sqrt((l - lm) / (c + 2 * cm)), tdo = std::sqrt((l - lm) * (c + 2 * cm));
  for (int odd = 0; odd < 2; ++odd) {
    SCOPED_TRACE(odd ? "odd" : "even");
    const double z = odd ? zo : ze, td = odd ? tdo : tde;
    char rz[64];
    std::snprintf(rz, sizeof rz, "%.12g", z);
    const std::string v2 = odd ? "V2 6 0 PULSE(0 -1 0.1n 0.05n 0.05n 100n 200n)"
                               : "V2 6 0 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)";
    ASSERT_EQ(Analyze({"V1 1 0 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)", v2, std::string("RS1 1 2 ") + rz,
                       std::string("RS2 6 4 ") + rz, "T1 2 0 3 0 R=0 L=250n G=0 C=100p LEN=1",
                       "T2 4 0 5 0 R=0 L=250n G=0 C=100p LEN=1", "K1 T1 T2 LM=50n CM=5p",
                       std::string("RL1 3 0 ") + rz, std::string("RL2 5 0 ") + rz, ".TRAN 0.01n 14n 0 0.02n"},
                      {"2", "3", "4", "5"}),
              0)
        << listing_;
    const double sign = odd ? -1.0 : 1.0;
    // The far-end edge is centred at TD + 0.125 ns.
    EXPECT_NEAR(At("3", td + 0.1e-9 - 0.02e-9), 0.0, 0.02);
    EXPECT_NEAR(At("3", td + 0.1e-9 + 0.025e-9), 0.25, 0.03);
    EXPECT_NEAR(At("3", td + 0.3e-9), 0.5, 1e-3);
    EXPECT_NEAR(At("5", td + 0.3e-9), 0.5 * sign, 1e-3);
    // No reflection after the round trip.
    EXPECT_NEAR(At("2", 2 * td + 0.3e-9), 0.5, 1e-3);
    EXPECT_NEAR(At("3", 13e-9), 0.5, 1e-3);
  }
}

TEST_F(CoupledJob, LossyPairDrivenEvenlyIsItsEvenModeLine) {
  // Two identical lossy lines (R = 5 ohm/m, kind 2 after the decoupling)
  // driven by the same step: only the even mode is excited, so each line
  // behaves as one lossy line of L + LM and C with the same R. (For two
  // identical lines T is orthogonal and symmetric, so the series resistance
  // stays R in the modal frame.)
  const std::vector<std::string> pair = {"V1 1 0 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)",
                                         "V2 6 0 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)",
                                         "RS1 1 2 50",
                                         "RS2 6 4 50",
                                         "T1 2 0 3 0 R=5 L=250n G=0 C=100p LEN=1",
                                         "T2 4 0 5 0 R=5 L=250n G=0 C=100p LEN=1",
                                         "K1 T1 T2 LM=50n CM=5p",
                                         "RL1 3 0 50",
                                         "RL2 5 0 50",
                                         ".TRAN 0.05n 16n 0 0.05n"};
  ASSERT_EQ(Analyze(pair, {"2", "3", "4", "5"}), 0) << listing_;
  const double times[] = {3e-9, 6e-9, 8e-9, 12e-9, 15e-9};
  std::vector<double> near, far, near2, far2;
  for (double t : times) {
    near.push_back(At("2", t));
    far.push_back(At("3", t));
    near2.push_back(At("4", t));
    far2.push_back(At("5", t));
  }
  ASSERT_EQ(Analyze({"V1 1 0 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)", "RS1 1 2 50",
                     "T1 2 0 3 0 R=5 L=300n G=0 C=100p LEN=1", "RL1 3 0 50", ".TRAN 0.05n 16n 0 0.05n"},
                    {"2", "3"}),
            0)
      << listing_;
  for (size_t k = 0; k < std::size(times); ++k) {
    EXPECT_NEAR(near[k], At("2", times[k]), 1e-4) << times[k];
    EXPECT_NEAR(far[k], At("3", times[k]), 1e-4) << times[k];
    EXPECT_NEAR(near2[k], near[k], 1e-9) << times[k];
    EXPECT_NEAR(far2[k], far[k], 1e-9) << times[k];
  }
  // The wave arrived (TD = sqrt(300n 100p) = 5.48 ns) attenuated.
  EXPECT_GT(far[2], 0.4);
  EXPECT_LT(far[2], 0.5);
}

}  // namespace coupled_lines_test
}  // namespace
