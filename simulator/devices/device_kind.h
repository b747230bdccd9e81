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
// No entry is ever null: a kind without an operation names one of the
// shared "has none" routines below, and the table's start-up check asserts
// that every entry is filled. Letters without a row (A, P, U, X, Y and the
// digital primitives) are no analog devices: the loops over the table skip
// them.
#pragma once

#include <array>

struct DeviceRec;
struct ModelRec;
struct ModelParamDesc;

// Number of noise sources a kind reports at most (see DeviceKind::noise).
constexpr int kDevNoiseSources = 6;

struct DeviceKind {
  char letter;  // upper-case device letter

  // The kind's model parameter table (rows ended by a row with a null name,
  // see DevParamCount in devices/device_routines.h). Null: the kind's
  // models keep the reader's own parameter list.
  const ModelParamDesc* params;

  // Checks one model record after it was read (messages through the error
  // report) and derives the kind's working values. NoModelCheck: nothing to
  // check or derive.
  void (*checkModel)(ModelRec* model);
  // Gives one device its internal nodes (IncrementNodeCount); runs once the
  // devices are in statement order. MakesNoNodes: no internal nodes.
  void (*makeNodes)(DeviceRec* device);
  // First reservation pass: the matrix entries among the device's own nodes
  // and branches (branch unknowns through MatrixNewBranch). Returns 1, or 0
  // when out of memory. ReservesNothing: no entries.
  int (*reserve)(DeviceRec* device);
  // Second reservation pass, after every device's branches exist: the
  // entries to other devices' branches. 1, or 0 out of memory.
  // ReservesNothing: no such entries.
  int (*reserve2)(DeviceRec* device);
  // Fetches the device's private cells of its reserved entries (IndxCl).
  // Returns 1, or 0 on failure. FetchesNoCells: the kind has no cells.
  int (*fetchCells)(DeviceRec* device);
  // Moves a model's temperature-dependent values from fromK to toK (kelvin;
  // tnomK the model's nominal temperature). HasNoModelTemperature: the
  // kind's temperature work is not done on its models.
  void (*tempUpdate)(ModelRec* model, double fromK, double toK, double tnomK);
  // Loads one device into its private cells. analysisType is a SolveKind,
  // iterMode a LoadMode, fullLoad 1 when every cell was cleared
  // (devices/load.h); kelvin the device's operating temperature (see
  // atModelTemperature). Returns 1 when the device has not converged in this
  // iteration, else 0. Every row has a load.
  int (*load)(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
  // Assigns the device's small-signal admittances at angular frequency omega
  // (rad/s) to its cells (AcAssign). HasNoAcStamps: nothing in AC.
  void (*acLoad)(DeviceRec* device, double omega);
  // Noise power spectral densities of the device's sources (A^2/Hz) at
  // kelvin and freqHz into sources[0..] (null entries skipped), their sum into
  // *total. HasNoNoiseSources: the kind's noise is not computed here.
  void (*noise)(DeviceRec* device, double kelvin, double freqHz, double* total,
                double* const sources[kDevNoiseSources]);

  // 1: load takes the operating temperature of the device's model (the
  // model temperature code); 0: it takes the circuit temperature.
  int atModelTemperature;
  // 1: the load answers for convergence, so a failed bias point loads the
  // device once more to list it among the devices not converged.
  int reportsConvergence;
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

// The shared "has none" entries.
void NoModelCheck(ModelRec* model);
void MakesNoNodes(DeviceRec* device);
int ReservesNothing(DeviceRec* device);      // returns 1
int FetchesNoCells(DeviceRec* device);       // returns 1
void HasNoModelTemperature(ModelRec* model, double fromK, double toK, double tnomK);
void HasNoAcStamps(DeviceRec* device, double omega);
void HasNoNoiseSources(DeviceRec* device, double kelvin, double freqHz, double* total,
                       double* const sources[kDevNoiseSources]);
