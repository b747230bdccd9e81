// Run files and the shared open-file table.
//
// Every file the simulator opens goes through one table of 15 slots: slots
// 0..10 are the run files of the current run in a fixed order, 11..14 take
// any other file. Before a file is opened its access is asked of the
// application manager (when the program is linked to it), which refuses a
// file another program holds in a conflicting way. SimFileOpen, SimFileClose,
// JobCloseFiles and JobCtxFree are declared in program/run_record.h.
#pragma once

#include <cstdio>
#include <string>

// Slots of the open-file table.
enum OpenFileSlot {
  kSlotCircuit = 0,    // circuit file, access 1
  kSlotOutput = 1,     // output (listing) file, access 2
  kSlotScratchM = 2,   // scratch file M ("WSORVANM_<process>_<serial>.TMP"), deleted at the end of the run
  kSlotScratchS = 3,   // scratch file S, deleted at the end of the run
  kSlotScratchR = 4,   // scratch file R, deleted at the end of the run
  kSlotScratchL = 5,   // scratch file L, deleted at the end of the run
  kSlotData = 6,       // waveform data file, access 2
  kSlotTextData = 7,   // waveform text data file
  kSlotDigital = 8,    // digital data file: circuit path with extension "dig"
  kSlotDebug = 9,      // debug-output file: extension of the setting "std"
  kSlotMif = 10,       // "mif" file: the output path with extension "mif"
  kRunFileSlots = 11,
  kOpenFileSlots = 15
};

// Opens a file through the table with the given sharing mode (used for the
// files that readers may follow while they grow): a run file's slot is
// opened again and its stream replaced, without counting a use; the access
// asked is 2 for a write mode, else 1, and a refusal is final. Null when
// refused or not opened.
FILE* SimFileOpenShared(const char* path, const char* mode, int share);

// Whether the path names a regular file.
bool SimIsRegularFile(const char* path);
// Opens a file that a reader takes its input from (an include file, a
// library or its index, a PWL, stimulus, HEX, JEDEC or digital input file)
// for binary reading through SimFileOpen. Only a regular file is opened: a
// device or a pipe may never end, or never begin, and a reader waiting on
// it would hang the run. Null when refused or not opened.
FILE* SimFileOpenInput(const char* path);

// Finds the temporary directory of the scratch files (setting "temp", else
// "tmp", else the directory current at start-up) and clears the "mif" path.
// Called once at start-up; RunFilesCheck calls it when it was not. The four
// scratch files themselves are named and made by each run's check, in that
// directory: "WSORVANM", "WSORVANR", "WSORVANL" and "WSORVANS", each followed
// by "_", this process's number in hex, "_", a serial and ".TMP", created
// exclusively (so two programs running at once never share one) and removed
// when the run's files are closed.
void RunFilesTempNames();

// A further scratch file of the run beside scratch file M (the text-form
// digital file, the Monte Carlo save file): named like M with stem in place
// of "WSORVANM" ("WSORVAND_1F2C_0.TMP" beside "WSORVANM_1F2C_0.TMP"), so that
// it is this run's own as well; stem and ".TMP" in M's directory when M's
// name is not of that form.
std::string RunScratchFileLike(const std::string& scratchM, const char* stem);

// Current run's circuit, output, waveform data and text data paths: taken by
// RunFilesCheck from the current run request (gCurrentRun) when there is
// one; this sets them directly (test and job-driver entry, RunSetup), until
// RunFilesForgetPaths.
void RunFilesSetPaths(const char* circuit, const char* output, const char* data,
                      const char* textData);
void RunFilesForgetPaths();

// Checks that every run file can be opened: makes the run's scratch files,
// takes the grants from the manager, opens and (where asked) write-tests
// each file, closes them again (a failed check removes the scratch files).
// 0 all well, 1 a file cannot be opened, 2 a file cannot be written; on
// failure the information dialog says "\033rUnable to open file" with the
// path (cut to 50 characters) and the grants taken so far stay with their
// slots until CloseAllRunFiles.
int RunFilesCheck();

// Opens the run's files into the run record (g_job, made when missing):
// circuit ("rb"), output ("wt"), scratch files M, R, S ("w+b"), the "mif" file
// ("wt", not in library-index mode), scratch file L ("w+b"). 0, or 2 when a
// file cannot be opened (the information dialog has said which).
int RunFilesOpen();

// Closes the run's files and deletes the transient ones (scratch files, the
// digital data file, data files shorter than 5 bytes, a "mif" file shorter
// than 4 bytes). False when the listing or the model-usage listing could not
// be written whole (reported as the run's I/O error).
bool RunFilesClose();

// Closes every slot of the table, gives every grant back to the manager and
// deletes the files marked to be deleted at the end. Called when the run is
// finished.
void CloseAllRunFiles();

// Finishes the waveform data files of a run stopped by closing the program:
// the data-file writer closes its present section and the file, then the
// data, text data and digital data slots are closed.
void RunDataFilesFinish();

// Path of slot 0..14 of the table ("" when none).
const char* RunFilePath(int slot);

// Debug-output file path of the current run: the circuit path with the
// extension of the setting "std" (a leading '.' dropped); empty when the
// setting is absent or empty, or without a run.
std::string RunDebugOutputPath();

// Tests: the access code a slot holds, whether its grant was given back, and
// how many grants this program took from the manager and has not given back.
int RunFileAccess(int slot);
bool RunFileReleased(int slot);
int RunFileGrantsHeld();
