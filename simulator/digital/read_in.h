// Digital read-in steps: the run status reset before a circuit is read, the
// binding of the digital devices' I/O model names to their model records,
// and the binding of pins to the drive records of their I/O models (with
// STIM devices bound to their .STIMULUS definitions and a default digital
// input model made for mixed circuits that have none).
#pragma once

// Makes the job's run status block current and clears it (time 0, no stop,
// bucket width 4, delay selection 2, counters and CPU time 0); also clears
// the digital reader's per-circuit counters. 0.
int DigRunStatusReset();

// Every digital device whose I/O model word still holds the model's name
// gets the I/O model record itself.
void DigResolveIoModels();

// Binds every output pin to its device's I/O model drive record and every
// bidirectional pin's strength limits to that record's first two words;
// binds STIM devices that name a .STIMULUS definition; makes the default
// DINPUT model "(Dummy Digital Input Model)" when the circuit has A/D
// interface records and no DINPUT model with FILE empty or "DSO_DTOA".
// 1 when a .STIMULUS reference failed (the walk goes on), else 0.
int DigBindModels();

// Refills the drive words of every drive record from the model check's
// drive codes (the model checks run after the binding).
void DigDriveRecordsRefresh();
