// Test helper (header only). A small circuit stamped by the tests themselves, for the Newton iteration
// and the bias point without the device loads: conductances, voltage
// sources with their branch unknowns, current sources, and two-terminal
// devices with a cubic current I(v) = g1 v + g2 v^2 + g3 v^3 that keep a
// four-slot history of their voltage (predicted in LOAD_PREDICT like a
// semiconductor's junction voltage) and may limit the voltage step of an
// iteration. The circuit's nodes are those of a circuit read by the
// fixture, so node names come from the node table.
#ifndef KSTV_SIMULATOR_TESTS_NEWTONNET_H
#define KSTV_SIMULATOR_TESTS_NEWTONNET_H

#include <cmath>
#include <vector>

#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_reuse.h"
#include "simulator/analyses/integration.h"
#include "simulator/analyses/newton.h"
#include "simulator/devices/load.h"
#include "simulator/reader/analysis_statements.h"

struct TestNet {
  struct Conductance {
    int a, b;
    double g;  // siemens
    double* c[4] = {};
  };
  struct VSource {
    int p, n;
    double value;  // volts at full supplies
    int br = 0;
    double* c[4] = {};
    double* rhs = nullptr;
  };
  struct ISource {
    int a, b;
    double value;  // amps from a through the source to b, at full supplies
    double* rhsA = nullptr;
    double* rhsB = nullptr;
  };
  struct Cubic {
    int a, b;
    double g1, g2, g3;       // A/V, A/V^2, A/V^3
    double maxStep = 0;      // volts per iteration in LOAD_FLOAT and LOAD_FIX (0: unlimited)
    double stampGain = 1.0;  // the stamped conductance is this times dI/dv
    double slot[4] = {};     // voltage history, volts
    double* c[4] = {};
    double* rhsA = nullptr;
    double* rhsB = nullptr;
  };

  std::vector<Conductance> conductances;
  std::vector<VSource> vsources;
  std::vector<ISource> isources;
  std::vector<Cubic> cubics;

  // Behaviour.
  bool neverConvergeHeld = false;  // report 1 in LOAD_JUNCTION and LOAD_FIX
  bool alternate = false;          // current sources change sign at every load
  double failBelowGmin = 0;        // report 1 while GMIN is below this
  bool alwaysUnconverged = false;  // report 1 at every load
  int failWhileSavedKind = 0;      // report 1 while the saved bias point of this kind is in use

  // What the iteration did.
  double factor = 1.0;              // present source factor
  int loads = 0;
  std::vector<double> factors;      // every SetSourceFactor, in order
  std::vector<double> voltagesBefore;  // the first cubic's voltage at each of them
  std::vector<double> gminAtFullLoads;  // GMIN at every full LOAD_FLOAT load
  int sign = 1;                     // present sign of the alternating sources

  int userNodes = 0;
  int size = 0;  // N

  // Numbers the branches from nodeUnknowns + 1, sets up the matrix, hands
  // out the cells, allocates PrevSolution and installs the stand-ins.
  bool Install(int userNodeCount);
  void Uninstall();

  double Current(const Cubic& d, double v) const { return ((d.g3 * v + d.g2) * v + d.g1) * v; }
  double Slope(const Cubic& d, double v) const { return (3 * d.g3 * v + 2 * d.g2) * v + d.g1; }
};

// The net the stand-ins work on (one at a time).
inline TestNet* gTestNet = nullptr;

namespace testnet_detail {

inline NewtonServices gSavedServices;
inline int (*gSavedFetch)() = nullptr;

inline int Fetch() {
  TestNet& t = *gTestNet;
  bool ok = true;
  for (auto& g : t.conductances)
    ok = ok && IndxCl(&g.c[0], g.a, g.a) && IndxCl(&g.c[1], g.a, g.b) && IndxCl(&g.c[2], g.b, g.a) &&
         IndxCl(&g.c[3], g.b, g.b);
  for (auto& v : t.vsources)
    ok = ok && IndxCl(&v.c[0], v.p, v.br) && IndxCl(&v.c[1], v.n, v.br) && IndxCl(&v.c[2], v.br, v.p) &&
         IndxCl(&v.c[3], v.br, v.n) && IndxCl(&v.rhs, v.br, 0);
  for (auto& i : t.isources) ok = ok && IndxCl(&i.rhsA, i.a, 0) && IndxCl(&i.rhsB, i.b, 0);
  for (auto& d : t.cubics)
    ok = ok && IndxCl(&d.c[0], d.a, d.a) && IndxCl(&d.c[1], d.a, d.b) && IndxCl(&d.c[2], d.b, d.a) &&
         IndxCl(&d.c[3], d.b, d.b) && IndxCl(&d.rhsA, d.a, 0) && IndxCl(&d.rhsB, d.b, 0);
  return ok ? 1 : 0;
}

inline void SetFactor(int, double f) {
  TestNet& t = *gTestNet;
  t.factor = f;
  t.factors.push_back(f);
  if (!t.cubics.empty()) t.voltagesBefore.push_back(PrevSolution[t.cubics[0].a] - PrevSolution[t.cubics[0].b]);
}

inline int LoadNet(int, int mode, int full) {
  TestNet& t = *gTestNet;
  ++t.loads;
  if (mode == LOAD_JUNCTION || mode == LOAD_TRAN_INIT) full = 1;
  if (full && mode == LOAD_FLOAT) t.gminAtFullLoads.push_back(gOptions.gmin);
  if (t.alternate) t.sign = -t.sign;
  int unconverged = 0;
  for (auto& g : t.conductances) {
    *g.c[0] = *g.c[3] = g.g;
    *g.c[1] = *g.c[2] = -g.g;
  }
  for (auto& v : t.vsources) {
    *v.c[0] = 1;
    *v.c[1] = -1;
    *v.c[2] = 1;
    *v.c[3] = -1;
    *v.rhs = v.value * t.factor;
  }
  for (auto& i : t.isources) {
    const double j = i.value * t.factor * t.sign;
    *i.rhsA = -j;
    *i.rhsB = j;
  }
  const int s0 = CurStateSlot, s1 = (CurStateSlot + 3) % 4, s2 = (CurStateSlot + 2) % 4;
  for (auto& d : t.cubics) {
    double v = 0;
    if (mode == LOAD_PREDICT) {
      const double old = GetDELTAOLD();
      v = d.slot[s1] + (old != 0 ? (d.slot[s1] - d.slot[s2]) * GetDELTA() / old : 0.0);
    } else if (mode != LOAD_JUNCTION) {
      v = PrevSolution[d.a] - PrevSolution[d.b];
      if ((mode == LOAD_FLOAT || mode == LOAD_FIX) && d.maxStep > 0 && std::fabs(v - d.slot[s0]) > d.maxStep) {
        v = d.slot[s0] + (v > d.slot[s0] ? d.maxStep : -d.maxStep);
        ++unconverged;
      }
    }
    d.slot[s0] = v;
    if (mode == LOAD_TRAN_INIT) d.slot[s1] = d.slot[s2] = v;
    const double i = t.Current(d, v);
    const double g = t.Slope(d, v) * d.stampGain;
    const double ieq = i - g * v;
    *d.c[0] = *d.c[3] = g;
    *d.c[1] = *d.c[2] = -g;
    *d.rhsA = -ieq;
    *d.rhsB = ieq;
  }
  copy_perm_matrix();
  if (t.neverConvergeHeld && (mode == LOAD_JUNCTION || mode == LOAD_FIX)) ++unconverged;
  if (t.failBelowGmin > 0 && gOptions.gmin < t.failBelowGmin) ++unconverged;
  if (t.alwaysUnconverged) ++unconverged;
  if (t.failWhileSavedKind != 0 && SavedBiasFor(t.failWhileSavedKind)->inUse) ++unconverged;
  return unconverged;
}

}  // namespace testnet_detail

inline bool TestNet::Install(int userNodeCount) {
  gTestNet = this;
  userNodes = userNodeCount;
  int next = userNodes;
  for (auto& v : vsources) v.br = ++next;
  size = next;
  gVarCounts = VariableCounts{};
  gVarCounts.userNodes = userNodes;
  gVarCounts.nodeUnknowns = userNodes;
  gVarCounts.matrixSize = size;
  if (!MatSetup(size)) return false;
  bool ok = true;
  auto four = [&](int a, int b) { ok = ok && Reserve(a, a) && Reserve(a, b) && Reserve(b, a) && Reserve(b, b); };
  for (auto& g : conductances) four(g.a, g.b);
  for (auto& d : cubics) four(d.a, d.b);
  for (auto& v : vsources) ok = ok && Reserve(v.p, v.br) && Reserve(v.n, v.br) && Reserve(v.br, v.p) && Reserve(v.br, v.n);
  if (!ok) return false;
  gMat.reservedTerms = gMat.elementCount;
  testnet_detail::gSavedFetch = gMat.fetchCells;
  gMat.fetchCells = &testnet_detail::Fetch;
  if (!MatHandOutCells()) return false;
  if (!PrevSolutionAlloc(size, 0)) return false;
  testnet_detail::gSavedServices = gNewtonServices;
  gNewtonServices.load = &testnet_detail::LoadNet;
  gNewtonServices.setSourceFactor = &testnet_detail::SetFactor;
  CurStateSlot = 0;
  return true;
}

inline void TestNet::Uninstall() {
  if (gTestNet != this) return;
  gNewtonServices = testnet_detail::gSavedServices;
  gMat.fetchCells = testnet_detail::gSavedFetch;
  MatFree();
  PrevSolutionFree();
  gVarCounts = VariableCounts{};
  gTestNet = nullptr;
}

#endif
