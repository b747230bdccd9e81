// Digital device lines.
//
// A U line names one digital primitive: a type from the fixed primitive
// table, its size parameters, a digital power and ground node, the
// primitive's own nodes, a timing model, an I/O model and trailing
// parameters. The reader builds a digital device record (`DigDevice`) with
// its pin records and the digital node entries (`DigNode`) with the ring of
// pins on each node; the digital engine simulates these records.
//
// The reader runs in two modes: reading (the reading loop) builds records;
// copy (a U line inside a .SUBCKT body) copies the type and parameter tokens
// to the subcircuit expansion file and reports how many node tokens follow.
//
// Run-wide state lives in one record, `gDigRead` (node pages, node count,
// drive-code pool); everything is freed by DigReaderFree at circuit teardown
// (the device records themselves go with the 'u' device list).
#pragma once

#include <cstddef>
#include <cstdint>

struct STEntry;          // circuit/symbol_tables.h
struct ExpRecord;        // encoded expression (reader/expression_encoder.h)
struct ModelRec;         // reader/models.h
struct DeviceRec;        // reader/device_lines.h
struct DigEvent;         // digital engine: event record
struct DigDriveRecord;   // digital engine: drive record of an I/O model
struct DigChargeRecord;  // digital engine: charge record of a net
struct DigDevice;
struct DigNode;

// --- primitive type codes (row index of the primitive table) -----------------
enum DigPrimType : int {
  kDigPrimUnknown = 0,  // "<Unknown>": never matches a line
  kDigPrimADC = 1,
  kDigPrimAND = 2,
  kDigPrimAND3 = 3,
  kDigPrimAND3A = 4,
  kDigPrimANDA = 5,
  kDigPrimAO = 6,
  kDigPrimAOI = 7,
  kDigPrimAtoD = 8,     // "(AtoD)": internal, O device DGTLNET record (one output)
  kDigPrimBUF = 9,
  kDigPrimBUF3 = 10,
  kDigPrimBUF3A = 11,
  kDigPrimBUFA = 12,
  kDigPrimCONSTRAINT = 13,
  kDigPrimDAC = 14,
  kDigPrimDFF = 15,
  kDigPrimDFFDE = 16,
  kDigPrimDLTCH = 17,
  kDigPrimDLYLINE = 18,
  kDigPrimDtoA = 19,    // "(DtoA)": internal, N device DGTLNET record (one input)
  kDigPrimFstimFile = 20,  // "(fstim)": internal, the engine's file-stimulus record
  kDigPrimFSTIM = 21,
  kDigPrimINV = 22,
  kDigPrimINV3 = 23,
  kDigPrimINV3A = 24,
  kDigPrimINVA = 25,
  kDigPrimIS0 = 26,
  kDigPrimIS1 = 27,
  kDigPrimISX = 28,
  kDigPrimJKFF = 29,
  kDigPrimJKFFDE = 30,
  kDigPrimLOGICEXP = 31,
  kDigPrimNAND = 32,
  kDigPrimNAND3 = 33,
  kDigPrimNAND3A = 34,
  kDigPrimNANDA = 35,
  kDigPrimNOR = 36,
  kDigPrimNOR3 = 37,
  kDigPrimNOR3A = 38,
  kDigPrimNORA = 39,
  kDigPrimNBTG = 40,
  kDigPrimNXOR = 41,
  kDigPrimNXOR3 = 42,
  kDigPrimNXOR3A = 43,
  kDigPrimNXORA = 44,
  kDigPrimOA = 45,
  kDigPrimOAI = 46,
  kDigPrimOR = 47,
  kDigPrimOR3 = 48,
  kDigPrimOR3A = 49,
  kDigPrimORA = 50,
  kDigPrimPINDLY = 51,
  kDigPrimPLAND = 52,
  kDigPrimPLANDC = 53,
  kDigPrimPLNAND = 54,
  kDigPrimPLNANDC = 55,
  kDigPrimPLNOR = 56,
  kDigPrimPLNORC = 57,
  kDigPrimPLNXOR = 58,
  kDigPrimPLNXORC = 59,
  kDigPrimPLOR = 60,
  kDigPrimPLORC = 61,
  kDigPrimKAVRO = 62,
  kDigPrimPLXOR = 63,
  kDigPrimPLXORC = 64,
  kDigPrimPBTG = 65,
  kDigPrimPULLDN = 66,
  kDigPrimPULLUP = 67,
  kDigPrimRAM = 68,
  kDigPrimROM = 69,
  kDigPrimSRFF = 70,
  kDigPrimSTIM = 71,
  kDigPrimSUHDCK = 72,
  kDigPrimWDTHCK = 73,
  kDigPrimXOR = 74,
  kDigPrimXOR3 = 75,
  kDigPrimXOR3A = 76,
  kDigPrimXORA = 77,
};
constexpr int kDigPrimRows = 78;  // row 0 and the 77 primitives

// --- primitive table ----------------------------------------------------------
// Pin-name list entry: count/multiplier code 0 means one, -1/-2/-3 the first,
// second, third size parameter, a positive number itself. A list ends with
// an entry whose name is empty ("").
struct DigPinNameEntry {
  const char* name;
  std::int8_t count;
  std::int8_t multiplier;
};

// Routine kinds a row has (bits of DigPrimDesc::routines).
enum : std::uint8_t { kDigRoutineEval = 1, kDigRoutineInit = 2, kDigRoutineTerm = 4 };

// Node layout group of a row: how the pin counts follow from the parameters.
enum DigLayoutGroup : std::uint8_t {
  kDigLayoutNone = 0,   // row 0
  kDigLayoutGate,       // AND ... ISX: n in, 1 out
  kDigLayoutGate3,      // AND3 ...: n+1 in, 1 out, enable n
  kDigLayoutGate3A,     // AND3A ...: n*m+1 in, m out, enable n*m
  kDigLayoutGateA,      // ANDA ...: n*m in, m out
  kDigLayoutAndOr,      // AO ...: n*m in, 1 out, 2 attachment words
  kDigLayoutBuf,        // BUF, INV: 1 in, 1 out
  kDigLayoutBuf3,       // BUF3, INV3: 2 in, 1 out, enable 1
  kDigLayoutBuf3A,      // BUF3A, INV3A: n+1 in, n out, enable n
  kDigLayoutBufA,       // BUFA, INVA: n in, n out
  kDigLayoutXor,        // XOR, NXOR: 2 in, 1 out
  kDigLayoutXor3,       // XOR3, NXOR3: 3 in, 1 out, enable 2
  kDigLayoutXor3A,      // XOR3A, NXOR3A: 2n+1 in, n out, enable 2n
  kDigLayoutXorA,       // XORA, NXORA: 2n in, n out
  kDigLayoutDff,        // n+3 in, 2n out, 2n+1 work
  kDigLayoutDffde,      // n+5 in
  kDigLayoutJkff,       // 2n+3 in
  kDigLayoutJkffde,     // 2n+5 in
  kDigLayoutSrff,       // 2n+3 in, 2n out, n work
  kDigLayoutDltch,      // n+3 in, 2n out, n work
  kDigLayoutDlyline,    // 1 in, 1 out
  kDigLayoutSuhdck,     // n+1 in, 2n out, 3 work
  kDigLayoutWdthck,     // n in, 2n out, 2n work
  kDigLayoutPull,       // PULLUP, PULLDN: n out
  kDigLayoutBtg,        // NBTG, PBTG: 1 in, 2 bidir, 1 attachment word
  kDigLayoutAdc,        // 1 in, n+2 out, 3 analog, 1 work, 3 attachment words
  kDigLayoutDac,        // n in, 3 analog, 1 work, 2 attachment words
  kDigLayoutPld,        // plain programmable logic: n in, m out, (n+3)/4 work, 3 attach
  kDigLayoutPldC,       // complemented: (2n+3)/4 work
  kDigLayoutRam,        // n+m+2 in, m out, 3 work, 4 attach
  kDigLayoutRom,        // n+1 in, m out, 3 attach
  kDigLayoutLogicExp,   // n in, m out, 1 attach (statement list)
  kDigLayoutPinDly,     // n+m+k in, n out, 1 attach (statement list)
  kDigLayoutConstraint, // n in, 1 attach (check list); at most 64 nodes
  kDigLayoutKavro,      // n in, 1 attach (KavroDbRecord)
  kDigLayoutStim,       // STIM: read by the stimulus reader
  kDigLayoutFstim,      // FSTIM: read by the file-stimulus reader
  kDigLayoutInternal,   // (AtoD), (DtoA), (fstim): never on a U line
};

struct DigPrimDesc {
  const char* name;              // compared without regard to case
  std::int8_t timingModelType;   // model type code a timing model must have; -1 none; 0 KAVRO
  std::int8_t paramCount;        // integer size parameters after the type name
  std::uint8_t routines;         // kDigRoutine* bits the row has
  DigLayoutGroup layout;
  const DigPinNameEntry* pinNames;  // null when the row has no list
};
// The 78 rows in type-code order (transcribed once; see reader/digital_device_lines.cpp).
extern const DigPrimDesc kDigPrimTable[kDigPrimRows];
// Row of a type code; row 0 for a code outside the table.
const DigPrimDesc& DigPrimRow(int type);

// Engine routines by row: the digital engine fills these at its start-up
// (a row's routines bits say which it has); null until then.
using DigPrimRoutine = int (*)(DigDevice* device);
struct DigPrimRoutineSet {
  DigPrimRoutine eval;
  DigPrimRoutine init;
  DigPrimRoutine term;
};
extern DigPrimRoutineSet gDigPrimRoutines[kDigPrimRows];

// Pin layout of a row for given size parameters.
struct DigLayout {
  int inputs;
  int outputs;
  int bidirs;
  int analog;        // analog nodes read after the ground node (ADC, DAC: 3)
  int enable;        // position (from 0) of the tristate enable input; -1 none
  int work;          // engine work words
  int attach;        // attachment words
  long dataBits;     // bytes of the data block (programmable logic, RAM, ROM); 0 none
  int maxNodes;      // 255; 64 for CONSTRAINT
};
// Computes the layout; 0, or the text of the error the line reports
// (a printf format with at most one %d argument in *errArg1/*errArg2).
// For STIM/FSTIM/internal rows gives zeros.
const char* DigPrimLayout(int type, const int* params, DigLayout* out, int* errArg1, int* errArg2);

// --- ring elements ------------------------------------------------------------
// Kinds of ring elements.
enum : std::uint8_t { kDigKindInput = 1, kDigKindOutput = 2, kDigKindNode = 3, kDigKindBidir = 4 };

// Common head of every element of a node's ring: the node entry and its pins.
struct DigRing {
  DigRing* link;      // next element of the ring (circular)
  void* owner;        // pins: the owning DigDevice; node: the owner DigNode (itself unless merged)
  std::uint8_t kind;  // kDigKind*
};

// Input pin flags.
enum : std::uint8_t {
  kDigInChanged = 0x01,     // engine: the node changed at the current tick
  kDigInNoSchedule = 0x02,  // PINDLY reference input: changes schedule no evaluation
  kDigInLateEval = 0x08,    // PINDLY enable input: changes schedule a late evaluation
  kDigInEnable = 0x10,      // enable input of a tristate primitive
};
struct DigInPin : DigRing {   // kind 1
  DigNode* node;
  std::uint8_t flags;
};

// Output pin flags.
enum : std::uint8_t {
  kDigOutAssigned = 0x04,   // a body assignment targets it (LOGICEXP/PINDLY)
  kDigOutCanRelease = 0x08, // engine: the output can let go of the net
  kDigOutTristate = 0x10,   // output of a tristate primitive
};
struct DigOutPin : DigRing {  // kind 2
  std::uint32_t drive;        // engine: current drive (DigState)
  void* driveMessage;         // engine: message data of the drive (owned)
  DigNode* node;
  double lastChange;          // engine: ticks
  std::uint16_t transitions;  // engine: changes applied at the current tick
  DigEvent* pending1;         // engine
  DigEvent* pending2;         // engine
  DigDriveRecord* driveRecord;  // engine
  // The engine's times of pins and nodes kept as floats (ticks): the event
  // times computed from them, and so the digital tables and data files,
  // follow from the rounded values.
  float loadDelayLH;          // engine: ticks
  float loadDelayHL;          // engine: ticks
  std::uint8_t flags;
};

struct DigBidirPin : DigRing {  // kind 4; pins paired first with second, third with fourth
  DigBidirPin* partner;
  DigNode* node;
  std::uint32_t* strengthLimits;  // engine
  void* message;                  // engine
  // engine: the charge currents this side drives into its partner (lower,
  // upper bound), rounded to floats like the node times (see DigOutPin); the
  // partner's wake-up test reads them back.
  float timing[2];
  std::uint8_t switchState;       // engine
};

// Node flags.
enum : std::uint8_t {
  kDigNodeGlobal = 0x01,        // "$D_LO", "$D_HI", "$D_X", "$D_NC"
  kDigNodeSingleDriver = 0x02,  // driven by exactly one output pin (never on a global node)
  kDigNodeOutPort = 0x08,       // engine/.EXTERNAL
  kDigNodeBidirPort = 0x10,     // engine/.EXTERNAL
  kDigNodeDtoA = 0x20,          // feeds the analog side through a "(DtoA)" record
  kDigNodeStimulus = 0x40,      // driven by a stimulus (no R/F changes)
};

struct DigNode : DigRing {    // kind 3; ring: node, inputs, drivers
  DigRing* driver;            // first output/bidirectional pin, null when none
  std::int32_t number;        // 1.. (digital node symbol table number)
  std::uint16_t outputIndex;  // engine
  std::uint32_t state;        // engine: resolved DigState
  double lastChange;          // engine: ticks
  std::uint8_t previousLevel;     // engine
  std::uint8_t levelAtTickStart;  // engine
  float sinceChange;          // engine: ticks, a float (see DigOutPin)
  float lastWidth;            // engine: ticks, a float (see DigOutPin)
  void* message;              // engine (owned)
  void* previousMessage;      // engine (owned)
  // Per-node block: the engine's charge record (MemAlloc'd); DigReaderFree
  // frees it.
  DigChargeRecord* charge;
  std::uint8_t flags;         // kDigNode*
};

constexpr int kDigNodesPerPage = 64;

// --- digital device record ------------------------------------------------------
// Device flags (the bits not named here are the engine's).
enum : std::uint8_t {
  kDigDevPartIndex = 0x08,       // KAVRO part index given
  kDigDevPinDlyConstraint = 0x10,  // PINDLY body holds constraint sections
};

// Words of the trailing run (node numbers, work words, parameters, attachment
// words) are pointer-sized so that attachment words hold pointers.
using DigWord = std::intptr_t;

// Allocated by DevAlloc('u', DigDeviceLength(words)); all fields start zero.
struct DigDevice {
  DigDevice* link;          // next (older) u record
  // Name text held by the device's symbol entry (the same head as every
  // device record: link, name, model reference).
  char* name;
  // Reference entries of the model names (class 'U') until the fix-ups bind
  // them to model records; null when the row reads no timing model.
  union { STEntry* timingModelRef; ModelRec* timingModel; };
  // The fields an evaluation reads (pins, list link, type, counts, delay
  // selection) sit together after the head, so that scheduling and
  // evaluating a device touch as few cache lines of it as possible.
  DigInPin* inPins;         // arrays of pin records in line order (MemAlloc'd)
  DigOutPin* outPins;
  DigDevice* evalNext;      // engine: evaluation list
  std::uint8_t type;        // DigPrimType
  std::uint8_t flags;       // kDigDev* and engine bits
  std::uint8_t nodeCount;   // inputs + outputs + bidirectional
  std::uint8_t inCount;
  std::uint8_t outCount;
  std::uint8_t bidirCount;
  std::uint8_t workCount;
  std::uint8_t partIndex;   // KAVRO part index 1..20 (flag kDigDevPartIndex)
  std::int8_t delaySelect;  // engine: 0 min, 1 typ, 2 max, 3 worst case
  // MNTYMXDLY and IO_LEVEL are read as floats (ReadFloatOrExpr), like the
  // parameters of the device's models.
  float mntymxdly;          // MNTYMXDLY value
  union { STEntry* ioModelRef; ModelRec* ioModel; };
  DigBidirPin* bidirPins;
  ExpRecord* mntymxdlyExpr; // null when a plain number was given
  float ioLevel;            // IO_LEVEL value
  ExpRecord* ioLevelExpr;
  STEntry* powerNode;       // reference entries (analog node kind) of power and ground
  STEntry* groundNode;
  void* engineWord;         // engine; STIM: reference to a named .STIMULUS
  std::uint8_t paramCount;  // parameters in the run (the row's count)
  std::uint8_t attachCount; // attachment words in the run
  STEntry* nameEntry;       // symbol entry of the prefixed device name (value = this record)
  // Then the run of DigWords: node numbers (nodeCount), work words
  // (workCount), parameters (paramCount), attachment words (attachCount).
};
// The statistics count the record's bytes: the layout keeps its size.
static_assert(sizeof(DigDevice) == 144, "DigDevice record size");

inline std::size_t DigDeviceLength(std::size_t words) { return sizeof(DigDevice) + words * sizeof(DigWord); }
inline DigWord* DigNodeNumbers(DigDevice* d) { return reinterpret_cast<DigWord*>(d + 1); }
inline DigWord* DigWorkWords(DigDevice* d) { return DigNodeNumbers(d) + d->nodeCount; }
inline DigWord* DigParams(DigDevice* d) { return DigWorkWords(d) + d->workCount; }
inline DigWord* DigAttachWords(DigDevice* d) { return DigParams(d) + d->paramCount; }
inline void*& DigAttach(DigDevice* d, int i) { return reinterpret_cast<void*&>(DigAttachWords(d)[i]); }
// The device's name (the prefixed name of its symbol entry), "" when none.
const char* DigDevName(const DigDevice* d);

// Attachment word positions.
enum : int {
  kDigAttachBody = 0,       // LOGICEXP/PINDLY statement list, CONSTRAINT check list
  kDigAttachKavroDb = 0,    // KAVRO: KavroDbRecord*
  kDigAttachConverter = 0,  // ADC/DAC: DigConverter* (engine words follow)
  kDigAttachGates = 0,      // AO group: DigInPin[m] (gate records)
  kDigAttachGateWork = 1,   // AO group: DigNode[m] (inner node records; gate i's node is work i)
  kDigAttachData = 0,       // PLD, RAM, ROM: DigDataBlock*
  kDigAttachFileText = 1,   // PLD, RAM, ROM: FILE text (char*)
  kDigAttachFileExpr = 2,   // PLD, RAM, ROM: FILE expression (ExpRecord*)
  kDigAttachData2 = 3,      // RAM: second data block
  kDigAttachInterface = 0,  // (DtoA)/(AtoD): the N or O device record (DeviceRec*)
};

// Data block: a length word (the byte count) and one byte per data bit.
struct DigDataBlock {
  std::int32_t length;
  std::uint8_t bytes[4];  // really `length` bytes
};

// Converter record of ADC (kind 1) and DAC (kind 2), on the '{' device list.
struct DigConverter {
  DigConverter* link;
  STEntry* nameEntry;
  std::int32_t kind;        // 1 ADC, 2 DAC
  DigDevice* device;
  std::int32_t nodes[3];    // analog node numbers, read after the ground node
};

// --- reader state ----------------------------------------------------------------------
struct DigReaderState {
  DigNode** pages = nullptr;    // page p holds nodes p*64 .. p*64+63
  long pageCount = 0;           // slots in the page directory
  long nodeCount = 0;           // digital nodes made (numbers 1..nodeCount)
  std::uint32_t* drivePool = nullptr;  // newest drive-code pool block (linked through word 0..1)
  int drivePoolUsed = 0;        // words used in the newest block
};
extern DigReaderState gDigRead;

// Node entry of a number (1..nodeCount), null outside.
DigNode* DigNodeAt(long number);
// Makes the entries of nets that were entered in the digital node table by
// name only (output requests), so that every table number has its entry.
void DigNodesSync();

// --- interfaces -------------------------------------------------------------------------
// Reads a U line (the device name is the current token). mode 0 reads, 1
// copies the type and parameters to the expansion file. *outNodeCount (may
// be null) = analog + digital nodes + 2. Returns the type code, 0 when the
// type is missing or unknown.
int DigDevRead(int mode, int* outNodeCount);
// The reading loop's entry for letter U.
void ReadDeviceU(char letter);
// Reads the device's digital node names and builds/attaches its pins. 0, or
// 1 when a node token is missing.
int DigDevReadNodes(DigDevice* device);
// Makes the next node entry (its number in *outNumber). 0.
int DigNodeNew(long* outNumber);
// Attaches an input/output/bidirectional pin to a node's ring.
void DigPinAttach(DigNode* node, DigRing* pin);
// Inserts a record into a ring behind `after`.
void DigRingInsert(DigRing* after, DigRing* record);
// Unlinks a pin from its ring (fixing the driver); deletes the node's name
// from the digital node table when no pin is left.
void DigPinDetach(DigRing* pin);
// Type code of a name (case ignored), 0 when none (internal rows never match).
int DigPrimLookup(const char* name);
// DATA value of a PLD/RAM/ROM line (DATA is the current token). 0, 1 after an error.
int DigDevReadData(DigDevice* device);
// KAVRO part index (KAVRO keyword is the current token): 1..20, flag 0x08.
void DigDevReadPartIndex(DigDevice* device);
// N/O DGTLNET: makes the "(DtoA)" (N, isOutput 0) or "(AtoD)" (O, isOutput 1)
// record for the interface device, reads the digital net node (the next
// token of the line) and attaches its pin. Null after a reported error.
DigDevice* DigNetRecordRead(DeviceRec* iface, STEntry* ifaceName, int isOutput);
// A run of `count` drive-code words (count <= 512) from the reader's pool;
// freed by DigReaderFree. Null only when an allocation failed quietly.
std::uint32_t* DigDriveCodeAlloc(int count);
// Teardown: node blocks, node pages, drive-code pool; node count reset.
void DigReaderFree();
// Teardown of what the records on the u list own: pin arrays, data blocks,
// FILE, MNTYMXDLY and IO_LEVEL expressions, gate blocks, the KAVRO database
// record, the body lists (FreeDigBody) and the stimulus lists
// (StimFreeDevice). Called before the device lists are freed (the converter
// records on '{' go with their list).
void DigDevicesFree();
