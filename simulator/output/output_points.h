// Output of computed points (modules PRBIO, PRBIOWRT).
//
// The analyses hand every computed point to RecordOutputPoint, which decides
// where its outputs go: the Monte Carlo / worst-case save file, the waveform
// data file, the .PRINT and .PLOT scratch files that the listing tables read
// after the analysis, and the watch line of the main window with its limit
// alarms. The low layer (PRBIOWRT) puts single values, sweep values and
// names into the present output target and opens and closes the sections of
// the waveform data file; the device currents are output/device_currents.
#pragma once

#include <cstdint>
#include <cstdio>

struct OutputItem;  // reader/output_requests.h
struct DatFile;     // simulator/datafile/datfile.h

// Kinds of points.
enum OutputPointKind : int {
  OUTPUT_AC = 0,
  OUTPUT_DC_SWEEP = 1,
  OUTPUT_TRANSIENT = 2,
  OUTPUT_NOISE = 3,
};

// --- PRBIO: output points, output lists and watch alarms ---------------------------

// Stores the outputs of one point of an analysis at sweep value / time x.
// 0 on success.
int RecordOutputPoint(int kind, double x);
// Writes one point to the present target: the sweep value, then the
// all-values variables of the section (allValues 1) or the list's values.
void WritePointValues(int kind, double x, int allValues, const OutputItem* list);
// Computes, writes (or formats for the watch line), tracks and checks the
// value of every variable of the list.
void StrSelected(int kind, const OutputItem* list);
// The watch call of the analyses after each point: no target, the watch
// list of that kind.
void ShowWatchValues(int kind);

// An analysis begins its output (0 AC sweep, 1 DC sweep, 2 transient; called
// once per analysis before its first PrbioBeginSection, not per outer value
// of a nested DC sweep): the .PRINT and .PLOT scratch files are emptied (the
// listing reads them after the analysis, from the start up to the stream's
// position; a scratch file left open for reading only, as the circuit
// reader leaves its statement file, is opened afresh), the print-point counter restarts, the running bounds of the
// .PLOT variables of the kind restart at +1e30 / -1e30, and for the Monte
// Carlo analysis kind the save file's section header becomes pending.
void PrbioBeginAnalysis(int kind);

// Record layout of the .PRINT and .PLOT scratch files and of the Monte Carlo
// save file (binary, little-endian, no header, one record per point): the
// sweep value as a 32-bit float; for AC and noise points 2*pi*f as a 32-bit
// float; then per variable of the list in list order one float (DC,
// transient) or two (AC: real, imaginary part). Digital variables and the
// noise variables INOISE and ONOISE take no place; every other variable
// takes its place, a variable without a value
// (a B or H of a coupling device without a core model, an unknown kind)
// with 0, so that every record of a list has the same length. Noise points
// write (input noise, 0) and (output noise, 0) and continue the AC record of
// their frequency unless the file has no AC variables of its list, when they
// start a record of their own (frequency and 2*pi*f first). A transient
// point with a Fourier request writes a second record, for the .FOUR list,
// behind its .PRINT record.
// The number of 32-bit floats one point of the kind writes for the list,
// the sweep value (and 2*pi*f) included.
int PrbioRecordFloats(int kind, const OutputItem* list);

// Whether all-values output is on: a .ZOVAD statement without variables, or
// the run flag 'P' bit 4 without a .ZOVAD list.
bool PrbioAllValuesMode();

// The Monte Carlo / worst-case save file ("WSORVANC.TMP" in the directory of
// the run's scratch files, created exclusively and unnamed at once, so that
// nothing of it outlives the run). Records: at the start of each section of
// the Monte Carlo analysis the section mark (16 bits) and the 132-byte run
// description (the run's name text, zero-terminated, with the worst-case
// direction as a 32-bit integer at byte 128); then per point the point mark
// and a record of the layout above for the Monte Carlo output list.
constexpr int kPrbMcRunTextBytes = 132;
constexpr int kPrbMcDirectionAt = 128;
// Saving is active: a .MC or .WCASE request of the run with its output
// variable.
bool PrbioMcSaveActive();
// The stream (null before PrbioMcSaveBegin) and the path it was made under.
FILE* PrbioMcSaveFile();
const char* PrbioMcSavePath();
// A sequence of runs begins: the file is made (or emptied), the job counter
// moves on (new marks) and the section header is pending. 0, or -1 when the
// file cannot be made.
int PrbioMcSaveBegin();
// Cuts the file at a byte offset (the worst-case run replaces the
// sensitivity runs behind the nominal run); writing goes on there.
void PrbioMcSaveTruncate(long offset);
// The sequence is over: the stream is closed.
void PrbioMcSaveEnd();
// The marks of the present job counter (a fixed mask each).
std::uint16_t PrbioMcSectionMark();
std::uint16_t PrbioMcPointMark();

// Observer of the points (null: none). Called with the arguments of every
// RecordOutputPoint and PrbioBeginSection (x = 0 there). Tests record the
// analyses' points through it.
struct OutputObserver {
  void (*point)(int kind, double x) = nullptr;
  void (*section)(int kind) = nullptr;
};
extern OutputObserver gOutputObserver;

// --- the output target record ------------------------------------------------------

// Targets of the output (PrbioSetTarget).
enum PrbTarget : int {
  kPrbTargetWatch = 0,  // none: values are formatted for the watch line
  kPrbTargetData = 1,   // the waveform data file (through its writer)
  kPrbTargetPrint = 2,  // the .PRINT scratch file
  kPrbTargetPlot = 3,   // the .PLOT scratch file
  kPrbTargetMcSave = 4, // the Monte Carlo / worst-case save file
};

constexpr int kPrbBufferBytes = 1024;
constexpr int kPrbFlushAt = 768;

// One per run (reset by PrbOutReset at the run's start; header pending 1).
struct PrbOutCtx {
  int target = kPrbTargetWatch;
  FILE* file = nullptr;           // scratch file stream of the present target
  char path[260] = {};            // its path (messages)
  double omega = 0.0;             // 2*pi*f of the present AC point
  std::int32_t count = 0;         // bytes in the buffer
  std::int32_t headerPending = 1; // the next Monte Carlo save record needs its section header
  std::int32_t valueCounter = 0;  // column of the last value of the present data-file row
  std::int32_t variableCount = 0; // variables of the present section
  std::int32_t printPoints = 0;   // print-point counter of the section (LIMPTS)
  std::int32_t analogRows = 0;    // rows of the present section / block
  std::int32_t digitalRows = 0;
  unsigned char buffer[kPrbBufferBytes] = {};
};
extern PrbOutCtx gPrbOut;
void PrbOutReset();

// --- PRBIOWRT: values, names, sections and the live save ----------------------------

// Makes a target present (the stream and path of the scratch files come from
// the run record, the data file from its writer).
void PrbioSetTarget(int target);

void PrbioWrtShort(std::int16_t value);
void PrbioWrtRawString(const char* text);
void PrbioWrtReal(double x);
void PrbioWrt(double re, double im);
void PrbioWrtSweep(double x, int kind);
void PrbioFlush();

// The watch display: the form letter of the next complex value, the value
// text of the last value ("%-10s") and the number that was shown.
void PrbioSetFormLetter(int letter);
const char* PrbioValueText();
double PrbioShownValue();

// Writes the all-values variables of the present section for a point of the
// given kind, in the order their names were sent (node voltages, device
// currents, terminal currents, the ground alias; for noise points the device
// noise values and NTOT(ONOISE)).
void PrbioWriteAllValues(int kind);

// Sections of the waveform data file.
int PrbioBeginSection(int kind, int content, int analogWanted, int, int newSection);
void PrbioEndSection();
void PrbioBeginSweepBlock();
int PrbioEndBlock(int endSection, std::int32_t* analogRows, std::int32_t* digitalRows);

// Names.
int PrbioWrtName(const char* name, int endVariable);
int PrbioWrtPrefixedNames(const char* prefixes, const char* text, int endVariable);
int PrbioWrtAliases(int kind, int node, const char* prefix);
int PrbioWrtVarNames(const OutputItem* item);
int PrbioWrtLetterNames(int letter, const char* prefixes);
int WriteDigitalNames();

// The live save: completes the data file on disk, closes and reopens it and
// carries on writing the section.
void PrbioSaveReopen();
// The live-save rule applied by PrbioFlush to the data file: whether a save
// is due for the auto-update mode word (compared whole, so while a request
// bit is set only the request rule applies).
struct LiveSaveState {
  int mode = 0;               // AutoUpdateMode()
  double sinceSave = 0;       // seconds since the last save
  int seconds = 0;            // n of mode 2
  double fraction = 0;        // fraction of mode 3
  double lastSweep = 0;       // last written sweep value
  double savedSweep = 0;      // sweep value of the last save
  double span = 0;            // |last - first| of the section's sweep
  std::int32_t analogRows = 0;  // analog rows of the section so far
};
bool PrbioLiveSaveDue(const LiveSaveState& s);
// Whether a save was requested during the run (checked at the analysis end).
bool PrbioSavePending();
// Whether rows have been written to the run's data file.
bool PrbioDataWritten();
// 1 while live waveform output is on and the section has more than one row:
// the in-run polls are then throttled and mark the data for a save.
int PrbioLiveOutputThrottled();
// The analysis end: performs the save when one was requested during the
// run, then clears the request.
void PrbioSaveIfRequested();

// A DC sweep with an outer sweep writes one block per outer value (binary
// data file in use); otherwise one section per outer value.
bool PrbioSweepBlocks();

// The run's waveform data file (null when none is written). Opened by the
// circuit checks when waveform output is wanted; closed with the run files.
DatFile* PrbioDataFile();
// The run files hand the writer the run's data and text data paths (the
// text form is written to the text data path when there is one).
void PrbioSetDataPaths(const char* data, const char* textData);
// Opens the data file of the run for the .ZOVAD variant (0 binary, 1 text);
// 0 on success, else the message "Unable to open zovad file %s" was given.
int PrbioOpenDataFile();
// Closes the data file (the run files are closed).
void PrbioCloseDataFile();
// A request's status for the data file: a failed write ends the run with
// "On file %s.  The disk is probably full"; a file that reached its size
// limit gets its present section ended with the rows it holds whole, and the
// run ends with the limit's message. Other statuses pass.
void PrbioCheckDataStatus(int status);
// Writes everything the data file holds to disk, so that a failure (a full
// disk) ends the run as above while the run can still say so; called before
// a run is reported concluded.
void PrbioFlushDataFile();
// Finishes the data file of a run stopped by the user: the present section
// is closed, then the file.
void PrbioFinishDataFile();

// The data-file layer's second dispatcher; kind 6 copies the writer state
// (as DAT_COPY_STATE). 0 or the writer's status.
int PrbioAux(int kind, DatFile* file, void* data);

// NamesEqualNoCase is declared in program/run_record.h.
