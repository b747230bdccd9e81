// Saved bias points for reuse.
//
// Owns the three records of the solve kinds 1-3. Each holds one entry per
// user node (ground excepted), in node order, in blocks of 16; the first
// save of a kind creates them, every later save only updates the values.
// The blocks are circuit records on a record list of their own, so the
// circuit teardown (end of job, or an aborted run) frees them; the records
// notice it at their next look-up and start again out of use.
#include "simulator/analyses/bias_reuse.h"

#include "simulator/matrix/sparse_matrix.h"
#include "simulator/devices/load.h"
#include "simulator/util/memory.h"
#include "simulator/reader/tokens.h"

namespace {

constexpr int kHelpUnknownSave = 539;
// Record list of the blocks (a code above 'Z' that no device letter uses).
constexpr int kSavedBiasListCode = '}';

struct SavedBiasState {
  SavedBiasPoint records[3];
  SavedBiasBlock* newest = nullptr;  // the head of the record list while the blocks live
};
SavedBiasState gSaved;

// Forgets the records when their blocks went with the circuit.
void CheckAlive() {
  if (gSaved.newest == nullptr) return;
  void** head = DevListHead(kSavedBiasListCode);
  if (head != nullptr && *head == gSaved.newest) return;
  gSaved = SavedBiasState{};
}

double* AssembledValue(int row, int col) { return &MatFindElement(row, col)->value; }

void FetchEntry(SavedBiasEntry* e) {
  e->cells[0] = AssembledValue(e->node1, e->node1);
  e->cells[1] = AssembledValue(e->node1, e->node2);
  e->cells[2] = AssembledValue(e->node2, e->node1);
  e->cells[3] = AssembledValue(e->node2, e->node2);
}

double NodeVoltage(int node) { return PrevSolution != nullptr ? PrevSolution[node] : 0.0; }

SavedBiasBlock* NewBlock() {
  CheckAlive();
  void* mem = DevAlloc(kSavedBiasListCode, sizeof(SavedBiasBlock));
  auto* block = static_cast<SavedBiasBlock*>(mem);
  void* link = block->recordLink;
  *block = SavedBiasBlock{};
  block->recordLink = link;
  gSaved.newest = block;
  return block;
}

}  // namespace

SavedBiasPoint* SavedBiasFor(int kind) {
  if (kind < 1 || kind > 3) return nullptr;
  CheckAlive();
  return &gSaved.records[kind - 1];
}

int SaveBiasForReuse(int analysisType) {
  SavedBiasPoint* rec = SavedBiasFor(analysisType);
  if (rec == nullptr) {
    ReadinErrorAt("BIASREUSE", __LINE__, kHelpUnknownSave, "Unknown STEP save");
    return 1;
  }
  if (rec->inUse) {
    for (SavedBiasBlock* b = rec->first; b != nullptr; b = b->next) {
      for (int i = 0; i < b->count; ++i) {
        SavedBiasEntry& e = b->entries[i];
        e.given = e.applied = NodeVoltage(e.node1);
      }
    }
    return 1;
  }
  SavedBiasBlock** tail = &rec->first;
  const bool haveMatrix = gMat.headers != nullptr;
  for (int node = 2; node <= gVarCounts.userNodes;) {
    SavedBiasBlock* block = NewBlock();
    for (; node <= gVarCounts.userNodes && block->count < kSavedBiasBlockEntries; ++node) {
      SavedBiasEntry& e = block->entries[block->count++];
      e.node1 = node;
      e.node2 = 1;
      e.given = e.applied = NodeVoltage(node);
      e.scale = 1.0;
      if (haveMatrix) FetchEntry(&e);
    }
    *tail = block;
    tail = &block->next;
  }
  rec->inUse = 1;
  return 1;
}

int SavedBiasFetchCells() {
  CheckAlive();
  if (gMat.headers == nullptr) return 1;
  for (SavedBiasPoint& rec : gSaved.records)
    for (SavedBiasBlock* b = rec.first; b != nullptr; b = b->next)
      for (int i = 0; i < b->count; ++i) FetchEntry(&b->entries[i]);
  return 1;
}

void SavedBiasFree() {
  CheckAlive();
  if (gSaved.newest != nullptr) {
    void** head = DevListHead(kSavedBiasListCode);
    while (head != nullptr && *head != nullptr) {
      void* block = *head;
      *head = *static_cast<void**>(block);
      MemFree(block);
    }
  }
  gSaved = SavedBiasState{};
}
