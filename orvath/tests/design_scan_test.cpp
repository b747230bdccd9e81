// Scanning design files for the files they name and rewriting those
// references: schematics with their index, libraries, views and analysis
// libraries; symbol libraries; circuit files, logic sources, do-files and
// model-usage listings; dependency lists that follow the file's changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orvath/items/callback.h"
#include "orvath/items/library_file_item.h"
#include "orvath/library/engine_entry.h"
#include "orvath/library/library_state.h"
#include "orvath/scanning/function_object.h"
#include "orvath/scanning/scan_pass.h"
#include "orvath/workspace/design_workspace.h"
#include "orvath/workspace/ini_file_context.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"

namespace {
namespace design_scan_test {

using kstv::testing::TestDir;

// Records every reference and notice; rewrites nothing unless told to
// prefix references, and can hand out model library lines.
class Recorder : public InternalFunctionObject {
 public:
  int resolveReference(pathstring& reference, int fromLibrary, int fromListing) override {
    seen.push_back(std::string(reference) + (fromLibrary ? " [lib]" : "") + (fromListing ? " [listing]" : ""));
    if (!prefix.empty()) reference = pathstring(std::string(prefix + std::string(reference)));
    if (!replace.empty()) reference = pathstring(replace);
    return 1;
  }
  std::unique_ptr<std::vector<std::string>> getModelLibraries() override {
    if (models.empty()) return nullptr;
    return std::make_unique<std::vector<std::string>>(models);
  }
  void issueReport(const DME_callBackAction& action, const char* text, fileItem*) override {
    notices.push_back(std::to_string(action.value()) + ":" + (text ? text : ""));
  }
  int reportLibraryProblem(int action, const char* text, fileItem* library) override {
    issueReport(action, text, library);
    return 0;
  }
  int wantsHeaderOnly() override { return follows; }
  std::vector<std::string> seen, notices, models;
  std::string prefix, replace;
  int follows = 0;
};

struct Workspace {
  explicit Workspace(TestDir& t, const std::string& dir = "work/ws") {
    DME_Status status;
    ws.reset(OpenWorkspace(status, t.win(dir).c_str()));
    dws = static_cast<DesignWorkspace*>(ws.get());
  }
  DesignFileItem* item(const std::string& path) {
    return dynamic_cast<DesignFileItem*>(dws->getOrCreateFileItem(path.c_str(), nullptr));
  }
  std::unique_ptr<workspace> ws;
  DesignWorkspace* dws = nullptr;
};

std::vector<std::string> Paths(const List<fileItem*>& list) {
  std::vector<std::string> out;
  for (fileItem* f : list) out.push_back(f->getPath());
  return out;
}

// The design of the examples: amp.sch with its libraries, index, analysis
// libraries, two pages and a block file; the symbol AMPX of mylib.slb
// derives from BASEX, has the view blk and the package PKG1 of mylib.plb.
void WriteAmp(TestDir& t) {
  t.write("work/ws/amp.sch",
          "*version 9.1 0\r\n@LIBRARIES\r\n\"mylib\"  [.slb,.plb]\r\n@INDEX\r\npageloc 1 0 0 Main\r\n"
          "pageloc 2 0 0\r\n@ANALYSIS\r\n.lib models.lib\r\n+ extra.lib\r\n*page 1\r\n"
          "a 0 u 0 0 0 0 hln 100 FILENAME=sub\r\n*page 2\r\npart 7 AMPX 10 20\r\n@attributes\r\n");
  t.write("work/ws/sub.sch", "*version 9.1 0\n*page 1\na 0 u 0 0 0 0 hln 100 FILENAME=amp.sch\n");
  t.write("work/ws/blk.sch", "*version 9.1 0\n");
  const std::string sym1 = "*symbol BASEX\nd base\n";                   // 21 bytes
  const std::string sym2 = "*symbol AMPX ako BASEX\na 0 COMPONENT=PKG1\n@views\nschematic=blk\n";  // 63 bytes
  t.write("work/ws/mylib.slb", "*version 9.1 0\n@index\nsymloc BASEX 0 21\nsymloc AMPX:BASEX 21 63 b\n" + sym1 + sym2);
  t.write("work/ws/mylib.plb", "*version 9.1 0\n@index\nsymloc PKG1 0 13\n*symbol PKG1\n");
  t.write("work/ws/models.lib", "* models\n.model D1 D\n");
  t.write("work/ws/extra.lib", "* extra\n");
}

TEST(DesignScan, SchematicDependenciesThroughLibrariesViewsAndBlocks) {
  TestDir t;
  WriteAmp(t);
  Workspace w(t);
  DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
  ASSERT_NE(amp, nullptr);
  dummyCallback quiet;
  std::unique_ptr<List<fileItem*>> all(amp->getAllDependencies(&quiet, 0));
  // By hand: amp's own list, in path order: blk (the view of AMPX),
  // extra.lib and models.lib (analysis), mylib.plb and mylib.slb
  // (libraries), sub.sch (block); sub.sch names amp.sch back, which comes
  // right after it and ends the walk.
  const std::string d = t.win("work/ws") + "\\";
  EXPECT_EQ(Paths(*all), (std::vector<std::string>{d + "blk.sch", d + "extra.lib", d + "models.lib", d + "mylib.plb",
                                                   d + "mylib.slb", d + "sub.sch", d + "amp.sch"}));
  // AMPX and its base BASEX: two references, the library marked used.
  ASSERT_EQ(amp->getSymbolReferences().count(), 2);
  EXPECT_EQ(amp->getSymbolReferences().first()->item->name, "AMPX");
  EXPECT_EQ(amp->getLibraries().first()->item->used, 1);
  // The package of AMPX, from the package library beside its symbol
  // library.
  ASSERT_EQ(amp->getPackageReferences().count(), 1);
  EXPECT_EQ(amp->getPackageReferences().first()->item->name, "pkg1");
  // mylib.slb is attached and also found by the symbol lookup: an
  // ordinary dependency only.
  EXPECT_TRUE(amp->systemDependencyList(&quiet).isEmpty());

  // The schematic changed behind the engine's back without a new size or
  // time (sub becomes blk), and a library changed: no rescan, the lists
  // still name sub.sch. A new time makes the next question read it again.
  const auto written = std::filesystem::last_write_time(t.host("work/ws/amp.sch"));
  std::string text = t.read("work/ws/amp.sch");
  text.replace(text.find("FILENAME=sub"), 12, "FILENAME=blk");
  t.write("work/ws/amp.sch", text);
  std::filesystem::last_write_time(t.host("work/ws/amp.sch"), written);
  t.write("work/ws/models.lib", "* models, longer now\n");
  std::filesystem::last_write_time(t.host("work/ws/models.lib"), written + std::chrono::hours(2));
  EXPECT_TRUE(amp->dependencyList(&quiet).contains(w.item(d + "sub.sch")));
  std::filesystem::last_write_time(t.host("work/ws/amp.sch"), written + std::chrono::hours(1));
  EXPECT_FALSE(amp->dependencyList(&quiet).contains(w.item(d + "sub.sch")));
  EXPECT_TRUE(amp->dependencyList(&quiet).contains(w.item(d + "blk.sch")));
}

TEST(DesignScan, SymbolLookupCachesFollowsBasesAndReportsMissingOnes) {
  TestDir t;
  WriteAmp(t);
  t.write("work/ws/loop.slb", "@index\nsymloc A:B 0 10\nsymloc B:A 10 10\nsymloc C:GONE 20 10\n" + std::string(30, 'x'));
  Workspace w(t);
  DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
  Recorder follow;
  follow.follows = 1;
  ASSERT_NE(amp->attachLibrary(pathstring("loop.slb")), nullptr);  // a bare name: the workspace's directory
  EXPECT_EQ(amp->getLibraries().first()->item->getPath(), t.win("work/ws/loop.slb"));
  // A base chain that comes back to its start ends there.
  LibraryIndexEntry* a = amp->findSymbol("a", &follow);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(amp->getSymbolReferences().count(), 2);
  // Found once, then taken from the references: no search notice again.
  follow.notices.clear();
  EXPECT_EQ(amp->findSymbol("A", &follow), a);
  EXPECT_TRUE(follow.notices.empty());
  // A missing base is reported only when libraries are followed.
  const std::string missing = std::to_string(DME_callBackAction::CannotFindSymbol) + ":GONE";
  EXPECT_NE(amp->findSymbol("C", &follow), nullptr);
  EXPECT_EQ(follow.notices.back(), missing);
  Recorder copy;
  amp->clearSymbolReferences();
  EXPECT_NE(amp->findSymbol("C", &copy), nullptr);
  EXPECT_EQ(amp->findSymbol("nothing", &copy), nullptr);
  for (const std::string& n : copy.notices)
    EXPECT_NE(n.rfind(std::to_string(DME_callBackAction::CannotFindSymbol), 0), 0u) << n;
  EXPECT_EQ(amp->findSymbol("nothing", &follow), nullptr);
  EXPECT_EQ(follow.notices.back(), std::to_string(DME_callBackAction::CannotFindSymbol) + ":nothing");
}

TEST(DesignFixUp, SchematicInPlaceRecomputesPageLocators) {
  TestDir t;
  WriteAmp(t);
  Workspace w(t);
  DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
  Recorder keep;
  testing::internal::CaptureStdout();
  EXPECT_EQ(amp->fixUpReferences(amp->fullPathString(), amp->fullPathString(), &keep), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FIXUP/LOCALIZE file " + t.win("work/ws/amp.sch") + "\n");
  const std::string out = t.read("work/ws/amp.sch");
  EXPECT_EQ(out.find('\r'), std::string::npos);
  // The locators measured independently: where "*page 1" and "*page 2"
  // stand in the output, and its end.
  const size_t p1 = out.find("*page 1"), p2 = out.find("*page 2");
  char expected1[64], expected2[64];
  std::snprintf(expected1, sizeof expected1, "pageloc %3d %8d %8zu Main\n", 1, 0, p2 - p1);
  std::snprintf(expected2, sizeof expected2, "pageloc %3d %8zu %8zu\n", 2, p2 - p1, out.size() - p2);
  EXPECT_NE(out.find(expected1), std::string::npos) << out;
  EXPECT_NE(out.find(expected2), std::string::npos) << out;
  EXPECT_EQ(std::string(expected2).size(), 30u);
  // The rewriting forms: the analysis "+" line with ".LIB" and two blanks,
  // the library line from the paths found, the attribute with the block
  // file found in the directory.
  EXPECT_NE(out.find("\n.LIB  extra.lib\n"), std::string::npos);
  EXPECT_NE(out.find("\n\"" + t.win("work/ws/mylib") + "\"  [.slb,.plb]\n"), std::string::npos);
  EXPECT_NE(out.find("FILENAME=" + t.win("work/ws/sub.sch") + "\n"), std::string::npos);
  // Nothing else is left in the directory.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(t.host("work/ws"))) files += e.is_regular_file();
  EXPECT_EQ(files, 7);
}

TEST(DesignFixUp, SchematicSectionsWrittenBack) {
  TestDir t;
  t.write("work/ws/s.sch",
          "*version 9.1\n@LIBRARIES\n\"pk\"  [,.plb]\n\n@VIEWS\nschematic=page2\nno equals here\nalt=blk.sch\n"
          "@ANALYSIS\n.stmlib stim1\n.inc inc1.inc\nother\n+ notcont.lib\n@attributes\n");
  Workspace w(t);
  Recorder r;
  DesignFileItem* s = w.item(t.win("work/ws/s.sch"));
  ASSERT_EQ(s->fixUpReferences(s->fullPathString(), pathstring(t.win("work/ws/t.sch").c_str()), &r), 1);
  // By hand: the package-only line from the name found nowhere (pk.plb),
  // the empty line dropped; a view without an extension gets ".SCH", a
  // line without "=" stays; analysis lines with their keywords, a "+"
  // after an unknown line is no continuation.
  EXPECT_EQ(t.read("work/ws/t.sch"),
            "*version 9.1\n@LIBRARIES\n\"pk\"  [,.plb]\n@VIEWS\nschematic=page2.SCH\nno equals here\nalt=blk.sch\n"
            "@ANALYSIS\n.STMLIB stim1\n.INC inc1.inc\nother\n+ notcont.lib\n@attributes\n");
  EXPECT_EQ(r.seen, (std::vector<std::string>{"pk.plb", "page2.SCH", "blk.sch", "stim1", "inc1.inc"}));
}

TEST(DesignFixUp, IndexLinesWithoutBlocksKeepTheirNumbers) {
  TestDir t;
  t.write("work/ws/p.sch", "*version 9.1\n@INDEX\npageloc 1 0 0\npageloc 2 40 17\n*page 1\nx\n");
  // A file that ends inside its index: nothing to measure.
  t.write("work/ws/q.sch", "*version 9.1\n@INDEX\npageloc 1 5 6\n");
  Workspace w(t);
  Recorder r;
  DesignFileItem* p = w.item(t.win("work/ws/p.sch"));
  ASSERT_EQ(p->fixUpReferences(p->fullPathString(), pathstring(t.win("work/ws/p2.sch").c_str()), &r), 1);
  // By hand: "*page 1\nx\n" is the only block, 10 bytes to the end.
  EXPECT_EQ(t.read("work/ws/p2.sch"),
            "*version 9.1\n@INDEX\npageloc   1        0       10\npageloc   2       40       17\n*page 1\nx\n");
  DesignFileItem* q = w.item(t.win("work/ws/q.sch"));
  ASSERT_EQ(q->fixUpReferences(q->fullPathString(), pathstring(t.win("work/ws/q2.sch").c_str()), &r), 1);
  EXPECT_EQ(t.read("work/ws/q2.sch"), "*version 9.1\n@INDEX\npageloc   1        5        6\n");
}

TEST(DesignFixUp, SymbolLibraryLocatorsKeepTheBlockFlag) {
  TestDir t;
  WriteAmp(t);
  Workspace w(t);
  DesignFileItem* lib = w.item(t.win("work/ws/mylib.slb"));
  Recorder longer;
  // "schematic=blk" becomes "schematic=v\blk2.sch": AMPX's block of 44
  // bytes grows by 7 to 51.
  longer.replace = "v\\blk2.sch";
  t.write("work/out/keep.txt", "");
  const pathstring dest(t.win("work/out/mylib.slb").c_str());
  ASSERT_EQ(lib->fixUpReferences(lib->fullPathString(), dest, &longer), 1);
  const std::string out = t.read("work/out/mylib.slb");
  const std::string start = out.substr(out.find("*symbol BASEX"));
  const size_t s2 = start.find("*symbol AMPX");
  char l1[64], l2[64];
  std::snprintf(l1, sizeof l1, "symloc BASEX %8d %8zu\n", 0, s2);
  std::snprintf(l2, sizeof l2, "symloc AMPX:BASEX %8zu %8zu b\n", s2, start.size() - s2);
  EXPECT_NE(out.find(l1), std::string::npos) << out;
  EXPECT_NE(out.find(l2), std::string::npos) << out;
  EXPECT_EQ(start.size() - s2, 70u);
  EXPECT_NE(out.find("\nschematic=v\\blk2.sch\n"), std::string::npos);
}

TEST(DesignFixUp, CircuitAndLogicLinesAreWrittenInTheirForms) {
  TestDir t;
  t.write("work/ws/mylib.lib", "* lib\n");
  t.write("work/ws/top.cir",
          "Title line .INC \"never.inc\"\n.lib mylib.lib\n.LIB\n.LIB NOM.LIB\n.STMLIB stim1\n.STMLIB stim1.stm\n"
          ".SAVEBIAS \"bias.bsp\" NOSUBCKT\n.SAVEBIAS nobias\n.INCLUDE inc.txt\nR1 1 0 1k\r; note\r\n" +
          std::string(1500, 'x') + "\n.END\n");
  t.write("work/ws/logic.dsl", "USE 'counter' ;\nUSE 'alu.afb' ;\nUSER_X = 1;\nINCLUDE 'defs.inc' ;\n");
  Workspace w(t);
  Recorder r;
  r.models = {"a.lib", "b.lib"};
  DesignFileItem* cir = w.item(t.win("work/ws/top.cir"));
  ASSERT_EQ(cir->fixUpReferences(cir->fullPathString(), pathstring(t.win("work/ws/copy.cir").c_str()), &r), 1);
  // The title stays first, the comment naming the file after it; the
  // default library lines become one line per model library; the line of
  // 1500 characters stays whole, and so does a line with a carriage return
  // inside; lines end in CR LF.
  const std::string expected = "Title line .INC \"never.inc\"\r\n* top.cir\r\n.LIB \"" + t.win("work/ws/mylib.lib") +
                               "\"\r\n.LIB \"a.lib\"\r\n.LIB \"b.lib\"\r\n.LIB \"a.lib\"\r\n.LIB \"b.lib\"\r\n"
                               ".STMLIB \"stim1.stl\"\r\n.STMLIB \"stim1.stm\"\r\n.SAVEBIAS \"bias.bsp\" NOSUBCKT\r\n"
                               ".SAVEBIAS nobias\r\n.INCLUDE \"inc.txt\"\r\nR1 1 0 1k\r; note\r\n" +
                               std::string(1500, 'x') + "\r\n.END\r\n";
  EXPECT_EQ(t.read("work/ws/copy.cir"), expected);

  // Without model libraries a default library line without a name stays
  // ".LIB" and one blank.
  t.write("work/ws/bare.cir", "T\n.LIB\n");
  r.models.clear();
  DesignFileItem* bare = w.item(t.win("work/ws/bare.cir"));
  ASSERT_EQ(bare->fixUpReferences(bare->fullPathString(), pathstring(t.win("work/ws/bare2.cir").c_str()), &r), 1);
  EXPECT_EQ(t.read("work/ws/bare2.cir"), "T\r\n* bare.cir\r\n.LIB \r\n");

  DesignFileItem* dsl = w.item(t.win("work/ws/logic.dsl"));
  r.seen.clear();
  ASSERT_EQ(dsl->fixUpReferences(dsl->fullPathString(), dsl->fullPathString(), &r), 1);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"counter.afb", "alu.afb", "defs.inc"}));
  EXPECT_EQ(t.read("work/ws/logic.dsl"), "USE 'counter' ;\r\nUSE 'alu' ;\r\nUSER_X = 1;\r\nINCLUDE 'defs.inc' ;\r\n");
}

TEST(DesignFixUp, FailuresLeaveNoOutputAndTheOriginal) {
  TestDir t;
  t.write("work/ws/a.cir", "T\n.INC x.inc\n");
  t.write("work/ws/n.txt", "#H text\n");
  Workspace w(t);
  Recorder r;
  DesignFileItem* a = w.item(t.win("work/ws/a.cir"));
  // The source is gone: a failure, reported, and no output made.
  std::filesystem::rename(t.host("work/ws/a.cir"), t.host("work/ws/b.cir"));
  EXPECT_EQ(a->fixUpReferences(a->fullPathString(), pathstring(t.win("work/ws/c.cir").c_str()), &r), -1);
  EXPECT_FALSE(t.exists("work/ws/c.cir"));
  EXPECT_EQ(r.notices.back(), std::to_string(DME_callBackAction::CannotReadFile) + ":" + t.win("work/ws/a.cir"));
  // A destination that cannot be made.
  std::filesystem::rename(t.host("work/ws/b.cir"), t.host("work/ws/a.cir"));
  EXPECT_EQ(a->fixUpReferences(a->fullPathString(), pathstring(t.win("work/none/c.cir").c_str()), &r), -1);
  // The notice carries no text: the operation's own names say which file.
  EXPECT_EQ(r.notices.back(), std::to_string(DME_callBackAction::CannotWriteFile) + ":");
  // A kind without references: nothing done.
  DesignFileItem* n = w.item(t.win("work/ws/n.txt"));
  EXPECT_EQ(n->fixUpReferences(n->fullPathString(), pathstring(t.win("work/ws/m.txt").c_str()), &r), 0);
  EXPECT_FALSE(t.exists("work/ws/m.txt"));
  // A page number that does not fit its field fails the rewrite; the
  // schematic stays as it was.
  const std::string big = "*version 9.1\n@INDEX\npageloc 1000 0 0\n*page 1000\nx\n";
  t.write("work/ws/big.sch", big);
  DesignFileItem* b = w.item(t.win("work/ws/big.sch"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(b->fixUpReferences(b->fullPathString(), b->fullPathString(), &r), -1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(t.read("work/ws/big.sch"), big);
}

TEST(DesignFixUp, DoFileMakesDirectoriesOnlyInsideItsDestination) {
  TestDir t;
  t.write("work/out/x", "");
  t.write("work/elsewhere/x", "");
  t.write("work/ws/route.do",
          "# write wires C:\\nowhere\\b.w\n  write wires " + t.win("work/out/board.w") + " quiet\nplain words\n");
  Workspace w(t);
  Recorder r;
  DesignFileItem* d = w.item(t.win("work/ws/route.do"));
  // Rewritten into the destination's own subdirectory: made there. A
  // reference rewritten to lie elsewhere makes no directory.
  r.prefix = "";
  ASSERT_EQ(d->fixUpReferences(d->fullPathString(), pathstring(t.win("work/out/route.do").c_str()), &r), 1);
  EXPECT_EQ(r.seen, (std::vector<std::string>{t.win("work/out/board.w")}));
  std::string sfn;
  pathstring(t.win("work/out/board.w").c_str()).getSFN(sfn);
  EXPECT_EQ(t.read("work/out/route.do"),
            "# write wires C:\\nowhere\\b.w\r\nwrite wires " + sfn + " quiet\r\nplain words \r\n");
  r.replace = t.win("work/out/sub/board.w");
  ASSERT_EQ(d->fixUpReferences(d->fullPathString(), pathstring(t.win("work/out/route.do").c_str()), &r), 1);
  EXPECT_TRUE(std::filesystem::is_directory(t.host("work/out/sub")));
  r.replace = t.win("work/elsewhere/new/board.w");
  ASSERT_EQ(d->fixUpReferences(d->fullPathString(), pathstring(t.win("work/out/route.do").c_str()), &r), 1);
  EXPECT_FALSE(std::filesystem::exists(t.host("work/elsewhere/new")));
}

// The part libraries of the settings: suite.slb and suite.plb in the
// LIBPATH directory, named by one "Part Libs" entry.
struct SuiteSettings {
  explicit SuiteSettings(TestDir& t) {
    t.write("windows/kstv.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/suite") + "\n[Part Libs]\nLIB1=suite [.slb .plb]\n");
    SetIniFileContext(t.win("windows/kstv.ini").c_str(), nullptr);
  }
  ~SuiteSettings() { RemoveIniFileContext(); }
  LibraryFileItem* library(size_t i) const { return OrvathSettingsReader()->getPartLibs().at(i); }
};

TEST(DesignScan, SuiteWideLookupsThroughTheSettings) {
  TestDir t;
  WriteAmp(t);
  t.write("work/suite/suite.plb", "*version 9.1\n@index\nsymloc PKG9:PKGBASE 0 4\nsymloc PKGBASE 4 4\nxxxxyyyy");
  t.write("work/suite/suite.slb", "*version 9.1\n@index\nsymloc CSYM 0 10\n*symbol CSYM\n");
  SuiteSettings settings(t);
  ASSERT_EQ(OrvathSettingsReader()->getPartLibs().size(), 2u);
  LibraryFileItem* symbols = settings.library(0);
  LibraryFileItem* packages = settings.library(1);
  Workspace w(t);
  DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
  Recorder follow;
  follow.follows = 1;
  // Found by the suite-wide search and returned by the same call, with its
  // base; the next lookup takes it from the item's references.
  std::string buffer;
  LibraryIndexEntry* pkg = amp->findPackage("PKG9", buffer, "", &follow);
  ASSERT_NE(pkg, nullptr);
  EXPECT_EQ(pkg->owner, packages);
  EXPECT_EQ(amp->getPackageReferences().count(), 2);
  Recorder copy;
  EXPECT_EQ(amp->findPackage("pkg9", buffer, "", &copy), pkg);
  // The package library beside a symbol library the settings name.
  buffer = std::string(t.win("work/suite/SUITE.SLB"));
  EXPECT_EQ(amp->findPackage("PKGBASE", buffer, "", &follow)->owner, packages);
  EXPECT_EQ(buffer, LowerCase(t.win("work/suite/suite.plb")));
  // Symbols: only when libraries are followed.
  EXPECT_EQ(amp->findSymbol("CSYM", &copy), nullptr);
  LibraryIndexEntry* csym = amp->findSymbol("CSYM", &follow);
  ASSERT_NE(csym, nullptr);
  EXPECT_EQ(csym->owner, symbols);
}

TEST(DesignScan, ModelUsageListing) {
  TestDir t;
  t.write("work/lib/eval.lib", "* eval\n");
  t.write("work/ws/sim.cir", "T\nR1 1 0 1k\n");
  t.write("work/ws/sim.mif", "lib=" + t.win("work/lib/eval.lib") + ", offset=1200, size=340\r\nlib=" +
                                 t.win("work/lib/gone.lib") + ", offset=1, size=2\r\nlib=x.lib, offset=3\r\n");
  Workspace w(t);
  Recorder r;
  DesignFileItem* sim = w.item(t.win("work/ws/sim.cir"));
  sim->scanDependencies(&r);
  EXPECT_EQ(r.seen, (std::vector<std::string>{t.win("work/lib/eval.lib") + " [listing]"}));
  ASSERT_EQ(sim->getModelReferences().count(), 1);
  LibraryReference* m = sim->getModelReferences().first()->item;
  EXPECT_EQ(m->name, t.win("work/lib/eval.lib") + "_1200");
  EXPECT_EQ(m->record->offset, 1200);
  EXPECT_EQ(m->record->size, 339);
  const std::string stale = std::to_string(DME_callBackAction::SimulationMayBeStale) + ":";
  EXPECT_EQ(r.notices, (std::vector<std::string>{stale + t.win("work/lib/gone.lib"), stale + "x.lib"}));
}

// Every lookup that needs a symbol's views opens its library again: a
// library that went away after the first lookup is reported each time,
// never answered from what was read before.
TEST(DesignScan, ViewsOfASymbolReadTheLibraryEveryTime) {
  TestDir t;
  WriteAmp(t);
  Workspace w(t);
  DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
  ASSERT_NE(amp->attachLibrary(pathstring("mylib.slb")), nullptr);
  Recorder follow;
  follow.follows = 1;
  ASSERT_NE(amp->findSymbol("AMPX", &follow), nullptr);
  const std::string cannotRead = std::to_string(DME_callBackAction::CannotReadFile) + ":";
  for (const std::string& n : follow.notices) EXPECT_NE(n, cannotRead);
  // The index stays in memory; the file itself is gone.
  std::filesystem::remove(t.host("work/ws/mylib.slb"));
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    follow.notices.clear();
    amp->clearSymbolReferences();
    EXPECT_NE(amp->findSymbol("AMPX", &follow), nullptr);
    ASSERT_FALSE(follow.notices.empty());
    EXPECT_EQ(follow.notices.back(), cannotRead);
  }
}

// A part is looked for in the item's symbol libraries only: the fixture's
// mylib.slb indexes BASEX and AMPX, mylib.plb (a package library) PKG1.
TEST(DesignScan, LibraryPartsComeFromTheSymbolLibraries) {
  TestDir t;
  WriteAmp(t);
  Workspace w(t);
  DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
  ASSERT_NE(amp->attachLibrary(pathstring("mylib.plb")), nullptr);
  ASSERT_NE(amp->attachLibrary(pathstring("mylib.slb")), nullptr);
  LibraryIndexEntry* record = nullptr;
  EXPECT_EQ(amp->findLibraryPart("ampx", &record), 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->key, ",ampx,");
  EXPECT_EQ(record->owner->getPath(), t.win("work/ws/mylib.slb"));
  EXPECT_EQ(amp->findLibraryPart("BASEX", nullptr), 1);
  for (const char* name : {"pkg1", "nothing"}) {
    record = nullptr;
    EXPECT_EQ(amp->findLibraryPart(name, &record), 0) << name;
    EXPECT_EQ(record, nullptr) << name;
  }
}

// In a library written with CR LF line ends the package name ends before
// the CR: PKG1 is found in the package library beside the symbol library.
TEST(DesignScan, PackageNamedInACrLfLibrary) {
  TestDir t;
  t.write("work/ws/amp.sch", "*version 9.1 0\r\n");
  // Body lengths counted with python3: "*symbol AMPX\r\na 0 COMPONENT=PKG1\r\n"
  // is 34 bytes, "*symbol PKG1\r\n" 14.
  t.write("work/ws/crlf.slb", "*version 9.1 0\r\n@index\r\nsymloc AMPX 0 34\r\n*symbol AMPX\r\na 0 COMPONENT=PKG1\r\n");
  t.write("work/ws/crlf.plb", "*version 9.1 0\r\n@index\r\nsymloc PKG1 0 14\r\n*symbol PKG1\r\n");
  Workspace w(t);
  DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
  ASSERT_NE(amp->attachLibrary(pathstring("crlf.slb")), nullptr);
  ASSERT_NE(amp->attachLibrary(pathstring("crlf.plb")), nullptr);
  Recorder follow;
  follow.follows = 1;
  LibraryIndexEntry* ampx = amp->findSymbol("AMPX", &follow);
  ASSERT_NE(ampx, nullptr);
  amp->followPartSymbol(ampx, &follow);
  ASSERT_EQ(amp->getPackageReferences().count(), 1);
  EXPECT_EQ(amp->getPackageReferences().first()->item->name, "pkg1");
}

}  // namespace design_scan_test
}  // namespace

namespace {
namespace design_scan_test {

// Every index of a schematic gets its own measured numbers: a second
// "@INDEX" settles the records of the first before it starts its own, and
// a file that ends inside a later section still has its index settled.
TEST(DesignFixUp, EveryIndexIsSettledWhereverTheFileEnds) {
  struct Case {
    const char* what;
    const char* input;
    const char* expected;
  };
  // By hand, bytes from the start of the output: "*version 9.1\n" 13,
  // "@INDEX\n" 7, each locator line 30 (29 characters and the line feed).
  const Case cases[] = {
      // First block "*page 1\nx\n" starts at 50 and runs to the second
      // "@INDEX" at 60: size 10, offset 7 as read. The second block starts at
      // 97 ("*page 1\n" after 60 + 7 + 30) and runs to the end at 108: 11.
      {"two indexes", "*version 9.1\n@INDEX\npageloc 1 7 0\n*page 1\nx\n@INDEX\npageloc 1 3 0\n*page 1\nyy\n",
       "*version 9.1\n@INDEX\npageloc   1        7       10\n*page 1\nx\n"
       "@INDEX\npageloc   1        3       11\n*page 1\nyy\n"},
      // The block starts at 50; "x\n" 2, "@ANALYSIS\n" 10 and ".LIB m.lib\n"
      // 11 follow, so the file ends at 81: size 31.
      {"ends in a section", "*version 9.1\n@INDEX\npageloc 1 0 0\n*page 1\nx\n@ANALYSIS\n.lib m.lib\n",
       "*version 9.1\n@INDEX\npageloc   1        0       31\n*page 1\nx\n@ANALYSIS\n.LIB m.lib\n"},
  };
  for (const Case& c : cases) {
    TestDir t;
    t.write("work/ws/p.sch", c.input);
    Workspace w(t);
    Recorder r;
    DesignFileItem* p = w.item(t.win("work/ws/p.sch"));
    ASSERT_EQ(p->fixUpReferences(p->fullPathString(), pathstring(t.win("work/ws/p2.sch").c_str()), &r), 1) << c.what;
    EXPECT_EQ(t.read("work/ws/p2.sch"), c.expected) << c.what;
  }
}


// A rescan attaches the libraries the file names now: those of the
// previous scan are not kept beside them (attaching appends, so each
// rescan would otherwise add the whole list again).
TEST(DesignScan, ARescanAttachesOnlyTheLibrariesTheFileNamesNow) {
  TestDir t;
  WriteAmp(t);
  Workspace w(t);
  DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
  dummyCallback quiet;
  auto attached = [&](const char* name) {
    int n = 0;
    for (LibraryFileItem* l : amp->getLibraries()) n += t.win(std::string("work/ws/") + name) == l->getPath();
    return n;
  };
  amp->dependencyList(&quiet);
  const int first = amp->getLibraries().count();
  ASSERT_GT(attached("mylib.slb"), 0);
  // The same text with a new time is read again: the same list.
  const auto written = std::filesystem::last_write_time(t.host("work/ws/amp.sch"));
  std::filesystem::last_write_time(t.host("work/ws/amp.sch"), written + std::chrono::hours(1));
  amp->dependencyList(&quiet);
  EXPECT_EQ(amp->getLibraries().count(), first);
  // Without its library section the file no longer attaches the symbol
  // library.
  std::string text = t.read("work/ws/amp.sch");
  const std::string section = "@LIBRARIES\r\n\"mylib\"  [.slb,.plb]\r\n";
  ASSERT_NE(text.find(section), std::string::npos);
  text.erase(text.find(section), section.size());
  t.write("work/ws/amp.sch", text);
  std::filesystem::last_write_time(t.host("work/ws/amp.sch"), written + std::chrono::hours(2));
  amp->dependencyList(&quiet);
  EXPECT_EQ(attached("mylib.slb"), 0);
}


// A symbol's picture is named in quotes; the name inside them is what is
// looked for, so a picture beside the library is found, and the rewritten
// line quotes the path again.
TEST(DesignFixUp, QuotedPictureNamesAreFoundBesideTheLibrary) {
  TestDir t;
  t.write("work/ws/pic.bmp", "BM");
  t.write("work/ws/art.slb", "*version 9.1 0\n*symbol S\ni 0 0 \"pic\"\n");
  Workspace w(t);
  Recorder r;
  DesignFileItem* lib = w.item(t.win("work/ws/art.slb"));
  t.write("work/out/keep.txt", "");
  ASSERT_EQ(lib->fixUpReferences(lib->fullPathString(), pathstring(t.win("work/out/art.slb").c_str()), &r), 1);
  EXPECT_EQ(r.seen, std::vector<std::string>{t.win("work/ws/pic.bmp")});
  EXPECT_EQ(t.read("work/out/art.slb"), "*version 9.1 0\n*symbol S\ni 0 0 \"" + t.win("work/ws/pic.bmp") + "\"\n");
}


// While a copy rewrites a schematic's library line to where the copy will
// put the library, the schematic keeps the library as found attached: its
// symbols are looked up there, not in a file that is not written yet.
TEST(DesignFixUp, ACopyAttachesTheLibrariesWhereTheyAreFound) {
  TestDir t;
  WriteAmp(t);
  Workspace w(t);
  DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
  Recorder moved;
  moved.prefix = "new_";
  t.write("work/out/keep.txt", "");
  ASSERT_EQ(amp->fixUpReferences(amp->fullPathString(), pathstring(t.win("work/out/amp.sch").c_str()), &moved), 1);
  // The written line names the rewritten path ...
  EXPECT_NE(t.read("work/out/amp.sch").find("\n\"new_" + t.win("work/ws/mylib") + "\"  [.slb,.plb]\n"),
            std::string::npos);
  // ... while the attached libraries are the ones on disk.
  std::vector<std::string> attached;
  for (LibraryFileItem* l : amp->getLibraries()) attached.push_back(l->getPath());
  EXPECT_NE(std::find(attached.begin(), attached.end(), t.win("work/ws/mylib.slb")), attached.end());
  for (const std::string& a : attached) EXPECT_EQ(a.find("new_"), std::string::npos) << a;
}


// The settings' libraries go with the settings: an open workspace's items
// drop the lookups they took from them first, so none is left pointing at
// a library that no longer exists.
TEST(DesignScan, RemovingTheSettingsDropsTheLookupsTakenFromThem) {
  TestDir t;
  WriteAmp(t);
  t.write("work/suite/suite.plb", "*version 9.1\n@index\nsymloc PKG9:PKGBASE 0 4\nsymloc PKGBASE 4 4\nxxxxyyyy");
  t.write("work/suite/suite.slb", "*version 9.1\n@index\nsymloc CSYM 0 10\n*symbol CSYM\n");
  SuiteSettings settings(t);
  Workspace w(t);
  DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
  Recorder follow;
  follow.follows = 1;
  std::string buffer;
  ASSERT_NE(amp->findPackage("PKG9", buffer, "", &follow), nullptr);
  ASSERT_NE(amp->findSymbol("CSYM", &follow), nullptr);
  ASSERT_EQ(amp->getPackageReferences().count(), 2);  // PKG9 and its base
  ASSERT_EQ(amp->getSymbolReferences().count(), 1);
  RemoveIniFileContext();
  EXPECT_EQ(amp->getPackageReferences().count(), 0);
  EXPECT_EQ(amp->getSymbolReferences().count(), 0);
  // Without settings the suite-wide search finds nothing.
  EXPECT_EQ(amp->findSymbol("CSYM", &follow), nullptr);
}

// A library a schematic names but its own directory lacks is taken, like
// every file the scan finds, at its place beside the schematic: the same
// name in the workspace directory is neither attached nor searched.
TEST(DesignScan, LibraryNamedBySchematicInASubdirectoryIsBesideIt) {
  TestDir t;
  const std::string sym = "*symbol AMPX\nd amp\n";  // 20 bytes
  t.write("work/ws/mylib.slb", "*version 9.1 0\n@index\nsymloc AMPX 0 20\n" + sym);
  t.write("work/ws/sub/s.sch", "*version 9.1 0\r\n@LIBRARIES\r\n\"mylib\"  [.slb]\r\n*page 1\r\npart 7 AMPX 10 20\r\n");
  Workspace w(t);
  DesignFileItem* s = w.item(t.win("work/ws/sub/s.sch"));
  ASSERT_NE(s, nullptr);
  dummyCallback quiet;
  std::unique_ptr<List<fileItem*>> all(s->getAllDependencies(&quiet, 0));
  const std::string beside = t.win("work/ws/sub") + "\\mylib.slb";
  EXPECT_EQ(Paths(*all), std::vector<std::string>{beside});
  // Attached twice, as a library among the dependencies and by its line
  // (the same file attached again is appended again), both times beside.
  ASSERT_EQ(s->getLibraries().count(), 2);
  for (LibraryFileItem* library : s->getLibraries()) EXPECT_STREQ(library->getPath(), beside.c_str());
  EXPECT_EQ(s->getSymbolReferences().count(), 0);
}

// A package asked for with the path of its package library (as the part
// symbol follow-up asks once the symbol library's path is made a package
// library's) comes from that library, though an earlier part library of
// the settings has a package of the same name. Without following the
// settings' libraries neither is searched.
TEST(DesignScan, PackageFromTheLibraryItsPathNames) {
  TestDir t;
  WriteAmp(t);
  t.write("windows/kstv.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/suite") + "\n[Part Libs]\nLIB1=first [.plb]\nLIB2=suite [.slb .plb]\n");
  t.write("work/suite/first.plb", "*version 9.1\n@index\nsymloc PKG7 0 4\nxxxx");
  t.write("work/suite/suite.plb", "*version 9.1\n@index\nsymloc PKG7 0 4\nyyyy");
  t.write("work/suite/suite.slb", "*version 9.1\n@index\nsymloc CSYM 0 10\n*symbol CSYM\n");
  SetIniFileContext(t.win("windows/kstv.ini").c_str(), nullptr);
  ASSERT_EQ(OrvathSettingsReader()->getPartLibs().size(), 3u);  // first.plb, suite.slb, suite.plb
  LibraryFileItem* beside = OrvathSettingsReader()->getPartLibs().at(2);
  {
    Workspace w(t);
    DesignFileItem* amp = w.item(t.win("work/ws/amp.sch"));
    Recorder follow;
    follow.follows = 1;
    std::string path = t.win("work/suite/suite.plb");
    LibraryIndexEntry* record = amp->findPackage("PKG7", path, "", &follow);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->owner, beside);
    Recorder copy;  // follows no libraries: nothing but what is cached
    DesignFileItem* sub = w.item(t.win("work/ws/sub.sch"));
    path = t.win("work/suite/suite.plb");
    EXPECT_EQ(sub->findPackage("PKG7", path, "", &copy), nullptr);
  }
  RemoveIniFileContext();
}

}  // namespace design_scan_test
}  // namespace
