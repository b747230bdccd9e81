// External ports (.EXTERNAL) and the load bias (.LOADBIAS).
//
// EXTERNAL marks nodes as the circuit's ports with a direction; after reading
// each named node is looked up and digital nodes get the direction bits.
// LOADBIAS names a bias-point file of an earlier run; after reading it is read
// as an include file so that its NODESET statements give starting values.
//
// Run-wide state lives in `gExternal` and `gLoadBias`.
#pragma once

#include <string>

// Direction bits of an external port.
enum : unsigned {
  kExternalInput = 4,
  kExternalOutput = 8,
  kExternalBidirectional = 16,
};

struct ExternalRec {
  ExternalRec* next = nullptr;  // statement order
  char* name = nullptr;         // node name (MemAllocUncounted copy)
  unsigned direction = 0;       // kExternalInput / Output / Bidirectional
};

struct ExternalState {
  ExternalRec* first = nullptr;
  ExternalRec* last = nullptr;
};
extern ExternalState gExternal;

// Node-check modes of the load bias. The mode itself is kept where the
// NODESET reader looks at it: gIcLists.nodeCheckMode (fixdot.h).
enum : int {
  kLoadBiasNone = 0,     // no LOADBIAS
  kLoadBiasPending = 1,  // a file waits to be read after the circuit
  kLoadBiasReading = 2,  // the file is being read: NODESET drops unknown nodes with a warning
};

struct LoadBiasState {
  std::string path;      // the bias-point file (full path)
};
extern LoadBiasState gLoadBias;

// Readers of the dot-command table.
void ReadExternal();
void ReadLoadBias();
void DotExternal(int variant);
void DotLoadBias(int variant);

// After reading (circuit checks): flags digital ports; answers how many
// names are no node (each reported).
int ExternalResolve();
// After reading (circuit checks): reads the pending bias-point file.
void LoadBiasRead();

// Teardown of both lists; safe to call twice.
void ExternalFree();
void LoadBiasFree();
