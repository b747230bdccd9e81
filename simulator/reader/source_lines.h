// Independent sources V and I: reads the source lines into
// source records (DC value, AC magnitude and phase, one transient waveform or
// a .STIMULUS reference) and builds the program of a piecewise-linear
// waveform. The PWL program is stepped during the analyses by PwlNextPoint
// (reader/tokens.cpp's reader is borrowed to read PWL point files).
#pragma once

#include <cstdint>
#include <cstdio>

#include "simulator/reader/device_lines.h"

struct ExpRecord;  // encoded expression (reader/expression_encoder.h)
struct STEntry;    // symbol-table entry (circuit/symbol_tables.h)

// --- transient kinds and source forms -----------------------------------------
// Transient kind of a source record: 0 none, 1 PULSE, 2 SIN, 3 EXP, 4 SFFM,
// and kTranPwlBase + p for a PWL of p item pairs (p + 1 program entries).
enum : std::int32_t {
    kTranNone = 0,
    kTranPulse = 1,
    kTranSin = 2,
    kTranExp = 3,
    kTranSffm = 4,
    kTranPwlBase = 6,
};

// Form keywords in look-up order; the index is what ReadSource and the
// stimulus definitions pass around.
enum : int {
    kFormDc = 0,
    kFormAc = 1,
    kFormPulse = 2,
    kFormSin = 3,
    kFormExp = 4,
    kFormPwl = 5,
    kFormSffm = 6,
    kFormCount = 7,
};
struct SourceFormRow {
    const char* keyword;  // "DC", "AC", ...
    int maxValues;        // values the form takes at most (PWL: items)
    int cells;            // transient cells kept in the record
    std::int32_t kind;    // transient kind it sets (0 for DC and AC)
};
extern const SourceFormRow kSourceForms[kFormCount];
// Index of a form keyword (whole word, any case) or -1.
int SourceFormIndex(const char* word);

constexpr int kSourceTranCells = 7;       // transient cells of the largest form (PULSE)
constexpr int kPwlMaxItems = 500000;      // PWL items of one source line at most

// --- PWL program ------------------------------------------------------------------
enum : std::int32_t {
    PWL_TIME_POINT = 1,
    PWL_FILE = 2,
    PWL_BEGIN_N = 3,
    PWL_END_N = 4,
    PWL_BEGIN_FOREVER = 5,
    PWL_END_FOREVER = 6,
    PWL_TERMINATOR = 7,
};
// Names of the codes 1..7 ("Time_Point", "File", ...); null outside.
const char* PwlCodeName(std::int32_t code);

// Reader state of a PWL point file (the tokenizer's state while it reads
// that file), kept in its File entry between uses.
constexpr int kPwlLineChars = 134;
struct PwlFileState {
    long offset = 0;           // stream offset to go on from
    int state = 3;             // statement state (kStmtNewLine)
    int endOfInput = 0;
    int lineCount = 0;         // lines read (for the scan's messages)
    int pos = 0;               // position in line
    int column = 0;
    char line[kPwlLineChars] = {};
    double runTime = 0.0;      // s: time of the last point read (relative times add to it)
    double startTime = 0.0;    // s: the program's current time where the FILE item stood
    double repeatBase = 0.0;   // s: base of the caller's repeat at the first use
    int baseRecorded = 0;      // repeatBase was recorded
};

// One entry of a PWL program, fields in the record's order.
struct PwlEntry {
    std::int32_t command = 0;        // PWL_TIME_POINT .. PWL_TERMINATOR
    PwlEntry* partner = nullptr;     // End entries: their Begin entry
    double startTime = 0.0;          // Begin: s, absolute time where the loop starts
    double bodyLength = 0.0;         // Begin: s, loop start to its ENDREPEAT
    PwlEntry* enclosing = nullptr;   // Begin: the loop around it (null at the outer level)
    const void* identity = nullptr;  // Begin/End: pairs an End with its Begin while building
    std::int32_t repeatCount = 0;    // Begin_N: iteration count
    std::int32_t relative = 0;       // Time_Point: written with a leading '+'
    char* path = nullptr;            // File: full path of the point file (string pool)
    FILE* file = nullptr;            // File: the point file, open for reading
    double time = 0.0;               // Time_Point: s, time in its loop's frame (absolute outside loops)
    PwlFileState* fileState = nullptr; // File: the point reader's state
    double value = 0.0;              // Time_Point: the value (volts or amps)
    ExpRecord* valueExpr = nullptr;  // Time_Point: the value's expression, or null
    // Stepping state of a Begin entry (PwlNextPoint).
    std::int32_t remaining = 0;      // iterations still to run
    double base = 0.0;               // s: absolute time where the current iteration starts
    PwlEntry* outer = nullptr;       // the repeat open around this one while stepping
};

// Output slots a PWL program serves at the same time.
constexpr int kPwlIndexCount = 4;
struct PwlSlot {
    PwlEntry* entry = nullptr;  // the instruction that produced the point
    int active = 0;             // a point is held
    double time = 0.0;          // s
    double value = 0.0;
};
// Run state of one source's program.
struct PwlRunState {
    PwlEntry* current = nullptr;  // null before the first step
    PwlEntry* repeat = nullptr;   // innermost open repeat (its Begin entry)
    double lastTime = 0.0;        // s: time of the last point produced
    PwlSlot slot[kPwlIndexCount];
};

// Produces the next point into state->slot[index]: 0 when a point was
// produced, -1 once the program has ended (the slot becomes inactive).
int PwlNextPoint(PwlRunState* state, PwlEntry* program, int index, int reevaluate);
// Reads the next point of a File entry: 1 with a point and its successor,
// 2 with a point only, -1 at the end of the file (its state is reset).
int PwlFileNextPoints(PwlEntry* file, int* relative, double point[2], double next[2], double repeatBase);
// Scans a File entry's point file once from currentTime on; moves
// *currentTime to the last time read. 1 after an error (reported), else 0.
int PwlFileScan(PwlEntry* file, double* currentTime);

// --- source records ------------------------------------------------------------------
// Symbol-table class of a .STIMULUS reference entry.
constexpr int kStimulusRefClass = 16;
// Working words behind the reader's fields: the I record uses one more than
// the V record; both keep room for three so one layout serves both.
constexpr int kSourceWorkWords = 3;

// V and I record. The transient data follow the struct in the same block:
// for kinds 1-4 the cell values (doubles, in the order written) and then the
// cells' expression pointers; for a PWL kind the program entries, ended by a
// Terminator.
struct SourceRec {
    DeviceRec head;
    std::int32_t nodes[2];    // n+, n- (analog node numbers; 1 is ground)
    ParamValue dc;            // DC value (volts or amps); NOT_GIVEN when nothing gives one
    ParamValue acMag;         // AC magnitude
    ParamValue acPhase;       // AC phase, degrees as written
    double acReal;            // acMag * cos(phase)
    double acImag;            // acMag * sin(phase)
    STEntry* stimulus;        // .STIMULUS reference entry (class 16), or null
    std::int32_t tranKind;    // kTranNone .. kTranPwlBase + p
    std::int32_t pad;
    ParamValue timeScale;     // TIME_SCALE_FACTOR (1.0 unless written)
    ParamValue valueScale;    // VALUE_SCALE_FACTOR (1.0 unless written)
    std::int32_t dcNotGiven;  // 1 when the line gives no DC value
    std::int32_t pad2;
    double work[kSourceWorkWords];  // the analyses' working fields
};
// Cells a transient kind keeps (0 for kinds without cells).
int SourceTranCells(std::int32_t kind);
// Reads one source line (letter 'v' or 'i'). The reading loop calls it with
// mode 1, no record and form -1; the stimulus completion calls it with the
// record that named a .STIMULUS and the form index found in the definition,
// and gets the replacing record back. Null after an error.
SourceRec* ReadSource(char letter, int mode, SourceRec* record, int form);
// Device readers of the reading loop's letter table.
void ReadVSource(char letter);
void ReadISource(char letter);
// PWL program of a record (null unless its kind is a PWL kind).
PwlEntry* SourcePwlProgram(SourceRec* record);
// Transient values of a record of kinds 1-4 (count cells), and their
// expressions; null for the other kinds.
double* SourceTranValues(SourceRec* record);
ExpRecord** SourceTranExprs(SourceRec* record);
// Closes the point files of a record's PWL program and frees their readers.
void SourceCloseFiles(SourceRec* record);
// Circuit teardown, before the records go: closes the point files and
// releases the expressions of every V and I record.
void SourceExprsFree();

// --- .STIMULUS references ------------------------------------------------------------
struct StimBlock;  // reader/digital_stimuli.h
// Completes every I then V record that names a .STIMULUS; 1 when any failed.
int ResolveSourceStimuli();
// type 1 current source, 2 voltage source, 3 STIM device (record is then the
// DigDevice); digital: the context (1 for the digital set-up). Form index of
// the definition (0 for STIM) or -1 after a report.
int StimulusCallback(int type, void* record, STEntry* reference, int digital);
// The definition block (libraries read on demand when loadLibs), or null.
StimBlock* FindStimulusDef(const char* name, int loadLibs, int digital);
// Switches the reader to the definition (form index or -1); with a null
// block switches back to the circuit file.
int StimulusOpen(const char* name, StimBlock* block, int digital);
// Opens path again and reads on at position with the input kind. 0, or 1
// after "Unable to re-open input file".
int ReopenInput(const char* path, long position, int inputKind);
