// Topology checks run from the circuit checks: connection counts, DC paths
// to ground and loops of voltage-defined branches, with the system's texts.
//
// Expected reports were worked out by hand from the node graph of each
// netlist (which node has how many terminals, which nodes reach ground
// through a device that is not I, C, F or G, and which V/L/E/H branches
// close a cycle).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/topology.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace topology_test {

class TopoRun : public CircuitRunTest {
 protected:
  // Reads the circuit and runs the checks; returns CheckCircuit's result.
  int Check(const std::string& body) {
    OpenRun("topology\n" + body + ".END\n");
    if (!running_) return -1;
    EXPECT_EQ(BeginCircuit(&start_, &mc_), 0) << listing_;
    return CheckCircuit(0, 0, start_);
  }
};

struct TopoCase {
  const char* what;
  const char* netlist;
  std::vector<std::string> expected;  // texts that must be in the listing
  std::vector<std::string> absent;    // texts that must not be
};

// A 1-bit DAC on node 2 with its reference at node 3, its digital input
// held by a stimulus.
#define kDac                                                       \
  "VP $G_DPWR 0 5\nVG $G_DGND 0 0\nVREF 3 0 4\n"                   \
  "U1 STIM(1,1) $G_DPWR $G_DGND D1 IO_STD\n+ 0ns 1\n"                \
  "U2 DAC(1) $G_DPWR $G_DGND 2 3 0 D1 TDAC IO_STD\n"               \
  ".MODEL TDAC UDAC\n.MODEL IO_STD UIO\n"

TEST_F(TopoRun, TableOfNodeGraphs) {
  const TopoCase cases[] = {
      {"resistor hanging on node 2", "V1 1 0 1\nR0 1 0 1k\nR1 2 0 1k\n",
       {"ERROR -- Less than 2 connections at node 2"},
       {"floating", "loop"}},
      {"one-sided source: V from node 3 to ground and nothing else at 3", "V1 3 0 1\nR1 3 0 1k\nV2 4 3 2\n",
       {},
       {"ERROR"}},
      {"capacitors in series: the middle node floats", "V1 2 0 1\nC1 2 5 1u\nC2 5 0 1u\n",
       {"ERROR -- Node 5 is floating"},
       {"Less than 2", "Node 2 is floating"}},
      {"current source into a capacitor node also floats", "I1 0 7 1m\nC1 7 0 1u\nR1 8 0 1k\nR2 8 0 1k\n",
       {"ERROR -- Node 7 is floating"},
       {"Node 8 is floating"}},
      // Branches are taken E, H, L, V: L1 joins node 2 to ground first and V1
      // closes the loop.
      {"inductor across a source", "V1 2 0 1\nL1 2 0 1m\nR1 2 0 1k\n",
       {"ERROR -- Voltage source and/or inductor loop involving V1\n"
        "You may break the loop by adding a series resistance"},
       {}},
      {"inductor loop away from ground", "V1 1 0 1\nR1 1 2 1k\nL1 2 3 1m\nL2 3 2 1m\nR2 3 0 1k\n",
       {"Voltage source and/or inductor loop involving L1"},
       {}},
      {"transmission line alone: its terminals count twice", "V1 2 0 1\nT1 2 0 3 0 Z0=50 TD=1n\n",
       {},
       {"ERROR"}},
      {"source and inductors without a loop", "V1 1 0 1\nL1 1 2 1m\nL2 2 3 1m\nR1 3 0 1k\n",
       {},
       {"ERROR"}},
      // A DAC output (OUT, REF, GND = 2 3 0) counts as a connection and
      // drives its node like a source: a DC path, and a branch of the loop
      // search after the V sources.
      {"DAC output is the second connection and the DC path of a capacitor", kDac "C1 2 0 1u\n",
       {},
       {"ERROR"}},
      {"DAC output across a source", kDac "V1 2 0 1\n",
       {"Voltage source and/or inductor loop involving U2\n"},
       {"Less than 2", "floating"}},
      {"ADC input senses only: a capacitor on it floats",
       "VP $G_DPWR 0 5\nVG $G_DGND 0 0\nVREF 3 0 4\nC1 2 0 1u\n"
       "U0 STIM(1,1) $G_DPWR $G_DGND CONV IO_STD\n+ 0ns 0\n"
       "U1 ADC(1) $G_DPWR $G_DGND 2 3 0 CONV STAT OVR D1 TADC IO_STD\n"
       ".MODEL TADC UADC\n.MODEL IO_STD UIO\n",
       {"ERROR -- Node 2 is floating"},
       {"Less than 2"}},
  };
  for (const TopoCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int result = Check(c.netlist);
    EXPECT_EQ(result, c.expected.empty() ? 0 : 1) << listing_;
    for (const std::string& t : c.expected) EXPECT_NE(listing_.find(t), std::string::npos) << t << "\n" << listing_;
    for (const std::string& t : c.absent) EXPECT_EQ(listing_.find(t), std::string::npos) << t << "\n" << listing_;
    TearDown();
    running_ = false;
    listing_.clear();
  }
}

TEST_F(TopoRun, ParallelSourcesNameTheOneWrittenFirst) {
  // Lists are walked newest first: V2 is branch 1 and fixes node 2, V1 then
  // closes the loop.
  EXPECT_EQ(Check("V1 2 0 1\nV2 2 0 2\nR1 2 0 1k\n"), 1);
  EXPECT_NE(listing_.find("loop involving V1\n"), std::string::npos) << listing_;
  EXPECT_EQ(listing_.find("loop involving V2"), std::string::npos) << listing_;
  // Only the first loop is reported.
  EXPECT_EQ(Count("inductor loop"), 1);
}

TEST_F(TopoRun, EveryBadNodeIsReportedBeforeTheFloatingTest) {
  // Node 2: one resistor. Node 3: one resistor and floating (a capacitor to
  // ground does not count as a DC path). Node 4: two capacitors -> floating.
  EXPECT_EQ(Check("V1 1 0 1\nR0 1 0 1k\nR1 2 0 1k\nR2 3 3 1k\nC0 3 0 1u\n"
                  "C1 4 0 1u\nC2 4 0 1u\n"),
            1);
  const size_t less = listing_.find("Less than 2 connections at node 2");
  const size_t float3 = listing_.find("Node 3 is floating");
  const size_t float4 = listing_.find("Node 4 is floating");
  ASSERT_NE(less, std::string::npos) << listing_;
  ASSERT_NE(float3, std::string::npos) << listing_;
  ASSERT_NE(float4, std::string::npos) << listing_;
  EXPECT_LT(less, float3);
  EXPECT_LT(float3, float4);
}

TEST_F(TopoRun, MosfetBulkCountsTwiceAndCarriesTheDcPath) {
  // M1 D=2 G=3 S=0 B=4: node 4 has only the bulk, which counts two, and it
  // reaches ground through the drain-source-bulk path. The gate node 3 has
  // a DC path only through R2.
  EXPECT_EQ(Check("V1 2 0 1\nR1 2 0 1k\nM1 2 3 0 4 NM\nR2 3 0 1k\n.MODEL NM NMOS\n"), 0) << listing_;
  EXPECT_EQ(listing_.find("ERROR"), std::string::npos) << listing_;
}

}  // namespace topology_test
}  // namespace
