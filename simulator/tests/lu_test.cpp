// The sparse matrix and the LU factorisation and solution.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"

extern char** environ;

namespace {
namespace lu_test {

// A dense system over the unknowns 2..N (row-major over that range), loaded
// through private cells as devices would.
struct DenseSystem {
  int n = 0;  // N; the dense order is n - 1
  std::vector<double> a;  // (n-1) x (n-1)
  std::vector<double> b;
  int dim() const { return n - 1; }
  double& at(int r, int c) { return a[static_cast<size_t>((r - 2) * dim() + (c - 2))]; }
};

DenseSystem* g_sys = nullptr;
std::vector<double*> g_cells;  // one per non-zero of a, then one per b entry
int g_fetches = 0;

int FetchCells() {
  ++g_fetches;
  g_cells.clear();
  for (int r = 2; r <= g_sys->n; ++r)
    for (int c = 2; c <= g_sys->n; ++c)
      if (g_sys->at(r, c) != 0.0) {
        double* cell = nullptr;
        if (IndxCl(&cell, r, c) == 0) return 0;
        g_cells.push_back(cell);
      }
  for (int r = 2; r <= g_sys->n; ++r) {
    double* cell = nullptr;
    if (IndxCl(&cell, r, 0) == 0) return 0;
    g_cells.push_back(cell);
  }
  return 1;
}

// Writes the system's values into the cells and assembles them.
void Load() {
  size_t k = 0;
  for (int r = 2; r <= g_sys->n; ++r)
    for (int c = 2; c <= g_sys->n; ++c)
      if (g_sys->at(r, c) != 0.0) *g_cells[k++] = g_sys->at(r, c);
  for (int r = 2; r <= g_sys->n; ++r) *g_cells[k++] = g_sys->b[static_cast<size_t>(r - 2)];
  ASSERT_EQ(copy_perm_matrix(), 1);
}

// Builds the matrix of a system and hands out the cells.
void Build(DenseSystem& s) {
  g_sys = &s;
  ASSERT_EQ(MatSetup(s.n), 1);
  for (int r = 2; r <= s.n; ++r)
    for (int c = 2; c <= s.n; ++c)
      if (s.at(r, c) != 0.0) {
        ASSERT_EQ(Reserve(r, c), 1);
      }
  gMat.reservedTerms = gMat.elementCount;
  gMat.fetchCells = FetchCells;
  ASSERT_EQ(MatHandOutCells(), 1);
}

double Unknown(int k) { return gMat.headers[gMat.rowOfPos[gMat.posOfCol[k]]].value; }

// Sign of the determinant from the exchanges and the U diagonal.
int DetSign() {
  int sign = ((gMat.rowSwaps + gMat.colSwaps) % 2) ? -1 : 1;
  for (int i = 2; i <= gMat.size; ++i) {
    MatElement* p = MatFindElement(gMat.rowOfPos[i], gMat.colOfPos[i]);
    if (p->value < 0) sign = -sign;
  }
  return sign;
}

// The test systems stand in for the devices: their unknowns have no owning
// device, and a hand-out with no system fetches no cells.
const char* NoBranchOwner(int) { return nullptr; }
int FetchNoCells() { return 1; }

class Dcdcmp : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptionsReset();
    dir_.write("work/t.cir", "lu test\n.END\n");
    ASSERT_EQ(RunSetup("t.cir", "t.out"), 0);
    running_ = true;
    ListingCaptureSet(&listing_);
    MsgItemsReset();
    RunRecordsAlloc();
    RunFlagsClear();
    OptionsReset();
    gOptions.pivtol = 1e-13;
    gOptions.pivrel = 1e-3;
    gMat.nominalRun = 1;
    saved_ = {gMat.fetchCells, gMat.branchOwnerName};
    gMat.fetchCells = FetchNoCells;
    gMat.branchOwnerName = NoBranchOwner;
    g_fetches = 0;
  }
  void TearDown() override {
    MatFree();
    gMat.fetchCells = saved_.first;
    gMat.branchOwnerName = saved_.second;
    gVarCounts = {};
    if (!running_) return;
    ListingCaptureSet(nullptr);
    RunRecordsFree();
    RunTeardown();
    RunOptionsReset();
  }
  kstv::testing::TestDir dir_;
  std::pair<int (*)(), const char* (*)(int)> saved_;
  std::string listing_;
  bool running_ = false;
};

DenseSystem MakeSystem(int n, const std::vector<double>& a, const std::vector<double>& b) {
  DenseSystem s;
  s.n = n;
  s.a = a;
  s.b = b;
  return s;
}

TEST_F(Dcdcmp, ReserveAndCellsFollowTheEntryRules) {
  ASSERT_EQ(MatSetup(4), 1);
  EXPECT_EQ(Reserve(1, 3), 1);
  EXPECT_EQ(Reserve(3, 0), 1);
  EXPECT_EQ(gMat.elementCount, 0);
  EXPECT_EQ(Reserve(3, 2), 1);
  EXPECT_EQ(Reserve(3, 2), 1);
  EXPECT_EQ(Reserve(3, 4), 1);
  EXPECT_EQ(Reserve(3, 3), 1);
  EXPECT_EQ(gMat.elementCount, 3);
  EXPECT_EQ(gMat.rowCount[3], 3);
  EXPECT_EQ(gMat.colCount[2], 1);
  EXPECT_EQ(gMat.diagGiven[3], 1);
  int lastCol = 0;
  for (MatElement* e = gMat.headers[3].nextInRow; e; e = e->nextInRow) {
    EXPECT_GT(e->col, lastCol);
    lastCol = e->col;
  }
  ASSERT_EQ(MatHandOutCells(), 1);
  double *c1, *c2, *dummy, *ground;
  ASSERT_EQ(IndxCl(&c1, 3, 4), 1);
  ASSERT_EQ(IndxCl(&c2, 3, 4), 1);
  EXPECT_NE(c1, c2);
  EXPECT_EQ(*c1, 1.0);  // in-use mark until the load clears it
  EXPECT_EQ(gMat.extraCellCount, 1);
  ASSERT_EQ(IndxCl(&dummy, 4, 2), 1);  // never reserved
  EXPECT_EQ(dummy, &gMat.headers[0].cell0);
  ASSERT_EQ(IndxCl(&ground, 1, 0), 1);
  EXPECT_EQ(ground, &gMat.headers[1].cell0);
  *c1 = 2.5;
  *c2 = 0.5;
  copy_perm_matrix();
  EXPECT_EQ(MatFindElement(3, 4)->value, 3.0);
  EXPECT_EQ(MatFindElement(4, 2), &gMat.headers[0]);
  MatElement* blk = nullptr;
  EXPECT_EQ(IndxCur0(2, &blk), &gMat.headers[2]);
  EXPECT_EQ(IndxCur0(5, &blk), nullptr);
  EXPECT_NE(listing_.find(" IndxCur0: blk == NULL, j = 5"), std::string::npos);
}

// The sums are worked by hand in doubles: 1 + 1e-17 rounds to 1, so the
// order of the additions shows in the result.
TEST_F(Dcdcmp, AssemblySumsTheFirstCellThenTheOthersNewestFirst) {
  ASSERT_EQ(MatSetup(3), 1);
  ASSERT_EQ(Reserve(2, 2), 1);
  ASSERT_EQ(MatHandOutCells(), 1);
  double *first, *second, *third;
  ASSERT_EQ(IndxCl(&first, 2, 2), 1);
  ASSERT_EQ(IndxCl(&second, 2, 2), 1);
  ASSERT_EQ(IndxCl(&third, 2, 2), 1);
  *first = 1.0;
  *second = -1.0;
  *third = 1e-17;
  ASSERT_EQ(copy_perm_matrix(), 1);
  MatElement* e = MatFindElement(2, 2);
  EXPECT_EQ(e->value, 0.0) << "(1 + 1e-17) - 1; in hand-out order it would be 1e-17";

  // A cell handed out after a sum joins the next one as the newest:
  // ((1 + 0.5) + 1e-17) - 1.
  double* fourth;
  ASSERT_EQ(IndxCl(&fourth, 2, 2), 1);
  *fourth = 0.5;
  ASSERT_EQ(copy_perm_matrix(), 1);
  EXPECT_EQ(e->value, 0.5);

  // An entry made after a sum (a fill-in of the factorisation) has no
  // cells: the next sum sets it to 0.
  ASSERT_EQ(Reserve(3, 2), 1);
  MatElement* fill = MatFindElement(3, 2);
  ASSERT_NE(fill, &gMat.headers[0]);
  fill->value = 7.0;
  ASSERT_EQ(copy_perm_matrix(), 1);
  EXPECT_EQ(fill->value, 0.0);
  EXPECT_EQ(e->value, 0.5);

  MatClearCells();
  for (double* c : {first, second, third, fourth}) EXPECT_EQ(*c, 0.0);
  ASSERT_EQ(copy_perm_matrix(), 1);
  EXPECT_EQ(e->value, 0.0);
}

// The complex sums take the real parts in the same order, and the
// imaginary parts beside them (the value of the entry for its first cell).
TEST_F(Dcdcmp, ComplexAssemblyKeepsTheOrderOfTheRealOne) {
  ASSERT_EQ(MatSetup(3), 1);
  ASSERT_EQ(Reserve(2, 2), 1);
  ASSERT_EQ(Reserve(3, 3), 1);
  ASSERT_EQ(MatHandOutCells(), 1);
  double *first, *second, *third, *alone;
  ASSERT_EQ(IndxCl(&first, 2, 2), 1);
  ASSERT_EQ(IndxCl(&second, 2, 2), 1);
  ASSERT_EQ(IndxCl(&third, 2, 2), 1);
  ASSERT_EQ(IndxCl(&alone, 3, 3), 1);
  MatClearComplexCells();
  for (double* c : {first, second, third, alone}) EXPECT_TRUE(c[0] == 0.0 && c[1] == 0.0);
  first[0] = 1.0, first[1] = 2.0;
  second[0] = -1.0, second[1] = 0.25;
  third[0] = 1e-17, third[1] = 4.0;
  alone[0] = 3.0, alone[1] = -3.0;
  MatSumComplexCells();
  MatElement* e = MatFindElement(2, 2);
  EXPECT_EQ(e->cell0, 0.0);
  EXPECT_EQ(e->value, 6.25);
  EXPECT_EQ(MatFindElement(3, 3)->cell0, 3.0);
  EXPECT_EQ(MatFindElement(3, 3)->value, -3.0);
}

TEST_F(Dcdcmp, PoolsGrowInBlocksOfOneHundred) {
  ASSERT_EQ(MatSetup(12), 1);
  for (int r = 2; r <= 12; ++r)
    for (int c = 2; c <= 12; ++c) ASSERT_EQ(Reserve(r, c), 1);
  EXPECT_EQ(gMat.elementCount, 121);
  EXPECT_EQ(gMat.elementFill, 21);
  ASSERT_EQ(MatHandOutCells(), 1);
  double* cell;
  for (int k = 0; k < 101; ++k) ASSERT_EQ(IndxCl(&cell, 2, 2), 1);
  EXPECT_EQ(gMat.extraCellCount, 100);
  EXPECT_EQ(gMat.cellFill, 100);
  ASSERT_EQ(IndxCl(&cell, 2, 2), 1);
  EXPECT_EQ(gMat.cellFill, 1);
  ASSERT_EQ(MatHandOutCells(), 1);
  EXPECT_EQ(gMat.extraCellCount, 0);
}

TEST_F(Dcdcmp, SwapKeepsListsSorted) {
  ASSERT_EQ(MatSetup(5), 1);
  const int entries[][2] = {{2, 2}, {2, 4}, {3, 3}, {3, 5}, {4, 2}, {4, 3}, {5, 5}, {5, 4}};
  for (auto& e : entries) ASSERT_EQ(Reserve(e[0], e[1]), 1);
  SwapRowsCols(2, 4, 3, 5);
  for (int k = 2; k <= 5; ++k) {
    int last = 0;
    for (MatElement* e = gMat.headers[k].nextInRow; e; e = e->nextInRow) {
      EXPECT_EQ(e->row, k);
      EXPECT_GT(e->col, last);
      last = e->col;
    }
    last = 0;
    for (MatElement* e = gMat.headers[k].nextInCol; e; e = e->nextInCol) {
      EXPECT_EQ(e->col, k);
      EXPECT_GT(e->row, last);
      last = e->row;
    }
  }
  // Old (4,3) is now at row 2, column 5.
  bool found = false;
  for (MatElement* e = gMat.headers[2].nextInRow; e; e = e->nextInRow) found |= e->col == 5;
  EXPECT_TRUE(found);
}

TEST_F(Dcdcmp, TrimBlanks) {
  char a[] = " \t ab c \n";
  EXPECT_EQ(TrimBlanks(a), 5);
  EXPECT_STREQ(a, "ab c");
  char b[] = "   ";
  EXPECT_EQ(TrimBlanks(b), 1);
  EXPECT_EQ(TrimBlanks(nullptr), 0);
}

// A reordering factorisation hands out the cells again; the factors and the
// right-hand side must survive it so that the solve right after works.
TEST_F(Dcdcmp, ReorderingSolveUsesTheFactorsAndSolveAgainInOldOrder) {
  // Voltage-source like row with a zero diagonal: x2 + x3 = 3 ; x2 - x4 = -1 ;
  // x3 + 2 x4 = 6  ->  x = (1, 2, 2) worked by hand.
  DenseSystem s = MakeSystem(4, {1, 1, 0, 1, 0, -1, 0, 1, 2}, {3, -1, 6});
  Build(s);
  Load();
  EXPECT_EQ(DCDcmp(1, 1), DCD_NEW_ORDER);
  EXPECT_EQ(g_fetches, 2);
  ASSERT_EQ(SolveReal(), 1);
  EXPECT_NEAR(Unknown(2), 1.0, 1e-12);
  EXPECT_NEAR(Unknown(3), 2.0, 1e-12);
  EXPECT_NEAR(Unknown(4), 2.0, 1e-12);
  // Same matrix, new right-hand side, old order: x = (2, 1, 3).
  s.b = {3, -1, 7};
  Load();
  EXPECT_EQ(DCDcmp(0, 1), DCD_OLD_ORDER);
  ASSERT_EQ(SolveReal(), 1);
  EXPECT_NEAR(Unknown(2), 2.0, 1e-12);
  EXPECT_NEAR(Unknown(3), 1.0, 1e-12);
  EXPECT_NEAR(Unknown(4), 3.0, 1e-12);
  EXPECT_EQ(listing_.find("ERROR"), std::string::npos);
}

TEST_F(Dcdcmp, DiagonallyDominantTakesDiagonalPivots) {
  DenseSystem s = MakeSystem(4, {4, 1, 0, 0, 5, 1, 0, 0, 6}, {5, 6, 6});
  Build(s);
  Load();
  EXPECT_EQ(DCDcmp(1, 1), DCD_NEW_ORDER);
  EXPECT_EQ(gMat.rowSwaps + gMat.colSwaps, 0);
  EXPECT_EQ(gMat.elementCount, gMat.reservedTerms);
  ASSERT_EQ(SolveReal(), 1);
  EXPECT_NEAR(Unknown(2), 1.0, 1e-12);
  EXPECT_NEAR(Unknown(3), 1.0, 1e-12);
  EXPECT_NEAR(Unknown(4), 1.0, 1e-12);
}

// The pivot is the first diagonal, in position order, with the smallest
// Markowitz product (c-1)(r-1) among those that pass the threshold
// max(PIVTOL, PIVREL * largest entry of the column): here positions 3, 4
// and 5 all have product 1, 4's diagonal (1e-9) fails the threshold 1e-3,
// and 3 comes before 5.
TEST_F(Dcdcmp, PivotIsTheFirstSmallestProductThatPassesTheThreshold) {
  DenseSystem s = MakeSystem(5,
                             {1, 1, 1, 1,  //
                              1, 2, 0, 0,  //
                              1, 0, 1e-9, 0,  //
                              1, 0, 0, 3},
                             {4, 3, 1 + 1e-9, 4});
  Build(s);
  Load();
  ASSERT_EQ(DCDcmp(1, 1), DCD_NEW_ORDER);
  EXPECT_EQ(gMat.rowOfPos[2], 3);
  EXPECT_EQ(gMat.colOfPos[2], 3);
  ASSERT_EQ(SolveReal(), 1);
  for (int k = 2; k <= 5; ++k) EXPECT_NEAR(Unknown(k), 1.0, 1e-9) << k;
}

TEST_F(Dcdcmp, OneNodeAndZeroLastPivot) {
  DenseSystem one = MakeSystem(2, {4}, {8});
  Build(one);
  Load();
  EXPECT_EQ(DCDcmp(1, 1), DCD_NEW_ORDER);
  ASSERT_EQ(SolveReal(), 1);
  EXPECT_DOUBLE_EQ(Unknown(2), 2.0);
  // Rows equal: the last pivot becomes exactly 0; not reported when reordering.
  DenseSystem sing = MakeSystem(3, {1, 1, 1, 1}, {1, 1});
  Build(sing);
  Load();
  EXPECT_EQ(DCDcmp(1, 1), DCD_NEW_ORDER);
  EXPECT_EQ(SolveReal(), 0);
  EXPECT_EQ(listing_.find("singular"), std::string::npos);
  Load();
  EXPECT_EQ(DCDcmp(0, 1), DCD_SINGULAR);
  EXPECT_NE(listing_.find("The circuit matrix is singular and cannot be solved."), std::string::npos);
}

TEST_F(Dcdcmp, SingularReportsNameTheUnknownAtThePosition) {
  gVarCounts = {1, 6, 7};  // no user nodes: positions name " branch %d" or devices
  // Column of unknown 3 is reserved but holds only zeros.
  ASSERT_EQ(MatSetup(4), 1);
  ASSERT_EQ(Reserve(2, 2), 1);
  ASSERT_EQ(Reserve(3, 3), 1);
  ASSERT_EQ(Reserve(4, 4), 1);
  ASSERT_EQ(Reserve(4, 3), 1);
  ASSERT_EQ(MatHandOutCells(), 1);
  MatFindElement(2, 2)->value = 1;
  MatFindElement(4, 4)->value = 1;
  EXPECT_EQ(DCDcmp(1, 1), DCD_SINGULAR);
  EXPECT_NE(listing_.find("ERROR -- The circuit matrix is singular and cannot be solved.\n"),
            std::string::npos);
  EXPECT_NE(listing_.find("         The diagonal entry for  branch 3 is 0.\n"
                          "         Normally, this is due to floating nodes and is caught by the\n"),
            std::string::npos);
  // After exchanges the position holds another unknown: position 3 holds 5.
  // (NumToText's E form leaves a column for the sign.)
  ASSERT_EQ(MatSetup(7), 1);
  std::swap(gMat.colOfPos[3], gMat.colOfPos[5]);
  listing_.clear();
  ReportSingular(3, 1e-14);
  EXPECT_NE(listing_.find("The circuit matrix is too close to being singular to solve.\n"),
            std::string::npos);
  EXPECT_NE(listing_.find("         The diagonal entry for  branch 5 is  1.00E-14 which is too close to 0.\n"
                          "         There are two main causes of a singular matrix:\n"
                          "         1) A path ending at  branch 5 has a large gain, of the order of  1.00E+14. Or,\n"
                          "         2)  branch 5 has a very high impedance to ground, of the order of\n"
                          "             1.00E+14 ohms.  The readin does a topology check for nodes that\n"
                          "            float, but it cannot catch nodes which almost float\n"),
            std::string::npos)
      << listing_;
  gMat.branchOwnerName = [](int k) -> const char* { return k == 7 ? "VSUPPLY" : "?"; };
  std::swap(gMat.colOfPos[3], gMat.colOfPos[7]);  // position 3 holds unknown 7
  listing_.clear();
  ReportSingular(3, 0.0);
  EXPECT_NE(listing_.find("The diagonal entry for device VSUPPLY is 0.\n"), std::string::npos);
}

TEST_F(Dcdcmp, TransposedSolveWithIdentityOrder) {
  // A^T y = g for A = [[4,1],[2,5]]: y = (1, 1) for g = (6, 6).
  DenseSystem s = MakeSystem(3, {4, 1, 2, 5}, {0, 0});
  Build(s);
  Load();
  ASSERT_EQ(DCDcmp(1, 1), DCD_NEW_ORDER);
  ASSERT_EQ(gMat.rowSwaps + gMat.colSwaps, 0);
  gMat.headers[2].value = 6;
  gMat.headers[3].value = 6;
  EXPECT_EQ(SolveTransposed(), 1);
  EXPECT_NEAR(gMat.headers[2].value, 1.0, 1e-12);
  EXPECT_NEAR(gMat.headers[3].value, 1.0, 1e-12);
}

TEST_F(Dcdcmp, ComplexFactorisation) {
  // (1+j) x = 2 after factoring [[2, 1],[1+j... ]]: one pivot step, checked by hand:
  // A = [[2, 1], [2j, 1+j]] -> l = j, U22 = 1+j - j = 1.
  ASSERT_EQ(MatSetup(3), 1);
  ASSERT_EQ(Reserve(2, 2), 1);
  ASSERT_EQ(Reserve(2, 3), 1);
  ASSERT_EQ(Reserve(3, 2), 1);
  ASSERT_EQ(Reserve(3, 3), 1);
  auto set = [](int r, int c, double re, double im) {
    MatElement* e = MatFindElement(r, c);
    e->cell0 = re;
    e->value = im;
  };
  set(2, 2, 2, 0);
  set(2, 3, 1, 0);
  set(3, 2, 0, 2);
  set(3, 3, 1, 1);
  FactorComplex();
  EXPECT_NEAR(MatFindElement(3, 2)->cell0, 0.0, 1e-15);
  EXPECT_NEAR(MatFindElement(3, 2)->value, 1.0, 1e-15);
  EXPECT_NEAR(MatFindElement(3, 3)->cell0, 1.0, 1e-15);
  EXPECT_NEAR(MatFindElement(3, 3)->value, 0.0, 1e-15);
}

// numpy's dense solve and determinant as the reference for random systems.
const char* const kNumpyScript = R"PY(
import sys
import numpy as np
a = sys.argv[1:]
p = 0
while p < len(a):
    n = int(a[p]); p += 1
    A = np.array([float(v) for v in a[p:p + n * n]]).reshape(n, n); p += n * n
    b = np.array([float(v) for v in a[p:p + n]]); p += n
    s, l = np.linalg.slogdet(A)
    x = np.linalg.solve(A, b)
    print(int(s), ' '.join(repr(float(v)) for v in x))
)PY";

std::string RunNumpy(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"/usr/bin/python3", "-c", kNumpyScript};
  all.insert(all.end(), args.begin(), args.end());
  std::string out;
  return kstv::testing::RunCapture(all, &out) == 0 ? out : std::string();
}

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

TEST_F(Dcdcmp, RandomSparseSystemsAgreeWithNumpy) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("numpy"), "NumPy (python3-numpy)");
  std::mt19937 rng(20261216);
  std::uniform_real_distribution<double> val(-10.0, 10.0);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  std::vector<DenseSystem> systems;
  std::vector<std::string> args;
  for (int t = 0; t < 24; ++t) {
    const int dim = 2 + t % 12;
    DenseSystem s;
    s.n = dim + 1;
    s.a.assign(static_cast<size_t>(dim * dim), 0.0);
    // A random permutation keeps the structure non-singular; about a third of
    // the diagonals stay empty so that off-diagonal pivots are needed.
    std::vector<int> perm(static_cast<size_t>(dim));
    for (int i = 0; i < dim; ++i) perm[static_cast<size_t>(i)] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    for (int r = 0; r < dim; ++r) {
      s.a[static_cast<size_t>(r * dim + perm[static_cast<size_t>(r)])] = val(rng);
      for (int c = 0; c < dim; ++c)
        if (u01(rng) < 0.25) s.a[static_cast<size_t>(r * dim + c)] = val(rng);
    }
    for (int k = 0; k < dim; ++k) s.b.push_back(val(rng));
    args.push_back(std::to_string(dim));
    for (double v : s.a) args.push_back(Num(v));
    for (double v : s.b) args.push_back(Num(v));
    systems.push_back(s);
  }
  const std::string out = RunNumpy(args);
  ASSERT_FALSE(out.empty()) << "numpy reference did not run";
  std::istringstream in(out);
  int checked = 0, exchanges = 0, fillIns = 0;
  for (DenseSystem& s : systems) {
    int sign = 0;
    ASSERT_TRUE(in >> sign);
    std::vector<double> x(static_cast<size_t>(s.dim()));
    for (double& v : x) ASSERT_TRUE(in >> v);
    if (sign == 0) continue;  // singular by chance: nothing to compare
    Build(s);
    Load();
    ASSERT_EQ(DCDcmp(1, 1), DCD_NEW_ORDER) << "order " << s.dim();
    EXPECT_EQ(DetSign(), sign) << "order " << s.dim();
    exchanges += gMat.rowSwaps + gMat.colSwaps;
    fillIns += gMat.elementCount - gMat.reservedTerms;
    ASSERT_EQ(SolveReal(), 1);
    for (int k = 2; k <= s.n; ++k)
      EXPECT_NEAR(Unknown(k), x[static_cast<size_t>(k - 2)],
                  1e-8 * (1.0 + std::fabs(x[static_cast<size_t>(k - 2)])))
          << "order " << s.dim() << " unknown " << k;
    // The old order again with the same values reproduces the solution.
    Load();
    ASSERT_EQ(DCDcmp(0, 1), DCD_OLD_ORDER);
    ASSERT_EQ(SolveReal(), 1);
    for (int k = 2; k <= s.n; ++k)
      EXPECT_NEAR(Unknown(k), x[static_cast<size_t>(k - 2)],
                  1e-8 * (1.0 + std::fabs(x[static_cast<size_t>(k - 2)])));
    ++checked;
  }
  EXPECT_GE(checked, 20);
  // The set must exercise exchanges (determinant sign) and fill-ins.
  EXPECT_GT(exchanges, 0);
  EXPECT_GT(fillIns, 0);
}

// A factorisation in the kept order finds each pivot where the reordering
// one left it: with the same values it repeats the same arithmetic, so the
// solution comes out bit for bit the same, exchanges and fill-ins included.
TEST_F(Dcdcmp, KeptOrderRepeatsTheReorderingsSolutionExactly) {
  std::mt19937 rng(20261231);
  std::uniform_real_distribution<double> val(-10.0, 10.0);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  int exchanged = 0;
  for (int t = 0; t < 12; ++t) {
    const int dim = 3 + t % 6;
    DenseSystem s;
    s.n = dim + 1;
    s.a.assign(static_cast<size_t>(dim * dim), 0.0);
    std::vector<int> perm(static_cast<size_t>(dim));
    for (int i = 0; i < dim; ++i) perm[static_cast<size_t>(i)] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    for (int r = 0; r < dim; ++r) {
      s.a[static_cast<size_t>(r * dim + perm[static_cast<size_t>(r)])] = val(rng);
      for (int c = 0; c < dim; ++c)
        if (u01(rng) < 0.3) s.a[static_cast<size_t>(r * dim + c)] = val(rng);
    }
    for (int k = 0; k < dim; ++k) s.b.push_back(val(rng));
    Build(s);
    Load();
    if (DCDcmp(1, 0) != DCD_NEW_ORDER) continue;  // singular by chance
    ASSERT_EQ(SolveReal(), 1);
    std::vector<double> first;
    for (int k = 2; k <= s.n; ++k) first.push_back(Unknown(k));
    exchanged += gMat.rowSwaps + gMat.colSwaps > 0 ? 1 : 0;
    Load();
    ASSERT_EQ(DCDcmp(0, 1), DCD_OLD_ORDER) << "order " << dim;
    ASSERT_EQ(SolveReal(), 1);
    for (int k = 2; k <= s.n; ++k) EXPECT_EQ(Unknown(k), first[static_cast<size_t>(k - 2)]) << "order " << dim;
  }
  EXPECT_GE(exchanged, 6);
}

}  // namespace lu_test
}  // namespace
