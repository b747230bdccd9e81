// .MODEL statements: the model type table, model records with AKO parents,
// DEV/LOT tolerances, the statement errors and the model parameter listing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace models_test {

// Parameter tables that the device models and the digital readers hand in
// at run time; small ones stand in for them here.
const ModelParamDesc kTestBjt[] = {{"*IS", 0, 1e-16f, 0}, {"*BF", 1, 100.0f, 0}, {"VAF", 2, kModelNotGiven, 0},
                                   {"XTI", 3, 3.0f, 0}};
// Each row gives name, cell number, default and a flag. Cell numbers equal the row positions here,
// which lets a test write cells[1] and mean NPEAK. NPEAK has the not-given mark as its default,
// while LD has a real 0.
const ModelParamDesc kTestMos[] = {{"*LEVEL", 0, 1.0f, 0}, {"NPEAK", 1, kModelNotGiven, 0}, {"LD", 2, 0.0f, 0}};
const ModelParamDesc kTestGate[] = {{"TPLHTY", 0, 0.0f, 0}, {"IO_LEVEL", 1, 0.0f, 0}, {"MNTYMXDLY", 2, 0.0f, 0}};

// Fixture for the .MODEL tests: it puts the small parameter tables into the type rows, runs the
// lines through the circuit reader, and leaves the records and the listing text for the test to
// inspect.
class ModelRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
    // The tables have to be in place before Read, because parameter names in a statement are
    // looked up in the row of the model's type.
    ModelTypeSetParams('Q', 0, kTestBjt, 4);
    ModelTypeSetParams('M', 0, kTestMos, 3);
    // 2 is the polarity of UGATE, the digital type the tests use.
    ModelTypeSetParams('U', 2, kTestGate, 3);
  }
  // The type table is shared by the whole program, so the rows are detached from the small tables
  // before the next test runs.
  void TearDown() override {
    ModelTypeSetParams('Q', 0, nullptr, 0);
    ModelTypeSetParams('M', 0, nullptr, 0);
    ModelTypeSetParams('U', 2, nullptr, 0);
    CircuitRunTest::TearDown();
  }
  // Opens a run whose title line is "model" and reads the circuit up to the point where the model
  // records exist. If the run does not open, it returns early and the caller's own lookups fail.
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("model", lines));
    if (!running_) return;
    ModelReaderReset();
    MustNotAbort([this] { BeginCircuit(&start_, &mc_); });
  }
  // A missing model is a non-fatal failure and null still comes back, so tests that go on to read
  // cells guard the pointer with ASSERT first.
  ModelRec* Model(int letter, const char* name) {
    ModelRec* m = ModelFind(letter, name);
    if (!m) ADD_FAILURE() << name << " not on the list of " << char(letter) << "\n" << listing_;
    return m;
  }
  // Goes from name to table row to cell number to value. With the MOS table, "NPEAK" gives row 1,
  // then cell 1. An unknown name records a failure and returns 0, so a comparison with 0 cannot
  // hide it.
  static float Value(ModelRec* m, const char* param) {
    int i = ModelParamIndex(m->type, param);
    // EXPECT rather than ASSERT: a fatal assertion returns without a value and does not compile in
    // a function that returns float.
    EXPECT_GE(i, 0) << param;
    return i < 0 ? 0.0f : m->cells[m->type->params[i].cell].value;
  }
  bool Reported(const std::string& text) const { return listing_.find(text) != std::string::npos; }
};

TEST(ModelTypes, TableRowsAndLookup) {
  const ModelTypeDesc* t = ModelTypeTable();
  EXPECT_STREQ(t[0].word, "RES");
  EXPECT_STREQ(t[kModelTypeCount - 1].word, "UIO");
  EXPECT_STREQ(t[kModelTypeCount - 1].description, "Digital IO ");
  // Rows of one letter stand together.
  for (int i = 1; i < kModelTypeCount; ++i)
    for (int j = 0; j + 1 < i; ++j)
      if (t[j].letter == t[i].letter) {
        // When a row further up than the direct neighbour has the same letter, the neighbour must
        // have it too. For LPNP in row 7, NPN in row 5 matches, so PNP in row 6 has to be a Q row.
        // A gap would break the letter index, which names the last row of a block.
        EXPECT_EQ(t[i - 1].letter, t[i].letter) << t[i].word;
      }

  struct Case {
    const char* word;
    char letter;
    int polarity;
  } cases[] = {{"npn", 'Q', 1},  {"PnP", 'Q', -1},   {"LPNP", 'Q', -2}, {"njf", 'J', 1},   {"PMOS", 'M', -1},
               {"gasfet", 'B', 0}, {"NIGBT", 'Z', 1}, {"core", 'K', 0},  {"URAM", 'U', 13}, {"UPLD", 'U', 15}};
  for (const Case& c : cases) {
    const ModelTypeDesc* row = ModelTypeFind(c.word);
    ASSERT_NE(row, nullptr) << c.word;
    EXPECT_EQ(row->letter, c.letter) << c.word;
    EXPECT_EQ(row->polarity, c.polarity) << c.word;
  }
  // One letter too many and a mere prefix both miss: a type word matches as a whole.
  EXPECT_EQ(ModelTypeFind("NPNX"), nullptr);
  EXPECT_EQ(ModelTypeFind("NP"), nullptr);
  // The listing's type word by polarity.
  EXPECT_STREQ(ModelTypeOf('Q', 1)->word, "NPN");
  EXPECT_STREQ(ModelTypeOf('Q', -1)->word, "PNP");
  EXPECT_STREQ(ModelTypeOf('Q', -2)->word, "LPNP");
  EXPECT_STREQ(ModelTypeOf('M', -1)->word, "PMOS");
  EXPECT_STREQ(ModelTypeOf('U', 9)->word, "UWDTH");
  // Polarity numbers within a letter may have gaps; a number without a row gives null, not the
  // nearest row.
  EXPECT_EQ(ModelTypeOf('U', 6), nullptr);
  // Whole words, case ignored, the '*' mark skipped.
  EXPECT_EQ(ModelParamIndex(ModelTypeFind("RES"), "r"), 0);
  // "TC" begins both TC1 and TC2 and still matches neither.
  EXPECT_EQ(ModelParamIndex(ModelTypeFind("RES"), "TC"), -1);
  EXPECT_EQ(ModelParamIndex(ModelTypeFind("TRN"), "NL"), 11);
}

// The mark is compared as bits. Read as a float it is a tiny positive number near 1.1e-36, neither
// zero nor NaN, so a parameter set to 0 counts as given.
TEST(ModelTypes, NotGivenMarkIsTheBitPattern) {
  std::uint32_t bits;
  std::memcpy(&bits, &kModelNotGiven, sizeof bits);
  EXPECT_EQ(bits, 0x03BB94A6u);
  EXPECT_TRUE(ModelValueNotGiven(kModelNotGiven));
  EXPECT_FALSE(ModelValueNotGiven(0.0f));
}

TEST_F(ModelRun, RecordsPolarityAkoAndRenames) {
  Read({".MODEL Q1 npn BF 100", ".model Q2 AKO:Q1 NPN IS=1e-15", ".MODEL QP pnp", ".MODEL M1 NMOS NCH=1e17 DL=1u",
        ".MODEL RM RES R=1k TC1=0.01", ".MODEL B1 GASFET"});
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
  ModelRec* q1 = Model('Q', "Q1");
  ModelRec* q2 = Model('Q', "Q2");
  ASSERT_TRUE(q1 && q2);
  EXPECT_EQ(q1->polarity, 1);
  EXPECT_EQ(Value(q1, "BF"), 100.0f);
  EXPECT_EQ(Value(q1, "IS"), 1e-16f);  // default
  EXPECT_EQ(q1->akoParent, nullptr);
  // Symbol and record point at each other: the record is reached through the symbol's value, and
  // the symbol is marked defined once the statement is read.
  EXPECT_EQ(q1->symbol->cls, 'Q');
  EXPECT_EQ(q1->symbol->mark, ST_MARK_DEFINED);
  EXPECT_EQ(q1->symbol->value, q1);
  // AKO: the parent referenced, every value not set marked not given.
  ASSERT_NE(q2->akoParent, nullptr);
  EXPECT_STREQ(q2->akoParent->name, "Q1");
  EXPECT_EQ(Value(q2, "IS"), 1e-15f);
  // The parent's BF of 100 is not copied into the child.
  EXPECT_TRUE(ModelValueNotGiven(Value(q2, "BF")));
  // XTI has a table default of 3. The child must not take it, or it could not be told from a value
  // given in the child's own statement.
  EXPECT_TRUE(ModelValueNotGiven(Value(q2, "XTI")));
  EXPECT_EQ(Model('Q', "QP")->polarity, -1);
  // Old MOSFET names stand for the new ones; M records have a second half.
  ModelRec* m1 = Model('M', "M1");
  ASSERT_TRUE(m1);
  EXPECT_EQ(Value(m1, "NPEAK"), 1e17f);
  EXPECT_EQ(Value(m1, "LD"), 1e-6f);
  // The allocation is twice the record size, which is the room the save and restore below rely on.
  EXPECT_EQ(MemHeaderOf(m1)->length, static_cast<std::int64_t>(2 * m1->type->recordSize));
  ModelSaveSecondHalf(m1);
  // Cell 1 is NPEAK. Overwriting it after the save shows that the restore brings 1e17 back from
  // the second half.
  m1->cells[1].value = 5;
  ModelRestoreSecondHalf(m1);
  EXPECT_EQ(Value(m1, "NPEAK"), 1e17f);
  ModelRec* rm = Model('R', "RM");
  ASSERT_TRUE(rm);
  EXPECT_EQ(Value(rm, "R"), 1000.0f);
  EXPECT_EQ(Value(rm, "TC1"), 0.01f);
  EXPECT_EQ(Value(rm, "TC2"), 0.0f);
  EXPECT_EQ(rm->tolerances, nullptr);
  // The GASFET row itself has polarity 0, so the record's value is not simply the row's.
  EXPECT_EQ(Model('B', "B1")->polarity, 1);  // letter B always 1
}

TEST_F(ModelRun, ValuesExpressionsAndWordsThatAreNoValue) {
  Read({".PARAM RV=2k", ".MODEL RM RES R={RV*2} TC1 TC2=3", ".MODEL TL TRN Z0=50 R={1} TD=1n"});
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
  ModelRec* rm = Model('R', "RM");
  ASSERT_TRUE(rm);
  // TC1 has no value: it keeps its default and TC2 is read as the next name.
  EXPECT_EQ(Value(rm, "TC1"), 0.0f);
  EXPECT_EQ(Value(rm, "TC2"), 3.0f);
  // Cell 0 is R. The braces are kept as an expression and the cell reads 0 until it is evaluated.
  ASSERT_NE(rm->cells[0].expr, nullptr);
  EXPECT_EQ(rm->cells[0].value, 0.0f);
  // Order matters: RV must have its value before the cells are evaluated. RV = 2000, so R = 2000 *
  // 2 = 4000.
  ParamsResolve();
  EXPECT_EQ(ModelEvalCells('R', rm), 0);
  EXPECT_EQ(Value(rm, "R"), 4000.0f);
  EXPECT_EQ(SubstAllModels(), 0);  // the re-evaluation reaches every model
  ModelRec* tl = Model('T', "TL");
  ASSERT_TRUE(tl);
  // R={1} is the one expression in TL, so cell 2 belongs to R.
  EXPECT_NE(tl->cells[2].expr, nullptr);
  EXPECT_EQ(Value(tl, "Z0"), 50.0f);
  EXPECT_EQ(Value(tl, "L"), -1.0f);
}

TEST_F(ModelRun, Tolerances) {
  Read({".MODEL R1 RES R 1k DEV 5%", ".MODEL R2 RES R=2k DEV/GAUSS 1 LOT/UNIFORM 2 TC1=1m LOT {1}% DEV/3 0.5",
        ".MODEL R3 RES R=1 DEV/2/GAUSS 1", ".MODEL R4 RES R=1 DEV/2/GAUSS 2"});
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
  EXPECT_TRUE(gModel.hasTolerances);
  ModelRec* r1 = Model('R', "R1");
  ASSERT_TRUE(r1 && r1->tolerances);
  ModelTolBlock* b = r1->tolerances;
  EXPECT_EQ(b->model, r1);
  ASSERT_NE(b->dev, nullptr);
  EXPECT_EQ(b->lot, nullptr);
  EXPECT_EQ(b->dev[0].paramIndex, 0);
  // 5% is stored as the fraction 0.05 with the relative flag set; a tolerance without the per cent
  // sign is stored as written with the flag clear.
  EXPECT_FLOAT_EQ(b->dev[0].value, 0.05f);
  EXPECT_EQ(b->dev[0].relative, 1);
  // -1 means no tracking number, and a null distribution means that none was named in the
  // statement.
  EXPECT_EQ(b->dev[0].track, -1);
  EXPECT_EQ(b->dev[0].distribution, nullptr);
  // An entry with index -1 ends the list; there is no separate count, so a reader must stop at it.
  EXPECT_EQ(b->dev[1].paramIndex, -1);
  // The block starts with a copy of the record (nominal values).
  EXPECT_EQ(ModelTolCopy(b)->cells[0].value, 1000.0f);
  EXPECT_EQ(ModelTolCopy(b)->cellCount, r1->cellCount);

  ModelRec* r2 = Model('R', "R2");
  ASSERT_TRUE(r2 && r2->tolerances);
  // DEV and LOT entries go to separate lists, each in statement order with its own end entry. R2
  // fills both with R first and TC1 second, although TC1 names LOT before DEV.
  ModelTolerance* dev = r2->tolerances->dev;
  ModelTolerance* lot = r2->tolerances->lot;
  ASSERT_TRUE(dev && lot);
  ASSERT_NE(dev[0].distribution, nullptr);
  EXPECT_STREQ(dev[0].distribution->name, "GAUSS");
  EXPECT_EQ(dev[0].value, 1.0f);
  EXPECT_EQ(dev[0].relative, 0);
  EXPECT_EQ(dev[1].paramIndex, 1);  // TC1
  EXPECT_EQ(dev[1].track, 3);
  EXPECT_EQ(dev[2].paramIndex, -1);
  EXPECT_STREQ(lot[0].distribution->name, "UNIFORM");
  EXPECT_EQ(lot[0].value, 2.0f);
  EXPECT_EQ(lot[1].paramIndex, 1);
  EXPECT_NE(lot[1].expr, nullptr);
  // The per cent sign after the closing brace still sets the relative flag.
  EXPECT_EQ(lot[1].relative, 1);
  EXPECT_EQ(lot[2].paramIndex, -1);
  EXPECT_EQ(Value(r2, "TC1"), 1e-3f);
  EXPECT_TRUE(gModel.tracking.devUsed);
  // Tracking numbers appear on DEV alone in these statements, so the LOT side stays unused.
  EXPECT_FALSE(gModel.tracking.lotUsed);
  // The number in DEV/2 is the index itself. R3 ties it to GAUSS, and R4 may name GAUSS again
  // without a conflict.
  ASSERT_NE(gModel.tracking.dev[2], nullptr);
  EXPECT_STREQ(gModel.tracking.dev[2]->name, "GAUSS");
}

TEST_F(ModelRun, StatementErrors) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {".MODEL", "ERROR -- Missing model name\n"},
      {".MODEL QX", "ERROR -- QX missing model type\n"},
      {".MODEL QY AKO:", "ERROR -- Missing QY\n"},
      {".MODEL QZ AKO:Q1", "ERROR -- QZ missing model type\n"},
      {".MODEL Q3 XYZ BF=1", "ERROR -- Invalid model type\n"},
      {".MODEL R5 RES RR=1", "ERROR -- 'RR' is not a model parameter name\n"},
      {".MODEL R6 RES R", "ERROR -- Missing value\n"},
      {".MODEL R7 RES R=1 DEV", "ERROR -- Missing value\n"},
      {".MODEL R8 RES R=1 DEVX 1", "ERROR -- Invalid format for DEV or LOT Keyword\n"},
      {".MODEL R9 RES R=1 LOT/12 1", "ERROR -- Invalid format for DEV or LOT Keyword\n"},
      {".MODEL R10 RES R=1 DEV/ 1", "ERROR -- Invalid format for DEV or LOT Keyword\n"},
      {".MODEL R11 RES R=1 DEV/2/UNIFORM 1", "ERROR -- Conflicting Distribution\n"},
  };
  // R0 has to come first: it ties DEV track 2 to GAUSS, which is what makes UNIFORM in R11 a
  // conflict.
  std::vector<std::string> lines = {".MODEL R0 RES R=1 DEV/2/GAUSS 1"};
  for (const Case& c : cases) lines.push_back(c.line);
  // All faulty statements share one run, so the reader must carry on after each error for the
  // later messages to appear.
  Read(lines);
  for (const Case& c : cases) EXPECT_TRUE(Reported(c.message)) << c.line << "\n" << listing_;
  // The caret stands under the offending token: "XYZ" begins in column 12.
  EXPECT_TRUE(Reported(".MODEL Q3 XYZ BF=1\n----------$\nERROR -- Invalid model type\n")) << listing_;
  // A record already allocated stays with the values read so far.
  ModelRec* r7 = Model('R', "R7");
  ASSERT_TRUE(r7);
  EXPECT_EQ(Value(r7, "R"), 1.0f);
  // Q3 fails at its type word, before there is a row to size a record from, so nothing is on the
  // list.
  EXPECT_EQ(ModelFind('Q', "Q3"), nullptr);
}

TEST_F(ModelRun, TooManyTolerances) {
  // 501 DEV entries for one model, 25 on each continuation line.
  std::vector<std::string> lines = {".MODEL RT RES"};
  // The inner loop puts ten entries on a line: fifty full lines and a last one with a single
  // entry. Repeating R adds a new tolerance each time instead of replacing the earlier one.
  for (int n = 0; n < 501;) {
    std::string l = "+";
    for (int k = 0; k < 10 && n < 501; ++k, ++n) l += " R=1 DEV 1";
    lines.push_back(l);
  }
  Read(lines);
  EXPECT_TRUE(Reported("ERROR -- Too many tolerances\n")) << listing_;
  ModelRec* rt = Model('R', "RT");
  ASSERT_TRUE(rt && rt->tolerances);
  int n = 0;
  while (rt->tolerances->dev[n].paramIndex != -1) ++n;
  // The entry over the limit is dropped, and the full list still has its end entry, without which
  // the count above would run on.
  EXPECT_EQ(n, kMaxModelTolerances);
}

TEST_F(ModelRun, DigitalTolerancesAreIgnoredWithAWarning) {
  // IO_LEVEL stands after the tolerance to show that DEV and its 5% are consumed and reading goes
  // on with the next name.
  Read({".MODEL G1 UGATE TPLHTY=5n DEV 5% IO_LEVEL=1"});
  ModelRec* g = Model('U', "G1");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->polarity, 2);
  EXPECT_EQ(g->tolerances, nullptr);
  EXPECT_EQ(Value(g, "IO_LEVEL"), 1.0f);
  EXPECT_TRUE(Reported("WARNING -- DEV/LOT are ignored for digital models\n")) << listing_;
  // The message is a warning and must not set the error flag.
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
}

TEST_F(ModelRun, DigitalInterfaceModelsGetTheirParameterTables) {
  Read({".MODEL G1 DINPUT", "R1 1 0 1"});
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
  ModelRec* d = Model('N', "G1");
  ASSERT_TRUE(d);
  // The fixture sets no table for letter N, so a cell count above 0 shows that the reading itself
  // supplied one.
  EXPECT_GT(d->cellCount, 0);
}

TEST_F(ModelRun, SweepSeamFindsTypesAndParameters) {
  Read({".MODEL RM RES R=1", ".DC RES RM(R) 1 2 1"});
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
  // The word RES is resolved to its letter and the R in parentheses to row 0 of that type's
  // parameters.
  EXPECT_EQ(gAnalyses.dc.sweep[0].varKind, 'R');
  EXPECT_EQ(gAnalyses.dc.sweep[0].modelParamIndex, 0);
}

// Expected block worked out from the layout: width 80 gives (80-13)/16 = 4
// columns; names start after 15 blanks, each entry "%-15s "; parameter
// labels "%12s "; a model whose value is the default gets 16 blanks.
TEST_F(ModelRun, ListingShowsMarkedRowsAndChangedValues) {
  Read({".MODEL R1 RES R=1k", ".MODEL R2 RES R=2k TC1=0.01", ".MODEL AVERYLONGMODELNAME17 RES R=3",
        ".MODEL S1 VSWITCH RON=2"});
  // The expected blocks name the models in statement order, which is why the lists are reversed
  // before the listing is made.
  ReverseReaderLists();
  // Drops the text written while reading, so the searches below, above all the one for the absent
  // TC2, see the parameter listing alone.
  listing_.clear();
  ListModelParams();
  // Pads to 15 characters and adds a blank. Longer text is not cut, so a long name takes more than
  // one 16-wide column.
  auto entry = [](const std::string& s) {
    std::string e = s;
    if (e.size() < 15) e.resize(15, ' ');
    return e + " ";
  };
  // The long name has 20 characters, 21 with its blank, and is filled up to the next multiple of
  // 16: 32 - 21 = 11 blanks.
  std::string expect = "\n" + std::string(15, ' ') + entry("R1") + entry("R2") + entry("AVERYLONGMODELNAME17") +
                       std::string(32 - 21, ' ') + "\n";
  expect += "           R " + entry(NumToText(1000, 2, 6)) + entry(NumToText(2000, 2, 6)) +
            entry(NumToText(3, 2, 6)) + "\n";
  // R1 has the default and gets blanks to keep R2's value in its column. The third model has the
  // default too, but nothing is written after the last value shown.
  expect += "         TC1 " + std::string(16, ' ') + entry(NumToText(0.01f, 2, 6)) + "\n";
  expect += "\n";
  EXPECT_NE(listing_.find(" ****     Resistor MODEL PARAMETERS\n"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find(expect), std::string::npos) << listing_ << "---\n" << expect;
  // TC2 is at its default in all three resistors, so its row is left out altogether.
  EXPECT_EQ(listing_.find("TC2"), std::string::npos);
  // The switch: every marked row, the defaults blank.
  std::string sw = "\n" + std::string(15, ' ') + entry("S1") + "\n" + "         RON " + entry(NumToText(2, 2, 6)) +
                   "\n        ROFF \n         VON \n        VOFF \n\n";
  EXPECT_NE(listing_.find(sw), std::string::npos) << listing_;
  // Types are listed in type table order, not in the order of the statements.
  EXPECT_LT(listing_.find("Resistor MODEL"), listing_.find("Voltage Controlled Switch MODEL"));
}

TEST_F(ModelRun, ListingBreaksIntoBlocksAndShowsTypeWords) {
  // Five models against four columns force a second block, and the three Q types share one listing
  // with a row of type words.
  Read({".MODEL QA NPN BF=1", ".MODEL QB PNP", ".MODEL QC LPNP", ".MODEL QD NPN", ".MODEL QE NPN"});
  ReverseReaderLists();
  listing_.clear();
  ListModelParams();
  const std::string names1 = std::string(15, ' ') + "QA" + std::string(14, ' ') + "QB" + std::string(14, ' ') +
                             "QC" + std::string(14, ' ') + "QD" + std::string(14, ' ') + "\n";
  const std::string types1 = std::string(15, ' ') + "NPN" + std::string(13, ' ') + "PNP" + std::string(13, ' ') +
                             "LPNP" + std::string(12, ' ') + "NPN" + std::string(13, ' ') + "\n";
  EXPECT_NE(listing_.find(names1 + types1), std::string::npos) << listing_;
  // The line break right after QE's padding shows that the second block holds this one model.
  EXPECT_NE(listing_.find("\n" + std::string(15, ' ') + "QE" + std::string(14, ' ') + "\n"), std::string::npos);
}

}  // namespace models_test
}  // namespace
