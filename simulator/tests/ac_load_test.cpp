// The AC small-signal matrix load and the complex substitutions, exercised
// inside a real AC point (the circuit read, its matrix set up and its bias
// point solved by a whole job): the stamps are read back from the matrix
// entries after AcLoad, and the substitutions are checked by the residual of
// the reloaded (unfactored) matrix. Expected stamps follow from the element
// values by hand (noted at each case).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "simulator/analyses/ac_load.h"
#include "simulator/matrix/complex_substitution.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/devices/linear_work.h"
#include "simulator/reader/device_lines.h"
#include "simulator/tests/ac_job.h"

namespace {
namespace ac_load_test {

using actest::AcJob;
using actest::NodeNumber;
using Cx = std::complex<double>;

Cx Entry(int row, int col) {
  const MatElement* e = MatFindElement(row, col);
  return {e->cell0, e->value};
}
Cx Cell(const double* c) { return {c[0], c[1]}; }
Cx Rhs(int k) { return {gMat.headers[k].cell0, gMat.headers[k].value}; }

DeviceRec* Named(int letter, const char* name) {
  for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link)
    if (d->name != nullptr && std::string(d->name) == name) return d;
  return nullptr;
}

void ExpectCx(Cx got, Cx want, const char* what) {
  EXPECT_NEAR(got.real(), want.real(), 1e-12 * (1 + std::abs(want))) << what;
  EXPECT_NEAR(got.imag(), want.imag(), 1e-12 * (1 + std::abs(want))) << what;
}

class AcLoadJob : public AcJob {};

TEST_F(AcLoadJob, StampsOfTheLinearKinds) {
  // At omega = 1000 rad/s: C1 (1 uF) is j0.001 on its diagonal cells and
  // -j0.001 across; R2 and R3 (1k each, same node pair) sum to 2 mS; L1
  // (10 mH) puts -j10 on its branch diagonal; K1 couples L1 and L2 (10 mH,
  // 40 mH) with 0.5: -j omega 0.5 sqrt(10m 40m) = -j10 on both mutual cells.
  // V1's AC value is its right-hand side; I1 (2 A at 30 degrees) enters
  // node 4 and leaves node 5.
  bool checked = false;
  rec_.atAcPoint = [&](double) {
    AcLoad(1000.0);
    const int n1 = NodeNumber("1"), n2 = NodeNumber("2"), n3 = NodeNumber("3");
    const int n4 = NodeNumber("4"), n5 = NodeNumber("5");
    auto* c1 = reinterpret_cast<CapacitorWork*>(Named('C', "C1"));
    ASSERT_NE(c1, nullptr);
    ExpectCx(Cell(c1->cAB), {0, -0.001}, "C1 (2,3) cell");
    ExpectCx(Cell(c1->cBA), {0, -0.001}, "C1 (3,2) cell");
    ExpectCx(Entry(n2, n3), {0, -0.001}, "entry (2,3)");
    ExpectCx(Entry(n3, n3), {2e-3, 0.001}, "entry (3,3): R2 + R3 + C1");
    ExpectCx(Entry(n2, n2), {1e-3, 0.001}, "entry (2,2): R1 + C1");
    ExpectCx(Entry(n1, n2), {-1e-3, 0}, "entry (1,2)");
    const int b1 = DeviceBranch(Named('L', "L1"), kBranchSingle);
    const int b2 = DeviceBranch(Named('L', "L2"), kBranchSingle);
    ExpectCx(Entry(b1, b1), {0, -10}, "L1 branch diagonal");
    ExpectCx(Entry(b2, b2), {0, -40}, "L2 branch diagonal");
    ExpectCx(Entry(b1, b2), {0, -10}, "mutual (L1,L2)");
    ExpectCx(Entry(b2, b1), {0, -10}, "mutual (L2,L1)");
    ExpectCx(Entry(b1, n1), {1, 0}, "L1 incidence");
    const int bv = DeviceBranch(Named('V', "V1"), kBranchSingle);
    ExpectCx(Rhs(bv), {1, 0}, "V1 right-hand side");
    ExpectCx(Entry(bv, n1), {1, 0}, "V1 incidence");
    const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
    ExpectCx(Rhs(n4), {2 * c30, 2 * s30}, "I1 into node 4");
    ExpectCx(Rhs(n5), {-2 * c30, -2 * s30}, "I1 out of node 5");
    checked = true;
  };
  ASSERT_EQ(Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "C1 2 3 1u", "R2 3 0 1k", "R3 3 0 1k", "L1 1 6 10m",
                     "RL1 6 0 1", "L2 7 0 40m", "RL2 7 0 1", "K1 L1 L2 0.5", "I1 5 4 AC 2 30",
                     "R4 4 0 1", "R5 5 0 1", ".AC LIN 1 159.15494309189535 159.15494309189535"}),
            0)
      << listing_;
  EXPECT_TRUE(checked) << listing_;
}

// Every entry of the matrix as assembled by AcLoad, by external row and
// column: sum over the row lists through the pivot permutations.
struct Assembled {
  std::vector<std::vector<Cx>> a;
  Assembled() {
    const int n = gMat.size;
    a.assign(n + 1, std::vector<Cx>(n + 1));
    for (int r = 2; r <= n; ++r)
      for (const MatElement* e = gMat.headers[r].nextInRow; e != nullptr; e = e->nextInRow)
        a[gMat.rowOfPos[r]][gMat.colOfPos[e->col]] = {e->cell0, e->value};
  }
};

TEST_F(AcLoadJob, SubstitutionsSolveTheSystemAndItsTranspose) {
  // Branch unknowns of V, L and H give zero diagonals, so the bias point's
  // factorisation exchanged rows: the plain and transposed solutions must
  // map back through different permutations. Each is checked against the
  // reloaded matrix: |A x - b| and |A^T y - b| at round-off level, for an
  // excitation of every unknown (complex, to catch a lost imaginary part).
  int solved = 0;
  bool permuted = false;
  rec_.atAcPoint = [&](double f) {
    const int n = gMat.size;
    ASSERT_GE(n, 6);
    for (int i = 2; i <= n; ++i)
      if (gMat.rowOfPos[i] != gMat.colOfPos[i]) permuted = true;
    for (int k = 2; k <= n; ++k) {
      for (int transposed = 0; transposed < 2; ++transposed) {
        AcLoad(2 * M_PI * f);
        FactorComplex();
        for (int i = 0; i <= n; ++i) gMat.headers[i].cell0 = gMat.headers[i].value = 0;
        gMat.headers[k].cell0 = 1.0;
        gMat.headers[k].value = -0.5;
        transposed ? AcLuSolveTransposed() : AcLuSolve();
        std::vector<Cx> x(n + 1);
        for (int i = 2; i <= n; ++i) x[i] = {PrevSolution[i], PrevSolutionImag[i]};
        EXPECT_EQ(PrevSolution[1], 0.0);
        EXPECT_EQ(PrevSolutionImag[1], 0.0);
        AcLoad(2 * M_PI * f);
        Assembled m;
        double worst = 0, scale = 0;
        for (int r = 2; r <= n; ++r) {
          Cx sum = 0;
          for (int c = 2; c <= n; ++c) sum += (transposed ? m.a[c][r] : m.a[r][c]) * x[c];
          const Cx b = r == k ? Cx(1.0, -0.5) : Cx(0, 0);
          worst = std::max(worst, std::abs(sum - b));
          scale = std::max(scale, std::abs(x[r]));
        }
        EXPECT_LT(worst, 1e-9 * (1 + scale)) << "unknown " << k << (transposed ? " transposed" : "");
        ++solved;
      }
    }
  };
  ASSERT_EQ(Analyze({"V1 1 0 DC 1 AC 1", "R1 1 2 1k", "L1 2 3 1m", "C1 3 0 1u", "D1 3 4 DX", "R2 4 0 100",
                     "L2 4 5 2m", "R3 5 0 50", "K1 L1 L2 0.3", "V2 5 6 DC 0.5", "R4 6 0 10",
                     ".MODEL DX D(IS=1e-14 RS=5 CJO=2p)", ".AC LIN 1 3k 3k"}),
            0)
      << listing_;
  EXPECT_GT(solved, 0) << listing_;
  EXPECT_TRUE(permuted) << "the circuit no longer exercises distinct row and column orders";
}

TEST_F(AcLoadJob, OneEquationCircuit) {
  // Node 2 alone: N = 2, the single right-hand side (1 A from I1) divided by
  // the single diagonal (1/2 S) gives 2 V; ground stays 0.
  ASSERT_EQ(Analyze({"I1 0 2 AC 1", "R1 2 0 2", ".AC LIN 1 1k 1k"}, {"2"}), 0) << listing_;
  ASSERT_EQ(rec_.ac.size(), 1u);
  EXPECT_NEAR(rec_.ac[0].v["2"].real(), 2.0, 1e-12);
  EXPECT_NEAR(rec_.ac[0].v["2"].imag(), 0.0, 1e-12);
}

TEST_F(AcLoadJob, ZeroPivotGivesAFiniteSolution) {
  // An exactly zero pivot (a small-signal matrix singular at this
  // frequency) is set by hand on the last position: the substitution must
  // still give finite values, without a trap or a NaN.
  bool checked = false;
  rec_.atAcPoint = [&](double f) {
    AcLoad(2 * M_PI * f);
    FactorComplex();
    const int n = gMat.size;
    MatElement* last = MatFindElement(gMat.rowOfPos[n], gMat.colOfPos[n]);
    ASSERT_NE(last, &gMat.headers[0]);
    last->cell0 = last->value = 0.0;
    for (int i = 0; i <= n; ++i) gMat.headers[i].cell0 = gMat.headers[i].value = 0;
    gMat.headers[n].cell0 = 1.0;
    AcLuSolve();
    for (int i = 0; i <= n; ++i) {
      EXPECT_TRUE(std::isfinite(PrevSolution[i])) << i;
      EXPECT_TRUE(std::isfinite(PrevSolutionImag[i])) << i;
    }
    checked = true;
  };
  ASSERT_EQ(Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "R2 2 0 1k", ".AC LIN 1 1k 1k"}), 0) << listing_;
  EXPECT_TRUE(checked);
}

}  // namespace ac_load_test
}  // namespace
