// The sparse circuit matrix.
#include "simulator/matrix/sparse_matrix.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

#include "simulator/program/message_items.h"
#include "simulator/program/error_report.h"
#include "simulator/util/memory.h"

// Stores the circuit equations as elements linked by row and by column, and gives each contributor
// its own cell to write to. MatSetup builds the arrays and headers, Reserve adds elements, and
// MatHandOutCells makes the installed hook fetch cells through IndxCl. Each load then clears the
// cells, lets their holders write, and sums them with copy_perm_matrix or MatSumComplexCells.
// Headers double as list heads and as right-hand-side entries. All of this works on the shared
// gMat, while gPlan caches the summation order and must be marked stale whenever elements or cells
// change.
VariableCounts gVarCounts = {};
// Positional initialiser, so it must follow the field order of MatCtx. The lone 1 near the end is
// nominalRun, which makes MatHandOutCells count its calls.
MatCtx gMat = {0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0,
               0, 0, 0.0, 0, 0, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr, nullptr,
               1, nullptr, nullptr};

// Elements come from blocks linked both ways; cells from blocks linked one way.
struct MatElementBlock {
  MatElementBlock* prev;
  MatElementBlock* next;
  MatElement e[kMatBlockSize];
};
struct MatCellBlock {
  MatCellBlock* next;
  MatCell c[kMatBlockSize];
};

namespace {

// The summation plan of the assembly: for every entry in storage order (the
// headers 0..N, then the pooled elements block by block) the number of its
// extra cells, and those cells' addresses in the order the entry sums them
// (newest first, as the lists hold them). The load then walks flat arrays
// instead of following the cell lists. Any hand-out or new element makes
// the plan stale; it is rebuilt at the next use.
struct SumPlan {
  std::vector<int> extraCounts;   // one per planned entry
  std::vector<double*> extras;    // the extra cells' real parts, entry by entry
  bool stale = true;
};
SumPlan gPlan;
// Counts the cell hand-outs and the releases of the matrix.
unsigned gHandOutSerial = 0;

using ElementBlock = MatElementBlock;
using CellBlock = MatCellBlock;

ElementBlock*& FirstElemBlock() { return gMat.firstElementBlock; }
ElementBlock*& LastElemBlock() { return gMat.lastElementBlock; }
CellBlock*& FirstCellBlock() { return gMat.firstCellBlock; }
CellBlock*& LastCellBlock() { return gMat.lastCellBlock; }

// Takes the next slot of the last block. With 100 slots per block, the 101st element finds
// elementFill at 100, links a new block and uses its slot 0. Elements never move afterwards, so
// pointers to them hold until MatFree.
MatElement* NewElement() {
  ElementBlock* b = LastElemBlock();
  if (b == nullptr || gMat.elementFill >= kMatBlockSize) {
    auto* nb = static_cast<ElementBlock*>(MemAlloc(sizeof(ElementBlock)));
    if (nb == nullptr) return nullptr;
    nb->prev = b;
    if (b != nullptr) b->next = nb;
    else FirstElemBlock() = nb;
    LastElemBlock() = nb;
    gMat.elementFill = 0;
    b = nb;
  }
  MatElement* e = &b->e[gMat.elementFill++];
  std::memset(e, 0, sizeof *e);
  // The plan keeps one count per entry. Without this mark, a walk that includes the new element
  // would read past the end of the counts.
  gPlan.stale = true;
  return e;
}

// Calls fn on every element in the pools.
template <typename Fn>
void ForEachElement(Fn fn) {
  for (ElementBlock* b = FirstElemBlock(); b != nullptr; b = b->next) {
    // Only the last block can be partly filled: 250 elements are visited as 100, 100 and 50.
    const int n = (b == LastElemBlock()) ? gMat.elementFill : kMatBlockSize;
    for (int i = 0; i < n; ++i) fn(&b->e[i]);
  }
}

// Column list of position c: unlink e.
void UnlinkFromCol(MatElement* e, int c) {
  // Starting at the header's link field lets the first element be removed like any other, with no
  // special case for the head.
  MatElement** link = &gMat.headers[c].nextInCol;
  while (*link != nullptr && *link != e) link = &(*link)->nextInCol;
  if (*link == e) *link = e->nextInCol;
  e->nextInCol = nullptr;
}
void InsertInCol(MatElement* e, int c) {
  // Keeps the column sorted by ascending row position, so e->row must already hold its final value
  // when this is called.
  MatElement** link = &gMat.headers[c].nextInCol;
  while (*link != nullptr && (*link)->row <= e->row) link = &(*link)->nextInCol;
  e->nextInCol = *link;
  *link = e;
}
void UnlinkFromRow(MatElement* e, int r) {
  MatElement** link = &gMat.headers[r].nextInRow;
  while (*link != nullptr && *link != e) link = &(*link)->nextInRow;
  if (*link == e) *link = e->nextInRow;
  e->nextInRow = nullptr;
}
void InsertInRow(MatElement* e, int r) {
  // Keeps the row sorted by ascending column position; Reserve relies on that order to stop its
  // search early.
  MatElement** link = &gMat.headers[r].nextInRow;
  while (*link != nullptr && (*link)->col < e->col) link = &(*link)->nextInRow;
  e->nextInRow = *link;
  *link = e;
}

// Calls fn on every header and every pooled element, in storage order.
template <typename Fn>
void ForEachEntry(Fn fn) {
  for (int k = 0; k <= gMat.size; ++k) fn(&gMat.headers[k]);
  ForEachElement(fn);
}

// Stores raw addresses into the cell blocks, so the plan is valid only while those blocks and
// lists stay as they are. An entry with two extra cells adds the count 2 and two addresses; one
// without extras adds just 0.
void BuildSumPlan() {
  gPlan.extraCounts.clear();
  gPlan.extras.clear();
  ForEachEntry([](MatElement* e) {
    int n = 0;
    for (MatCell* c = e->extraCells; c != nullptr; c = c->next, ++n) gPlan.extras.push_back(&c->re);
    gPlan.extraCounts.push_back(n);
  });
  gPlan.stale = false;
}

const SumPlan& CurrentSumPlan() {
  if (gPlan.stale) BuildSumPlan();
  return gPlan;
}

// Compares the bits without the sign, so 0.0 and -0.0 both count as zero, while NaN and the
// smallest subnormal do not.
bool IsZeroIgnoringSign(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits & 0x7fffffffffffffffULL) == 0;
}

}  // namespace

// Releases any earlier matrix first. On failure it returns 0 and leaves what was already allocated
// in gMat, where the next MatFree finds it.
int MatSetup(int size) {
  MatFree();
  // At least one unknown keeps headers[1] in existence, which IndxCl hands out for ground's
  // right-hand side.
  if (size < 1) size = 1;
  gMat.size = size;
  // One extra slot lets unknown numbers 0..size serve directly as indices.
  const std::size_t n = static_cast<std::size_t>(size) + 1;
  int** arrays[] = {&gMat.rowCount, &gMat.colCount, &gMat.diagGiven, &gMat.rowOfPos,
                    &gMat.posOfRow, &gMat.colOfPos, &gMat.posOfCol};
  for (int** a : arrays) {
    *a = static_cast<int*>(MemAlloc(n * sizeof(int)));
    if (*a == nullptr) return 0;
  }
  for (int k = 0; k <= size; ++k)
    gMat.rowOfPos[k] = gMat.posOfRow[k] = gMat.colOfPos[k] = gMat.posOfCol[k] = k;
  gMat.rowSwaps = gMat.colSwaps = 0;
  gMat.headers = static_cast<MatElement*>(MemAlloc(n * sizeof(MatElement)));
  if (gMat.headers == nullptr) return 0;
  for (int k = 0; k <= size; ++k) gMat.headers[k].row = k;
  auto* b = static_cast<ElementBlock*>(MemAlloc(sizeof(ElementBlock)));
  if (b == nullptr) return 0;
  FirstElemBlock() = LastElemBlock() = b;
  gMat.elementFill = 0;
  gMat.elementCount = 0;
  return 1;
}

// Makes every cell pointer fetched earlier invalid: later blocks are freed and the first is
// refilled from slot 0. Holders must fetch again, which the hook does here, or compare
// MatHandOutSerial.
int MatHandOutCells() {
  if (gMat.headers == nullptr) return 0;
  if (gMat.nominalRun) ++gMat.cellFetchCount;
  gPlan.stale = true;
  ++gHandOutSerial;
  CellBlock* first = FirstCellBlock();
  if (first == nullptr) {
    first = static_cast<CellBlock*>(MemAlloc(sizeof(CellBlock)));
    if (first == nullptr) return 0;
  } else {
    for (CellBlock* b = first->next; b != nullptr;) {
      CellBlock* next = b->next;
      MemFree(b);
      b = next;
    }
    first->next = nullptr;
  }
  FirstCellBlock() = LastCellBlock() = first;
  gMat.cellFill = 0;
  gMat.extraCellCount = 0;
  // Only the private cells are cleared: the assembled values hold the
  // factors and the right-hand side of a factorisation that is about to be
  // solved, and the next copy_perm_matrix rebuilds them anyway.
  for (int k = 0; k <= gMat.size; ++k) {
    gMat.headers[k].cell0 = 0.0;
    gMat.headers[k].extraCells = nullptr;
  }
  ForEachElement([](MatElement* e) {
    // A zero cell0 is what IndxCl reads as "no requester yet", so this must happen before the hook
    // runs.
    e->cell0 = 0.0;
    e->extraCells = nullptr;
  });
  assert(gMat.fetchCells != nullptr);
  return gMat.fetchCells() == 0 ? 0 : 1;
}

// Takes row and col as positions, without going through posOfRow and posOfCol as MatFindElement
// does. The two agree while the permutations are the identity that MatSetup leaves. Ground entries
// and repeated requests succeed without adding anything; an index above size returns 0.
int Reserve(int row, int col) {
  if (row <= 1 || col <= 1) return 1;
  if (gMat.headers == nullptr || row > gMat.size || col > gMat.size) return 0;
  MatElement* p = gMat.headers[row].nextInRow;
  while (p != nullptr && p->col < col) p = p->nextInRow;
  if (p != nullptr && p->col == col) return 1;
  MatElement* e = NewElement();
  if (e == nullptr) return 0;
  e->row = row;
  e->col = col;
  InsertInRow(e, row);
  InsertInCol(e, col);
  ++gMat.rowCount[row];
  ++gMat.colCount[col];
  ++gMat.elementCount;
  if (row == col) gMat.diagGiven[row] = 1;
  return 1;
}

// Gives the caller a private cell for an entry, or for the right-hand side of row when col is 0 or
// less. The first requester gets cell0 inside the entry, later ones get pooled cells: three
// requests for one entry yield cell0 and two extras. Row and col are unknown numbers; the
// permutations are applied in MatFindElement.
int IndxCl(double** cell, int row, int col) {
  MatElement* target;
  if (col <= 0) {
    if (row <= 1) {
      *cell = &gMat.headers[1].cell0;
      return 1;
    }
    target = &gMat.headers[row];
  } else {
    target = MatFindElement(row, col);
    // Header 0 stands for ground and for entries that were not reserved. Its one cell is shared by
    // all such requests, with no in-use mark and no extra cells.
    if (target == &gMat.headers[0]) {
      *cell = &gMat.headers[0].cell0;
      return 1;
    }
  }
  if (IsZeroIgnoringSign(target->cell0)) {
    target->cell0 = 1.0;  // in-use mark until the load loop clears the cells
    target->extraCells = nullptr;
    *cell = &target->cell0;
    return 1;
  }
  CellBlock* b = LastCellBlock();
  if (b == nullptr || gMat.cellFill >= kMatBlockSize) {
    auto* nb = static_cast<CellBlock*>(MemAlloc(sizeof(CellBlock)));
    if (nb == nullptr) return 0;
    if (b != nullptr) b->next = nb;
    else FirstCellBlock() = nb;
    LastCellBlock() = nb;
    gMat.cellFill = 0;
    b = nb;
  }
  MatCell* c = &b->c[gMat.cellFill++];
  c->re = c->im = 0.0;
  // Pushing at the front gives the newest-first order that BuildSumPlan copies.
  c->next = target->extraCells;
  target->extraCells = c;
  target->cell0 = 1.0;
  ++gMat.extraCellCount;
  gPlan.stale = true;
  *cell = &c->re;
  return 1;
}

unsigned MatHandOutSerial() { return gHandOutSerial; }

int IncrementNodeCount() { return ++gVarCounts.nodeUnknowns; }

// Translates unknown numbers to positions, then searches the column for entries on or below the
// diagonal and the row for those above it. It returns header 0, not null, when nothing matches, so
// callers must compare against that header.
MatElement* MatFindElement(int row, int col) {
  MatElement* dummy = &gMat.headers[0];
  if (row <= 1 || col <= 1 || row > gMat.size || col > gMat.size) return dummy;
  const int pr = gMat.posOfRow[row];
  const int pc = gMat.posOfCol[col];
  if (pc <= pr) {
    for (MatElement* e = gMat.headers[pc].nextInCol; e != nullptr; e = e->nextInCol)
      if (e->row == pr) return e;
  } else {
    for (MatElement* e = gMat.headers[pr].nextInRow; e != nullptr; e = e->nextInRow)
      if (e->col == pc) return e;
  }
  return dummy;
}

MatElement* IndxCur0(int index, MatElement** block) {
  // A missing matrix and an index outside 0..size both end here, with the same message text;
  // *block is left unwritten.
  if (gMat.headers == nullptr || index < 0 || index > gMat.size) {
    SendMessageHelpID(__FILE__, __LINE__, 506);
    SimError(0, " IndxCur0: blk == NULL, j = %d", index);
    return nullptr;
  }
  if (block != nullptr) *block = gMat.headers;
  return &gMat.headers[index];
}

// Arguments are positions. Only the lists and the row and col fields change; the permutation
// arrays, counts and swap totals are left to the caller. The summation plan stays valid, because
// it follows storage order and not position.
void SwapRowsCols(int r1, int r2, int c1, int c2) {
  // Elements keep their records; each one of the moved rows (columns) is
  // taken out of its column (row) list and put back in sorted order.
  if (r1 != r2) {
    MatElement* a = gMat.headers[r1].nextInRow;
    MatElement* b = gMat.headers[r2].nextInRow;
    // Both rows leave their column lists before either is renumbered, so no list is ever searched
    // while holding an element whose row is out of order. The walk stays intact because unlinking
    // changes only nextInCol.
    for (MatElement* e = a; e != nullptr; e = e->nextInRow) UnlinkFromCol(e, e->col);
    for (MatElement* e = b; e != nullptr; e = e->nextInRow) UnlinkFromCol(e, e->col);
    gMat.headers[r1].nextInRow = b;
    gMat.headers[r2].nextInRow = a;
    for (MatElement* e = b; e != nullptr; e = e->nextInRow) {
      e->row = r1;
      InsertInCol(e, e->col);
    }
    for (MatElement* e = a; e != nullptr; e = e->nextInRow) {
      e->row = r2;
      InsertInCol(e, e->col);
    }
  }
  if (c1 != c2) {
    MatElement* a = gMat.headers[c1].nextInCol;
    MatElement* b = gMat.headers[c2].nextInCol;
    for (MatElement* e = a; e != nullptr; e = e->nextInCol) UnlinkFromRow(e, e->row);
    for (MatElement* e = b; e != nullptr; e = e->nextInCol) UnlinkFromRow(e, e->row);
    gMat.headers[c1].nextInCol = b;
    gMat.headers[c2].nextInCol = a;
    for (MatElement* e = b; e != nullptr; e = e->nextInCol) {
      e->col = c1;
      InsertInRow(e, e->row);
    }
    for (MatElement* e = a; e != nullptr; e = e->nextInCol) {
      e->col = c2;
      InsertInRow(e, e->row);
    }
  }
}

// Overwrites every value, including factors or a solution left there. With 2.0 in cell0 and extras
// 0.5 and 0.25, the value becomes 2.75. Headers are summed the same way, which gives the
// right-hand side.
int copy_perm_matrix() {
  if (gMat.headers == nullptr) return 1;
  // Each entry's value is its first cell plus its extra cells newest first,
  // the order the lists always summed in.
  const SumPlan& plan = CurrentSumPlan();
  const int* count = plan.extraCounts.data();
  double* const* extra = plan.extras.data();
  ForEachEntry([&count, &extra](MatElement* e) {
    double v = e->cell0;
    for (int n = *count++; n > 0; --n) v += **extra++;
    e->value = v;
  });
  // Both cursors must end exactly at the end of the plan; otherwise the walk and the plan disagree
  // on the entries.
  assert(count == plan.extraCounts.data() + plan.extraCounts.size());
  assert(extra == plan.extras.data() + plan.extras.size());
  return 1;
}

// Leaves value and the imaginary parts alone. It also removes the 1.0 marks that IndxCl set, which
// would otherwise be summed as real contributions.
void MatClearCells() {
  if (gMat.headers == nullptr) return;
  ForEachEntry([](MatElement* e) { e->cell0 = 0.0; });
  for (CellBlock* b = FirstCellBlock(); b != nullptr; b = b->next) {
    const int n = (b == LastCellBlock()) ? gMat.cellFill : kMatBlockSize;
    for (int i = 0; i < n; ++i) b->c[i].re = 0.0;
  }
}

void MatClearComplexCells() {
  if (gMat.headers == nullptr) return;
  ForEachEntry([](MatElement* e) { e->cell0 = e->value = 0.0; });
  for (CellBlock* b = FirstCellBlock(); b != nullptr; b = b->next) {
    const int n = (b == LastCellBlock()) ? gMat.cellFill : kMatBlockSize;
    for (int i = 0; i < n; ++i) b->c[i].re = b->c[i].im = 0.0;
  }
}

// Adds into cell0 and value in place and does not clear the extra cells. A second call without
// MatClearComplexCells and a new load would therefore count the extras twice.
void MatSumComplexCells() {
  if (gMat.headers == nullptr) return;
  const SumPlan& plan = CurrentSumPlan();
  const int* count = plan.extraCounts.data();
  double* const* extra = plan.extras.data();
  ForEachEntry([&count, &extra](MatElement* e) {
    double re = e->cell0, im = e->value;
    for (int n = *count++; n > 0; --n) {
      // The plan points at re, and c[1] reaches im because it directly follows re in MatCell; keep
      // those two fields adjacent.
      const double* c = *extra++;
      re += c[0];
      im += c[1];
    }
    e->cell0 = re;
    e->value = im;
  });
  assert(count == plan.extraCounts.data() + plan.extraCounts.size());
  assert(extra == plan.extras.data() + plan.extras.size());
}

// Also used by MatSetup on whatever a failed set-up left behind. The hooks, nominalRun and the
// timing fields keep their values.
void MatFree() {
  int** arrays[] = {&gMat.rowCount, &gMat.colCount, &gMat.diagGiven, &gMat.rowOfPos,
                    &gMat.posOfRow, &gMat.colOfPos, &gMat.posOfCol};
  for (int** a : arrays) {
    MemFree(*a);
    *a = nullptr;
  }
  MemFree(gMat.headers);
  gMat.headers = nullptr;
  for (ElementBlock* b = FirstElemBlock(); b != nullptr;) {
    ElementBlock* next = b->next;
    MemFree(b);
    b = next;
  }
  for (CellBlock* b = FirstCellBlock(); b != nullptr;) {
    CellBlock* next = b->next;
    MemFree(b);
    b = next;
  }
  gMat.firstElementBlock = gMat.lastElementBlock = nullptr;
  gMat.firstCellBlock = gMat.lastCellBlock = nullptr;
  // Drops the stored cell addresses along with the blocks they pointed into, and leaves the plan
  // stale.
  gPlan = SumPlan();
  ++gHandOutSerial;
  gMat.size = 0;
  gMat.rowSwaps = gMat.colSwaps = 0;
  gMat.reservedTerms = gMat.elementCount = gMat.elementFill = 0;
  gMat.extraCellCount = gMat.cellFill = 0;
  gMat.percentSparsity = 0.0;
  gMat.cellFetchCount = 0;
  gMat.opCount = 0;
}

// Trims spaces, tabs and newlines at both ends in place. The result counts the terminator: "  ab "
// becomes "ab" and returns 3, an all-blank text returns 1, and null returns 0.
int TrimBlanks(char* text) {
  if (text == nullptr) return 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  std::size_t len = std::strlen(text);
  std::size_t start = 0;
  while (start < len && blank(text[start])) ++start;
  while (len > start && blank(text[len - 1])) --len;
  const std::size_t n = len - start;
  // Source and target overlap when leading blanks are removed, which memmove allows and memcpy
  // does not.
  std::memmove(text, text + start, n);
  text[n] = '\0';
  return static_cast<int>(n) + 1;
}
