// Digital stimuli: STIM values and their drive codes, the command programs
// (times, loops, GOTO), bad lines with the system's texts, .STIMULUS
// definitions named by STIM devices and by V sources (later in the file or
// in a .STMLIB library), and FSTIM lines.
//
// Expected drive codes: 0 -> 32256, 1 -> 505, X -> 32762, R -> 32763,
// F -> 32764, Z -> 2 (state in bits 0-2, strengths 63 in bits 3-8 and/or
// 9-14). A value character stands for as many nodes as its format digit
// (1, 3 or 4), most significant bit first.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace digital_stimuli_test {

// Feeds short circuit texts to the reader and checks the records it leaves: the command chain of a
// STIM device, the parameters of an FSTIM device, the definition list at gStim.head, or the error
// text in the listing. StimRun::Read opens a run and goes no further than BeginCircuit, so no
// analysis runs. A STIMULUS reference is still open at that point; tests resolve it themselves,
// with StimulusCallback for a STIM device and ResolveSourceStimuli for V sources. The first test
// needs no circuit and calls the value encoder directly.
constexpr DriveCode k0 = kDrive0, k1 = kDrive1, kX = kDriveX, kZ = kDriveZ, kF = kDriveF;

// The width must equal the sum of the format digits, and the value needs one character per digit.
// For "1X" in format "13", the 1 fills one node and the X three, which makes the four codes.
TEST(StimValueEncode, ValuesInTheirFormats) {
  struct Case {
    const char* value;
    const char* format;
    int width;
    std::vector<DriveCode> codes;
  };
  const Case cases[] = {
      {"A", "4", 4, {k1, k0, k1, k0}},        // hex A = 1010
      {"F", "4", 4, {k1, k1, k1, k1}},        // hex F = 1111 (not "falling")
      {"f", "4", 4, {k1, k1, k1, k1}},
      {"01ZF", "1111", 4, {k0, k1, kZ, kF}},  // F is falling for binary digits
      {"1X", "13", 4, {k1, kX, kX, kX}},
      {"5", "3", 3, {k1, k0, k1}},            // octal 5 = 101
      {"7R", "31", 4, {k1, k1, k1, kDriveR}},
      {"0", "4", 4, {k0, k0, k0, k0}},
  };
  for (const Case& c : cases) {
    // Filled with a number that is none of the expected codes, so an entry the encoder leaves
    // unwritten shows up in the comparison.
    std::vector<DriveCode> out(static_cast<size_t>(c.width), 12345);
    EXPECT_EQ(StimValueEncode(c.value, c.format, c.width, out.data(), 0), 0) << c.value;
    EXPECT_EQ(out, c.codes) << c.value << " " << c.format;
  }
  // The codes stay empty here because only the result 1 is checked.
  const Case bad[] = {
      {"2", "1", 1, {}},      // not binary
      {"8", "3", 3, {}},      // not octal
      {"G", "4", 4, {}},      // not hex
      {"01", "1", 1, {}},     // value longer than the format
      {"0", "11", 2, {}},     // value shorter than the format
  };
  for (const Case& c : bad) {
    // Four entries are enough for the widest of the bad cases.
    std::vector<DriveCode> out(4, 0);
    EXPECT_EQ(StimValueEncode(c.value, c.format, c.width, out.data(), 0), 1) << c.value;
  }
  // F stands for falling in an octal digit as in a binary one.
  std::vector<DriveCode> out(3, 0);
  EXPECT_EQ(StimValueEncode("F", "3", 3, out.data(), 0), 0);
  // One character gives three falling codes, as its format digit is 3. In format "4" the same F is
  // the hex digit 15 and gives four ones.
  EXPECT_EQ(out, (std::vector<DriveCode>{kF, kF, kF}));
}

// Reads circuit lines and gives access to the digital devices and their commands. A test may call
// Read several times; pointers obtained from Dev or Cmds belong to the circuit read last and
// should not be kept across calls.
class StimRun : public EncodedCircuitRunTest {
 protected:
  void Read(const std::vector<std::string>& lines) {
    // Emptied so that Has finds only messages of this reading, which matters in the tests that
    // read one case after another.
    listing_.clear();
    OpenRun(CircuitText("stimuli", lines));
    // Without an open run there is nothing to read; the checks in the calling test then have to
    // show the failure.
    if (!running_) return;
    // Bad lines too must come back from here: they are reported through errorSeen and the listing,
    // not by ending the job.
    MustNotAbort([this] { BeginCircuit(&start_, &mc_); });
  }
  // Puts a file into the work directory, where a FILE or .STMLIB name without a path finds it.
  // Call it before Read, since a FILE is opened while its line is read.
  void Write(const char* name, const std::string& text) { dir_.write(std::string("work/") + name, text); }
  // Searches the list of U devices by name. A missing device fails the test and returns null,
  // which Cmds does not check for.
  DigDevice* Dev(const char* name) {
    for (void* r = *DevListHead('u'); r; r = static_cast<DigDevice*>(r)->link) {
      auto* d = static_cast<DigDevice*>(r);
      if (std::strcmp(DigDevName(d), name) == 0) return d;
    }
    ADD_FAILURE() << "no device " << name << "\n" << listing_;
    return nullptr;
  }
  // Copies the chain into a vector in reading order, so that tests can index commands. The
  // pointers still refer to the device's own commands.
  static std::vector<StimCmd*> Cmds(DigDevice* d) {
    std::vector<StimCmd*> v;
    for (StimCmd* c = StimParamsOf(d)->head; c; c = c->next) v.push_back(c);
    return v;
  }
  // Copies width codes so that whole runs can be compared; the run must hold at least that many.
  static std::vector<DriveCode> Codes(const DriveCode* run, int width) { return {run, run + width}; }
};

// Checks the same encoding through device lines, in three formats: one hex digit for four nodes,
// four binary digits, and a binary digit followed by an octal one.
TEST_F(StimRun, ValuesBecomeDriveCodes) {
  Read({"U1 STIM(4,4) $G_DPWR $G_DGND A B C D IO_STM",
        "+ 0ns A",
        "+ 10ns F",
        "U2 STIM(4,1111) $G_DPWR $G_DGND E F G H IO_STM 0 01ZF",
        "U3 STIM(4,13) $G_DPWR $G_DGND A B C D IO_STM 0 1X"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* u1 = Dev("U1");
  ASSERT_NE(u1, nullptr);
  EXPECT_EQ(u1->type, kDigPrimSTIM);
  EXPECT_EQ(u1->outCount, 4);
  EXPECT_EQ(u1->inCount, 0);
  StimParams* p = StimParamsOf(u1);
  EXPECT_STREQ(p->format, "4");
  EXPECT_EQ(p->timestep, 0.0f);  // never given
  // The initial codes are kept apart from the commands: they stay 0 although the command at 0ns
  // sets A.
  EXPECT_EQ(Codes(p->initial, 4), (std::vector<DriveCode>{k0, k0, k0, k0}));
  auto cmds = Cmds(u1);
  // The size is asserted before indexing, because a shorter chain would make the accesses below
  // run past the vector.
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0]->kind, kStimValue);
  EXPECT_EQ(cmds[0]->time, 0.0);
  EXPECT_EQ(Codes(cmds[0]->value, 4), (std::vector<DriveCode>{k1, k0, k1, k0}));
  EXPECT_DOUBLE_EQ(cmds[1]->time, 10e-9);
  EXPECT_EQ(Codes(cmds[1]->value, 4), (std::vector<DriveCode>{k1, k1, k1, k1}));
  // The chain is linked backwards as well as forwards.
  EXPECT_EQ(cmds[1]->prev, cmds[0]);
  // The stimulus drives its nodes.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(u1->outPins[i].node->flags & kDigNodeStimulus);

  auto c2 = Cmds(Dev("U2"));
  ASSERT_EQ(c2.size(), 1u);
  EXPECT_EQ(Codes(c2[0]->value, 4), (std::vector<DriveCode>{k0, k1, kZ, kF}));
  auto c3 = Cmds(Dev("U3"));
  ASSERT_EQ(c3.size(), 1u);
  EXPECT_EQ(Codes(c3[0]->value, 4), (std::vector<DriveCode>{k1, kX, kX, kX}));
}

TEST_F(StimRun, TimesRelativeInCyclesAndAfterGoto) {
  // On "+ +5ns" the first plus only continues the line; the second makes the time relative. The
  // next line has the same meaning with a blank after the second plus.
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM TIMESTEP 10n",
        "+ 10ns 0",
        "+ +5ns 1",
        "+ + 5ns 0",
        "+ 3C 1",
        "+ LABEL LOOP",
        "+ 40ns 0",
        "+ 50ns GOTO LOOP 3 TIMES",
        "+ 45ns 1",
        "+ 60ns GOTO LOOP UNTIL GT 0",
        "+ 70ns INCR BY 1",
        "+ 80ns DECR BY 1"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* u1 = Dev("U1");
  ASSERT_NE(u1, nullptr);
  EXPECT_FLOAT_EQ(StimParamsOf(u1)->timestep, 10e-9f);
  auto c = Cmds(u1);
  // TIMESTEP sets a parameter and adds no command, while LABEL does. The label is therefore c[4],
  // the GOTOs are c[6] and c[8], and INCR and DECR come last as c[9] and c[10].
  ASSERT_EQ(c.size(), 11u);
  EXPECT_DOUBLE_EQ(c[1]->time, 15e-9);  // +5ns after 10ns
  EXPECT_EQ(c[1]->timeFlags, kStimTimeRelative);
  EXPECT_DOUBLE_EQ(c[2]->time, 20e-9);  // "+" token, then 5ns
  // 3 cycles of TIMESTEP 10n (a float: compare in float precision).
  EXPECT_NEAR(c[3]->time, 30e-9, 1e-15);
  // Cycles count from time 0, not from the previous command: 3 x 10ns is 30ns, whereas counting
  // from the 20ns before it would give 50ns.
  EXPECT_EQ(c[3]->timeFlags, kStimTimeCycles);
  EXPECT_EQ(c[4]->kind, kStimLabel);
  EXPECT_STREQ(c[4]->name, "LOOP");
  EXPECT_EQ(c[6]->kind, kStimGotoTimes);
  // The target is the label's command itself, so following a GOTO needs no search by name.
  EXPECT_EQ(c[6]->target, c[4]);
  EXPECT_EQ(c[6]->count, 3);
  EXPECT_DOUBLE_EQ(c[7]->time, 45e-9);  // may go back right after a GOTO
  EXPECT_EQ(c[8]->kind, kStimGotoGT);
  // The value to compare with is encoded like a stimulus value, one code per node; the amount of
  // INCR below is stored the same way.
  EXPECT_EQ(c[8]->value[0], k0);
  EXPECT_EQ(c[9]->kind, kStimIncr);
  EXPECT_EQ(c[9]->value[0], k1);
  EXPECT_EQ(c[10]->kind, kStimDecr);
}

// Loops pair by proper nesting: the ENDREPEAT right after an inner
// ENDREPEAT closes the outer REPEAT.
TEST_F(StimRun, NestedRepeatsPairByNesting) {
  // Covers three spellings of the count: "FOR 2 TIMES", a bare 3, and FOREVER.
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM",
        "+ 0 0",
        "+ REPEAT FOR 2 TIMES",
        "+   REPEAT 3",
        "+     +1ns 1",
        "+     +1ns 0",
        "+   ENDREPEAT",
        "+ ENDREPEAT",
        "+ REPEAT FOREVER",
        "+   +1ns 1",
        "+ ENDREPEAT"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  auto c = Cmds(Dev("U1"));
  // The outer loop runs from c[1] to c[6], the inner one from c[2] to c[5], and the endless one
  // from c[7] to c[9].
  ASSERT_EQ(c.size(), 10u);
  EXPECT_EQ(c[1]->kind, kStimRepeat);
  EXPECT_EQ(c[1]->count, 2);
  // The running counter starts at the full count.
  EXPECT_EQ(c[1]->remaining, 2);
  EXPECT_EQ(c[2]->kind, kStimRepeat);
  EXPECT_EQ(c[2]->count, 3);
  EXPECT_EQ(c[5]->kind, kStimEndRepeat);
  EXPECT_EQ(c[5]->target, c[2]);
  EXPECT_EQ(c[6]->kind, kStimEndRepeat);
  // Pairing with the nearest REPEAT before it would give c[2], which the inner ENDREPEAT has
  // already closed.
  EXPECT_EQ(c[6]->target, c[1]);  // not the inner one
  EXPECT_EQ(c[7]->kind, kStimRepeat);
  // FOREVER is stored as a count of -1.
  EXPECT_EQ(c[7]->count, -1);
  EXPECT_EQ(c[9]->target, c[7]);
}

// Circuit lines and the text expected right after "ERROR -- " in the listing.
struct BadLine {
  std::vector<std::string> lines;
  const char* message;
};

TEST_F(StimRun, BadLinesReportTheSystemTexts) {
  // A valid one-node device up to its I/O model; cases that test the command part append to it.
  const std::string head = "U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM";
  // Spelling counts down to the blanks, as in "Missing  BY" with two. Some cases differ only in
  // which rule breaks first: STIM(5,13) has valid digits that add up to 4 instead of 5, while
  // STIM(2,12) has the digit 2, which is not allowed at all. The tail " 0 0 FOO" is listed twice
  // because that one line must produce both messages.
  const BadLine cases[] = {
      {{"U1 STIM(5,13) $G_DPWR $G_DGND A B C D E IO_STM 0 0"}, "Radix values do not equal width"},
      {{"U1 STIM(2,12) $G_DPWR $G_DGND A B IO_STM 0 0"}, "Bad radix spec"},
      {{"U1 STIM(300,1) $G_DPWR $G_DGND A"}, "number of nodes, 300, exceeds maximum of 255 for this primitive"},
      {{"U1 STIM(0,1) $G_DPWR $G_DGND A"}, "number of nodes must be greater than zero"},
      {{"U1 STIM"}, "Bad or missing parameter"},
      {{"U1 STIM(1)"}, "Bad or missing parameter"},
      {{"U1 STIM(1,1) $G_DPWR"}, "Missing digital ground node"},
      {{"U1 STIM(1,1) $G_DPWR $G_DGND A"}, "Missing IO model"},
      {{head + " 3C 1"}, "TIMESTEP not specified"},
      {{head + " 10ns 1 5ns 0"}, "Transitions must be in ascending time order "},
      {{head + " 20ns GOTO LOOP 3 TIMES LABEL LOOP"}, "Invalid goto label"},
      {{head + " LABEL LOOP 20ns GOTO LOOP 3"}, "Expecting TIMES"},
      {{head + " LABEL LOOP 20ns GOTO LOOP UNTIL EQ 1"}, "Bad comparison type"},
      {{head + " LABEL LOOP 20ns GOTO LOOP UNTIL GT 2"}, "Bad comparison value"},
      {{head + " LABEL LOOP REPEAT 2 10ns GOTO LOOP 2 TIMES ENDREPEAT"}, "GOTO invalid in REPEAT loop"},
      {{head + " 0 0 REPEAT 2 LABEL L2 ENDREPEAT"}, "LABEL invalid in REPEAT loop"},
      {{head + " 0 0 ENDREPEAT"}, "ENDREPEAT/REPEAT Mismatch"},
      {{head + " 0 0 REPEAT 2 1ns 0 ENDREPEAT ENDREPEAT"}, "ENDREPEAT/REPEAT Mismatch"},
      {{head + " 0 0 REPEAT"}, "REPEAT missing FOR or FOREVER"},
      {{head + " 0 0 REPEAT FOR"}, "FOR missing count value"},
      {{head + " 0 0 REPEAT FOR X"}, "bad REPEAT value"},
      {{head + " 0 0 GOTO L"}, "GOTO must have time specification"},
      {{head + " 0 INCR 1"}, "Missing  BY"},
      {{head + " 0 INCR BY 2"}, " bad INCR value"},
      {{head + " 0 2"}, "Bad state value(s)"},
      {{head + " 0"}, "expecting <value>, GOTO, INCR, or DECR"},
      {{head + " FOO 1"}, "unknown parameter"},
      {{head + " 0 0 FOO"}, "Invalid number"},
      {{head + " 0 0 FOO"}, "Expecting LABEL, FILE, REPEAT or <time>"},
      {{head + " TIMESTEP 0 0 0"}, "TIMESTEP must be greater than zero"},
      {{head + " 0 0 FILE nofile.stm"}, "Unable to open file nofile.stm"},
      {{"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM STIMULUS S1"},
       "STIM instance format-array spec must be 0 if .STIMULUS referenced."},
      {{"U1 STIM(1,0) $G_DPWR $G_DGND A IO_STM STIMULUS S1 X"}, "Extra text on line"},
      {{".STIMULUS CLK STIM(1,1) 0 0", ".STIMULUS CLK STIM(1,1) 0 1"},
       "Digital stimulus name \"CLK\" previously defined"},
      {{".STIMULUS"}, "Missing stimulus name"},
      {{".STIMULUS S1"}, "Missing stimulus type"},
      {{".STMLIB"}, "Missing stimulus library name"},
      {{".STMLIB none.stl"}, "Unable to open file."},
  };
  for (const BadLine& c : cases) {
    Read(c.lines);
    EXPECT_EQ(g_runFlags.errorSeen, 1) << c.message << "\n" << listing_;
    // Has looks for a part of the listing, so further text after the message does not matter.
    EXPECT_TRUE(Has(std::string("ERROR -- ") + c.message)) << c.message << "\n" << listing_;
  }
}

// An analog and a digital definition may share a name; a name used twice
// with one kind is refused.
TEST_F(StimRun, DefinitionsOfBothKindsShareANameAndParamIsDropped) {
  Read({".STIMULUS CLK STIM(1,1) 0 0", ".STIMULUS CLK PWL 0 0 1u 1", ".STIMULUS P1 PARAM"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  int defs = 0;
  for (StimBlock* b = gStim.head; b; b = b->link) ++defs;
  // Three lines give two definitions: the PARAM one leaves no entry.
  EXPECT_EQ(defs, 2);
  ASSERT_NE(gStim.head, nullptr);
  // Definitions are listed in the order they were read, the digital one first here.
  EXPECT_EQ(gStim.head->digital, 1);
  EXPECT_EQ(gStim.head->link->digital, 0);
  // The last argument picks the kind, 1 for digital and 0 for analog, and so tells the two CLK
  // entries apart. The lookups below also show that case is ignored.
  EXPECT_EQ(FindStimulusDef("CLK", 0, 1), gStim.head);
  EXPECT_EQ(FindStimulusDef("clk", 0, 0), gStim.head->link);
  EXPECT_EQ(FindStimulusDef("X1.X2.CLK", 0, 0), gStim.head->link);  // instance path dropped
  EXPECT_EQ(FindStimulusDef("P1", 0, 0), nullptr);
}

// A STIM device naming a definition written after it: the digital set-up
// reads the definition's body into the device.
TEST_F(StimRun, DefinitionLaterInTheFileFillsTheInstance) {
  // The format is 0 in the device line because the definition supplies it; any other format
  // together with STIMULUS is an error.
  Read({"U1 STIM(2,0) $G_DPWR $G_DGND A B IO_STM STIMULUS CLKS",
        "R1 1 0 1k",
        ".STIMULUS CLKS STIM(2, 11)",
        "+ TIMESTEP 5ns",
        "+ 0 00",
        "+ 1C 11",
        "V1 2 0 1"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* u1 = Dev("U1");
  ASSERT_NE(u1, nullptr);
  // After reading, the device holds only the name it refers to; its format is still "0" and its
  // command chain empty.
  ASSERT_NE(StimReference(u1), nullptr);
  EXPECT_STREQ(STEntryName(StimReference(u1)), "CLKS");
  EXPECT_STREQ(StimParamsOf(u1)->format, "0");
  EXPECT_EQ(StimParamsOf(u1)->head, nullptr);
  // A copy taken before the call, to show that the callback adds nothing to the listing.
  const std::string before = listing_;
  EXPECT_EQ(StimulusCallback(3, u1, StimReference(u1), 1), 0) << listing_;
  EXPECT_EQ(listing_, before);  // nothing echoed, nothing reported
  StimParams* p = StimParamsOf(u1);
  // Format, time step and commands now come from the definition's body.
  EXPECT_STREQ(p->format, "11");
  EXPECT_FLOAT_EQ(p->timestep, 5e-9f);
  auto c = Cmds(u1);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(Codes(c[1]->value, 2), (std::vector<DriveCode>{k1, k1}));
  // One cycle of the definition's own TIMESTEP, 1 x 5ns.
  EXPECT_NEAR(c[1]->time, 5e-9, 1e-15);
  // Once the body has been read, the token input must be back on the circuit file.
  EXPECT_EQ(gTok.inputKind, kInputCircuit);
  // Without the digital context the reference is refused.
  EXPECT_EQ(StimulusCallback(3, u1, StimReference(u1), 0), -1);
}

TEST_F(StimRun, DefinitionWidthMustMatchTheInstance) {
  Read({"U1 STIM(2,0) $G_DPWR $G_DGND A B IO_STM STIMULUS CLKS", ".STIMULUS CLKS STIM(3, 111) 0 000"});
  // Reading alone reports nothing, even with both widths known; the mismatch of 2 and 3 appears
  // when the callback brings device and definition together.
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* u1 = Dev("U1");
  ASSERT_NE(u1, nullptr);
  EXPECT_EQ(StimulusCallback(3, u1, StimReference(u1), 1), -1);
  EXPECT_TRUE(Has("STIM instance width (2) mismatches .STIMULUS definition (3).")) << listing_;
}

// Definitions in a stimulus library are found when first needed; the
// library is read once.
TEST_F(StimRun, DefinitionsInAStimulusLibrary) {
  Write("lib.stl",
        "* stimulus library\n"
        ".STIMULUS CLKS STIM(2,11)\n+ 0 00\n+ 5ns 11\n"
        ".STIMULUS VS1 PWL 0 0 1u 5\n"
        ".STIMULUS VS2 PWL 0 0 2u 3\n");
  Read({".STMLIB lib.stl",
        "U1 STIM(2,0) $G_DPWR $G_DGND A B IO_STM STIMULUS CLKS",
        "V1 1 0 STIMULUS VS1",
        "V2 2 0 STIMULUS VS2"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  ASSERT_NE(gStim.head, nullptr);
  EXPECT_EQ(gStim.head->kind, kStimBlockLib);
  // .STMLIB only enters the library in the list; its definitions are not there until a reference
  // asks for them.
  EXPECT_EQ(gStim.head->useCount, 0);
  // Resolving V1 and V2 makes the reader go through the library, which also brings in the digital
  // CLKS that no source uses.
  EXPECT_EQ(ResolveSourceStimuli(), 0) << listing_;
  EXPECT_EQ(gStim.head->useCount, 1);
  int blocks = 0;
  for (StimBlock* b = gStim.head; b; b = b->link) ++blocks;
  EXPECT_EQ(blocks, 4);  // the library and its three definitions, read once
  for (DeviceRec* r = GetHeads('v'); r; r = r->link) {
    auto* s = reinterpret_cast<SourceRec*>(r);
    // The kind includes the number of time and value pairs, which is two in both definitions.
    EXPECT_EQ(s->tranKind, kTranPwlBase + 2) << r->name;
    // Entry 1 is the second pair, whose value differs between VS1 and VS2 and so shows that each
    // source got its own definition.
    EXPECT_EQ(SourcePwlProgram(s)[1].value, std::strcmp(r->name, "V1") == 0 ? 5.0 : 3.0);
  }
  DigDevice* u1 = Dev("U1");
  ASSERT_NE(u1, nullptr);
  EXPECT_EQ(StimulusCallback(3, u1, StimReference(u1), 1), 0) << listing_;
  EXPECT_EQ(Cmds(u1).size(), 2u);
  // The device finds CLKS among the definitions already loaded, so the library's count does not
  // rise again.
  EXPECT_EQ(gStim.head->useCount, 1);
  EXPECT_FALSE(Has("CLKS STIM")) << listing_;  // the library is not echoed
}

TEST_F(StimRun, SourceDefinitionLaterInTheFile) {
  Read({"V1 1 0 STIMULUS VS1", "R1 1 0 1k", ".STIMULUS VS1 PWL 0 0 1u 5"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  // V1 comes before its definition in the file, so the reference can be filled only after the
  // whole circuit has been read.
  EXPECT_EQ(ResolveSourceStimuli(), 0) << listing_;
  auto* v1 = reinterpret_cast<SourceRec*>(GetHeads('v'));
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->tranKind, kTranPwlBase + 2);
  EXPECT_EQ(SourcePwlProgram(v1)[1].time, 1e-6);
  EXPECT_EQ(SourcePwlProgram(v1)[1].value, 5.0);
  // One source refers to the definition, and its count is 1.
  EXPECT_EQ(gStim.head->useCount, 1);
}

TEST_F(StimRun, SourceReferencesThatFail) {
  // The second line of each circuit: a comment in place of a definition, a definition of the
  // digital kind, and one of an unknown type.
  struct Case {
    const char* def;
    const char* message;
  } cases[] = {
      {"* none", "Can't find .STIMULUS \"VS1\" definition"},
      {".STIMULUS VS1 STIM(1,1) 0 0", "Can't find .STIMULUS \"VS1\" definition"},  // digital: not found
      {".STIMULUS VS1 RAMP 0 1", "Invalid specification"},
  };
  for (const Case& c : cases) {
    Read({"V1 1 0 STIMULUS VS1", c.def});
    // Reading accepts these circuits; the error comes only when the references are resolved.
    ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
    EXPECT_EQ(ResolveSourceStimuli(), 1) << c.def;
    EXPECT_TRUE(Has(c.message)) << c.def << "\n" << listing_;
    // The input must return to the circuit file after a failure as well.
    EXPECT_EQ(gTok.inputKind, kInputCircuit);
  }
}

TEST_F(StimRun, FstimLines) {
  // U1 names one signal for two nodes, so the second has to fall back on its node name. U2 gives
  // its file as an expression in braces.
  Read({"U1 FSTIM(2) $G_DPWR $G_DGND A B IO_STM FILE \"in.vec\" SIGNAMES \"CLK\"",
        "U2 FSTIM(1) $G_DPWR $G_DGND C IO_STM IO_LEVEL 2 FILE {NAME}"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* u1 = Dev("U1");
  ASSERT_NE(u1, nullptr);
  EXPECT_EQ(u1->type, kDigPrimFSTIM);
  FstimParams* p = FstimParamsOf(u1);
  EXPECT_STREQ(p->file, "in.vec");
  EXPECT_STREQ(p->signals[0].name, "CLK");
  EXPECT_STREQ(p->signals[1].name, "B");  // node name by default
  DigDevice* u2 = Dev("U2");
  ASSERT_NE(u2, nullptr);
  // An expression is kept in fileExpr and not evaluated into a plain name at this stage.
  EXPECT_NE(FstimParamsOf(u2)->fileExpr, nullptr);
  EXPECT_EQ(u2->ioLevel, 2.0f);

  const BadLine bad[] = {
      {{"U1 FSTIM(1) $G_DPWR $G_DGND A IO_STM"}, "Missing filename.  Use FILE = <filename>"},
      {{"U1 FSTIM(1) $G_DPWR $G_DGND A IO_STM FILE \"f\" SIGNAMES \"A\" \"B\""}, "too many signals"},
      {{"U1 FSTIM(1) $G_DPWR $G_DGND A IO_STM FOO"}, "Unknown parameter"},
      {{"U1 FSTIM(256) $G_DPWR"}, "number of nodes, 256, exceeds maximum of 255 for this primitive"},
      {{"U1 FSTIM"}, "Missing number of nodes"},
  };
  for (const BadLine& c : bad) {
    Read(c.lines);
    // Only the message is checked here, not errorSeen.
    EXPECT_TRUE(Has(std::string("ERROR -- ") + c.message)) << c.message << "\n" << listing_;
  }
}

// Commands continue from a transition file; the including line's rest is
// not read, its continuation lines are.
TEST_F(StimRun, TransitionFile) {
  Write("t.stm", "10ns 1\n20ns 0\n");
  Read({"U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM", "+ 0 0 FILE t.stm", "+ 30ns 1"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  auto c = Cmds(Dev("U1"));
  // The file's two commands sit between a start and an end marker. With the command before FILE
  // and the one on the continuation line after it, that makes six.
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[1]->kind, kStimFileStart);
  EXPECT_DOUBLE_EQ(c[2]->time, 10e-9);
  EXPECT_DOUBLE_EQ(c[3]->time, 20e-9);
  EXPECT_EQ(c[4]->kind, kStimFileEnd);
  EXPECT_DOUBLE_EQ(c[5]->time, 30e-9);
  // The end of the transition file is noted in the listing.
  EXPECT_TRUE(Has("* ---End-of-File, t.stm---\n")) << listing_;
}

}  // namespace digital_stimuli_test
}  // namespace
