// The copy operation through kstv-orvath on the fixture design of
// tests/data/operations: what each localize mode takes along and how it
// rewrites references (the copies compared with hand-made expected trees),
// the reports in their order, the questions about clashing targets, a
// cancel, and a destination that cannot be made. Also the text of a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvath/items/callback.h"
#include "orvath/library/engine_entry.h"
#include "orvath/operations/copy_operation.h"
#include "orvath/operations/report_text.h"
#include "orvath/workspace/design_workspace.h"
#include "orvath/scanning/function_object.h"
#include "orvath/tests/operation_fixture.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace copy_operation_test {

namespace fs = std::filesystem;
using kstv::testing::BinaryDir;
using kstv::testing::RunCapture;
using kstv::testing::SourceDir;
using kstv::testing::TestDir;

using operation_fixture::Data;
using operation_fixture::Fixture;
using operation_fixture::HasLine;
using operation_fixture::Lines;
using operation_fixture::Tool;
using operation_fixture::Actions;
using operation_fixture::Count;
using operation_fixture::ReadFile;
using operation_fixture::Replace;

std::string DiffWithExpected(TestDir& t, const std::string& mode) {
  return operation_fixture::DiffWithExpected(t, Data() + "/expected/" + mode);
}

TEST(CopyOperationModes, EachModeTakesItsFilesAndRewritesReferences) {
  // By hand from the rules: a reference to a file copied beside the
  // schematic becomes its bare name, to a file placed elsewhere that
  // place's full path, to a file not taken its absolute source path, into
  // the LIBPATH directory a bare name; "..\lib\a" is first resolved against
  // the schematic's directory. IncludeNone takes the selected files alone
  // (the workspace's own: not the library of the subdirectory),
  // IncludeLocal also the workspace files they name,
  // IncludeGlobal also the external ones (flat in the destination; the
  // second e.slb is answered Okay, so it keeps to the first one's copy),
  // LocalizeAll also what lies in the system directory, below sys_libs.
  for (const char* mode : {"none", "local", "global", "all"}) {
    SCOPED_TRACE(mode);
    TestDir t;
    Fixture(t);
    std::string out;
    ASSERT_EQ(RunCapture({Tool(), "copy", std::string("--localize=") + mode, t.win("work/src/design"), t.win("work/out")},
                         &out),
              0)
        << out;
    if (std::string(mode) == "all") {
      // The system include file is copied to its place below sys_libs; the
      // system library is placed there but not copied whole.
      const std::string src = t.win("work/src");
      const std::string place = "work/out/sys_libs/" + src.substr(0, 1) + Replace(src.substr(2), "\\", "/");
      EXPECT_EQ(t.read(place + "/syslib/common.inc"), t.read("work/src/syslib/common.inc"));
      EXPECT_FALSE(t.exists(place + "/syslib/sys.slb"));
      fs::remove_all(t.host("work/out/sys_libs"));
    }
    EXPECT_EQ(DiffWithExpected(t, mode), "");
    // The source is left as it was.
    EXPECT_EQ(t.read("work/src/design/amp.sch"), ReadFile(Data() + "/design/amp.sch"));
  }
}

TEST(CopyOperationModes, CheckpointsAndNamesDifferingInCase) {
  TestDir t;
  // The schematic names its library in capitals; the library's file is in
  // small letters: one file, one item, one copy, named by its bare name.
  t.write("work/ws/amp.sch", "*version 9.1 0\n@LIBRARIES\n\"MINE\"  [.slb]\n@attributes\n");
  t.write("work/ws/mine.slb", "*version 9.1 0\n@index\n");
  t.write("work/ws/amp/chkpoint.001/amp.sch", "*version 9.1 0\n");
  t.write("work/ws/amp/chkpoint.001/amp.dsc", "a checkpoint\n");
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "copy", "--checkpoints", "--select=amp.sch", t.win("work/ws"), t.win("work/out")}, &out),
            0)
      << out;
  EXPECT_EQ(Count(Actions(out), "CopyingFile"), 4) << out;
  EXPECT_EQ(t.read("work/out/amp.sch"), "*version 9.1 0\n@LIBRARIES\n\"mine\"  [.slb]\n@attributes\n");
  EXPECT_EQ(t.read("work/out/mine.slb"), "*version 9.1 0\n@index\n");
  // The checkpoint's files keep their place below the workspace.
  EXPECT_EQ(t.read("work/out/amp/chkpoint.001/amp.sch"), "*version 9.1 0\n");
  EXPECT_EQ(t.read("work/out/amp/chkpoint.001/amp.dsc"), "a checkpoint\n");
}

TEST(CopyOperationReports, SequenceOfAnIncludeLocalCopy) {
  TestDir t;
  Fixture(t);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "copy", t.win("work/src/design"), t.win("work/out")}, &out), 0) << out;
  // By hand from the algorithm: amp.sch, mine.slb and notes.txt are
  // selected (the workspace's files), sub\parts.slb joins as amp.sch's
  // dependency. Each is locked (source, then target) and scanned while it
  // is placed; the fourth scan step shows the progress count; then the
  // number of files, a CopyingFile each, the unlock pairs and the finish.
  std::vector<std::string> expected = {"BeginningCopy"};
  for (int i = 0; i < 4; ++i)
    for (const char* a : {"LockSourceFile", "LockTargetFile", "ScanningDependencies"}) expected.push_back(a);
  expected.push_back("NumberOfFilesToProcess");
  expected.push_back("NumberOfFilesToProcess");
  for (int i = 0; i < 4; ++i) expected.push_back("CopyingFile");
  for (int i = 0; i < 4; ++i)
    for (const char* a : {"UnlockSourceFile", "UnlockTargetFile"}) expected.push_back(a);
  expected.push_back("FinishedCopy");
  std::vector<std::string> actions = Actions(out);
  // Scans may tell which library they search; that is not the copy's.
  actions.erase(std::remove(actions.begin(), actions.end(), "SearchingLibrary"), actions.end());
  EXPECT_EQ(actions, expected) << out;
  const std::string src = t.win("work/src/design"), dst = t.win("work/out");
  EXPECT_EQ(Lines(out)[0], "BeginningCopy\tBeginning copy operation - 'Include workspace dependencies only'");
  EXPECT_TRUE(HasLine(out, "LockSourceFile\tLocking source file 'amp.sch' in '" + src + "\\'")) << out;
  EXPECT_TRUE(HasLine(out, "LockTargetFile\tLocking target file 'parts.slb' in '" + dst + "\\sub\\'")) << out;
  EXPECT_TRUE(HasLine(out, "NumberOfFilesToProcess\tProcessing file 4 of 80")) << out;
  EXPECT_TRUE(HasLine(out, "NumberOfFilesToProcess\tProcessing file 0 of 4")) << out;
  EXPECT_TRUE(HasLine(out, "CopyingFile\tCopying 'notes.txt' to '" + dst + "\\'")) << out;
  EXPECT_EQ(Lines(out).back(), "FinishedCopy\tFinished copy operation to '" + dst + "'");
}

TEST(CopyOperationQuestions, SecondFileOfTheSameNameIsAskedAbout) {
  struct Case {
    const char* answers;  // to the OtherFileGoingHere questions, in order
    const char* e2Target;  // where the second e.slb went ("" for nowhere)
    const char* e2Reference;  // amp.sch's line for ..\e2\e
    int questions;
  } cases[] = {
      // Overwrite with another file placed there asks again; Keep leaves
      // e2 uncopied and points its reference at the first one's copy.
      {"--answer=OtherFileGoingHere:1=Overwrite --answer=OtherFileGoingHere:2=Keep", "", "\"e\"  [.slb]", 2},
      // Rename to a name without extension: new.slb beside the other.
      {"--answer=OtherFileGoingHere:1=Rename:new", "new.slb", "\"new\"  [.slb]", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    TestDir t;
    Fixture(t);
    std::vector<std::string> argv = {Tool(), "copy", "--localize=global"};
    std::istringstream answers(c.answers);
    for (std::string a; answers >> a;) argv.push_back(a);
    argv.push_back(t.win("work/src/design"));
    argv.push_back(t.win("work/out"));
    std::string out;
    ASSERT_EQ(RunCapture(argv, &out), 0) << out;
    EXPECT_EQ(Count(Actions(out), "OtherFileGoingHere"), c.questions) << out;
    // The question names both files and the target.
    EXPECT_TRUE(HasLine(out, "OtherFileGoingHere\tThis operation is trying to copy both '" + t.win("work/src/e1") +
                                 "\\e.slb' and '" + t.win("work/src/e2") + "\\e.slb' to 'e.slb' in '" +
                                 t.win("work/out") + "\\'" + (std::string(c.answers).find("Rename") != std::string::npos
                                                                  ? "\t-> Rename new"
                                                                  : "\t-> Overwrite")))
        << out;
    EXPECT_EQ(t.read("work/out/e.slb"), t.read("work/src/e1/e.slb"));
    if (*c.e2Target) {
      EXPECT_EQ(t.read(std::string("work/out/") + c.e2Target), t.read("work/src/e2/e.slb"));
    }
    const std::vector<std::string> amp = Lines(t.read("work/out/amp.sch"));
    ASSERT_GE(amp.size(), 8u);
    EXPECT_EQ(amp[6], "\"e\"  [.slb]");
    EXPECT_EQ(amp[7], c.e2Reference);
  }
}

TEST(CopyOperationQuestions, ExistingTargetIsOverwrittenOnlyWhenAnswered) {
  TestDir t;
  Fixture(t);
  t.write("work/out/notes.txt", "older notes");
  std::string out;
  // The default answer (Okay) keeps the file there.
  ASSERT_EQ(RunCapture({Tool(), "copy", t.win("work/src/design"), t.win("work/out")}, &out), 0) << out;
  EXPECT_TRUE(HasLine(out, "FileExistsAtDestination\tA file named 'notes.txt' already exists in '" +
                               t.win("work/out") + "\\'."))
      << out;
  EXPECT_EQ(t.read("work/out/notes.txt"), "older notes");
  // Overwrite: the read-only copy is replaced, after OverwritingFile.
  fs::permissions(t.host("work/out/notes.txt"), fs::perms::owner_read);
  ASSERT_EQ(RunCapture({Tool(), "copy", "--answer=FileExistsAtDestination:*=Overwrite", t.win("work/src/design"),
                        t.win("work/out")},
                       &out),
            0)
      << out;
  EXPECT_TRUE(HasLine(out, "OverwritingFile\tOverwriting 'notes.txt' in '" + t.win("work/out") + "\\'")) << out;
  EXPECT_EQ(t.read("work/out/notes.txt"), "bench notes\r\n");
}

TEST(CopyOperationCancel, CancelAtTheThirdSourceLock) {
  TestDir t;
  Fixture(t);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "copy", "--answer=LockSourceFile:3=Cancel", t.win("work/src/design"),
                        t.win("work/out")},
                       &out),
            0)
      << out;
  // By hand: two files were locked (source and target) when the third
  // source lock is refused; the cancel unlocks those two, nothing is
  // copied, the count shows no files, and the finish follows.
  std::vector<std::string> actions = Actions(out);
  actions.erase(std::remove(actions.begin(), actions.end(), "SearchingLibrary"), actions.end());
  const std::vector<std::string> expected = {
      "BeginningCopy",    "LockSourceFile",   "LockTargetFile",   "ScanningDependencies",
      "LockSourceFile",   "LockTargetFile",   "ScanningDependencies", "LockSourceFile",
      "UnlockSourceFile", "UnlockTargetFile", "UnlockSourceFile", "UnlockTargetFile",
      "NumberOfFilesToProcess", "FinishedCopy"};
  EXPECT_EQ(actions, expected) << out;
  EXPECT_TRUE(HasLine(out, "NumberOfFilesToProcess\tProcessing file 0 of 0")) << out;
  EXPECT_FALSE(t.exists("work/out/amp.sch"));
}

TEST(CopyOperationReports, NothingSelectedCopiesNothing) {
  TestDir t;
  fs::create_directories(t.host("work/ws"));
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "copy", t.win("work/ws"), t.win("work/out")}, &out), 0) << out;
  const std::vector<std::string> expected = {
      "BeginningCopy\tBeginning copy operation - 'Include workspace dependencies only'",
      "NumberOfFilesToProcess\tProcessing file 0 of 0",
      "FinishedCopy\tFinished copy operation to '" + t.win("work/out") + "'"};
  EXPECT_EQ(Lines(out), expected);
  EXPECT_TRUE(fs::is_empty(t.host("work/out")));
}

TEST(CopyOperationCancel, UncreatableDestinationCopiesNothing) {
  TestDir t;
  Fixture(t);
  t.write("work/plain", "a file where the destination's parent must be");
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "copy", t.win("work/src/design"), t.win("work/plain/out")}, &out), 0) << out;
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 3u) << out;
  EXPECT_EQ(lines[1], "CannotAccessDir\tCannot access destination workspace '" + t.win("work/plain/out") + "\\'");
  EXPECT_EQ(lines[2], "FinishedCopy\tFinished copy operation to '" + t.win("work/plain/out") + "'");
  EXPECT_EQ(t.read("work/plain"), "a file where the destination's parent must be");
  // No destination at all is one that cannot be accessed (never the root).
  ASSERT_EQ(RunCapture({Tool(), "copy", t.win("work/src/design"), ""}, &out), 0) << out;
  EXPECT_EQ(Lines(out)[1], "CannotAccessDir\tCannot access destination workspace ''");
  EXPECT_EQ(Lines(out).size(), 3u) << out;
}

TEST(CopyOperationQuestions, TargetsTooLongAreAskedAboutAndSkipped) {
  TestDir t;
  t.write("work/ws/a.t", "short");
  t.write("work/ws/abcdefghij.txt", "long");
  // A destination whose path leaves room for "\a.t" within 258
  // characters but not for "\abcdefghij.txt".
  const std::string base = t.win("work") + "\\";
  const std::string destination = t.win("work/" + std::string(258 - 4 - base.size(), 'd'));
  ASSERT_EQ(destination.size() + 4, 258u);
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "copy", t.win("work/ws"), destination}, &out), 0) << out;
  EXPECT_TRUE(HasLine(out, "FilenameTooLong\tThe filename 'abcdefghij.txt' is too long for the target directory"))
      << out;
  EXPECT_EQ(Count(Actions(out), "FilenameTooLong"), 1) << out;
  const std::string hostDestination = "work/" + std::string(258 - 4 - base.size(), 'd');
  EXPECT_EQ(t.read(hostDestination + "/a.t"), "short");
  EXPECT_FALSE(t.exists(hostDestination + "/abcdefghij.txt"));
}

// Counts the reports of a copy run in this process; answers Cancel to the
// n-th report of one action.
class Counter : public callBack {
 public:
  void report(callBackRecord& r) override {
    const int a = r.action.value();
    if (a == cancelAction && ++seen == cancelAt) r.answer = DME_callBackStatus::Cancel;
    actions.push_back(a);
  }
  std::vector<int> actions;
  int cancelAction = -1, cancelAt = 0, seen = 0;
};

TEST(CopyOperationInProcess, CancelHoldsAndTheSourceGainsNoItemsOfTheCopy) {
  TestDir t;
  Fixture(t);
  SetIniFileContext(t.win("windows/kstv.ini").c_str(), nullptr);
  {
    DesignWorkspace ws(pathstring(t.win("work/src/design").c_str()));
    ws.refresh();
    ws.selectWorkspaceFileItems();
    Counter cb;
    operationOptions options;
    options.localize = DME_localizeEnum::IncludeGlobal;
    {
      IFOcopy copy(cb, t.win("work/out").c_str(), options, &ws);
      copy.run();
      EXPECT_EQ(copy.isCancelled(), 0);
    }
    EXPECT_EQ(cb.actions.back(), DME_callBackAction::FinishedCopy);
    // The copy's fix-ups attach the libraries they read, never the copies
    // they write: no item of the workspace lies in the destination.
    for (const DesignFileItem* item : ws.getLibraryItems())
      EXPECT_EQ(item->fullPathString().isInDirectory(t.win("work/out").c_str()), 0) << item->getPath();
    for (const DesignFileItem* item : ws.getItems())
      EXPECT_EQ(item->fullPathString().isInDirectory(t.win("work/out").c_str()), 0) << item->getPath();

    // A Cancel to the second CopyingFile: cancelled from then on, one
    // file copied, and a second cancel repeats no unlocks.
    Counter stop;
    stop.cancelAction = DME_callBackAction::CopyingFile;
    stop.cancelAt = 2;
    {
      IFOcopy copy(stop, t.win("work/again").c_str(), options, &ws);
      copy.run();
      EXPECT_EQ(copy.isCancelled(), 1);
      const size_t before = stop.actions.size();
      copy.cancel();
      EXPECT_EQ(stop.actions.size(), before);
    }
    EXPECT_EQ(std::count(stop.actions.begin(), stop.actions.end(), DME_callBackAction::CopyingFile), 2);
    int copied = 0;
    for (const auto& e : fs::recursive_directory_iterator(t.host("work/again"))) copied += e.is_regular_file();
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(stop.actions.back(), DME_callBackAction::FinishedCopy);
  }
  RemoveIniFileContext();
}

TEST(ScanFunctionObjectReports, MissingSymbolOncePerScanAndCancelHolds) {
  struct Messages : callBack {
    void report(callBackRecord& r) override {
      texts.push_back(r.message);
      if (cancelNext) r.answer = DME_callBackStatus::Cancel;
    }
    std::vector<std::string> texts;
    bool cancelNext = false;
  } cb;
  IFOscanDependencies scan(&cb, nullptr);
  // The texts by hand from the format messages: %9 the symbol, %1 the
  // library's name (none here).
  EXPECT_EQ(scan.reportLibraryProblem(DME_callBackAction::CannotFindSymbol, "abc", nullptr), 0);
  EXPECT_EQ(scan.reportLibraryProblem(DME_callBackAction::CannotFindSymbol, "ABC", nullptr), 0);
  EXPECT_EQ(cb.texts, std::vector<std::string>{"Cannot Find Symbol 'abc' in ''"});
  // Nothing is sent for the invalid action; its answer is the last one's.
  EXPECT_EQ(scan.reportLibraryProblem(53, "x", nullptr), 0);
  EXPECT_EQ(scan.reportLibraryProblem(99, "x", nullptr), 0);
  EXPECT_EQ(cb.texts.size(), 1u);
  cb.cancelNext = true;
  EXPECT_EQ(scan.reportLibraryProblem(DME_callBackAction::LibraryMayBeCorrupt, "lib.slb", nullptr), 1);
  EXPECT_EQ(cb.texts.back(), "Library File 'lib.slb' May Be Corrupt");
  cb.cancelNext = false;
  EXPECT_EQ(scan.reportLibraryProblem(53, "x", nullptr), 1);
  // A notice without a file: empty texts for %1, %2, %5 and %6.
  scan.issueReport(DME_callBackAction::SearchingLibrary, nullptr, nullptr);
  EXPECT_EQ(cb.texts.back(), "Searching Library ''");
}

TEST(CopyOperationText, InsertsExpandOnce) {
  const char* const inserts[9] = {"a%2b", "D", "", "", "", "", "7", "80", "100%"};
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"Copying '%1' in '%2'", "Copying 'a%2b' in 'D'"},  // an insert's '%' stays
      {"Processing file %7 of %8", "Processing file 7 of 80"},
      {"%9 done, %% left, %x and %0 as written, %", "100% done, % left, %x and %0 as written, %"},
      {"%3%4", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandInserts(c.format, inserts), c.text) << c.format;
  EXPECT_EQ(ExpandInserts(nullptr, inserts), "");
}

TEST(CopyOperationText, NamesAreNotedOnceWhateverTheirCase) {
  struct Names : InternalFunctionObject {
    int resolveReference(pathstring&, int, int) override { return 1; }
    size_t count() const { return handledNames.size(); }
  } names;
  EXPECT_EQ(names.noteName("abc"), 0);
  EXPECT_EQ(names.noteName("ABC"), 1);
  EXPECT_EQ(names.noteName(nullptr), 0);
  EXPECT_EQ(names.noteName(""), 1);
  EXPECT_EQ(names.count(), 2u);
}


// When a copy ends, the source keeps the items of its own files and of the
// files they reach, and loses the ones nothing reaches any more.
TEST(CopyOperationInProcess, FinishDropsItemsNoWorkspaceFileReaches) {
  TestDir t;
  Fixture(t);
  SetIniFileContext(t.win("windows/kstv.ini").c_str(), nullptr);
  {
    DesignWorkspace ws(pathstring(t.win("work/src/design").c_str()));
    ws.refresh();
    ws.selectWorkspaceFileItems();
    std::vector<std::string> own;
    for (const DesignFileItem* item : ws.getItems()) own.push_back(item->getPath());
    // stray/x.txt is named by no file of the design; lib/a.slb is named by
    // amp.sch ("..\\lib\\a"  [.slb]) and reached by the copy.
    t.write("work/src/stray/x.txt", "nobody names me");
    const std::string stray = t.win("work/src/stray/x.txt");
    ASSERT_NE(ws.getOrCreateFileItem(stray.c_str(), nullptr), nullptr);
    Counter cb;
    operationOptions options;
    options.localize = DME_localizeEnum::IncludeGlobal;
    { IFOcopy(cb, t.win("work/out").c_str(), options, &ws).run(); }
    EXPECT_EQ(cb.actions.back(), DME_callBackAction::FinishedCopy);
    EXPECT_EQ(ws.findFileItem(stray.c_str()), nullptr);
    for (const std::string& path : own) EXPECT_NE(ws.findFileItem(path.c_str()), nullptr) << path;
    EXPECT_NE(ws.findFileItem(t.win("work/src/lib/a.slb").c_str()), nullptr);
  }
  RemoveIniFileContext();
}

}  // namespace copy_operation_test
}  // namespace
