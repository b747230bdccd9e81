// Teardown of a circuit and the reader's list utilities.
//
// CircuitFree follows a fixed order: device expressions, device records,
// model expressions, model records, the three tables, the string pool and
// the reader's lists, the circuit's leftovers, then the per-module state of
// the reader.
#include "simulator/circuit/teardown.h"

#include "simulator/reader/aliases.h"
#include "simulator/circuit/external_ports.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/reader/libraries.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/subcircuits.h"
#include "simulator/output/vector_files.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/digital_interfaces.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/reader/kavro_devices.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/transmission_line_lines.h"
#include "simulator/reader/tokens.h"

namespace {

// The link of every list element is its first word.
void*& LinkOf(void* element) { return *static_cast<void**>(element); }

// Frees the records of one list head slot. Each record is unlinked before it
// is freed, so that a teardown entered again after an abort never meets it.
void FreeRecordList(void** head) {
  while (*head != nullptr) {
    void* rec = *head;
    *head = LinkOf(rec);
    MemFree(rec);
  }
}

// Device records: the lists of the codes above 'Z' (lower-case letters).
void FreeDeviceRecords() {
  for (int code = 'Z' + 1; code < 128; ++code) {
    void** head = DevListHead(code);
    // A subcircuit call owns its connection texts and parameter assignments;
    // what the other kinds own went before (CircuitFree).
    if (code == 'x')
      for (void* r = *head; r != nullptr; r = LinkOf(r)) FreeSubcktCall(static_cast<XCallRec*>(r));
    FreeRecordList(head);
  }
}

// Model records: the lists of 'A'..'Z' (subcircuit definitions on 'X').
void FreeModelRecords() {
  for (int code = 'A'; code <= 'Z'; ++code) {
    void** head = DevListHead(code);
    // A subcircuit definition goes through FreeSubcktDef; the N and O
    // models' interface files close and the digital checks' state goes
    // before the model lists go. (The models' expressions and temperature
    // settings went before, ModelExprsFree.)
    if (code == 'N') {
      DioFree();
      DigchkReset();
      DigIfaceReset();
    }
    if (code == 'X')
      for (void* r = *head; r != nullptr; r = LinkOf(r)) FreeSubcktDef(static_cast<SubcktDef*>(r));
    FreeRecordList(head);
  }
}

}  // namespace

void ReverseList(void** head) {
  void* reversed = nullptr;
  void* rest = *head;
  while (rest != nullptr) {
    void* next = LinkOf(rest);
    LinkOf(rest) = reversed;
    reversed = rest;
    rest = next;
  }
  *head = reversed;
}

void FreeList(void** head) { FreeRecordList(head); }

void ReverseReaderLists() {
  for (int code = 'A'; code < 128; ++code) {
    if (void** head = DevListHead(code)) ReverseList(head);
  }
  ReverseOutputLists();
}

void CircuitFree() {
  // The expressions of every device's value and text cells, by kind.
  SourceExprsFree();  // V and I: expressions and open PWL point files
  SpreadinExprsFree();  // R, C, L, K and the semiconductor and switch letters
  CtrlSrcExprsFree();  // E and G: input expressions and transfer functions
  TLineExprsFree();  // T: cells, Laplace-domain functions, coupling data
  DigitalInterfaceExprsFree();  // N and O: SIGNAME and IS expressions
  // Cause sets and simulation messages walk the digital records: they go
  // first (a run that ended inside the digital simulation left them).
  CauseSetFreeAll();
  SimMsgFreeAll();
  DigDevicesFree();  // U: pin arrays, data blocks, bodies, expressions

  FixupsFree();  // fix-up bindings and private model copies

  // Device records.
  FreeDeviceRecords();

  // Model expressions: every model cell's expression, the tolerance
  // blocks and the temperature settings.
  ModelExprsFree();

  // Model records.
  FreeModelRecords();

  // The analog node, digital node and symbol tables (with the sorted node
  // lists and the distribution list, which the table module owns).
  SymtabFree();

  // The string pool.
  StrPoolFree();
  // The statement lists of the output requests and the alias table.
  OutputRequestsFree();
  AliasFree();
  // The expressions of the IC and NODESET entries and those two lists;
  // the statistical settings go back to "none read" with them.
  IcListsFree();
  StatSettingsReset();

  // The circuit's leftovers: the stimulus block list, the external-port
  // list, the bias-point file's values.
  StimReaderFree();  // the stimulus block list
  ExternalFree();
  LoadBiasFree();

  // The reader modules' own state.
  ParamsFree();
  ExpHistoryFreeAll();
  KavroTvFree();    // the test-vector pin lists
  VectorFilesFree();  // the .VECTOR file lists (also after an abort)
  DigReaderFree();  // digital node pages and the drive-code pool
  EvalStacksFree();
  LibFree();  // the library list with the index tables it read
  // The listing echo's statement buffer and the token buffer.
  TokenRebuildFree();
  TokenBufferFree();
}
