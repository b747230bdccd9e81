// Fourier analysis of transient outputs (module FOUR).
//
// After a transient, FourAn takes the stored transient points of every
// .FOUR variable, resamples the last period of the fundamental on a uniform
// grid and writes the DC component, the harmonics (magnitude and phase) and
// the total harmonic distortion into the listing.
//
// LATER (issues 11 and 13): the points are meant to be read back from the
// run's temporary .PRINT/.PLOT data file. Until that file exists this module
// keeps the records itself: every transient point handed to
// RecordOutputPoint appends one record (time, then one value per .FOUR
// variable, single precision as in the file) through the point store hook
// of SP1/prbio.h.
#pragma once

#include <cstddef>
#include <vector>

// The stored transient records of the present transient: `columns` floats
// per record, float 0 the time in seconds, float k + 1 the k-th .FOUR
// variable (volts or amps).
struct FourRecords {
  int columns = 0;
  std::vector<float> values;
  std::size_t Count() const { return columns > 0 ? values.size() / static_cast<std::size_t>(columns) : 0; }
  float Time(std::size_t record) const { return values[record * static_cast<std::size_t>(columns)]; }
};
extern FourRecords gFourRecords;

// Writes one Fourier table per .FOUR variable (after the transient).
void FourAn();

// Position (record index) of the first stored record whose time is at least
// t0, or -1 when none is.
int FourFindStart(double t0);

// Computes and writes the table of the variable in `column` (1 for the first
// .FOUR variable) from the records starting at position, fundamental f in
// hertz.
void FourTable(int position, double f, int column);

// Clears the stored records (a transient begins).
void FourRecordsReset();

// Installs the point store and, while no print/plot listing exists, the
// transient listing hook that calls FourAn.
void InstallFourierAnalysis();
