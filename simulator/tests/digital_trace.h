// Test helper: runs a circuit as a whole job and records what the digital
// nets and chosen analog nodes did, for the tests of the checkers, the delay
// line and the analog/digital interface devices.
//
// Digital changes are recorded behind the net resolution (the engine link
// is wrapped for the test and put back after), so every change of a net's
// one-character state is seen at the tick it takes effect. Analog nodes are
// sampled at every output point of the transient.

#ifndef KSTV_SIMULATOR_TESTS_DIGTRACE_H
#define KSTV_SIMULATOR_TESTS_DIGTRACE_H

#include <string>
#include <vector>

#include "simulator/output/output_points.h"
#include "simulator/devices/load.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

struct DigTraceChange {
  std::string node;
  double tick;
  char state;
};
struct DigTracePoint {
  double time;                 // s
  std::vector<double> volts;   // in the order of the watched names
};

struct DigTraceRecord {
  std::vector<DigTraceChange> changes;
  std::vector<std::string> watched;  // analog node names
  std::vector<DigTracePoint> points;
  int (*resolve)(DigNode*) = nullptr;
};
inline DigTraceRecord*& DigTraceCurrent() {
  static DigTraceRecord* current = nullptr;
  return current;
}

inline int DigTraceResolve(DigNode* node) {
  DigTraceRecord& r = *DigTraceCurrent();
  const char before = DigStateChar(node->state);
  const int rc = r.resolve(node);
  const char after = DigStateChar(node->state);
  if (after != before) {
    const char* name = DigNodeNameOf(node->number);
    r.changes.push_back({name ? name : "", gDigRun->now, after});
  }
  return rc;
}

inline void DigTracePoint_(int kind, double x) {
  DigTraceRecord& r = *DigTraceCurrent();
  if (kind != 2) return;
  DigTracePoint p{x, {}};
  for (const std::string& n : r.watched) {
    const STEntry* e = gSymtab.analog ? STFindName(gSymtab.analog, n.c_str()) : nullptr;
    p.volts.push_back(e ? PrevSolution[e->number] : 0.0);
  }
  r.points.push_back(p);
}

class DigTraceTest : public AnalysisJobTest {
 protected:
  void TearDown() override {
    Detach();
    AnalysisJobTest::TearDown();
  }
  // Runs the circuit text as a job with the recorders in place; the job's
  // result (0 concluded).
  int RunTraced(const std::string& text, const std::vector<std::string>& watched = {}) {
    trace_ = DigTraceRecord();
    trace_.watched = watched;
    DigTraceCurrent() = &trace_;
    trace_.resolve = gDigLinks.resolveNet;
    gDigLinks.resolveNet = DigTraceResolve;
    savedObserver_ = gOutputObserver;
    gOutputObserver.point = DigTracePoint_;
    attached_ = true;
    const int rc = RunJob(text);
    Detach();
    return rc;
  }
  void Detach() {
    if (!attached_) return;
    attached_ = false;
    gDigLinks.resolveNet = trace_.resolve;
    gOutputObserver = savedObserver_;
    DigTraceCurrent() = nullptr;
  }
  // The changes of one net in order ("tick:state" joined by blanks), from
  // tick `from` on.
  std::string History(const std::string& node, double from = 0.0) const {
    std::string out;
    for (const DigTraceChange& c : trace_.changes) {
      if (c.node != node || c.tick < from) continue;
      if (!out.empty()) out += ' ';
      out += std::to_string(static_cast<long long>(c.tick)) + ":" + c.state;
    }
    return out;
  }
  // Tick of the first change of a net to a state at or after `from`; -1 none.
  double FirstChange(const std::string& node, char state, double from = 0.0) const {
    for (const DigTraceChange& c : trace_.changes)
      if (c.node == node && c.state == state && c.tick >= from) return c.tick;
    return -1.0;
  }
  // Time (s) at which watched node k first crosses `level` in direction
  // `rising` after `from`, interpolated between points; -1 when it does not.
  double Crossing(std::size_t k, double level, bool rising, double from = 0.0) const {
    for (std::size_t i = 1; i < trace_.points.size(); ++i) {
      const DigTracePoint& a = trace_.points[i - 1];
      const DigTracePoint& b = trace_.points[i];
      if (b.time <= from) continue;
      const double va = a.volts[k], vb = b.volts[k];
      const bool crosses = rising ? (va < level && vb >= level) : (va > level && vb <= level);
      if (crosses) return a.time + (level - va) / (vb - va) * (b.time - a.time);
    }
    return -1.0;
  }
  // Value of watched node k at t, interpolated linearly between points.
  double Interp(std::size_t k, double t) const {
    for (std::size_t i = 1; i < trace_.points.size(); ++i) {
      const DigTracePoint& a = trace_.points[i - 1];
      const DigTracePoint& b = trace_.points[i];
      if (b.time >= t && b.time > a.time)
        return a.volts[k] + (b.volts[k] - a.volts[k]) * (t - a.time) / (b.time - a.time);
    }
    return trace_.points.empty() ? 0.0 : trace_.points.back().volts[k];
  }
  // Value of watched node k at the last point at or before t.
  double At(std::size_t k, double t) const {
    double v = 0.0;
    for (const DigTracePoint& p : trace_.points)
      if (p.time <= t) v = p.volts[k];
    return v;
  }

  DigTraceRecord trace_;
  OutputObserver savedObserver_;
  bool attached_ = false;
};

#endif
