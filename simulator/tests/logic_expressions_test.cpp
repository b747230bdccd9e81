// LOGICEXP, PINDLY and CONSTRAINT bodies: the records a body reads into,
// bad bodies with the system's texts, local symbols with long names, and
// the copy of a body inside a .SUBCKT with its node names marked.
//
// The golden messages are the texts the readers give for each fault:
// statement faults end the statement; the completeness of a constraint
// section and the outputs left without an assignment are reported while
// reading goes on.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/reader/subcircuits.h"
#include "simulator/reader/logic_expressions.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace logic_expressions_test {

namespace {

// Header of a LOGICEXP with two inputs, A and B, and two outputs, Y and Z. It carries no body: the
// tests append the sections. The pin indexes they expect follow this order, so A is inPins[0] and
// Z is outPins[1].
const char kLogic[] = "U1 LOGICEXP(2,2) $G_DPWR $G_DGND A B Y Z D0_GATE IO_STD";
// PINDLY(2,1,1) means two data inputs, one enable and one reference, stored in that order in one
// array: A1 is inPins[0], A2 inPins[1], EN inPins[2] and R inPins[3]. The output count is not
// written separately; two data inputs give two outputs. Reordering the names here changes the
// indexes and masks expected below.
const char kPinDly[] = "U2 PINDLY(2,1,1) $G_DPWR $G_DGND A1 A2 EN R Y1 Y2 IO_STD";
// A CONSTRAINT has inputs and no outputs. CLK is input 0, D1 input 1 and D2 input 2.
const char kConstr[] = "U3 CONSTRAINT(3) $G_DPWR $G_DGND CLK D1 D2 IO_STD";

// Fixture that reads a small circuit up to BeginCircuit and then looks straight at the device
// records, or at the reports in listing_. Its helpers turn the linked lists and raw operand bytes
// of those records into vectors that a test can index.
class BodyRun : public EncodedCircuitRunTest {
 protected:
  void Read(const std::vector<std::string>& lines) {
    // Cleared first because some tests call Read in a loop and compare the reports of each
    // circuit; reports left from the previous one would spoil the comparison.
    listing_.clear();
    OpenRun(CircuitText("bodies", lines));
    if (!running_) return;
    MustNotAbort([this] { BeginCircuit(&start_, &mc_); });
  }
  // Walks the list of 'u' devices by their link and compares the full name, case included. A miss
  // records a failure and returns null without ending the test, so callers follow it with
  // ASSERT_NE before they use the pointer.
  DigDevice* Dev(const char* name) {
    for (void* r = *DevListHead('u'); r; r = static_cast<DigDevice*>(r)->link) {
      auto* d = static_cast<DigDevice*>(r);
      if (std::strcmp(DigDevName(d), name) == 0) return d;
    }
    ADD_FAILURE() << "no device " << name << "\n" << listing_;
    return nullptr;
  }
  // Flattens the body list in link order, so body[i] is the i-th item the reader stored. The
  // vector holds plain pointers into the device's own records, and a device without a body gives
  // an empty vector.
  static std::vector<DigBodyItem*> Body(DigDevice* d) {
    std::vector<DigBodyItem*> v;
    for (auto* i = static_cast<DigBodyItem*>(DigAttach(d, kDigAttachBody)); i; i = i->link) v.push_back(i);
    return v;
  }
  // The static_cast below checks nothing by itself, so the class tag is tested first and a wrong
  // item shows up as a failure at this point.
  static DigAssignment* Assign(DigBodyItem* i) {
    EXPECT_EQ(i->cls, kDigBodyAssign);
    return static_cast<DigAssignment*>(i);
  }
  static DigCheck* Check(DigBodyItem* i) {
    EXPECT_EQ(i->cls, kDigBodyCheck);
    return static_cast<DigCheck*>(i);
  }
  // The operands of an expression that refer to local symbols.
  static std::vector<DigLocalRef> LocalRefs(const ExpRecord* e) {
    std::vector<DigLocalRef> v;
    for (int i = 0; e && i < e->operandCount; ++i) {
      const ExpOperand& op = e->operands[i];
      if (op.kind == kOperandBoolTemp || op.kind == kOperandLogicValue || op.kind == kOperandInputPin) {
        DigLocalRef r;
        // The operand keeps the reference as raw bytes. Copying them into a real DigLocalRef
        // avoids reading through a pointer of another type or alignment.
        std::memcpy(&r, op.raw, sizeof r);
        v.push_back(r);
      }
    }
    return v;
  }
  int Messages() const { return Count("ERROR -- "); }
};

TEST_F(BodyRun, LogicExpressionsReadIntoAssignments) {
  // T is not among the outputs Y and Z, so assigning to it creates a temporary. The second LOGIC:
  // shows that the section keyword may be repeated, and that T stays known after it.
  Read({std::string(kLogic), "+ IO_LEVEL 1 MNTYMXDLY 2", "+ LOGIC: T = {A & B}", "+ Y = {~T}",
        "+ LOGIC: Z = {T ^ B}"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* d = Dev("U1");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ioLevel, 1.0f);
  EXPECT_EQ(d->mntymxdly, 2.0f);
  auto body = Body(d);
  ASSERT_EQ(body.size(), 3u);
  DigAssignment* t = Assign(body[0]);
  DigAssignment* y = Assign(body[1]);
  DigAssignment* z = Assign(body[2]);
  EXPECT_EQ(t->kind, kAssignTemp);
  // A temporary drives no pin, so its target is null; its result lives in the value slot, which
  // later expressions refer to.
  EXPECT_EQ(t->target, nullptr);
  EXPECT_EQ(t->valueType, kExpDigital);
  EXPECT_EQ(y->kind, kAssignOutput);
  // Targets are compared by address: the assignment must point at the device's own output pin, not
  // at a copy.
  EXPECT_EQ(y->target, &d->outPins[0]);
  EXPECT_EQ(z->target, &d->outPins[1]);
  EXPECT_TRUE(d->outPins[0].flags & kDigOutAssigned);
  EXPECT_TRUE(d->outPins[1].flags & kDigOutAssigned);
  // T's expression reads the two input pins; Y's reads T's value slot.
  auto tRefs = LocalRefs(t->expr);
  ASSERT_EQ(tRefs.size(), 2u);
  EXPECT_EQ(tRefs[0].target, &d->inPins[0]);
  EXPECT_EQ(tRefs[0].kind, kLocalInputPin);
  EXPECT_EQ(tRefs[1].target, &d->inPins[1]);
  auto yRefs = LocalRefs(y->expr);
  ASSERT_EQ(yRefs.size(), 1u);
  EXPECT_EQ(yRefs[0].target, t->value);
  EXPECT_EQ(yRefs[0].kind, kLocalLogicValue);
}

TEST_F(BodyRun, PinDelaysWithBooleansTristateAndConstraints) {
  // EN is the enable input and LO makes it active low. Y1 and Y2 share one delay expression, and
  // B1 is a boolean temporary local to this body.
  Read({std::string(kPinDly), "+ BOOLEAN: B1 = {CHANGED(A1,0)}",
        "+ TRISTATE: ENABLE LO EN Y1 Y2 = {DELAY(1,2,3)}",
        "+ SETUP_HOLD: CLOCK LH R DATA 2 A1 A2 SETUPTIME 1n",
        "+ WIDTH: NODE EN MIN_LO 2n"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* d = Dev("U2");
  ASSERT_NE(d, nullptr);
  auto body = Body(d);
  // Five items from four sections: one for B1, one each for the targets Y1 and Y2, one SETUP_HOLD
  // and one WIDTH.
  ASSERT_EQ(body.size(), 5u);
  DigAssignment* b = Assign(body[0]);
  EXPECT_EQ(b->kind, kAssignBool);
  EXPECT_EQ(b->valueType, kExpBoolean);
  DigAssignment* y1 = Assign(body[1]);
  DigAssignment* y2 = Assign(body[2]);
  EXPECT_EQ(y1->kind, kAssignDelay);
  EXPECT_EQ(y1->target, &d->outPins[0]);
  EXPECT_EQ(y2->target, &d->outPins[1]);
  EXPECT_EQ(y1->expr, y2->expr);  // one expression shared ...
  EXPECT_EQ(y1->expr->refs, 2);   // ... with one reference per target
  EXPECT_EQ(y1->enable, &d->inPins[2]);
  EXPECT_EQ(y1->flags, kAssignEnableLow);
  DigCheck* sh = Check(body[3]);
  EXPECT_EQ(sh->type, kCheckSetupHold);
  EXPECT_EQ(sh->clock, &d->inPins[3]);
  EXPECT_EQ(sh->clockEdge, kClockLH);
  EXPECT_EQ(sh->dataMask[0], 3u);  // inputs 0 and 1
  EXPECT_EQ(sh->dataCount, 2);
  // SETUPTIME without a suffix sets both the LO and the HI time, so 1n appears twice.
  EXPECT_FLOAT_EQ(sh->setupLo, 1e-9f);
  EXPECT_FLOAT_EQ(sh->setupHi, 1e-9f);
  // No AFFECTS was written, so the affected outputs follow from the DATA nodes: A1 and A2, inputs
  // 0 and 1, give outputs 0 and 1.
  EXPECT_EQ(sh->affectsMode, kAffectsData);
  ASSERT_EQ(sh->affectsCount, 2);
  EXPECT_EQ(sh->affects[0], 0);
  EXPECT_EQ(sh->affects[1], 1);
  DigCheck* w = Check(body[4]);
  EXPECT_EQ(w->type, kCheckWidth);
  EXPECT_EQ(w->node, &d->inPins[2]);
  EXPECT_EQ(w->affectsMode, kAffectsNone);  // an enable input
  EXPECT_FLOAT_EQ(w->minLow, 2e-9f);
  // Data and enable inputs are marked for late evaluation; the reference
  // input too once the body holds constraints.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d->inPins[i].flags & (kDigInLateEval | kDigInNoSchedule), kDigInLateEval);
  EXPECT_TRUE(d->flags & kDigDevPinDlyConstraint);
}

TEST_F(BodyRun, PinDelayReferenceInputsWithoutConstraints) {
  Read({std::string(kPinDly), "+ PINDLY: Y1 Y2 = {DELAY(1,2,3)}"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* d = Dev("U2");
  ASSERT_NE(d, nullptr);
  // With delays and no checks in the body, reference input R gets the opposite flag from the test
  // above: kDigInNoSchedule set and kDigInLateEval clear.
  EXPECT_EQ(d->inPins[3].flags & (kDigInLateEval | kDigInNoSchedule), kDigInNoSchedule);
  EXPECT_FALSE(d->flags & kDigDevPinDlyConstraint);
}

TEST_F(BodyRun, ConstraintChecks) {
  Read({std::string(kConstr), "+ SETUP_HOLD: CLOCK HL CLK DATA 2 D1 D2 HOLDTIME_HI 3n RELEASETIME 4n",
        "+ WHEN {CHANGED(D1,0)} MESSAGE \"too fast\" ERRORLIMIT 5",
        "+ FREQ: NODE CLK MAXFREQ 100MEG",
        "+ BOOLEAN: Q = {TRN_LH}",
        "+ GENERAL: WHEN {Q} MESSAGE \"general\""});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  DigDevice* d = Dev("U3");
  ASSERT_NE(d, nullptr);
  auto body = Body(d);
  // Four items: WHEN, MESSAGE and ERRORLIMIT on the second line become fields of the SETUP_HOLD
  // check before them and add no items of their own.
  ASSERT_EQ(body.size(), 4u);
  DigCheck* sh = Check(body[0]);
  EXPECT_EQ(sh->clockEdge, kClockHL);
  EXPECT_EQ(sh->dataMask[0], 6u);  // inputs 1 and 2
  EXPECT_EQ(sh->dataNodes, nullptr);  // kept only inside a PINDLY
  EXPECT_FLOAT_EQ(sh->holdHi, 3e-9f);
  // HOLDTIME_HI fills one side and leaves the other at zero, while RELEASETIME without a suffix
  // sets both edges to 4n.
  EXPECT_FLOAT_EQ(sh->holdLo, 0.0f);
  EXPECT_FLOAT_EQ(sh->releaseLH, 4e-9f);
  EXPECT_FLOAT_EQ(sh->releaseHL, 4e-9f);
  EXPECT_NE(sh->when, nullptr);
  EXPECT_STREQ(sh->messageText, "too fast");
  EXPECT_EQ(sh->errorLimit, 5.0f);
  DigCheck* f = Check(body[1]);
  EXPECT_EQ(f->type, kCheckFreq);
  // MEG is the SPICE suffix for 1e6; a plain M would mean milli.
  EXPECT_FLOAT_EQ(f->maxFreq, 100e6f);
  // This check gives no ERRORLIMIT, and -1 records that; the SETUP_HOLD check above got 5 from its
  // own text.
  EXPECT_EQ(f->errorLimit, -1.0f);
  DigAssignment* q = Assign(body[2]);
  EXPECT_EQ(q->kind, kAssignBool);
  DigCheck* g = Check(body[3]);
  EXPECT_EQ(g->type, kCheckGeneral);
  auto refs = LocalRefs(g->when);
  ASSERT_EQ(refs.size(), 1u);
  // WHEN {Q} must refer to the value slot of the Q assigned one section earlier, so the order of
  // the sections matters.
  EXPECT_EQ(refs[0].target, q->value);
  EXPECT_EQ(refs[0].kind, kLocalBoolTemp);
}

// One faulty statement and its reports. The line is a std::string because the cases are built from
// the headers above, and it may contain "\n+" to go on over continuation lines.
struct BadBody {
  std::string line;
  std::vector<const char*> messages;  // every report, in order
};

TEST_F(BodyRun, BadBodiesReportTheSystemTexts) {
  const std::string L = kLogic, P = kPinDly, C = kConstr;
  // A PINDLY with one data input and no enable or reference inputs, needed for the case where
  // TRISTATE: itself is refused.
  const std::string P1 = "U2 PINDLY(1,0,0) $G_DPWR $G_DGND A Y IO_STD";
  // Builds a device with 17 data inputs, I0 to I16, and 17 outputs, O0 to O16. The device itself
  // is then consistent, and the one fault is an assignment with 17 targets, one above the limit of
  // 16.
  std::string many = "U2 PINDLY(17,0,0) $G_DPWR $G_DGND";
  std::string targets;
  for (int i = 0; i < 17; ++i) many += " I" + std::to_string(i);
  // The newline and plus sign split the statement into continuation lines, since the names would
  // make one very long line.
  many += "\n+";
  for (int i = 0; i < 17; ++i) {
    many += " O" + std::to_string(i);
    targets += " O" + std::to_string(i);
  }
  many += "\n+ IO_STD PINDLY:" + targets + " = {DELAY(1,2,3)}";
  // The number of messages matters as much as their text. An empty LOGIC: reports both Y and Z,
  // but assigning Y twice gives one report although Z is missing too, because that fault ends the
  // statement first. In the WIDTH: case followed by FREQ:, the new section keyword closes the
  // incomplete one, and the complete FREQ: adds nothing.
  const BadBody cases[] = {
      {L + " LOGIC: Y = {A & B}", {"Missing assignment to output \"Z\""}},
      {L + " LOGIC:", {"Missing assignment to output \"Y\"", "Missing assignment to output \"Z\""}},
      {L + " FOO", {"Expecting IO_LEVEL, MNTYMXDLY, or LOGIC:"}},
      {L + " LOGIC: {A} = {B}", {"Expecting output node or temporary"}},
      {L + " LOGIC: Y = {A} Y = {B}", {"Too many assignments to output \"Y\""}},
      {L + " LOGIC: Y = {A} Z", {"Missing expression"}},
      {L + " LOGIC: Y = A", {"Missing or invalid expression"}},
      {P1 + " TRISTATE: ENABLE HI A", {"TRISTATE: not allowed when no enable pins are specified"}},
      {P + " FOO", {"Expecting IO_LEVEL, MNTYMXDLY, BOOLEAN:, PINDLY: or TRISTATE:"}},
      {P + " TRISTATE: EN", {"Expecting ENABLE LO|HI <node>"}},
      {P + " TRISTATE: ENABLE X EN", {"Expecting LO or HI"}},
      {P + " TRISTATE: ENABLE HI", {"Missing enable nodename"}},
      {P + " TRISTATE: ENABLE HI A1", {"Must be an enable node"}},
      {P + " BOOLEAN: {A1}", {"Expecting BOOLEAN target"}},
      {P + " BOOLEAN: B1", {"Missing expression"}},
      {P + " PINDLY: A1 = {DELAY(1,2,3)}", {"target of assignment must be output node"}},
      {P + " PINDLY: {DELAY(1,2,3)}", {"Expecting output node"}},
      {P + " PINDLY: Y1 = {DELAY(1,2,3)} Y1 = {DELAY(1,2,3)}", {"Too many assignments to output \"Y1\""}},
      {P + " PINDLY: Y1 = {DELAY(1,2,3)}", {"Missing delay for output \"Y2\""}},
      {many, {"Maximum number of targets (16) exceeded"}},
      {P + " PINDLY: Y1 Y2 = {DELAY(1,2,3)}\n+ SETUP_HOLD: CLOCK LH R DATA 2 A1 A2 SETUPTIME 1 AFFECTS 1 Y1",
       {"AFFECTS (count) must match DATA (count)"}},
      {P + " PINDLY: Y1 Y2 = {DELAY(1,2,3)}\n+ WIDTH: NODE R MIN_HI 1 AFFECTS_ALL AFFECTS_NONE",
       {"AFFECTS_ALL was previously specified; use only one."}},
      {P + " PINDLY: Y1 Y2 = {DELAY(1,2,3)}\n+ WIDTH: NODE R MIN_HI 1 AFFECTS 1 Y1 AFFECTS_ALL",
       {"AFFECTS was previously specified; use only one."}},
      {P + " PINDLY: Y1 Y2 = {DELAY(1,2,3)}\n+ WIDTH: NODE R MIN_HI 1 AFFECTS 1 A1", {"Must be an output node"}},
      {P + " PINDLY: Y1 Y2 = {DELAY(1,2,3)}\n+ WIDTH: NODE R MIN_HI 1 AFFECTS 2 Y1",
       {"Too few output nodes specified"}},
      {C + " CLOCK LH CLK", {"Keyword not allowed in this context"}},
      {C + " FOO", {"Invalid keyword"}},
      {C + " WHEN {CHANGED(D1,0)}", {"Keyword not allowed in this context"}},
      {C + " WIDTH: NODE CLK FREQ: NODE CLK MINFREQ 1",
       {"At least one of: MIN_HIGH or MIN_LOW must be specified"}},
      {C + " WIDTH: MIN_HI 1", {"NODE not specified in WIDTH: section"}},
      {C + " FREQ: NODE CLK", {"At least one of: MINFREQ or MAXFREQ must be specified"}},
      {C + " FREQ: MINFREQ 1", {"NODE not specified in FREQ: section"}},
      {C + " AFFECTS 1 CLK", {"AFFECTS is only valid in Pindly device"}},
      {C + " SETUP_HOLD: AFFECTS_ALL", {"AFFECTS_ALL is only valid in Pindly device"}},
      {C + " SETUP_HOLD: AFFECTS_NONE", {"AFFECTS_NONE is only valid in Pindly device"}},
      {C + " SETUP_HOLD: CLOCK LH CLK CLOCK HL CLK", {"CLOCK already specified"}},
      {C + " SETUP_HOLD: CLOCK XX CLK", {"Expecting \"LH\" or \"HL\" edge for clock signal"}},
      {C + " SETUP_HOLD: CLOCK LH", {"Missing clock node"}},
      {C + " SETUP_HOLD: CLOCK LH Q", {"Must be an input node"}},
      {C + " SETUP_HOLD: DATA", {"Missing number of nodes"}},
      {C + " SETUP_HOLD: DATA 4 D1", {"Too many nodes"}},
      {C + " SETUP_HOLD: DATA 2 D1", {"Too few DATA nodes specified"}},
      {C + " SETUP_HOLD: DATA 1 D1 DATA 1 D2", {"DATA nodes already specified"}},
      {C + " SETUP_HOLD: SETUPTIME 1 SETUPTIME_LO 2", {"A LO SETUPTIME was previously specified"}},
      {C + " SETUP_HOLD: SETUPTIME_HI 1 SETUPTIME 2", {"A SETUPTIME was previously specified"}},
      {C + " SETUP_HOLD: RELEASETIME_HL 1 RELEASETIME_HL 2", {"A HL RELEASETIME was previously specified"}},
      {C + " SETUP_HOLD: HOLDTIME 1 HOLDTIME_HI 2", {"A HI HOLDTIME was previously specified"}},
      {C + " SETUP_HOLD: CLOCK LH CLK DATA 1 D1",
       {"At least one of: SETUPTIME, RELEASETIME or HOLDTIME must be specified"}},
      {C + " SETUP_HOLD: HOLDTIME 1",
       {"CLOCK node not specified in SETUP_HOLD: section", "DATA node(s) not specified in SETUP_HOLD: section"}},
      {C + " GENERAL:",
       {"WHEN expression must be specified in GENERAL: section", "MESSAGE text must be specified in GENERAL: section"}},
      {C + " GENERAL: MESSAGE X", {"Expecting text string or expression"}},
      {C + " GENERAL: WHEN X", {"Expecting BOOLEAN expression"}},
      {C + " BOOLEAN: {X}", {"Expecting temporary"}},
      {C + " BOOLEAN: T", {"Missing BOOLEAN expression"}},
      {C + " SETUP_HOLD: NODE CLK", {"Keyword not allowed in this context"}},
  };
  for (const BadBody& c : cases) {
    Read({c.line});
    std::string expected;
    // Each text gets the same prefix and line end that the slices cut from the listing have, so
    // the two strings can be compared whole.
    for (const char* m : c.messages) expected += std::string("ERROR -- ") + m + "\n";
    // Collecting all error lines and comparing them at once checks wording, order and number
    // together; an extra or missing report fails the case just as a wrong text does.
    std::string got;
    // Each search resumes one character past the last hit, so it finds the next report and not the
    // same one again.
    for (size_t at = listing_.find("ERROR -- "); at != std::string::npos; at = listing_.find("ERROR -- ", at + 1))
      got += listing_.substr(at, listing_.find('\n', at) - at + 1);
    EXPECT_EQ(got, expected) << c.line << "\n" << listing_;
  }
}

// Local symbols keep their whole name: names made long by instance paths
// are still told apart by their ends.
TEST(DigLocalSyms, LongNamesAreKeptWhole) {
  ExpLocalSyms syms;
  // 200 equal characters followed by a digit make names of 201 characters that differ only in the
  // last one. A table that shortened names would confuse them.
  const std::string base(200, 'N');
  // The values are never read; the addresses serve as identities that show which entry a lookup
  // found.
  int a = 0, b = 0, c = 0;
  AddLocalSym(&syms, (base + "1").c_str(), kLocalLogicValue, &a);
  AddLocalSym(&syms, (base + "2").c_str(), kLocalInputPin, &b);
  // Entered in upper case and looked up below as "t", so the search must not depend on case.
  AddLocalSym(&syms, "T", kLocalBoolTemp, &c);
  DigLocalSym* s = FindLocalSym(&syms, (base + "2").c_str(), kExpDigital);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->target, &b);
  EXPECT_EQ(std::strlen(s->name), 201u);
  EXPECT_EQ(FindLocalSym(&syms, (base + "1").c_str(), kExpDigital)->target, &a);
  // The shared 200 characters alone match neither entry: a name that is merely the beginning of
  // another is not found.
  EXPECT_EQ(FindLocalSym(&syms, base.c_str(), kExpDigital), nullptr);
  // Each expression type sees only its kinds.
  EXPECT_EQ(FindLocalSym(&syms, "t", kExpBoolean)->target, &c);
  // The name matches, but T is a boolean temporary and a digital expression must not see it. The
  // next two lines check the other directions: a logic value is hidden from a boolean expression,
  // and T from a numeric one.
  EXPECT_EQ(FindLocalSym(&syms, "T", kExpDigital), nullptr);
  EXPECT_EQ(FindLocalSym(&syms, (base + "1").c_str(), kExpBoolean), nullptr);
  EXPECT_EQ(FindLocalSym(&syms, "T", kExpNumeric), nullptr);
  FreeLocalSyms(&syms);
  // The emptied head leaves no stale pointer behind. The targets are stack variables of this test,
  // so freeing the table must leave them alone.
  EXPECT_EQ(syms.head, nullptr);
}

// A LOGICEXP inside a .SUBCKT is copied with its interface nodes marked:
// names inside expressions too, function names never.
TEST_F(BodyRun, CopyModeMarksNodeNames) {
  // Interface names are numbered by their place on the .SUBCKT line: A becomes 0# and C becomes
  // 1#. B is an inner node and keeps its name.
  Read({".SUBCKT S1 A C",
        "U1 LOGICEXP(2,1) $G_DPWR $G_DGND A B C D0_GATE IO_STD LOGIC: C = {A & F(B,C)}",
        ".ENDS"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  FILE* f = g_job->files[kJobSubcktFile].file;
  ASSERT_NE(f, nullptr);
  // The file was just written through the same stream, and C requires a flush or a reposition
  // before reading from it. The rewind also starts the reading at the first copied line.
  std::fflush(f);
  std::rewind(f);
  std::string text;
  // ch is an int so that EOF stays distinct from each possible byte value.
  for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
  EXPECT_NE(text.find("{0# & F(B,1#)}"), std::string::npos) << text;
  // The assignment target is marked as well, not just the names between the braces.
  EXPECT_NE(text.find("LOGIC: 1# "), std::string::npos) << text;
}

TEST_F(BodyRun, CopyModeReportsBadBodies) {
  // These faults are found while the body is being copied, before any instance exists. The wording
  // can differ from direct reading: the SETUP_HOLD: text here has a comma before "or" that the
  // table above does not have, so the two must not be merged.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"U1 LOGICEXP(1,1) $G_DPWR $G_DGND A C D0 IO LOGIC: C = {A & (B}", "Mismatched"},
      {"U1 LOGICEXP(1,1) $G_DPWR $G_DGND A C D0 IO FOO", "Expecting IO_LEVEL, MNTYMXDLY, or LOGIC:"},
      {"U1 LOGICEXP(1,1) $G_DPWR $G_DGND A C D0 IO LOGIC: C = B", "Missing or invalid expression"},
      {"U1 LOGICEXP(1,1) $G_DPWR $G_DGND A C D0 IO LOGIC: C", "Missing expression"},
      {"U1 PINDLY(1,0,0) $G_DPWR $G_DGND A C IO FOO", "Expecting IO_LEVEL, MNTYMXDLY, BOOLEAN:, or PINDLY:"},
      {"U1 CONSTRAINT(1) $G_DPWR $G_DGND A IO SETUP_HOLD: CLOCK LH A DATA 1 A",
       "At least one of: SETUPTIME, RELEASETIME, or HOLDTIME must be specified"},
      {"U1 CONSTRAINT(1) $G_DPWR $G_DGND A IO AFFECTS 1 A", "AFFECTS is only valid in Pindly device"},
  };
  for (const auto& c : cases) {
    // The enclosing .SUBCKT is what sends the line through the copier instead of into a device
    // record.
    Read({".SUBCKT S1 A C", c.line, ".ENDS"});
    // "Mismatched" is no report text; it picks out the case with the unclosed parenthesis, which
    // must be copied without an error.
    if (std::strcmp(c.message, "Mismatched") == 0) {
      EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;  // copy mode does not encode
      continue;
    }
    // Looks just for the expected text, so further reports would not fail this test, unlike the
    // exact comparison used for direct reading.
    EXPECT_TRUE(Has(std::string("ERROR -- ") + c.message)) << c.line << "\n" << listing_;
  }
}

}  // namespace

namespace {

// Returns the whole copied text with its continuation lines joined, so that a search string may
// span a line break. Without an open file it returns an empty string, and the searches then fail
// with a message instead of reading through a null pointer.
std::string ExpansionText() {
  FILE* f = g_job->files[kJobSubcktFile].file;
  if (!f) return "";
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
  // Long statements are written on continuation lines: join them.
  for (size_t at; (at = text.find("\n+ ")) != std::string::npos;) text.erase(at, 3);
  return text;
}

// PINDLY and CONSTRAINT copies mark target, enable, clock, data, node and
// affected-output names; boolean temporaries stay as written.
TEST_F(BodyRun, CopyModeOfPinDelayAndConstraintBodies) {
  // The markers follow the .SUBCKT line: IN is 0#, EN 1#, CK 2# and OUT 3#. U2 and U3 share this
  // numbering although each lists the nodes in its own order.
  Read({".SUBCKT S1 IN EN CK OUT",
        "U2 PINDLY(1,1,1) $G_DPWR $G_DGND IN EN CK OUT IO_STD",
        "+ BOOLEAN: B = {CHANGED(IN,0)}",
        "+ TRISTATE: ENABLE HI EN OUT = {DELAY(1,2,3)}",
        "+ SETUP_HOLD: CLOCK LH CK DATA 1 IN SETUPTIME 1n AFFECTS 1 OUT",
        "+ WHEN {B & IN=='1}",
        "U3 CONSTRAINT(2) $G_DPWR $G_DGND CK IN IO_STD",
        "+ WIDTH: NODE CK MIN_HI 5n",
        ".ENDS"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  const std::string text = ExpansionText();
  // The equals sign between target and expression is not carried into the copy. B is local to the
  // body, so it stays B both where it is assigned and inside WHEN, and times such as 1n are copied
  // as text, not converted to numbers.
  for (const char* want : {"BOOLEAN: B {CHANGED(0#,0)}", "TRISTATE: ENABLE HI 1# 3# {DELAY(1,2,3)}",
                            "SETUP_HOLD: CLOCK LH 2# DATA 1 0# SETUPTIME 1n AFFECTS 1 3#",
                            "WHEN {B & 0#=='1}", "WIDTH: NODE 2# MIN_HI 5n"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  }
}

// A STIM line inside a .SUBCKT: width and format copied, nodes marked, the
// program copied as written.
TEST_F(BodyRun, CopyModeOfStimLines) {
  Read({".SUBCKT S1 A", "U1 STIM(1,1) $G_DPWR $G_DGND A IO_STM 0 0 +5ns 1", ".ENDS"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  const std::string text = ExpansionText();
  // The copy writes STIM(1,1) as separate words, "STIM 1 1". Node A becomes 0#, while the digits
  // of the program after IO_STM stay untouched.
  EXPECT_NE(text.find("STIM 1 1 $G_DPWR $G_DGND 0# IO_STM 0 0 +5ns 1"), std::string::npos) << text;
}

// Instance paths make names longer than a line: temporaries that differ
// only at their ends stay apart.
TEST_F(BodyRun, LongPrefixedTemporariesStayApart) {
  // Each instance name has 101 characters, so the path of both levels with its dot has 203. T1 and
  // T2 then differ only after more than 200 equal characters.
  const std::string outer = "X" + std::string(100, 'A');
  const std::string inner = "X" + std::string(100, 'B');
  Read({".SUBCKT INNER IN OUT",
        "U1 LOGICEXP(1,1) $G_DPWR $G_DGND IN OUT D0_GATE IO_STD",
        "+ LOGIC: T1 = {IN} T2 = {~IN} OUT = {T1 & T2}",
        ".ENDS",
        ".SUBCKT OUTER IN OUT",
        inner + " IN OUT INNER",
        ".ENDS",
        outer + " 1 2 OUTER"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  // Read goes only as far as BeginCircuit, so the test starts the expansion itself. The error flag
  // is checked before and after it, which tells a fault in reading from one in expanding.
  MustNotAbort([] { ExpandSubcircuits(); });
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  const std::string name = outer + "." + inner + ".U1";
  DigDevice* d = Dev(name.c_str());
  ASSERT_NE(d, nullptr);
  auto body = Body(d);
  ASSERT_EQ(body.size(), 3u);
  auto refs = LocalRefs(Assign(body[2])->expr);
  // OUT = {T1 & T2} must refer to two different slots, those of items 0 and 1. If the prefixed
  // names were cut short, both operands could end up on the same temporary.
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].target, Assign(body[0])->value);
  EXPECT_EQ(refs[1].target, Assign(body[1])->value);
}

// The expression copier needs the whole expression: a text that ends
// inside a name is refused.
TEST_F(BodyRun, ExprCopyRefusesATextEndingInAName) {
  // The resistor plays no part in the checks; the line just gives the test a running circuit whose
  // reports reach listing_.
  Read({"R1 1 0 1k"});
  char a[] = "A";
  // The position in this array gives the marker number, so A is written as 0#.
  char* names[] = {a};
  // ExprCopyMarked takes no text argument: it works on the current token in gTok and leaves the
  // marked copy there. Text and token class are therefore set by hand before the call.
  TokenSet("{A & F(B,A)}");
  gTok.tokenClass = kClassBraceOpen;
  EXPECT_EQ(ExprCopyMarked(1, names), 1);
  EXPECT_STREQ(gTok.token, "{0# & F(B,0#)}");
  // Without braces the text ends right after the name B, so nothing shows that the expression is
  // complete. The copier returns 0 and reports it.
  TokenSet("A & B");
  EXPECT_EQ(ExprCopyMarked(1, names), 0);
  EXPECT_TRUE(Has("ERROR -- Bad expression")) << listing_;
  TokenSet("{\"A\" & A}");
  EXPECT_EQ(ExprCopyMarked(1, names), 1);
  EXPECT_STREQ(gTok.token, "{\"A\" & 0#}");  // quoted text is not marked
}

}  // namespace

}  // namespace logic_expressions_test
}  // namespace
