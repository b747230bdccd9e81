// Digital data stream: the recorded digital node changes of a transient run
// go, one row per digital time, to the waveform data file (digital rows; in
// the text form through a temporary text data file merged in at the end) and
// to the temporary digital file from which the listing's digital tables are
// built. Also the digital part of the bias-point report and save file.
#pragma once

#include <cstdint>
#include <cstdio>

// Before the first transient step: resets the stream, counts the recorded
// nodes (0 switches the stream off for the run and returns 0) and opens the
// temporary digital file (and, in the text form, the text-form digital data
// file). 0, or 1 after "Cannot open temporary digital file %s\n".
int DigioOpen();
// A recorded node's resolved state changed (node index: its place in the
// data file's digital names, from 1). The last change of a time wins.
void DigioNoteChange(int nodeIndex, std::uint32_t state);
// Whether DigioNoteChange takes changes now (a data stream is open and its
// first row written): a node change need not look up its index otherwise.
bool DigioTakesChanges();
// Empties the change list.
void DigioClearChanges();
// After a digital time: writes the collected changes as one row at the
// present digital time; live save of a purely digital circuit.
void DigioFlushChanges();
// Writes one complete row (every recorded node) at `ticks`.
void DigioWriteStates(double ticks);
// Writes the buffered bytes to the temporary digital file and flushes it.
void DigioFlushBuffer();
// End of the transient run (keep 0) or a live save (keep 1): merges the
// text-form digital rows into the data file, ends the digital section.
void DigioFinish(int keep);
// Bias-point save file: one "s" record per digital node (the byte 's', the
// name as a length byte and its characters, the state character); returns
// the count of records.
int DigioSaveBiasStates(std::FILE* stream);
// The same walk for a writer that formats the records itself: put(name,
// state character) per digital node in node-number order.
void DigioBiasStates(void (*put)(const char* name, char state));
// Bias-point report: the digital node states into the listing.
void DigioPrintStates(std::FILE* listing);

// Rows written by the present run (the section's digital row count).
int DigioRowCount();
// Recorded node count of the present run (0: the stream is off).
unsigned DigioRecordedCount();
