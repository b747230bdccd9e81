// Analysis sequencing.
//
// A job (program/job_statistics.h RunOneCircuit) resets the analyses' job
// state, reads and checks its circuit and hands the result to RunAnalyses,
// which sets up the matrix and runs the requested analyses for every
// temperature (or .STEP value) and, inside that, for every Monte Carlo or
// worst-case run, in the order DC sweep; bias point with the operating-point
// report, transfer function, sensitivity and AC/noise; transient. It writes
// the closing banner and the statistics and releases the job's analysis
// data.
#pragma once

// The per-job analysis state, reset before the circuit is read.
void AnalysisJobReset();
// The rest of the job after ReadAndCheckCircuit gave readResult: 0 when the
// job concluded, 1 when it ended by an error or a user's terminate command.
// An aborting error never returns here: it unwinds to the run loop
// (SimAbort) after the error path has freed the run.
int RunAnalyses(int readResult);

// The reader's two steps (BeginCircuit, CheckCircuit) as one call: non-zero
// when the circuit has errors or must not be simulated.
int ReadAndCheckCircuit();

// Index: position in the temperature or .STEP loop. From the second value
// on, a K device that couples transmission lines is the aborting error
// "Parametric sweeps not allowed with coupled transmission lines".
void CheckStepWithCoupledLines(int index);

// Frees the job's analysis data: library records, circuit database,
// .ALIASES table, .VECTOR lists, digital interface files.
void ReleaseJobData();

// Frees the analog per-run records: the matrix, the set-up's branch
// bookkeeping, PrevSolution and PrevSolutionImag. Used by the clean-up here
// and by the aborting error path (declared in program/run_record.h too).
void AnalogFree();

// Count of the temperatures applied in the job (read by the waveform output
// and the expression evaluator).
extern int tempRunCount;

// Run-loop state that other analyses read.
struct SequencingState {
  int runIndex = 0;        // present Monte Carlo / worst-case run (0 nominal)
  int suppressOutput = 0;  // this run's output is not selected (.MC OUTPUT)
};
extern SequencingState gSequencing;

// The print/plot listing step of an analysis (0 AC, 1 DC sweep, 2 transient,
// 3 noise): PrintPlotListing (output/listing_output.h). output_points_test
// puts a recorder here that copies the scratch files the listing reads
// before the listing consumes them.
extern void (*gPrintPlotListing)(int analysis);
