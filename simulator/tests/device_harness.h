// The harness the semiconductor device tests share, on top of
// jacobian.h (finite differences of the load stamps) and device_circuit.h (a
// circuit read and checked, its models and devices by name): the constants
// of their hand calculations, the semiconductor temperature rules written
// out again, the fixture of a load evaluated outside any circuit (its
// solution, model copy and assembled stamps) with the table rows of its
// cases, ngspice's wrdata columns, node numbers by name, and the recording
// of the solution at the output points of a job.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "simulator/analyses/integration.h"
#include "simulator/devices/device_routines.h"
#include "simulator/devices/load.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/output_points.h"
#include "simulator/tests/device_circuit.h"
#include "simulator/util/physical_constants.h"
#include "simulator/tests/jacobian.h"

namespace kstv::testing {

// Boltzmann's constant over the electron charge, V/K, from the values the
// simulator uses (1.3806226e-23 J/K, 1.6021918e-19 C); 27 degrees C in
// kelvin, and the thermal voltage there.
inline constexpr double kBoltzmannOverCharge = kBoltzmannOverQ;
inline constexpr double kKelvin27 = kTrefK;
inline constexpr double kThermalVoltage27 = kBoltzmannOverCharge * kKelvin27;

// The temperature rules of the semiconductor junctions written out again (x
// in kelvin): vt(x) = x k/q; Eg(x) = 1.16 - 7.02e-4 x^2/(x + 1108);
// pbfact(x) = -vt(x) (3 ln(x/300.15) + Eg(300.15)/vt(300.15) - Eg(x)/vt(x));
// a junction's potential and capacitance from t0 to t: pbo = (PB -
// pbfact(t0))/(t0/300.15); C /= 1 + M (4e-4 (t0 - 300.15) - (PB - pbo)/pbo);
// PB' = pbo t/300.15 + pbfact(t); C *= 1 + M (4e-4 (t - 300.15) - (PB' -
// pbo)/pbo).
struct TempRule {
  static double Eg(double x) { return 1.16 - 7.02e-4 * x * x / (x + 1108); }
  static double Vt(double x) { return x / kElectronCharge * kBoltzmann; }
  static double Pbfact(double x) {
    return -Vt(x) * (3 * std::log(x / 300.15) + Eg(300.15) / Vt(300.15) - Eg(x) / Vt(x));
  }
  static void Junction(double* vj, double* cj, double m, double t0, double t) {
    const double pbo = (*vj - Pbfact(t0)) / (t0 / 300.15);
    double c = *cj / (1 + m * (4e-4 * (t0 - 300.15) - (*vj - pbo) / pbo));
    const double v = t / 300.15 * pbo + Pbfact(t);
    c *= 1 + m * (4e-4 * (t - 300.15) - (v - pbo) / pbo);
    *vj = v;
    *cj = c;
  }
};

// One entry of a cell or right-hand-side table of a device: the value pair
// (real, imaginary) of the cell, null when the device did not reserve it,
// and its row and column (a right-hand-side entry: its node in row).
struct StampAt {
  const double* value;
  int row;
  int col;
};

// A device's load evaluated outside any circuit, on a solution of Nodes
// node values (0 unused, 1 ground, the device's nodes from 2) that the
// fixture owns, with an imaginary part for the AC routines. It resets the
// options and the transient state around each test, owns the device's
// model copy (model_), and adds the stamps up to the dense system the
// finite differences are compared with.
template <int Nodes>
class DeviceLoadTest : public ::testing::Test {
 public:
  static constexpr int kN = Nodes;  // node values of the solution

 protected:

  void SetUp() override {
    OptionsReset();
    TranCtxReset();
    CurStateSlot = 0;
    savedSolution_ = PrevSolution;
    savedImag_ = PrevSolutionImag;
    PrevSolution = solution_;
    PrevSolutionImag = imag_;
  }
  void TearDown() override {
    PrevSolution = savedSolution_;
    PrevSolutionImag = savedImag_;
    ::operator delete(model_);
    model_ = nullptr;
    TranCtxReset();
    CurStateSlot = 0;
  }

  // model_ as a copy of the default model of the letter's kind (bytes long).
  void CopyModelTemplate(int letter, std::size_t bytes) {
    const ModelRec* tmpl = DevParamTemplate(letter);
    ASSERT_NE(tmpl, nullptr);
    model_ = static_cast<ModelRec*>(::operator new(bytes));
    std::memcpy(static_cast<void*>(model_), tmpl, bytes);
  }
  // model_ as bytes of zeros (a kind whose test sets every cell itself).
  void ZeroModel(std::size_t bytes) {
    model_ = static_cast<ModelRec*>(::operator new(bytes));
    std::memset(static_cast<void*>(model_), 0, bytes);
  }

  // The solution the load reads: v's node values.
  void SetSolution(const std::vector<double>& v) {
    for (int i = 0; i < kN; ++i) solution_[i] = v[i];
  }

  // The dense matrix and right-hand side of the device's stamps: the part
  // (0 real, 1 imaginary) of each reserved cell cellAt(k), k < cellCount,
  // added at its row and column, and the real part of each right-hand-side
  // entry rhsAt(k), k < rhsCount, at its node.
  template <typename CellAt, typename RhsAt>
  static void AssembleStamps(int cellCount, CellAt cellAt, int rhsCount, RhsAt rhsAt, int part, Matrix* g,
                             std::vector<double>* rhs) {
    g->assign(kN, std::vector<double>(kN, 0.0));
    rhs->assign(kN, 0.0);
    for (int k = 0; k < cellCount; ++k) {
      const StampAt s = cellAt(k);
      if (s.value != nullptr) (*g)[s.row][s.col] += s.value[part];
    }
    for (int k = 0; k < rhsCount; ++k) {
      const StampAt s = rhsAt(k);
      if (s.value != nullptr) (*rhs)[s.row] += s.value[0];
    }
  }

  // Central differences of f over every node voltage: d[r][c] = df_r/dv_c.
  template <typename F>
  static Matrix Differences(const std::vector<double>& v, F f, double h = 1e-6) {
    return CentralDifferences(kN, v, f, h);
  }
  static double Scale(const Matrix& m) { return MatrixScale(m); }
  static void ExpectClose(const Matrix& got, const Matrix& want, double rel, const std::string& what) {
    ExpectMatricesClose(kN, got, want, rel, what);
  }

  double solution_[Nodes] = {};
  double imag_[Nodes] = {};
  ModelRec* model_ = nullptr;

 private:
  double* savedSolution_ = nullptr;
  double* savedImag_ = nullptr;
};

// One case of a table of load cases: what it shows, the model cells set
// (the others at their defaults), the polarity (1 n-type, -1 p-type) and
// the node voltages to evaluate the load at.
struct LoadCase {
  const char* what;
  std::vector<std::pair<int, double>> params;
  int polarity;
  std::vector<std::vector<double>> points;
};

// The rows of two numbers of a file written by ngspice's wrdata.
std::vector<std::pair<double, double>> ReadColumns(const std::string& path);

// The analog node number of a node name while the job's node table exists,
// -1 when there is no such node.
int NodeIndex(const char* name);

// One output point: the sweep value, time or frequency, and the values read
// from the solution there.
struct SolutionPoint {
  double x;
  std::vector<double> v;
};

// Reads one point of type Point from the solution at x; false leaves the
// point out.
template <typename Point>
using PointProbe = std::function<bool(double x, Point* point)>;

// While it lives, records a point at every output point of the given
// analysis kinds (OUTPUT_DC_SWEEP, OUTPUT_TRANSIENT, OUTPUT_AC) that has a
// solution (and, at AC points, its imaginary parts), through the output
// observer; its end restores the observer it found. One recorder at a time.
template <typename Point>
class OutputPointRecorder {
 public:
  OutputPointRecorder(std::initializer_list<int> kinds, PointProbe<Point> probe)
      : kinds_(kinds), probe_(std::move(probe)), saved_(gOutputObserver) {
    active_ = this;
    gOutputObserver.point = OnPoint;
  }
  ~OutputPointRecorder() { Stop(); }
  OutputPointRecorder(const OutputPointRecorder&) = delete;
  OutputPointRecorder& operator=(const OutputPointRecorder&) = delete;

  // Ends the recording (restoring the observer) and hands the points over.
  std::vector<Point> Take() {
    Stop();
    return std::move(points);
  }

  std::vector<Point> points;

 private:
  void Stop() {
    if (active_ != this) return;
    gOutputObserver = saved_;
    active_ = nullptr;
  }

  static void OnPoint(int kind, double x) {
    OutputPointRecorder* r = active_;
    if (r == nullptr || PrevSolution == nullptr) return;
    bool wanted = false;
    for (int k : r->kinds_) wanted = wanted || k == kind;
    if (!wanted || (kind == OUTPUT_AC && PrevSolutionImag == nullptr)) return;
    Point p{};
    if (r->probe_(x, &p)) r->points.push_back(std::move(p));
  }

  static inline OutputPointRecorder* active_ = nullptr;
  std::vector<int> kinds_;
  PointProbe<Point> probe_;
  OutputObserver saved_;
};

// Probes of SolutionPoints: every node voltage by node number (0 to the last
// user node); the voltages of named nodes in order (missing for a node the
// circuit lacks).
PointProbe<SolutionPoint> AllNodeVoltages();
PointProbe<SolutionPoint> NamedNodeVoltages(std::vector<const char*> names, double missing = NAN);

// One AC point: the frequency and the complex voltage of a node.
struct AcNodePoint {
  double f;
  std::complex<double> v;
};
// The voltage of the named node (node 0's when the circuit lacks it).
PointProbe<AcNodePoint> ComplexNodeVoltage(const char* name);

}  // namespace kstv::testing
