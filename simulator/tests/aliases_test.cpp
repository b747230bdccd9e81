// Aliases sections: the text kept in the run's alias file, the hashed alias
// table built from it, the three look-ups, and the schematic output names.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/aliases.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace aliases_test {

class AliasRun : public EncodedCircuitRunTest {
 protected:
  void Read(const std::string& statements) {
    Finish();
    listing_.clear();
    ReadTitled("aliases", statements);
  }
  void TearDown() override {
    EncodedCircuitRunTest::TearDown();
    EXPECT_EQ(gAlias.buckets, nullptr);
  }
  std::string AliasFileText() const {
    FILE* f = JobFile(kJobAliasFile);
    std::string text;
    if (!f) return text;
    std::fflush(f);
    long at = std::ftell(f);
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fseek(f, at, SEEK_SET);
    return text;
  }
  static const OutputItem* Find(const char* name) {
    for (const OutputItem* i = gOut.zovad; i; i = i->link)
      if (std::strcmp(i->name, name) == 0) return i;
    return nullptr;
  }
  static long Node(const char* name) {
    STEntry* e = STFindName(gSymtab.analog, name);
    return e ? e->number : -1;
  }
};

const char* const kCircuit =
    "V_V1 N1 0 1\n"
    "R_R1 N1 OUT 1k\n"
    "Q_Q1 OUT N3 0 QN\n"
    ".MODEL QN NPN\n"
    ".ALIASES\n"
    "V_V1 V1(+=N1 -=0)\n"
    "R_R1 R1(1=N1 2=OUT)\n"
    "Q_Q1 Q1(c=OUT b=N3 e=0 s=NOWHERE)\n"
    "_ _(IN=N1)\n"
    ".ENDALIASES";

TEST(AliasTableSize, ThreeTimesTheDevicesEvenAndBounded) {
  // 3 devices: 9 made even; 4 devices: 12; 5000: 15000 bounded to 10000.
  EXPECT_EQ(AliasTableSize(3), 10);
  EXPECT_EQ(AliasTableSize(4), 12);
  EXPECT_EQ(AliasTableSize(5000), 10000);
  EXPECT_EQ(AliasTableSize(0), 4);
}

TEST_F(AliasRun, SectionIsKeptInTheAliasFile) {
  Read(kCircuit);
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(g_job->aliasWritten, 1);
  // Token by token, each followed by a blank; '(' ')' '=' are separators.
  const std::string expected =
      "V_V1 V1 + N1 - 0 \n"
      "R_R1 R1 1 N1 2 OUT \n"
      "Q_Q1 Q1 c OUT b N3 e 0 s NOWHERE \n"
      "_ _ IN N1 \n"
      "\n\x1a\n.ENDALIASES (internally generated)\n\x1a";
  EXPECT_EQ(AliasFileText(), expected);
}

TEST_F(AliasRun, TableLookupsAndPinLists) {
  Read(kCircuit);
  AliasOutputNames();  // builds the table (once) when the checks stopped before it
  ASSERT_NE(gAlias.buckets, nullptr) << listing_;
  EXPECT_EQ(gAlias.size, 10);

  AliasEntry* r1 = AliasFindByName("r_r1");
  ASSERT_NE(r1, nullptr);
  EXPECT_STREQ(r1->alias, "R1");
  EXPECT_EQ(AliasFindByName(nullptr), nullptr);
  EXPECT_EQ(AliasFindByName("R_R9"), nullptr);

  // By symbol: the very text the device record holds.
  DeviceRec* q = GetHeads('q');
  ASSERT_NE(q, nullptr);
  AliasEntry* q1 = AliasFindBySymbol(q);
  ASSERT_NE(q1, nullptr);
  EXPECT_STREQ(q1->alias, "Q1");
  // NOWHERE is in neither node table: left out.
  EXPECT_EQ(q1->pinCount, 3);
  EXPECT_STREQ(AliasPinList(q), "Q1:c Q1:b Q1:e ");
  EXPECT_STREQ(AliasPinListByName("R_R1"), "R1:1 R1:2 ");
  EXPECT_STREQ(AliasPinListByName("R_R9"), "");

  // N3 is named only by Q1; OUT by R1 and Q1; no entry "_" is ever found.
  EXPECT_EQ(AliasFindByNode(Node("N3"), 'A'), q1);
  AliasEntry* out = AliasFindByNode(Node("OUT"), 'A');
  ASSERT_NE(out, nullptr);
  EXPECT_NE(std::strcmp(out->alias, "_"), 0);
  EXPECT_EQ(AliasFindByNode(Node("N3"), 'D'), nullptr);
}

TEST_F(AliasRun, SchematicOutputNames) {
  Read(kCircuit);
  AliasOutputNames();
  for (const char* name : {"IC(Q1)", "IB(Q1)", "IE(Q1)", "IS(Q1)"}) {
    const OutputItem* i = Find(name);
    ASSERT_NE(i, nullptr) << name;
    EXPECT_EQ(i->kind, kItemTerminalCurrent);
    EXPECT_EQ(i->flags, kItemSchematic | kItemRange);
  }
  EXPECT_EQ(Find("IC(Q1)")->first, 1);
  EXPECT_EQ(Find("IS(Q1)")->first, 4);
  EXPECT_EQ(Find("I(R1)")->kind, kItemDeviceCurrent);
  EXPECT_EQ(Find("I(V1)")->kind, kItemDeviceCurrent);
  // N1: the nets-only entry's terminal name comes first.
  const OutputItem* in = Find("V(IN)");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->first, Node("N1"));
  EXPECT_EQ(Find("V(Q1:b)")->first, Node("N3"));
  EXPECT_TRUE(Find("V(R1:2)") || Find("V(Q1:c)"));
  // The ground node has aliases: one item of kind 8.
  int ground = 0;
  for (const OutputItem* i = gOut.zovad; i; i = i->link) ground += i->kind == kItemGroundAlias;
  EXPECT_EQ(ground, 1);
  // Four Q currents, two device currents, three node voltages, the ground.
  EXPECT_EQ(gOut.outputItemCount, 10);
  // Once per circuit.
  AliasOutputNames();
  EXPECT_EQ(gOut.outputItemCount, 10);
}

TEST_F(AliasRun, SectionErrors) {
  Read("R_R1 1 0 1k\n.ALIASES\nR_R2 R2(1=1 2=0)\n.ENDALIASES");
  EXPECT_EQ(AliasBuildTable(), 1);
  EXPECT_EQ(Count("ERROR -- invalid device type"), 1) << listing_;

  Read("R_R1 1 0 1k\n.ALIASES\nR_R1\n.ENDALIASES");
  EXPECT_EQ(AliasBuildTable(), 1);
  EXPECT_EQ(Count("ERROR -- Missing device alias"), 1) << listing_;

  Read("R_R1 1 0 1k\n.ALIASES\nR_R1 R1(1=1 2)\n.ENDALIASES");
  EXPECT_EQ(AliasBuildTable(), 1);
  EXPECT_EQ(Count("ERROR -- Missing node name in alias"), 1) << listing_;

  // A dot command inside the section ends it; the circuit's .END still ends
  // the circuit.
  Read("R_R1 1 0 1k\n.ALIASES\nR_R1 R1(1=1 2=0)\n.OP");
  EXPECT_EQ(Count("ERROR -- Only .ENDALIASES valid in .ALIASES"), 1) << listing_;
  Read("R_R1 1 0 1k\n.ALIASES\nR_R1 R1(1=1 2=0)");
  EXPECT_EQ(Count("ERROR -- Only .ENDALIASES valid in .ALIASES"), 1) << listing_;
  EXPECT_EQ(Count("Missing .END"), 0) << listing_;
}

TEST_F(AliasRun, CsdfMustAgreeWithZovad) {
  Read(".ZOVAD V(1)\nR_R1 1 0 1k\n.ALIASES/CSDF\nR_R1 R1(1=1 2=0)\n.ENDALIASES");
  EXPECT_EQ(Count("WARNING -- .ZOVAD and .ALIAS must agree on /CSDF"), 1) << listing_;
  EXPECT_EQ(CsdfDecisionOfRun(), 0);
  Read("R_R1 1 0 1k\n.ALIASES/CSDF\nR_R1 R1(1=1 2=0)\n.ENDALIASES");
  EXPECT_EQ(Count("WARNING"), 0) << listing_;
  EXPECT_EQ(CsdfDecisionOfRun(), 1);
}

}  // namespace aliases_test
}  // namespace
