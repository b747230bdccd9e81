// The analysis statements of the circuit file. Every expected line below
// was put together by hand from the statement formats and the 80-column
// continuation rule; the decks at the end are checked by running them
// through ngspice (the statements it knows) and through sorvanad's
// read-and-check mode (all of them).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/watchdog.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/analysis/analysis_statements.h"
#include "schematic/analysis/tests/analysis_test_support.h"

namespace {
namespace analysis_statements_test {

using analysis_test_support::Reports;
using analysis_test_support::TableAliases;
using kstv::testing::TestDir;

TableAliases Aliases() {
  TableAliases a;
  a.variables["V(OUT)"] = {0, "V(OUT)"};
  a.variables["I(R1)"] = {0, "I(R_R1)"};
  a.variables["V(X)"] = {2407, "V(\?\?)"};
  a.devices["V1"] = "V_V1";
  a.devices["R1"] = "R_R1";
  return a;
}

// What one write produced: the characters in the file, the result code, and the report texts in
// the order they were raised.
struct Written {
  std::string text;
  int code = 0;
  std::vector<std::string> reports;
};

// Writes a single record into a file in a temporary directory that lasts only for this call. The
// text comes back as a string and the reports are copied out, so the result does not depend on the
// directory or the collector.
Written Statements(CAnalysis* record, const IAliasLookup& aliases) {
  TestDir dir;
  Written w;
  Reports reports;
  w.text = analysis_test_support::WrittenText(
      dir, [&](CManagedFile* f) { return record->WriteStatements(f, &aliases, &reports); }, &w.code);
  w.reports = reports.texts;
  return w;
}

// One record set up by a case, what it writes, its result and the detail
// of its reports (after the code's own text).
struct Case {
  const char* what;
  // Receives a fresh set and returns the record to write. The pointer points into that set, so it
  // is valid only while the set lives.
  std::function<CAnalysis*(CAnalysisSet&)> setUp;
  const char* text;
  int code;
  // Expected endings of the reports, in order. The number of entries must equal the number of
  // reports, so an empty list demands that nothing was reported.
  std::vector<std::string> details;
};

// Runs each case through Statements with the shared alias table and compares text, code and
// reports. The case name is attached to each failure, since the line number alone would not tell
// the cases apart.
void RunCases(const std::vector<Case>& cases) {
  const TableAliases aliases = Aliases();
  for (const Case& c : cases) {
    // Built anew for each case, so fields enabled by one case cannot show up in the next one's
    // output.
    CAnalysisSet set;
    const Written w = Statements(c.setUp(set), aliases);
    EXPECT_EQ(w.text, c.text) << c.what;
    EXPECT_EQ(w.code, c.code) << c.what;
    // Must be fatal: the loop below indexes the reports by the number of details. A mismatch
    // returns from this function, so the cases after it in the list do not run.
    ASSERT_EQ(w.reports.size(), c.details.size()) << c.what;
    for (size_t i = 0; i < c.details.size(); ++i) {
      const std::string& r = w.reports[i];
      const std::string& d = c.details[i];
      // The length test comes first because the subtraction is unsigned: a report shorter than its
      // detail would wrap to a huge offset and make compare throw.
      EXPECT_TRUE(r.size() >= d.size() && r.compare(r.size() - d.size(), d.size(), d) == 0)
          << c.what << ": " << r << " does not end in " << d;
    }
  }
}

// Untouched AC fields give 101 points from 10 to 1.00K, and untouched transient fields give 20ns
// and 1000ns. That is why most cases set only the field they are about.
TEST(AnalysisStatements, AcNoiseAndTransient) {
  RunCases({
      {"AC defaults, decade", [](CAnalysisSet& s) { s.ac.enabled = 1; s.ac.sweepType = 3; return &s.ac; },
       ".ac DEC 101 10 1.00K\n", 0, {}},
      {"AC off", [](CAnalysisSet& s) { return &s.ac; }, "", 0, {}},
      {"AC without end frequency",
       [](CAnalysisSet& s) { s.ac.enabled = 1; s.ac.texts[CAcAnalysis::kEnd] = ""; return &s.ac; }, "", 2920,
       {"Analysis setup - missing field"}},
      {"noise: two blanks after the keyword",
       [](CAnalysisSet& s) {
         s.ac.enabled = s.ac.noiseEnabled = 1;
         // In the AC record 2 is OCT and 3 is DEC, while untouched it writes LIN. The sweep blocks
         // of .DC and .STEP number their types differently: there 2 is DEC and 3 is a value list.
         s.ac.sweepType = 2;
         s.ac.texts[CAcAnalysis::kNoiseOutput] = "V(OUT)";
         s.ac.texts[CAcAnalysis::kNoiseSource] = "V1";
         s.ac.texts[CAcAnalysis::kNoiseInterval] = "10";
         return &s.ac;
       },
       ".ac OCT 101 10 1.00K\n.noise  V(OUT) V_V1 10\n", 0, {}},
      {"noise: a bad variable and a source not in the design are written as they came",
       [](CAnalysisSet& s) {
         s.ac.enabled = s.ac.noiseEnabled = 1;
         // The translation fails with 2407 but has text, so that text is written. V9 has no
         // translation, so its field stays empty and only the blank after the variable remains.
         // Both problems are reported, and the code is that of the first, the variable.
         s.ac.texts[CAcAnalysis::kNoiseOutput] = "V(X)";
         s.ac.texts[CAcAnalysis::kNoiseSource] = "V9";
         return &s.ac;
       },
       ".ac LIN 101 10 1.00K\n.noise  V(\?\?) \n", 2407,
       {"Noise: bad output variable \"V(X)\"", "Source device does not exist: \"V9\" (Noise Analysis)"}},
      {"noise without source: not written",
       [](CAnalysisSet& s) {
         // The source field stays empty here, which counts as missing, unlike a named source that
         // cannot be found. Only .noise is withheld; the .ac line still goes out although the
         // result is 2920.
         s.ac.enabled = s.ac.noiseEnabled = 1;
         s.ac.texts[CAcAnalysis::kNoiseOutput] = "V(OUT)";
         return &s.ac;
       },
       ".ac LIN 101 10 1.00K\n", 2920, {"Analysis setup - missing field"}},
      {"transient with step ceiling",
       [](CAnalysisSet& s) {
         s.tran.enabled = 1;
         // The fields of .tran are positional, so a ceiling without a print delay needs a 0 in the
         // delay's place. Otherwise 1ns would be read as the delay.
         s.tran.texts[CTranAnalysis::kStepCeiling] = "1ns";
         return &s.tran;
       },
       ".tran 20ns 1000ns 0 1ns\n", 0, {}},
      {"transient with bias detail, delay and skip",
       [](CAnalysisSet& s) {
         s.tran.enabled = s.tran.biasDetail = s.tran.skipBiasPoint = 1;
         // The delay is the last time field here: with no ceiling set, no placeholder follows it
         // and SKIPBP comes next.
         s.tran.texts[CTranAnalysis::kNoPrintDelay] = "5ns";
         return &s.tran;
       },
       ".tran/OP 20ns 1000ns 5ns SKIPBP\n", 0, {}},
      {"transient without final time",
       [](CAnalysisSet& s) {
         // Fourier is on as well, with no variables, yet only one report is expected: without a
         // .tran line the Fourier part is not attempted.
         s.tran.enabled = s.tran.fourierEnabled = 1;
         s.tran.texts[CTranAnalysis::kFinalTime] = "";
         return &s.tran;
       },
       "", 2920, {"Analysis setup - missing field"}},
      {"Fourier",
       [](CAnalysisSet& s) {
         s.tran.enabled = s.tran.fourierEnabled = 1;
         s.tran.texts[CTranAnalysis::kFourierCenter] = "10meg";
         s.tran.texts[CTranAnalysis::kHarmonics] = "5";
         // The extra blanks are deliberate. The list is split at runs of blanks and written back
         // with single ones, each name translated on its own, so I(R1) becomes I(R_R1).
         s.tran.fourierVariables = "  V(OUT)   I(R1) ";
         return &s.tran;
       },
       ".tran 20ns 1000ns\n.four 10meg 5 V(OUT) I(R_R1)\n", 0, {}},
      {"Fourier: an empty translation drops the statement",
       [](CAnalysisSet& s) {
         s.tran.enabled = s.tran.fourierEnabled = 1;
         s.tran.texts[CTranAnalysis::kFourierCenter] = "10meg";
         // One name without a translation drops the whole .four line, including the good V(OUT).
         // Two reports follow, and the code stays at the first, 2404, rather than the 2920 of the
         // missing field. The .tran line is unaffected.
         s.tran.fourierVariables = "V(OUT) V(NONE)";
         return &s.tran;
       },
       ".tran 20ns 1000ns\n", 2404,
       {"Fourier: bad output variable \"V(NONE)\"", "Analysis setup - missing field"}},
  });
}

TEST(AnalysisStatements, SweepsMonteCarloAndBiasPoints) {
  RunCases({
      {"DC of a source with a nested temperature sweep",
       [](CAnalysisSet& s) {
         // Sweep type and variable type stay untouched, which for the primary block means LIN over
         // a source, so the name goes through the device lookup and V1 becomes V_V1.
         CSweepBlock& p = s.dc.primary;
         p.enabled = 1;
         p.texts[CSweepBlock::kName] = "V1";
         p.texts[CSweepBlock::kStart] = "0";
         p.texts[CSweepBlock::kEnd] = "5";
         p.texts[CSweepBlock::kIncrement] = "0.1";
         // An untouched nested block differs from an untouched primary one: it writes OCT and
         // TEMP. A temperature sweep needs no name, so none is set or reported missing.
         CSweepBlock& n = s.dc.nested;
         n.enabled = 1;
         n.texts[CSweepBlock::kStart] = "0";
         n.texts[CSweepBlock::kEnd] = "50";
         n.texts[CSweepBlock::kIncrement] = "5";
         return &s.dc;
       },
       ".DC LIN V_V1 0 5 0.1 \n+ OCT TEMP 0 50 5 \n", 0, {}},
      {"DC of a source not in the design: the line is still written",
       [](CAnalysisSet& s) {
         s.dc.primary.enabled = 1;
         // The failed lookup leaves an empty name between two separators, hence the two blanks
         // after LIN. The range still follows, and the code is 2840.
         s.dc.primary.texts[CSweepBlock::kName] = "V9";
         s.dc.primary.texts[CSweepBlock::kStart] = "0";
         s.dc.primary.texts[CSweepBlock::kEnd] = "1";
         s.dc.primary.texts[CSweepBlock::kIncrement] = "1";
         return &s.dc;
       },
       ".DC LIN  0 1 1 \n", 2840, {"Source device does not exist: \"V9\" (DC Sweep)"}},
      {"DC of a model parameter over a value list",
       [](CAnalysisSet& s) {
         CSweepBlock& p = s.dc.primary;
         p.enabled = 1;
         // With a value list the keyword moves behind the variable. The slot before the variable
         // stays empty but keeps its blank, which gives the two blanks after .DC. Start, end and
         // increment are unset and not asked for.
         p.sweepType = 3;
         p.variableType = 3;
         p.texts[CSweepBlock::kModelType] = "NPN";
         p.texts[CSweepBlock::kModelName] = "Q2N2222";
         p.texts[CSweepBlock::kParamName] = "BF";
         p.valueList = "50 100 200";
         return &s.dc;
       },
       ".DC  NPN Q2N2222(BF) LIST \n+ 50 100 200\n", 0, {}},
      {"parametric: model parameter with a blank before the parenthesis",
       [](CAnalysisSet& s) {
         // The same kind of block as in .DC, but written by another record with its own format, so
         // the two layouts must be checked separately.
         CSweepBlock& b = s.step.sweep;
         b.enabled = 1;
         b.sweepType = 2;
         b.variableType = 3;
         b.texts[CSweepBlock::kModelType] = "RES";
         b.texts[CSweepBlock::kModelName] = "RMOD";
         b.texts[CSweepBlock::kParamName] = "R";
         b.texts[CSweepBlock::kStart] = "0.5";
         b.texts[CSweepBlock::kEnd] = "2";
         b.texts[CSweepBlock::kIncrement] = "5";
         return &s.step;
       },
       ".STEP DEC RES RMOD (R) 0.5 2 5 \n", 0, {}},
      {"parametric: a global parameter, and a missing source",
       [](CAnalysisSet& s) {
         s.step.sweep.enabled = 1;
         s.step.sweep.sweepType = 0;
         // The name of this variable type is looked up as a device. I9 is not in the table and the
         // range is unset too, so four empty fields leave five blanks after LIN. The empty range
         // raises no report of its own.
         s.step.sweep.variableType = 2;
         s.step.sweep.texts[CSweepBlock::kName] = "I9";
         return &s.step;
       },
       ".STEP LIN     \n", 2840, {"Source device does not exist:  \"I9\" (Parametric Analysis)"}},
      {"Monte Carlo with every run written",
       [](CAnalysisSet& s) {
         CMonteCarloAnalysis& m = s.monteCarlo;
         m.enabled = 1;
         // 3 selects TRAN, 2 selects DC, and an untouched field gives AC, as the three cases of
         // this record show together.
         m.analysis = 3;
         m.mcOutput = 2;
         m.texts[CMonteCarloAnalysis::kRuns] = "10";
         m.texts[CMonteCarloAnalysis::kOutput] = "V(OUT)";
         // Only the upper limit is given, so the lower one is written as an asterisk. With neither
         // limit set, as in the next case, RANGE is left out.
         m.texts[CMonteCarloAnalysis::kRangeHigh] = "1u";
         m.texts[CMonteCarloAnalysis::kSeed] = "17";
         return &m;
       },
       ".MC 10 TRAN V(OUT) YMAX RANGE(*,1u)\n+  OUTPUT ALL\n+ SEED=17\n", 0, {}},
      {"Monte Carlo with the list flag alone writes no continuation",
       [](CAnalysisSet& s) {
         CMonteCarloAnalysis& m = s.monteCarlo;
         m.enabled = m.mcList = 1;
         // RISE_EDGE takes a threshold, which follows the function name. The untouched function,
         // YMAX, is written without one.
         m.function = 4;
         m.texts[CMonteCarloAnalysis::kRuns] = "5";
         m.texts[CMonteCarloAnalysis::kOutput] = "V(OUT)";
         m.texts[CMonteCarloAnalysis::kThreshold] = "2.5";
         return &m;
       },
       ".MC 5 AC V(OUT) RISE_EDGE 2.5\n", 0, {}},
      {"worst case",
       [](CAnalysisSet& s) {
         CMonteCarloAnalysis& m = s.monteCarlo;
         m.enabled = m.wcList = m.wcOutputAll = 1;
         // Switches the record from .MC to .WCASE. No run count is set, and none is written or
         // reported missing.
         m.kind = 1;
         m.analysis = 2;
         m.function = 2;
         // Variation 3 gives VARY BOTH and direction 2 gives LOW. Both share one continuation line
         // with the list, output and device options.
         m.wcVariation = 3;
         m.wcDirection = 2;
         m.texts[CMonteCarloAnalysis::kOutput] = "V(X)";
         m.texts[CMonteCarloAnalysis::kDevices] = "RQ";
         return &m;
       },
       ".WCASE DC V(\?\?) MAX\n+  LIST OUTPUT ALL VARY BOTH LOW DEVICES RQ\n", 2407,
       {"MC/Worst Case: bad output variable \"V(X)\""}},
      {"save bias, three analyses",
       [](CAnalysisSet& s) {
         CSaveBiasAnalysis& b = s.saveBias;
         // Each flag belongs to one analysis: NOSUBCKT appears only under DC, and REPEAT follows
         // the time on the TRAN statement's TIME line.
         b.enabled = b.dcNoSubckt = b.tranRepeat = 1;
         // Each of the three file names starts a .SAVEBIAS statement of its own, in the order DC,
         // OP, TRAN, with its options on continuation lines.
         b.texts[CSaveBiasAnalysis::kDcFile] = "dc.bsp";
         b.texts[CSaveBiasAnalysis::kDcTemp] = "27";
         b.texts[CSaveBiasAnalysis::kDcSweep2] = "3";
         b.texts[CSaveBiasAnalysis::kOpFile] = "op.bsp";
         b.texts[CSaveBiasAnalysis::kOpMcRun] = "2";
         b.texts[CSaveBiasAnalysis::kTranFile] = "tr.bsp";
         b.texts[CSaveBiasAnalysis::kTranTime] = "10n";
         b.texts[CSaveBiasAnalysis::kTranStep] = "1";
         return &b;
       },
       ".SAVEBIAS \"dc.bsp\" DC\n+ NOSUBCKT\n+ TEMP=27\n+ DC2=3\n.SAVEBIAS \"op.bsp\" OP\n+ MCRUN=2\n"
       ".SAVEBIAS \"tr.bsp\" TRAN\n+ TIME=10n REPEAT\n+ STEP=1\n",
       0, {}},
      {"load bias",
       [](CAnalysisSet& s) { s.loadBias.enabled = 1; s.loadBias.fileName = "op.bsp"; return &s.loadBias; },
       ".LOADBIAS \"op.bsp\"\n", 0, {}},
  });
}

TEST(AnalysisStatements, SingleValueRecordsOptionsAndLibraries) {
  RunCases({
      {"options untouched write nothing, enabled or not",
       [](CAnalysisSet& s) { s.options.SetEnabled(1); return &s.options; }, "", 0, {}},
      {"options set by the user",
       [](CAnalysisSet& s) {
         s.PutOptionValue(31851, "0.01");  // RELTOL
         // Being set depends on the value differing from the default, not on the call having been
         // made, so this option writes no line.
         s.PutOptionValue(31801, "1pA");   // ABSTOL, unchanged: not set
         // Flags are kept apart from valued options and are written as a bare name, on an .OPTIONS
         // line of their own.
         s.options.flags[2] = 1;           // LIBRARY
         return &s.options;
       },
       ".OPTIONS RELTOL=0.01\n.OPTIONS LIBRARY\n", 0, {}},
      {"temperatures", [](CAnalysisSet& s) { s.temp.enabled = 1; s.temp.temperatures = "27 50"; return &s.temp; },
       ".TEMP 27 50\n", 0, {}},
      {"transfer function",
       [](CAnalysisSet& s) {
         s.tf.enabled = 1;
         s.tf.outputVariable = "V(OUT)";
         s.tf.inputSource = "V1";
         return &s.tf;
       },
       ".TF V(OUT) V_V1\n", 0, {}},
      {"transfer function: no source, nothing written",
       [](CAnalysisSet& s) {
         s.tf.enabled = 1;
         s.tf.outputVariable = "V(OUT)";
         // Unlike .DC and .noise, which go out with an empty field, .TF is withheld entirely when
         // its source cannot be found.
         s.tf.inputSource = "V9";
         return &s.tf;
       },
       "", 2840, {"Source device does not exist: \"V9\" (Transfer Function)"}},
      {"transfer function: both fail, the translation's code",
       [](CAnalysisSet& s) {
         s.tf.enabled = 1;
         // The source is still looked up after the variable has failed, so both problems are
         // reported in one pass. The code is the first one, 2407.
         s.tf.outputVariable = "V(X)";
         s.tf.inputSource = "V9";
         return &s.tf;
       },
       "", 2407,
       {"Transfer Function: bad output variable \"V(X)\"", "Source device does not exist: \"V9\" (Transfer Function)"}},
      {"bias point detail on by default", [](CAnalysisSet& s) { return &s.op; }, ".OP \n", 0, {}},
      {"sensitivity",
       [](CAnalysisSet& s) { s.sens.enabled = 1; s.sens.outputVariables = "V(OUT) I(R1)"; return &s.sens; },
       ".sens V(OUT) I(R_R1)\n", 0, {}},
      {"sensitivity without variables", [](CAnalysisSet& s) { s.sens.enabled = 1; return &s.sens; }, "", 2920,
       {"Analysis setup - missing field"}},
      {"library files, quoted names with blanks whole",
       [](CAnalysisSet& s) {
         // Names are separated by blanks outside the quotes, so "my models.lib" stays one name.
         // Each name gets its own statement, and includes are written first even though the
         // libraries are set first here.
         s.library.lists[CLibrarySetup::kLibraries] = "\"my models.lib\" \"b.lib\" ";
         s.library.lists[CLibrarySetup::kIncludes] = "\"params.inc\" ";
         // A name stored without quotes is quoted on output.
         s.library.lists[CLibrarySetup::kStimuli] = "stim.stl";
         return &s.library;
       },
       ".INC \"params.inc\"\n.LIB \"my models.lib\"\n.LIB \"b.lib\"\n.STMLIB \"stim.stl\"\n", 0, {}},
      {"viewer set-up writes no statement", [](CAnalysisSet& s) { return &s.zovad; }, "", 0, {}},
  });
}

// Translations that pass column 80 continue on lines beginning "+ "; one
// of 79 characters cannot stand on any line.
TEST(AnalysisStatements, ContinuationAtEightyColumns) {
  TableAliases aliases;
  std::string list;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "V(N" + std::to_string(i) + ")";
    // Each i gives its own letter, A to H, so a field that is lost or out of order shows up in the
    // comparison.
    aliases.variables[name] = {0, "V([" + std::string(14, static_cast<char>('A' + i)) + "])"};  // 19 characters
    list += name + " ";
  }
  CAnalysisSet set;
  set.sens.enabled = 1;
  set.sens.outputVariables = list;
  Written w = Statements(&set.sens, aliases);
  // ".sens" is 5 long and each field adds 20: 25, 45, 65, then 85 > 80
  // starts "+ " and the field (21); 41, 61, then 81 > 80 again.
  const auto v = [](char c) { return "V([" + std::string(14, c) + "])"; };
  // Three fields fit on each of the first two lines, which end at columns 65 and 61. The last two
  // go on a third line.
  EXPECT_EQ(w.text, ".sens " + v('A') + " " + v('B') + " " + v('C') + "\n+ " + v('D') + " " + v('E') + " " + v('F') +
                        "\n+ " + v('G') + " " + v('H') + "\n");
  EXPECT_EQ(w.code, 0);

  // A continuation line spends two columns on "+ ", so 79 characters would need 81. The length is
  // counted on the translation, not on the short name in the list.
  aliases.variables["V(LONG)"] = {0, std::string(79, 'x')};
  set.sens.outputVariables = "V(LONG)";
  w = Statements(&set.sens, aliases);
  // Not even the keyword reaches the file: one field that cannot be placed withholds the whole
  // statement.
  EXPECT_EQ(w.text, "");
  EXPECT_EQ(w.code, 2919);
  ASSERT_EQ(w.reports.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // beginning of the report, where RunCases checks the end.
  EXPECT_EQ(w.reports[0].rfind("Analysis setup - line too long", 0), 0u) << w.reports[0];
  // One character less is the exact limit: 2 + 78 = 80. After ".sens" and a blank it would still
  // end at column 84, so the keyword stands alone on its line.
  aliases.variables["V(LONG)"] = {0, std::string(78, 'x')};
  w = Statements(&set.sens, aliases);
  EXPECT_EQ(w.text, ".sens\n+ " + std::string(78, 'x') + "\n");
}

// Every record runs, and the set answers the first nonzero code.
TEST(AnalysisStatements, TheSetWritesEveryRecordAndAnswersTheFirstCode) {
  CAnalysisSet set;
  set.ac.enabled = 1;
  set.ac.texts[CAcAnalysis::kPoints] = "";  // 2920
  set.tf.enabled = 1;                       // 2404 then 2840
  // Placed among the failing records to show that they do not stop the rest: .TEMP is written with
  // its default of 27.
  set.temp.enabled = 1;
  TestDir dir;
  Reports reports;
  const TableAliases aliases = Aliases();
  int code = 0;
  const std::string text = analysis_test_support::WrittenText(
      dir, [&](CManagedFile* f) { return set.WriteStatements(f, &aliases, &reports); }, &code);
  // The AC record comes before the transfer function, so its code is kept and the later ones do
  // not replace it.
  EXPECT_EQ(code, 2920);
  // The two failing records leave nothing behind. .OP appears because that record is on without
  // being enabled here.
  EXPECT_EQ(text, ".TEMP 27\n.OP \n");
  // One report from the AC record for the missing point count and two from the transfer function,
  // for its variable and its source.
  EXPECT_EQ(reports.texts.size(), 3u);
}

// The statements of every record in one deck. The deck's devices carry
// the names the alias table gives (V_V1, R_R1); its models, include file,
// library, stimulus library and bias file are small fixtures beside it.
void EveryStatement(CAnalysisSet& s, bool forNgspice) {
  s.ac.enabled = 1;
  s.ac.sweepType = 3;
  s.tran.enabled = s.tran.fourierEnabled = 1;
  s.tran.texts[CTranAnalysis::kStepCeiling] = "1ns";
  s.tran.texts[CTranAnalysis::kFourierCenter] = "10meg";
  s.tran.fourierVariables = "V(OUT)";
  s.PutOptionValue(31851, "0.01");  // RELTOL
  s.PutOptionValue(31833, "1p");    // GMIN: the default, not set
  s.temp.enabled = 1;
  s.temp.temperatures = "27";
  s.tf.enabled = 1;
  s.tf.outputVariable = "V(OUT)";
  s.tf.inputSource = "V1";
  s.sens.enabled = 1;
  s.sens.outputVariables = "V(OUT)";
  s.library.lists[CLibrarySetup::kIncludes] = "\"params.inc\" ";
  // What is set above goes into both decks. A statement added above this line also changes the
  // exact text expected for ngspice.
  if (forNgspice) return;
  // Set only now because the .four statement of ngspice takes a frequency and then variables, with
  // no harmonic count between them.
  s.tran.texts[CTranAnalysis::kHarmonics] = "5";
  s.options.flags[7] = 1;  // NOECHO
  s.ac.noiseEnabled = 1;
  s.ac.texts[CAcAnalysis::kNoiseOutput] = "V(OUT)";
  s.ac.texts[CAcAnalysis::kNoiseSource] = "V1";
  s.ac.texts[CAcAnalysis::kNoiseInterval] = "10";
  s.dc.primary.enabled = 1;
  s.dc.primary.texts[CSweepBlock::kName] = "V1";
  s.dc.primary.texts[CSweepBlock::kStart] = "0";
  s.dc.primary.texts[CSweepBlock::kEnd] = "5";
  s.dc.primary.texts[CSweepBlock::kIncrement] = "0.5";
  s.dc.nested.enabled = 1;
  s.dc.nested.sweepType = 3;
  // This type names a parameter, which is written without a device lookup. CVAL therefore has to
  // be defined by the deck, which params.inc does.
  s.dc.nested.variableType = 4;
  s.dc.nested.texts[CSweepBlock::kName] = "CVAL";
  s.dc.nested.valueList = "1 2";
  s.monteCarlo.enabled = 1;
  s.monteCarlo.analysis = 3;
  s.monteCarlo.mcOutput = 2;
  s.monteCarlo.texts[CMonteCarloAnalysis::kRuns] = "3";
  s.monteCarlo.texts[CMonteCarloAnalysis::kOutput] = "V(OUT)";
  s.monteCarlo.texts[CMonteCarloAnalysis::kSeed] = "17";
  s.saveBias.enabled = 1;
  // The files saved are named differently from the one loaded below, so the deck does not write
  // over its own input.
  s.saveBias.texts[CSaveBiasAnalysis::kOpFile] = "out.bsp";
  s.saveBias.texts[CSaveBiasAnalysis::kTranFile] = "tran.bsp";
  s.saveBias.texts[CSaveBiasAnalysis::kTranTime] = "100n";
  s.loadBias.enabled = 1;
  s.loadBias.fileName = "start.bsp";
  s.step.sweep.enabled = 1;
  s.step.sweep.sweepType = 0;
  s.step.sweep.variableType = 4;
  // RVAL is the value of R_R1 in the circuit, so the sweep acts on a parameter that the deck
  // really uses.
  s.step.sweep.texts[CSweepBlock::kName] = "RVAL";
  s.step.sweep.texts[CSweepBlock::kStart] = "1k";
  s.step.sweep.texts[CSweepBlock::kEnd] = "2k";
  s.step.sweep.texts[CSweepBlock::kIncrement] = "0.5k";
  s.library.lists[CLibrarySetup::kLibraries] = "\"models.lib\" ";
  s.library.lists[CLibrarySetup::kStimuli] = "\"stim.stl\" ";
}

TEST(AnalysisStatements, DecksOfEveryStatementRunUnderBothSimulators) {
  kstv::testing::Watchdog watchdog(240);
  TestDir dir;
  // Used for the second deck only. R_R2 needs the model RMOD from models.lib, which the ngspice
  // deck does not pull in, so that deck has its own circuit without R_R2. Device names must match
  // the alias tables, and RVAL and CVAL come from params.inc.
  const std::string circuit =
      "V_V1 IN 0 DC 1 AC 1 SIN(0 1 10meg)\nR_R1 IN OUT {RVAL}\nR_R2 OUT 0 RMOD {CVAL*1k}\nC_C1 OUT 0 1p\n";
  // The statements name these files without a path, so they go in the same directory as the decks.
  dir.write("work/params.inc", ".PARAM RVAL=1k CVAL=1\n");
  dir.write("work/models.lib", ".MODEL RMOD RES (R=1 DEV=5%)\n");
  dir.write("work/stim.stl", "* no stimuli\n");

  // ngspice: the statements it knows, names as ngspice gives them.
  {
    TableAliases ng;
    ng.variables["V(OUT)"] = {0, "V(OUT)"};
    ng.devices["V1"] = "V_V1";
    CAnalysisSet set;
    EveryStatement(set, true);
    // Starts at a value that is not success, so the check for 0 passes only if the write really
    // set the code.
    int code = -1;
    const std::string statements = analysis_test_support::WrittenText(
        dir, [&](CManagedFile* f) { return set.WriteStatements(f, &ng, nullptr); }, &code);
    ASSERT_EQ(code, 0);
    // Also fixes the order in which the set writes its records. GMIN must not appear, since its
    // value equals the default.
    EXPECT_EQ(statements,
              ".ac DEC 101 10 1.00K\n.tran 20ns 1000ns 0 1ns\n.four 10meg V(OUT)\n.OPTIONS RELTOL=0.01\n"
              ".TEMP 27\n.TF V(OUT) V_V1\n.OP \n.sens V(OUT)\n.INC \"params.inc\"\n");
    // The first line of a deck is its title and is not read as a statement. Without it the voltage
    // source would be swallowed as the title.
    dir.write("work/ng.cir", "ngspice deck\n" + std::string("V_V1 IN 0 DC 1 AC 1 SIN(0 1 10meg)\nR_R1 IN OUT {RVAL}\n"
                                                            "C_C1 OUT 0 1p\n") +
                                 statements + ".save all\n.END\n");
    const std::string ngspice = kstv::testing::FindTool("ngspice");
    KSTV_REQUIRE_TOOL(!ngspice.empty(), "ngspice");
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({ngspice, "-b", dir.host("work/ng.cir")}, &out, true), 0) << out;
    // Leaves out the first letter so that both "Error" and "error" are found.
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    // The transfer function and the Fourier analysis printed their results.
    for (const char* result : {"transfer_function", "Harmonic Frequency"})
      EXPECT_NE(out.find(result), std::string::npos) << result << "\n" << out;
  }

  // sorvanad: every statement, nodes in the netlist's bracketed form.
  TableAliases sv;
  // Only the table changes: the same setup now writes the node in brackets, since the spelling
  // comes from the lookup and not from the records.
  sv.variables["V(OUT)"] = {0, "V([OUT])"};
  sv.devices["V1"] = "V_V1";
  CAnalysisSet set;
  EveryStatement(set, false);
  int code = -1;
  const std::string statements = analysis_test_support::WrittenText(
      dir, [&](CManagedFile* f) { return set.WriteStatements(f, &sv, nullptr); }, &code);
  ASSERT_EQ(code, 0);
  // The bias file the deck loads, written by hand in the simulator's form.
  dir.write("work/start.bsp", "* start\n.NODESET V(OUT)=0.5\n");
  dir.write("work/sv.cir", "sorvanad deck\n" + circuit + statements + ".END\n");
  // The full text is not compared for this deck, so this makes sure the statements are really
  // there. Otherwise a listing without errors could simply mean that they were never written.
  for (const char* keyword : {".noise", ".DC", ".MC", ".SAVEBIAS", ".LOADBIAS", ".STEP", ".LIB", ".STMLIB",
                              ".OPTIONS NOECHO"})
    EXPECT_NE(statements.find(keyword), std::string::npos) << keyword;
  const std::string desktop = dir.host("desktop");
  // The directory has to exist before its path is handed to the simulator in KSTV_DESKTOP.
  ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
  std::string out;
  // The exit code is not looked at. The run is judged by its listing: the file must exist and must
  // not contain ERROR.
  kstv::testing::RunCapture({"/usr/bin/env", "KSTV_DESKTOP=" + desktop, "KSTV_DISPLAY=headless",
                             kstv::testing::BinaryDir() + "/bin/sorvanad", "-s", "-c", "-wonly", "-wno_notify",
                             "sv.cir"},
                            &out, true);
  // Fatal, because the listing is read next. The program's captured output is shown when the file
  // is absent.
  ASSERT_TRUE(dir.exists("work/sv.out")) << out;
  const std::string listing = dir.read("work/sv.out");
  EXPECT_EQ(listing.find("ERROR"), std::string::npos) << statements << listing;
}

}  // namespace analysis_statements_test
}  // namespace
