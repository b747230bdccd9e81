// Coupled transmission lines.
#include "simulator/devices/coupled_lines.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstddef>
#include <utility>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/transmission_line.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/transmission_line_lines.h"

// Turns each set of transmission lines tied together by K devices into independent modal lines
// plus auxiliary sources that convert between physical and modal port quantities.
// CoupledGroupBuild must run first: it picks the leaders, numbers the members and allocates the
// group matrices that the leader owns. CoupledLinesDecouple then fills L and C, finds the
// transform T and writes modal values and source expressions back into the line records. It may
// run again on the same groups, because the physical values are kept beside the modal ones. The
// linear algebra at the end serves these steps, uses 1-based indices, and counts its live
// allocations in the global below.
DenseCounters gDenseCounters;

namespace {

constexpr int kHelpTooMany = 1410;
constexpr int kHelpRlgc = 1411;
constexpr int kHelpLength = 1412;
constexpr int kHelpDecouple = 1413;
constexpr int kHelpNegative = 1414;
constexpr int kHelpInternal = 1415;
// Relative to the largest diagonal element in IsDiagonal and to the eigenvalue in EigenCheck, but
// an absolute bound on imaginary parts.
constexpr double kDiagonalTolerance = 1e-5;
constexpr int kJacobiSweeps = 60;

// Reports and leaves through AbortToRunLoop, so code after a call may rely on the tested
// condition. The file and line sent with the help ID are those of this helper, not of the caller.
template <typename... A>
[[noreturn]] void Fail(int help, unsigned flags, const char* format, A... args) {
  SendMessageHelpID(__FILE__, __LINE__, help);
  SimError(SE_ABORT | flags, format, args...);
  AbortToRunLoop(1);
}

const char* NameOf(const TLineRec* t) { return t->head.name ? t->head.name : ""; }

// Valid only for records of the T list: the cast relies on the device header being the first part
// of a TLineRec.
TLineRec* Line(DeviceRec* d) { return reinterpret_cast<TLineRec*>(d); }

// The two lines a K device couples, or false when it couples none (an
// inductor coupling, or a name the fix-up could not resolve).
bool KLines(DeviceRec* d, TLineRec** a, TLineRec** b) {
  auto* k = reinterpret_cast<CouplingRec*>(d);
  if (k->kind != kCouplingLines || k->lineCount < 2) return false;
  STEntry* e0 = k->lines[0];
  STEntry* e1 = k->lines[1];
  // An entry without a value names no line record, so the K device is skipped rather than
  // dereferenced.
  if (e0 == nullptr || e1 == nullptr || e0->value == nullptr || e1->value == nullptr) return false;
  *a = static_cast<TLineRec*>(e0->value);
  *b = static_cast<TLineRec*>(e1->value);
  return true;
}

// An expression takes precedence over the stored number, so code that writes `value` must also
// drop `expr` or the write has no effect.
double CellValue(const ParamValue& p) { return p.expr ? EvalExp(p.expr, 0, nullptr, nullptr) : p.value; }

// Temporary matrices and vectors of one decoupling, freed also when an
// abort unwinds through it.
struct Work {
  int n;
  std::vector<double**> matrices;
  explicit Work(int size) : n(size) {}
  // The matrix belongs to this Work and is valid until the Work goes out of scope; callers must
  // not free it.
  double** Matrix() {
    matrices.push_back(DenseMatrix(1, n, 1, n));
    return matrices.back();
  }
  ~Work() {
    for (double** m : matrices) DenseMatrixFree(m, 1, n, 1);
  }
  // A copy would free the same matrices a second time.
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
};

void Zero(double** m, int n) {
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) m[i][j] = 0.0;
}

// The physical L (which 0) or C (which 1) of a member. The cell holds the
// modal value after a decoupling; the physical value and its expression are
// kept aside so that a later set-up starts again from them. A cell that
// holds something else than the modal value written last (an expression, a
// value copied again from the model) is a new physical value.
double PhysicalValue(TLineRec* t, int which) {
  // Example: L is 300 and decoupling writes 360 into the cell. The next set-up finds 360 equal to
  // modalL and returns the saved 300; had the model written 280 there, that would differ and
  // become the new physical value. The exact comparison works because the cell was assigned from
  // the modal field itself.
  ParamValue& cell = t->cell[which == 0 ? kTlL : kTlC];
  const double modal = which == 0 ? t->modalL : t->modalC;
  ExpRecord*& savedExpr = t->physExpr[which];
  double& saved = t->phys[which];
  if (cell.expr != nullptr) {
    ExpRelease(savedExpr);
    // Ownership of the expression moves from the cell to physExpr, so the cell can later be
    // overwritten with a plain number without losing it.
    savedExpr = cell.expr;
    cell.expr = nullptr;
    saved = EvalExp(savedExpr, 0, nullptr, nullptr);
  } else if (!t->decoupled || cell.value != modal) {
    savedExpr = ExpRelease(savedExpr);
    saved = cell.value;
  } else if (savedExpr != nullptr) {
    // The cell still holds the modal value, so the kept expression is evaluated again to pick up
    // parameters that changed since the last set-up.
    saved = EvalExp(savedExpr, 0, nullptr, nullptr);
  }
  return saved;
}

// Matrices L and C of a group from its members and K devices.
void CoupledMatricesBuild(TLineRec* leader, std::vector<TLineRec*>& members) {
  // Must run before modalL and modalC are reassigned, since PhysicalValue compares the cells with
  // the previous modal values.
  CoupledGroup* g = leader->group;
  const int n = g->n;
  for (TLineRec* t : members) {
    if (t->kind != kTlKindRLGC) Fail(kHelpRlgc, 0, "Must use RLGC parameters for coupling %s", NameOf(t));
    // The lengths are compared exactly, after evaluating any expressions; one modal transform
    // describes the whole group only if its lines run side by side over the same length.
    if (CellValue(t->cell[kTlLen]) != CellValue(leader->cell[kTlLen]))
      Fail(kHelpLength, 0, "Length of %s must equal length of %s for coupling", NameOf(t), NameOf(leader));
  }
  Zero(g->l, n);
  Zero(g->c, n);
  // Pairs without a K device keep the zeros set above. If two K devices couple the same pair, the
  // later one in the list overwrites the earlier.
  for (DeviceRec* d = GetHeads('K'); d != nullptr; d = d->link) {
    TLineRec *a, *b;
    if (!KLines(d, &a, &b) || a->leader != leader || b->leader != leader) continue;
    auto* k = reinterpret_cast<CouplingRec*>(d);
    const int i = a->groupIndex, j = b->groupIndex;
    const double lm = CellValue(k->mutualL);
    // Off-diagonal elements of a capacitance matrix are negative, so the sign the user gave is
    // ignored.
    const double cm = -std::fabs(CellValue(k->mutualC));
    g->l[i][j] = g->l[j][i] = lm;
    g->c[i][j] = g->c[j][i] = cm;
  }
  for (TLineRec* t : members) {
    const int i = t->groupIndex;
    g->l[i][i] = PhysicalValue(t, 0);
    // The diagonal is the line's own capacitance plus the magnitudes of its couplings. With C =
    // 100 and one mutual of 10 the row becomes 110, -10. For positive own values this keeps the
    // matrix positive definite, which the Cholesky step in EigenVectors needs.
    double c = PhysicalValue(t, 1);
    for (int j = 1; j <= n; ++j)
      if (j != i) c += std::fabs(g->c[i][j]);
    g->c[i][i] = c;
  }
}

// The members of a leader's group in T-list order.
std::vector<TLineRec*> Members(TLineRec* leader) {
  // CoupledGroupBuild numbers lines in this same order, so element k is the member with groupIndex
  // k + 1.
  std::vector<TLineRec*> out;
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link)
    if (Line(d)->leader == leader) out.push_back(Line(d));
  return out;
}

// The expression of one auxiliary source: sum of gains[k] * input k, with n
// inputs made by `input`(k).
template <typename F>
void SetAuxExpression(DeviceRec* src, int letter, int n, const double* gains, F input) {
  if (src == nullptr) return;
  // The new expression is made before the old one is released, so a failure here leaves the source
  // as it was.
  ExpRecord* e = ExpLinear(n, gains);
  if (e == nullptr) Fail(kHelpInternal, 0, "%s", "Out of Memory");
  ExpRecord** slot = letter == 'E' ? &reinterpret_cast<VcvsRec*>(src)->expr : &reinterpret_cast<VccsRec*>(src)->expr;
  *slot = ExpRelease(*slot);
  *slot = e;
  // Input k must match gains[k]; the dimension is set afterwards to the same n so that the
  // evaluation covers exactly these inputs.
  for (int k = 0; k < n; ++k) *CtrlSrcVariable(src, letter, k) = input(k);
  if (letter == 'E')
    reinterpret_cast<VcvsRec*>(src)->dimension = n;
  else
    reinterpret_cast<VccsRec*>(src)->dimension = n;
}

// The controlling inputs: a port's modal node pair (voltage), the current
// through a member's series source at that port.
ExpVariable ModalPortVoltage(TLineRec* self, TLineRec* member, int port) {
  // Starts from the source's own first input so that fields not set below keep their contents.
  ExpVariable v = *CtrlSrcVariable(port == 0 ? self->auxEA : self->auxEB, 'E', 0);
  const auto* d = reinterpret_cast<const TLineDevice*>(member);
  v.kind = kVarVoltage;
  v.node1 = d->spare[port];
  v.node2 = member->nodes[port == 0 ? 1 : 3];
  v.device = nullptr;
  return v;
}
// The current of a member's series source at a port: as the reader made
// it, the member's own G source is controlled by it (its first input). Taken
// once, before any source is rewritten.
ExpVariable PortCurrent(TLineRec* member, int port) {
  DeviceRec* g = port == 0 ? member->auxGA : member->auxGB;
  ExpVariable v = *CtrlSrcVariable(g, 'G', 0);
  // After a decoupling, the first input of the G source is the current of the group's first
  // member, not of this one. The source noted the first time is therefore used from then on.
  if (!member->decoupled) {
    member->portSource[port] = v.device;
    member->portSourceText[port] = v.text;
  }
  v.kind = kVarCurrent;
  v.device = member->portSource[port];
  v.text = member->portSourceText[port];
  v.length = static_cast<std::uint8_t>(v.text != nullptr ? std::strlen(v.text) : 0);
  v.node1 = v.node2 = 0;
  return v;
}

// Mode k is carried by the member with groupIndex k. Example with two equal lines, L = 300 and 60
// mutual, C matrix 110 and -10: T has entries of magnitude 0.707, the modes get L = 360, C = 100
// and L = 240, C = 120, and the eigenvalues 36000 and 28800 are the products L times C.
void DecoupleGroup(TLineRec* leader) {
  CoupledGroup* g = leader->group;
  const int n = g->n;
  std::vector<TLineRec*> members = Members(leader);
  CoupledMatricesBuild(leader, members);
  Work work(n);
  // The product L C serves only to verify the result; EigenVectors works from L and C separately.
  MatMultiply(g->l, n, n, g->c, n, n, g->p);
  EigenVectors(g->l, g->c, n, g->wr, g->wi, g->t);
  if (EigenCheck(g->p, n, g->wr, g->wi, g->t) != 0)
    Fail(kHelpDecouple, 0, "%s", "Can't decouple transmission lines");
  double** lm = work.Matrix();
  if (!ModalTransform(g->l, n, g->t, lm, 1))
    Fail(kHelpDecouple, 0, "Can't decouple L for group containing %s", NameOf(leader));
  for (TLineRec* t : members) {
    t->modalL = lm[t->groupIndex][t->groupIndex];
    // A negative modal value would make the square roots below invalid.
    if (t->modalL < 0) Fail(kHelpNegative, 0, "Decoupling %s results in negative inductance", NameOf(t));
  }
  double** cm = work.Matrix();
  if (!ModalTransform(g->c, n, g->t, cm, 2))
    Fail(kHelpDecouple, 0, "Can't decouple C for group containing %s", NameOf(leader));
  for (TLineRec* t : members) {
    t->modalC = cm[t->groupIndex][t->groupIndex];
    if (t->modalC < 0) Fail(kHelpNegative, 0, "Decoupling %s results in negative capacitance", NameOf(t));
  }

  // The currents of all members are collected before the loop below sets `decoupled` and rewrites
  // the G sources they are read from. CoupledGroupBuild has limited the group to kCoupledGroupMax
  // lines, which bounds this array and the gain arrays.
  ExpVariable currents[kCoupledGroupMax][2];
  for (std::size_t k = 0; k < members.size(); ++k)
    for (int port = 0; port < 2; ++port) currents[k][port] = PortCurrent(members[k], port);
  for (TLineRec* t : members) {
    ParamValue* c = t->cell;
    // No expression is lost here: PhysicalValue has already moved it out of the cell.
    c[kTlL] = ParamValue{t->modalL, nullptr};
    c[kTlC] = ParamValue{t->modalC, nullptr};
    t->decoupled = 1;
    // The square root of L C is the delay per unit length, hence the factor of the length. In
    // ideal mode the length is not applied.
    double td = std::sqrt(t->modalL * t->modalC);
    if (t->mode != kTlModeIdeal) td *= CellValue(c[kTlLen]);
    // Left in place, these expressions would override the numbers written next.
    c[kTlZ0].expr = ExpRelease(c[kTlZ0].expr);
    c[kTlTD].expr = ExpRelease(c[kTlTD].expr);
    c[kTlZ0].value = t->modalC > 0 ? std::sqrt(t->modalL / t->modalC) : 0.0;
    c[kTlTD].value = td;

    // Physical port voltages V = T Vm: the series source of member e at a
    // port gives sum_k T[e][k] Vm_k - Vm_e. Modal currents Im = T' I: the
    // shunt source draws I_e - sum_k T[k][e] I_k from the modal port.
    const int e = t->groupIndex;
    double a[kCoupledGroupMax], b[kCoupledGroupMax];
    for (int k = 1; k <= n; ++k) {
      a[k - 1] = g->t[e][k];
      b[k - 1] = -g->t[k][e];
    }
    // The source stands in series with the line's own modal port, so that port's voltage is taken
    // off. For the two-line example the first member gets a = -0.293, 0.707 and b = 0.293, -0.707.
    // If T were the identity, both sources would be zero.
    a[e - 1] -= 1.0;
    b[e - 1] += 1.0;
    for (int port = 0; port < 2; ++port) {
      SetAuxExpression(port == 0 ? t->auxEA : t->auxEB, 'E', n, a,
                       [&](int k) { return ModalPortVoltage(t, members[static_cast<std::size_t>(k)], port); });
      SetAuxExpression(port == 0 ? t->auxGA : t->auxGB, 'G', n, b,
                       [&](int k) { return currents[k][port]; });
    }
  }
}

// Cyclic Jacobi rotations of a symmetric matrix a (1-based): eigenvalues on
// the diagonal of a, eigenvectors in the columns of v. False when it did not
// converge.
bool JacobiEigen(double** a, int n, double** v) {
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) v[i][j] = i == j ? 1.0 : 0.0;
  for (int sweep = 0; sweep < kJacobiSweeps; ++sweep) {
    double off = 0.0, diag = 0.0;
    for (int i = 1; i <= n; ++i) {
      diag += a[i][i] * a[i][i];
      for (int j = i + 1; j <= n; ++j) off += a[i][j] * a[i][j];
    }
    // Sums of squares are compared, so 1e-30 means off-diagonal elements about 1e-15 of the
    // diagonal, near double precision. The test comes before the sweep, so a matrix that is
    // already diagonal returns with v as the identity.
    if (off <= 1e-30 * diag || off == 0.0) return true;
    for (int p = 1; p < n; ++p) {
      for (int q = p + 1; q <= n; ++q) {
        if (a[p][q] == 0.0) continue;
        // t is the smaller root of t*t + 2*theta*t - 1 = 0, which keeps the rotation within 45
        // degrees and the iteration stable. For the matrix 2, 1, 1, 2: theta = 0, t = 1, c = s =
        // 0.707, and the diagonal becomes 1 and 3.
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 1; k <= n; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        // The row pass works on the result of the column pass; together they form J' A J, which
        // keeps the matrix symmetric and makes element (p, q) vanish.
        for (int k = 1; k <= n; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 1; k <= n; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  return false;
}

}  // namespace

// --- groups ------------------------------------------------------------------------------

int GroupPosition(const TLineRec* line) {
  // Gives the list index, or -1 for a line that is not in the T list. The earlier of two leaders
  // wins a merge, so a group's leader is its first member in the list.
  int pos = 0;
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link, ++pos)
    if (Line(d) == line) return pos;
  return -1;
}

TLineRec* CoupledGroupLeader(TLineRec* line) { return line->leader ? line->leader : line; }
int CoupledGroupSize(const TLineRec* line) { return line->couplingCount; }

void CoupledGroupBuild() {
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) {
    TLineRec* t = Line(d);
    // Must come before the resets below: the release tests leader, couplingCount and group to
    // decide whether the line owns matrices.
    CoupledGroupFree(t);
    t->leader = t;
    t->couplingCount = 0;
    t->couplingFirst = 0;
    t->groupIndex = 0;
    t->group = nullptr;
  }
  for (DeviceRec* d = GetHeads('K'); d != nullptr; d = d->link) {
    TLineRec *a, *b;
    if (!KLines(d, &a, &b)) continue;
    TLineRec* la = a->leader;
    TLineRec* lb = b->leader;
    // Merging relabels every line of both groups. Example: K1 couples T2 and T3, giving both the
    // leader T2; K2 then couples T1 and T2, and all three end with leader T1.
    TLineRec* pick = GroupPosition(la) <= GroupPosition(lb) ? la : lb;
    for (DeviceRec* x = GetHeads('T'); x != nullptr; x = x->link) {
      TLineRec* t = Line(x);
      if (t->leader == la || t->leader == lb) t->leader = pick;
    }
  }
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) {
    TLineRec* t = Line(d);
    // The leader's count doubles as the running number, so members get 1, 2, 3 in list order and
    // the leader ends with the group size.
    t->groupIndex = ++t->leader->couplingCount;
  }
  // A separate pass, because a leader's count is final only when every line has been numbered.
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) {
    TLineRec* t = Line(d);
    t->couplingCount = t->leader->couplingCount;
  }
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) {
    TLineRec* t = Line(d);
    const int n = t->couplingCount;
    // An uncoupled line is its own leader with a count of 1 and gets no matrices.
    if (t->leader != t || n < 2) continue;
    if (n > kCoupledGroupMax)
      Fail(kHelpTooMany, 0, "Coupled group containing %s has more than %d lines", NameOf(t), kCoupledGroupMax);
    t->couplingFirst = 1;
    auto* g = static_cast<CoupledGroup*>(MemAlloc(sizeof(CoupledGroup)));
    g->n = n;
    g->p = DenseMatrix(1, n, 1, n);
    g->l = DenseMatrix(1, n, 1, n);
    g->c = DenseMatrix(1, n, 1, n);
    g->t = DenseMatrix(1, n, 1, n);
    g->wr = DenseVector(1, n);
    g->wi = DenseVector(1, n);
    t->group = g;
  }
}

void CoupledGroupFree(TLineRec* line) {
  if (line == nullptr) return;
  // Done for every line, member or leader, whereas the matrices below are released through the
  // leader alone.
  for (ExpRecord*& e : line->physExpr) e = ExpRelease(e);
  line->decoupled = 0;
  CoupledGroup* g = line->group;
  // A repeated call stops here because the pointer is cleared after the release.
  if (g == nullptr || line->leader != line || line->couplingCount < 2) return;
  DenseMatrixFree(g->p, 1, g->n, 1);
  DenseMatrixFree(g->l, 1, g->n, 1);
  DenseMatrixFree(g->c, 1, g->n, 1);
  DenseMatrixFree(g->t, 1, g->n, 1);
  DenseVectorFree(g->wr, 1);
  DenseVectorFree(g->wi, 1);
  MemFree(g);
  line->group = nullptr;
}

void CoupledLinesDecouple() {
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) {
    TLineRec* t = Line(d);
    if (t->leader == t && t->couplingCount >= 2 && t->group != nullptr) DecoupleGroup(t);
  }
}

// --- dense linear algebra ----------------------------------------------------------------

double* DenseVector(int lo, int hi) {
  MemSetMode(MEM_MODE_QUIET);
  auto* v = static_cast<double*>(MemAlloc(sizeof(double) * static_cast<std::size_t>(hi - lo + 1)));
  if (v == nullptr) Fail(kHelpInternal, 0, "%s", "Vector allocation failure");
  ++gDenseCounters.vectors;
  // The pointer is shifted so that v[lo] is the first element. The matching free must be given the
  // same lo, or it would hand a wrong address to MemFree.
  return v - lo;
}

int* DenseIntVector(int lo, int hi) {
  MemSetMode(MEM_MODE_QUIET);
  auto* v = static_cast<int*>(MemAlloc(sizeof(int) * static_cast<std::size_t>(hi - lo + 1)));
  if (v == nullptr) Fail(kHelpInternal, 0, "%s", "Vector allocation failure");
  ++gDenseCounters.intVectors;
  return v - lo;
}

double** DenseMatrix(int rlo, int rhi, int clo, int chi) {
  const int rows = rhi - rlo + 1, cols = chi - clo + 1;
  MemSetMode(MEM_MODE_QUIET);
  auto** m = static_cast<double**>(MemAlloc(sizeof(double*) * static_cast<std::size_t>(rows)));
  if (m == nullptr) Fail(kHelpInternal, 0, "%s", "Matrix allocation failure");
  m -= rlo;
  for (int i = rlo; i <= rhi; ++i) {
    MemSetMode(MEM_MODE_QUIET);
    auto* row = static_cast<double*>(MemAlloc(sizeof(double) * static_cast<std::size_t>(cols)));
    if (row == nullptr) {
      // The matrix is not counted yet, so the finished rows are freed directly instead of through
      // DenseMatrixFree, which would lower the counter.
      for (int k = rlo; k < i; ++k) MemFree(m[k] + clo);
      MemFree(m + rlo);
      Fail(kHelpInternal, 0, "%s", "Matrix row allocation failure");
    }
    m[i] = row - clo;
  }
  ++gDenseCounters.matrices;
  return m;
}

void DenseVectorFree(double* v, int lo) {
  if (gDenseCounters.vectors <= 0) Fail(kHelpInternal, SE_INTERNAL, "%s", "Trying to free null vector");
  --gDenseCounters.vectors;
  MemFree(v + lo);
}

void DenseIntVectorFree(int* v, int lo) {
  if (gDenseCounters.intVectors <= 0) Fail(kHelpInternal, SE_INTERNAL, "%s", "Trying to free null vector");
  --gDenseCounters.intVectors;
  MemFree(v + lo);
}

void DenseMatrixFree(double** m, int rlo, int rhi, int clo) {
  if (gDenseCounters.matrices <= 0) Fail(kHelpInternal, SE_INTERNAL, "%s", "Trying to free null matrix");
  --gDenseCounters.matrices;
  for (int i = rlo; i <= rhi; ++i) MemFree(m[i] + clo);
  MemFree(m + rlo);
}

// The result must be a different matrix from both factors, since its elements are written while
// the factors are still being read.
void MatMultiply(double** a, int ra, int ca, double** b, int rb, int cb, double** c) {
  if (ca != rb) Fail(kHelpInternal, SE_INTERNAL, "%s", "Internal error: Incompatible matrix multiply");
  for (int i = 1; i <= ra; ++i)
    for (int j = 1; j <= cb; ++j) {
      double s = 0.0;
      for (int k = 1; k <= ca; ++k) s += a[i][k] * b[k][j];
      c[i][j] = s;
    }
}

void MatTranspose(double** a, int n, double** r) {
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) r[j][i] = a[i][j];
}

// Replaces a by its LU factors, with the unit diagonal of L not stored. Row exchanges are recorded
// in index, which LuBackSubstitute needs, and d becomes 1 or -1 for an even or odd number of
// exchanges.
void LuDecompose(double** a, int n, int* index, double* d) {
  std::vector<double> scale(static_cast<std::size_t>(n) + 1);
  *d = 1.0;
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(a[i][j]));
    if (big == 0.0) Fail(kHelpDecouple, 0, "%s", "Singular decoupling matrix");
    // Scaling lets pivots be compared relative to their own rows: 1 in a row whose largest element
    // is 1 beats 100 in a row whose largest is 1000.
    scale[static_cast<std::size_t>(i)] = 1.0 / big;
  }
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      double sum = a[i][j];
      for (int k = 1; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      double sum = a[i][j];
      for (int k = 1; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      const double figure = scale[static_cast<std::size_t>(i)] * std::fabs(sum);
      if (figure >= big) {
        big = figure;
        imax = i;
      }
    }
    if (j != imax) {
      for (int k = 1; k <= n; ++k) std::swap(a[imax][k], a[j][k]);
      *d = -*d;
      // Row j is finished and its scale is not used again, so a one-way copy is enough.
      scale[static_cast<std::size_t>(imax)] = scale[static_cast<std::size_t>(j)];
    }
    index[j] = imax;
    // Avoids a division by zero here and in the back substitution; a singular matrix without a
    // zero row therefore yields very large numbers instead of an abort.
    if (a[j][j] == 0.0) a[j][j] = 1e-30;
    if (j != n) {
      const double inv = 1.0 / a[j][j];
      for (int i = j + 1; i <= n; ++i) a[i][j] *= inv;
    }
  }
}

void LuBackSubstitute(double** a, int n, const int* index, double* b) {
  // While the leading elements are zero there is nothing to subtract, which saves work for the
  // unit vectors MatInverse passes in.
  int first = 0;  // first non-zero element of the right-hand side
  for (int i = 1; i <= n; ++i) {
    const int ip = index[i];
    double sum = b[ip];
    // Undoes the row exchange of step i while substituting, so b must be in the original row order
    // on entry.
    b[ip] = b[i];
    if (first != 0) {
      for (int j = first; j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != 0.0) {
      first = i;
    }
    b[i] = sum;
  }
  for (int i = n; i >= 1; --i) {
    double sum = b[i];
    for (int j = i + 1; j <= n; ++j) sum -= a[i][j] * b[j];
    b[i] = sum / a[i][i];
  }
}

void MatInverse(double** a, int n, double** x) {
  Work work(n);
  // The factorization destroys its input, so it works on a copy and a stays unchanged.
  double** lu = work.Matrix();
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) lu[i][j] = a[i][j];
  std::vector<int> index(static_cast<std::size_t>(n) + 1);
  std::vector<double> col(static_cast<std::size_t>(n) + 1);
  double d;
  LuDecompose(lu, n, index.data(), &d);
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) col[static_cast<std::size_t>(i)] = i == j ? 1.0 : 0.0;
    LuBackSubstitute(lu, n, index.data(), col.data());
    for (int i = 1; i <= n; ++i) x[i][j] = col[static_cast<std::size_t>(i)];
  }
}

// An all-zero matrix counts as diagonal. With t = 1e-5 and a largest diagonal of 360, off-diagonal
// elements up to 0.0036 pass.
int IsDiagonal(double** r, int n, double t) {
  double m = 0.0;
  for (int i = 1; i <= n; ++i) m = std::max(m, std::fabs(r[i][i]));
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      if (i != j && std::fabs(r[i][j]) > t * m) return 0;
  return 1;
}

// Kind 1 forms T^-1 M T'^-1 for L, kind 2 forms T' M T for C, and any other kind T^-1 M T for the
// product L C. The forms differ because voltages transform with T and currents with its inverse
// transpose. The return value is non-zero when r is diagonal within tolerance.
int ModalTransform(double** m, int n, double** t, double** r, int kind) {
  Work work(n);
  double** s = work.Matrix();
  double** q = work.Matrix();
  if (kind == 2)
    MatTranspose(t, n, s);
  else
    MatInverse(t, n, s);
  MatMultiply(s, n, n, m, n, n, q);
  if (kind == 1) {
    double** tt = work.Matrix();
    double** tti = work.Matrix();
    MatTranspose(t, n, tt);
    MatInverse(tt, n, tti);
    MatMultiply(q, n, n, tti, n, n, r);
  } else {
    MatMultiply(q, n, n, t, n, n, r);
  }
  return IsDiagonal(r, n, kDiagonalTolerance);
}

void EigenVectors(double** l, double** c, int n, double* wr, double* wi, double** t) {
  // L C T = T Lambda with C = R R' (Cholesky, R lower): S = R' L R is
  // symmetric; with S W = W Lambda, T = R'^-1 W.
  Work work(n);
  double** r = work.Matrix();
  Zero(r, n);
  for (int j = 1; j <= n; ++j) {
    double s = c[j][j];
    for (int k = 1; k < j; ++k) s -= r[j][k] * r[j][k];
    // Written as a negated comparison so that a NaN fails too. A value that is not positive means
    // C is not positive definite and has no Cholesky factor.
    if (!(s > 0.0)) Fail(kHelpDecouple, 0, "%s", "Can't decouple transmission lines");
    r[j][j] = std::sqrt(s);
    for (int i = j + 1; i <= n; ++i) {
      double v = c[i][j];
      for (int k = 1; k < j; ++k) v -= r[i][k] * r[j][k];
      r[i][j] = v / r[j][j];
    }
  }
  double** lr = work.Matrix();
  double** s = work.Matrix();
  double** w = work.Matrix();
  MatMultiply(l, n, n, r, n, n, lr);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double v = 0.0;
      for (int k = 1; k <= n; ++k) v += r[k][i] * lr[k][j];
      s[i][j] = v;
    }
  // Rounding leaves the two halves slightly different; averaging restores the exact symmetry that
  // JacobiEigen assumes.
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) s[i][j] = s[j][i] = 0.5 * (s[i][j] + s[j][i]);
  if (!JacobiEigen(s, n, w)) Fail(kHelpDecouple, 0, "%s", "Can't decouple transmission lines");
  // Largest eigenvalue (the slowest mode) first.
  std::vector<int> order(static_cast<std::size_t>(n));
  // Sorts column numbers instead of moving columns. With eigenvalues 28800 and 36000 the order
  // becomes 2, 1, so wr[1] is 36000.
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (s[order[static_cast<std::size_t>(j)]][order[static_cast<std::size_t>(j)]] >
          s[order[static_cast<std::size_t>(i)]][order[static_cast<std::size_t>(i)]])
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
  for (int col = 1; col <= n; ++col) {
    const int src = order[static_cast<std::size_t>(col - 1)];
    wr[col] = s[src][src];
    wi[col] = 0.0;
    // R' x = w (R' upper triangular).
    for (int i = n; i >= 1; --i) {
      double v = w[i][src];
      for (int k = i + 1; k <= n; ++k) v -= r[k][i] * t[k][col];
      t[i][col] = v / r[i][i];
    }
    double len = 0.0;
    for (int i = 1; i <= n; ++i) len += t[i][col] * t[i][col];
    len = std::sqrt(len);
    // Scaling a column leaves the product of modal L and C unchanged. Unit length and a first
    // element that is not negative remove the freedom in size and sign.
    const double sign = t[1][col] < 0.0 ? -1.0 : 1.0;
    for (int i = 1; i <= n; ++i) t[i][col] *= sign / len;
  }
}

// Returns 0 when the decomposition holds, the opposite sense to ModalTransform and IsDiagonal.
// T^-1 P T must come out diagonal and reproduce the eigenvalues in wr.
int EigenCheck(double** p, int n, const double* wr, const double* wi, double** t) {
  for (int i = 1; i <= n; ++i)
    if (std::fabs(wi[i]) > kDiagonalTolerance) return 1;
  Work work(n);
  double** d = work.Matrix();
  if (!ModalTransform(p, n, t, d, 0)) return 1;
  for (int i = 1; i <= n; ++i)
    if (std::fabs(wr[i] - d[i][i]) > kDiagonalTolerance * std::fabs(wr[i])) return 1;
  return 0;
}
