// Statistical analyses and bias-point starting values.
//
// Reads the .MC and .WCASE statements into the run's one set of statistical
// settings, the .DISTRIBUTION statement into a cumulative table attached to
// the distribution's name, and the .IC and .NODESET statements into blocks
// of entries kept on one list per statement kind. Also holds the table
// lookup the Monte Carlo runs sample with (PwlTableValue) and the RANGE test
// of a measured output (McRangeCheck).
//
// Run-wide state: gStat (statistical settings, reset per circuit by
// StatSettingsReset) and gIcLists (the two entry lists, freed by CircuitFree
// through IcListsFree).
#pragma once

#include <cstdint>

struct ExpRecord;  // encoded expression (reader/expression_encoder.h)
struct STEntry;    // symbol / node table entry (circuit/symbol_tables.h)

// ---------------------------------------------------------------------------
// .MC / .WCASE settings

// Marker of a limit or threshold that was not given (the reader's not-given
// mark: 1.1025e-36 in single precision, widened).
inline constexpr double kStatUnset = static_cast<double>(1.1025e-36f);

enum StatFunction : int {
  kStatYmax = 0,
  kStatMax = 1,
  kStatMin = 2,
  kStatRiseEdge = 3,  // needs a threshold
  kStatFallEdge = 4,  // needs a threshold
};

enum StatVary : int { kVaryDev = 1, kVaryLot = 2, kVaryBoth = 3 };

// Output selection of the statistical runs.
enum StatOutput : int {
  kStatOutNone = 0,
  kStatOutFirst = 2,  // FIRST n
  kStatOutEvery = 3,  // EVERY n (ALL is EVERY 1)
  kStatOutRuns = 4,   // RUNS list
};

inline constexpr int kStatMaxRunList = 25;
inline constexpr int kStatMaxRunCount = 2000;
inline constexpr int kWcaseLastRun = 32765;
inline constexpr long kStatDefaultSeed = 17533;

struct StatSettings {
  int present = 0;      // an .MC or .WCASE statement was read for this circuit
  int worstCase = 0;    // 1 .WCASE, 0 .MC
  int lastRun = 0;      // .MC: run count - 1; .WCASE: kWcaseLastRun
  int analysis = -1;    // 0 AC, 1 DC, 2 TRAN (the output-variable reader's index)
  // The output variable's normalised name ("V(5)", "IC(Q1)"): the name of
  // the single .MC output item (gOut.mc, prntplot.h), in the string pool.
  const char* outputVar = nullptr;
  int function = kStatYmax;
  double threshold = kStatUnset;  // RISE_EDGE / FALL_EDGE value
  int vary = kVaryBoth;
  int list = 0;                   // LIST given
  int outputKind = kStatOutNone;
  int outputCount = 0;            // n of FIRST / EVERY
  int runCount = 0;               // entries of runs[] (RUNS)
  int runs[kStatMaxRunList] = {}; // ascending
  double rangeLow = kStatUnset;
  double rangeHigh = kStatUnset;
  long seed = kStatDefaultSeed;   // .MC only
  int direction = 0;              // .WCASE: +1 HI, -1 LOW, 0 neither
  char devices[28] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // .WCASE: a blank, then the letters varied
};
extern StatSettings gStat;

// Back to the defaults (no statement read); called when a circuit starts.
void StatSettingsReset();

// Reader of .MC (worstCase 0) and .WCASE (worstCase 1).
void ReadMcOrWcase(int worstCase);

// -1 when a lower RANGE limit is set and value lies below it, +1 when an
// upper limit is set and value lies above it, 0 otherwise.
int McRangeCheck(double value);

// ---------------------------------------------------------------------------
// .DISTRIBUTION tables

// One row: the cumulative area as key and the deviation (-1 .. 1) as value.
struct DistRow {
  float key;
  float value;
};

// A distribution table: a header, then `rows` rows, in one block. The first
// two rows are (-1000, -1) and (0, -1).
struct DistTable {
  float area;          // total area under the density
  std::int32_t rows;   // number of rows that follow (at most kDistMaxRows)
  DistRow* Rows() { return reinterpret_cast<DistRow*>(this + 1); }
  const DistRow* Rows() const { return reinterpret_cast<const DistRow*>(this + 1); }
};
inline constexpr int kDistMaxRows = 401;
inline constexpr int kDistMaxPairs = 99;  // fewer than 100 (x, p) pairs

// Reader of .DISTRIBUTION. The table becomes the distribution record's table
// (gSymtab.distributions) and its code is the table's address.
void ReadDistribution();

// Value of a table of DistTable's shape at key u: the value of a row whose
// key equals u, else linear interpolation between the last row with a key
// below u and the first row with a key above it. Beyond the last row the
// last row's value.
double PwlTableValue(double u, const DistTable* table);

// ---------------------------------------------------------------------------
// .IC / .NODESET entries

struct IcEntry {
  long node1 = 0;              // node number (an I item: the node behind the inductor, or 0)
  long node2 = 0;              // second node; ground (1) when the item names one node
  double value = 0.0;          // volts (V item) or amperes (I item)
  double savedValue = 0.0;     // copy kept for later restoring
  ExpRecord* expr = nullptr;   // braced value, evaluated after reading; or null
  double factor = 1.0;         // -1 when bound to a device's second terminal
  STEntry* inductor = nullptr; // I item: the inductor's name-table entry
  void* device = nullptr;      // the device record bound by the fix-ups after reading
};

inline constexpr int kIcBlockEntries = 16;

// A block of 1..16 entries, allocated with exactly the room they need.
struct IcBlock {
  IcBlock* next;
  int count;
  IcEntry* Entries() { return reinterpret_cast<IcEntry*>(this + 1); }
  const IcEntry* Entries() const { return reinterpret_cast<const IcEntry*>(this + 1); }
};

// The two lists, newest block first.
struct IcLists {
  IcBlock* ic = nullptr;
  IcBlock* nodeset = nullptr;
  // The run's node-check mode (0 none, 1 a bias-point file is pending, 2 it
  // is being read). Set by the load-bias reader; in mode 2 the
  // NODESET items whose node is not in the circuit are dropped with a warning.
  int nodeCheckMode = 0;
};
extern IcLists gIcLists;

// Reader of .IC (nodeset 0) and .NODESET (nodeset 1).
void ReadIcOrNodeset(int nodeset);

// Copies count (1..16) entries into a new block pushed on the list of its kind.
void IcBlockStore(int nodeset, const IcEntry* entries, int count);

// Releases the expression of every entry of both lists (pointers cleared).
void FreeIcListExprs();
// FreeIcListExprs, then frees both lists' blocks (lists empty afterwards).
void IcListsFree();
