// Saved bias points for reuse: after a converged bias
// point the node voltages are kept, one record per solve kind, as node-set
// entries that the load loop applies in the first load modes of the next
// solve of that kind, in place of the .NODESET values.
#pragma once

constexpr int kSavedBiasBlockEntries = 16;

// One saved node voltage, forced toward its value by the load loop with the
// 0.002-ohm Norton stamps of a node-set entry.
struct SavedBiasEntry {
  int node1 = 0;  // unknown index of the user node
  int node2 = 1;  // ground
  // Assembled values (MatElement::value) of the matrix entries (1,1), (1,2),
  // (2,1), (2,2), fetched at the first save. Elements never move while the
  // matrix lives (a reordering relinks them), so the addresses hold for the
  // job; SavedBiasFetchCells fetches them again on request. Entries in a
  // ground row or column point at the matrix's dummy.
  double* cells[4] = {nullptr, nullptr, nullptr, nullptr};
  double given = 0.0;    // volts: the node's voltage at the save
  double applied = 0.0;  // volts: given (the source factor never scales it)
  double scale = 1.0;
};

// Blocks are circuit records (on their own record list, freed with the
// circuit), so that no saved point outlives the job it belongs to.
struct SavedBiasBlock {
  void* recordLink = nullptr;       // the circuit's record list (not node order)
  SavedBiasBlock* next = nullptr;   // next block in node order
  int count = 0;  // 1..16 entries used
  SavedBiasEntry entries[kSavedBiasBlockEntries];
};

struct SavedBiasPoint {
  int inUse = 0;                    // 0 until the first save of the job
  SavedBiasBlock* first = nullptr;  // blocks in node order
};

// The record of solve kind 1, 2 or 3; null for any other kind.
SavedBiasPoint* SavedBiasFor(int kind);

// Keeps PrevSolution's user-node voltages as the saved bias point of the
// kind (1-3). Another kind reports "Unknown STEP save" and saves nothing.
// Returns 1.
int SaveBiasForReuse(int analysisType);

// Fetches the four assembled-value addresses of every saved entry again
// (may join the other entries' fetch after a cell hand-out). Returns 1.
int SavedBiasFetchCells();

// Frees the three records' blocks; every record is out of use after. The
// circuit teardown frees the blocks too: a record whose blocks went with
// the circuit is found out of use at its next look-up.
void SavedBiasFree();
