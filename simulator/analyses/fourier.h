// Fourier analysis of transient outputs.
//
// After a transient, FourAn takes the stored transient points of every
// .FOUR variable, resamples the last period of the fundamental on a uniform
// grid and writes the DC component, the harmonics (magnitude and phase) and
// the total harmonic distortion into the listing.
//
// The points are read back from the run's .PRINT scratch file, where
// RecordOutputPoint (output/output_points.h) wrote, for every stored transient point,
// the .PRINT record (when the transient has a .PRINT list) followed by the
// record of the .FOUR variables.
#pragma once

#include <cstdio>

// Where the records of the present transient lie in the scratch file: per
// point `recordFloats` little-endian 32-bit floats, the time at
// `timeIndex`, the k-th .FOUR variable (k from 1) at timeIndex + k; the
// records end at byte `end`.
struct FourRecordLayout {
  int recordFloats = 0;
  int timeIndex = 0;
  long end = 0;
};

// Notes the layout of the run's lists in `file` and the end of its records
// (the present position, after the writer's flush); FourFindStart and
// FourTable read by it.
void FourPrepareRecords(FILE* file);
const FourRecordLayout& FourLayout();

// Writes one Fourier table per .FOUR variable (after the transient).
void FourAn();

// File position of the first record whose time is at least t0, or -1 when
// none is.
long FourFindStart(double t0, FILE* file);

// Computes and writes the table of the k-th .FOUR variable (`column`, from
// 1) from the records starting at position, fundamental f in hertz.
void FourTable(long position, double f, FILE* file, int column);
