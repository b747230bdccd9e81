// The sparse circuit matrix.
//
// One unknown per node voltage and branch current, indices 0..N (0 and 1 are
// ground and never solved). Devices first reserve the entries they write
// (Reserve), then fetch private value cells (IndxCl); the load loop sums the
// cells into each entry's value (copy_perm_matrix) through a flat summation
// plan made once per hand-out. The factorisation works in place on the same
// linked lists, through the permutation arrays.
#pragma once

// One record type for both the index headers and the matrix elements.
struct MatCell;
struct MatElementBlock;
struct MatCellBlock;
struct MatElement {
  MatElement* nextInRow;  // element: next in row; header: first of the row at position k
  MatElement* nextInCol;  // element: next in column; header: first of the column
  MatCell* extraCells;    // second and later requesters' cells, newest first
  int row;                // element: row position; header: its own index
  int col;                // element: column position
  double cell0;           // first requester's cell (AC: real part)
  double value;           // assembled value / right-hand side / solution (AC: imaginary)
};

struct MatCell {
  MatCell* next;
  double re;
  double im;
};

// Numbering of the unknowns (one record per run, zeroed at job start; filled
// by the matrix set-up): user nodes 2..userNodes, internal
// nodes up to nodeUnknowns, branch currents up to matrixSize.
struct VariableCounts {
  int userNodes;        // last user node number (analog node 1 is ground)
  int nodeUnknowns;     // last node-voltage unknown (internal nodes included)
  int matrixSize;       // N: the last unknown (branch currents included)
  int nextBranch = 0;       // last branch index handed out while reserving
  int voltageBranches = 0;  // voltage-defined branches recorded while reserving
  int branchUnknowns = 0;   // branch-current unknowns of the devices
  int tempCount = 0;        // entries of temps (at least 1 once the job runs)
  const float* temps = nullptr;  // circuit temperatures to run, degrees C
};
extern VariableCounts gVarCounts;

constexpr int kMatBlockSize = 100;

// The run's matrix bookkeeping.
struct MatCtx {
  int size;  // N: the arrays run 0..N
  int* rowCount;
  int* colCount;
  int* diagGiven;
  int* rowOfPos;
  int* posOfRow;
  int* colOfPos;
  int* posOfCol;
  int rowSwaps;
  int colSwaps;
  int reservedTerms;
  int elementCount;
  int elementFill;
  int extraCellCount;
  int cellFill;
  double percentSparsity;
  int cellFetchCount;
  int opCount;
  double luSeconds;
  double setupSeconds;
  double loadSeconds;

  MatElement* headers;  // N+1 records

  // Pools (block layouts are private to the module).
  MatElementBlock* firstElementBlock;
  MatElementBlock* lastElementBlock;
  MatCellBlock* firstCellBlock;
  MatCellBlock* lastCellBlock;

  int nominalRun;  // 1 in the nominal (first) Monte Carlo/worst-case run

  // The matrix set-up's entries, installed by InstallSetupHooks
  // (matrix/matrix_setup.cpp) before a run; they are pointers so that this
  // module stays free of the device table, and so that the factorisation
  // tests (lu_test.cpp, newton_net.h) can put a dense test system in place of
  // the devices. Never null when called (asserted).
  // fetchCells (program: FetchAllCells): called once per hand-out, after the
  // cells were cleared; every device (letter by letter, 'A' to '[') and the
  // initial-condition entries fetch their cells again. Returns 0 on failure.
  int (*fetchCells)();
  // branchOwnerName (program: BranchOwnerName): the name of the device that
  // owns branch-current unknown k for the singular report, or null.
  const char* (*branchOwnerName)(int k);
};
extern MatCtx gMat;

// Set-up steps 1 and 2: arrays, identity permutations, headers and the first
// element block for N = size. Returns 0 when out of memory.
int MatSetup(int size);
// Hands the cells out again (after set-up and after every reordering).
// Clears the private cells; the assembled values (factors, right-hand side,
// solution) are kept. Returns 0 at the first failure.
int MatHandOutCells();

// A number that changes at every cell hand-out and every release of the
// matrix: what was recorded at a hand-out holds while it stays the same.
unsigned MatHandOutSerial();

int Reserve(int row, int col);
int IndxCl(double** cell, int row, int col);
int IncrementNodeCount();
MatElement* MatFindElement(int row, int col);
MatElement* IndxCur0(int index, MatElement** block);
void SwapRowsCols(int r1, int r2, int c1, int c2);
// Sums every entry's cells into its value (the first cell, then the extra
// cells newest first); entries without cells get 0.
int copy_perm_matrix();
// Zeroes every private cell (the real parts) before a full load.
void MatClearCells();
// The complex forms for the AC load: zero the real and imaginary parts of
// every cell and entry; sum each entry's extra cells into its first cell
// (real part) and its value (imaginary part).
void MatClearComplexCells();
void MatSumComplexCells();
void MatFree();
int TrimBlanks(char* text);
