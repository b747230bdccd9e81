// Analog/digital interfaces: the nodes shared by analog and digital devices
// are split, the interface instances written as circuit text and read back
// through the subcircuit expansion.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/digital_interfaces.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace digital_interfaces_test {

class DigIfaceRunTest : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
    DigModelTypesSetup();
  }
  void FreeRun() override {
    DioFree();
    DigchkReset();
    DigIfaceReset();
    CircuitRunTest::FreeRun();
  }
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("digintf", lines));
    if (!running_) return;
    MustNotAbort([this] { BeginCircuit(&start_, &mc_); });
    ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
    listing_.clear();
  }
  STEntry* Analog(const char* name) { return STFindName(gSymtab.analog, name); }
  STEntry* Digital(const char* name) { return STFindName(gSymtab.digital, name); }
  DigDevice* Device(const char* name) {
    for (auto* d = static_cast<DigDevice*>(*DevListHead('u')); d; d = d->link)
      if (std::string(d->name) == name) return d;
    return nullptr;
  }
  // The text DigIfaceNode writes for a node.
  std::string NodeText(const char* node, bool btg = false) {
    FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    int written = 0;
    MustNotAbort([&] {
      written = btg ? DigBtgReplace(Analog(node), Digital(node), f) : DigIfaceNode(Analog(node), Digital(node), f);
    });
    written_ = written;
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
    return text;
  }
  static std::string Num(double v) { return NumToText(v, 2, 4); }
  int written_ = 0;
};

const char* kIoModel = ".MODEL IO1 UIO DRVH=96.4 DRVL=104 INLD=1p OUTLD=2p ATOD1=AD1 ATOD2=AD2 DTOA1=DA1 DTOA2=DA2";

// One gate output and one resistor on OUT: the output is the only digital
// pin, so the digital node itself becomes OUT$DtoA and one instance joins it
// to OUT.
TEST_F(DigIfaceRunTest, SingleOutputRenamesTheDigitalNode) {
  Read({"R1 OUT 0 1k", "U1 BUF $G_DPWR $G_DGND IN OUT D0 IO1", ".MODEL D0 UGATE", kIoModel});
  STEntry* before = Digital("OUT");
  ASSERT_NE(before, nullptr);
  const long number = before->number;
  const std::string expected = std::string("*\n* Analog/Digital interface for node OUT\n*\n") +
                               "* Moving U1:OUT1 from analog node OUT to new digital node OUT$DtoA\n" +
                               "X$OUT_DtoA1\n+ OUT$DtoA\n+ OUT\n+ $G_DPWR\n+ $G_DGND\n+ DA1\n" +
                               "+\tPARAMS: DRVH=" + Num(96.4f) + " DRVL=" + Num(104) + " CAPACITANCE=" + Num(2e-12f) +
                               "\n";
  EXPECT_EQ(NodeText("OUT"), expected);
  EXPECT_EQ(written_, 1);
  EXPECT_EQ(Digital("OUT"), nullptr);
  ASSERT_NE(Digital("OUT$DtoA"), nullptr);
  EXPECT_EQ(Digital("OUT$DtoA")->number, number);
  DigDevice* u1 = Device("U1");
  ASSERT_NE(u1, nullptr);
  EXPECT_EQ(DigNodeNumbers(u1)[1], number);
  EXPECT_EQ(DigOutPinIoLevel(&u1->outPins[0]), 1);
  EXPECT_EQ(DigPinIndex(&u1->outPins[0]), 1);
  EXPECT_EQ(DigPinIndex(&u1->inPins[0]), 0);
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
}

// Two gate inputs on the analog node A: the first pin moves to a new node
// A$AtoD, the last keeps the node, renamed A$AtoD2.
TEST_F(DigIfaceRunTest, TwoInputsGetTwoInterfaces) {
  Read({"R1 A 0 1k", "U1 BUF $G_DPWR $G_DGND A Y1 D0 IO1", "U2 BUF $G_DPWR $G_DGND A Y2 D0 IO1", ".MODEL D0 UGATE",
        kIoModel});
  const long number = Digital("A")->number;
  const std::string text = NodeText("A");
  EXPECT_EQ(written_, 2);
  const std::string params = "+\tPARAMS: CAPACITANCE=" + Num(1e-12f) + "\n";
  EXPECT_NE(text.find("X$A_AtoD1\n+ A\n+ A$AtoD\n+ $G_DPWR\n+ $G_DGND\n+ AD1\n" + params), std::string::npos) << text;
  EXPECT_NE(text.find("X$A_AtoD2\n+ A\n+ A$AtoD2\n+ $G_DPWR\n+ $G_DGND\n+ AD1\n" + params), std::string::npos)
      << text;
  ASSERT_NE(Digital("A$AtoD"), nullptr);
  ASSERT_NE(Digital("A$AtoD2"), nullptr);
  EXPECT_EQ(Digital("A$AtoD2")->number, number);
  EXPECT_EQ(Digital("A"), nullptr);
  // Each gate's input is on its own node now, named in its node list.
  const std::set<long> got = {static_cast<long>(DigNodeNumbers(Device("U1"))[0]),
                              static_cast<long>(DigNodeNumbers(Device("U2"))[0])};
  EXPECT_EQ(got, (std::set<long>{Digital("A$AtoD")->number, number}));
  for (const char* u : {"U1", "U2"}) {
    DigDevice* d = Device(u);
    DigNode* node = d->inPins[0].node;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->number, DigNodeNumbers(d)[0]) << u;
    EXPECT_EQ(node->link, &d->inPins[0]) << u;  // the only pin on its ring
    EXPECT_EQ(d->inPins[0].link, node) << u;
  }
}

// IO_LEVEL outside 1..4 falls back to DIGIOLVL, and that to level 1.
TEST_F(DigIfaceRunTest, InterfaceLevel) {
  for (int digiolvl : {2, 9}) {
    Read({"R1 A 0 1k", "U1 BUF $G_DPWR $G_DGND A Y D0 IO1 IO_LEVEL=7", ".MODEL D0 UGATE", kIoModel});
    gOptions.digiolvl = digiolvl;
    const std::string text = NodeText("A");
    EXPECT_NE(text.find(digiolvl == 2 ? "+ AD2\n" : "+ AD1\n"), std::string::npos) << digiolvl << "\n" << text;
  }
}

TEST_F(DigIfaceRunTest, SupplyNodeOnAnAnalogDevice) {
  Read({"R1 $D_HI 0 1k", "U1 BUF $G_DPWR $G_DGND $D_HI Y D0 IO1", ".MODEL D0 UGATE", kIoModel});
  int written = -1;
  MustNotAbort([&] { written = DigIfacePass(0); });
  EXPECT_EQ(written, 0);
  EXPECT_TRUE(Has("Digital node $D_HI may not be connected to an analog device")) << listing_;
  EXPECT_TRUE(g_runFlags.errorSeen);
}

// The digital records behind N and O devices may not sit on an analog node.
TEST_F(DigIfaceRunTest, InterfaceDeviceNetsOnAnAnalogNode) {
  Read({"R1 OUT 0 1k", "N1 A 0 B DI DGTLNET=OUT IO1", "O1 C 0 DO DGTLNET=OUT IO1",
        "U1 BUF $G_DPWR $G_DGND X OUT D0 IO1", ".MODEL D0 UGATE", ".MODEL DI DINPUT", ".MODEL DO DOUTPUT",
        kIoModel});
  const std::string text = NodeText("OUT");
  EXPECT_TRUE(Has("Analog node (OUT) not allowed on digital pin of N device (N1)")) << listing_;
  EXPECT_TRUE(Has("Analog node (OUT) not allowed on digital pin of O device (O1)")) << listing_;
  // The gate's output still gets its interface, on a node of its own.
  EXPECT_EQ(written_, 1);
  EXPECT_NE(text.find("X$OUT_DtoA1\n+ OUT$DtoA\n+ OUT\n"), std::string::npos) << text;
  EXPECT_NE(Digital("OUT"), nullptr);
  EXPECT_NE(Digital("OUT$DtoA"), nullptr);
  // The next pass meets the node again (the records stay on it) without
  // repeating the reports, and has nothing more to write.
  NodeText("OUT");
  EXPECT_EQ(written_, 0);
  EXPECT_EQ(Count("not allowed on digital pin of N device"), 1) << listing_;
}

TEST_F(DigIfaceRunTest, TransferGateReplacement) {
  Read({"R1 B 0 1k", "U1 NBTG $G_DPWR $G_DGND G $D_HI B DB IO1", ".MODEL DB UBTG", kIoModel});
  const std::string text = NodeText("B", true);
  const std::string expected = std::string("*\n* Transfer gate replacements for node B\n*\n") +
                               "* Replacing transfer gate U1 with analog model\n" +
                               "*   Changing connection to $D_HI to power node $G_DPWR\n" +
                               "X$U1_BTG_MDL\n+ G\n+ $G_DPWR\n+ B\n+ $G_DPWR\n+ $G_DGND\n+ DA1\n" +
                               "+\tPARAMS: DRVH=" + Num(96.4f) + " DRVL=" + Num(104) + " OUTLD=" + Num(2e-12f) +
                               " INLD=" + Num(1e-12f) + "\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(written_, 1);
  EXPECT_EQ(Device("U1"), nullptr);
}

// The whole way: the circuit checks write the interface and the power
// supply instance, read them back and expand them with the circuit's own
// interface subcircuits.
TEST_F(DigIfaceRunTest, InterfacesJoinTheCircuitThroughTheExpansion) {
  Read({"V1 OUT 0 1", "R1 OUT 0 1k", "U1 BUF $G_DPWR $G_DGND IN OUT D0 IO1", "U2 BUF $G_DPWR $G_DGND $D_LO IN D0 IO1",
        ".MODEL D0 UGATE", ".MODEL IO1 UIO DTOA1=DA1",
        ".SUBCKT DA1 D A DPWR DGND PARAMS: DRVH=0 DRVL=0 CAPACITANCE=0", "RD A DGND 10k",
        "UD BUF DPWR DGND D DX D0 IO1", ".ENDS", ".SUBCKT DIGIFPWR AGND", "VP $G_DPWR AGND 5", "VG $G_DGND AGND 0",
        ".ENDS"});
  TryCheck(0, 0, 0);
  EXPECT_TRUE(Has("**** Generated AtoD and DtoA Interfaces ****")) << listing_;
  EXPECT_NE(Digital("OUT$DtoA"), nullptr);
  EXPECT_EQ(Digital("OUT"), nullptr);
  EXPECT_NE(Analog("OUT"), nullptr);
  // The instance and the power supply were expanded.
  EXPECT_NE(STFindName(gSymtab.symbols, "X$OUT_DtoA1"), nullptr);
  EXPECT_NE(Device("X$OUT_DtoA1.UD"), nullptr) << listing_;
  EXPECT_NE(Digital("X$OUT_DtoA1.DX"), nullptr);
  EXPECT_NE(Analog("$G_DPWR"), nullptr);
  bool supply = false;
  for (auto* d = static_cast<DeviceRec*>(*DevListHead('v')); d; d = d->link)
    supply = supply || std::string(d->name) == "X$DIGIFPWR.VP";
  EXPECT_TRUE(supply) << listing_;
  // The expanded gate's input is the renamed node of U1's output.
  DigDevice* ud = Device("X$OUT_DtoA1.UD");
  ASSERT_NE(ud, nullptr);
  EXPECT_EQ(DigNodeNumbers(ud)[0], Digital("OUT$DtoA")->number);
  EXPECT_FALSE(Has("ERROR")) << listing_;
}

// Transfer gates on a mixed node are replaced first; the power supply they
// name joins in the interface pass that follows.
TEST_F(DigIfaceRunTest, TransferGatesThroughTheCircuitChecks) {
  Read({"V1 B 0 1", "R1 B 0 1k", "U1 NBTG $G_DPWR $G_DGND G $D_HI B DB IO1", "U2 BUF $G_DPWR $G_DGND X G D0 IO1",
        ".MODEL DB UBTG", ".MODEL D0 UGATE", ".MODEL IO1 UIO DTOA1=BTGA",
        ".SUBCKT BTGA G S D DPWR DGND PARAMS: DRVH=0 DRVL=0 OUTLD=0 INLD=0", "RS S D 1k", ".ENDS",
        ".SUBCKT DIGIFPWR AGND", "VP $G_DPWR AGND 5", "VG $G_DGND AGND 0", ".ENDS"});
  TryCheck(0, 0, 0);
  EXPECT_TRUE(Has("**** Transfer Gate Replacements ****")) << listing_;
  EXPECT_TRUE(Has("**** Generated AtoD and DtoA Interfaces ****")) << listing_;
  EXPECT_EQ(Device("U1"), nullptr);
  EXPECT_NE(Device("U2"), nullptr);
  auto has = [](int letter, const std::string& name) {
    for (auto* d = static_cast<DeviceRec*>(*DevListHead(letter)); d; d = d->link)
      if (name == d->name) return true;
    return false;
  };
  EXPECT_TRUE(has('r', "X$U1_BTG_MDL.RS")) << listing_;
  EXPECT_TRUE(has('v', "X$DIGIFPWR.VP")) << listing_;
  EXPECT_EQ(Count("X$DIGIFPWR 0 DIGIFPWR"), 1) << listing_;
  EXPECT_FALSE(Has("ERROR")) << listing_;
}

}  // namespace digital_interfaces_test
}  // namespace
