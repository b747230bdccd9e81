// The load loop and the device interface.
//
// Load builds the linearised circuit equations of one Newton iteration:
// every analog device writes its stamps into its private matrix cells
// through the load of its row in the device table (devices/device_kind.h),
// then the coupling and inductor branch equations
// (devices/inductor_coupling.h), the .NODESET, .IC and saved-bias forcing
// stamps, and finally the cells are summed into the matrix
// (copy_perm_matrix). The module also exports the small functions
// through which every device model reads the solution, the tolerances, the
// options and its state history.
#pragma once

struct DeviceRec;
struct IcEntry;

// What the solve is for: the first argument of Load and of every device load.
enum SolveKind : int {
  SOLVE_BIAS = 1,        // small-signal bias point
  SOLVE_TRAN_BIAS = 2,   // bias point before a transient
  SOLVE_DC_SWEEP = 3,    // one point of a DC sweep
  SOLVE_TRAN_POINT = 4,  // one transient time point (charges integrated)
};

// How the iteration loads: the second argument of Load and of every device load.
enum LoadMode : int {
  LOAD_FLOAT = 1,         // ordinary iteration
  LOAD_JUNCTION = 2,      // first iteration of a bias point
  LOAD_FIX = 3,           // node-sets held
  LOAD_SMALL_SIGNAL = 4,  // converged: store charges and small-signal values
  LOAD_TRAN_INIT = 5,     // first solve of a continuation
  LOAD_PREDICT = 6,       // predictor step
};

// --- solution vectors ------------------------------------------------------------
// The previous Newton iterate over 0..matrixSize (node voltages, then branch
// currents; [0] and [1] are ground and stay 0); the real parts during AC.
extern double* PrevSolution;
// Imaginary parts of the AC solution; null unless allocated for AC/noise.
extern double* PrevSolutionImag;
// Allocates both (PrevSolutionImag only when withImag) zeroed over 0..size.
// Returns 1, or 0 when out of memory (nothing kept then).
int PrevSolutionAlloc(int size, int withImag);
void PrevSolutionFree();

// --- the load ----------------------------------------------------------------------
// One load of the whole circuit (analysisType a SolveKind, iterMode a
// LoadMode). Returns the number of devices that reported not converged; 0 at
// once (matrix partly loaded) when the user terminates during the load.
int Load(int analysisType, int iterMode, int fullLoad);

// The four assembled-value addresses of every .NODESET and then every .IC
// entry that has no device (kept by this module for the forcing stamps).
// Called by the cell hand-out after the devices. 1, or 0 out of memory.
int FetchForcingCells();
// Records the devices of every kind in load order for the loads until the
// next cell hand-out (called by the hand-out after the devices fetched their
// cells). 1, or 0 out of memory (the loads then walk the lists).
int NoteLoadOrder();
// Forgets the forcing cells (end of job).
void ForcingCellsFree();

// --- exported device interface -------------------------------------------------------
// PrevSolution[index]; 0 for ground (0, 1) or before the solution exists.
inline double Voltage(int index) { return PrevSolution == nullptr || index <= 1 ? 0.0 : PrevSolution[index]; }
double VoltageI(int index);  // PrevSolutionImag[index] (0 without AC)
double CurrentTOL(double a, double b);  // ABSTOL + RELTOL * max(|a|, |b|)
double VoltageTOL(double a, double b);  // VNTOL + RELTOL * max(|a|, |b|)
double GetGMIN();
double GetTNOM();  // degrees C
double GetDEFW();
double GetDEFL();
double GetDEFAD();
double GetDEFAS();
// A device's state history is four slots of `bytes` bytes from base:
// out[k] = base + bytes * ((CurStateSlot - k) mod 4), k = 0..3 (present,
// previous, the one before, oldest).
void Update_SV(void** out, void* base, int bytes);
// out[0] = base + bytes * CurStateSlot.
void Update_SV0(void** out, void* base, int bytes);
// GetHeads (first device of a letter's list) is the reader's (spreadin.h).
// sqrt(1 + x) - 1 without cancellation; 0 for x <= 0.
double qsf(double x);
