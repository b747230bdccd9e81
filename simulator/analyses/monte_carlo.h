// Monte Carlo and worst-case runs and their reports.
//
// Owns the random generator of the statistical runs, the application of the
// DEV and LOT tolerances of model parameters before every run, the worst-case
// sequence (nominal run, one sensitivity run per varied parameter, the worst
// case run) and the summary that reduces every run's output to one number.
//
// The runs' output values go, point by point, into the Monte Carlo save
// file of the run (RecordOutputPoint, output/output_points.h, which owns its layout);
// the summary reads them back.
#pragma once

#include <string>
#include <vector>

struct ModelRec;
struct OutputItem;
struct DistTable;

// --- random numbers ----------------------------------------------------------------
// The subtractive generator with a 55-entry table (indices 1..55).
struct McGenerator {
  long ma[56] = {};
  int inext = 0;
  int inextp = 0;
  bool gaussCached = false;
  double gaussValue = 0.0;
};
extern McGenerator gMcGenerator;

void McSeed(int seed);
// Uniform in [-1, 1).
double McUniform();
// Standard normal (polar method, second value cached).
double McGauss();
// Value of a .DISTRIBUTION table at a uniformly drawn cumulative area.
double McUserDist(const DistTable* curve);
// Distribution code as FIXMOD hands them out: 1 UNIFORM, 2 GAUSS, otherwise
// the address of a DistTable. 0 takes the run's default distribution.
double McSample(long distribution);
double McDeviation(double nominal, double tolerance, long distribution, int percent);
// set 0: device (DEV) tracking values, set 1: model (LOT) tracking values.
double McTrackedDeviation(double nominal, double tolerance, int track, int set, int percent);
void McSaveGenerator();
void McRestoreGenerator();

// --- runs ----------------------------------------------------------------------------
enum : int { kMcSaveGenerator = 1, kMcRestoreGenerator = 2, kMcFromDcSweep = 0x80 };

// Before a run: the models' tolerances (flags above), then the devices'
// private model copies; run -1 only restores the nominal values.
void McApplyModelTolerances(int run, int flags);
void McApplyDeviceTolerances(int run);
// Advances the worst-case sequence by one run; 0 when no further run is
// needed.
int WorstCaseStep();

// --- reports -------------------------------------------------------------------------
void McSummary();
void McListModels();
void McModelListing(ModelRec* model);

// The runs as the last summary read them from the save file, in run order.
// A run's points: for the DC sweep and the transient (sweep value or time,
// output), for AC (frequency, derived output, real, imaginary).
struct McRun {
  std::string name;    // "NOMINAL  ", "Pass %4d", or the worst-case text
  int direction = 0;   // worst case: -1, 0 or +1
  std::vector<float> points;
};
struct McRunStore {
  std::vector<McRun> runs;
};
extern McRunStore gMcRuns;

// Clears the module's job state (generator, runs, worst-case list) and
// closes the save file.
void McReset();
