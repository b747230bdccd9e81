// LU factorisation and solution of the sparse circuit matrix.
#include "simulator/matrix/lu.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/sampled_timer.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"

namespace {

double HeaderValue(int index) { return gMat.headers[index].value; }

// The diagonal element at position w (row and column position w), null
// when the matrix has none there.
MatElement* DiagonalAt(int w) {
  for (MatElement* e = gMat.headers[w].nextInCol; e != nullptr && e->row <= w; e = e->nextInCol)
    if (e->row == w) return e;
  return nullptr;
}

// The element at external (rowOfPos[i], colOfPos[i]), null for the dummy.
// The position arrays are each other's inverses, so that element sits at
// position (i, i): the pivot is the diagonal of column list i.
[[gnu::always_inline]] inline MatElement* PivotAt(int i) {
  if (gMat.rowOfPos[i] <= 1 || gMat.colOfPos[i] <= 1) return nullptr;
  for (MatElement* e = gMat.headers[i].nextInCol; e != nullptr; e = e->nextInCol)
    if (e->row == i) return e;
  return nullptr;
}

// Target of the pair (l in column i at row r, u in row i at column c).
MatElement* FindTarget(MatElement* l, MatElement* u) {
  const int r = l->row;
  const int c = u->col;
  if (c > r) {
    MatElement* t = u;
    while (t != nullptr && t->row < r) t = t->nextInCol;
    return (t != nullptr && t->row == r) ? t : nullptr;
  }
  MatElement* t = l;
  while (t != nullptr && t->col < c) t = t->nextInRow;
  return (t != nullptr && t->col == c) ? t : nullptr;
}

// The remaining diagonal pivot candidates ordered by Markowitz product and
// then by position, so that the search takes the same pivot as a scan of
// all positions in order (the first smallest product that passes the
// threshold) without visiting every position at every step. A position
// leaves the queue before its counts change and comes back after.
class PivotQueue {
 public:
  // n 0: no queue (a factorisation in the kept order), nothing allocated.
  PivotQueue(int n, const std::vector<MatElement*>& diag)
      : diag_(diag), key_(n > 0 ? n + 1 : 0, 0), queued_(n > 0 ? n + 1 : 0, 0) {}
  void Add(int w, long long product) {
    Remove(w);
    if (diag_[w] == nullptr) return;
    key_[w] = product;
    queued_[w] = 1;
    queue_.insert({product, w});
  }
  void Remove(int w) {
    if (!queued_[w]) return;
    queue_.erase({key_[w], w});
    queued_[w] = 0;
  }
  // The first candidate whose diagonal passes the threshold; 0 when none.
  int Best(double threshold, long long limit) const {
    for (const auto& [product, w] : queue_) {
      if (product >= limit) break;
      if (std::fabs(diag_[w]->value) >= threshold) return w;
    }
    return 0;
  }

 private:
  const std::vector<MatElement*>& diag_;
  std::vector<long long> key_;  // the position's product while queued
  std::vector<char> queued_;
  std::set<std::pair<long long, int>> queue_;
};

SampledTimer gFactorTimer;
SampledTimer gSolveTimer;

void AddLuTime(SampledTimer& timer) {
  const double seconds = timer.End();
  if (gMat.nominalRun) gMat.luSeconds += seconds;
}

}  // namespace

int DCDcmp(int reorder, int report) {
  gFactorTimer.Begin();
  const int n = gMat.size;
  const double pivtol = gOptions.pivtol;
  const double pivrel = gOptions.pivrel;
  int* rowCount = gMat.rowCount;
  int* colCount = gMat.colCount;

  // While reordering, the diagonal of every position is kept at hand: the
  // pivot search looks at all remaining diagonals at every step, and
  // finding each one in its column would make the search quadratic in the
  // column lengths as well as in N.
  // A factorisation in the kept order needs neither; it makes neither.
  std::vector<MatElement*> diag;
  std::unique_ptr<PivotQueue> queue;  // used only while reordering
  if (reorder == 1) {
    diag.assign(static_cast<std::size_t>(n) + 1, nullptr);
    queue = std::make_unique<PivotQueue>(n, diag);
  }
  auto product = [&](int w) {
    return static_cast<long long>(colCount[w] - 1) * static_cast<long long>(rowCount[w] - 1);
  };
  if (reorder == 1) {
    for (int k = 2; k <= n; ++k) diag[k] = DiagonalAt(k);
    for (int k = 2; k <= n; ++k) {
      int rc = 0, cc = 0;
      for (MatElement* e = gMat.headers[k].nextInRow; e != nullptr; e = e->nextInRow) ++rc;
      for (MatElement* e = gMat.headers[k].nextInCol; e != nullptr; e = e->nextInCol) ++cc;
      rowCount[k] = rc;
      colCount[k] = cc;
    }
    for (int k = 2; k <= n; ++k) queue->Add(k, product(k));
  }

  for (int i = 2; i <= n - 1; ++i) {
    if (reorder == 1) {
      double colmax = 0.0;
      for (MatElement* e = gMat.headers[i].nextInCol; e != nullptr; e = e->nextInCol)
        if (e->row >= i && std::fabs(e->value) > colmax) colmax = std::fabs(e->value);
      if (colmax <= pivtol) {
        if (report == 1) ReportSingular(i, colmax);
        return DCD_SINGULAR;
      }
      const double threshold = std::max(pivtol, pivrel * colmax);
      long long best = 2000000000LL;
      int pr = queue->Best(threshold, best);
      int pc = pr;
      if (pr == 0) {
        bool done = false;
        for (int r = i; r <= n && !done; ++r) {
          for (MatElement* e = gMat.headers[r].nextInRow; e != nullptr; e = e->nextInRow) {
            if (e->col < i || std::fabs(e->value) < threshold) continue;
            // Both counts are those of the candidate's row position.
            const long long product =
                static_cast<long long>(colCount[r] - 1) * static_cast<long long>(rowCount[r] - 1);
            if (product < best) {
              best = product;
              pr = r;
              pc = e->col;
              if (product <= 0) {
                done = true;
                break;
              }
            }
          }
        }
      }
      if (pr == 0) {
        SendMessageHelpID(__FILE__, __LINE__, 503);
        SimError(0, "Pivot not in DCDcmp");
        return DCD_SINGULAR;
      }
      if (pr > i) {
        std::swap(gMat.rowOfPos[pr], gMat.rowOfPos[i]);
        gMat.posOfRow[gMat.rowOfPos[pr]] = pr;
        gMat.posOfRow[gMat.rowOfPos[i]] = i;
        ++gMat.rowSwaps;
        std::swap(rowCount[pr], rowCount[i]);
      }
      if (pc > i) {
        std::swap(gMat.colOfPos[pc], gMat.colOfPos[i]);
        gMat.posOfCol[gMat.colOfPos[pc]] = pc;
        gMat.posOfCol[gMat.colOfPos[i]] = i;
        ++gMat.colSwaps;
        std::swap(colCount[pc], colCount[i]);
      }
      queue->Remove(i);
      queue->Remove(pr);
      queue->Remove(pc);
      if (pr > i || pc > i) {
        SwapRowsCols(pr, i, pc, i);
        // Only the rows and columns at positions i, pr and pc moved.
        diag[i] = DiagonalAt(i);
        diag[pr] = DiagonalAt(pr);
        diag[pc] = DiagonalAt(pc);
        if (pr > i) queue->Add(pr, product(pr));
        if (pc > i && pc != pr) queue->Add(pc, product(pc));
      }
    }

    MatElement* p = PivotAt(i);
    if (p == nullptr || std::fabs(p->value) < pivtol) return DCD_SINGULAR;
    const double pivot = p->value;

    // The counts of every row below the pivot and every column right of it
    // change (fill-ins included): those positions leave the queue meanwhile.
    if (reorder == 1) {
      for (MatElement* l = p->nextInCol; l != nullptr; l = l->nextInCol) queue->Remove(l->row);
      for (MatElement* u = p->nextInRow; u != nullptr; u = u->nextInRow) queue->Remove(u->col);
    }
    for (MatElement* l = p->nextInCol; l != nullptr; l = l->nextInCol) {
      const int r = l->row;
      l->value /= pivot;
      for (MatElement* u = p->nextInRow; u != nullptr; u = u->nextInRow) {
        MatElement* t = FindTarget(l, u);
        if (t == nullptr) {
          // A fill-in is no reserved diagonal of the circuit: keep the flag.
          const int given = (r == u->col) ? gMat.diagGiven[r] : 0;
          if (Reserve(r, u->col) == 0) return DCD_NO_MEMORY;
          if (r == u->col) gMat.diagGiven[r] = given;
          t = FindTarget(l, u);
          if (t == nullptr) return DCD_NO_MEMORY;
          if (reorder == 1 && r == u->col) diag[r] = t;
        }
        t->value -= u->value * l->value;
      }
      if (reorder == 1) --rowCount[r];
    }
    if (reorder == 1) {
      for (MatElement* u = p->nextInRow; u != nullptr; u = u->nextInRow) --colCount[u->col];
      for (MatElement* l = p->nextInCol; l != nullptr; l = l->nextInCol) queue->Add(l->row, product(l->row));
      for (MatElement* u = p->nextInRow; u != nullptr; u = u->nextInRow) queue->Add(u->col, product(u->col));
    }
  }

  if (reorder == 1) {
    if (MatHandOutCells() == 0) return DCD_NO_MEMORY;
    const double nn = static_cast<double>(n) * static_cast<double>(n);
    gMat.percentSparsity = (1.0 - gMat.elementCount / nn) * 100.0;
    int ops = 0;
    for (int k = 2; k <= n - 1; ++k) ops += rowCount[k] + (rowCount[k] + 1) * (colCount[k] - 1);
    gMat.opCount = ops;
  } else if (n > 1) {
    MatElement* p = PivotAt(n);
    const double v = (p == nullptr) ? 0.0 : p->value;
    if (std::fabs(v) < pivtol) {
      if (report == 1) ReportSingular(n, v);
      return DCD_SINGULAR;
    }
  }
  AddLuTime(gFactorTimer);
  return reorder == 1 ? DCD_NEW_ORDER : DCD_OLD_ORDER;
}

int SolveReal() {
  const int n = gMat.size;
  if (n <= 1) return 1;
  gSolveTimer.Begin();
  const int* rowOfPos = gMat.rowOfPos;
  MatElement* h = gMat.headers;
  for (int i = 2; i <= n; ++i) {
    double sum = 0.0;
    for (MatElement* e = h[i].nextInRow; e != nullptr && e->col < i; e = e->nextInRow)
      sum += e->value * HeaderValue(rowOfPos[e->col]);
    h[rowOfPos[i]].value -= sum;
  }
  for (int i = n; i >= 2; --i) {
    double sum = 0.0;
    MatElement* pivot = nullptr;
    for (MatElement* e = h[i].nextInRow; e != nullptr; e = e->nextInRow) {
      if (e->col == i) pivot = e;
      else if (e->col > i) sum += e->value * HeaderValue(rowOfPos[e->col]);
    }
    h[rowOfPos[i]].value -= sum;
    if (pivot == nullptr || pivot->value == 0.0) return 0;
    h[rowOfPos[i]].value /= pivot->value;
  }
  AddLuTime(gSolveTimer);
  return 1;
}

int SolveTransposed() {
  const int n = gMat.size;
  if (n <= 1) return 1;
  const int* colOfPos = gMat.colOfPos;
  MatElement* h = gMat.headers;
  for (int i = 2; i <= n; ++i) {
    double sum = 0.0;
    MatElement* pivot = nullptr;
    for (MatElement* e = h[i].nextInCol; e != nullptr && e->row <= i; e = e->nextInCol) {
      if (e->row == i) pivot = e;
      else sum += e->value * HeaderValue(colOfPos[e->row]);
    }
    h[colOfPos[i]].value -= sum;
    // A zero pivot was already refused by the factorisation and SolveReal.
    if (pivot != nullptr && pivot->value != 0.0) h[colOfPos[i]].value /= pivot->value;
  }
  for (int i = n - 1; i >= 2; --i) {
    double sum = 0.0;
    for (MatElement* e = h[i].nextInCol; e != nullptr; e = e->nextInCol)
      if (e->row > i) sum += e->value * HeaderValue(colOfPos[e->row]);
    h[colOfPos[i]].value -= sum;
  }
  return 1;
}

void FactorComplex() {
  const int n = gMat.size;
  const double pivtol = gOptions.pivtol;
  for (int i = 2; i <= n - 1; ++i) {
    MatElement* p = PivotAt(i);
    if (p == nullptr) continue;  // cannot happen after a successful DC factorisation
    double pre = p->cell0, pim = p->value;
    if (std::fabs(pre) + std::fabs(pim) < pivtol) {
      pre = pivtol;
      pim = 0.0;
    }
    const double mag2 = pre * pre + pim * pim + 1e-60;
    for (MatElement* l = p->nextInCol; l != nullptr; l = l->nextInCol) {
      const double lre = (l->cell0 * pre + l->value * pim) / mag2;
      const double lim = (l->value * pre - l->cell0 * pim) / mag2;
      l->cell0 = lre;
      l->value = lim;
      for (MatElement* u = p->nextInRow; u != nullptr; u = u->nextInRow) {
        MatElement* t = FindTarget(l, u);
        if (t == nullptr) continue;
        t->cell0 -= u->cell0 * lre - u->value * lim;
        t->value -= u->cell0 * lim + u->value * lre;
      }
    }
  }
}

void ReportSingular(int position, double value) {
  // After exchanges the step position holds another unknown than the one
  // with that index: name the unknown of the pivot column at that position.
  int k = position;
  if (gMat.colOfPos != nullptr && position >= 0 && position <= gMat.size)
    k = gMat.colOfPos[position];
  char name[300];
  if (k <= gVarCounts.userNodes) {
    std::snprintf(name, sizeof name, "node %s", NodeName(k));
  } else if (k <= gVarCounts.nodeUnknowns) {
    std::snprintf(name, sizeof name, " branch %d", k);
  } else {
    assert(gMat.branchOwnerName != nullptr);
    const char* owner = gMat.branchOwnerName(k);
    std::snprintf(name, sizeof name, "device %s", owner != nullptr ? owner : "");
  }
  if (value == 0.0) {
    SendMessageHelpID(__FILE__, __LINE__, -504);
    SimError(0, "The circuit matrix is singular and cannot be solved.\n");
    ToOutFile("         The diagonal entry for %s is 0.\n", name);
    ToOutFile("         Normally, this is due to floating nodes and is caught by the\n");
    ToOutFile("         topology check during readin.  Somehow this got by the topology\n");
    ToOutFile("         check.  Please check your circuit for floating nodes and/or\n");
    ToOutFile("          zero resistance loops.\n");
    return;
  }
  SendMessageHelpID(__FILE__, __LINE__, -505);
  SimError(0, "The circuit matrix is too close to being singular to solve.\n");
  const char* v = NumToText(value, 0, 2);
  const char* inv = NumToText(1.0 / value, 0, 2);
  ToOutFile("         The diagonal entry for %s is %s which is too close to 0.\n", name, v);
  ToOutFile("         There are two main causes of a singular matrix:\n");
  ToOutFile("         1) A path ending at %s has a large gain, of the order of %s. Or,\n", name, inv);
  ToOutFile("         2) %s has a very high impedance to ground, of the order of\n", name);
  ToOutFile("            %s ohms.  The readin does a topology check for nodes that\n", inv);
  ToOutFile("            float, but it cannot catch nodes which almost float\n");
}
