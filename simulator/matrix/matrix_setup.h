// Matrix set-up and initial conditions.
//
// SetupMatrix turns the checked circuit into the sparse system of the sparse-matrix module:
// it fixes the number of unknowns, lets every device reserve its entries
// while the branch-current unknowns are numbered (ReserveAll), exchanges rows
// so that every voltage-defined branch equation has a non-zero diagonal
// (SwpVlt), hands the cells out (FetchAllCells), applies the .IC values under
// UIC and, with option SHOWMATRIX, prints the structure. The module also
// turns device IC= values into .IC entries while the circuit is completed
// (TranslateDeviceIcs) and keeps, for the run, which device owns each
// branch-current unknown.
#pragma once

struct DeviceRec;

// The voltage-defined branches found while reserving (L, V, E, each T port,
// converters of kind 2, H): one record per branch, in three arrays.
struct VoltageBranchList {
  DeviceRec** device;  // the owning device
  int* port;           // 0 single branch, 1 T port 1, 2 T port 2
  int* branch;         // the branch-current unknown
  int count;           // records in use
  int capacity;        // N - nodeUnknowns
};

// Branch port codes.
enum : int { kBranchSingle = 0, kBranchPort1 = 1, kBranchPort2 = 2 };

// Largest matrix dimension (N) that PrintMatrixStructure draws.
constexpr int kShowMatrixMaxDim = 200;

// 1 on success; 0 after "Circuit has errors ... run aborted" in the status
// lines (out of memory while reserving or handing out the cells).
int SetupMatrix();
// The reservation passes: every device's first pass through its row of the
// device table (devices/device_kind.h), numbering the branches from
// nodeUnknowns + 1 and filling the voltage-branch list and the per-node
// counts (nodeUnknowns + 1 ints), the .NODESET and .IC node pairs, then
// every device's second pass. 1 when every reservation succeeded.
int ReserveAll(VoltageBranchList* list, int* nodeCounts);

// --- for the reservations of the device kinds ------------------------------------------
// A new branch-current unknown owned by (device, port), recorded in the
// voltage-branch list and the owner table; the branch counts of both its
// terminals go up. Only during ReserveAll. Returns the unknown, or 0 when
// more branches are asked for than were counted.
int MatrixNewBranch(DeviceRec* device, int port);
// The four entries of a branch's incidence: (a,br), (b,br), (br,a), (br,b).
// 1, or 0 out of memory (as for the two below).
int ReserveIncidence(long a, long b, int br);
// The four entries between two nodes.
int ReserveNodePair(long a, long b);
// A diagonal that is zero in a DC solution: reserved without marking it as
// present (the row exchanges look for nodes without a DC diagonal).
int ReserveNoDcDiagonal(int k);
// Row exchanges that put each voltage-defined branch on a node's diagonal.
// Returns 1; an unsolvable list is the aborting internal error "In SwpVlt".
int SwpVlt(VoltageBranchList* list, int* nodeCounts);
// Every device (the rows of the device table in order) and every .NODESET
// and .IC entry fetch their cells. The sparse matrix's hand-out hook (gMat.fetchCells). 0 on failure.
int FetchAllCells();
// With UIC and a non-empty .IC list, turns .IC values into device IC values.
// Always 1.
int ApplyUicInitialConditions();
// Device IC= values become .IC entries (the reader's device completion calls
// it). 0 without doing anything under UIC or option NOICTRANSLATE, else 1.
int TranslateDeviceIcs();
// The SHOWMATRIX listing "Sparse Matrix Structure"; a matrix with N greater
// than kShowMatrixMaxDim gets only the dimension message.
void PrintMatrixStructure();

// The branch-current unknown of a device (port as above), 0 when it has none.
int DeviceBranch(const DeviceRec* device, int port);
// The device owning branch-current unknown k (its port in *port when given),
// null when k is no branch.
DeviceRec* BranchOwner(int k, int* port);
// Name of the device owning unknown k (the singular-matrix report), or null.
const char* BranchOwnerName(int k);

// Points the sparse matrix's hooks (cell hand-out, branch owner names) at this
// module. Called at the start of every job.
void InstallSetupHooks();
// The device set-up after the model checks makes the internal nodes behind
// the user nodes: CountUserNodes counts the user nodes (once the node table
// is complete), NewInternalNode does so too and gives the next internal
// node's number.
void CountUserNodes();
long NewInternalNode();
// Frees the run's branch bookkeeping (the matrix itself is MatFree's).
void SetupStateFree();
