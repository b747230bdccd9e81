// Job start and job statistics (PrintJobStatistics: program/run_record.h).
//
// A job is one circuit of the circuit file. The job statistics record is the
// reader's circuit summary (title, device counts per letter; util/memory.h)
// together with the run record's date, time and start seconds (JobCtx); the
// node counts and the matrix figures come from the analyses' own records.
#pragma once

// The per-circuit step of a run: JobInit; then, unless the run option c is
// given, the analysis driver. Returns the driver's result (or JobInit's with
// option c).
int RunOneCircuit();

// Starts a job: clears the job statistics, stamps the start time, date and
// time ("00/00/00", "00:00:00" with the fixed-title option), resets the
// option values and the analyses' statistics, reads and checks the next
// circuit of the circuit file and flushes the output file. Returns the
// reader's result (non-zero when the circuit must not be simulated).
int JobInit();

// Stamps the run record's date and time texts: "MM/DD/YY" and "HH:MM:SS"
// of the local time, or "00/00/00" and "00:00:00" with the fixed-title
// option.
struct JobCtx;
void JobDateAndTime(JobCtx& job);

// Figures of the statistics that no analysis keeps in a record of its
// own: the output code, the AC/noise analysis, the matrix solution count and
// the digital simulation add to them. Cleared by JobInit.
struct JobFigures {
  double outputSeconds = 0;   // OUTPUT: listing tables and reports
  double acSeconds = 0;       // AC and NOISE
  long acPoints = 0;
  long matrixSolutions = 0;   // MATRIX SOLUTION count (factorisations)
  double digitalSeconds = 0;  // DIGITAL SIMULATION
  long digitalTimePoints = 0; // DIGTP
  long digitalEvents = 0;     // DIGEVT
  long digitalEvaluations = 0;  // DIGEVL
  int digitalNets = 0;        // DIGNET
};
extern JobFigures gJobFigures;
