// Libraries: the .LIB statement and its list, the library file search along
// SIMLIBPATH, the loader of queued statements (listing echo, trace stream)
// and the resolver across libraries and passes.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/libraries.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace libraries_test {

class LibRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    unsetenv("SIMLIBPATH");
  }
  // Reads the circuit (title line first); false when the reading aborted.
  bool Read(const std::string& circuit) { return TryRead(circuit); }
  bool Resolve() { return Try(ResolveFromLibraries); }
  void TearDown() override {
    unsetenv("SIMLIBPATH");
    CircuitRunTest::TearDown();
  }
  void AfterTeardown() override { EXPECT_EQ(gLib.first, nullptr); }
  int Libraries() const {
    int n = 0;
    for (LibFile* l = gLib.first; l; l = l->next) ++n;
    return n;
  }
};

TEST_F(LibRun, FindLibraryFileFollowsTheSettingThenTheCurrentDirectory) {
  dir_.write("a/both.lib", "* a\n");
  dir_.write("b/both.lib", "* b\n");
  dir_.write("b/onlyb.lib", "* b\n");
  dir_.write("work/here.lib", "* here\n");
  const std::string a = dir_.win("a"), b = dir_.win("b");
  setenv("SIMLIBPATH", (a + ";;" + b).c_str(), 1);
  struct Case {
    const char* name;
    std::string dir;  // expected directory ("" = not found)
  } const cases[] = {
      {"both.lib", "a"},    // first directory of the list wins
      {"BOTH.LIB", "a"},    // names are compared as the system compares them
      {"onlyb.lib", "b"},
      {"here.lib", "work"}, // not on the list: the current directory
      {"none.lib", ""},
  };
  for (const Case& c : cases) {
    UtlPath p = FindLibraryFile(c.name);
    if (c.dir.empty()) {
      EXPECT_TRUE(p.IsEmpty()) << c.name << " -> " << p.GetText();
      continue;
    }
    ASSERT_FALSE(p.IsEmpty()) << c.name;
    EXPECT_TRUE(p.IsFile()) << c.name;
    std::string full = p.GetText();
    std::string want = dir_.win(c.dir);
    EXPECT_EQ(strncasecmp(full.c_str(), want.c_str(), want.size()), 0) << c.name << " -> " << full;
    EXPECT_STREQ(p.GetGivenName().GetText(), c.name);
  }
  // An absolute name is found as it is.
  UtlPath abs = FindLibraryFile(dir_.win("b/onlyb.lib").c_str());
  EXPECT_TRUE(abs.IsFile());

  // A run setting takes the place of the environment's list: with only b
  // on it, b's copy is found first.
  const std::string setting = "-wSIMLIBPATH=" + b;
  const char* argv[] = {setting.c_str()};
  ASSERT_EQ(RunOptionsParse(1, argv, nullptr, nullptr), 0);
  UtlPath viaSetting = FindLibraryFile("both.lib");
  std::string full = viaSetting.GetText();
  EXPECT_EQ(strncasecmp(full.c_str(), b.c_str(), b.size()), 0) << full;
  RunOptionsReset();
}

TEST_F(LibRun, LibStatementsMakeOneRecordPerGivenName) {
  dir_.write("work/nom.lib", "* nom\n");
  dir_.write("work/lib/NOM.LIB", "* nom in lib\n");
  dir_.write("work/other.mod", "* other\n");
  ASSERT_TRUE(Read("libs\n"
                   ".LIB nom.lib\n"
                   ".LIB NOM.LIB\n"       // same name without regard to case: no effect
                   ".LIB\n"               // no name: NOM.LIB, again the same
                   ".LIB lib\\NOM.LIB\n"  // another given name: a second library
                   ".LIB \"other.mod\"\n"
                   ".LIB missing.lib\n"
                   ".END\n"));
  ASSERT_EQ(Libraries(), 3);
  LibFile* l = gLib.first;
  EXPECT_STREQ(l->givenName.GetText(), "nom.lib");
  std::string idx = l->indexPath.GetText();
  EXPECT_EQ(idx.substr(idx.size() - 8), "\\nom.ind") << idx;
  l = l->next;
  EXPECT_STREQ(l->givenName.GetText(), "lib\\NOM.LIB");
  l = l->next;
  EXPECT_STREQ(l->givenName.GetText(), "other.mod");
  idx = l->indexPath.GetText();
  EXPECT_EQ(idx.substr(idx.size() - 10), "\\other.ind") << idx;
  EXPECT_EQ(Count("Can't find library"), 1);
}

TEST_F(LibRun, WithoutLibrariesEveryUndefinedNameIsReportedAtOnce) {
  ASSERT_TRUE(Read("undefined\n"
                   "D1 1 0 DMOD\n"
                   "Q1 1 2 0 QMOD\n"
                   "D2 2 0 DMOD\n"
                   "R1 1 0 1k\n"
                   "U1 INV $G_DPWR $G_DGND A B DLY IO_MISSING\n"
                   ".MODEL DLY UGATE\n"
                   ".END\n"));
  ASSERT_TRUE(Resolve());
  EXPECT_TRUE(Has("Model DMOD used by D1 is undefined"));
  // A digital device's I/O model is a model reference like any other.
  EXPECT_TRUE(Has("Model IO_MISSING used by U1 is undefined"));
  EXPECT_TRUE(Has("Model QMOD used by Q1 is undefined"));
  // The first report defines nothing: D2's reference is reported as well.
  EXPECT_TRUE(Has("Model DMOD used by D2 is undefined"));
  // Reported references are cleared, so later stages see no model.
  for (auto* d = static_cast<DeviceRec*>(*DevListHead('d')); d; d = d->link) EXPECT_EQ(d->model, nullptr);
  EXPECT_TRUE(g_runFlags.errorSeen);
}

// The loader alone, with a queue made by hand (as the index lookup would):
// the statements at the offsets are read, the banner and the statements
// reach the listing only with the option LIBRARY, the trace stream gets one
// line per statement.
class LoaderRun : public LibRun {
 protected:
  // A library of two models; offsets of both statements.
  const std::string text_ =
      "* models\n"
      ".MODEL DA D(IS=1e-14)\n"
      ".MODEL DB D(IS=2e-14\n"
      "+ N=2)\n"
      "* end\n"
      // The token reader flushes the held echo when it meets the end of a
      // library file, so a statement is followed here by another one.
      ".MODEL DZ D\n";
  long OffsetOf(const std::string& s) const { return static_cast<long>(text_.find(s)); }

  void Queue(LibFile* lib, const char* name, long offset) {
    STEntry* sym = STAddEntry(gSymtab.symbols, name, ST_MARK_REFERENCED, 'D', ST_FIND_OR_ADD);
    if (!lib->pendingLast) lib->pendingFirst = lib->pendingLast = new LibPendingBlock();
    lib->pendingLast->entries[lib->pendingLast->count++] = {"m.lib", static_cast<int32_t>(offset), sym};
    STSetMark(sym, ST_MARK_DEFINED);  // as the lookup leaves it
  }
};

TEST_F(LoaderRun, QueuedStatementsAreReadAndTraced) {
  dir_.write("work/m.lib", text_);
  ASSERT_TRUE(Read("loader\n.LIB m.lib\nD1 1 0 DB\nD2 1 0 DA\n.END\n"));
  ASSERT_EQ(Libraries(), 1);
  Queue(gLib.first, "DA", OffsetOf(".MODEL DA"));
  Queue(gLib.first, "DB", OffsetOf(".MODEL DB"));
  std::FILE* trace = std::tmpfile();
  ASSERT_NE(trace, nullptr);
  gLib.trace = trace;
  listing_.clear();
  try {
    LoadFromLibrary(gLib.first);
  } catch (const SimAbort&) {
    FAIL() << "aborted: " << listing_;
  }
  gLib.trace = nullptr;
  EXPECT_NE(ModelFind('D', "DA"), nullptr);
  EXPECT_NE(ModelFind('D', "DB"), nullptr);
  EXPECT_EQ(gLib.first->pendingFirst, nullptr);
  // Without LIBRARY nothing of the library is listed.
  EXPECT_FALSE(Has("FROM LIBRARY")) << listing_;
  EXPECT_FALSE(Has("IS=2e-14")) << listing_;

  std::rewind(trace);
  char buf[512];
  std::string t;
  while (std::fgets(buf, sizeof buf, trace)) t += buf;
  std::fclose(trace);
  // The most recently queued entry (DB) is read first. Its size counts the
  // bytes up to the reader's position after the statement (it has read the
  // line after it to look for a continuation) plus one.
  size_t db = t.find("offset=" + std::to_string(OffsetOf(".MODEL DB")) + ",");
  size_t da = t.find("offset=" + std::to_string(OffsetOf(".MODEL DA")) + ",");
  ASSERT_NE(db, std::string::npos) << t;
  ASSERT_NE(da, std::string::npos) << t;
  EXPECT_LT(db, da);
  EXPECT_EQ(t.rfind(" lib=", 0), 0u) << t;
  EXPECT_NE(t.find("m.lib, offset="), std::string::npos) << t;
}

TEST_F(LoaderRun, OptionLibraryListsTheBannerAndTheStatements) {
  dir_.write("work/m.lib", text_);
  ASSERT_TRUE(Read("loader\n.OPTIONS LIBRARY\n.LIB m.lib\nD1 1 0 DB\n.END\n"));
  Queue(gLib.first, "DB", OffsetOf(".MODEL DB"));
  listing_.clear();
  ASSERT_NO_THROW(LoadFromLibrary(gLib.first));
  EXPECT_TRUE(Has("\n**** FROM LIBRARY m.lib ****\n")) << listing_;
  EXPECT_TRUE(Has(".MODEL DB D(IS=2e-14")) << listing_;
  EXPECT_TRUE(Has("+ N=2)")) << listing_;
  // The line read ahead (the next statement's) is not listed.
  EXPECT_FALSE(Has(".MODEL DZ")) << listing_;
}

TEST_F(LoaderRun, ErrorInALoadedStatementShowsTheBannerAndTheStatement) {
  dir_.write("work/m.lib", "* bad\n.MODEL DC D(FOO=1)\n");
  ASSERT_TRUE(Read("loader\n.LIB m.lib\nD1 1 0 DC\n.END\n"));
  Queue(gLib.first, "DC", 6);
  listing_.clear();
  try {
    LoadFromLibrary(gLib.first);
  } catch (const SimAbort&) {
  }
  size_t banner = listing_.find("**** FROM LIBRARY m.lib ****");
  size_t stmt = listing_.find(".MODEL DC D(FOO=1)");
  ASSERT_NE(banner, std::string::npos) << listing_;
  ASSERT_NE(stmt, std::string::npos) << listing_;
  EXPECT_LT(banner, stmt);
}

// Through the index: these need the index engine and builder of the circuit's
// libraries.
TEST_F(LibRun, ModelOnlyInTheSecondLibraryIsFound) {
  dir_.write("work/one.lib", ".MODEL DA D(IS=1e-14)\n");
  dir_.write("work/two.lib", "* second\n.MODEL DB D(IS=2e-14)\n.PARAM RVAL=2k\n");
  ASSERT_TRUE(Read("two libraries\n.LIB one.lib\n.LIB two.lib\n"
                   "D1 1 0 DB\nD2 1 0 DA\nR1 1 0 {RVAL}\nD3 1 0 DNONE\n.END\n"));
  ASSERT_TRUE(Resolve());
  EXPECT_NE(ModelFind('D', "DA"), nullptr);
  EXPECT_NE(ModelFind('D', "DB"), nullptr);
  ParamRecord* r = FindParamRecord("RVAL");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(STEntryMark(r->symbol), ST_MARK_DEFINED);
  EXPECT_EQ(Count("Model DNONE used by D3 is undefined"), 1) << listing_;
  EXPECT_FALSE(Has("Model DB used by")) << listing_;
  // Each library got its index beside it.
  EXPECT_TRUE(dir_.exists("work/one.ind"));
  EXPECT_TRUE(dir_.exists("work/two.ind"));
}

TEST_F(LibRun, ModelNamedByALoadedStatementIsFoundInALaterPass) {
  // D1 uses DCHILD (second library), whose AKO parent DBASE is in the first
  // library: it is only referenced once DCHILD is loaded, after the first
  // library was searched, so a second pass finds it.
  dir_.write("work/one.lib", ".MODEL DBASE D(IS=1e-14)\n");
  dir_.write("work/two.lib", ".MODEL DCHILD AKO:DBASE D(N=2)\n");
  ASSERT_TRUE(Read("passes\n.LIB one.lib\n.LIB two.lib\nD1 1 0 DCHILD\n.END\n"));
  ASSERT_TRUE(Resolve());
  EXPECT_NE(ModelFind('D', "DCHILD"), nullptr) << listing_;
  EXPECT_NE(ModelFind('D', "DBASE"), nullptr) << listing_;
  EXPECT_FALSE(Has("is undefined")) << listing_;
}

TEST_F(LibRun, SubcircuitFromALibraryUsesAModelOfAnotherLibrary) {
  // The body of AMP names DX, which only the second library defines; DX is
  // referenced once X1 is expanded, so the circuit checks find it in a later
  // resolver call.
  dir_.write("work/one.lib", ".SUBCKT AMP IN OUT\nR1 IN OUT 1k\nD1 OUT 0 DX\n.ENDS\n");
  dir_.write("work/two.lib", ".MODEL DX D(IS=1e-14)\n.MODEL DY D\n");
  ASSERT_TRUE(Read("subckt from library\n.LIB one.lib\n.LIB two.lib\n"
                   "V1 1 0 1\nX1 1 2 AMP\nR2 2 0 1k\n.END\n"));
  TryCheck(0, 0, 0);
  EXPECT_FALSE(aborted_) << listing_;
  EXPECT_FALSE(Has("is undefined")) << listing_;
  EXPECT_NE(ModelFind('D', "DX"), nullptr) << listing_;
  EXPECT_EQ(ModelFind('D', "DY"), nullptr);  // never referenced, never loaded
  bool expanded = false;
  for (auto* d = static_cast<DeviceRec*>(*DevListHead('d')); d; d = d->link)
    if (std::string(d->name) == "X1.D1") expanded = true;
  EXPECT_TRUE(expanded) << listing_;
}

TEST_F(LibRun, PrefixedReferenceFallsBackToTheTopLevelModel) {
  ASSERT_TRUE(Read("prefix\n.MODEL QMOD NPN\nQ1 1 2 0 QMOD\n.END\n"));
  STEntry* ref = STAddEntry(gSymtab.symbols, "X1.QMOD", ST_MARK_REFERENCED, 'Q', ST_FIND_OR_ADD);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(UnprefixReference(&ref), 1);
  EXPECT_STREQ(STEntryName(ref), "QMOD");
  // Not defined at top level: the reference moves to the bare name, which
  // stays undefined.
  STEntry* other = STAddEntry(gSymtab.symbols, "X1.X2.QNONE", ST_MARK_REFERENCED, 'Q', ST_FIND_OR_ADD);
  EXPECT_EQ(UnprefixReference(&other), 0);
  EXPECT_STREQ(STEntryName(other), "QNONE");
  EXPECT_EQ(STEntryMark(other), ST_MARK_REFERENCED);
}

}  // namespace libraries_test
}  // namespace
