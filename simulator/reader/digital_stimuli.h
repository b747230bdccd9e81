// Digital stimulus devices and stimulus definitions.
//
// STIM devices carry a command program on their U line or name a .STIMULUS
// definition; FSTIM devices name a transition file read at run time. The
// .STIMULUS and .STMLIB statements only record where definitions are
// (StimBlock list); the bodies are read when a source or a STIM device
// refers to them (reader/source_lines.h: StimulusCallback, which the digital set-up
// calls with (3, device, reference, 1) for every STIM device that names one).
#pragma once

#include <cstdint>

struct DigDevice;  // digital device record (reader/digital_device_lines.h)
struct STEntry;    // symbol-table entry (circuit/symbol_tables.h)
struct ExpRecord;  // encoded expression (reader/expression_encoder.h)

// --- drive codes ---------------------------------------------------------------------
// State in bits 0-2, high-side strength bits 3-8, low-side strength bits 9-14.
using DriveCode = std::uint32_t;
inline constexpr DriveCode kDrive0 = 32256;
inline constexpr DriveCode kDrive1 = 505;
inline constexpr DriveCode kDriveX = 32762;
inline constexpr DriveCode kDriveR = 32763;
inline constexpr DriveCode kDriveF = 32764;
inline constexpr DriveCode kDriveZ = 2;
inline constexpr int kStimMaxWidth = 255;

// --- command records -------------------------------------------------------------------
enum : int {
  kStimValue = 0,
  kStimGotoTimes = 1,
  kStimGotoGT = 2,
  kStimGotoGE = 3,
  kStimGotoLT = 4,
  kStimGotoLE = 5,
  kStimIncr = 6,
  kStimDecr = 7,
  kStimLabel = 8,
  kStimRepeat = 9,
  kStimEndRepeat = 10,
  kStimFileStart = 11,
  kStimFileEnd = 12,
};
enum : std::uint8_t { kStimTimeRelative = 0x81, kStimTimeCycles = 0x02 };

struct StimCmd {
  StimCmd* next = nullptr;
  StimCmd* prev = nullptr;
  StimCmd* target = nullptr;  // GOTO: its LABEL; ENDREPEAT: its REPEAT
  int kind = 0;
  double time = 0.0;          // seconds (cycle counts already multiplied by TIMESTEP
                              // when it is a number)
  char* name = nullptr;       // LABEL name / GOTO label name (pooled)
  DriveCode* value = nullptr; // width words (pool), or null
  int count = 0;              // REPEAT count (-1 FOREVER), GOTO n TIMES
  int remaining = 0;
  std::uint8_t timeFlags = 0;
  double ticks = 0.0;         // run time: the time in ticks (digital/stimulus_evaluation.cpp)
  double loopTicks = -1.0;    // run time: GOTO, ENDREPEAT: ticks of the last jump back, -1 before
  std::int32_t loopEvent = -1; // run time: the stimulus event count (DigRunStatus) at that jump
};

// Parameter area of a STIM device (type 71): seven DigWords of the record's
// parameter run, seen through this struct (StimParamsOf). Drive-code runs
// come from the digital reader's pool (DigDriveCodeAlloc).
struct StimParams {
  char* format = nullptr;          // radix format text ("0": from a .STIMULUS)
  // -1 while unset, 0 after reading when never given. A float: the struct
  // lies over the record's parameter words.
  float timestep = -1.0f;
  ExpRecord* timestepExpr = nullptr;
  DriveCode* initial = nullptr;    // width codes of the value 0
  StimCmd* head = nullptr;
  StimCmd* tail = nullptr;
  StimCmd* pc = nullptr;           // run time: the next command to interpret (digital/stimulus_evaluation.cpp)
};

// Parameter area of an FSTIM device (type 21): three DigWords (FstimParamsOf).
struct FstimSignal {
  char* name = nullptr;
  ExpRecord* expr = nullptr;
};
struct FstimParams {
  char* file = nullptr;
  ExpRecord* fileExpr = nullptr;
  FstimSignal* signals = nullptr;  // one per node (MemAlloc'd)
};

// --- stimulus blocks ---------------------------------------------------------------------
enum : int { kStimBlockDef = 1, kStimBlockLib = 2 };
struct StimBlock {
  StimBlock* link = nullptr;
  char* name = nullptr;   // pooled
  int kind = 0;           // kStimBlockDef / kStimBlockLib
  int digital = 0;        // definitions: 1 for type STIM
  char* path = nullptr;   // pooled full path of the file holding it
  long position = 0;      // stream offset of the statement's line
  int useCount = 0;       // library: read mark; definition: references read
};

struct StimState {
  StimBlock* head = nullptr;
  StimBlock* tail = nullptr;
  int libraryReading = 0;       // .STIMULUS duplicates are not reported while set
  const char* libraryPath = nullptr;  // path of the stimulus library being read
};
extern StimState gStim;

// --- interfaces -----------------------------------------------------------------------
// mode 0 reads, mode 1 copies (width and format only). instance: a STIM
// device whose .STIMULUS body the token reader now stands in (after the
// definition's "STIM" keyword); then the body is read into it. Returns the
// device made (mode 0), the instance, or null.
DigDevice* StimRead(int type, int mode, int* outNodes, STEntry* nameEntry, DigDevice* instance);
DigDevice* FstimRead(int type, int mode, int* outNodes, STEntry* nameEntry);
StimParams* StimParamsOf(DigDevice* dev);
FstimParams* FstimParamsOf(DigDevice* dev);
// Named .STIMULUS of a STIM device (the reference entry), or null.
STEntry* StimReference(DigDevice* dev);
// Evaluates the FILE and signal-name expressions of every FSTIM device
// (installed as the text substitution's FSTIM hook). Always 0.
int FstimSubstTexts();

void StimulusDef();          // .STIMULUS
void StmLibRead();           // .STMLIB
void DotStimulus(int variant);  // dot-command table rows
void DotStmLib(int variant);

StimBlock* StimBlockNew(int kind);
void DeleteStimBlk(StimBlock* block);
// Unlinks a command from its list (fixing the neighbours) and frees it.
void StimCmdUnlink(StimCmd* cmd);
// 0, or 1 after "Invalid value" (reported when report is set).
int StimValueEncode(const char* value, const char* format, int width, DriveCode* out, int report);

// Teardown: the command list and expressions of a STIM or FSTIM record
// (called by DigDevicesFree); the stimulus block list (CircuitFree).
void StimFreeDevice(DigDevice* dev);
void StimReaderFree();
