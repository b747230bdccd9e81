// Logic expression, pin delay and constraint bodies.
//
// LOGICEXP, PINDLY and CONSTRAINT devices carry a body of statements on
// their U line after the I/O model. The readers here turn such a body into a
// list of records (assignments and timing checks) hung on the device for the
// digital engine; the copiers copy the body of a U line inside a .SUBCKT to
// the subcircuit expansion file with its node names marked ("0#", "1#" ...).
//
// Names in a body are resolved against a per-body list of local symbols
// (input pins, logic values, boolean temporaries) that the expression encoder
// consults through gExpFindLocalSym (reader/expression_encoder.h); the list lives only while
// the body is read.
#pragma once

#include <cstdint>

struct DigDevice;   // digital device record (reader/digital_device_lines.h)
struct DigInPin;    // input pin record (reader/digital_device_lines.h)
struct DigOutPin;   // output pin record (reader/digital_device_lines.h)
struct ExpRecord;   // encoded expression (reader/expression_encoder.h)
struct ExpOperand;  // operand of an encoded expression (reader/expression_encoder.h)

// --- local symbols ----------------------------------------------------------------

enum : int {
  kLocalBoolTemp = 7,   // boolean temporary: target is the assignment's value slot
  kLocalLogicValue = 9, // logic value: target is the assignment's value slot
  kLocalInputPin = 10,  // input pin: target is the DigInPin
};

struct DigLocalSym {
  DigLocalSym* link = nullptr;
  char* name = nullptr;  // the whole (prefixed) name, MemAlloc'd: never cut short
  int kind = 0;
  void* target = nullptr;  // DigInPin* (kind 10) or an assignment's value slot
};

// The encoder's opaque list type (reader/expression_encoder.h) is this list.
struct ExpLocalSyms {
  DigLocalSym* head = nullptr;
  DigLocalSym* tail = nullptr;
};

// What a found local symbol leaves in ExpOperand::raw (operand kinds 7, 9,
// 10): the engine finds the value through `target`.
struct DigLocalRef {
  void* target;  // DigInPin* (kind 10) or the value slot of a DigAssignment (7, 9)
  int kind;
};

// --- body records ----------------------------------------------------------------

enum : std::uint8_t { kDigBodyAssign = 1, kDigBodyCheck = 2 };

// Common head of the records of one body list.
struct DigBodyItem {
  DigBodyItem* link = nullptr;
  std::uint8_t cls = 0;  // kDigBodyAssign or kDigBodyCheck
};

// Assignment kinds and value types.
enum : std::uint8_t {
  kAssignTemp = 1,    // LOGICEXP temporary
  kAssignOutput = 2,  // LOGICEXP output
  kAssignBool = 3,    // boolean temporary (PINDLY BOOLEAN:, CONSTRAINT)
  kAssignDelay = 4,   // PINDLY delay of an output
};
enum : std::uint8_t { kAssignEnableLow = 0x01 };  // flags: TRISTATE: enable is active low

// Room of the value slot: a DigStateRecord (kinds 1, 2) or an int (kind 3);
// the engine writes it, read through DigAssignState / DigAssignBool.
inline constexpr int kDigValueSlotBytes = 48;

struct DigAssignment : DigBodyItem {
  std::uint8_t kind = 0;
  std::uint8_t flags = 0;
  std::uint8_t valueType = 0;  // 8 (kinds 1, 2), 6 (kind 3), 11 (kind 4)
  alignas(8) unsigned char value[kDigValueSlotBytes] = {};
  DigOutPin* target = nullptr; // kinds 2 and 4
  ExpRecord* expr = nullptr;
  DigInPin* enable = nullptr;  // kind 4 in a TRISTATE: section
};

// Check types and affects modes.
enum : std::uint8_t { kCheckSetupHold = 1, kCheckWidth = 2, kCheckFreq = 3, kCheckGeneral = 4 };
enum : std::uint8_t { kAffectsNone = 0, kAffectsData = 1, kAffectsList = 2, kAffectsAll = 3 };
enum : std::uint8_t { kClockLH = 0, kClockHL = 1 };
inline constexpr std::uint8_t kAffectsNoOutput = 255;

struct DigCheck : DigBodyItem {
  std::uint8_t type = 0;
  std::uint8_t affectsMode = 0;    // PINDLY only
  ExpRecord* when = nullptr;
  char* messageText = nullptr;     // pooled
  ExpRecord* messageExpr = nullptr;
  float errorLimit = -1.0f;       // -1: DIGERRDEFAULT; a float like the times below
  ExpRecord* errorLimitExpr = nullptr;
  std::int32_t engineWord = 0;
  int affectsCount = 0;
  std::uint8_t* affects = nullptr; // affectsCount output positions (255: none), MemAlloc'd
  // setup/hold
  DigInPin* clock = nullptr;
  int maskWords = 0;               // (inputs - 1) / 32 + 1
  std::uint32_t* dataMask = nullptr;   // one bit per input pin, MemAlloc'd
  std::uint32_t* engineMask = nullptr; // same size, for the engine
  int dataCount = 0;
  std::int32_t* dataNodes = nullptr;   // PINDLY: digital node numbers of the data nodes
  // Times and frequencies are floats, like the timing model parameters.
  float setupLo = 0, setupHi = 0;
  ExpRecord* setupLoExpr = nullptr;
  ExpRecord* setupHiExpr = nullptr;
  float holdLo = 0, holdHi = 0;
  ExpRecord* holdLoExpr = nullptr;
  ExpRecord* holdHiExpr = nullptr;
  float releaseLH = 0, releaseHL = 0;
  ExpRecord* releaseLHExpr = nullptr;
  ExpRecord* releaseHLExpr = nullptr;
  std::uint8_t clockEdge = 0;      // kClockLH / kClockHL
  // width and frequency
  DigInPin* node = nullptr;
  float minHigh = 0, minLow = 0;
  ExpRecord* minHighExpr = nullptr;
  ExpRecord* minLowExpr = nullptr;
  float minFreq = 0, maxFreq = 0;
  ExpRecord* minFreqExpr = nullptr;
  ExpRecord* maxFreqExpr = nullptr;
  std::uint8_t engineByte = 0;
};

// Value slots of an assignment.
struct DigStateRecord;
DigStateRecord* DigAssignState(DigAssignment* a);  // kinds 1, 2
int* DigAssignBool(DigAssignment* a);              // kind 3

// --- readers (called by DigDevRead for the three primitives) ----------------------
// Each reads the body following the I/O model (the token reader stands on the
// I/O model) and hangs the list on the device (attachment word 0).
void LogicExpRead(DigDevice* dev);
void PinDlyRead(DigDevice* dev);
// Standalone (insidePindly 0): head/tail/syms null; keeps its own symbols and
// hangs its list on the device. Inside a PINDLY: appends to the PINDLY's
// list and symbols; *endFlag is set when the statement ended.
void ConstraintRead(DigDevice* dev, int insidePindly, int* endFlag, DigBodyItem** head,
                    DigBodyItem** tail, ExpLocalSyms* syms);

// --- pins -------------------------------------------------------------------------
// 1 and the first output pin with that node name not yet assigned (when all
// are assigned, the last one); 0 when none has the name.
int DigFindOutPin(const char* name, DigDevice* dev, DigOutPin** out);
int DigFindInPin(const char* name, DigDevice* dev, DigInPin** out);
int DigFindPinInRange(const char* name, DigInPin* first, int count, DigInPin** out);

// --- records ----------------------------------------------------------------------
void AddLocalSym(ExpLocalSyms* list, const char* name, int kind, void* target);
DigAssignment* AddAssignment(DigBodyItem** head, DigBodyItem** tail, int kind, ExpRecord* expr,
                             DigOutPin* out);
DigCheck* AddConstraintCheck(DigBodyItem** head, DigBodyItem** tail, int type);
DigLocalSym* FindLocalSym(const ExpLocalSyms* list, const char* name, int exprMode);
// The encoder's look-up of a name among the symbols of the body being read:
// when found, sets out->kind (7, 9 or 10), copies the symbol into out->raw
// and returns 1; else 0.
int FindLocalSymForEncoder(ExpLocalSyms* syms, const char* name, ExpOperand* out);
void FreeLocalSyms(ExpLocalSyms* list);
// Teardown of a body list (releases expressions, frees masks and lists).
void FreeDigBody(DigBodyItem* list);

// --- copy mode (U line inside a .SUBCKT body) -----------------------------------------
// Called after the nodes of the line are copied; the token reader stands on
// the last node. names: the subcircuit's formal node names. Each returns 1,
// or 0 after a reported error.
int LogicExpCopy(int count, char** names);
int PinDlyCopy(int count, char** names);
int ConstraintCopy(int count, char** names, int insidePindly, int* endFlag, int startSection,
                   int startAction);
// Rewrites the current token (an expression) with its node names marked and
// writes it to the expansion file. 0 after "Bad expression".
int ExprCopyMarked(int count, char** names);
