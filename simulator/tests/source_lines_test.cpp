// Independent source lines V and I read into source records (DC, AC, the
// transient forms, PWL programs with files and repeats, .STIMULUS
// references), bad lines reported with the system's texts, and the stepping
// of PWL programs.
//
// Expected values are worked out by hand from the line as written: cell
// values are the numbers written with their scale suffixes; PWL times inside
// a loop are measured from the loop's start; the AC parts are mag*cos and
// mag*sin of the phase in radians (cos(pi/2) in doubles is 6.123233995736766e-17).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace source_lines_test {

class SourceRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
    // Read replaces this global, so the old value is kept here and TearDown restores it; otherwise
    // tests that follow in the same process would run with ExpEncodeToken still installed.
    savedEncoder_ = gTokenExprEncoder;
  }
  void TearDown() override {
    gTokenExprEncoder = savedEncoder_;
    CircuitRunTest::TearDown();
  }
  void FreeRun() override {
    if (g_job) CircuitRunTest::FreeRun();  // an abort has torn the run down already
  }
  void Write(const char* name, const std::string& text) { dir_.write(std::string("work/") + name, text); }
  // Reads a circuit made of the title and the lines (".END" added).
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("sources", lines));
    // When the run did not open there is nothing to read; the encoder is then left as it was.
    if (!running_) return;
    MustNotAbort([this] {
      // Must be set before BeginCircuit, which reads the lines: values in braces such as {2*3} go
      // through this hook.
      gTokenExprEncoder = ExpEncodeToken;
      BeginCircuit(&start_, &mc_);
    });
  }
  SourceRec* Find(const char* name) {
    for (DeviceRec* r = GetHeads(name[0]); r; r = r->link)
      if (std::strcmp(r->name, name) == 0) return reinterpret_cast<SourceRec*>(r);
    return nullptr;
  }
  SourceRec* Get(const char* name) {
    SourceRec* s = Find(name);
    // EXPECT does not leave the function, so a name that is not found is recorded as a failure
    // with the listing and null still goes back to the caller.
    EXPECT_NE(s, nullptr) << name << " not on its list\n" << listing_;
    return s;
  }
  static std::int32_t Node(const char* name) { return static_cast<std::int32_t>(NodeNumber(name)); }
  // Both halves matter: a cell holding an expression has value 0 and a non-null expr, a cell
  // holding a number has that number and a null expr, and only a cell left out has NOT_GIVEN with
  // a null expr.
  static void ExpectNotGiven(const ParamValue& p) {
    EXPECT_EQ(p.value, NOT_GIVEN);
    EXPECT_EQ(p.expr, nullptr);
  }
  static std::vector<std::int32_t> Commands(SourceRec* s) {
    std::vector<std::int32_t> out;
    // A record without a program gives an empty vector, while a program without entries would give
    // one terminator. The walk has no other bound, so the program must end in PWL_TERMINATOR.
    PwlEntry* e = SourcePwlProgram(s);
    if (!e) return out;
    for (;; ++e) {
      out.push_back(e->command);
      if (e->command == PWL_TERMINATOR) break;
    }
    return out;
  }

  TokenExprEncoder savedEncoder_ = nullptr;
};

// --- good lines -----------------------------------------------------------------------

TEST_F(SourceRun, DcAndAcValues) {
  Read({"V1 1 0 5", "V2 2 0", "V3 3 0 DC 2.5 AC 1 90", "I4 4 0 AC 2", "V5 5 0 {2*3}", "I6 6 0 dc 1m ac 3 180"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;

  SourceRec* v1 = Get("V1");
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->nodes[0], Node("1"));
  EXPECT_EQ(v1->nodes[1], 1);  // ground
  EXPECT_EQ(v1->dc.value, 5.0);
  EXPECT_EQ(v1->dc.expr, nullptr);
  EXPECT_EQ(v1->dcNotGiven, 0);
  EXPECT_EQ(v1->tranKind, kTranNone);
  EXPECT_EQ(v1->timeScale.value, 1.0);
  EXPECT_EQ(v1->valueScale.value, 1.0);
  EXPECT_EQ(v1->stimulus, nullptr);
  EXPECT_EQ(v1->head.model, nullptr);

  SourceRec* v2 = Get("V2");
  ASSERT_NE(v2, nullptr);
  ExpectNotGiven(v2->dc);
  EXPECT_EQ(v2->dcNotGiven, 1);

  SourceRec* v3 = Get("V3");
  ASSERT_NE(v3, nullptr);
  EXPECT_EQ(v3->dc.value, 2.5);
  EXPECT_EQ(v3->acMag.value, 1.0);
  EXPECT_EQ(v3->acPhase.value, 90.0);
  EXPECT_NEAR(v3->acReal, 6.123233995736766e-17, 1e-30);  // cos(90 degrees) in doubles: Python math.cos(math.pi / 2)
  EXPECT_DOUBLE_EQ(v3->acImag, 1.0);

  SourceRec* i4 = Get("I4");
  ASSERT_NE(i4, nullptr);
  EXPECT_EQ(i4->acMag.value, 2.0);
  EXPECT_EQ(i4->acPhase.value, 0.0);
  EXPECT_EQ(i4->acReal, 2.0);
  EXPECT_EQ(i4->acImag, 0.0);
  ExpectNotGiven(i4->dc);  // AC alone gives no DC value

  SourceRec* v5 = Get("V5");
  ASSERT_NE(v5, nullptr);
  EXPECT_NE(v5->dc.expr, nullptr);
  // Reading encodes the expression but does not work it out: the cell shows 0 here, not 6.
  EXPECT_EQ(v5->dc.value, 0.0);

  SourceRec* i6 = Get("I6");
  ASSERT_NE(i6, nullptr);
  EXPECT_DOUBLE_EQ(i6->dc.value, 1e-3);
  // 3 * cos(pi) = -3; the lower-case keywords dc and ac are taken like the upper-case ones.
  EXPECT_DOUBLE_EQ(i6->acReal, -3.0);

  // Counted per letter; the V list is newest first.
  EXPECT_EQ(g_runRecords.summary->deviceCount['v' - 'a'], 4);
  EXPECT_EQ(g_runRecords.summary->deviceCount['i' - 'a'], 2);
  EXPECT_STREQ(GetHeads('v')->name, "V5");
}

TEST_F(SourceRun, TransientFormsKeepTheirCells) {
  Read({"V1 1 0 PULSE 0 5 1u", "V2 2 0 PULSE(1 2 3n 4n 5n 6n 7n)", "I3 3 0 SIN(0 1 1k)",
        "V4 4 0 EXP 0 1 2 3 4 5", "V5 5 0 SFFM 0 1 1k 5 100", "V6 6 0 7 PULSE 0 {2*2}",
        "V7 7 0 AC 1 SIN 0 2 1MEG"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;

  SourceRec* v1 = Get("V1");
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->tranKind, kTranPulse);
  EXPECT_EQ(v1->dc.value, 0.0);  // the first PULSE value stands in for DC
  EXPECT_EQ(v1->dcNotGiven, 1);
  double* c = SourceTranValues(v1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_EQ(c[1], 5.0);
  EXPECT_DOUBLE_EQ(c[2], 1e-6);
  for (int i = 3; i < 7; ++i) EXPECT_EQ(c[i], NOT_GIVEN) << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(SourceTranExprs(v1)[i], nullptr);

  SourceRec* v2 = Get("V2");
  ASSERT_NE(v2, nullptr);
  EXPECT_DOUBLE_EQ(SourceTranValues(v2)[6], 7e-9);
  EXPECT_EQ(v2->dc.value, 1.0);

  SourceRec* i3 = Get("I3");
  ASSERT_NE(i3, nullptr);
  EXPECT_EQ(i3->tranKind, kTranSin);
  EXPECT_EQ(SourceTranValues(i3)[2], 1000.0);
  EXPECT_EQ(SourceTranValues(i3)[3], NOT_GIVEN);

  EXPECT_EQ(Get("V4")->tranKind, kTranExp);
  EXPECT_EQ(SourceTranValues(Get("V4"))[5], 5.0);
  EXPECT_EQ(Get("V5")->tranKind, kTranSffm);
  EXPECT_EQ(SourceTranValues(Get("V5"))[4], 100.0);

  SourceRec* v6 = Get("V6");
  ASSERT_NE(v6, nullptr);
  EXPECT_EQ(v6->dc.value, 7.0);  // written DC stays
  EXPECT_EQ(v6->dcNotGiven, 0);
  EXPECT_NE(SourceTranExprs(v6)[1], nullptr);
  EXPECT_EQ(SourceTranValues(v6)[1], 0.0);

  SourceRec* v7 = Get("V7");
  ASSERT_NE(v7, nullptr);
  EXPECT_EQ(v7->acMag.value, 1.0);
  EXPECT_EQ(v7->tranKind, kTranSin);
  // MEG is taken as a whole suffix, 1e6; read as a plain m it would give 1e-3.
  EXPECT_EQ(SourceTranValues(v7)[2], 1e6);
}

TEST_F(SourceRun, PwlPointsAndRelativeTimes) {
  Read({"V1 1 0 PWL 0 0 1u 1 +1u 0", "V2 2 0 PWL(0,0 1m,{2*2})"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  SourceRec* v1 = Get("V1");
  ASSERT_NE(v1, nullptr);
  // The kind carries the length of the program: the base plus the number of entries before the
  // terminator, here three points. Repeat commands count as entries too, so one loop around two
  // points with one point after it gives base + 5.
  EXPECT_EQ(v1->tranKind, kTranPwlBase + 3);
  EXPECT_EQ(v1->dc.value, 0.0);  // PWL gives no DC value
  EXPECT_EQ((Commands(v1)), (std::vector<std::int32_t>{PWL_TIME_POINT, PWL_TIME_POINT, PWL_TIME_POINT,
                                                       PWL_TERMINATOR}));
  PwlEntry* p = SourcePwlProgram(v1);
  EXPECT_EQ(p[0].time, 0.0);
  EXPECT_DOUBLE_EQ(p[1].time, 1e-6);
  EXPECT_EQ(p[1].value, 1.0);
  // A time with a plus sign is added to the time before it, 1u + 1u = 2u. The sum is what the
  // entry stores; the relative flag only records how it was written.
  EXPECT_DOUBLE_EQ(p[2].time, 2e-6);
  EXPECT_EQ(p[2].relative, 1);
  EXPECT_EQ(p[2].value, 0.0);

  SourceRec* v2 = Get("V2");
  ASSERT_NE(v2, nullptr);
  EXPECT_NE(SourcePwlProgram(v2)[1].valueExpr, nullptr);
}

TEST_F(SourceRun, PwlRepeatsPairAndAdvanceTheTime) {
  Read({"V1 1 0 PWL REPEAT FOR 3 0 0 1u 1 ENDREPEAT 5u 0",
        "V2 2 0 PWL TIME_SCALE_FACTOR=2 VALUE_SCALE_FACTOR={1+1} 0 0 REPEAT FOREVER 0 1 REPEAT FOR -1 1u 2 "
        "ENDREPEAT 3u 0 ENDREPEAT",
        // Times inside the loop start from 0 again: 1u at 4u, the loop ends at 2 * 1u past 2u.
        "V3 3 0 PWL 0 0 2u 1 REPEAT FOR 2 1u 2 ENDREPEAT 4u 0"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;

  SourceRec* v1 = Get("V1");
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->tranKind, kTranPwlBase + 5);
  ASSERT_EQ((Commands(v1)), (std::vector<std::int32_t>{PWL_BEGIN_N, PWL_TIME_POINT, PWL_TIME_POINT, PWL_END_N,
                                                       PWL_TIME_POINT, PWL_TERMINATOR}));
  PwlEntry* p = SourcePwlProgram(v1);
  EXPECT_EQ(p[0].repeatCount, 3);
  EXPECT_EQ(p[0].startTime, 0.0);
  // The body length is the last time written inside the loop, 1u, and is the amount each further
  // pass is shifted by. Three passes end at 3u, so the 5u that follows is in order.
  EXPECT_DOUBLE_EQ(p[0].bodyLength, 1e-6);
  EXPECT_EQ(p[0].enclosing, nullptr);
  EXPECT_EQ(p[3].partner, &p[0]);
  EXPECT_DOUBLE_EQ(p[4].time, 5e-6);

  SourceRec* v2 = Get("V2");
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(v2->timeScale.value, 2.0);
  EXPECT_NE(v2->valueScale.expr, nullptr);
  // REPEAT FOR -1 is stored with the same codes as REPEAT FOREVER, so the inner loop shows up as a
  // second forever pair.
  ASSERT_EQ((Commands(v2)),
            (std::vector<std::int32_t>{PWL_TIME_POINT, PWL_BEGIN_FOREVER, PWL_TIME_POINT, PWL_BEGIN_FOREVER,
                                       PWL_TIME_POINT, PWL_END_FOREVER, PWL_TIME_POINT, PWL_END_FOREVER,
                                       PWL_TERMINATOR}));
  p = SourcePwlProgram(v2);
  EXPECT_EQ(p[3].enclosing, &p[1]);  // loops nest
  EXPECT_EQ(p[5].partner, &p[3]);
  EXPECT_EQ(p[7].partner, &p[1]);
  EXPECT_DOUBLE_EQ(p[3].bodyLength, 1e-6);
  EXPECT_DOUBLE_EQ(p[1].bodyLength, 3e-6);

  SourceRec* v3 = Get("V3");
  ASSERT_NE(v3, nullptr);
  p = SourcePwlProgram(v3);
  EXPECT_DOUBLE_EQ(p[2].startTime, 2e-6);
  EXPECT_DOUBLE_EQ(p[3].time, 1e-6);
  // The loop ends at 2u + 2 * 1u = 4u, and a point at exactly that time is accepted; only an
  // earlier one is refused, as the 2u behind a loop ending at 3u is among the bad lines.
  EXPECT_DOUBLE_EQ(p[5].time, 4e-6);
}

TEST_F(SourceRun, PwlFileGivesItsPointsToTheProgram) {
  Write("pts.txt", "* points\n0 0\n1u 1\n+1u 0.5\n");
  Read({"V1 1 0 PWL FILE pts.txt 5u 2", "V2 2 0 PWL 1u 0 FILE \"pts2.txt\""});
  // pts2.txt does not exist.
  EXPECT_EQ(Count("ERROR -- Unable to open file"), 1) << listing_;
  SourceRec* v1 = Get("V1");
  ASSERT_NE(v1, nullptr);
  // The file counts as one entry whatever it holds: FILE and the point at 5u make 2, not the four
  // points the walk below delivers.
  EXPECT_EQ(v1->tranKind, kTranPwlBase + 2);
  ASSERT_EQ((Commands(v1)), (std::vector<std::int32_t>{PWL_FILE, PWL_TIME_POINT, PWL_TERMINATOR}));
  PwlEntry* p = SourcePwlProgram(v1);
  ASSERT_NE(p[0].file, nullptr);
  EXPECT_NE(std::strstr(p[0].path, "pts.txt"), nullptr);

  PwlRunState run;
  std::vector<std::pair<double, double>> got;
  while (PwlNextPoint(&run, p, 1, 0) == 0) got.emplace_back(run.slot[1].time, run.slot[1].value);
  // The comment line in the file gives no point. The other three give 0, 1u and 1u + 1u = 2u, and
  // the walk then goes on in the program with 5u.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (std::pair<double, double>{0.0, 0.0}));
  EXPECT_DOUBLE_EQ(got[1].first, 1e-6);
  EXPECT_DOUBLE_EQ(got[2].first, 2e-6);
  EXPECT_EQ(got[2].second, 0.5);
  EXPECT_DOUBLE_EQ(got[3].first, 5e-6);
  EXPECT_FALSE(run.slot[1].active);
  // The tokenizer is the circuit file's again after the file was read.
  EXPECT_EQ(gTok.inputKind, kInputCircuit);
}

TEST_F(SourceRun, StimulusReferenceMustComeLast) {
  // Neither line needs a definition of VS1 to be present: the name is entered as a symbol that is
  // marked as referenced, and a DC value may stand before the reference.
  Read({"V1 1 0 STIMULUS VS1", "V2 2 0 5 STIMULUS VS1"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  SourceRec* v1 = Get("V1");
  ASSERT_NE(v1, nullptr);
  ASSERT_NE(v1->stimulus, nullptr);
  EXPECT_STREQ(v1->stimulus->name, "VS1");
  EXPECT_EQ(v1->stimulus->cls, kStimulusRefClass);
  EXPECT_EQ(v1->stimulus->mark, ST_MARK_REFERENCED);
}

// A source naming a .STIMULUS is completed from the definition's text: the
// record is replaced by a longer one in the same place of its list.
TEST_F(SourceRun, StimulusDefinitionCompletesTheRecord) {
  Write("def.txt", "0 0 1u 5\n");
  Read({"V1 1 0 3 STIMULUS VS1", "V2 2 0 1"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  SourceRec* old = Get("V1");
  ASSERT_NE(old, nullptr);
  // Stand-in for the stimulus module: the reader reads the definition file.
  FILE* saved = g_job->files[kJobCircuitFile].file;
  FILE* def = SimFileOpen("def.txt", "rb");
  ASSERT_NE(def, nullptr);
  // The reader takes its text from the job's circuit file, so the handle is swapped for the
  // definition file. The tokenizer must also be told that a new line starts and that input is not
  // at its end, because reading the circuit has already used that input up.
  g_job->files[kJobCircuitFile].file = def;
  gTok.state = kStmtNewLine;
  gTok.endOfInput = 0;
  SourceRec* rec = ReadSource('v', 1, old, kFormPwl);
  // Put back before any of the checks, since a failing ASSERT returns at once and would leave the
  // job holding the definition's handle.
  g_job->files[kJobCircuitFile].file = saved;
  SimFileClose(def);
  ASSERT_NE(rec, nullptr) << listing_;
  // From here on only rec is used: the old record has been replaced, so the list and the symbol
  // table both have to lead to the new one.
  EXPECT_EQ(Find("V1"), rec);
  EXPECT_EQ(GetHeads('v')->link, &rec->head);  // V2 is newer
  EXPECT_EQ(rec->tranKind, kTranPwlBase + 2);
  // The definition holds only points; the DC value 3 comes from the source's own line and has to
  // be carried over into the longer record.
  EXPECT_EQ(rec->dc.value, 3.0);
  EXPECT_STREQ(rec->stimulus->name, "VS1");
  EXPECT_EQ(SourcePwlProgram(rec)[1].value, 5.0);
  EXPECT_EQ(STFindNameClass(gSymtab.symbols, "V1", 'v')->value, rec);
}

// --- bad lines ------------------------------------------------------------------------

struct BadLine {
  const char* line;
  // Compared with the text directly after "ERROR -- "; the start of the system's message is
  // enough.
  const char* message;
};

TEST_F(SourceRun, BadLinesReportTheSystemTexts) {
  // Some cases lie just past a limit. PULSE takes seven values, so the 8 is left over and is
  // judged as the next keyword, just like FOO. A repeat count of -1 means forever, which makes -2
  // the first one refused.
  const BadLine cases[] = {
      {"V1 1 0 PULSE 0", "At least two numeric values required"},
      {"V1 1 0 SIN 0 1 1k PULSE 0 1", "Conflicting specifications"},
      {"V1 1 0 PWL 0 0 1u 1 0.5u 0", "Time must be increasing"},
      {"V1 1 0 PWL 0 0 1u", "Last PWL pair incomplete"},
      // Behind three passes of a 1u loop the time stands at 3u.
      {"V1 1 0 PWL REPEAT FOR 3 0 0 1u 1 ENDREPEAT 2u 0", "Time must be increasing"},
      {"V1 1 0 PWL REPEAT FOR -2 0 0 ENDREPEAT", "REPEAT iteration count must not be less than -1"},
      {"V1 1 0 PWL 0 0 ENDREPEAT", "ENDREPEAT requires matching REPEAT"},
      {"V1 1 0 PWL REPEAT FOREVER 0 0 1u 1", "Missing ENDREPEAT"},
      {"V1 1 0 PWL TIME_SCALE_FACTOR=0 0 0 1 1", "TIME_SCALE_FACTOR must be positive"},
      {"V1 1 0 PWL TIME_SCALE_FACTOR", "Missing value"},
      {"V1 1 0 STIMULUS VS1 5", "STIMULUS <name> must be last"},
      {"V1 1 0 STIMULUS", "missing STIMULUS name"},
      {"V1 1 0 5 FOO", "Expecting keyword STIMULUS, saw FOO.\n"},
      {"V1 1 0 PULSE 1 2 3 4 5 6 7 8", "Expecting keyword STIMULUS, saw 8.\n"},
      {"V1 1 0 PWL {1} 0", "Time value must not be an expression"},
      {"V1 1 0 PWL -1u 0", "Time must not be negative"},
      {"V1 1 0 PWL REPEAT 3 0 0 ENDREPEAT", "Missing FOR or FOREVER"},
      {"V1 1 0 PWL REPEAT FOR", "Missing REPEAT iteration count"},
      {"V1 1 0 PWL REPEAT FOR x", "Invalid number"},
      {"V1 1 0 AC", "Missing value"},
      {"V1 1 0 DC", "Missing value"},
      {"V1 1 0 PWL FILE missing.txt", "Unable to open file"},
      {"V1 1 0 DC {2*}", "Missing or invalid expression"},
      {"V1 1", "Missing node"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.line);
    // The listing is emptied for each case, so a text left by an earlier line cannot satisfy the
    // search for this one.
    listing_.clear();
    Read({c.line});
    EXPECT_EQ(g_runFlags.errorSeen, 1);
    EXPECT_NE(listing_.find(std::string("ERROR -- ") + c.message), std::string::npos) << listing_;
    // A failed line still counts.
    EXPECT_EQ(g_runRecords.summary->deviceCount['v' - 'a'], 1);
    // Each case opens a run of its own, so this one is closed before the next Read. The test
    // framework calls TearDown once more after the loop, and running_ is then already false.
    TearDown();
    running_ = false;
  }
}

// 500,000 items are the most a PWL takes: a time behind them is refused.
TEST_F(SourceRun, PwlStopsAtItsItemLimit) {
  std::string line = "V1 1 0 PWL";
  std::string text;
  // The bound is included on purpose: 0 to 250000 makes 250,001 pairs or 500,002 items, so the
  // last pair is the first one too many.
  for (int i = 0; i <= 250000; ++i) {
    std::string pair = " " + std::to_string(i) + " 1";
    // The statement is cut into physical lines of at most 120 characters joined by a leading "+",
    // so that the item limit is what stops it and not the length of a line.
    if (line.size() + pair.size() > 120) {
      text += line + "\n";
      line = "+";
    }
    line += pair;
  }
  text += line;
  Read({text});
  EXPECT_EQ(Count("ERROR -- Too many PWL corners"), 1) << listing_.substr(listing_.size() - 300);
  EXPECT_EQ(Find("V1"), nullptr);
}

TEST_F(SourceRun, CaretStandsUnderTheOffendingToken) {
  Read({"V1 1 0 PWL 0 0 1u 1 0.5u 0"});
  // "0.5u" starts in column 20: 19 dashes.
  EXPECT_NE(listing_.find(std::string(19, '-') + "$\nERROR -- Time must be increasing"), std::string::npos)
      << listing_;
}

TEST_F(SourceRun, LineFailingAfterItsRecordKeepsNoWaveform) {
  // The open loop is noticed only when the line is at its end. The record stays on the V list with
  // its DC value, but the waveform is dropped, so no program with an unclosed loop is left for the
  // stepping.
  Read({"V1 1 0 DC 3 PWL REPEAT FOREVER 0 0 1u 1"});
  EXPECT_EQ(Count("ERROR -- Missing ENDREPEAT"), 1) << listing_;
  SourceRec* v1 = Get("V1");
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->tranKind, kTranNone);
  EXPECT_EQ(v1->dc.value, 3.0);
  EXPECT_EQ(SourcePwlProgram(v1), nullptr);
}

TEST_F(SourceRun, PwlFileErrorsNameTheFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"* nothing\n", "no data in file \"pts.txt\""},
      {"0 0\nx 1\n", "Invalid Time (x) in file \"pts.txt\" Line 2"},
      {"0 0\n1u 1\n2u\n", "Missing Value in file \"pts.txt\" Line 3"},
      {"0 0\n1u\n2u 3\n", "Missing Value in file \"pts.txt\" Line 2"},
      {"0 0\n1u y\n", "Invalid Value (y) in file \"pts.txt\" Line 2"},
      {"0 0\n2u 1\n1u 0\n", "Time not monotonically increasing in File \"pts.txt\" Line 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    listing_.clear();
    Write("pts.txt", c.text);
    Read({"V1 1 0 PWL FILE pts.txt"});
    // The path is written as found; compare the text around its name.
    std::string msg = c.message;
    std::string head = msg.substr(0, msg.find('"') + 1);
    std::string tail = msg.substr(msg.find("pts.txt"));
    size_t at = listing_.find("ERROR -- " + head);
    ASSERT_NE(at, std::string::npos) << listing_;
    EXPECT_NE(listing_.find(tail, at), std::string::npos) << listing_;
    TearDown();
    running_ = false;
  }
}

// --- stepping ----------------------------------------------------------------------------

std::vector<std::pair<double, double>> Points(PwlEntry* prog, int index, int limit = 50) {
  PwlRunState run;
  std::vector<std::pair<double, double>> out;
  // The limit is tested before the call, so an endless repeat stops after exactly that many
  // points. A fresh run state makes each walk start at the beginning of the program.
  while (static_cast<int>(out.size()) < limit && PwlNextPoint(&run, prog, index, 0) == 0)
    out.emplace_back(run.slot[index].time, run.slot[index].value);
  return out;
}

PwlEntry Point(double t, double v) {
  PwlEntry e;
  e.command = PWL_TIME_POINT;
  e.time = t;
  e.value = v;
  return e;
}
// Gives a bare command. What the reader would work out for a repeat, namely the count, the body
// length and the partner of the end command, has to be set by the test itself.
PwlEntry Code(std::int32_t c) {
  PwlEntry e;
  e.command = c;
  return e;
}

TEST(PwlStepping, TwoPointsThenTheEndForEver) {
  PwlEntry prog[] = {Point(0, 0), Point(1e-6, 1), Code(PWL_TERMINATOR)};
  PwlRunState run;
  ASSERT_EQ(PwlNextPoint(&run, prog, 0, 0), 0);
  EXPECT_EQ(run.slot[0].time, 0.0);
  ASSERT_EQ(PwlNextPoint(&run, prog, 0, 0), 0);
  EXPECT_EQ(run.slot[0].time, 1e-6);
  EXPECT_EQ(run.slot[0].value, 1.0);
  EXPECT_TRUE(run.slot[0].active);
  EXPECT_EQ(PwlNextPoint(&run, prog, 0, 0), -1);
  EXPECT_FALSE(run.slot[0].active);
  EXPECT_EQ(PwlNextPoint(&run, prog, 0, 0), -1);
  // The state stays on the terminator, which is why asking again gives -1 again instead of running
  // past the array.
  EXPECT_EQ(run.current, &prog[2]);
}

// A counted repeat of 3 around two points, each pass shifted by the body
// length (2u): 1u, 2u | 3u, 4u | 5u, 6u.
TEST(PwlStepping, CountedRepeatShiftsEachPass) {
  PwlEntry prog[] = {Code(PWL_BEGIN_N), Point(1e-6, 0), Point(2e-6, 1), Code(PWL_END_N), Code(PWL_TERMINATOR)};
  prog[0].repeatCount = 3;
  prog[0].bodyLength = 2e-6;
  prog[3].partner = &prog[0];
  auto pts = Points(prog, 1);
  ASSERT_EQ(pts.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    // For i = 4 the walk is in the third pass: the shift is 2 * 2u = 4u, plus the written 1u gives
    // 5u, with value 0. Shifted times are sums of doubles, hence the small tolerance.
    EXPECT_NEAR(pts[i].first, (i + 1) * 1e-6, 1e-18) << i;
    EXPECT_EQ(pts[i].second, i % 2) << i;
  }
}

TEST(PwlStepping, RepeatOfCountZeroIsSkipped) {
  PwlEntry prog[] = {Point(0, 0), Code(PWL_BEGIN_N), Point(1e-6, 9), Code(PWL_END_N), Point(2e-6, 5),
                     Code(PWL_TERMINATOR)};
  prog[3].partner = &prog[1];
  auto pts = Points(prog, 1);
  ASSERT_EQ(pts.size(), 2u);
  // The point with value 9 inside the loop does not appear, and the skipped loop adds no shift: 2u
  // comes out as written.
  EXPECT_EQ(pts[1], (std::pair<double, double>{2e-6, 5}));
}

TEST(PwlStepping, EndlessAndNestedRepeats) {
  // FOREVER { 0 1, FOR 2 { 1u 2 }, 3u 0 }: the point at 0 in a pass does
  // not end its step (it would stand at the pass's start, where the pass
  // before ended).
  PwlEntry prog[] = {Code(PWL_BEGIN_FOREVER), Point(0, 1),    Code(PWL_BEGIN_N), Point(1e-6, 2),
                     Code(PWL_END_N),         Point(3e-6, 0), Code(PWL_END_FOREVER), Code(PWL_TERMINATOR)};
  prog[0].bodyLength = 3e-6;
  prog[2].repeatCount = 2;
  prog[2].bodyLength = 1e-6;
  prog[4].partner = &prog[2];
  prog[6].partner = &prog[0];
  auto pts = Points(prog, 1, 6);
  ASSERT_EQ(pts.size(), 6u);
  // First pass: the inner loop gives 1u and 2u, then 3u closes it. The second pass is shifted by
  // 3u, so its point at 0 would fall on 3u again and is passed over, and 4u, 5u and 6u follow.
  const double want[] = {1e-6, 2e-6, 3e-6, 4e-6, 5e-6, 6e-6};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(pts[i].first, want[i], 1e-18) << i;
  EXPECT_EQ(pts[0].second, 2.0);
  EXPECT_EQ(pts[2].second, 0.0);
  // Index 0 walks the times as written in their loops.
  auto raw = Points(prog, 0, 4);
  ASSERT_EQ(raw.size(), 4u);
  // Here the point at 0 is handed out, unlike in the walk with index 1 above.
  EXPECT_EQ(raw[0].first, 0.0);
  EXPECT_EQ(raw[1].first, 1e-6);
}

TEST(PwlStepping, ReevaluationPassesRepeatsOnce) {
  PwlEntry prog[] = {Code(PWL_BEGIN_N), Point(1e-6, 0), Code(PWL_END_N), Code(PWL_TERMINATOR)};
  prog[0].repeatCount = 3;
  prog[0].bodyLength = 1e-6;
  prog[2].partner = &prog[0];
  PwlRunState run;
  int n = 0;
  while (PwlNextPoint(&run, prog, 0, 1) == 0) ++n;
  // With the last argument at 1 the body is walked a single time in spite of its count of 3, so
  // the one point entry is visited once.
  EXPECT_EQ(n, 1);
}

TEST_F(SourceRun, ReevaluationTakesTheValueExpressionAgain) {
  Read({".PARAM A=2", "V1 1 0 PWL 0 {A*3} 1u 1"});
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  PwlEntry* p = SourcePwlProgram(Get("V1"));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p[0].valueExpr, nullptr);
  PwlRunState run;
  ASSERT_EQ(PwlNextPoint(&run, p, 0, 1), 0);
  // A is 2, so {A*3} gives 6: with the last argument at 1 the step works the expression out and
  // puts the result into the slot.
  EXPECT_EQ(run.slot[0].value, 6.0);
  EvalStacksFree();  // the evaluator's stacks are not yet freed with the circuit
}

TEST_F(SourceRun, InvalidCodeEndsTheRun) {
  // The circuit's content does not matter; it provides an open run with a listing for the abort
  // message. The program that is stepped is the array below.
  Read({"V1 1 0 1"});
  PwlEntry prog[] = {Point(0, 0), Code(9), Code(PWL_TERMINATOR)};
  PwlRunState run;
  EXPECT_EQ(PwlNextPoint(&run, prog, 0, 0), 0);
  EXPECT_THROW(PwlNextPoint(&run, prog, 0, 0), SimAbort);
  EXPECT_NE(listing_.find("Invalid PWL Type Code 9"), std::string::npos) << listing_;
}

TEST_F(SourceRun, FilePointsComeWithTheirSuccessor) {
  // The last line holds only a time: the point before it is the file's last.
  Write("pts.txt", "0 0\n+ 1u 1\n2u\n");
  Read({"V1 1 0 1"});
  FILE* f = SimFileOpen("pts.txt", "rb");
  ASSERT_NE(f, nullptr);
  PwlFileState st;
  // Built as the reader leaves a file entry: an open handle, a reading state and the path. The
  // entry only points at the local variables, so they must live as long as it is used.
  PwlEntry file = Code(PWL_FILE);
  file.file = f;
  file.fileState = &st;
  char path[] = "pts.txt";
  file.path = path;
  int rel = 0;
  double pt[2] = {}, nx[2] = {};
  // The result tells what was filled: 1 means a point and its successor, 2 means the file's last
  // point with no successor, and -1 means the file is used up. Both arrays hold the time first and
  // the value second.
  ASSERT_EQ(PwlFileNextPoints(&file, &rel, pt, nx, 0.0), 1);
  EXPECT_EQ(pt[0], 0.0);
  EXPECT_EQ(nx[0], 1e-6);
  ASSERT_EQ(PwlFileNextPoints(&file, &rel, pt, nx, 0.0), 2);
  EXPECT_EQ(pt[0], 1e-6);
  EXPECT_EQ(pt[1], 1.0);
  EXPECT_EQ(PwlFileNextPoints(&file, &rel, pt, nx, 0.0), -1);
  // Exhausted files start over (a repeat reads them again).
  ASSERT_EQ(PwlFileNextPoints(&file, &rel, pt, nx, 0.0), 1);
  EXPECT_EQ(pt[0], 0.0);
  SimFileClose(f);
}

}  // namespace source_lines_test
}  // namespace
