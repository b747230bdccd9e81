// The layout translation of a routed board: the part list with its PADS
// values and footprints, the gates the board's pins reach, the pins it
// leaves open, the buffer models of parts without a model, and the netlist
// a simulator runs. Expected texts are worked out by hand from the fixture
// files of each test.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/design/viewer_records.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/signal_integrity/layout_translation.h"
#include "schematic/signal_integrity/tests/layout_translation_fuzz.h"

namespace {
namespace layout_translation_test {

using kstv::testing::TestDir;

std::string Source(const char* rel) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + rel, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The bias-point voltage of node in the listing of the work folder's
// circuit file run by sorvanad (batch, headless), which must conclude
// without an error; NaN when the listing shows no such node.
double SimulatedVoltage(const TestDir& dir, const std::string& circuit, const char* node) {
  const std::string desktop = dir.host("desktop");
  if (!dir.exists("desktop")) {
    EXPECT_EQ(mkdir(desktop.c_str(), 0700), 0);
  }
  std::string out;
  const int rc = kstv::testing::RunCapture({"/usr/bin/env", "KSTV_DESKTOP=" + desktop, "KSTV_DISPLAY=headless",
                                            kstv::testing::BinaryDir() + "/bin/sorvanad", "-s", "-wonly",
                                            "-wno_notify", dir.host("work/" + circuit)},
                                           &out, true);
  EXPECT_EQ(rc, 0) << out;
  const std::string name = "work/" + circuit.substr(0, circuit.rfind('.')) + ".out";
  const std::string listing = dir.exists(name) ? dir.read(name) : std::string();
  EXPECT_NE(listing.find("JOB CONCLUDED"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
  const std::size_t at = listing.find(std::string(node) + ")");
  EXPECT_NE(at, std::string::npos) << listing;
  return at == std::string::npos ? std::nan("") : std::stod(listing.substr(at + std::strlen(node) + 1));
}

// A board in a test folder: the design with its symbols and the package
// library examples/libraries/layout.plb (package 7400: gates A-D of type
// NAND on DIP14, IN1 1,4,9,12, IN2 2,5,10,13, OUT 3,6,8,11; package RES:
// pins 1 and 2 of gate A on AXIAL), the files of the board written by each
// test, and the messages the translation sent.
struct Board {
  Board() : viewer("board.sch"), row("PADS", 3) {
    dir.write("work/layout.plb", Source("examples/libraries/layout.plb"));
    EXPECT_EQ(packages.Add(dir.win("work/layout.plb").c_str(), 0), 0);
    design.packageLibraries = &packages;
    design.diagRecord = &viewer;
    NetlistRunState().Reset();
  }
  ~Board() {
    design.diagRecord = nullptr;
    design.packageLibraries = nullptr;
    packages.libraries.RemoveAll();
    DestroyPackageLibraryRegistry();
  }
  // A symbol with pins (float letter from a FLOAT attribute is not needed:
  // every pin is 'e' unless given) and attributes.
  CSymbol* Symbol(const char* name, const std::vector<std::string>& pins,
                  const std::vector<std::pair<std::string, std::string>>& attrs) {
    symbols.emplace_back(MakeTestSymbol(name, 'p', attrs, CSchRect(0, 0, 40, 20)));
    int y = 0;
    for (const std::string& p : pins) AddTestPin(symbols.back().get(), p.c_str(), 0, y += 10);
    design.symbols.push_back(symbols.back().get());
    return symbols.back().get();
  }
  void Nand() {
    Symbol("7400", {"IN1", "IN2", "OUT"},
           {{"REFDES", "U?"}, {"TEMPLATE", "X^@REFDES %IN1 %IN2 %OUT 7400 V=@VALUE"}});
  }
  void Resistor() { Symbol("RES", {"1", "2"}, {{"REFDES", "R?"}, {"VALUE", "1k"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}}); }
  // Without a package a pin's name is its number.
  void Battery() { Symbol("VDC", {"1", "2"}, {{"REFDES", "V?"}, {"VALUE", "0"}, {"TEMPLATE", "V^@REFDES %1 %2 DC @VALUE"}}); }

  // The symbols RES and VDC with the PADS part map of R1K and VSRC; the
  // net map names GND the ground.
  void SourceAndResistors() {
    Resistor();
    Battery();
    dir.write("work/pads.pmp", "R1K RES\nVSRC VDC\n");
    dir.write("work/pads.xnt", "0 GND\n");
  }
  // A 10 V source V1 across R1 (1k, TOP to MID) and R2 (3k, MID to GND):
  // the signals each have one line, TOP's of the given length and
  // resistance, the others 10 mil of 0.01 ohm/m.
  void Divider(const char* topLine) {
    dir.write("work/board.dmp", "V1 VSRC,10 SIP2:1\nR1 R1K,1k AXIAL:1\nR2 R1K,3k AXIAL:1\n");
    dir.write("work/board.tln", std::string("*TOP\nTLINE t1 t2 ") + topLine +
                                    " L=1n G=0 C=1p\nDEVICE t1 PREF=V1.1\nDEVICE t2 PREF=R1.1\n"
                                    "*MID\nTLINE m1 m2 LEN=10mil R=0.01 L=1n G=0 C=1p\nDEVICE m1 PREF=R1.2\n"
                                    "DEVICE m2 PREF=R2.1\n"
                                    "*GND\nTLINE g1 g2 LEN=10mil R=0.01 L=1n G=0 C=1p\nDEVICE g1 PREF=R2.2\n"
                                    "DEVICE g2 PREF=V1.2\n");
  }

  std::unique_ptr<CLayoutTranslation> Make(int noParasitics, const char* family = nullptr, int* error = nullptr) {
    int code = 0;
    auto t = std::make_unique<CLayoutTranslation>(dir.win("work/board.pcb").c_str(), dir.win("work/board.tln").c_str(),
                                                  "100mil", dir.win("work/board.net").c_str(), &row, "", &code,
                                                  &design, noParasitics, family);
    if (error) *error = code;
    return t;
  }
  // The texts of the messages sent, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const std::string& r : viewer.records) {
      const std::string text = SchToolRecordField(r, "TXT");
      if (!text.empty()) texts.push_back(text);
    }
    return texts;
  }

  TestDir dir;
  TestSchematic design;
  SchToolRecordingClient viewer;
  CToolInterface row;
  CPackageLibraryList packages;
  std::vector<std::unique_ptr<CSymbol>> symbols;
};

// The part map of the PADS interface, "pads.pmp" beside the output.
constexpr char kPartMap[] = "74LS00 7400\nRES1K RES\n";

// A PADS part line: the second word is type, value and tolerance; the
// footprint counts up to ':'. A footprint the package does not have is
// warned once per footprint and part; a part without a symbol is kept as
// unmodelled.
TEST(LayoutTranslation, PartListReadsValuesToleranceAndFootprint) {
  Board b;
  b.Nand();
  b.dir.write("work/pads.pmp", kPartMap);
  b.dir.write("work/board.dmp",
              "* part list\n"
              "U1 74LS00,10k,5% DIP14:1\n"
              "U2\t74LS00\tSO14:2\n"
              "U3 74LS00 SO14\n"
              "U4 74LS00\n"
              "Q1 BFR92,x\n"
              "J1\n" +
                  std::string(2000, 'W') + " 74LS00\n");
  auto t = b.Make(1);
  EXPECT_EQ(t->Run(), 0);  // no line model: nothing connected
  ASSERT_EQ(t->m_parts.size(), 5u);
  CLayoutPart* u1 = t->FindPart("u1");
  ASSERT_NE(u1, nullptr);
  ASSERT_NE(u1->netlistPart, nullptr);
  EXPECT_STREQ(u1->netlistPart->FindAttribute("VALUE"), "10k");
  EXPECT_STREQ(u1->netlistPart->FindAttribute("TOLERANCE"), "5%");
  EXPECT_STREQ(u1->netlistPart->FindAttribute("REFDES"), "U1");
  EXPECT_EQ(u1->partName, "7400");
  CLayoutModel* model = t->FindModel("7400", 1);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->layoutType, "74LS00");
  EXPECT_NE(model->package, nullptr);
  // U2..U4 came after U1 and took the footprint away again; alone, U1's
  // line leaves DIP14 on the model.
  EXPECT_EQ(model->packageType, "");
  {
    b.dir.write("work/board.dmp", "U1 74LS00,10k,5% DIP14:1\n");
    auto alone = b.Make(1);
    EXPECT_EQ(alone->Run(), 0);
    EXPECT_EQ(alone->FindModel("7400", 1)->packageType, "DIP14");
  }
  EXPECT_EQ(t->FindModel("74ls00", 0), model);
  EXPECT_EQ(t->FindModel("nothing", 1), nullptr);
  EXPECT_TRUE(t->FindPart("Q1")->unmodelled);
  EXPECT_TRUE(t->m_unmodelledParts);
  EXPECT_EQ(b.Texts(), (std::vector<std::string>{
                           "Invalid or undefined package type  SO14 Part U2 Part type 7400",
                           "Invalid or undefined package type   Part U4 Part type 7400",
                           "No model available for component  Part Q1 Part type BFR92",
                           "Part list line skipped, it cannot be read: J1",
                           "Part list line skipped, it cannot be read: " + std::string(80, 'W'),
                       }));
}

// Formats without a part list reading stop the run; a missing part map is
// reported and the part types stand for themselves.
TEST(LayoutTranslation, FormatsAndTheFamily) {
  Board b;
  int error = -1;
  b.row.name = "ALLEGRO";
  b.dir.write("work/board.dmp", "U1 74LS00\n");
  EXPECT_EQ(b.Make(1, "ECL10K", &error)->Run(), 1);
  EXPECT_EQ(error, 0);
  b.Make(1, "TTL", &error);
  EXPECT_EQ(error, 1);
  // An output that cannot be made fails the run.
  b.row.name = "PADS";
  b.viewer.records.clear();
  int code = 0;
  CLayoutTranslation nowhere(b.dir.win("work/board.pcb").c_str(), b.dir.win("work/board.tln").c_str(), "1mil",
                             b.dir.win("work/missing/board.net").c_str(), &b.row, "", &code, &b.design, 1, nullptr);
  EXPECT_EQ(nowhere.Run(), 2808);
  EXPECT_EQ(b.Texts().at(0).rfind("Cannot open file: ", 0), 0u);
  b.row.name = "TANGO";
  b.dir.write("work/board.dmp", "R1 RES1K,x AXIAL\n");
  b.viewer.records.clear();
  auto t = b.Make(1);
  EXPECT_EQ(t->m_technology, FindTechnologyRow("LS"));
  EXPECT_EQ(t->ReadPartList(), 0);
  EXPECT_EQ(t->FindPart("R1")->partName, "RES1K,x");  // Tango keeps the word whole
  EXPECT_EQ(b.Texts().size(), 1u);
  EXPECT_EQ(FindTechnologyRow("ecl100k")->powerNode, std::string("$G_ECL_100K_VCC1"));
}

// The line model of the board: signal A joins U1 pins 1 and 4 (gates A and
// B) and R1 pin 1; signal B joins U1 pin 3 and R1 pin 2. "pads.xnt" maps
// the schematic net IN to the layout's A.
constexpr char kTwoSignals[] =
    "*A\n"
    "TLINE A1 A2 LEN=10mil R=1 L=1n G=0 C=1p\n"
    "TLINE A2 A3 LEN=10mil R=1 L=1n G=0 C=1p\n"
    "DEVICE A1 PREF=U1.1\n"
    "DEVICE A2 PREF=U1.4\n"
    "DEVICE A3 PREF=R1.1\n"
    "*B\n"
    "TLINE B1 B2 LEN=10mil R=1 L=1n G=0 C=1p\n"
    "DEVICE B1 PREF=U1.3\n"
    "DEVICE B2 PREF=R1.2\n";

// In the simulator's mode every device pin carries its signal's name; the
// gates used become parts of their own (U1A, U1B), a one-gate package
// (RES) keeps the part whole;
// pins the board leaves open get a node of their own and a resistor.
TEST(LayoutTranslation, SimulatorModeWritesGatesAliasesAndFixups) {
  Board b;
  b.Nand();
  b.Resistor();
  b.dir.write("work/pads.pmp", kPartMap);
  b.dir.write("work/pads.xnt", "IN A\n");
  b.dir.write("work/board.dmp", "U1 74LS00,10k DIP14:1\nR1 RES1K,2k AXIAL:1\n");
  b.dir.write("work/board.tln", kTwoSignals);
  auto t = b.Make(1);
  EXPECT_EQ(t->Run(), 0);
  // Nodes $$P001..$$P005 go to the five device nodes; the open pins
  // (gate A: IN2; gate B: IN2, OUT) take $$P006..$$P008 in that order.
  EXPECT_EQ(b.dir.read("work/board.net"),
            "X_U1A   IN $$P006 B 7400 V=10k\n"
            "X_U1B   IN $$P007 $$P008 7400 V=10k\n"
            "R_R1    IN B 2k\n"
            "\n** Floating/unmodeled pin fixups **\n"
            "R__UC0001    $$P006  0  {1/GMIN}\n"
            "R__UC0002    $$P007  0  {1/GMIN}\n"
            "R__UC0003    $$P008  0  {1/GMIN}\n");
  EXPECT_EQ(b.dir.read("work/board.als"),
            "\n.aliases\n"
            "X_U1A   U1A(IN1=IN IN2=$$P006 OUT=B )\n"
            "X_U1B   U1B(IN1=IN IN2=$$P007 OUT=$$P008 )\n"
            "R_R1    R1(1=IN 2=B )\n"
            "\n.endaliases\n");
  // The open pins are named by the board's designator, not the gate's.
  EXPECT_EQ(b.Texts(), (std::vector<std::string>{"Fixed floating pin  U1.IN2", "Fixed floating pin  U1.IN2",
                                                  "Fixed floating pin  U1.OUT"}));
}

// In the signal-integrity mode only the first device of a signal takes its
// name; the others keep the model's "$$P" nodes, and the line sections
// follow the devices.
TEST(LayoutTranslation, SignalIntegrityModeNamesTheFirstPinAndWritesTheLines) {
  Board b;
  b.Resistor();
  b.dir.write("work/pads.pmp", kPartMap);
  b.dir.write("work/board.dmp", "R1 RES1K AXIAL\nR2 RES1K AXIAL\nR3 RES1K AXIAL\n");
  b.dir.write("work/board.tln",
              "*N\n"
              "TLINE a b LEN=10mil R=1 L=1n G=0 C=1p\n"
              "TLINE b c LEN=10mil R=1 L=1n G=0 C=1p\n"
              "DEVICE a PREF=R1.1\nDEVICE b PREF=R2.1\nDEVICE c PREF=R3.1\n");
  // The pin map names the net of each open pin.
  b.dir.write("work/board.psm", "$$OPEN R1.2\n$$OPEN R2.2\n$$OPEN R3.2\n");
  auto t = b.Make(0);
  EXPECT_EQ(t->Run(), 0);
  const std::string net = b.dir.read("work/board.net");
  EXPECT_EQ(net.rfind("R_R1    N $$OPEN 1k\nR_R2    $$P002 $$OPEN 1k\nR_R3    $$P003 $$OPEN 1k\n", 0), 0u) << net;
  EXPECT_NE(net.find("** Uncoupled Lines"), std::string::npos);
  EXPECT_NE(net.find("R__PD_003 $$P003 0 1E9\n"), std::string::npos);
  EXPECT_TRUE(b.dir.exists("work/board.pas"));
  EXPECT_FALSE(b.dir.exists("work/board.als"));
}

// Pins the board leaves open: an ipin attribute names the net, an empty
// one leaves the pin open without a fixup; float letter 'n' gives a net of
// its own, 'r' such a net with a fixup and a warning.
TEST(LayoutTranslation, OpenPinsAreTiedByIpinAndFloatLetter) {
  Board b;
  b.Symbol("RES", {"1", "2"}, {{"REFDES", "R?"}, {"ipin(2)", "VCC"}, {"TEMPLATE", "R^@REFDES %1 %2 1k"}});
  b.Symbol("CAP", {"1", "2"}, {{"REFDES", "C?"}, {"ipin(2)", " "}, {"TEMPLATE", "C^@REFDES %1 0 1n"}});
  CSymbol* pair = b.Symbol("PAIR", {"1", "2", "3"}, {{"REFDES", "X?"}, {"TEMPLATE", "X^@REFDES %1 %2 %3 PAIR"}});
  pair->GetPin(1)->SetFloat('n');
  pair->GetPin(2)->SetFloat('r');
  b.dir.write("work/pads.pmp", "");
  b.dir.write("work/board.dmp", "R1 RES AXIAL\nC1 CAP\nX1 PAIR\n");
  b.dir.write("work/board.tln",
              "*A\nTLINE a b LEN=1mil R=1 L=1n G=0 C=1p\nDEVICE a PREF=R1.1\nDEVICE b PREF=C1.1\n"
              "DEVICE c PREF=X1.1\n");
  auto t = b.Make(1);
  EXPECT_EQ(t->Run(), 0);
  // Device nodes take $$P001-$$P003; X1's pins 2 and 3 the next two.
  EXPECT_EQ(b.dir.read("work/board.net"),
            "R_R1    A VCC 1k\nC_C1    A 0 1n\nX_X1    A $$P004 $$P005 PAIR\n"
            "\n** Floating/unmodeled pin fixups **\nR__UC0001    $$P005  0  {1/GMIN}\n");
  CNetlistPart* c1 = t->FindPart("C1")->gates.at(0);
  const CNetlistPin* open = c1->pinGroups.at(1)->members.at(0).get();
  EXPECT_TRUE(open->visited);
  EXPECT_TRUE(open->connection->net->nodeName.empty());
  EXPECT_EQ(b.Texts().back(), "Fixed floating pin  part X1 pin number 3");
}

// An unmodelled part's pins get buffers by their kind in the ".apm" file,
// with the supplies and models of its FAMILY: I a stimulus buffer, OTRI a
// device buffer with an enable, B nothing. The second device block has the
// same pin numbers with other kinds.
constexpr char kApm[] =
    "* alternate pin models\n"
    "DEVICE BFR92\n"
    "FAMILY ECL10K\n"
    "PIN 1 I\n"
    "PIN 2 OTRI\n"
    "PIN 3 B\n"
    "DEVICE MC10H\n"
    "FAMILY HC\n"
    "PIN 1 O\n"
    "PIN 2 ITRI\n";

TEST(LayoutTranslation, UnmodelledPinsGetBufferModels) {
  Board b;
  b.dir.write("work/pads.pmp", "");
  b.dir.write("work/board.apm", kApm);
  b.dir.write("work/board.dmp", "Q1 BFR92\nQ2 MC10H\n");
  b.dir.write("work/board.tln",
              "*S1\nTLINE a b LEN=1mil R=1 L=1n G=0 C=1p\nDEVICE a PREF=Q1.1\nDEVICE b PREF=Q2.1\n"
              "*S2\nTLINE c d LEN=1mil R=1 L=1n G=0 C=1p\nDEVICE c PREF=Q1.2\nDEVICE d PREF=Q2.2\n"
              "*S3\nTLINE e f LEN=1mil R=1 L=1n G=0 C=1p\nDEVICE e PREF=Q1.3\nDEVICE f PREF=Q2.7\n");
  auto t = b.Make(1);
  EXPECT_EQ(t->Run(), 0);
  EXPECT_EQ(b.dir.read("work/board.net"),
            "\n**** Alternate Device Models ******\n"
            "\nU_U_Q1__PIN__1_S buf\n+$G_ECL_10K_VCC1 $G_ECL_10K_VEE\n+U_Q1__PIN__1_STM S1\n+D0_GATE IO_10K_IN\n"
            "\nU_U_Q2__PIN__1_D buf\n+$G_DPWR $G_DGND\n+S1 U_Q2__PIN__1_DEV\n+D0_GATE IO_HC\n"
            "\nU_U_Q1__PIN__2_D buf\n+$G_ECL_10K_VCC1 $G_ECL_10K_VEE\n+S2 U_Q1__PIN__2_ENA U_Q1__PIN__2_DEV\n"
            "+D0_GATE IO_10K_OUT\n"
            "\nU_U_Q2__PIN__2_S buf\n+$G_DPWR $G_DGND\n+U_Q2__PIN__2_STM U_Q2__PIN__2_ENA S2\n+D0_GATE IO_HC\n"
            "\n** Floating/unmodeled pin fixups **\n");
  // Q2's pin 7 is not in its block: the block ends the file, no model, no
  // message.
  EXPECT_EQ(b.Texts(), (std::vector<std::string>{"No model available for component  Part Q1 Part type BFR92",
                                                  "No model available for component  Part Q2 Part type MC10H"}));

  // Without the file the models stop; the device lines before stay.
  b.dir.write("work/board.apm", "");
  b.viewer.records.clear();
  EXPECT_EQ(b.Make(1)->Run(), kNoAlternatePinModels);
  EXPECT_EQ(b.dir.read("work/board.net"), "\n** Floating/unmodeled pin fixups **\n");
  EXPECT_EQ(b.Texts().back().rfind("Alternate pin model file not found ", 0), 0u);
}

// The kind search of the ".apm" file, case by case.
TEST(LayoutTranslation, FindPinKindAnswers) {
  Board b;
  struct Case {
    std::string text;
    const char* part;
    const char* pin;
    int code;
    const char* kind;
  } cases[] = {
      {kApm, "bfr92", "2", 0, "OTRI"},
      {kApm, "MC10H", "1", 0, "O"},
      {kApm, "MC10H", "9", 0, ""},                               // end of the file
      {kApm, "BFR92", "9", kInvalidApmFormat, ""},                // next DEVICE without the pin
      {kApm, "LM741", "1", kNoModelForComponent, ""},
      {"DEVICE\nDEVICE A\nFAMILY LS\nPIN 1 I\n", "A", "1", kInvalidApmFormat, ""},
      {"DEVICE A\nPIN 1 I\n", "A", "1", kInvalidApmFormat, ""},   // no FAMILY first
      {"DEVICE A\n", "A", "1", kInvalidApmFormat, ""},            // no FAMILY before the end
      {"DEVICE A\nDEVICE B\n", "A", "1", kInvalidApmFormat, ""},  // nor before the next block
      {"DEVICE A\nFAMILY TTL\nPIN 1 I\n", "A", "1", kInvalidApmFormat, ""},
      {"DEVICE A\nFAMILY S\nPIN 1\n", "A", "1", kInvalidApmFormat, ""},
      {"*DEVICE A\nDEVICE A\r\nFAMILY F\r\nPIN 1 B\r\n", "A", "1", 0, "B"},
      // A line too long to read is no pin line.
      {"DEVICE A\nFAMILY F\nPIN 2 " + std::string(3000, 'I') + "\nPIN 1 O\n", "A", "1", kInvalidApmFormat, ""},
  };
  b.dir.write("work/pads.pmp", "");
  auto t = b.Make(1);
  for (const Case& c : cases) {
    b.dir.write("work/case.apm", c.text);
    CManagedFile apm(CPathName(b.dir.win("work/case.apm").c_str()), "rt");
    std::string kind = "old";
    EXPECT_EQ(t->FindPinKind(&apm, c.part, c.pin, &kind), c.code) << c.text << c.part << c.pin;
    EXPECT_EQ(kind, c.kind) << c.text << c.part << c.pin;
  }
  // The FAMILY read last stays.
  EXPECT_EQ(t->m_technology, FindTechnologyRow("F"));
}

// A device pin left without a net name stops the connecting; the output is
// still written, and the run fails with the message.
TEST(LayoutTranslation, APinWithoutNetNameFailsTheRun) {
  Board b;
  b.Resistor();
  b.dir.write("work/pads.pmp", "");
  b.dir.write("work/board.dmp", "R1 RES\n");
  b.dir.write("work/board.tln", "*A\nTLINE a b LEN=1mil R=1 L=1n G=0 C=1p\nDEVICE a PREF=R1.1\nDEVICE b PREF=R1.2\n");
  auto t = b.Make(0);
  ASSERT_EQ(t->ReadPartList(), 0);
  t->ReadLineModel();
  ASSERT_EQ(t->m_devices.size(), 2u);
  t->m_devices[1]->netName.clear();
  for (auto& node : t->m_deviceNodes) node->netName.clear();
  {
    CManagedFile out(CPathName(b.dir.win("work/board.net").c_str()), "wt");
    EXPECT_EQ(t->WriteNetlist(&out), -1);
  }
  EXPECT_EQ(b.Texts(), (std::vector<std::string>{"Invalid or undefined package type   Part R1 Part type RES",
                                                  "Device pin without a net name: Part R1 pin 2",
                                                  "Fixed floating pin  R1.2"}));
  // Pin 1 was connected before; pin 2 was left to the open-pin step, which
  // tied it as a floating pin. The lines follow.
  const std::string net = b.dir.read("work/board.net");
  EXPECT_EQ(net.rfind("R_R1    A $$P003 1k\n\n** Floating/unmodeled pin fixups **\nR__UC0001    $$P003  0  {1/GMIN}\n", 0),
            0u)
      << net;
  EXPECT_NE(net.find("** Uncoupled Lines"), std::string::npos);
}

// A board translated for the simulator runs in sorvanad: a 10 V source
// across R1 (1k) and R2 (3k) in series puts 7.5 V on node MID
// (10 * 3k / 4k, worked by hand); the listing's bias point must show it.
TEST(LayoutTranslation, TheTranslatedBoardRunsInTheSimulator) {
  Board b;
  b.SourceAndResistors();
  b.Divider("LEN=100mil R=0.01");
  auto t = b.Make(1);
  EXPECT_EQ(t->Run(), 0);
  const std::string netlist = b.dir.read("work/board.net");
  EXPECT_EQ(netlist.rfind("V_V1    TOP 0 DC 10\nR_R1    TOP MID 1k\nR_R2    MID 0 3k\n", 0), 0u) << netlist;
  b.dir.write("work/board.cir", "Translated board\n.INC \"board.net\"\n.OP\n.END\n");
  EXPECT_NEAR(SimulatedVoltage(b.dir, "board.cir", "MID"), 7.5, 1e-4);
}

// The same divider translated for the signal-integrity tool: only the
// first pin of each signal carries its name, the lines join the others.
// TOP's line has 1000 ohm/m over 1 m, which the fixture models p/ls and
// p/ts (series r x len and l x len, c x len to ground) make a 1k resistor
// at DC: MID = 10 * 3k / (1k + 1k + 3k) = 6 V (worked by hand; the 1E9
// dummy resistors move it by about 1e-8 V).
TEST(LayoutTranslation, TheBoardWithItsLinesRunsInTheSimulator) {
  Board b;
  b.SourceAndResistors();
  b.Divider("LEN=1 R=1000");
  EXPECT_EQ(b.Make(0)->Run(), 0);
  const std::string netlist = b.dir.read("work/board.net");
  EXPECT_EQ(netlist.rfind("V_V1    TOP $$P006 DC 10\nR_R1    $$P002 MID 1k\nR_R2    $$P004 0 3k\n", 0), 0u)
      << netlist;
  const char kLineModels[] =
      ".SUBCKT p/ls a b PARAMS: len=1 l=1 c=1 r=1 g=1\nR1 a m {r*len}\nL1 m b {l*len}\nC1 b 0 {c*len}\n.ENDS\n"
      ".SUBCKT p/ts a b PARAMS: len=1 l=1 c=1 r=1 g=1\nR1 a m {r*len}\nL1 m b {l*len}\nC1 b 0 {c*len}\n.ENDS\n";
  b.dir.write("work/board.cir", std::string("Translated board with lines\n") + kLineModels +
                                    ".INC \"board.net\"\n.OP\n.END\n");
  EXPECT_NEAR(SimulatedVoltage(b.dir, "board.cir", "MID"), 6.0, 1e-4);
}

// A board with a part that has no model runs in sorvanad too: U1's pin 1
// (kind O) reads MID through a device buffer, its pin 2 (kind I) drives
// OUT through a stimulus buffer, pin 3 (kind B) gets nothing. The buffers'
// interfaces come from examples/circuits/digital_io.lib, whose A-to-D
// interface loads MID with RLOAD = 1 Meg: MID = 5 * (3k || 1M) / (1k + 3k
// || 1M) = 3.74719 V (worked by hand).
TEST(LayoutTranslation, AnUnmodelledPartRunsInTheSimulatorThroughItsBuffers) {
  Board b;
  b.SourceAndResistors();
  b.dir.write("work/board.apm", "DEVICE BUFX\nFAMILY LS\nPIN 1 O\nPIN 2 I\nPIN 3 B\n");
  b.dir.write("work/board.dmp",
              "V1 VSRC,5 SIP2:1\nR1 R1K,1k AXIAL:1\nR2 R1K,3k AXIAL:1\nR3 R1K,1k AXIAL:1\nU1 BUFX DIP8:1\n");
  b.dir.write("work/board.tln",
              "*IN\nDEVICE i1 PREF=V1.1\nDEVICE i2 PREF=R1.1\nDEVICE i3 PREF=U1.3\n"
              "*MID\nDEVICE m1 PREF=R1.2\nDEVICE m2 PREF=R2.1\nDEVICE m3 PREF=U1.1\n"
              "*OUT\nDEVICE o1 PREF=U1.2\nDEVICE o2 PREF=R3.1\n"
              "*GND\nDEVICE g1 PREF=R2.2\nDEVICE g2 PREF=V1.2\nDEVICE g3 PREF=R3.2\n");
  EXPECT_EQ(b.Make(1)->Run(), 0);
  const std::string netlist = b.dir.read("work/board.net");
  EXPECT_NE(netlist.find("\nU_U_U1__PIN__1_D buf\n+$G_DPWR $G_DGND\n+MID U_U1__PIN__1_DEV\n+D0_GATE IO_LS\n"),
            std::string::npos)
      << netlist;
  EXPECT_NE(netlist.find("\nU_U_U1__PIN__2_S buf\n+$G_DPWR $G_DGND\n+U_U1__PIN__2_STM OUT\n+D0_GATE IO_LS\n"),
            std::string::npos)
      << netlist;
  EXPECT_EQ(netlist.find("U1__PIN__3"), std::string::npos) << netlist;
  b.dir.write("work/digital_io.lib", Source("examples/circuits/digital_io.lib"));
  b.dir.write("work/board.cir",
              "Translated board with buffers\n.LIB \"digital_io.lib\"\n.MODEL D0_GATE UGATE\n"
              ".MODEL IO_LS UIO (DRVH=96.4 DRVL=104 ATOD1=ATODDEFAULT DTOA1=DTOADEFAULT DIGPOWER=DIGIFPWR)\n"
              ".INC \"board.net\"\n.OP\n.END\n");
  EXPECT_NEAR(SimulatedVoltage(b.dir, "board.cir", "MID"), 3.74719, 1e-4);
}

// The seed corpus of the translation's fuzz entry runs through with its
// promises kept.
TEST(LayoutTranslationFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/signal_integrity/tests/layout_translation_corpus", 4,
                                  LayoutTranslationFuzzOne);
}

}  // namespace layout_translation_test

namespace layout_translation_format_test {

using layout_translation_test::Board;
using layout_translation_test::kPartMap;
using layout_translation_test::kTwoSignals;

// A board format the part list cannot be read in is refused at the first
// part line, and the run then answers 1; a list without part lines (only
// comments, or no list at all) reads no parts and the board's lines are
// written as for any format.
TEST(LayoutTranslation, AnUnreadFormatIsRefusedAtTheFirstPartLine) {
  struct Case {
    const char* list;  // null: no ".dmp" file
    int result;
    bool refused;
  } cases[] = {
      {"* part list\nU1 74LS00\n", 1, true},
      {"* part list\n", 0, false},
      {nullptr, 0, false},
  };
  for (const Case& c : cases) {
    Board b;
    b.row.name = "ALLEGRO";
    b.dir.write("work/pads.pmp", "");
    if (c.list) b.dir.write("work/board.dmp", c.list);
    b.dir.write("work/board.tln", "*A\nTLINE a b LEN=10mil R=1 L=1n G=0 C=1p\n");
    EXPECT_EQ(b.Make(0)->Run(), c.result) << (c.list ? c.list : "no list");
    const std::vector<std::string> texts = b.Texts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Unsupported PCB format specified") != texts.end(), c.refused)
        << (c.list ? c.list : "no list");
    const std::string net = b.dir.read("work/board.net");
    EXPECT_EQ(net.find("** Uncoupled Lines") != std::string::npos, !c.refused) << net;
  }
}

// An open pin of a gate is looked up in the board's pin map under the
// board's designator and the pin name ("U1.OUT" for gate B's OUT), and
// joins the net the map names; the unmapped open pins are warned under
// that designator too. Nodes worked out by hand: five device nodes take
// $$P001..$$P005, gate A's IN2 and gate B's IN2 the next two.
TEST(LayoutTranslation, AGatesOpenPinIsFoundInThePinMapUnderTheBoardsDesignator) {
  Board b;
  b.Nand();
  b.Resistor();
  b.dir.write("work/pads.pmp", kPartMap);
  b.dir.write("work/pads.xnt", "IN A\n");
  b.dir.write("work/board.dmp", "U1 74LS00,10k DIP14:1\nR1 RES1K,2k AXIAL:1\n");
  b.dir.write("work/board.tln", kTwoSignals);
  b.dir.write("work/board.psm", "NOUT U1.OUT\n");
  EXPECT_EQ(b.Make(1)->Run(), 0);
  EXPECT_EQ(b.dir.read("work/board.net"),
            "X_U1A   IN $$P006 B 7400 V=10k\n"
            "X_U1B   IN $$P007 NOUT 7400 V=10k\n"
            "R_R1    IN B 2k\n"
            "\n** Floating/unmodeled pin fixups **\n"
            "R__UC0001    $$P006  0  {1/GMIN}\n"
            "R__UC0002    $$P007  0  {1/GMIN}\n");
  EXPECT_EQ(b.Texts(), (std::vector<std::string>{"Fixed floating pin  U1.IN2", "Fixed floating pin  U1.IN2"}));
}

// A line of the transmission-line file that is neither a signal header nor
// a coupling ends the line model there (reading on would meet it again and
// again): the signal before it is read, the one after it is not, and the
// run completes.
TEST(LayoutTranslation, ALineThatIsNoHeaderNorCouplingEndsTheLineModel) {
  Board b;
  b.Resistor();
  b.dir.write("work/pads.pmp", "");
  b.dir.write("work/board.dmp", "R1 RES\n");
  b.dir.write("work/board.tln",
              "*A\nTLINE a b LEN=1mil R=1 L=1n G=0 C=1p\nDEVICE a PREF=R1.1\nDEVICE b PREF=R1.2\nJUNK line\n"
              "*B\nTLINE c d LEN=1mil R=1 L=1n G=0 C=1p\n");
  auto t = b.Make(1);
  EXPECT_EQ(t->Run(), 0);
  ASSERT_EQ(t->m_signals.size(), 1u);
  EXPECT_EQ(t->m_signals[0]->name, "A");
  EXPECT_EQ(b.dir.read("work/board.net").rfind("R_R1    A A 1k\n", 0), 0u) << b.dir.read("work/board.net");
}

// In the signal-integrity mode the second and third pins of a net carry no
// net name; an attribute named like such a pin takes the node's netlist
// name ("$$P002", "$$P003": the model's device nodes in order), not an
// empty value.
TEST(LayoutTranslation, AnAttributeNamedLikeAPinTakesThePinsNode) {
  Board b;
  b.Symbol("RES", {"1", "2"}, {{"REFDES", "R?"}, {"1", "none"}, {"TEMPLATE", "R^@REFDES %1 %2 1k"}});
  b.dir.write("work/pads.pmp", "");
  b.dir.write("work/board.dmp", "R1 RES AXIAL\nR2 RES AXIAL\nR3 RES AXIAL\n");
  b.dir.write("work/board.tln",
              "*N\nTLINE a b LEN=10mil R=1 L=1n G=0 C=1p\nTLINE b c LEN=10mil R=1 L=1n G=0 C=1p\n"
              "DEVICE a PREF=R1.1\nDEVICE b PREF=R2.1\nDEVICE c PREF=R3.1\n");
  auto t = b.Make(0);
  EXPECT_EQ(t->Run(), 0);
  const char* expected[] = {"N", "$$P002", "$$P003"};
  for (int i = 0; i < 3; ++i) {
    CLayoutPart* part = t->FindPart("R" + std::to_string(i + 1));
    ASSERT_NE(part, nullptr);
    ASSERT_FALSE(part->gates.empty());
    const char* value = part->gates.at(0)->FindAttribute("1");
    EXPECT_STREQ(value ? value : "(none)", expected[i]) << "R" << i + 1;
  }
}

}  // namespace layout_translation_format_test
}  // namespace
