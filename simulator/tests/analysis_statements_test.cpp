// Options and analysis statements: the option table and its checks, braced
// option values, the special words, the OPTION SUMMARY layout, and the .AC,
// .DC, .STEP, .TRAN, .TEMP and .WIDTH records with their errors.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace analysis_statements_test {

// OptionFind gives the row index in kDotOptions, ignores letter case and returns -1 for an unknown
// or shortened name. The indices fit a table ordered by kind: 16 flags from row 0, 13 integers
// from row 16 (NUMDGT), 21 reals from row 29 (DEFL) to row 49. Inserting or moving a row shifts
// these numbers.
TEST(OptionTable, FiftyRowsWithTheirDefaultsAfterReset) {
  OptionsReset();
  EXPECT_EQ(OptionFind("NOPAGE"), 0);
  EXPECT_EQ(OptionFind("numdgt"), 16);
  EXPECT_EQ(OptionFind("DEFL"), 29);
  EXPECT_EQ(OptionFind("DIGWCSCALE"), kDotOptionCount - 1);
  EXPECT_EQ(OptionFind("RELT"), -1);  // no abbreviations
  EXPECT_EQ(gOptions.itl1, 150);
  EXPECT_EQ(gOptions.width, 80);
  EXPECT_EQ(gOptions.diginitstate, 2);
  EXPECT_EQ(gOptions.digerrdefault, 20);
  EXPECT_DOUBLE_EQ(gOptions.reltol, 0.001);
  EXPECT_DOUBLE_EQ(gOptions.tnom, 27);
  EXPECT_DOUBLE_EQ(gOptions.trtol, 7);
  EXPECT_DOUBLE_EQ(gOptions.digfreq, 1e10);
  EXPECT_DOUBLE_EQ(gOptions.digtymxscale, 1.6);
  EXPECT_EQ(gOptions.noecho, 0);
  // Every cell belongs to exactly one row of the right kind.
  int flags = 0, ints = 0, reals = 0;
  for (const OptionRow& row : kDotOptions) {
    if (row.kind == kOptFlag) ++flags;
    if (row.kind == kOptInt) ++ints;
    if (row.kind == kOptReal) ++reals;
    // Each check compares two truth values, so together they demand that a real row has a real
    // cell and no integer cell, and that a flag or integer row has the reverse. Flags are stored
    // in integer cells.
    EXPECT_EQ(row.kind == kOptReal, row.realCell != nullptr) << row.name;
    EXPECT_EQ(row.kind != kOptReal, row.intCell != nullptr) << row.name;
  }
  EXPECT_EQ(flags, 16);
  EXPECT_EQ(ints, 13);
  EXPECT_EQ(reals, 21);
}

// The alias depends on the model type letter: VA means VAF for Q and nothing for D. A null result
// means there is nothing to translate, which is also the answer for a name that is already the
// proper one, such as VAF.
TEST(SweepParamAlias, MapsTheAliasesOfTheirModelTypes) {
  EXPECT_STREQ(SweepParamAlias('Q', "va"), "VAF");
  EXPECT_STREQ(SweepParamAlias('M', "DL"), "LD");
  EXPECT_STREQ(SweepParamAlias('M', "CCS"), "CJS");  // M takes the pairs of Q too
  EXPECT_STREQ(SweepParamAlias('U', "DTOA"), "DTOA1");
  EXPECT_EQ(SweepParamAlias('D', "VA"), nullptr);
  EXPECT_EQ(SweepParamAlias('Q', "VAF"), nullptr);
}

// Reads a circuit through BeginCircuit with the fixed title block.
class DotRead : public CircuitRunTest {};

// The equals sign is optional and a "+" line continues the statement. NODE is a flag and takes no
// value, so gmin after it is read as the next option name. DIGDRVZ=40k passes its check because it
// lies above the DIGDRVF default of 2.
TEST_F(DotRead, OptionsTakeValuesFlagsAndEqualsSigns) {
  Read("opts\n.OPTIONS RELTOL=.01 ITL1=40 NODE gmin=1p\n+ DIGDRVZ=40k TNOM=35 LIMPTS 5000\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_DOUBLE_EQ(gOptions.reltol, 0.01);
  EXPECT_EQ(gOptions.itl1, 40);
  EXPECT_EQ(gOptions.node, 1);
  EXPECT_DOUBLE_EQ(gOptions.gmin, 1e-12);
  EXPECT_DOUBLE_EQ(gOptions.digdrvz, 40e3);
  EXPECT_DOUBLE_EQ(gOptions.tnom, 35);
  EXPECT_EQ(gOptions.limpts, 5000);
}

// The bad item stands between ITL2=30 and ITL1=7 in most rows: ITL2 must keep its new value, and
// ITL1 must stay at its default because reading stops at the error. In the rows where ITL1 itself
// is bad, 150 shows that the failed value was not stored.
TEST_F(DotRead, OptionErrorsEndTheStatementAndKeepEarlierValues) {
  struct Case {
    const char* line;
    const char* message;
  } const cases[] = {
      {".OPTIONS ITL2=30 RELTOL=0 ITL1=7", "%s must be greater than zero"},
      {".OPTIONS ITL2=30 WIDTH=100 ITL1=7", "WIDTH must be 80 or 132"},
      {".OPTIONS ITL2=30 DIGDRVZ=1 ITL1=7", "DIGDRVZ must be greater than DIGDRVF"},
      {".OPTIONS ITL2=30 ITL1=1k", "Invalid number"},
      {".OPTIONS ITL2=30 RELT=.01 ITL1=7", "undefined .OPTION"},
      {".OPTIONS ITL2=30 DIGMNTYSCALE=1.5 ITL1=7", "DIGMNTYSCALE must be > 0.0 and <= 1.0"},
      {".OPTIONS ITL2=30 DIGTYMXSCALE=0.9 ITL1=7", "DIGTYMXSCALE must be >= 1.0"},
      {".OPTIONS ITL2=30 DIGWCSCALE=0 ITL1=7", "DIGWCSCALE must be > 0.0 and <= 1.0"},
      {".OPTIONS ITL2=30 ITL1", "Missing value"},
      {".OPTIONS ITL2=30 ABSTOL", "Missing value"},
      {".OPTIONS ITL2=30 PWL_PAIRS", "Missing value"},
      {".OPTIONS ITL2=30 DISTRIBUTION", "Missing distribution name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Read(std::string("opt errors\n") + c.line + "\n.END\n");
    std::string error = std::string("ERROR -- ") + c.message + "\n";
    // The message with "%s" is a format that is filled with the option name before it is listed.
    // RELTOL is the one option in these cases that reaches it, so the finished text can be fixed
    // here.
    if (std::strstr(c.message, "%s")) error = "ERROR -- RELTOL must be greater than zero\n";
    EXPECT_EQ(Count("ERROR --"), 1) << listing_;
    EXPECT_TRUE(Has(error)) << listing_;
    EXPECT_EQ(gOptions.itl2, 30);   // read before the error
    EXPECT_EQ(gOptions.itl1, 150);  // after it: never read
    EXPECT_DOUBLE_EQ(gOptions.reltol, 0.001);
    // DIGDRVZ=1 is refused because it is not above the DIGDRVF default of 2, and the old 20000
    // stays.
    EXPECT_DOUBLE_EQ(gOptions.digdrvz, 20000);
    EXPECT_EQ(gOptions.width, 80);  // WIDTH=100 falls back to 80
    EXPECT_EQ(g_runFlags.errorSeen, 1);
    // The run is ended by hand so that the next case starts from fresh defaults. Without clearing
    // the listing, the next case would also count this one's error and the check for exactly one
    // would fail.
    TearDown();
    listing_.clear();
    running_ = false;
  }
}

// The later statement wins option by option, not as a whole: REUSE and width=80 undo the first
// statement, while PWL_PAIRS, named just once, keeps its 3000.
TEST_F(DotRead, LastOptionsStatementWinsAndSpecialWordsHaveTheirEffects) {
  Read("special\n.OPTIONS NOREUSE WIDTH=132 PWL_PAIRS 3000\n.OPTIONS reuse width=80 EXPAND LIBRARY\n"
       ".OPTIONS DISTRIBUTION GAUSS\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gOptions.noreuse, 0);
  EXPECT_EQ(gOptions.width, 80);
  EXPECT_EQ(gOptionSettings.pwlPairs, 3000);
  EXPECT_EQ(gOptionSettings.expand, 1);
  EXPECT_EQ(gOptionSettings.libraryListing, 1);
  ASSERT_NE(gOptionSettings.distribution, nullptr);
  EXPECT_STREQ(STEntryName(gOptionSettings.distribution), "GAUSS");
  // Class 4 is the symbol class under which distribution names are stored, the same one
  // .DISTRIBUTION uses for its tables.
  EXPECT_EQ(STEntryClass(gOptionSettings.distribution), 4);
}

TEST_F(DotRead, NoEchoHoldsTheListingUntilEcho) {
  Read("echo\nR1 1 0 1\n.OPTIONS NOECHO\nC1 1 0 1p\n.OPTIONS ECHO\nL1 1 0 1u\nV1 1 0 1\n.END\n");
  EXPECT_TRUE(Has(".OPTIONS NOECHO\n")) << listing_;
  // The held lines reach the listing once ECHO switches back.
  EXPECT_TRUE(Has("L1 1 0 1u\n")) << listing_;
  EXPECT_EQ(gOptions.noecho, 0);  // write-through: only the echo was switched
  EXPECT_EQ(Count("ERROR"), 0);
}

TEST_F(DotRead, NoEchoKeepsEarlierHeldLinesOutOfTheListing) {
  // Held text keeps only its last 1024 characters (for the context of a later
  // message), so of 30 statement lines of 56 characters the first ones never
  // reach the listing.
  std::string circuit = "echo\n.OPTIONS NOECHO\n";
  for (int i = 1; i <= 30; ++i) {
    char line[80];
    // The number is zero-padded so that each line has the same length, 56 characters with the line
    // end. The arithmetic on the held text depends on that.
    std::snprintf(line, sizeof line, "R%03d 1 0 1k ; held line, padded to fifty-six characters\n", i);
    circuit += line;
    // A later .OPTIONS does not write the held text.
    if (i == 5) circuit += ".OPTIONS ITL1=100\n";
  }
  Read(circuit + ".END\n");
  EXPECT_EQ(gOptions.itl1, 100);
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_TRUE(Has(".OPTIONS NOECHO\n")) << listing_;
  // The resistor lines alone make 30 * 56 = 1680 characters, more than the 1024 that are kept. At
  // most the last 18 whole lines fit, so R001 has been pushed out while R030 is still there.
  EXPECT_FALSE(Has("R001 1 0 1k")) << listing_;
  EXPECT_TRUE(Has("R030 1 0 1k")) << listing_;
}

TEST_F(DotRead, BracedOptionValueIsEvaluatedNotTakenFromAnEarlierNumber) {
  // A braced value once became the number last converted (here ITL1's 40).
  Read("braced\n.PARAM RV=0.02\n.OPTIONS ITL1=40 RELTOL={2*0.005} GMIN={1p*4} VNTOL={RV/2}\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gOptions.itl1, 40);
  EXPECT_DOUBLE_EQ(gOptions.reltol, 0.01);
  EXPECT_DOUBLE_EQ(gOptions.gmin, 4e-12);
  EXPECT_DOUBLE_EQ(gOptions.vntol, 0.01);
}

// The range check must see the computed value: 1-1 gives 0, which RELTOL refuses just as it
// refuses a plain 0, and the default 0.001 stays.
TEST_F(DotRead, BracedOptionValueGoesThroughTheChecks) {
  Read("braced check\n.OPTIONS RELTOL={1-1}\n.END\n");
  EXPECT_EQ(Count("ERROR --"), 1) << listing_;
  EXPECT_TRUE(Has("ERROR -- RELTOL must be greater than zero\n")) << listing_;
  EXPECT_DOUBLE_EQ(gOptions.reltol, 0.001);
}

TEST_F(DotRead, BadBracedOptionValuesAreReportedOnceAndChangeNothing) {
  // A malformed expression and a parameter that is not defined (yet).
  for (const char* value : {"{2*}", "{NOPE*2}"}) {
    SCOPED_TRACE(value);
    Read(std::string("braced bad\n.OPTIONS RELTOL=") + value + " ITL1=7\n.END\n");
    EXPECT_EQ(Count("ERROR --"), 1) << listing_;
    EXPECT_DOUBLE_EQ(gOptions.reltol, 0.001);
    // A bad expression ends the statement like any other option error, so ITL1=7 behind it is not
    // read.
    EXPECT_EQ(gOptions.itl1, 150);
    TearDown();
    listing_.clear();
    running_ = false;
  }
}

// The summary body, worked out by hand from the layout: set flags as "  %s",
// then per category "\n\n%s -\n\n", integers "%*s =%5d\n" and reals
// "%*s = %-11s\n" (name right-aligned in 8, 12 for DIGITAL). The value texts
// follow NumToText mode 2 with 4 digits: |e| > 2 engineering with the point
// as 5th character and zero fill to 4 decimals (1e-14 -> 10.0000E-15);
// |e| <= 2 plain with trailing zeros and a trailing point blanked
// (27 -> "  27    ", 0.01 -> "    .01  ", 0 -> "   0     ").
TEST_F(DotRead, OptionSummaryLayout) {
  Read("summary\n.OPTIONS OPTS NODE DIGFFGENX RELTOL=.01 ITL2=25 DIGERRLIMIT=3\n.END\n");
  ASSERT_EQ(Count("ERROR"), 0) << listing_;
  // The echoed statements are dropped here so that what remains is the output of OptionSummary
  // alone.
  listing_.clear();
  OptionSummary();
  // Flags come out in table order, not in the order typed: the statement has OPTS before NODE. A
  // field width pads but does not cut, so DIGERRDEFAULT with its 13 letters overruns the 12
  // columns and pushes its value one place to the right.
  const std::string body =
      "  NODE  OPTS  DIGFFGENX"
      "\n\nDC ANALYSIS -\n\n"
      "    ITL1 =  150\n"
      "    ITL2 =   25\n"
      "  RELTOL =     .01    \n"
      "  ABSTOL =    1.0000E-12\n"
      "   VNTOL =    1.0000E-06\n"
      "    GMIN =    1.0000E-12\n"
      "\n\nTRANSIENT ANALYSIS -\n\n"
      "    ITL4 =   10\n"
      "  CHGTOL =   10.0000E-15\n"
      "\n\nMISCELLANEOUS -\n\n"
      "  NUMDGT =    4\n"
      "   WIDTH =   80\n"
      "    DEFL =  100.0000E-06\n"
      "    DEFW =  100.0000E-06\n"
      "   DEFAD =    0       \n"
      "   DEFAS =    0       \n"
      "    TNOM =   27       \n"
      "\n\nDIGITAL -\n\n"
      "   DIGMNTYMX =    2\n"
      "    DIGIOLVL =    1\n"
      "DIGINITSTATE =    2\n"
      " DIGERRLIMIT =    3\n"
      "DIGERRDEFAULT =   20\n"
      "     DIGFREQ =   10.0000E+09\n"
      "     DIGDRVF =    2       \n"
      "     DIGDRVZ =   20.0000E+03\n"
      "   DIGOVRDRV =    2.5     \n"
      "DIGMNTYSCALE =     .4     \n"
      "DIGTYMXSCALE =    1.6     \n";
  // Both sizes are unsigned. If the listing were shorter than the body, the subtraction two lines
  // below would wrap round to a huge position, so the test has to stop here first.
  ASSERT_GE(listing_.size(), body.size());
  EXPECT_NE(listing_.find("OPTION SUMMARY"), std::string::npos) << listing_;
  // The tail of the listing is compared because a page heading stands in front of the body. The
  // heading is checked by its OPTION SUMMARY text alone.
  EXPECT_EQ(listing_.substr(listing_.size() - body.size()), body) << listing_;
}

TEST_F(DotRead, OptsWritesTheSummaryDuringTheChecks) {
  Read("opts\n.OPTIONS OPTS\nR1 1 0 1k\nV1 1 0 1\n.END\n");
  ASSERT_EQ(Count("ERROR"), 0) << listing_;
  // The OPTS flag makes the circuit check write the summary. Reading the statement does not write
  // it, so the count after both steps is exactly one.
  EXPECT_EQ(CheckCircuit(0, 0, 0), 0) << listing_;
  EXPECT_EQ(Count("OPTION SUMMARY"), 1) << listing_;
  EXPECT_TRUE(Has("  OPTS\n\nDC ANALYSIS -\n\n    ITL1 =  150\n")) << listing_;
}

TEST_F(DotRead, AcSweeps) {
  Read("ac\n.AC DEC 10 1 1K\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  ASSERT_EQ(gAnalyses.ac.set, 1);
  EXPECT_EQ(gAnalyses.ac.type, kSweepDec);
  // ln(1000) / ln(10^0.1) = 30 decades' worth of points.
  EXPECT_EQ(gAnalyses.ac.count, 30);
  // For DEC the step is a factor from one point to the next, here the tenth root of 10 for ten
  // points per decade. For LIN it is a difference that is added.
  EXPECT_NEAR(gAnalyses.ac.step, std::pow(10.0, 0.1), 1e-15);
  EXPECT_DOUBLE_EQ(gAnalyses.ac.start, 1);
  EXPECT_DOUBLE_EQ(gAnalyses.ac.end, 1000);
  TearDown();
  running_ = false;

  // Equal start and end are accepted for a single linear point, and the step is then 0. Two points
  // over the same empty range are an error, as the first row of AcErrors shows.
  Read("ac lin\n.AC LIN 1 5 5\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gAnalyses.ac.count, 1);
  EXPECT_DOUBLE_EQ(gAnalyses.ac.step, 0);
  TearDown();
  running_ = false;

  Read("ac lin\n.AC LIN 5 100 500\n.AC OCT 4 1 16\n.END\n");
  EXPECT_EQ(gAnalyses.ac.count, 5);
  EXPECT_DOUBLE_EQ(gAnalyses.ac.step, 100);  // (500 - 100) / 4
  // The refused second .AC leaves the first record untouched, even though it asks for another
  // sweep type. That is why count and step still belong to the LIN sweep.
  EXPECT_TRUE(Has("$\nERROR -- Only one .AC allowed per circuit\n\n")) << listing_;
}

TEST_F(DotRead, AcErrors) {
  struct Case {
    const char* line;
    const char* error;
  } const cases[] = {
      {".AC LIN 2 5 5", "Invalid value"},
      {".AC DEC 0 1 1K", "Invalid value"},
      {".AC DEC 10 0 1K", "Invalid value"},
      {".AC DEC 10 1K 1", "Invalid value"},
      {".AC", "Missing sweep type"},
      {".AC LOG 10 1 1K", "Invalid sweep type"},
      {".AC DEC 10 1", "Missing parameter"},
      {".AC DEC 10 1 ABC", "Invalid number"},
  };
  // The value errors cover the limits of a logarithmic sweep: at least one point per decade, a
  // start above zero since no factor leads away from 0, and an end that is not below the start.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Read(std::string("ac errors\n") + c.line + "\n.END\n");
    EXPECT_EQ(Count("ERROR --"), 1) << listing_;
    EXPECT_TRUE(Has(std::string("ERROR -- ") + c.error + "\n")) << listing_;
    TearDown();
    listing_.clear();
    running_ = false;
  }
}

TEST_F(DotRead, DcLinearSweepsPointTheIncrementFromStartToEnd) {
  Read("dc\n.DC V1 0 5 0.1 I2 5 0 -1\nV1 1 0 1\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  ASSERT_EQ(gAnalyses.dc.sweeps, 2);
  const SweepRec& a = gAnalyses.dc.sweep[0];
  EXPECT_EQ(a.type, kSweepLin);
  EXPECT_EQ(a.varKind, kSweepSource);
  EXPECT_STREQ(a.name, "V1");
  ASSERT_NE(a.entry, nullptr);
  EXPECT_EQ(STEntryClass(a.entry), 'v');
  EXPECT_DOUBLE_EQ(a.step, 0.1);
  // trunc((5 + 0.1) / 0.1) + 1: 5.1 / 0.1 is 50.999... in doubles.
  EXPECT_EQ(a.count, 51);
  const SweepRec& b = gAnalyses.dc.sweep[1];
  EXPECT_DOUBLE_EQ(b.step, -1);
  // The sign of the count carries the direction, so code that uses the count as a number of points
  // has to take its absolute value.
  EXPECT_LT(b.count, 0);  // falling sweep: count negated
  EXPECT_EQ(b.count, -7);  // trunc((5 + 1) / 1) + 1
}

TEST_F(DotRead, AListEndingTheLineLeavesTheNextStatementAlone) {
  // The list runs to the end of the statement; the next line is not a second sweep.
  Read("list at end\n.DC V1 LIST 1 2 3\n.TEMP 50\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  ASSERT_EQ(gAnalyses.dc.sweeps, 1);
  EXPECT_EQ(gAnalyses.dc.sweep[0].type, kSweepList);
  EXPECT_EQ(gAnalyses.dc.sweep[0].count, 3);
}

// The word DEC in front applies to the first sweep alone; the second one gets its type from its
// own LIST. A parameter name is accepted here without a .PARAM for it.
TEST_F(DotRead, DcTempParamListAndLogSweeps) {
  Read("dc kinds\n.DC DEC TEMP 1 100 5 PARAM RVAL LIST 1 2 4 8\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  ASSERT_EQ(gAnalyses.dc.sweeps, 2);
  const SweepRec& t = gAnalyses.dc.sweep[0];
  EXPECT_EQ(t.varKind, kSweepTemperature);
  EXPECT_STREQ(t.name, "TEMP");
  // A temperature sweep has no symbol to vary. It points at the temperature cell of the analyses
  // record instead.
  EXPECT_EQ(t.tempCell, &gAnalyses.temperature);
  EXPECT_EQ(t.type, kSweepDec);
  EXPECT_NEAR(t.step, std::pow(10.0, 0.2), 1e-15);
  EXPECT_EQ(t.count, 5);
  const SweepRec& p = gAnalyses.dc.sweep[1];
  EXPECT_EQ(p.varKind, kSweepGlobalParam);
  EXPECT_STREQ(p.name, "RVAL");
  EXPECT_EQ(p.type, kSweepList);
  EXPECT_EQ(p.count, 4);
  // A list has no start and end of its own, so they are taken from its first and last value.
  EXPECT_DOUBLE_EQ(p.start, 1);
  EXPECT_DOUBLE_EQ(p.end, 8);
  EXPECT_DOUBLE_EQ(p.list[2], 4);
  EXPECT_EQ(gAnalyses.paramSwept, 1);
}

TEST_F(DotRead, SweptParameterMayBeDefinedAfterTheSweep) {
  Read("param order\n.STEP PARAM RVAL 1 2 1\n.PARAM RVAL=1\nR1 1 0 {RVAL}\nV1 1 0 1\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gAnalyses.step.sweep.varKind, kSweepGlobalParam);
  // The parameter name is only recorded while .STEP is read. The check after reading must then
  // accept it, since .PARAM has defined it by that time.
  EXPECT_EQ(CheckCircuit(0, 0, 0), 0) << listing_;
}

TEST_F(DotRead, ListEndsAtTheFirstTokenThatIsNoNumber) {
  // 16 values are the most; the word after them starts the inner sweep.
  Read("list\n.DC V1 LIST 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 V2 0 1 0.5\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gAnalyses.dc.sweep[0].count, 16);
  EXPECT_DOUBLE_EQ(gAnalyses.dc.sweep[0].end, 16);
  EXPECT_STREQ(gAnalyses.dc.sweep[1].name, "V2");
  EXPECT_EQ(gAnalyses.dc.sweeps, 2);
}

TEST_F(DotRead, SweepErrors) {
  struct Case {
    const char* line;
    const char* error;
  } const cases[] = {
      {".DC V1 LIST 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", "Too many items in list"},
      {".DC V1 LIST 1 2 2", "Must be monotonically increasing or decreasing"},
      {".DC V1 LIST 3 2 5", "Must be monotonically increasing or decreasing"},
      {".DC V1 LIST", "No values in list"},
      {".DC DEC V1 LIST 1 10", "Cannot use LIST with DEC or OCT sweeps"},
      {".DC R1 0 1 0.1", "Must be 'I' or 'V'"},
      {".DC X1.R1 0 1 0.1", "Must be 'I' or 'V'"},
      {".DC V1 0 1 0", "Invalid increment"},
      {".DC OCT V1 0 1 2", "Invalid start value"},
      {".DC OCT V1 1 16 0.5", "Invalid step size"},
      {".DC OCT V1 1 16 2.5", "Invalid step size"},
      {".DC V1 0 1", "Missing parameter"},
      {".DC", "Missing parameter"},
      {".DC PARAM A/B 0 1 0.1", "Invalid global param name"},
      {".STEP V1 0 1 0.5 V2 0 1 0.5", "Extra text on line"},
      {".STEP V1 LIST 1 2 FOO", "Extra text on line"},
  };
  // A list must be strictly monotonic: 1 2 2 fails on the repeat, and 3 2 5 fails because the
  // first two values set a falling direction. The step sizes 0.5 and 2.5 fail because an OCT sweep
  // takes a whole number of points per octave. A second sweep is extra text for .STEP, while .DC
  // takes two.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Read(std::string("sweep errors\n") + c.line + "\n.END\n");
    EXPECT_EQ(Count("ERROR --"), 1) << listing_;
    EXPECT_TRUE(Has(std::string("ERROR -- ") + c.error + "\n")) << listing_;
    TearDown();
    listing_.clear();
    running_ = false;
  }
}

TEST_F(DotRead, HierarchicalSourceNameTakesTheLetterAfterTheLastDot) {
  Read("hier\n.STEP X1.X2.VIN 0 1 0.5\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  ASSERT_EQ(gAnalyses.step.set, 1);
  EXPECT_STREQ(gAnalyses.step.sweep.name, "X1.X2.VIN");
  EXPECT_EQ(gAnalyses.step.sweep.count, 4);  // trunc((1 + 0.5) / 0.5) + 1
}

// A stand-in for the model statements module behind the sweep's model seam:
// three model types and a few parameters (index, no-sweep mark).
int FakeTypeLetter(const char* name) {
  if (std::strcmp(name, "RES") == 0) return 'R';
  if (std::strcmp(name, "NPN") == 0) return 'Q';
  if (std::strcmp(name, "UIO") == 0) return 'U';
  return 0;
}
// Returns the index of a parameter within its model type, or -1 if the type has no such parameter.
// A parameter that exists but may not be swept still gets its index, with noSweep set to 1, so
// that the two errors can be told apart.
int FakeParamIndex(int letter, const char* param, int* noSweep) {
  *noSweep = 0;
  if (letter == 'R' && std::strcmp(param, "R") == 0) return 0;
  if (letter == 'R' && std::strcmp(param, "TC1") == 0) return *noSweep = 1, 1;
  if (letter == 'Q' && std::strcmp(param, "VAF") == 0) return 3;
  return -1;
}

class ModelSweepRead : public DotRead {
 protected:
  void SetUp() override {
    // The seam is one global shared by all tests in the program. It is copied before the fakes go
    // in, because leaving them behind would change how later tests read model sweeps.
    saved_ = gSweepModelSeam;
    gSweepModelSeam.typeLetter = FakeTypeLetter;
    gSweepModelSeam.paramIndex = FakeParamIndex;
  }
  void TearDown() override {
    // The base class ends the run first, so the fakes are still in place while the circuit is
    // taken down.
    DotRead::TearDown();
    gSweepModelSeam = saved_;
  }
  SweepModelSeam saved_;
};

// The parameter may stand in parentheses behind the model name or as a word of its own. The sweep
// kind is the letter of the model type, and the model's symbol has that upper-case letter as its
// class, whereas a swept source has a lower-case class such as 'v'.
TEST_F(ModelSweepRead, ModelParametersAreSweptByTypeModelAndParameter) {
  Read("model sweep\n.DC RES RMOD(R) 0.5 1.5 0.1\n.STEP NPN QN VA 50 100 10\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  const SweepRec& r = gAnalyses.dc.sweep[0];
  EXPECT_EQ(r.varKind, 'R');
  ASSERT_NE(r.entry, nullptr);
  EXPECT_STREQ(STEntryName(r.entry), "RMOD");
  EXPECT_EQ(STEntryClass(r.entry), 'R');
  EXPECT_STREQ(r.name, "R");
  EXPECT_EQ(r.modelParamIndex, 0);
  const SweepRec& q = gAnalyses.step.sweep;
  EXPECT_EQ(q.varKind, 'Q');
  EXPECT_STREQ(q.name, "VAF");  // the alias VA is stored under its proper name
  // The fake knows VAF but not VA, so index 3 also proves that the alias is translated before the
  // parameter is looked up.
  EXPECT_EQ(q.modelParamIndex, 3);
}

TEST_F(ModelSweepRead, ModelSweepErrors) {
  struct Case {
    const char* line;
    const char* error;
  } const cases[] = {
      {".DC UIO U1 X 0 1 1", "Sweep model type - cannot sweep U model parameters"},
      {".DC RES RMOD level 1 2 1", "\"LEVEL\" parameter cannot be swept"},
      {".DC RES RMOD TC1 0 1 0.1", "parameter cannot be swept"},
      {".DC RES RMOD VAF 0 1 0.1", "Not a valid parameter for model type"},
      {".DC RES RMOD", "Missing parameter"},
  };
  // The fake knows neither U parameters nor LEVEL and would answer -1 for both. Their own messages
  // therefore show that the reader refuses them before it takes the answer of the parameter
  // look-up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Read(std::string("model sweep errors\n") + c.line + "\n.END\n");
    EXPECT_EQ(Count("ERROR --"), 1) << listing_;
    EXPECT_TRUE(Has(std::string("ERROR -- ") + c.error + "\n")) << listing_;
    // The base version is named on purpose: this fixture's own TearDown would also put the saved
    // seam back, and the remaining cases would then run without the fakes.
    DotRead::TearDown();
    listing_.clear();
    running_ = false;
  }
}

TEST_F(ModelSweepRead, SameModelInDcAndStepIsAConflict) {
  Read("model conflict\n.DC RES RMOD(R) 0.5 1.5 0.1\n.STEP RES RMOD(R) 1 2 1\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  // Each statement is valid alone, so reading reports nothing. The clash shows when the finished
  // .DC and .STEP records are compared, which needs both to have been read.
  CheckSweepConflicts();
  EXPECT_TRUE(Has("A model may appear in .DC and .STEP commands only once")) << listing_;
}

TEST_F(DotRead, TranAndTranOp) {
  struct Case {
    const char* line;
    int skipBias;
    double print, final, noPrint, ceiling;
  } const cases[] = {
      {".TRAN 1N 100N UIC", 1, 1e-9, 100e-9, 0, 0},
      {".TRAN 1N 100N 0 0 SKIPBP", 1, 1e-9, 100e-9, 0, 0},
      {".TRAN 1N 100N 10N", 0, 1e-9, 100e-9, 10e-9, 0},
      {".TRAN 1N 100N 10N 2N uic", 1, 1e-9, 100e-9, 10e-9, 2e-9},
  };
  // UIC and SKIPBP set the same field. The word may follow two, three or four numbers, as the
  // first number-less token ends the values; times that were not given stay 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Read(std::string("tran\n") + c.line + "\n.END\n");
    EXPECT_EQ(Count("ERROR"), 0) << listing_;
    const TranRecord& t = gAnalyses.tran;
    EXPECT_EQ(t.set, 1);
    EXPECT_EQ(t.opVariant, 0);
    EXPECT_EQ(t.skipBias, c.skipBias);
    EXPECT_DOUBLE_EQ(t.printStep, c.print);
    EXPECT_DOUBLE_EQ(t.finalTime, c.final);
    EXPECT_DOUBLE_EQ(t.noPrint, c.noPrint);
    EXPECT_DOUBLE_EQ(t.stepCeiling, c.ceiling);
    TearDown();
    listing_.clear();
    running_ = false;
  }
  Read("tran/op\n.TRAN/OP 1U 1M\n.TRAN 1N 2N\n.END\n");
  EXPECT_EQ(gAnalyses.tran.opVariant, 1);
  // The second .TRAN is refused without changing the record, so the final time of 1 ms and the /OP
  // mark of the first one remain.
  EXPECT_DOUBLE_EQ(gAnalyses.tran.finalTime, 1e-3);
  EXPECT_TRUE(Has("ERROR -- Only one .TRAN allowed per circuit\n")) << listing_;
}

TEST_F(DotRead, TranErrors) {
  struct Case {
    const char* line;
    const char* error;
  } const cases[] = {
      {".TRAN 1N 0.5N", "Invalid value"},
      {".TRAN 0 1U", "Invalid value"},
      {".TRAN 1N 1U -1N", "Invalid value"},
      {".TRAN 1N", "Missing value"},
      {".TRAN 1N UIC", "Missing value"},
      {".TRAN 1N 1U 0 0 FAST", "Undefined parameter"},
      {".TRAN 1N 1U FAST", "Undefined parameter"},
  };
  // UIC and FAST are not numbers and end the list of times. With one time read that means a
  // missing value; with two or four, the word itself is judged and FAST is unknown.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Read(std::string("tran errors\n") + c.line + "\n.END\n");
    EXPECT_EQ(Count("ERROR --"), 1) << listing_;
    EXPECT_TRUE(Has(std::string("ERROR -- ") + c.error + "\n")) << listing_;
    TearDown();
    listing_.clear();
    running_ = false;
  }
}

TEST_F(DotRead, TempListAndWidth) {
  Read("temp\n.TEMP 0 27 125 -55\n.WIDTH IN=72 OUT=132\n.END\n");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  ASSERT_EQ(gAnalyses.temp.count, 4);
  EXPECT_FLOAT_EQ(gAnalyses.temp.value[2], 125.0f);
  EXPECT_FLOAT_EQ(gAnalyses.temp.value[3], -55.0f);
  EXPECT_EQ(gOptions.width, 132);
  // After reading, later reading of the run takes 133 characters.
  EXPECT_EQ(gOptionSettings.inputWidth, 133);
  TearDown();
  running_ = false;

  Read("temp errors\n.TEMP\n.WIDTH 100\n.WIDTH IN=4\n.TEMP 1 2\n.TEMP 3\n.END\n");
  // The listing still holds the first circuit's text, which does not disturb the counts because
  // that circuit gave no errors.
  EXPECT_TRUE(Has("ERROR -- Missing temperature\n")) << listing_;
  EXPECT_EQ(Count("ERROR -- Invalid .WIDTH card"), 2) << listing_;
  // The 132 of the circuit before is gone: options return to their defaults for a new run, and the
  // two bad .WIDTH statements change nothing.
  EXPECT_EQ(gOptions.width, 80);
  // The first .TEMP counts even though it had no value.
  EXPECT_EQ(Count("ERROR -- Only one .TEMP allowed per circuit"), 2) << listing_;
}

TEST_F(DotRead, SweepConflictsSeeTheRecords) {
  Read("conflicts\n.DC V1 0 1 0.5\n.STEP v1 LIST 1 2\n.TEMP 0 50\n.STEP TEMP 0 50 25\n.END\n");
  EXPECT_EQ(Count("ERROR"), 1) << listing_;  // the second .STEP
  listing_.clear();
  // Names are compared without regard to case, so V1 and v1 are one device. The refused .STEP TEMP
  // leaves the first .STEP in the record, and the two .TEMP values clash with it.
  CheckSweepConflicts();
  EXPECT_TRUE(Has("A device may appear in .DC and .STEP commands only once")) << listing_;
  EXPECT_TRUE(Has("Only one .TEMP value allowed with .STEP")) << listing_;
}

TEST_F(DotRead, RecordsStartEmptyForEveryCircuit) {
  Read("first\n.AC DEC 10 1 1K\n.TEMP 50\n.END\nsecond\n.TRAN 1N 10N\n.END\n");
  EXPECT_EQ(gAnalyses.ac.set, 1);
  // Both circuits stand in one input. The first is released before BeginCircuit goes on to read
  // the second from where reading stopped.
  CircuitFree();
  double start = 0;
  int mc = 0;
  BeginCircuit(&start, &mc);
  // The second circuit has neither .AC nor .TEMP, so values left in these records could only come
  // from the first one.
  EXPECT_EQ(gAnalyses.ac.set, 0);
  EXPECT_EQ(gAnalyses.temp.count, 0);
  EXPECT_EQ(gAnalyses.tran.set, 1);
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
}

}  // namespace analysis_statements_test
}  // namespace
