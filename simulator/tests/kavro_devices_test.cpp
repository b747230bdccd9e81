// KAVRO devices (the netlist, the translator started from an argument
// vector, the netlist read back) and the .KAVRO_TV test-vector pins.
//
// A stand-in translator is a shell script put first on PATH under the
// default command's name: it records its arguments one per line and appends
// a known subcircuit body to the netlist, as the real translator appends the
// translated logic.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/suite_links.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/kavro_devices.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "platform/testing/processes.h"

namespace {
namespace kavro_devices_test {

class Kavro : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    hadPath_ = path != nullptr;
  }
  void TearDown() override {
    EncodedCircuitRunTest::TearDown();
    if (hadPath_) setenv("PATH", savedPath_.c_str(), 1);
    else unsetenv("PATH");
  }
  // Puts the stand-in translator first on PATH. It writes its arguments to
  // args.txt and appends body.txt to the host file `netlist` (below work/).
  void InstallTranslator(const std::string& netlist, const std::string& body) {
    dir_.write("body.txt", body);
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir_.host("args.txt") + "'\ncat '" +
                               dir_.host("body.txt") + "' >> '" + dir_.host("work/" + netlist) + "'\n";
    dir_.write("bin/kavrotrn", script);
    chmod(dir_.host("bin/kavrotrn").c_str(), 0755);
    setenv("PATH", (dir_.host("bin") + ":" + savedPath_).c_str(), 1);
  }
  // A PATH on which no translator can be found.
  void NoTranslator() {
    dir_.write("empty/.keep", "");
    setenv("PATH", dir_.host("empty").c_str(), 1);
  }
  std::vector<std::string> Args() {
    std::vector<std::string> lines;
    std::string text = dir_.read("args.txt");
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(text.substr(at, nl - at));
    return lines;
  }
  void ReadLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    ReadTitled("kavro", text);
  }
  DigDevice* Device(const char* name) {
    void** head = DevListHead('u');
    for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link)
      if (std::strcmp(DigDevName(d), name) == 0) return d;
    ADD_FAILURE() << name << " not on the u list\n" << listing_;
    return nullptr;
  }
  bool AnyNetlist() const {
    for (const auto& e : std::filesystem::directory_iterator(dir_.host("work")))
      if (e.path().extension() == ".pln") return true;
    return false;
  }
  long DigitalNumber(const char* name) {
    const STEntry* e = STFindName(gSymtab.digital, name);
    return e ? e->number : 0;
  }

  std::string savedPath_;
  bool hadPath_ = false;
};

// The whole path: netlist written, translator run with its argument vector,
// the appended subcircuit read back as an include file, expanded, and the
// test-vector pins tied to the translated device.
TEST_F(Kavro, TranslatorEndToEnd) {
  InstallTranslator("my design.pln", "UX BUF DPWR DGND PA PY TM IO KAVRO=1\n.ENDS\n");
  ReadLines({"U1 KAVRO(2) VP VG A Y PA PY DATABASE=\"my design.db\" TESTVECTOR=1n MNTYMXDLY=2",
             ".KAVRO_TV 1 INPUT A \"my design.db\" X$U1.UX", ".KAVRO_TV 1 OUTPUT Y \"my design.db\" X$U1.UX"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;

  // The netlist as written (blank-separated names, the database name with
  // blanks made '_' as the subcircuit name), then the stand-in's body.
  EXPECT_EQ(dir_.read("work/my design.pln"),
            "*\n* Begin Translated Kavro Database\n*\n"
            "X$U1 A Y VP VG my_design.db\n"
            "+ PARAMS: MNTYMXDLY=2 \n\n\n"
            ".SUBCKT my_design.db PA PY \n+ DPWR DGND\n"
            "+ PARAMS: MNTYMXDLY=0 IO_LEVEL=0\n\n"
            "UX BUF DPWR DGND PA PY TM IO KAVRO=1\n.ENDS\n");
  // One argument per element: the ini path is empty in a test run.
  // (The program's own name is not among "$@".)
  const std::vector<std::string> expected{"my design.db", dir_.win("work/my design.pln"), "-i", "", "-t0"};
  EXPECT_EQ(Args(), expected);
  EXPECT_TRUE(Has("INCLUDING")) << listing_;

  DigDevice* k = Device("U1");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->type, kDigPrimKAVRO);
  EXPECT_EQ(k->inCount, 2);
  auto* db = static_cast<KavroDbRecord*>(DigAttach(k, kDigAttachKavroDb));
  ASSERT_NE(db, nullptr);
  EXPECT_STREQ(db->database, "my design.db");
  EXPECT_DOUBLE_EQ(db->sampleWindow, 1e-9);
  const STEntry* def = STFindNameClass(gSymtab.symbols, "my_design.db", 'X');
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->mark, ST_MARK_DEFINED);
  EXPECT_EQ(KavroTvPinCount(1), 2);

  MustNotAbort([&] { CheckCircuit(0, 0, start_); });
  KavroTvCheck();
  KavroTvZovad();
  DigDevice* ux = Device("X$U1.UX");
  ASSERT_NE(ux, nullptr);
  EXPECT_EQ(ux->partIndex, 1);
  // The KAVRO device has let go of its nodes; the translated device owns them.
  EXPECT_EQ(k->inCount, 0);
  EXPECT_EQ(k->inPins, nullptr);
  DigNode* a = DigNodeAt(DigitalNumber("A"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->link, &ux->inPins[0]);
  EXPECT_EQ(ux->inPins[0].link, a);
  const KavroTvPin* out = gKavroTv.lists[0];  // newest first: the OUTPUT pin
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->outPin, &ux->outPins[0]);
  EXPECT_EQ(out->link->inPin, &ux->inPins[0]);
  // Both nodes are requested for the waveform data, once each.
  std::vector<long> numbers;
  for (const OutputItem* i = gOut.kavroTv; i; i = i->link) {
    EXPECT_EQ(i->kind, kItemDigital);
    numbers.push_back(i->first);
  }
  EXPECT_EQ(numbers.size(), 2u);
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), DigitalNumber("A")), numbers.end());
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), DigitalNumber("Y")), numbers.end());
}

// Names from the circuit file reach the translator as single arguments: no
// shell interprets them.
TEST_F(Kavro, TranslatorArgumentsAreNeverReparsed) {
  OpenRun("t\n.END\n");
  InstallTranslator("x.pln", "");
  const std::string hostile = "a\" & touch pwned; echo \"b $(touch pwned2) \\\" \\\\";
  ASSERT_EQ(RunKavroTranslator(hostile.c_str(), "C:\\dir with blank\\x.pln", 0), 1);
  const std::vector<std::string> expected{hostile, "C:\\dir with blank\\x.pln", "-i", ""};
  EXPECT_EQ(Args(), expected);
  EXPECT_FALSE(dir_.exists("work/pwned"));
  EXPECT_FALSE(dir_.exists("work/pwned2"));
}

// The translator's standard streams are not the simulator's: what it writes
// there reaches nobody, and a caller reading the run's output through a
// pipe gets end of file when the run ends.
TEST_F(Kavro, TranslatorWritesNothingOnTheRunsStreams) {
  OpenRun("t\n.END\n");
  InstallTranslator("x.pln", "");
  dir_.write("bin/kavrotrn", dir_.read("bin/kavrotrn") + "echo leaked\necho leaked >&2\n");
  bool reachedEnd = false;
  const std::string seen = kstv::testing::StreamsAfterStarter(
      [] { RunKavroTranslator("in.db", "C:\\x.pln", 0); }, 5000, &reachedEnd);
  EXPECT_TRUE(dir_.exists("args.txt")) << "the translator did not run";
  EXPECT_EQ(seen, "");
  EXPECT_TRUE(reachedEnd);
}

// A netlist whose subcircuit is already defined is read without running the
// translator again.
TEST_F(Kavro, DefinedSubcircuitIsNotTranslatedAgain) {
  InstallTranslator("db.pln", "UX BUF DPWR DGND PA PY TM IO KAVRO=1\n.ENDS\n");
  ReadLines({"U1 KAVRO(2) VP VG A Y PA PY DATABASE=db.db", "U2 KAVRO(2) VP VG B Z PA PY DATABASE=db.db"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  // The second line rewrote the netlist with its call only.
  EXPECT_EQ(dir_.read("work/db.pln"), "*\n* Begin Translated Kavro Database\n*\nX$U2 B Z VP VG db.db\n");
  EXPECT_EQ(Count("INCLUDING"), 2);
}

// A netlist the disk does not take whole (here a file size limit of 20
// bytes, far under its text; a write past it fails rather than ending the
// process) is the run's error in its words for a file it could not write
// whole, given as the line's error; the netlist cut short goes and the
// translator is not started on it.
TEST_F(Kavro, ANetlistTheDiskDoesNotTakeIsReportedAndNotTranslated) {
  InstallTranslator("db.pln", "UX BUF DPWR DGND PA PY TM IO KAVRO=1\n.ENDS\n");
  OpenRun("kavro\nU1 KAVRO(2) VP VG A Y PA PY DATABASE=db.db\n.END\n");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Try([this] { BeginCircuit(&start_, &mc_); });
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(g_runFlags.errorSeen, 0);
  EXPECT_EQ(Count("ERROR -- On file " + dir_.win("work/db.pln") + ".  The disk is probably full\n"), 1) << listing_;
  EXPECT_FALSE(AnyNetlist());
  EXPECT_FALSE(dir_.exists("args.txt")) << "the translator ran";
  EXPECT_EQ(Count("INCLUDING"), 0) << listing_;
}

// Long node lists wrap with "\n+ " once the line passes 72 characters.
TEST_F(Kavro, LongNodeListsWrap) {
  NoTranslator();
  // Four names to a physical line (a line keeps at most 132 characters).
  std::string nodes, ports;
  for (int i = 0; i < 8; ++i) {
    nodes += (i == 4 ? "\n+ NODE_NUMBER_" : " NODE_NUMBER_") + std::to_string(i);
    ports += (i == 4 ? "\n+ PORT_NUMBER_" : " PORT_NUMBER_") + std::to_string(i);
  }
  ReadLines({"U1 KAVRO(8) VP VG" + nodes + "\n+" + ports + " DATABASE=w.db IO_LEVEL=1"});
  // The translator is missing: the line is reported and the netlist deleted,
  // so the text is checked through a second run with the subcircuit known.
  EXPECT_TRUE(Has("Unable to start \"kavrotrn\" to translate database.")) << listing_;
  EXPECT_FALSE(dir_.exists("work/w.pln"));

  ReadLines({".SUBCKT w.db" + ports + " DPWR DGND", ".ENDS", "U1 KAVRO(8) VP VG" + nodes + "\n+" + ports +
             " DATABASE=w.db IO_LEVEL=1"});
  // The count starts at 20 and grows by 14 per name (13 characters and a
  // blank): it passes 72 after the fourth name (76) and restarts at 2; four
  // more names bring it to 58 only.
  EXPECT_EQ(dir_.read("work/w.pln"),
            "*\n* Begin Translated Kavro Database\n*\n"
            "X$U1 NODE_NUMBER_0 NODE_NUMBER_1 NODE_NUMBER_2 NODE_NUMBER_3 \n"
            "+ NODE_NUMBER_4 NODE_NUMBER_5 NODE_NUMBER_6 NODE_NUMBER_7 VP VG w.db\n"
            "+ PARAMS: IO_LEVEL=1 \n\n\n");
}

TEST_F(Kavro, LineErrors) {
  NoTranslator();
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"U1 KAVRO(1) VP VG A PA", "Database name not specified"},
      {"U1 KAVRO(2) VP VG A B PA", "missing nodes"},
      {"U1 KAVRO(1) VP VG A PA DATABASE", "Missing file name"},
      {"U1 KAVRO(1) VP VG A PA DATABASE={X}", "Expression not allowed here"},
      {"U1 KAVRO(1) VP VG A PA TESTVECTOR={1}", "Expression not allowed here"},
      {"U1 KAVRO(1) VP VG A PA TESTVECTOR=-1", "Test vector sample window must be >= 0"},
      {"U1 KAVRO(1) VP VG A PA MNTYMXDLY", "Missing value"},
      {"U1 KAVRO(1) VP VG A PA KAVRO=1", "Hey, don't set KAVRO on a KAVRO device"},
      {"U1 KAVRO(1) VP VG A PA FOO=1", "Unknown parameter"},
      {"U1 KAVRO(1) VP VG A PA DATABASE=d.db", "Unable to start \"kavrotrn\" to translate database."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    listing_.clear();
    ReadLines({c.line});
    EXPECT_NE(g_runFlags.errorSeen, 0);
    EXPECT_TRUE(Has(c.message)) << listing_;
    EXPECT_FALSE(AnyNetlist());
  }
}

TEST_F(Kavro, TestVectorStatementErrors) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {".KAVRO_TV", "Expecting device number"},
      {".KAVRO_TV X", "Invalid number"},
      {".KAVRO_TV 21 INPUT A db U1", "Invalid device number, expecting 1-20"},
      {".KAVRO_TV 0 INPUT A db U1", "Invalid device number, expecting 1-20"},
      {".KAVRO_TV 1", "Expecting pin type"},
      {".KAVRO_TV 1 INOUT A db U1", "Expecting INPUT, OUTPUT, TRISTATE"},
      {".KAVRO_TV 1 INPUT", "Missing node name"},
      {".KAVRO_TV 1 INPUT A", "Expecting database name"},
      {".KAVRO_TV 1 INPUT A db", "Missing device name"},
      {".KAVRO_TV 1 TRISTATE A db U1", "Missing enable node"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    listing_.clear();
    ReadLines({c.line});
    EXPECT_NE(g_runFlags.errorSeen, 0);
    EXPECT_TRUE(Has(c.message)) << listing_;
    EXPECT_EQ(KavroTvPinCount(1), 0);
  }
}

// The checks tie each pin to the device's pin on the named node; device
// numbers are resolved from 1 up to the first number without pins.
TEST_F(Kavro, TestVectorChecks) {
  ReadLines({"UA BUF VP VG A Y TM IO KAVRO=1", "UT BUF3 VP VG I E O TM IO KAVRO=1", "UB BUF VP VG B Z TM IO KAVRO=2",
             "UC BUF VP VG C W TM IO KAVRO=3", ".KAVRO_TV 1 INPUT A db UA", ".KAVRO_TV 1 OUTPUT Y db ua",
             ".KAVRO_TV 1 TRISTATE O db UT E", ".KAVRO_TV 1 TRISTATE O db UT I", ".KAVRO_TV 1 INPUT B db UB",
             ".KAVRO_TV 1 INPUT Q db UA", ".KAVRO_TV 1 TRISTATE Y db UA Y", ".KAVRO_TV 3 INPUT C db UC"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_EQ(KavroTvPinCount(1), 7);
  EXPECT_EQ(KavroTvPinCount(2), 0);
  EXPECT_EQ(KavroTvPinCount(3), 1);
  KavroTvCheck();
  EXPECT_TRUE(Has("Enable node on UT (E) does not correspond to given (I)")) << listing_;
  EXPECT_TRUE(Has("Dev idx for B (1) does not match dev idx on UB (2)")) << listing_;
  EXPECT_TRUE(Has("Unable to find pin for Q")) << listing_;
  EXPECT_TRUE(Has("Unable to find enable pin for UA")) << listing_;
  EXPECT_EQ(Count("ERROR"), 4) << listing_;

  DigDevice *ua = Device("UA"), *ut = Device("UT");
  std::vector<const KavroTvPin*> pins;
  for (const KavroTvPin* p = gKavroTv.lists[0]; p; p = p->link) pins.insert(pins.begin(), p);
  ASSERT_EQ(pins.size(), 7u);
  EXPECT_EQ(pins[0]->inPin, &ua->inPins[0]);
  EXPECT_EQ(pins[1]->outPin, &ua->outPins[0]);
  EXPECT_EQ(pins[2]->outPin, &ut->outPins[0]);
  EXPECT_EQ(pins[2]->enablePin, &ut->inPins[1]);
  EXPECT_EQ(pins[4]->inPin, nullptr);  // index mismatch
  EXPECT_EQ(pins[5]->inPin, nullptr);  // no such pin
  EXPECT_EQ(gKavroTv.lists[2]->inPin, nullptr);  // number 2 has no pins: 3 is never reached

  KavroTvZovad();
  std::vector<long> numbers;
  for (const OutputItem* i = gOut.kavroTv; i; i = i->link) numbers.push_back(i->first);
  std::sort(numbers.begin(), numbers.end());
  std::vector<long> expected{DigitalNumber("A"), DigitalNumber("Y"), DigitalNumber("E"), DigitalNumber("O")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(numbers, expected);
}

}  // namespace kavro_devices_test
}  // namespace
