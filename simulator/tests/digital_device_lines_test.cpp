// U device lines: the primitive table, the layouts of the primitive
// families, the node entries and their pin rings, DATA bodies, copy mode and
// the DGTLNET records of N and O devices.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace digital_device_lines_test {

class DigRead : public EncodedCircuitRunTest {
 protected:
  void ReadLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    ReadTitled("digital lines", text);
  }
  DigDevice* Device(const char* name) {
    void** head = DevListHead('u');
    for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link)
      if (std::strcmp(DigDevName(d), name) == 0) return d;
    ADD_FAILURE() << name << " not on the u list\n" << listing_;
    return nullptr;
  }
  DigNode* Node(const char* name) {
    const STEntry* e = STFindName(gSymtab.digital, name);
    if (!e) {
      ADD_FAILURE() << "no digital node " << name;
      return nullptr;
    }
    return DigNodeAt(e->number);
  }
  // The ring of a node after the node entry, in link order.
  static std::vector<DigRing*> Ring(DigNode* n) {
    std::vector<DigRing*> out;
    for (DigRing* r = n->link; r != n && out.size() < 100; r = r->link) out.push_back(r);
    return out;
  }
  std::string ExpansionText() {
    FILE* f = g_job->files[kJobSubcktFile].file;
    if (!f) return "";
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
    return text;
  }
};

// The type codes follow the table's row order; the internal rows never match.
TEST(DigPrimTable, CodesAndLookup) {
  EXPECT_STREQ(kDigPrimTable[0].name, "<Unknown>");
  EXPECT_EQ(DigPrimLookup("adc"), 1);
  EXPECT_EQ(DigPrimLookup("AND"), 2);
  EXPECT_EQ(DigPrimLookup("Logicexp"), 31);
  EXPECT_EQ(DigPrimLookup("KAVRO"), 62);
  EXPECT_EQ(DigPrimLookup("STIM"), 71);
  EXPECT_EQ(DigPrimLookup("XORA"), 77);
  EXPECT_EQ(DigPrimLookup("(AtoD)"), 0);
  EXPECT_EQ(DigPrimLookup("(DtoA)"), 0);
  EXPECT_EQ(DigPrimLookup("(fstim)"), 0);
  EXPECT_EQ(DigPrimLookup("<Unknown>"), 0);
  EXPECT_EQ(DigPrimLookup("NOPE"), 0);
  // Every enum value names its own row.
  const struct { int code; const char* name; } rows[] = {
      {kDigPrimAtoD, "(AtoD)"}, {kDigPrimDtoA, "(DtoA)"}, {kDigPrimFstimFile, "(fstim)"},
      {kDigPrimFSTIM, "FSTIM"}, {kDigPrimNBTG, "NBTG"}, {kDigPrimPINDLY, "PINDLY"},
      {kDigPrimPLXORC, "PLXORC"}, {kDigPrimPBTG, "PBTG"}, {kDigPrimROM, "ROM"}};
  for (const auto& r : rows) EXPECT_STREQ(kDigPrimTable[r.code].name, r.name);
  // Routine kinds named by the table of the engine's services.
  EXPECT_EQ(kDigPrimTable[kDigPrimPULLUP].routines, 0);
  EXPECT_EQ(kDigPrimTable[kDigPrimFSTIM].routines, 0);
  EXPECT_EQ(kDigPrimTable[kDigPrimAtoD].routines, 0);
  EXPECT_EQ(kDigPrimTable[kDigPrimSTIM].routines, kDigRoutineInit | kDigRoutineTerm);
  EXPECT_EQ(kDigPrimTable[kDigPrimKAVRO].routines, kDigRoutineTerm);
  EXPECT_EQ(kDigPrimTable[kDigPrimFstimFile].routines, kDigRoutineTerm);
  EXPECT_EQ(kDigPrimTable[kDigPrimDtoA].routines, kDigRoutineEval);
  EXPECT_EQ(kDigPrimTable[kDigPrimKAVRO].timingModelType, 0);
  EXPECT_EQ(kDigPrimTable[kDigPrimPINDLY].timingModelType, -1);
  EXPECT_EQ(kDigPrimTable[kDigPrimRAM].timingModelType, 13);
}

// U1 AND(3) VP VG A B C Y TM IOM: three inputs, one output, each pin on
// the ring of its node.
TEST_F(DigRead, AndGateBuildsPinsAndRings) {
  ReadLines({"U1 AND(3) VP VG A B C Y TM IOM"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* d = Device("U1");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, kDigPrimAND);
  EXPECT_EQ(d->inCount, 3);
  EXPECT_EQ(d->outCount, 1);
  EXPECT_EQ(d->bidirCount, 0);
  EXPECT_EQ(d->nodeCount, 4);
  EXPECT_EQ(d->paramCount, 1);
  EXPECT_EQ(DigParams(d)[0], 3);
  EXPECT_STREQ(d->powerNode->name, "VP");
  EXPECT_STREQ(d->groundNode->name, "VG");
  EXPECT_STREQ(d->timingModelRef->name, "TM");
  EXPECT_EQ(d->timingModelRef->cls, 'U');
  EXPECT_STREQ(d->ioModelRef->name, "IOM");
  EXPECT_EQ(d->nameEntry->value, d);
  const char* names[] = {"A", "B", "C", "Y"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(STNodeEntry(gSymtab.digital, DigNodeNumbers(d)[i])->name, names[i]);
  for (int i = 0; i < 3; ++i) {
    DigNode* n = Node(names[i]);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(d->inPins[i].node, n);
    EXPECT_EQ(d->inPins[i].owner, d);
    EXPECT_EQ(d->inPins[i].kind, kDigKindInput);
    EXPECT_EQ(Ring(n), std::vector<DigRing*>{&d->inPins[i]});
    EXPECT_EQ(n->driver, nullptr);
    EXPECT_EQ(n->kind, kDigKindNode);
    EXPECT_EQ(n->owner, n);
  }
  DigNode* y = Node("Y");
  EXPECT_EQ(y->driver, &d->outPins[0]);
  EXPECT_EQ(Ring(y), std::vector<DigRing*>{&d->outPins[0]});
  EXPECT_EQ(y->flags, kDigNodeSingleDriver);
  // Numbers follow the digital node table from 1.
  EXPECT_EQ(Node("A")->number, 1);
  EXPECT_EQ(Node("Y")->number, 4);
  EXPECT_EQ(gDigRead.nodeCount, 4);
}

// The ring of a node: inputs straight behind the node entry (newest first),
// the first driver behind the last input, further drivers behind the driver.
TEST_F(DigRead, RingOrderAndDetach) {
  ReadLines({"U1 BUF VP VG N X1 TM IO", "U3 BUF VP VG I3 N TM IO", "U2 BUF VP VG N X2 TM IO",
             "U4 BUF VP VG I4 N TM IO"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice *u1 = Device("U1"), *u2 = Device("U2"), *u3 = Device("U3"), *u4 = Device("U4");
  DigNode* n = Node("N");
  std::vector<DigRing*> expected{&u2->inPins[0], &u1->inPins[0], &u3->outPins[0], &u4->outPins[0]};
  EXPECT_EQ(Ring(n), expected);
  EXPECT_EQ(n->driver, &u3->outPins[0]);
  EXPECT_EQ(n->flags & kDigNodeSingleDriver, 0);  // a second driver joined

  // Detaching the driver hands the node to the next driver; the name goes
  // when the last pin has left.
  DigPinDetach(&u3->outPins[0]);
  EXPECT_EQ(n->driver, &u4->outPins[0]);
  DigPinDetach(&u4->outPins[0]);
  EXPECT_EQ(n->driver, nullptr);
  DigPinDetach(&u1->inPins[0]);
  EXPECT_NE(STFindName(gSymtab.digital, "N"), nullptr);
  DigPinDetach(&u2->inPins[0]);
  EXPECT_EQ(n->link, n);
  EXPECT_EQ(STFindName(gSymtab.digital, "N"), nullptr);
}

// "$D_LO", "$D_HI", "$D_X", "$D_NC" in any case are global nodes and never
// take the single-driver mark; "$DX" is an ordinary node.
TEST_F(DigRead, GlobalNodes) {
  ReadLines({"U1 BUF VP VG $d_hi $D_LO TM IO", "U2 BUF VP VG $D_x $DX TM IO", "U3 BUF VP VG $d_nc Q TM IO"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_EQ(Node("$d_hi")->flags, kDigNodeGlobal);
  EXPECT_EQ(Node("$D_LO")->flags, kDigNodeGlobal);  // driven, still no single-driver mark
  EXPECT_EQ(Node("$D_x")->flags, kDigNodeGlobal);
  EXPECT_EQ(Node("$d_nc")->flags, kDigNodeGlobal);
  EXPECT_EQ(Node("$DX")->flags, kDigNodeSingleDriver);
}

// Node entries live in pages of 64: node 64 starts the second page.
TEST_F(DigRead, NodePages) {
  std::string line = "U1 BUFA(70) VP VG";
  for (int i = 1; i <= 140; ++i) line += (i % 10 == 0 ? "\n+ N" : " N") + std::to_string(i);
  ReadLines({line + " TM IO"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_EQ(gDigRead.nodeCount, 140);
  EXPECT_EQ(DigNodeAt(64), &gDigRead.pages[1][0]);
  EXPECT_EQ(DigNodeAt(63), &gDigRead.pages[0][63]);
  EXPECT_EQ(DigNodeAt(140)->number, 140);
  EXPECT_EQ(DigNodeAt(0), nullptr);
  EXPECT_EQ(DigNodeAt(141), nullptr);
}

// One line per primitive family with the counts the layout table gives.
TEST_F(DigRead, FamilyLayouts) {
  auto nodes = [](const char* prefix, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(" ") + prefix + std::to_string(i);
    return s;
  };
  const struct {
    std::string line;
    int type, in, out, bidir, work, attach, enable;
  } cases[] = {
      {"UG1 NOR(4) VP VG" + nodes("a", 4) + " y TM IO", kDigPrimNOR, 4, 1, 0, 0, 0, -1},
      {"UG2 AND3(2) VP VG" + nodes("b", 3) + " y2 TM IO", kDigPrimAND3, 3, 1, 0, 0, 0, 2},
      {"UG3 AND3A(2,3) VP VG" + nodes("c", 7) + nodes("co", 3) + " TM IO", kDigPrimAND3A, 7, 3, 0, 0, 0, 6},
      {"UG4 NANDA(2,3) VP VG" + nodes("d", 6) + nodes("do", 3) + " TM IO", kDigPrimNANDA, 6, 3, 0, 0, 0, -1},
      {"UG5 OAI(2,3) VP VG" + nodes("e", 6) + " eo TM IO", kDigPrimOAI, 6, 1, 0, 0, 2, -1},
      {"UG6 INV3 VP VG f0 f1 fo TM IO", kDigPrimINV3, 2, 1, 0, 0, 0, 1},
      {"UG7 BUF3A(2) VP VG" + nodes("g", 3) + nodes("go", 2) + " TM IO", kDigPrimBUF3A, 3, 2, 0, 0, 0, 2},
      {"UG8 XOR3 VP VG h0 h1 h2 ho TM IO", kDigPrimXOR3, 3, 1, 0, 0, 0, 2},
      {"UG9 NXOR3A(2) VP VG" + nodes("i", 5) + nodes("io", 2) + " TM IO", kDigPrimNXOR3A, 5, 2, 0, 0, 0, 4},
      {"UGA XORA(2) VP VG" + nodes("j", 4) + nodes("jo", 2) + " TM IO", kDigPrimXORA, 4, 2, 0, 0, 0, -1},
      {"UF1 DFF(2) VP VG" + nodes("k", 5) + nodes("ko", 4) + " TM IO", kDigPrimDFF, 5, 4, 0, 5, 0, -1},
      {"UF2 JKFFDE(1) VP VG" + nodes("l", 7) + nodes("lo", 2) + " TM IO", kDigPrimJKFFDE, 7, 2, 0, 3, 0, -1},
      {"UF3 SRFF(2) VP VG" + nodes("m", 7) + nodes("mo", 4) + " TM IO", kDigPrimSRFF, 7, 4, 0, 2, 0, -1},
      {"UF4 DLTCH(1) VP VG" + nodes("n", 4) + nodes("no", 2) + " TM IO", kDigPrimDLTCH, 4, 2, 0, 1, 0, -1},
      {"UC1 SUHDCK(2) VP VG" + nodes("o", 3) + nodes("oo", 4) + " TM IO", kDigPrimSUHDCK, 3, 4, 0, 3, 0, -1},
      {"UC2 WDTHCK(2) VP VG" + nodes("p", 2) + nodes("po", 4) + " TM IO", kDigPrimWDTHCK, 2, 4, 0, 4, 0, -1},
      {"UB1 PBTG VP VG q0 q1 q2 TM IO", kDigPrimPBTG, 1, 0, 2, 0, 1, -1},
      {"UP1 PLAND(3,2) VP VG" + nodes("r", 3) + nodes("ro", 2) + " TM IO", kDigPrimPLAND, 3, 2, 0, 1, 3, -1},
      {"UP2 PLNORC(3,2) VP VG" + nodes("s", 3) + nodes("so", 2) + " TM IO", kDigPrimPLNORC, 3, 2, 0, 2, 3, -1},
      {"UM1 RAM(2,3) VP VG" + nodes("t", 7) + nodes("to", 3) + " TM IO", kDigPrimRAM, 7, 3, 0, 3, 4, -1},
      {"UM2 ROM(2,4) VP VG" + nodes("u", 3) + nodes("uo", 4) + " TM IO", kDigPrimROM, 3, 4, 0, 0, 3, -1},
      {"UL1 PULLDN(2) VP VG v0 v1 IO", kDigPrimPULLDN, 0, 2, 0, 0, 0, -1},
      {"UD1 DLYLINE VP VG w0 w1 TM IO", kDigPrimDLYLINE, 1, 1, 0, 0, 0, -1},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(c.line);
  ReadLines(lines);
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string name = c.line.substr(0, c.line.find(' '));
    DigDevice* d = Device(name.c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, c.type);
    EXPECT_EQ(d->inCount, c.in);
    EXPECT_EQ(d->outCount, c.out);
    EXPECT_EQ(d->bidirCount, c.bidir);
    EXPECT_EQ(d->nodeCount, c.in + c.out + c.bidir);
    EXPECT_EQ(d->workCount, c.work);
    EXPECT_EQ(d->attachCount, c.attach);
    for (int i = 0; i < d->inCount; ++i)
      EXPECT_EQ((d->inPins[i].flags & kDigInEnable) != 0, i == c.enable) << "input " << i;
    for (int i = 0; i < d->outCount; ++i)
      EXPECT_EQ((d->outPins[i].flags & kDigOutTristate) != 0, c.enable >= 0) << "output " << i;
    // Every pin sits on the ring of the node its number names.
    for (int i = 0; i < d->inCount; ++i) EXPECT_EQ(d->inPins[i].node, DigNodeAt(DigNodeNumbers(d)[i]));
    for (int i = 0; i < d->outCount; ++i)
      EXPECT_EQ(d->outPins[i].node, DigNodeAt(DigNodeNumbers(d)[d->inCount + i]));
  }
  // The transfer gate's two sides are partners.
  DigDevice* btg = Device("UB1");
  EXPECT_EQ(btg->bidirPins[0].partner, &btg->bidirPins[1]);
  EXPECT_EQ(btg->bidirPins[1].partner, &btg->bidirPins[0]);
  EXPECT_EQ(Node("q1")->driver, &btg->bidirPins[0]);
  // The two-level gates: one gate record per first-level gate, each on its inner node.
  DigDevice* oai = Device("UG5");
  auto* gates = static_cast<DigInPin*>(DigAttach(oai, kDigAttachGates));
  auto* inner = static_cast<DigNode*>(DigAttach(oai, kDigAttachGateWork));
  ASSERT_NE(gates, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gates[i].node, &inner[i]);
  // Data blocks: n*m, 2*n*m, m*2^n bytes; a RAM starts with every byte 2.
  EXPECT_EQ(static_cast<DigDataBlock*>(DigAttach(Device("UP1"), kDigAttachData))->length, 6);
  EXPECT_EQ(static_cast<DigDataBlock*>(DigAttach(Device("UP2"), kDigAttachData))->length, 12);
  auto* ram = static_cast<DigDataBlock*>(DigAttach(Device("UM1"), kDigAttachData));
  ASSERT_EQ(ram->length, 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(ram->bytes[i], 2);
  EXPECT_EQ(static_cast<DigDataBlock*>(DigAttach(Device("UM1"), kDigAttachData2))->length, 12);
  EXPECT_EQ(static_cast<DigDataBlock*>(DigAttach(Device("UM2"), kDigAttachData))->length, 16);
  // PULLDN takes no timing model: the token after its nodes is the I/O model.
  DigDevice* pull = Device("UL1");
  EXPECT_EQ(pull->timingModelRef, nullptr);
  EXPECT_STREQ(pull->ioModelRef->name, "IO");
}

// The converters: three analog nodes after the ground node, in a converter
// record on the '{' list.
TEST_F(DigRead, ConverterRecords) {
  ReadLines({"UA1 ADC(4) VP VG IN REF 0 CNV STAT OVR D3 D2 D1 D0 TM IO",
             "UA2 DAC(3) VP VG OUT REF 0 D2 D1 D0 TM IO"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* adc = Device("UA1");
  EXPECT_EQ(adc->inCount, 1);
  EXPECT_EQ(adc->outCount, 6);
  EXPECT_EQ(adc->workCount, 1);
  auto* conv = static_cast<DigConverter*>(DigAttach(adc, kDigAttachConverter));
  ASSERT_NE(conv, nullptr);
  EXPECT_EQ(conv->kind, 1);
  EXPECT_EQ(conv->device, adc);
  EXPECT_STREQ(STNodeEntry(gSymtab.analog, conv->nodes[0])->name, "IN");
  EXPECT_STREQ(STNodeEntry(gSymtab.analog, conv->nodes[1])->name, "REF");
  EXPECT_EQ(conv->nodes[2], 1);  // ground
  DigDevice* dac = Device("UA2");
  EXPECT_EQ(dac->inCount, 3);
  EXPECT_EQ(dac->outCount, 0);
  auto* conv2 = static_cast<DigConverter*>(DigAttach(dac, kDigAttachConverter));
  EXPECT_EQ(conv2->kind, 2);
  // Both on the '{' list, newest first.
  EXPECT_EQ(*DevListHead('{'), conv2);
  EXPECT_EQ(conv2->link, conv);
}

// The messages of bad lines, one line each (texts as the reader reports them).
TEST_F(DigRead, LineErrors) {
  const char* rom = "U1 ROM(2,4) VP VG E A0 A1 D0 D1 D2 D3 TM IO ";
  const struct {
    std::string line;
    const char* message;
  } cases[] = {
      {"U1", "Missing primitive type"},
      {"U1 FOO VP VG", "Missing primitive type"},
      {"U1 (AtoD) VP VG A", "Missing primitive type"},
      {"U1 (DtoA) VP VG A", "Missing primitive type"},
      {"U1 AND", "Missing device parmeters"},
      {"U1 AND VP VG", "Invalid number"},
      {"U1 AND(-2) VP VG A B Y TM IO", "Invalid number"},
      {"U1 CONSTRAINT(65) VP VG", "Total number of nodes, 65, exceeds maximum of 64 for this primitive"},
      {"U1 LOGICEXP(200,56) VP VG", "Total number of nodes, 256, exceeds maximum of 255 for this primitive"},
      {"U1 RAM(21,8) VP VG", "20 address bits max"},
      {"U1 RAM(4,81) VP VG", "80 data bits max"},
      {"U1 ADC(32) VP VG", "31 bit max"},
      {"U1 DAC(40) VP VG", "31 bit max"},
      {"U1 PULLUP(0) VP VG IO", "number of nodes must be greater than zero"},
      {"U1 AND(2)", "Too few nodes or missing digital power supply node"},
      {"U1 AND(2) VP", "Too few nodes or missing digital ground node"},
      {"U1 AND(2) VP VG A", "Missing node"},
      {"U1 AND(2) VP VG A B Y", "Too few nodes, or no model name"},
      {"U1 AND(2) VP VG A B Y TM", "Too few nodes, or no IO model name"},
      {"U1 AND(2) VP VG A B Y TM IO FOO=1", "Unknown parameter"},
      {"U1 AND(2) VP VG A B Y TM IO DATA=X$0$", "Unknown parameter"},
      {"U1 AND(2) VP VG A B Y TM IO MNTYMXDLY", "Missing value"},
      {"U1 AND(2) VP VG A B Y TM IO KAVRO", "Missing part index"},
      {"U1 AND(2) VP VG A B Y TM IO KAVRO=21", "Value must be from 1 to 20"},
      {"U1 AND(2) VP VG A B Y TM IO KAVRO=0", "Value must be from 1 to 20"},
      {std::string(rom) + "DATA", "No data found"},
      {std::string(rom) + "DATA=Q$1$", "Data must start with B (binary), O (octal), or X (hex)"},
      {std::string(rom) + "DATA=X0F", "Data must be enclosed in '$'"},
      {std::string(rom) + "DATA=B$012$", "Data must be 0 or 1"},
      {std::string(rom) + "DATA=O$8$", "Octal data must be 0-7"},
      {std::string(rom) + "DATA=X$0G$", "Hex data must be 0-9 or A-F"},
      {std::string(rom) + "DATA=X$0F", "Expecting more data, must end with '$'"},
      {std::string(rom) + "DATA=X$0F1234$", "Too much data"},
      {std::string(rom) + "FILE", "Missing file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    listing_.clear();
    ReadLines({c.line});
    EXPECT_NE(g_runFlags.errorSeen, 0);
    EXPECT_TRUE(Has(c.message)) << listing_;
  }
}

// ROM(2,4): 16 bytes; X$0F1$ sets the first 12 to 0000 1111 0001 and leaves
// the rest 0. Data may go on in the next token; binary and octal too.
TEST_F(DigRead, DataBodies) {
  const char* rom = " VP VG E A0 A1 D0 D1 D2 D3 TM IO DATA=";
  ReadLines({std::string("U1 ROM(2,4)") + rom + "X$0F1$", std::string("U2 ROM(2,4)") + rom + "x$0f 1$",
             std::string("U3 ROM(2,4)") + rom + "B$1011$", std::string("U4 ROM(2,4)") + rom + "O$75$",
             std::string("U5 ROM(2,4)") + rom + "X$0F12$",
             "U6 PLANDC(1,2) VP VG I O1 O2 TM IO DATA=B$0110$ FILE=\"pla.jed\""});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  auto bytes = [&](const char* name) {
    auto* b = static_cast<DigDataBlock*>(DigAttach(Device(name), kDigAttachData));
    return std::vector<int>(b->bytes, b->bytes + b->length);
  };
  const std::vector<int> x0f1{0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(bytes("U1"), x0f1);
  EXPECT_EQ(bytes("U2"), x0f1);
  EXPECT_EQ(bytes("U3"), (std::vector<int>{1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes("U4"), (std::vector<int>{1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Exactly the allowed 16 bits.
  EXPECT_EQ(bytes("U5"), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(bytes("U6"), (std::vector<int>{0, 1, 1, 0}));
  EXPECT_STREQ(static_cast<char*>(DigAttach(Device("U6"), kDigAttachFileText)), "pla.jed");
}

// Trailing MNTYMXDLY and IO_LEVEL values, plain or as expressions, and the
// part index.
TEST_F(DigRead, TrailingParameters) {
  ReadLines({".PARAM L=2", "U1 INV VP VG A Y TM IO MNTYMXDLY=3 IO_LEVEL={L} KAVRO=7"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* d = Device("U1");
  EXPECT_EQ(d->mntymxdly, 3.0f);
  EXPECT_EQ(d->mntymxdlyExpr, nullptr);
  EXPECT_NE(d->ioLevelExpr, nullptr);
  EXPECT_EQ(d->partIndex, 7);
  EXPECT_EQ(d->flags & kDigDevPartIndex, kDigDevPartIndex);
}

// Copy mode: the type and its parameters are copied and the definition
// reader marks the 6 node tokens that follow (VP, VG, A, B, C, Y); the
// models after them are no nodes.
TEST_F(DigRead, CopyModeNodeCount) {
  ReadLines({".SUBCKT SUB VP Y A TM", "U1 AND(3) VP VG A B C Y TM IOM", "U2 ADC(1) VP VG A TM Y C D E F TMOD IOM",
             ".ENDS"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  const std::string text = ExpansionText();
  EXPECT_NE(text.find("U1 AND 3 0# VG 2# B C 1# TM IOM"), std::string::npos) << text;
  // ADC(1): 3 analog + 4 digital + 2 = 9 node tokens; the model name TM of
  // U1 stays unmarked although it matches an interface node.
  EXPECT_NE(text.find("U2 ADC 1 0# VG 2# 3# 1# C D E F TMOD IOM"), std::string::npos) << text;
  EXPECT_EQ(DevListHead('u') ? *DevListHead('u') : nullptr, nullptr);  // nothing built
}

// The subcircuit is expanded: the instance's U device is built with its
// prefixed nodes.
TEST_F(DigRead, ExpandedSubcircuit) {
  ReadLines({".SUBCKT SUB IN OUT", "U1 INV $G_DPWR $G_DGND IN OUT TM IO", ".ENDS", "X1 A B SUB"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  MustNotAbort([&] { CheckCircuit(0, 0, start_); });
  DigDevice* d = Device("X1.U1");
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(STNodeEntry(gSymtab.digital, DigNodeNumbers(d)[0])->name, "A");
  EXPECT_STREQ(STNodeEntry(gSymtab.digital, DigNodeNumbers(d)[1])->name, "B");
  EXPECT_STREQ(d->powerNode->name, "$G_DPWR");
}

// DGTLNET: N makes a one-input "(DtoA)" record, O a one-output "(AtoD)"
// record, each on its digital net and pointing back at the device.
TEST_F(DigRead, InterfaceNetRecords) {
  ReadLines({"N1 A 0 B DIN DGTLNET=NET1 IO", "O1 C 0 DOUT DGTLNET=NET2 IO", "U1 BUF VP VG NET2 NET1 TM IO"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  auto* n = reinterpret_cast<DigitalInputRec*>(*DevListHead('n'));
  auto* o = reinterpret_cast<DigitalOutputRec*>(*DevListHead('o'));
  auto* dn = static_cast<DigDevice*>(n->f.digitalNet);
  auto* dnO = static_cast<DigDevice*>(o->f.digitalNet);
  ASSERT_NE(dn, nullptr);
  ASSERT_NE(dnO, nullptr);
  EXPECT_EQ(dn->type, kDigPrimDtoA);
  EXPECT_EQ(dn->inCount, 1);
  EXPECT_EQ(dn->outCount, 0);
  EXPECT_EQ(DigAttach(dn, kDigAttachInterface), n);
  EXPECT_STREQ(dn->name, "N1");
  EXPECT_EQ(dnO->type, kDigPrimAtoD);
  EXPECT_EQ(dnO->outCount, 1);
  EXPECT_EQ(DigAttach(dnO, kDigAttachInterface), o);
  EXPECT_STREQ(n->f.digitalNetName, "NET1");
  EXPECT_STREQ(o->f.ioModel->name, "IO");
  // NET1 is driven by U1 and read by the (DtoA) record.
  DigNode* net1 = Node("NET1");
  EXPECT_EQ(net1->link, &dn->inPins[0]);
  EXPECT_EQ(Node("NET2")->driver, &dnO->outPins[0]);
}

// Output requests may enter digital nets before a device uses them; the
// numbers of later nets still agree with the table.
TEST_F(DigRead, NetsNamedByOutputRequestsFirst) {
  ReadLines({".PRINT TRAN D(P) D(Q)", "U1 BUF VP VG Q R TM IO"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* d = Device("U1");
  EXPECT_EQ(DigNodeNumbers(d)[0], STFindName(gSymtab.digital, "Q")->number);
  EXPECT_EQ(DigNodeNumbers(d)[1], STFindName(gSymtab.digital, "R")->number);
  EXPECT_EQ(Node("R")->number, 3);
  EXPECT_EQ(d->inPins[0].node, Node("Q"));
}

// STIM and FSTIM lines go to the stimulus readers, in both modes; in copy
// mode the stimulus reader gives the node count.
TEST_F(DigRead, StimulusLinesPassThrough) {
  ReadLines({"U1 STIM(2,11) VP VG A B IO 0ns 01", ".SUBCKT S Q", "U2 STIM(1,1) VP VG Q IO 0ns 1", ".ENDS"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* d = Device("U1");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, kDigPrimSTIM);
  EXPECT_EQ(d->outCount, 2);
  EXPECT_EQ(Node("B")->driver, &d->outPins[1]);
  const std::string text = ExpansionText();
  EXPECT_NE(text.find("U2 STIM "), std::string::npos) << text;
  EXPECT_NE(text.find(" VP VG 0# IO "), std::string::npos) << text;
}

TEST_F(DigRead, DriveCodePool) {
  ReadLines({"U1 BUF VP VG A Y TM IO"});
  std::uint32_t* a = DigDriveCodeAlloc(500);
  std::uint32_t* b = DigDriveCodeAlloc(12);
  std::uint32_t* c = DigDriveCodeAlloc(1);  // does not fit: a new block
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, a + 500);
  EXPECT_NE(c, b + 12);
  EXPECT_EQ(DigDriveCodeAlloc(513), nullptr);
}

}  // namespace digital_device_lines_test
}  // namespace
