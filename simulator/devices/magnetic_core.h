// Nonlinear magnetic core.
//
// A K device that names a CORE model turns the inductors it couples into
// windings on one ferromagnetic core with hysteresis. In every Newton
// iteration CoreLoad finds the core's field strength H from the winding
// currents, its magnetization M (anhysteretic curve MS*H/(|H| + A) plus a
// pinned irreversible part), and writes into each winding inductor its
// present inductance and, in a transient, its flux; the inductor loads stamp
// those. The winding's "value" is its number of turns.
//
// The core's working fields live in a side block on the record list
// kCoreListCode, one per K, made on first use (the K record itself cannot
// grow: its pair table sits right behind it).
#pragma once

struct DeviceRec;
struct ModelRec;

// List code of the core side blocks.
inline constexpr int kCoreListCode = '|';

// The CORE model's values (model units: cm, cm^2, A/m).
struct CoreParams {
  double level = 2;
  double area = 0.1;
  double path = 1;
  double pack = 1;
  double gap = 0;
  double ms = 1e6;
  double a = 1000;
  double c = 0.2;
  double k = 500;
};
// The values of a CORE model record; defaults for cells not given.
CoreParams CoreParamsOf(const ModelRec* model);

// One stored time point of the core.
struct CoreRingEntry {
  double h;     // A/m
  double mirr;  // irreversible magnetization, A/m
  double man;   // anhysteretic magnetization, A/m
  double m;     // total magnetization, A/m
};

struct CoreWork {
  void* link;        // record list link
  DeviceRec* k;      // the K device
  double b;          // flux density, gauss (output)
  double hOut;       // field intensity NI/P, oersted (output)
  double chi;        // dM/dH at the present solution
  double dman;       // dMAN/dH at the present solution
  CoreRingEntry ring[4];  // addressed through CurStateSlot
};
// The side block of a K with a core model, made zeroed on first use; null
// for a K without a model (or out of memory).
CoreWork* CoreWorkOf(DeviceRec* k);

// A magnetization and its slope dM/dH.
struct CoreCurve {
  double m;
  double slope;
};
// MAN = MS H/(|H| + A) and dMAN/dH = MS A/(|H| + A)^2.
CoreCurve CoreAnhysteretic(const CoreParams& p, double h);
// The irreversible magnetization at h1 reached from m0 at h0 (exact solution
// of dM/dH = (MAN - M)/(delta K) while the domain walls move), and its slope.
CoreCurve CoreIrreversible(const CoreParams& p, double m0, double h0, double h1);
// e^-x Ei(x); 0 at x = 0.
double ScaledExpIntegral(double x);

// One iteration's load of a K with a core model (reached through the K row's
// load, devices/inductor_coupling.h). Returns 1 when the core has not
// converged, else 0.
int CoreLoad(DeviceRec* k, int analysisType, int iterMode, int fullLoad);

// The check of a CORE model (the K row's): LEVEL=1 is refused.
void CoreCheckModel(ModelRec* model);

// The second reservation pass of a K with a core model: the matrix entries
// between the windings' branch currents (the windings share one flux).
int CoreReserve2(DeviceRec* k);


// The output value of a core: which 0 flux density B (gauss), 1 field
// intensity H (oersted). False (value 0) when k is not a K with a core
// model; true otherwise (0 before its first load). value may be null.
bool CoreOutputValue(const DeviceRec* k, int which, double* value);
// The same value, 0 when k is not a K with a core model.
double CoreOutput(const DeviceRec* k, int which);

// The K row's values in the all-values sections of the waveform data file:
// only a coupling on a core writes them (it has a model), and its terminals
// 1 and 2 are the core's B and H (CoreOutput), real sections only.
int CoreWritesTerminalValues(const DeviceRec* k);
double CoreTerminalValue(const DeviceRec* k, int terminal, int analysisKind);
