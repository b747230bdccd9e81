// DC sweep and sweep stepping.
//
// A DC sweep solves the operating point for a sequence of values of one or
// two swept quantities (an independent source, the temperature, a global
// parameter or a model parameter) and hands every converged point to the
// output. The same stepping advances the .STEP sweep, whose points the
// analysis sequencing uses to repeat all analyses. The sequencing makes one
// of the two records current (CurSweep) and calls DcSweepStep (and, for the
// DC sweep, DcSweepPoint) until its sweepState is 8.
//
// The records are bound to the reader's sweep statements (gAnalyses.dc,
// gAnalyses.step) and to what the fix-ups found for them (FixedSweep): the
// DC record at every start of a DC sweep, the .STEP record at the first
// step of a job.
#pragma once

struct DeviceRec;
struct ModelRec;
struct ParamRecord;
struct ParamValue;
struct SourceRec;
struct SweepRec;

// sweepState values.
enum SweepStateCode : int {
  kSweepStart = 0,
  kSweepFirstPoint = 1,
  kSweepFurther = 2,
  kSweepFinishing = 4,
  kSweepFinished = 8,
  kSweepTerminated = 16,
};

// Sweep change flags of the present point: the kinds of the swept objects
// of the variables that changed.
enum SweepChangeFlag : int {
  kSweepChangedSource = 1,
  kSweepChangedTemperature = 2,
  kSweepChangedModel = 4,
  kSweepChangedParam = 8,
};

// One swept variable.
struct SweepVar {
  int kind = 0;        // 0 absent, 1 linear, 2 octave, 3 decade, 4 list
  int varType = 0;     // 0 source, 1 temperature, 2 global parameter, else the
                       // model's device letter
  double start = 0, present = 0, end = 0;
  double step = 0;     // linear: signed increment; logarithmic: factor between points
  const double* list = nullptr;  // list values (the reader's record)
  int listCount = 0;
  int listIndex = 0;
  const char* name = nullptr;    // the source's, parameter's or model parameter's name
  // The swept object.
  ParamValue* sourceValue = nullptr;  // the source's DC value cell
  DeviceRec* source = nullptr;
  ParamRecord* param = nullptr;       // global parameter
  ModelRec* model = nullptr;          // model parameter: its model ...
  int modelCell = -1;                 // ... and its value cell
  double before = 0;   // value before the sweep, restored at its end
  double next = 0;     // next value to apply
};

struct SweepCtx {
  int enabled = 0;
  int isStep = 0;        // 1: the .STEP record
  int sweepState = kSweepFinished;
  int lastResult = 0;    // 1 when the last point converged
  int iterMode = 0;      // LoadMode of the next point's Newton iteration
  int fullLoad = 1;
  double previousInner = 0;
  long pointCount = 0;   // points handed to the output (or steps made)
  int listingPending = 0;  // a point converged: the .PRINT/.PLOT listing is due
  int changeFlags = 0;   // SweepChangeFlag bits of the present point
  int varCount = 0;      // 1 or 2; var[0] is the inner, fastest variable
  SweepVar var[2];
  long iterations = 0;   // totals of the nominal run ("DC SWEEP")
  double seconds = 0;
};

extern SweepCtx gDcSweep;
extern SweepCtx gStepSweep;
// The record being stepped (null before the first selection).
extern SweepCtx* CurSweep;

// Advances CurSweep by one point or finishes it; returns its sweepState.
int DcSweepStep();
// Solves the present point of the DC sweep.
void DcSweepPoint();
// Sets the next values: 1 when a new point exists; *wrapped counts the
// variables that ran past their end and went back to their start.
int NextSweepPoint(int* wrapped);
// Makes the next values the present ones and stores them into the swept
// objects.
void ApplySweepValues();
// Clears the list indexes and keeps each swept object's present value as the
// one to restore.
void SaveSweptValues();
// Re-evaluates every expression of models, devices and the .IC/.NODESET
// lists after parameter values changed; the R, C and L working values start
// again from the re-evaluated line values. Call with the circuit at its
// nominal temperature. 0, or 1 when an evaluation pass failed.
int ReevaluateDependents();
// Every V and I source with a PWL waveform re-evaluates its scale factors
// and restarts its point program. 1 when a TIME_SCALE_FACTOR was not
// positive (reported; that source keeps its program), else 0.
int RefreshPwlSources();
int RefreshPwlSource(SourceRec* source, int letter);
// Status texts of the DC sweep (count 2: the heading with start and end
// values; 1: "Calculating at" the values to be solved) and of the .STEP.
void ShowSweepStatus(int count, const char* heading);
void ShowStepStatus();
// The step description of the present .STEP point ("label = value"), empty
// for temperature steps; used by the save files.
const char* StepDescription();
// Monte Carlo repeat run: tolerances applied again to the models just
// recomputed for the new sweep values.
void McSweepSetup();

// CurSweep = the .STEP record (1) or the DC record (0); the .STEP record is
// bound afresh at the first selection of each job.
void SelectSweep(int step);
// Binds the DC record to the circuit's .DC statement, sweepState 0.
void ResetDcSweep();
// Clears both records and the totals (the DC SWEEP statistics).
void DcSweepReset();
