// The routine table of the analog device kinds.
//
// Every letter of an analog device (and of the digital interface devices
// that take part in the analog matrix: N, O and the converters '[') has one
// row, listed in letter order in devices/device_table.cpp. The engine reaches
// a kind only through its row: the reader's model check and node set-up,
// both matrix reservation passes, the cell hand-out, the model temperature
// update, the load, the AC load and the noise. A kind's operations live in
// the kind's own file; adding a kind touches that file and one row.
//
// No entry is ever null: an operation a kind does not have defaults to the
// shared routine that says so (declared with the row), and the table checks
// at compile time that every row has its load and no null entry. Letters without a row (A, P, U, X, Y and the
// digital primitives) are no analog devices: the loops over the table skip
// them.
#pragma once

#include <array>

struct DeviceRec;
struct ModelRec;
struct ModelParamDesc;
struct ParamValue;

// Number of noise sources a kind reports at most (see DeviceKind::noise).
constexpr int kDevNoiseSources = 6;

// One initial-condition value of a device: the IC cell of its line and the
// node pair (a, b) whose voltage it gives; branchCurrent 1 when the value is
// the current of the device's branch (a and b unused then).
struct DeviceIcCell {
  ParamValue* cell;
  long a;
  long b;
  int branchCurrent;
};
constexpr int kDeviceIcCellsMax = 4;

// The shared entries of the kinds without such an operation (the defaults
// of the row below).
void NoModelCheck(ModelRec* model);
void MakesNoNodes(DeviceRec* device);
int ReservesNothing(DeviceRec* device);  // returns 1
int FetchesNoCells(DeviceRec* device);   // returns 1
void HasNoModelTemperature(ModelRec* model, double fromK, double toK, double tnomK);
void HasNoAcStamps(DeviceRec* device, double omega);
void HasNoNoiseSources(DeviceRec* device, double kelvin, double freqHz, double* total,
                       double* const sources[kDevNoiseSources]);
void OwnsNoBranch(DeviceRec* device, int port, long* plus, long* minus);  // both ground
int HasNoInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off);  // 0, *off 0

struct DeviceKind {
  char letter = 0;  // upper-case device letter

  // The kind's model parameter table (rows ended by a row with a null name,
  // see DevParamCount in devices/device_routines.h). Null: the kind's models
  // keep the reader's own parameter list.
  const ModelParamDesc* params = nullptr;

  // Checks one model record after it was read (messages through the error
  // report) and derives the kind's working values.
  void (*checkModel)(ModelRec* model) = NoModelCheck;
  // Gives one device its internal nodes (IncrementNodeCount); runs once the
  // devices are in statement order.
  void (*makeNodes)(DeviceRec* device) = MakesNoNodes;
  // First reservation pass: the matrix entries among the device's own nodes
  // and branches (branch unknowns through MatrixNewBranch,
  // matrix/matrix_setup.h). Returns 1, or 0 when out of memory.
  int (*reserve)(DeviceRec* device) = ReservesNothing;
  // Second reservation pass, after every device's branches exist: the
  // entries to other devices' branches. 1, or 0 out of memory.
  int (*reserve2)(DeviceRec* device) = ReservesNothing;
  // Fetches the device's private cells of its reserved entries (IndxCl).
  // Returns 1, or 0 on failure.
  int (*fetchCells)(DeviceRec* device) = FetchesNoCells;
  // Moves a model's temperature-dependent values from fromK to toK (kelvin;
  // tnomK the model's nominal temperature).
  void (*tempUpdate)(ModelRec* model, double fromK, double toK, double tnomK) = HasNoModelTemperature;
  // Loads one device into its private cells. analysisType is a SolveKind,
  // iterMode a LoadMode, fullLoad 1 when every cell was cleared
  // (devices/load.h); kelvin the device's operating temperature (see
  // atModelTemperature). Returns 1 when the device has not converged in this
  // iteration, else 0. Every row names its own.
  int (*load)(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin) = nullptr;
  // Assigns the device's small-signal admittances at angular frequency omega
  // (rad/s) to its cells (AcAssign, analyses/ac_load.h).
  void (*acLoad)(DeviceRec* device, double omega) = HasNoAcStamps;
  // Noise power spectral densities of the device's sources (V^2/Hz at the
  // output) at kelvin and freqHz into sources[0..] (null entries skipped),
  // their sum into *total.
  void (*noise)(DeviceRec* device, double kelvin, double freqHz, double* total,
                double* const sources[kDevNoiseSources]) = HasNoNoiseSources;

  // Branch-current unknowns each device of the kind owns (numbered by its
  // first or second reservation pass).
  int branches = 0;
  // The two terminals (plus, minus; analog node numbers) of the device's
  // branch of port port (kBranchSingle, or kBranchPort1/2 of a line).
  void (*branchTerminals)(DeviceRec* device, int port, long* plus, long* minus) = OwnsNoBranch;
  // The device's initial-condition values in line order into out[0..];
  // returns how many, *off its OFF flag.
  int (*initialConditions)(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off) =
      HasNoInitialConditions;

  // 1: load takes the operating temperature of the device's model (the
  // model temperature code); 0: it takes the circuit temperature.
  int atModelTemperature = 0;
  // 1: the load answers for convergence, so a failed bias point loads the
  // device once more to list it among the devices not converged.
  int reportsConvergence = 0;
};

// The table, one row per letter in letter order. The rows may be replaced at
// run time: by a device-equations plug-in (which sets gDeviceKindsPlugIn
// while it owns them) and by test doubles; InstallDeviceKinds restores the
// built-in rows.
inline constexpr int kDeviceKindCount = 22;
extern std::array<DeviceKind, kDeviceKindCount> gDeviceKinds;
extern int gDeviceKindsPlugIn;

// The row of a letter (either case), or null for a letter that is no analog
// device.
DeviceKind* DeviceKindOf(int letter);

// Restores every row to the built-in kinds, clears the plug-in flag and
// points the reader's model check and node set-up hooks at the rows. Done at
// program start.
void InstallDeviceKinds();
