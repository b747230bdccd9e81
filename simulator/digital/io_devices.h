// Digital interface devices N and O and their files.
//
// An N device drives an analog node from a digital state: every state of
// its DINPUT model has a resistance to the low-level node, one to the
// high-level node and a switching time over which the resistances move
// exponentially from their old to their new values. An O device loads an
// analog node with RLOAD and CLOAD of its DOUTPUT model and turns the node
// voltage into a state by the model's voltage ranges. States come from and
// go to files grouped by file name: plain files, or the internal digital
// simulation (kind 3: the "(DtoA)" and "(AtoD)" records of DGTLNET).
//
// Nodes: N <interface> <low-level> <high-level>; O <interface> <reference>.
#pragma once

#include <cstdio>

#include "simulator/devices/device_kind.h"
#include "simulator/digital/event_processing.h"  // DigInterfaceFile

struct DeviceRec;
struct ModelRec;
struct DigDevice;

// File kinds: a plain file, a mailbox of an outside logic simulator, the
// internal digital simulation.
//
// The mailboxes are the files named "DGTLSRVN" (states from the logic
// simulator, read by DINPUT models) and "SRVNDGTL" (time lines and states
// to it, written by DOUTPUT models); a model that names one opens it, and
// the mailboxes are in use for the run whenever they are open. In the
// run's folder they are named pipes made by the other side, which has to
// keep to this order (it is a separate program):
//  - open "SRVNDGTL" for reading without waiting (the circuit check may
//    open either pipe first), then "DGTLSRVN" for writing;
//  - write the signal header of "DGTLSRVN" (by the DINPUT model's FORMAT;
//    the words of FORMAT 3 when no N device reads it), then read the
//    header of "SRVNDGTL" (by the DOUTPUT model's FORMAT, or one empty
//    line when no O device writes to it);
//  - then every line on "SRVNDGTL" is either a time line "%11.0f\n" (the
//    time in output steps) or a line of output states; each time line asks
//    for exactly one line on "DGTLSRVN", written in the DINPUT model's
//    FORMAT, best the next change after that time; state lines are not
//    answered. The time line sent at the final time (one step beyond it)
//    may stay unread. Closing "DGTLSRVN" ends the transient analysis.
enum : int { kDioFilePlain = 1, kDioFileMailbox = 2, kDioFileSimulator = 3 };
inline constexpr char kDioMailboxIn[] = "DGTLSRVN";
inline constexpr char kDioMailboxOut[] = "SRVNDGTL";
// Changed flag of an input file (the run state of its DigInterfaceFile):
// 1 a state change is pending, 2 the digital simulation asks for an
// analog step.
enum : int { kDioNoChange = 0, kDioStateChange = 1, kDioStepRequest = 2 };
// State index of a voltage outside every range of a DOUTPUT model.
inline constexpr int kDioOutOfRange = 20;

// One digital file: every N (input direction) or O device whose model names
// the same file. `link` begins with the fields the digital engine reads.
struct DioFile {
  DigInterfaceFile link;  // direction 1 input / 0 output, kind, changed flag,
                          // next-line time (s), step limit (ticks)
  FILE* stream = nullptr;
  const char* name = "";
  const ModelRec* model = nullptr;  // the model that owns the file
  int format = 0;
  double timeStep = 0.0;    // s
  double timeScale = 1.0;   // output: TIMESCALE; input: seconds per time unit of the next-line time
  double minSwitch = 0.0;   // input: shortest switching time of its model(s) (s)
  int chgOnly = 0;          // output: write only lines with a change
  double lastStep = -1.0;   // output: last output step written (in TIMESTEPs)
  int ended = 0;            // input: a plain file has no more lines
  int headerWritten = 0;    // output: the header is in the file
  int headerRead = 0;       // input mailbox: its header was read (a pipe is read once)
};

// Per N device.
struct DioInput {
  DeviceRec* device = nullptr;
  const ModelRec* model = nullptr;
  DioFile* file = nullptr;
  int state = 0;          // current state index 0..19
  int newState = 0;       // read, not yet applied
  int ignore = -1;        // initial state of the line until the file names another; -1 none
  int column = 0;         // signal column in its file
  double switchTime = 0;  // s
  double gLoOld = 0, gHiOld = 0;  // conductances at the switch (S)
};

// Per O device.
struct DioOutput {
  DeviceRec* device = nullptr;
  const ModelRec* model = nullptr;
  DioFile* file = nullptr;
  DigDevice* atod = nullptr;  // "(AtoD)" record of DGTLNET, or null
  int lastWritten = -1;       // state last written (-1 none)
  int state = -1;             // state at the last accepted point
  double vPrev = 0, tPrev = 0;  // voltage and time of the accepted point before
  double vNow = 0, tNow = 0;    // of the last accepted point
  double crossing = -1;       // s: crossing time of the last change (-1 none)
  int column = 0;             // signal index in its file
};

// --- loads (the device table rows of N and O) ----------------------------------------
// 1 when not converged, else 0 (always 0).
int DioInputLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad);
int DioOutputLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad);

// --- the transient analysis ------------------------------------------------------------
// After the accepted point `time` (prevTime the one before, nextTime the
// proposed next point): the next point the interface allows, in *outNext
// (before `time` when the step must be cut back). 1 on an error that ends
// the analysis, else 0.
int DioStepControl(double prevTime, double time, double nextTime, double minStep, double* outNext);
// Reads every input file up to time 0 and sets the initial states. 0 or 1.
int DioInitInputs();
// Writes the line for time 0 of the output files (all: every O device finds
// its state anew; 0: only those on files of the internal simulation). 0 or 1.
int DioFlushOutputs(int all);

// --- states and files ----------------------------------------------------------------------
// Writes the line "%11.0f\n" of `time` (s), counted in whole TIMESTEPs of
// the first output mailbox file times its TIMESCALE (without one: the input
// mailbox's TIMESTEP), to the output mailbox. 0, or 1 after a write error.
int DioWriteTime(double time);
// Index of a state name in a DINPUT model (case ignored), -1 when none.
int DioStateIndex(int character, const ModelRec* model);
// Applies the pending new states of the file's N devices at `time` (s) and
// clears its changed flag.
void DioApplyStates(DioFile* file, double time);
// The digital bias point's two answers to changed states on the input file
// of the internal digital simulation: take them at time 0 without a
// switching ramp into the transient, or (forced bias point) warn and put
// every changed input into its X state.
void DioApplyStatesAtZero(DioFile* file);
void DioForceInputsToX();
// The N device record of a device (null when it is not an N device of the
// present circuit), and the O device record.
DioInput* DioInputOf(const DeviceRec* device);
DioOutput* DioOutputOf(const DeviceRec* device);
// The first input file of the internal digital simulation, or null.
DioFile* DioSimulatorInputFile();
// Conductances (S) of an N device's low and high side at time t (s).
void DioInputConductances(const DioInput* in, double t, double* gLo, double* gHi);

// The row operations of N and O (devices/device_kind.h): the entries among
// the device's nodes, their cells, the load (DioInputLoad, DioOutputLoad)
// and the present state's admittances in AC.
int DioInputReserve(DeviceRec* device);
int DioInputFetchCells(DeviceRec* device);
int DioInputLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
void DioInputAcLoad(DeviceRec* device, double omega);
int DioOutputReserve(DeviceRec* device);
int DioOutputFetchCells(DeviceRec* device);
int DioOutputLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
void DioOutputAcLoad(DeviceRec* device, double omega);
// Listed in the noise analysis (N with its low and high sides) without
// noise of their own (0).
extern const NoiseLayout kDioInputNoiseLayout;
extern const NoiseLayout kDioOutputNoiseLayout;
// The current output of the digital interface devices' terminals (N: 1 D,
// 2 L, 3 H, 4 state; O: 1 I, 2 state): the devices keep no terminal
// currents for output, so every terminal reads 0 A.
double DioStoresNoTerminalCurrents(const DeviceRec* device, int terminal, int analysisKind);

// The digital inputs' and outputs' tables of the listing's element summary
// (the N and O rows' elementSummary, output/circuit_listing.h); nothing
// when there are no such devices.
void DioInputSummary();
void DioOutputSummary();
// The current of a digital output's terminal 1 (A): 0, as its other
// terminals.
double DioOutputCurrent(const DeviceRec* device);

// The transient analysis' entries. 1 when a digital net of kind 3 exists
// while the circuit has N devices or digital-simulator interface devices
// (then the transient makes no per-step advance of the engine).
int DioInterfaceStepping();
// DioStepControl for the step from `time`; a smaller maximum step the
// interface files ask for lowers *step. Non-zero on failure.
int DioNextTime(double previous, double time, double proposed, double delmin, double* next, double* step);
// Lowers *step to the time of the next line of every interface file above
// delmin.
void DioLimitFirstStep(double delmin, double* step);
// Forgets every record (they are rebuilt from the device lists on next use).
void DioReset();
