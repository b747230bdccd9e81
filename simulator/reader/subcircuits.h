// Subcircuit definitions and calls.
//
// A `.SUBCKT` header becomes a `SubcktDef` on the model list of 'X'; its body
// is copied, one statement per line, into the run's subcircuit expansion
// file (the run record's kJobSubcktFile stream) with every use of an
// interface node written as its position ("0#", "1#" ...). An X line becomes
// an `XCallRec` on the device list of 'x'; `ExpandSubcircuits` reads the
// bodies back for every call, with the call's name as the instance path,
// pass after pass until no new call appears.
#pragma once

#include <cstdint>

#include "simulator/reader/device_lines.h"

struct STEntry;
struct ExpRecord;

// Parameter types of definitions and calls.
enum : std::int32_t { kSubcktParamNumeric = 1, kSubcktParamText = 4 };

// A parameter default of a definition, or a parameter value of a call.
struct SubcktParam {
  SubcktParam* link;     // next (older) block
  STEntry* entry;        // "<subckt>.<name>" (definition) / "<call>.<name>" (call)
  std::int32_t used;     // set while a call is expanded: given by the call
  std::int32_t type;     // kSubcktParamNumeric or kSubcktParamText
  double value;          // numeric value (type 1)
  char* text;            // text value (type 4), MemAlloc'ed, or null
  ExpRecord* expr;       // expression, or null
};

// One subcircuit definition (list of 'X', DevAlloc).
struct SubcktDef {
  SubcktDef* link;
  STEntry* name;              // mark 'd', class 'X', instance path in front
  void* libWork[3];           // working fields of the library search
  STEntry** optionalDefaults; // default node references of the optional nodes, or null
  SubcktParam* params;        // PARAMS/TEXT defaults, newest first
  std::int32_t bodyPos;       // position of the body in the expansion file
  std::int16_t statements;    // statement lines written for the body
  std::int16_t requiredNodes;
  std::int16_t optionalNodes;
};

// Node block of an X record.
struct XNodeBlock {
  std::uint8_t mark;   // 0, or 'A' when `node` is the analog node entry itself
  STEntry* node;       // reference entry (mark 'r', class 15) or analog node entry
  char* location;      // pin locations gathered for later messages (MemAlloc'ed), or null
};

// An X record (device list of 'x'). The block holds `blockCount` node blocks.
struct XCallRec {
  DeviceRec head;             // head.model: reference (mark 'r', class 'X') of the subcircuit
  std::int16_t nodeCount;     // nodes given; bitwise complement once expanded
  std::int16_t depth;         // nesting depth: 1 for a call of the circuit file
  std::int32_t blockCount;
  SubcktParam* params;        // call parameters, newest first
  XCallRec* parent;           // the call whose body holds this line, or null
  SubcktDef* def;             // the definition, once the call has been expanded
  XNodeBlock nodes[1];        // blockCount blocks
};

// Deepest nesting of calls expanded. A call whose definition is already
// being expanded by one of its outer calls is refused ("Subcircuit %s calls
// itself ..."), and so is a call nested deeper than this: a subcircuit that
// calls itself would otherwise expand until memory runs out.
inline constexpr int kSubcktMaxDepth = 100;

// Symbol class of node reference entries.
inline constexpr int kNodeRefClass = 15;

// Expansion file text after each body (the character 26 around it).
extern const char kSubcktEndMark[];

// Readers (dot-command table row "SUBCKT" and the letter X).
void ReadSubckt();
void DotSubckt(int variant);
void ReadSubcktCall();
void ReadDeviceX(char letter);

// Node reference rewriting of body statements: when the current token names
// one of the interface nodes (case ignored), it becomes "k#".
void SubcktNodeRef(int count, char** names);
// Rewrites the current token, an expression, replacing the interface nodes
// inside V(...) and I(...) by "k#", and writes it to the expansion file.
void SubcktRewriteExpr(int count, char** names);

// Expands every call not yet expanded (circuit checks after reading).
void ExpandSubcircuits();

// Finds the definition named `name` (case ignored); null when none.
SubcktDef* FindSubcktDef(const char* name);

// Frees a definition's parameter list and optional defaults (teardown and
// after errors); the record itself stays on its list.
void FreeSubcktDef(SubcktDef* def);
// Frees what an X record owns (its parameter list and pin locations).
void FreeSubcktCall(XCallRec* call);

// Module state. The end position goes back to 0 with a circuit's first
// definition; the current call is set only while a call is expanded.
struct SubxcutState {
  long endPos = 0;              // end position of the expansion file (start of the next body)
  XCallRec* current = nullptr;  // call being expanded (parent of the calls its body makes)
};
extern SubxcutState gSubxcut;
