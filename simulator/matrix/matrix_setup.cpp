// Matrix set-up and initial conditions.
//
// Numbering: unknowns 0 and 1 are ground, 2..userNodes the user nodes (their
// node numbers), then the internal nodes up to nodeUnknowns, then the branch
// currents: as many per device as the row of its kind in the device table
// says (one per E, H, L, V device and two per T line, port 1 and port 2).
// The kinds hand them out in their reservation passes (MatrixNewBranch),
// letter by letter in the first pass (E, L, T, V) and for H in the second. This module keeps, for the run, which device
// and port owns each branch (the branch-owner table).
#include "simulator/matrix/matrix_setup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <cstddef>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/device_kind.h"
#include "simulator/devices/device_routines.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/devices/load.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

constexpr int kGround = 1;           // analog node number of ground

const char kStatusErrors[] = "Circuit has errors ... run aborted";
const char kStatusSeeOutput[] = "See output file for details";

// The run's branch bookkeeping: owner device and port of every branch
// unknown nodeUnknowns+1 .. matrixSize (index k - nodeUnknowns - 1).
struct SetupState {
  DeviceRec** owner = nullptr;
  int* ownerPort = nullptr;
  int first = 0;   // nodeUnknowns + 1
  int count = 0;   // entries allocated
  // During the reservation passes: the voltage-branch list and the per-node
  // branch counts that MatrixNewBranch adds to (either may be null).
  VoltageBranchList* list = nullptr;
  int* nodeCounts = nullptr;
};
SetupState gSetup;

bool IsGround(long node) { return node <= kGround; }

// Number of user nodes: the analog node table's last number (1 is ground).
int UserNodeCount() {
  return gSymtab.analog != nullptr ? static_cast<int>(gSymtab.analog->count) : kGround;
}

// The counts start from the user nodes once the node table is complete; the
// internal nodes the device set-up makes come after them.
void FixUserNodes() {
  const int users = UserNodeCount();
  if (gVarCounts.userNodes < users) gVarCounts.userNodes = users;
  if (gVarCounts.nodeUnknowns < gVarCounts.userNodes) gVarCounts.nodeUnknowns = gVarCounts.userNodes;
}

const char* DeviceName(const DeviceRec* d) { return d != nullptr && d->name != nullptr ? d->name : ""; }

// --- terminals -------------------------------------------------------------------

// The two terminals of a voltage-defined branch (n+, n-) for SwpVlt: its
// owner's, through the row of the owner's letter.
void BranchTerminals(DeviceRec* d, int port, long* first, long* second) {
  *first = *second = kGround;
  if (d == nullptr) return;
  if (const DeviceKind* kind = DeviceKindOf(DevLetterOfName(DeviceName(d))))
    kind->branchTerminals(d, port, first, second);
}

// --- branch numbering ------------------------------------------------------------

// A new branch unknown for (device, port), recorded in the voltage-branch
// list and the owner table; the per-node counts of both terminals go up.
int NewBranch(VoltageBranchList* list, int* nodeCounts, DeviceRec* d, int port) {
  const int br = ++gVarCounts.nextBranch;
  if (br > gVarCounts.matrixSize) return 0;  // the count of branches was wrong
  const int slot = br - gSetup.first;
  if (slot >= 0 && slot < gSetup.count) {
    gSetup.owner[slot] = d;
    gSetup.ownerPort[slot] = port;
  }
  if (list != nullptr && list->count < list->capacity) {
    list->device[list->count] = d;
    list->port[list->count] = port;
    list->branch[list->count] = br;
    ++list->count;
    ++gVarCounts.voltageBranches;
  }
  long a, b;
  BranchTerminals(d, port, &a, &b);
  if (nodeCounts != nullptr) {
    if (a >= 0 && a <= gVarCounts.nodeUnknowns) ++nodeCounts[a];
    if (b >= 0 && b <= gVarCounts.nodeUnknowns) ++nodeCounts[b];
  }
  return br;
}

// The IC and NODESET entries without a device reserve their node pair.
int ReserveIcEntries(IcBlock* list) {
  for (IcBlock* b = list; b != nullptr; b = b->next) {
    IcEntry* e = b->Entries();
    for (int i = 0; i < b->count; ++i) {
      if (e[i].device != nullptr || IsGround(e[i].node1) || IsGround(e[i].node2)) continue;
      if (!ReserveNodePair(e[i].node1, e[i].node2)) return 0;
    }
  }
  return 1;
}

// The branch-current unknowns of every device, and N.
int CountUnknowns() {
  int branches = 0;
  for (const DeviceKind& kind : gDeviceKinds)
    for (DeviceRec* d = GetHeads(kind.letter); d != nullptr; d = d->link) branches += kind.branches;
  gVarCounts.branchUnknowns = branches;
  return gVarCounts.nodeUnknowns + branches;
}

bool OwnerTableAlloc(int n) {
  SetupStateFree();
  gSetup.first = gVarCounts.nodeUnknowns + 1;
  gSetup.count = n;
  if (n == 0) return true;
  gSetup.owner = static_cast<DeviceRec**>(MemAlloc(sizeof(DeviceRec*) * static_cast<std::size_t>(n)));
  gSetup.ownerPort = static_cast<int*>(MemAlloc(sizeof(int) * static_cast<std::size_t>(n)));
  return gSetup.owner != nullptr && gSetup.ownerPort != nullptr;
}

// --- names of unknowns ------------------------------------------------------------

std::string UnknownName(int k) {
  if (k <= gVarCounts.nodeUnknowns) return NodeName(k);
  const char* owner = BranchOwnerName(k);
  return owner != nullptr ? owner : "";
}

// --- UIC ------------------------------------------------------------------------

bool TransientUic() { return gAnalyses.tran.set && gAnalyses.tran.skipBias; }

}  // namespace

// --- set-up ----------------------------------------------------------------------

int SetupMatrix() {
  const double start = ElapsedSeconds(0);
  FixUserNodes();
  const int n = CountUnknowns();
  gVarCounts.matrixSize = n;
  const int branches = n - gVarCounts.nodeUnknowns;

  // The temporaries go on every way out, the aborting "In SwpVlt" included.
  struct Temporaries {
    VoltageBranchList list{};
    int* nodeCounts = nullptr;
    ~Temporaries() {
      MemFree(list.device);
      MemFree(list.port);
      MemFree(list.branch);
      MemFree(nodeCounts);
    }
  } temp;
  VoltageBranchList& list = temp.list;
  int*& nodeCounts = temp.nodeCounts;
  bool ok = MatSetup(n) != 0 && OwnerTableAlloc(branches);
  if (ok) {
    const std::size_t nb = static_cast<std::size_t>(branches > 0 ? branches : 1);
    list.device = static_cast<DeviceRec**>(MemAlloc(nb * sizeof(DeviceRec*)));
    list.port = static_cast<int*>(MemAlloc(nb * sizeof(int)));
    list.branch = static_cast<int*>(MemAlloc(nb * sizeof(int)));
    list.capacity = branches;
    nodeCounts = static_cast<int*>(
        MemAlloc((static_cast<std::size_t>(gVarCounts.nodeUnknowns) + 1) * sizeof(int)));
    ok = list.device && list.port && list.branch && nodeCounts;
  }
  if (ok) {
    ok = ReserveAll(&list, nodeCounts) != 0;
    gMat.reservedTerms = gMat.elementCount;
  }
  if (ok) {
    SwpVlt(&list, nodeCounts);
    ok = MatHandOutCells() != 0 && ApplyUicInitialConditions() != 0;
  }
  if (!ok) {
    SetStatusText(1, kStatusErrors, 0);
    SetStatusText(2, kStatusSeeOutput, 1);
  } else {
    if (gOptions.showmatrix) PrintMatrixStructure();
    SetStatusText(1, "Circuit read in and checked", 0);
    SetStatusText(2, "No errors", 1);
    MainWindowRepaint();
  }
  // Only the nominal run's set-up time is counted (the SETUP line of the
  // job statistics).
  if (gMat.nominalRun) gMat.setupSeconds += ElapsedSeconds(start);
  return ok ? 1 : 0;
}

int ReserveAll(VoltageBranchList* list, int* nodeCounts) {
  gMat.extraCellCount = 0;
  if (list != nullptr) list->count = 0;
  gVarCounts.voltageBranches = 0;
  gVarCounts.nextBranch = gVarCounts.nodeUnknowns;
  // The branch book-keeping of MatrixNewBranch, for the two passes.
  struct Passes {
    Passes(VoltageBranchList* l, int* counts) {
      gSetup.list = l;
      gSetup.nodeCounts = counts;
    }
    ~Passes() {
      gSetup.list = nullptr;
      gSetup.nodeCounts = nullptr;
    }
  } passes(list, nodeCounts);
  for (const DeviceKind& kind : gDeviceKinds)
    for (DeviceRec* d = GetHeads(kind.letter); d != nullptr; d = d->link)
      if (!kind.reserve(d)) return 0;
  if (!ReserveIcEntries(gIcLists.nodeset) || !ReserveIcEntries(gIcLists.ic)) return 0;
  for (const DeviceKind& kind : gDeviceKinds)
    for (DeviceRec* d = GetHeads(kind.letter); d != nullptr; d = d->link)
      if (!kind.reserve2(d)) return 0;
  return 1;
}

int SwpVlt(VoltageBranchList* list, int* nodeCounts) {
  for (int k = 0; k <= gMat.size; ++k)
    gMat.rowOfPos[k] = gMat.posOfRow[k] = gMat.colOfPos[k] = gMat.posOfCol[k] = k;
  gMat.rowSwaps = gMat.colSwaps = 0;

  auto qualifies = [&](long node) {
    return !IsGround(node) && node <= gVarCounts.nodeUnknowns && nodeCounts[node] < 2;
  };
  for (int j = 0; j < list->count; ++j) {
    int chosen = -1;
    long chosenNode = 0;
    bool taken = false;
    for (int r = j; r < list->count && !taken; ++r) {
      long terminals[2];
      BranchTerminals(list->device[r], list->port[r], &terminals[0], &terminals[1]);
      for (long node : terminals) {
        if (!qualifies(node)) continue;
        chosen = r;
        chosenNode = node;
        if (gMat.diagGiven[node] == 0) {
          taken = true;  // a node without a DC diagonal needs the branch most
          break;
        }
      }
    }
    if (chosen < 0) {
      SendMessageHelpID(__FILE__, __LINE__, 507);
      SimError(SE_ABORT | SE_DIALOG | SE_INTERNAL, "In SwpVlt");
      return 1;
    }
    if (chosen != j) {
      std::swap(list->device[chosen], list->device[j]);
      std::swap(list->port[chosen], list->port[j]);
      std::swap(list->branch[chosen], list->branch[j]);
    }
    long a, b;
    BranchTerminals(list->device[j], list->port[j], &a, &b);
    if (a >= 0 && a <= gVarCounts.nodeUnknowns) --nodeCounts[a];
    if (b >= 0 && b <= gVarCounts.nodeUnknowns) --nodeCounts[b];

    // The node's row goes to the branch's position: the +-1 entry
    // (node, branch) becomes a diagonal.
    const int br = list->branch[j];
    const int node = static_cast<int>(chosenNode);
    const int nodePos = gMat.posOfRow[node];
    const int rowAtBr = gMat.rowOfPos[br];
    gMat.rowOfPos[br] = node;
    gMat.posOfRow[node] = br;
    gMat.rowOfPos[nodePos] = rowAtBr;
    gMat.posOfRow[rowAtBr] = nodePos;
    ++gMat.rowSwaps;
    SwapRowsCols(br, nodePos, 1, 1);
  }
  return 1;
}

int FetchAllCells() {
  for (const DeviceKind& kind : gDeviceKinds)
    for (DeviceRec* d = GetHeads(kind.letter); d != nullptr; d = d->link)
      if (!kind.fetchCells(d)) return 0;
  NoteLoadOrder();  // without it the loads walk the lists: no failure
  return FetchForcingCells();
}

int ApplyUicInitialConditions() {
  if (!TransientUic() || gIcLists.ic == nullptr) return 1;
  const std::size_t n = static_cast<std::size_t>(gVarCounts.matrixSize) + 1;
  auto* v = static_cast<double*>(MemAlloc(n * sizeof(double)));
  if (v == nullptr) return 1;
  bool stored = false;
  bool twoNode = false;
  for (IcBlock* b = gIcLists.ic; b != nullptr; b = b->next) {
    IcEntry* e = b->Entries();
    for (int i = 0; i < b->count; ++i) {
      if (e[i].device != nullptr) {
        const int br = DeviceBranch(static_cast<DeviceRec*>(e[i].device), kBranchSingle);
        if (br > 0) {
          v[br] = e[i].value * e[i].factor;
          stored = true;
        }
      } else if (!IsGround(e[i].node1) && IsGround(e[i].node2)) {
        v[e[i].node1] = e[i].value;
        stored = true;
      } else if (IsGround(e[i].node1) && !IsGround(e[i].node2)) {
        v[e[i].node2] = -e[i].value;
        stored = true;
      } else if (!IsGround(e[i].node1) && !IsGround(e[i].node2)) {
        twoNode = true;
      }
    }
  }
  auto at = [&](long node) { return node >= 0 && node < static_cast<long>(n) ? v[node] : 0.0; };
  if (stored) {
    for (const DeviceKind& kind : gDeviceKinds) {
      for (DeviceRec* d = GetHeads(kind.letter); d != nullptr; d = d->link) {
        DeviceIcCell cells[kDeviceIcCellsMax];
        int off;
        const int count = kind.initialConditions(d, cells, &off);
        for (int c = 0; c < count; ++c) {
          ParamValue* p = cells[c].cell;
          if (p->expr != nullptr || p->value != NOT_GIVEN) continue;
          if (cells[c].branchCurrent) {
            const int br = DeviceBranch(d, kBranchSingle);
            p->value = br > 0 ? at(br) : 0.0;
          } else {
            p->value = at(cells[c].a) - at(cells[c].b);
          }
        }
      }
    }
  }
  if (twoNode) {
    for (IcBlock* b = gIcLists.ic; b != nullptr; b = b->next) {
      IcEntry* e = b->Entries();
      for (int i = 0; i < b->count; ++i) {
        if (e[i].device != nullptr || IsGround(e[i].node1) || IsGround(e[i].node2)) continue;
        for (const DeviceKind& kind : gDeviceKinds) {
          for (DeviceRec* d = GetHeads(kind.letter); d != nullptr; d = d->link) {
            DeviceIcCell cells[kDeviceIcCellsMax];
            int off;
            const int count = kind.initialConditions(d, cells, &off);
            for (int c = 0; c < count; ++c) {
              ParamValue* p = cells[c].cell;
              // A node pair's value never sets a branch current.
              if (cells[c].branchCurrent || p->expr != nullptr) continue;
              if (p->value != NOT_GIVEN && p->value != 0.0) continue;
              if (cells[c].a == e[i].node1 && cells[c].b == e[i].node2)
                p->value = e[i].value;
              else if (cells[c].a == e[i].node2 && cells[c].b == e[i].node1)
                p->value = -e[i].value;
            }
          }
        }
      }
    }
  }
  MemFree(v);
  return 1;
}

int TranslateDeviceIcs() {
  if (TransientUic() || gOptions.noictranslate) return 0;
  IcEntry pending[kIcBlockEntries];
  int count = 0;
  auto flush = [&]() {
    if (count > 0) IcBlockStore(0, pending, count);
    count = 0;
  };
  for (const DeviceKind& kind : gDeviceKinds) {
    for (DeviceRec* d = GetHeads(kind.letter); d != nullptr; d = d->link) {
      DeviceIcCell cells[kDeviceIcCellsMax];
      int off;
      const int n = kind.initialConditions(d, cells, &off);
      if (off) continue;
      for (int c = 0; c < n; ++c) {
        const ParamValue& p = *cells[c].cell;
        if (p.expr == nullptr && p.value == NOT_GIVEN) continue;
        IcEntry e;
        if (cells[c].branchCurrent) {
          e.node1 = e.node2 = kGround;
          e.device = d;
        } else {
          e.node1 = cells[c].a;
          e.node2 = cells[c].b;
        }
        e.value = e.savedValue = p.value;
        e.expr = ExpAddRef(p.expr);
        e.factor = 1.0;
        pending[count++] = e;
        if (count == kIcBlockEntries) flush();
      }
    }
  }
  flush();
  return 1;
}

void PrintMatrixStructure() {
  const int n = gMat.size;
  // The drawing is limited to N = 200 unknowns: a larger matrix gets the
  // dimension message alone (its dimension counted with the ground rows, as
  // the index arrays run 0..N).
  if (n > kShowMatrixMaxDim) {
    ToOutFile("Matrix dimension %d is > %d (too big to print)\n", n + 1, kShowMatrixMaxDim);
  } else {
    OutPageTitle("Sparse Matrix Structure");
    const int columns = n - 1;  // positions 2..N, numbered 1..N-1
    std::string line;
    auto heading = [&](int divisor, int shownFrom) {
      line.assign(4, ' ');
      for (int c = 1; c <= columns; ++c)
        line += c >= shownFrom ? static_cast<char>('0' + (c / divisor) % 10) : ' ';
      ToOutFile("%s\n", line.c_str());
    };
    heading(100, 100);
    heading(10, 10);
    heading(1, 0);
    const std::string rule = std::string(4, ' ') + std::string(columns > 0 ? columns : 0, '-');
    ToOutFile("%s\n", rule.c_str());
    for (int i = 2; i <= n; ++i) {
      char head[16];
      std::snprintf(head, sizeof head, "%3d|", i - 1);
      line = head;
      std::string cells(columns > 0 ? columns : 0, '.');
      for (MatElement* e = gMat.headers[i].nextInRow; e != nullptr; e = e->nextInRow)
        if (e->col >= 2 && e->col <= n) cells[e->col - 2] = 'X';
      line += cells;
      line += "|  ";
      line += UnknownName(gMat.rowOfPos[i]);
      ToOutFile("%s\n", line.c_str());
    }
    ToOutFile("%s\n\n\n\n", rule.c_str());
  }
  if (FILE* out = JobFile(kJobOutputFile)) std::fflush(out);
}

// --- reservation helpers of the device kinds ----------------------------------------

int MatrixNewBranch(DeviceRec* device, int port) {
  return NewBranch(gSetup.list, gSetup.nodeCounts, device, port);
}

int ReserveIncidence(long a, long b, int br) {
  return Reserve(static_cast<int>(a), br) && Reserve(static_cast<int>(b), br) &&
         Reserve(br, static_cast<int>(a)) && Reserve(br, static_cast<int>(b));
}

int ReserveNodePair(long a, long b) {
  const int ia = static_cast<int>(a), ib = static_cast<int>(b);
  return Reserve(ia, ia) && Reserve(ia, ib) && Reserve(ib, ia) && Reserve(ib, ib);
}

int ReserveNoDcDiagonal(int k) {
  if (k <= kGround || gMat.diagGiven == nullptr) return Reserve(k, k);
  const int saved = gMat.diagGiven[k];
  const int ok = Reserve(k, k);
  gMat.diagGiven[k] = saved;
  return ok;
}

// --- branch owners -------------------------------------------------------------

int DeviceBranch(const DeviceRec* device, int port) {
  if (device == nullptr) return 0;
  for (int i = 0; i < gSetup.count; ++i)
    if (gSetup.owner[i] == device && gSetup.ownerPort[i] == port) return gSetup.first + i;
  return 0;
}

DeviceRec* BranchOwner(int k, int* port) {
  const int slot = k - gSetup.first;
  if (gSetup.owner == nullptr || slot < 0 || slot >= gSetup.count) return nullptr;
  if (port != nullptr) *port = gSetup.ownerPort[slot];
  return gSetup.owner[slot];
}

const char* BranchOwnerName(int k) {
  DeviceRec* d = BranchOwner(k, nullptr);
  return d != nullptr ? DeviceName(d) : nullptr;
}

void InstallSetupHooks() {
  gMat.fetchCells = FetchAllCells;
  gMat.branchOwnerName = BranchOwnerName;
}

void CountUserNodes() { FixUserNodes(); }

long NewInternalNode() {
  FixUserNodes();
  return IncrementNodeCount();
}

void SetupStateFree() {
  MemFree(gSetup.owner);
  MemFree(gSetup.ownerPort);
  gSetup = SetupState();
}
