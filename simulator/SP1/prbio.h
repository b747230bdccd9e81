// Output of computed points (module PRBIO).
//
// The analyses hand every computed point to RecordOutputPoint, which stores
// the outputs for the waveform data file, the .PRINT/.PLOT scratch file and
// Monte Carlo. The data file and the scratch file are not written yet: until
// they are, a point goes only to the observer below (tests record the
// analyses' points through it).
#pragma once

// Kinds of points.
enum OutputPointKind : int {
  OUTPUT_AC = 0,
  OUTPUT_DC_SWEEP = 1,
  OUTPUT_TRANSIENT = 2,
  OUTPUT_NOISE = 3,
};

// Stores the outputs of one point of an analysis at sweep value / time x.
// 0 on success.
int RecordOutputPoint(int kind, double x);

// Begins / ends a section of the waveform data file for an analysis
// (letter 'A' analog, 'D' digital).
void PrbioBeginSection(int kind, int letter, int, int, int newSection);
void PrbioEndSection();

// Observer of the points (null: none). Called with the arguments of every
// RecordOutputPoint and PrbioBeginSection (x = 0 there, section = 1).
struct OutputObserver {
  void (*point)(int kind, double x) = nullptr;
  void (*section)(int kind) = nullptr;
};
extern OutputObserver gOutputObserver;

// LATER (issues 11 and 13): the .PRINT/.PLOT scratch file and the Monte
// Carlo run data file. Until they exist, the Fourier analysis (SP7/four) and
// the Monte Carlo runs (SP1/mc) keep the points they read back in their own
// modules through these stores, called like the observer.
struct PointStore {
  void (*point)(int kind, double x) = nullptr;
  void (*section)(int kind) = nullptr;
};
extern PointStore gFourPointStore;
extern PointStore gMcPointStore;
