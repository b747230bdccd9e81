// Fixture of the programmable array and memory tests: a circuit read by
// the real reader, checked, and simulated by the real digital engine
// (set-up, event processing, net resolution, the primitives' own routines),
// advanced to chosen times so that node levels can be read between them.
// One tick is 1 ns.

#ifndef KSTV_SIMULATOR_TESTS_PLDRUN_H
#define KSTV_SIMULATOR_TESTS_PLDRUN_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/newton.h"
#include "simulator/analyses/transient.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/read_in.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

class DigitalEngineRun : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    savedRun_ = *gDigRun;
    iterateHooks_ = gIterateHooks;
    links_ = gDigLinks;
    gDigSetup.delaysInTicks = false;
  }
  void TearDown() override {
    if (started_ && !aborted_) DigTerminate();
    started_ = false;
    gIterateHooks = iterateHooks_;
    gDigLinks = links_;
    *gDigRun = savedRun_;
    EncodedCircuitRunTest::TearDown();
  }

  // Reads the lines (with a digital supply, the I/O model IO and a
  // transient analysis of `final`), checks the circuit and sets the
  // digital run up. The set-up's result (0 when the run started).
  int Start(const std::vector<std::string>& lines, const std::string& final = "200n") {
    std::string text = "VP VP 0 5\nVG VG 0 0\n.MODEL IO UIO\n.TRAN 1n " + final + "\n";
    for (const std::string& l : lines) text += l + "\n";
    MustNotAbort([&] { ReadTitled("digital engine", text); });
    EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
    if (g_runFlags.errorSeen) return -1;
    DigResolveIoModels();
    if (!TryCheck(0, 0, 0) || g_runFlags.errorSeen) {
      ADD_FAILURE() << "circuit check failed\n" << listing_;
      return -1;
    }
    DigEngineInstall();
    gOptions.digfreq = 1e9;
    gOptions.digmntymx = 2;
    int result = -1;
    if (!Try([&] { result = DigSetup(); })) return -1;
    started_ = result == 0;
    return result;
  }
  // Advances the digital run to `seconds`; false when it stopped.
  bool AdvanceTo(double seconds) {
    int result = 1;
    if (!Try([&] { result = DigAdvanceTo(nullptr, seconds); })) return false;
    return result == 0;
  }
  static DigNode* Node(const std::string& name) {
    const STEntry* e = STFindName(gSymtab.digital, name.c_str());
    return e != nullptr ? DigNodeAt(e->number) : nullptr;
  }
  // One character per node: '0' '1' 'X' 'R' 'F', 'Z' for an undriven net.
  static std::string Levels(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) {
      const DigNode* node = Node(n);
      s += node != nullptr ? DigStateChar(node->state) : '?';
    }
    return s;
  }
  // Names prefix1 .. prefixN.
  static std::vector<std::string> Names(const std::string& prefix, int count) {
    std::vector<std::string> v;
    for (int i = 1; i <= count; ++i) v.push_back(prefix + std::to_string(i));
    return v;
  }
  static std::string Join(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += " " + n;
    return s;
  }

  bool started_ = false;
  DigRunStatus savedRun_{};
  IterateHooks iterateHooks_{};
  DigEngineLinks links_{};
};

#endif
