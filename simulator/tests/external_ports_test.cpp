// External ports and load bias: the EXTERNAL reader and its check after
// reading, the LOADBIAS reader and the reading of the bias-point file after
// the circuit.

#include <gtest/gtest.h>

#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/external_ports.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace external_ports_test {

// Each test reads a circuit through Read, then calls the later steps (LoadBiasRead,
// ExternalResolve) itself, so the state between reading and checking can be inspected. Only the
// last test leaves those steps to TryCheck.
class BiasRun : public CircuitRunTest {
 protected:
  bool Read(const std::string& circuit) { return TryRead(circuit); }
  // The list head is a global, so a record left here would still be on the list when the next test
  // starts.
  void AfterTeardown() override { EXPECT_EQ(gExternal.first, nullptr); }
  // Entries may be spread over several chained blocks, so the counts are summed. An empty list
  // gives 0.
  int NodesetItems() const {
    int n = 0;
    for (IcBlock* b = gIcLists.nodeset; b; b = b->next) n += b->count;
    return n;
  }
};

TEST_F(BiasRun, ExternalStatementsAndTheirErrors) {
  // Reading succeeds even though three of the statements are bad: they are reported in the listing
  // without ending the run.
  ASSERT_TRUE(Read("ports\n"
                   "R1 A B 1k\n"
                   "R2 B 0 1k\n"
                   ".EXTERNAL INPUT A B\n"
                   ".EXTERNAL bidirectional C\n"
                   ".EXTERNAL INOUT A\n"
                   ".EXTERNAL\n"
                   ".EXTERNAL OUTPUT\n"
                   ".END\n"));
  // Records are expected in the order of the statements and of the names within one: INPUT A B
  // gives two, then C. The lower-case direction is accepted.
  struct Want {
    const char* name;
    unsigned bits;
  } const want[] = {{"A", kExternalInput}, {"B", kExternalInput}, {"C", kExternalBidirectional}};
  ExternalRec* r = gExternal.first;
  for (const Want& w : want) {
    ASSERT_NE(r, nullptr) << w.name;
    EXPECT_STREQ(r->name, w.name);
    EXPECT_EQ(r->direction, w.bits) << w.name;
    r = r->next;
  }
  // The list ends after C, so the INOUT line and the two incomplete ones added no record.
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(Count("Invalid EXTERNAL type"), 1) << listing_;
  EXPECT_EQ(Count("Missing type"), 1) << listing_;
  EXPECT_EQ(Count("missing node name"), 1) << listing_;

  // After reading: A and B are analog nodes, C is no node at all.
  listing_.clear();
  EXPECT_EQ(ExternalResolve(), 1);
  EXPECT_EQ(Count("Node (C) ref'd in .EXTERNAL does not exist.\n"), 1) << listing_;
}

TEST_F(BiasRun, LoadBiasFileGivesNodesetsAndDropsUnknownNodes) {
  dir_.write("work/bias.txt",
             "* bias point of an earlier run\n"
             ".NODESET V(1)=2.5 V(2)=1.25\n"
             ".NODESET V(GONE)=7\n");
  ASSERT_TRUE(Read("load bias\n"
                   "V1 1 0 5\n"
                   "R1 1 2 1k\n"
                   "R2 2 0 1k\n"
                   ".LOADBIAS bias.txt\n"
                   ".END\n"));
  // Reading .LOADBIAS only marks the file as pending; LoadBiasRead moves the mode on.
  EXPECT_EQ(gIcLists.nodeCheckMode, kLoadBiasPending);
  EXPECT_EQ(NodesetItems(), 0);  // nothing is read before the circuit is complete
  listing_.clear();
  try {
    LoadBiasRead();
  } catch (const SimAbort&) {
    FAIL() << listing_;
  }
  EXPECT_EQ(gIcLists.nodeCheckMode, kLoadBiasReading);
  // The file names three nodes; V(1) and V(2) are kept and V(GONE) is dropped, which leaves 2.
  EXPECT_EQ(NodesetItems(), 2) << listing_;
  // The unknown node is a warning for that item, not an error.
  EXPECT_EQ(Count("Node GONE is not present in the circuit file"), 1) << listing_;
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
  // Looking up the unknown name must not enter it in the node table as a side effect.
  EXPECT_EQ(STFindEntry(gSymtab.analog, "GONE", 0), nullptr);
  // Without EXPAND the file's statements are held, not listed.
  EXPECT_FALSE(Has("FROM LOAD BIAS POINT FILE")) << listing_;
  // A second call does nothing.
  LoadBiasRead();
  // The mode is no longer pending, so the entries are not added twice.
  EXPECT_EQ(NodesetItems(), 2);
}

TEST_F(BiasRun, MissingLoadBiasFileIsReportedAndNothingIsPending) {
  ASSERT_TRUE(Read("load bias\nR1 1 0 1k\n.LOADBIAS nofile.txt\n.END\n"));
  // The file is already tried while the statement is read, and a failure leaves the mode at none.
  EXPECT_EQ(Count("Unable to open .LOADBIAS file"), 1) << listing_;
  EXPECT_EQ(gIcLists.nodeCheckMode, kLoadBiasNone);
}

TEST_F(BiasRun, BiasFileRemovedAfterReadingIsReportedAgain) {
  dir_.write("work/bias.txt", ".NODESET V(1)=1\n");
  ASSERT_TRUE(Read("load bias\nR1 1 0 1k\n.LOADBIAS bias.txt\n.END\n"));
  ASSERT_EQ(gIcLists.nodeCheckMode, kLoadBiasPending);
  // The file goes away between the check at reading and the real read, so LoadBiasRead has to
  // handle a failed open itself.
  ASSERT_EQ(std::remove(dir_.host("work/bias.txt").c_str()), 0);
  listing_.clear();
  ASSERT_NO_THROW(LoadBiasRead());
  // The listing was cleared first, so this one message comes from LoadBiasRead alone.
  EXPECT_EQ(Count("Unable to open .LOADBIAS file"), 1) << listing_;
  EXPECT_EQ(NodesetItems(), 0);
}

TEST_F(BiasRun, ExpandListsTheBiasFileUnderItsBanner) {
  dir_.write("work/bias.txt", ".NODESET V(1)=3\n");
  ASSERT_TRUE(Read("load bias\n.OPTIONS EXPAND\nR1 1 0 1k\n.LOADBIAS bias.txt\n.END\n"));
  listing_.clear();
  ASSERT_NO_THROW(LoadBiasRead());
  EXPECT_TRUE(Has("\n**** FROM LOAD BIAS POINT FILE ")) << listing_;
  EXPECT_TRUE(Has(".NODESET V(1)=3")) << listing_;
  EXPECT_EQ(NodesetItems(), 1);
}

TEST_F(BiasRun, CircuitChecksReadTheBiasFileAndCheckThePorts) {
  dir_.write("work/bias.txt", ".NODESET V(1)=5 V(2)=2.5\n");
  ASSERT_TRUE(Read("checks\n"
                   "V1 1 0 5\n"
                   "R1 1 2 1k\n"
                   "R2 2 0 1k\n"
                   ".LOADBIAS bias.txt\n"
                   ".EXTERNAL OUTPUT 2 NOWHERE\n"
                   ".END\n"));
  // This one call has to do both the bias-file read and the port check.
  TryCheck(0, 0, 0);
  EXPECT_EQ(NodesetItems(), 2) << listing_;
  // Node 2 exists through R1 and R2, so only NOWHERE is reported.
  EXPECT_EQ(Count("Node (NOWHERE) ref'd in .EXTERNAL does not exist."), 1) << listing_;
}

}  // namespace external_ports_test
}  // namespace
