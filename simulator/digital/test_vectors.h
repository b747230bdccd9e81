// Test vector files for programmable logic.
//
// At the end of a digital run the KAVRO primitive's termination routine
// writes a test vector file for a device programmer or tester: one line per
// test cycle with the values the stimuli applied to the design's inputs and
// the values its outputs showed. The columns come from the `.KAVRO_TV`
// groups (reader/kavro_devices.h: up to 20 lists of input, output and three-state pins);
// the values are read back from the run's temporary digital file (the
// digital data stream, digital/data_stream.h) with ReadDigitalChange (output/print_tables.h).
//
// Text layout: the column count, one "index: name" line per column, then
// vector lines "%7d:  " followed by one character per column: inputs (and
// three-state pins the tester drives, enable 0) as "01XXXZ", outputs (and
// columns that are both, and driven three-state pins) as "LHXXXZ".
#pragma once

#include <string>

struct DigDevice;
struct KavroDbRecord;

// Termination routine of KAVRO: writes the file named after the device's
// database (extension ".tv") when its vector interval is not negative and
// test vector groups exist. Always 0.
int KavroTerm(DigDevice* device);
// The vector file of a base name: its extension (from the last '.' of the
// last path component) replaced by ".tv", or ".tv" appended.
std::string KavroVectorFileName(const char* base);
// Writes the vectors of the present run into the file; the interval is the
// settings' sample window (seconds). 0, or 1 when the file could not be
// opened (reported).
int WriteTestVectors(const KavroDbRecord* settings, const char* fileName);
// Registers the KAVRO routines with the primitive table.
void KavroRegister();
