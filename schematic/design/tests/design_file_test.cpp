// The design file: the header reader over a table of headers, the save road
// (blocks copied unparsed, new file beside the old, backups, autosave
// copies), copies and new files. Expected offsets and stamps are worked out
// by hand or by the independent reader schhdr.py and stampsum.py.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/settings.h"
#include "platform/kernel/files.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/design_file.h"
#include "schematic/design/design_seams.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/design/xref_table.h"
#include "schematic/library/page_index.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/sheets/page.h"
#include "schematic/libfiles/library_list.h"
#include "quenta/tests/hub_peer.h"
#include "schematic/objects/tests/support/keeping_reporter.h"

namespace {
namespace design_file_test {

namespace fs = std::filesystem;
using kstv::testing::TestDir;

// Keeps every reported text (the code's text, a blank and the detail).
class KeepingReporter : public CKeepingReporter {
 public:
  KeepingReporter() : CKeepingReporter(SetDesignFileReporter) {}
};

// Two blocks of 100 and 250 bytes, each beginning "*page".
std::string Block(int number, size_t size) {
  std::string b = "*page " + std::to_string(number) + "\n";
  while (b.size() + 8 < size) b += "w 1 2 3\n";
  b += std::string(size - b.size() - 1, 'x') + "\n";
  return b;
}

const char kHeaderHead[] =
    "*version 8.0 0\n"
    "lib \"x.slb\" 1\n"
    "u 17\n"
    "U? 3\n";

std::string Design(const std::string& sections) {
  return kHeaderHead + sections + Block(1, 100) + Block(2, 250);
}

const char kFullSections[] =
    "@libraries\n"
    "@analysis\n"
    ".TRAN 1 0 0 0\n"
    "+0 1n\n"
    "+1 1u\n"
    "@targets\n"
    "t 1;23: a 0 u 13 0 0 0 hln 100 COST=5\n"
    "@attributes\n"
    "a TITLE=Demo  design\n"
    "@translators\n"
    "a PCB=layout\n"
    "@setup\n"
    "unconnectedPins 1\n"
    "@index\n"
    "pageloc 1 0 100 Power\n"
    "pageloc 2 100 250 Main logic\n"
    "@status\n"
    "c 01:02:03:04:05:06;0\n";

struct Fixture {
  TestDir dir;
  KeepingReporter reporter;
  std::string Win(const std::string& rel) const { return dir.win("work/" + rel); }
  CPathName Path(const std::string& rel) const { return CPathName(Win(rel).c_str()); }
};

TEST(DesignHeader, TableOfHeaders) {
  const struct {
    const char* what;
    std::string sections;
    int code;
    const char* section;  // the section named in the last report, or null
    size_t reports = 1;   // how many reports there are
  } cases[] = {
      {"all sections", kFullSections, 0, nullptr},
      {"only the required ones", "@attributes\n@index\npageloc 1 0 100\npageloc 2 100 250\n@status\n", 0, nullptr},
      {"no @attributes", "@index\npageloc 1 0 100\n@status\n", 2801, "@attributes"},
      {"no @index", "@attributes\n@status\n", 2801, "@index"},
      {"no @status", "@attributes\n@index\npageloc 1 0 100\n", 2801, "@index"},
      {"sections out of order", "@attributes\n@index\n@setup\n@status\n", 2801, "@status"},
      {"negative offset", "@attributes\n@index\npageloc 1 -5 100\n@status\n", 2801, "@index"},
      {"negative length", "@attributes\n@index\npageloc 1 0 -100\n@status\n", 2801, "@index"},
      {"two numbers", "@attributes\n@index\npageloc 1 0\n@status\n", 2801, "@index"},
      {"not a pageloc line", "@attributes\n@index\npage 1 0 100\n@status\n", 2801, "@index"},
      {"attribute without '='", "@attributes\na TITLE\n@index\n@status\n", 2801, "@attributes"},
      // The extraction settings' own report comes first.
      {"@sendrik running to the end of the file", "@sendrik\nmode=list\n", 2801, "@sendrik", 2},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.dir.write("work/d.sch", Design(c.sections));
    CDesignFile design;
    EXPECT_EQ(design.Read(f.Path("d.sch")), c.code) << c.what;
    if (c.section == nullptr) {
      EXPECT_TRUE(f.reporter.texts.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(f.reporter.texts.size(), c.reports) << c.what;
    const std::string expected = std::string("Invalid format  in ") + c.section + " section in file " + f.Win("d.sch");
    EXPECT_EQ(f.reporter.texts.back().substr(0, expected.size()), expected) << c.what;
  }
}

TEST(DesignHeader, ReadsEverySection) {
  Fixture f;
  f.dir.write("work/d.sch", Design(kFullSections));
  CDesignFile design;
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  EXPECT_EQ(design.Design().nextObjectId, 17UL);
  CSchematic& read = design.Design();
  ASSERT_NE(read.analyses, nullptr);
  EXPECT_EQ(read.analyses->tran.enabled, 1);
  EXPECT_EQ(read.analyses->tran.texts[CTranAnalysis::kPrintStep], "1n");
  EXPECT_EQ(read.analyses->tran.texts[CTranAnalysis::kFinalTime], "1u");
  ASSERT_EQ(read.targets->GetCount(), 1);
  const auto* cost = static_cast<CTarget*>(read.targets->GetHead()->data);
  EXPECT_STREQ(cost->path, "1;23:");
  EXPECT_STREQ(cost->name, "COST");
  EXPECT_STREQ(cost->value, "5");
  EXPECT_TRUE(cost->flags & TARGET_NOT_IN_FILE) << "a record read is the design's";
  ASSERT_EQ(read.designAttributes.GetCount(), 1);
  EXPECT_STREQ(read.designAttributes.Find("TITLE")->value, "Demo  design");
  ASSERT_NE(read.translators.Find("PCB"), nullptr);
  EXPECT_STREQ(read.translators.Find("PCB")->value, "layout");
  EXPECT_EQ(design.Design().setupFlags, 1U + 8U + 16U);
  ASSERT_EQ(read.statusRecords.GetCount(), 1);
  const auto* change = static_cast<CStatusRecord*>(read.statusRecords.GetHead()->data);
  EXPECT_EQ(change->kind, 'c');
  // The design's state follows its status records: the change time is the
  // 'c' record's.
  EXPECT_EQ(read.changeTime, change->time);
  // Header: the head (14 + 14 + 5 + 5 bytes) and the sections.
  const long header = static_cast<long>(std::strlen(kHeaderHead) + std::strlen(kFullSections));
  EXPECT_EQ(design.Design().headerLength, header);
  ASSERT_EQ(design.Design().pageIndex.GetCount(), 2);
  auto* first = static_cast<CPageLoc*>(design.Design().pageIndex.GetHead()->data);
  auto* second = static_cast<CPageLoc*>(design.Design().pageIndex.GetHead()->next->data);
  EXPECT_EQ(first->offset, header);
  EXPECT_EQ(second->offset, header + 100);
  EXPECT_STREQ(second->title, "Main logic");
  EXPECT_EQ(first->stream, design.GetFile());
}

TEST(DesignHeader, LineRulesVersionsAndSetupKeys) {
  Fixture f;
  // '#' lines anywhere outside "@analysis", a title-less pageloc, a newer
  // version, CRLF line ends, an unknown "@setup" key.
  f.dir.write("work/d.sch",
              "*version 9.2 0\r\n# note\r\nu 5\r\n# note\r\n@attributes\r\n#\r\n@setup\r\n"
              "connectViaLabel 0\r\nsomethingElse 1\r\n@index\r\npageloc 1 0 100\r\n# note\r\n@status\r\n" +
                  Block(1, 100));
  CDesignFile design;
  design.Design().setupFlags = 24 | SETUP_CONNECT_VIA_LABEL;  // ConnectLabels on
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  EXPECT_EQ(design.Design().setupFlags, 24U);
  ASSERT_EQ(design.Design().pageIndex.GetCount(), 1);
  EXPECT_STREQ(static_cast<CPageLoc*>(design.Design().pageIndex.GetHead()->data)->title, "");
  ASSERT_EQ(f.reporter.texts.size(), 1U);
  EXPECT_EQ(f.reporter.texts[0],
            "This schematic was created with a newer version of Tornvik. "
            "Current version is 8.0, schematic last modified by version 9.2");
  EXPECT_EQ(design.Design().versionMajor, 9);
}

TEST(DesignHeader, AChildReadsButDropsTheExtractionSection) {
  Fixture f;
  f.dir.write("work/d.sch", Design("@sendrik\nmode=list\nmaxcond=12\n@attributes\n@index\npageloc 1 0 100\n"
                                   "pageloc 2 100 250\n@status\n"));
  CDesignFile child(false);
  ASSERT_EQ(child.Read(f.Path("d.sch")), 0);
  ASSERT_EQ(child.Save(f.Path("c.sch")), 0);
  EXPECT_EQ(f.dir.read("work/c.sch").find("@sendrik"), std::string::npos);
  CDesignFile top;
  ASSERT_EQ(top.Read(f.Path("d.sch")), 0);
  ASSERT_EQ(top.Save(f.Path("t.sch")), 0);
  EXPECT_NE(f.dir.read("work/t.sch").find("@libraries\n@analysis\n@sendrik\nmode=list\nmaxcond=12\n@targets\n"), std::string::npos);
}

// A section line that cannot be taken is reported once, with its text, as
// an error; the design still loads, the option at its default.
TEST(DesignHeader, ABadExtractionLineIsReportedAndTheDesignLoads) {
  Fixture f;
  f.dir.write("work/d.sch", Design("@sendrik\nmaxcond=0\nmode=all\nZ\n@attributes\n@index\npageloc 1 0 100\n"
                                   "pageloc 2 100 250\n@status\n"));
  CDesignFile top;
  ASSERT_EQ(top.Read(f.Path("d.sch")), 0);
  ASSERT_EQ(f.reporter.texts.size(), 1U);
  EXPECT_EQ(f.reporter.texts[0], "Incorrect setting(s) for parasitic extraction, using default(s) in @sendrik "
                                 "section in file " + f.Win("d.sch") + ", line:'maxcond=0'");
  EXPECT_EQ(top.Design().extractionSettings->maxcond, 8);
  EXPECT_EQ(top.Design().extractionSettings->mode, "all");
}

// The net aliases beside a top-level design are read into its alias table,
// emptied first; an empty ".als" leaves the table empty and a child design
// reads none.
TEST(DesignHeader, TheAliasesBesideTheDesignAreReadIntoItsTable) {
  Fixture f;
  const std::string sections = "@attributes\n@index\npageloc 1 0 100\npageloc 2 100 250\n@status\n";
  f.dir.write("work/d.sch", Design(sections));
  f.dir.write("work/d.als", ".ALIASES\n_    _(N1=5)\n.ENDALIASES\n");
  f.dir.write("work/e.sch", Design(sections));
  f.dir.write("work/e.als", "");
  char node[32];
  CDesignFile design;
  design.Design().aliasTable->AddLines("_    _(OLD=1)");
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  EXPECT_EQ(design.Design().aliasTable->Lines(), std::vector<std::string>{"_    _(N1=5)"});
  EXPECT_STREQ(design.Design().aliasTable->FindNetNode("N1", node, sizeof node), "5");
  EXPECT_EQ(design.Design().aliasTable->FindNetNode("OLD", node, sizeof node), nullptr);
  CDesignFile empty;
  empty.Design().aliasTable->AddLines("_    _(OLD=1)");
  ASSERT_EQ(empty.Read(f.Path("e.sch")), 0);
  EXPECT_TRUE(empty.Design().aliasTable->Lines().empty());
  CDesignFile child(false);
  ASSERT_EQ(child.Read(f.Path("d.sch")), 0);
  EXPECT_TRUE(child.Design().aliasTable->Lines().empty());
}

TEST(DesignHeader, FileEndingAfterStatusRecordsFails) {
  Fixture f;
  f.dir.write("work/d.sch", std::string(kHeaderHead) + "@attributes\n@index\n@status\nc 01:02:03:04:05:06;0\n");
  CDesignFile design;
  EXPECT_EQ(design.Read(f.Path("d.sch")), 2801);
  ASSERT_EQ(f.reporter.texts.size(), 1U);
  EXPECT_NE(f.reporter.texts[0].find("in @status section"), std::string::npos);
  EXPECT_EQ(CDesignFile().Read(CPathName()), 2801);  // empty path, not reported
  EXPECT_EQ(f.reporter.texts.size(), 1U);
}

// The page file of a page written since the design was read.
CPageLoc* AddPageFile(const Fixture& f, CDesignFile* design, int number, const std::string& block) {
  f.dir.write("work/page" + std::to_string(number) + ".tmp", block);
  auto* loc = new CPageLoc(number, 0, static_cast<long>(block.size()), "new");
  loc->stream = new CManagedFile(f.Path("page" + std::to_string(number) + ".tmp"), "r+b");
  loc->ownsStream = 1;
  design->Design().pageIndex.AddTail(loc);
  return loc;
}

TEST(DesignSave, SameFileKeepsABackupWithTheOriginalTimes) {
  Fixture f;
  const std::string original = Design(kFullSections);
  f.dir.write("work/d.sch", original);
  f.dir.write("work/d.xrf", "1;23:\tU1:A\t7400\tDIP14\n");
  fs::create_directories(f.dir.host("work/bak"));
  ASSERT_EQ(kutime(f.Win("d.sch").c_str(), 1000000000, 1000000000), 0);
  g_backup.Set(f.Win("bak").c_str());
  {
    CDesignFile design;
    ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
    AddPageFile(f, &design, 3, Block(3, 60));
    ASSERT_EQ(design.Save(f.Path("d.sch")), 0);
    EXPECT_EQ(design.Design().fileState, 1);
    EXPECT_FALSE(f.dir.exists("work/page3.tmp"));  // dropped once the file is complete
    // The index points into the new file.
    auto* third = static_cast<CPageLoc*>(design.Design().pageIndex.GetTail()->data);
    EXPECT_EQ(third->stream, design.GetFile());
    EXPECT_EQ(third->offset, design.Design().headerLength + 350);
  }
  g_backup.Set("");
  EXPECT_EQ(f.dir.read("work/bak/d.sch"), original);
  // The cross-reference table backs up its own file beside it.
  EXPECT_EQ(f.dir.read("work/bak/d.xrf"), "1;23:\tU1:A\t7400\tDIP14\n");
  KStat st;
  ASSERT_EQ(kstat(f.Win("bak/d.sch").c_str(), &st), 0);
  EXPECT_EQ(st.mtime, 1000000000);
  const std::string saved = f.dir.read("work/d.sch");
  EXPECT_EQ(saved.substr(saved.size() - 410), Block(1, 100) + Block(2, 250) + Block(3, 60));
}

TEST(DesignSave, TheSavedFileKeepsItsPermissions) {
  // The new file is written under a private temporary name first; the
  // design must not come out readable by its owner alone.
  Fixture f;
  f.dir.write("work/d.sch", Design(kFullSections));
  fs::permissions(f.dir.host("work/d.sch"), fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::others_read);
  CDesignFile design;
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  ASSERT_EQ(design.Save(f.Path("d.sch")), 0);
  EXPECT_EQ(fs::status(f.dir.host("work/d.sch")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// Refuses the named files; records what was asked.
class RecordingServices : public IDesignFileServices {
 public:
  int RequestFile(const char* path) override {
    requested.push_back(path);
    for (const std::string& r : refused)
      if (r == path) return 2870;
    return 0;
  }
  void ReleaseFile(const char* path) override { released.push_back(path); }
  int IsPageModified(const CPageLoc* loc) override { return loc->pageNumber == modifiedPage; }
  int WritePage(CPageLoc* loc, CManagedFile* out, long* length) override {
    if (!pageWriterWorks) return 2869;
    const std::string b = Block(loc->pageNumber, 40);
    *length = static_cast<long>(b.size());
    return out->Write(b.data(), 1, b.size());
  }
  void ShowWarning(int code, const char* more) override {
    warnings.push_back(std::to_string(code) + " " + (more ? more : ""));
  }
  std::vector<std::string> refused, requested, released, warnings;
  int modifiedPage = 0;
  bool pageWriterWorks = true;
};

TEST(DesignSave, NewNameMovesTheDesignAndDropsTheAutosaveCopies) {
  Fixture f;
  f.dir.write("work/d.sch", Design(kFullSections));
  f.dir.write("work/d.xrf", "/1/23\tU1:A\t7400\tDIP14\n");
  RecordingServices services;
  CDesignFile design;
  design.SetServices(&services);
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  design.Design().autosaveDirty = 1;
  ASSERT_EQ(design.Autosave(".scv", ".xrv", 0), 0);
  EXPECT_EQ(design.Design().autosaveDirty, 0);
  ASSERT_TRUE(f.dir.exists("work/d.scv"));
  ASSERT_TRUE(f.dir.exists("work/d.xrv"));
  // The copy of the design's cross-reference table; the table's own file
  // stays the design's.
  EXPECT_EQ(f.dir.read("work/d.xrv"), "/1/23\tU1:A\t7400\tDIP14\n");
  EXPECT_EQ(PathCompare(design.Design().xrefTable->GetPath().GetFullPath(), f.Win("d.xrf").c_str()), 0);
  // The copy is a design of its own with the same blocks.
  {
    CDesignFile copy;
    ASSERT_EQ(copy.Read(f.Path("d.scv")), 0);
    EXPECT_EQ(copy.Design().pageIndex.GetCount(), 2);
  }
  ASSERT_EQ(design.Save(f.Path("moved")), 0);  // ".sch" added
  EXPECT_TRUE(f.dir.exists("work/moved.sch"));
  EXPECT_EQ(f.dir.read("work/moved.xrf"), "/1/23\tU1:A\t7400\tDIP14\n");
  EXPECT_FALSE(f.dir.exists("work/d.scv"));
  EXPECT_FALSE(f.dir.exists("work/d.xrv"));
  EXPECT_TRUE(design.Design().autosaveName.empty());
  EXPECT_EQ(f.dir.read("work/d.sch"), Design(kFullSections));  // the old file stays
  EXPECT_EQ(PathCompare(design.GetPath().GetFullPath(), f.Win("moved.sch").c_str()), 0);
}

TEST(DesignSave, FailuresLeaveEverythingAsItWas) {
  Fixture f;
  const std::string original = Design(kFullSections);
  f.dir.write("work/d.sch", original);
  f.dir.write("work/ro.sch", "keep");
  ASSERT_TRUE(SetFileAttributes(f.Win("ro.sch").c_str(), FILE_ATTRIBUTE_READONLY));
  CDesignFile design;
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  CPageLoc* added = AddPageFile(f, &design, 3, Block(3, 60));
  design.Design().autosaveDirty = 1;
  const int32_t firstOffset = static_cast<CPageLoc*>(design.Design().pageIndex.GetHead()->data)->offset;

  EXPECT_EQ(design.Save(f.Path("ro.sch")), 2804);  // read-only target
  EXPECT_EQ(f.dir.read("work/ro.sch"), "keep");
  EXPECT_EQ(design.Save(CPathName()), 2804);
  // No directory for the new file: the spool was made, the save fails late.
  EXPECT_NE(design.Save(f.Path("nodir/x.sch")), 0);
  EXPECT_EQ(design.Design().autosaveDirty, 1);
  EXPECT_TRUE(f.dir.exists("work/page3.tmp"));  // the page file is kept
  EXPECT_EQ(added->ownsStream, 1);
  EXPECT_EQ(static_cast<CPageLoc*>(design.Design().pageIndex.GetHead()->data)->offset, firstOffset);
  EXPECT_EQ(f.dir.read("work/d.sch"), original);
  // The design still saves afterwards, the added page included.
  ASSERT_EQ(design.Save(f.Path("d.sch")), 0);
  const std::string saved = f.dir.read("work/d.sch");
  EXPECT_EQ(saved.substr(saved.size() - 410), Block(1, 100) + Block(2, 250) + Block(3, 60));
  for (const auto& e : fs::directory_iterator(f.dir.host("work")))
    EXPECT_EQ(e.path().filename().string().rfind("sch", 0), std::string::npos) << e.path();
}

TEST(DesignSave, BlockPastTheEndFailsTheSave) {
  Fixture f;
  const std::string text = std::string(kHeaderHead) + "@attributes\n@index\npageloc 1 0 100\npageloc 2 100 900\n@status\n" +
                           Block(1, 100) + Block(2, 250);
  f.dir.write("work/d.sch", text);
  CDesignFile design;
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);  // blocks are not read yet
  EXPECT_NE(design.Save(f.Path("d.sch")), 0);
  EXPECT_NE(design.Save(f.Path("other.sch")), 0);
  EXPECT_EQ(f.dir.read("work/d.sch"), text);
  EXPECT_FALSE(f.dir.exists("work/other.sch"));
}

TEST(DesignSave, FailedBackupAnswers2810AndNamesTheCopy) {
  Fixture f;
  const std::string original = Design(kFullSections);
  f.dir.write("work/d.sch", original);
  // Neither the BACKUP setting's directory nor the working one can be used.
  fs::create_directories(f.dir.host("work/BACKUP"));
  ASSERT_TRUE(SetFileAttributes(f.Win("BACKUP").c_str(), FILE_ATTRIBUTE_READONLY));
  RecordingServices services;
  CDesignFile design;
  design.SetServices(&services);
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  design.Design().autosaveDirty = 1;
  EXPECT_EQ(design.Save(f.Path("d.sch")), 2810);
  EXPECT_EQ(design.Design().autosaveDirty, 1);
  EXPECT_EQ(f.dir.read("work/d.sch"), original);
  ASSERT_EQ(services.warnings.size(), 1U);
  const std::string copyName = services.warnings[0].substr(5);
  EXPECT_EQ(services.warnings[0].substr(0, 5), "2810 ");
  CDesignFile copy;
  ASSERT_EQ(copy.Read(CPathName(copyName.c_str())), 0);
  EXPECT_EQ(copy.Design().pageIndex.GetCount(), 2);
  copy.GetFile()->Close();
  PathDeleteFile(copyName.c_str());
}

TEST(DesignAutosave, ARefusedNameWritesNothing) {
  for (const char* refused : {"d.scv", "d.xrv"}) {
    Fixture f;
    f.dir.write("work/d.sch", Design(kFullSections));
    RecordingServices services;
    services.refused.push_back(f.Win(refused));
    CDesignFile design;
    design.SetServices(&services);
    ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
    EXPECT_EQ(design.Autosave(".scv", ".xrv", 1), 2870) << refused;
    EXPECT_FALSE(f.dir.exists("work/d.scv")) << refused;
    EXPECT_FALSE(f.dir.exists("work/d.xrv")) << refused;
    // Every name granted is handed back.
    EXPECT_EQ(services.released.size(), services.requested.size() - 1) << refused;
    EXPECT_EQ(design.Autosave(".scv", ".xrv", 0), 0) << refused;  // not dirty: nothing asked
  }
}

TEST(DesignCopy, ModifiedPagesAreWrittenAndTheDesignIsUnchanged) {
  Fixture f;
  f.dir.write("work/d.sch", Design(kFullSections));
  RecordingServices services;
  services.modifiedPage = 2;
  CDesignFile design;
  design.SetServices(&services);
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  const std::uint32_t stamp = design.Design().headerStamp;
  ASSERT_EQ(design.WriteCopy(f.Path("c.sch"), f.Path("c.xrf"), nullptr, nullptr), 0);
  EXPECT_EQ(design.Design().headerStamp, stamp);
  EXPECT_EQ(static_cast<CPageLoc*>(design.Design().pageIndex.GetTail()->data)->length, 250);
  CDesignFile copy;
  ASSERT_EQ(copy.Read(f.Path("c.sch")), 0);
  EXPECT_EQ(static_cast<CPageLoc*>(copy.Design().pageIndex.GetTail()->data)->length, 40);
  const std::string text = f.dir.read("work/c.sch");
  EXPECT_EQ(text.substr(text.size() - 140), Block(1, 100) + Block(2, 40));
}

// A copy whose write fails part-way (a file size limit above the 350 bytes
// of spooled blocks, below the copy) is refused and the older copy stays as
// it was, with nothing left beside it.
TEST(DesignCopy, ACopyThatFailsPartWayKeepsTheOlderCopy) {
  Fixture f;
  f.dir.write("work/d.sch", Design(kFullSections));
  f.dir.write("work/c.sch", "an older copy\n");
  RecordingServices services;
  CDesignFile design;
  design.SetServices(&services);
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  ASSERT_GT(f.dir.read("work/d.sch").size(), 400u);
  int rc = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(
      400, [&] { rc = design.WriteCopy(f.Path("c.sch"), f.Path("c.xrf"), nullptr, nullptr); }));
  EXPECT_NE(rc, 0);
  EXPECT_EQ(f.dir.read("work/c.sch"), "an older copy\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(f.dir.root() + "/work"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"c.sch", "d.sch"}));
}

// The header's occurrence records: what the file's "@targets" held (a
// user attribute and a well-known one with its display fields), a pending
// record that withdraws a value and one that adds a value. A save writes
// them merged, in the instance-path attribute's record form; a failed save
// leaves both lists as they were.
const char kTargetSections[] =
    "@targets\n"
    "t 1;23: a 0 u 13 0 0 0 hln 100 COST=5\n"
    "t 1;24: a 0 x 13 5 7 0 vrt 150 PKGREF=U7\n"
    "@attributes\n"
    "@index\n"
    "pageloc 1 0 100\n"
    "pageloc 2 100 250\n"
    "@status\n";

std::string TargetLines(const std::string& file) {
  const size_t from = file.find("@targets\n") + 9;
  return file.substr(from, file.find("@attributes") - from);
}

TEST(DesignTargets, RecordsReadMergeOnSaveAndWriteBack) {
  Fixture f;
  f.dir.write("work/d.sch", Design(kTargetSections));
  CDesignFile design;
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  CSchematic& d = design.Design();
  ASSERT_EQ(d.targets->GetCount(), 2);
  auto* cost = static_cast<CTarget*>(d.targets->GetHead()->data);
  auto* pkgref = static_cast<CTarget*>(d.targets->GetTail()->data);
  EXPECT_EQ(pkgref->index, kAttrPkgRef);
  EXPECT_TRUE(pkgref->flags & TARGET_WELL_KNOWN);
  // COST withdrawn, a new SWAP, a pending record withdrawn before a save.
  d.pendingTargets.AddTail(cost);
  cost->deleted = 1;
  auto* swap = new CTarget("1;25:", "SWAP", "1 2");
  d.AddPendingTarget(swap);
  auto* gone = new CTarget("1;26:", "SWAP", "3 4");
  gone->deleted = 1;
  d.pendingTargets.AddTail(gone);

  EXPECT_NE(design.Save(f.Path("nodir/x.sch")), 0);
  EXPECT_EQ(d.targets->GetCount(), 2);
  EXPECT_EQ(d.pendingTargets.GetCount(), 3);

  ASSERT_EQ(design.Save(f.Path("d.sch")), 0);
  // The record read keeps its letter, place and size; the new one is
  // written as a fresh instance attribute (SWAP is well known: letter 's',
  // shown in element 0 of 13, as its row of the attribute table gives).
  EXPECT_EQ(TargetLines(f.dir.read("work/d.sch")),
            "t 1;24: a 0 x 13 5 7 0 vrt 150 PKGREF=U7\n"
            "t 1;25: a 0 s 0:13 0 0 0 hln 100 SWAP=1 2\n");
  EXPECT_EQ(d.pendingTargets.GetCount(), 0);
  ASSERT_EQ(d.targets->GetCount(), 2);
  EXPECT_EQ(d.targets->GetTail()->data, swap);
  EXPECT_TRUE(swap->flags & TARGET_NOT_IN_FILE);

  // A record whose value changed is written with the new value.
  pkgref->SetValue("U8");
  ASSERT_EQ(design.Save(f.Path("d.sch")), 0);
  EXPECT_EQ(TargetLines(f.dir.read("work/d.sch")),
            "t 1;24: a 0 x 13 5 7 0 vrt 150 PKGREF=U8\n"
            "t 1;25: a 0 s 0:13 0 0 0 hln 100 SWAP=1 2\n");
  // And the file reads back to the same two records.
  CDesignFile back;
  ASSERT_EQ(back.Read(f.Path("d.sch")), 0);
  ASSERT_EQ(back.Design().targets->GetCount(), 2);
  EXPECT_STREQ(static_cast<CTarget*>(back.Design().targets->GetTail()->data)->value, "1 2");
}

// What a packaging run and an edit hand to the design, done twice on the
// design as saved: the second round finds the records the first one wrote
// and writes each of them once again. The packaging run sets values by
// well-known index (the file's PKGREF, a new GATE); the edit hands the
// file's COST record with a new value to the pending list. GATE's line
// takes the display fields of its row in the attribute table, which are
// those of SWAP's row (see RecordsReadMergeOnSaveAndWriteBack).
TEST(DesignTargets, ASecondRunWritesEachRecordOnce) {
  Fixture f;
  f.dir.write("work/d.sch", Design(kTargetSections));
  const std::string expected =
      "t 1;23: a 0 u 13 0 0 0 hln 100 COST=6\n"
      "t 1;24: a 0 x 13 5 7 0 vrt 150 PKGREF=U9\n"
      "t 1;24: a 0 s 0:13 0 0 0 hln 100 GATE=B\n";
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    CDesignFile design;
    ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
    CSchematic& d = design.Design();
    d.SetTargetByIndex("1;24:", kAttrPkgRef, "U9");
    d.SetTargetByIndex("1;24:", kAttrGate, "B");
    CTarget* cost = CTarget::FindByName(d.targets, "1;23:", "COST");
    ASSERT_NE(cost, nullptr);
    cost->SetValue("6");
    d.AddPendingTarget(cost);
    ASSERT_EQ(design.Save(f.Path("d.sch")), 0);
    EXPECT_EQ(TargetLines(f.dir.read("work/d.sch")), expected);
    EXPECT_EQ(d.targets->GetCount(), 3);
  }
}

// A record read from the file keeps its display fields when a page
// inserted before it moves it to the next page number.
TEST(DesignTargets, ARecordMovedToAnotherPageKeepsItsDisplayFields) {
  Fixture f;
  f.dir.write("work/d.sch", Design(kTargetSections));
  CDesignFile design;
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  CTargetList::ShiftPages(design.Design().targets, 1, 2, 1);
  ASSERT_EQ(design.Save(f.Path("d.sch")), 0);
  EXPECT_EQ(TargetLines(f.dir.read("work/d.sch")),
            "t 2;23: a 0 u 13 0 0 0 hln 100 COST=5\n"
            "t 2;24: a 0 x 13 5 7 0 vrt 150 PKGREF=U7\n");
}

TEST(DesignTargets, BadRecordsFailTheSectionAndOldPathsAreConverted) {
  Fixture f;
  f.dir.write("work/bad.sch", Design("@targets\nt 1;23:   \n@attributes\n@index\npageloc 1 0 100\n"
                                     "pageloc 2 100 250\n@status\n"));
  CDesignFile bad;
  EXPECT_EQ(bad.Read(f.Path("bad.sch")), 2801);
  ASSERT_EQ(f.reporter.texts.size(), 1U);
  EXPECT_NE(f.reporter.texts[0].find("in @targets section"), std::string::npos) << f.reporter.texts[0];

  // Before version 7 a path named a schematic by its file: converted on
  // reading, written in the quoted form.
  std::string old = Design("@targets\nt 1;42:lib\\amp.sch;2;17: a 0 u 13 0 0 0 hln 100 COST=5\n@attributes\n"
                           "@index\npageloc 1 0 100\npageloc 2 100 250\n@status\n");
  old.replace(0, std::strlen("*version 8.0"), "*version 6.0");
  f.dir.write("work/old.sch", old);
  // Its cross-reference file names the levels the same way.
  f.dir.write("work/old.xrf", "1;42:lib\\amp.sch;2;17: U1:A 7400 DIP14\n");
  CDesignFile design;
  ASSERT_EQ(design.Read(f.Path("old.sch")), 0);
  ASSERT_EQ(design.Design().targets->GetCount(), 1);
  EXPECT_STREQ(static_cast<CTarget*>(design.Design().targets->GetHead()->data)->path, "1;42:\"amp\";2;17:");
  ASSERT_EQ(design.Save(f.Path("new.sch")), 0);
  EXPECT_EQ(TargetLines(f.dir.read("work/new.sch")), "t 1;42:\"amp\";2;17: a 0 u 13 0 0 0 hln 100 COST=5\n");
  EXPECT_EQ(f.dir.read("work/new.xrf"), "1;42:\"amp\";2;17:\tU1:A\t7400\tDIP14\n");
}

// The autosave copy holds the records given for it after the design's own;
// its cross-reference copy takes the occurrence edits given for it, while
// the design's table keeps its entries.
TEST(DesignTargets, AutosaveCopiesTakeTheGivenRecordsAndEdits) {
  Fixture f;
  f.dir.write("work/d.sch", Design(kTargetSections));
  f.dir.write("work/d.xrf", "1;24:\tU7:A\t7400\tDIP14\n1;30:\tR1\tR\tAXIAL\n");
  CDesignFile design;
  ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
  CPtrDList extra;
  CTarget added("1;27:", "VALUE", "10k");
  extra.AddTail(&added);
  CPtrDList edits;
  CTarget gate("1;24:", "GATE", "B");
  CTarget ref("1;24:", "PKGREF", "U9");
  CTarget part("1;30:", "COMPONENT", "RES");
  CTarget withdrawn("1;30:", "PKGREF", "R2");
  withdrawn.deleted = 1;
  for (CTarget* t : {&gate, &ref, &part, &withdrawn}) edits.AddTail(t);
  ASSERT_EQ(design.Autosave(".scv", ".xrv", 1, &extra, &edits), 0);
  EXPECT_EQ(TargetLines(f.dir.read("work/d.scv")),
            "t 1;23: a 0 u 13 0 0 0 hln 100 COST=5\n"
            "t 1;24: a 0 x 13 5 7 0 vrt 150 PKGREF=U7\n"
            "t 1;27: a 0 u 13 0 0 0 hln 100 VALUE=10k\n");
  EXPECT_EQ(f.dir.read("work/d.xrv"), "1;24:\tU9:B\t7400\tDIP14\n1;30:\tR1:\tRES\tAXIAL\n");
  std::string path;
  ASSERT_EQ(design.Design().xrefTable->FindByReference("U7A", &path), 0);
  EXPECT_EQ(path, "1;24:");
  // Applied to the table itself, the edits change its entries.
  design.Design().xrefTable->ApplyAttributeChanges(&edits);
  ASSERT_EQ(design.Design().xrefTable->FindByReference("U9B", &path), 0);
  extra.RemoveAll();
  edits.RemoveAll();
}

// A design shown as an instance of a block autosaves its parent: the
// parent's copy carries the records of the instance's modified pages, its
// cross-reference copy their edits.
TEST(DesignTargets, AnInstanceAutosavesItsParentWithItsPagesRecords) {
  Fixture f;
  f.dir.write("work/d.sch", Design(kTargetSections));
  f.dir.write("work/d.xrf", "1;24:\tU7:A\t7400\tDIP14\n");
  CDesignFile top;
  ASSERT_EQ(top.Read(f.Path("d.sch")), 0);
  CSchematic child(top.Design().targets, &top.Design());
  child.instanceView = 1;
  child.autosaveDirty = 1;
  for (int number : {1, 2}) {
    auto* loc = new CPageLoc(number, 0, 0, "");
    child.pageIndex.AddTail(loc);
    auto* page = new CSchPage(&child, loc);
    page->GetPendingTargets()->AddTail(new CTarget(("1;4" + std::to_string(number) + ":").c_str(), "VALUE", "2k"));
    page->GetPendingTargetsAux()->AddTail(new CTarget("1;24:", "GATE", number == 1 ? "C" : "D"));
    if (number == 1) page->SetModified(0);  // page 2 unchanged: its records stay out
  }
  CDesignFile childFile(&child);
  ASSERT_EQ(childFile.Autosave(".scv", ".xrv", 1), 0);
  EXPECT_EQ(child.autosaveDirty, 0);
  EXPECT_EQ(TargetLines(f.dir.read("work/d.scv")),
            "t 1;23: a 0 u 13 0 0 0 hln 100 COST=5\n"
            "t 1;24: a 0 x 13 5 7 0 vrt 150 PKGREF=U7\n"
            "t 1;41: a 0 u 13 0 0 0 hln 100 VALUE=2k\n");
  EXPECT_EQ(f.dir.read("work/d.xrv"), "1;24:\tU7:C\t7400\tDIP14\n");
}

TEST(DesignSpool, PagesWithoutABlock) {
  Fixture f;
  RecordingServices services;
  CDesignFile design;
  design.SetServices(&services);
  ASSERT_EQ(design.CreateFile(f.Path("n")), 0);
  // Bound to its path; the save makes the file.
  EXPECT_FALSE(f.dir.exists("work/n.sch"));
  EXPECT_EQ(design.Design().fileState, 4);
  EXPECT_EQ(design.Design().setupFlags, 24U);  // a new design
  design.Design().pageIndex.AddTail(new CPageLoc(1, 0, 0, ""));
  ASSERT_EQ(design.Save(f.Path("n.sch")), 0);  // the page writer makes its block
  CDesignFile back;
  ASSERT_EQ(back.Read(f.Path("n.sch")), 0);
  EXPECT_EQ(static_cast<CPageLoc*>(back.Design().pageIndex.GetHead()->data)->length, 40);

  services.pageWriterWorks = false;
  CDesignFile broken;
  broken.SetServices(&services);
  broken.Design().pageIndex.AddTail(new CPageLoc(1, 0, 0, ""));
  CManagedFile* spool = nullptr;
  EXPECT_EQ(broken.SpoolPages(&spool), 2869);
  EXPECT_EQ(spool, nullptr);
}

TEST(DesignCreate, ExistingFileAnswers2803) {
  Fixture f;
  f.dir.write("work/e.sch", "");
  CDesignFile design;
  EXPECT_EQ(design.CreateFile(f.Path("e.sch")), 2803);
  EXPECT_NE(design.GetFile(), nullptr);
  CDesignFile fresh;
  EXPECT_EQ(fresh.CreateFile(f.Path("nodir/e.sch")), 2804);
}

// ---- local libraries ----

// Libraries holding one symbol each: "<file name>:<symbol>" entries.
class FakeLibraries : public ILocalLibraryFiles {
 public:
  void* FindEntry(int, const CPathName& path, const char* name) override {
    for (std::string& e : entries) {
      const std::string file = static_cast<const char*>(PathGetFileName(path));
      if (e == file + ":" + name) return &e;
    }
    return nullptr;
  }
  void* FindConfigured(int, const char* name) override { return std::strcmp(name, "CONF") == 0 ? &configured : nullptr; }
  std::vector<std::string> entries;
  std::string configured = "configured";
};

TEST(LocalLibraries, MissingOneIsReportedOnceAndTheRestOpen) {
  Fixture f;
  f.dir.write("work/one.slb", "*version 8.0 0\n@index\n");
  f.dir.write("work/one.plb", "*package X\n");
  f.dir.write("work/three.slb", "*version 8.0 0\n@index\n");
  f.dir.write("work/d.sch",
              Design(std::string("@libraries\n\"one\" [.slb,.plb]\ntwo [.slb]\nthree [.slb]\n") + (kFullSections + 11)));
  CDesignFile design;
  EXPECT_EQ(design.Read(f.Path("d.sch")), 1027);
  ASSERT_EQ(f.reporter.texts.size(), 1U);
  EXPECT_EQ(f.reporter.texts[0], "Local library 'two.slb' not found for '" + f.Win("d.sch") + "'");
  ASSERT_EQ(design.libraries.Get(LOCAL_SYMBOL_LIBRARY).size(), 2U);
  EXPECT_EQ(design.libraries.Get(LOCAL_PACKAGE_LIBRARY).size(), 1U);
  EXPECT_EQ(PathCompare(design.libraries.Get(0)[1].path.GetFullPath(), f.Win("three.slb").c_str()), 0);
}

TEST(LocalLibraries, NearestLevelWins) {
  Fixture f;
  f.dir.write("work/top.slb", "t");
  f.dir.write("work/sub/child.slb", "c");
  FakeLibraries files;
  files.entries = {"top.slb:R", "child.slb:R", "top.slb:C"};
  CLocalLibraries top;
  CLocalLibraries child;
  top.SetFiles(&files);
  child.SetFiles(&files);
  child.SetParent(&top);
  ASSERT_EQ(top.Load({"top [.slb]"}, f.Path("top.sch")), 0);
  ASSERT_EQ(child.Load({"\"child\" [.slb]"}, f.Path("sub/child.sch")), 0);
  EXPECT_EQ(static_cast<std::string*>(child.Find(0, "R")), &files.entries[1]);
  EXPECT_EQ(static_cast<std::string*>(child.Find(0, "C")), &files.entries[2]);
  EXPECT_EQ(child.Find(0, "CONF"), &files.configured);  // the top level asks the configured ones
  EXPECT_EQ(child.Find(0, "none"), nullptr);
  std::vector<const CLocalLibraries::Library*> all;
  child.Collect(0, &all);
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(std::string(PathGetFileName(all[0]->path.GetFullPath())), "child.slb");
}

TEST(LocalLibraries, EntryNamesAndSpecs) {
  const struct {
    const char* spec;
    const char* symbol;
    const char* package;
    const char* name;
  } cases[] = {
      {"\"my lib\" [.slb,.plb]", "my lib.slb", "my lib.plb", "my lib"},
      {"\"pk\" [,.plb]", "", "pk.plb", "pk"},
      {"plain [.slb]", "plain.slb", "", "plain"},
      {"  bare  ", "bare", "", "bare"},
  };
  for (const auto& c : cases) {
    // The entries are split as the library lists split an entry text,
    // after the blanks around the entry are dropped.
    std::string text = c.spec;
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    CString s, p;
    SplitLibrarySpec(text.c_str(), &s, &p);
    EXPECT_STREQ(static_cast<const char*>(s), c.symbol) << c.spec;
    EXPECT_STREQ(static_cast<const char*>(p), c.package) << c.spec;
    EXPECT_EQ(LibraryEntryName(c.spec), c.name) << c.spec;
  }
}

TEST(LocalLibraries, EditingTheEntries) {
  Fixture f;
  f.dir.write("work/lib/parts.slb", "s");
  f.dir.write("work/lib/parts.plb", "p");
  CDesignFile design;
  const CPathName sym = f.Path("lib/parts.slb");
  const CPathName pkg = f.Path("lib/parts.plb");
  ASSERT_EQ(design.AddLibraryPair(&sym, &pkg), 0);
  ASSERT_EQ(design.AddLibraryPair(nullptr, &pkg), 0);
  ASSERT_EQ(design.AddLibrary("extra"), 0);
  EXPECT_EQ(design.LibraryNames(),
            (std::vector<std::string>{"\"parts\" [.slb,.plb]", "\"parts\" [,.plb]", "extra [.slb]"}));
  EXPECT_EQ(design.Design().fileState & 2, 2);
  EXPECT_EQ(design.libraries.Get(LOCAL_PACKAGE_LIBRARY).size(), 2U);
  EXPECT_EQ(design.UsesLibrary("PARTS"), 1);
  EXPECT_EQ(design.UsesLibrary("part"), 0);
  EXPECT_EQ(design.UsesLibrary(""), 0);

  design.Design().fileState = 1;
  design.Design().autosaveDirty = 0;
  std::vector<std::string> upper = {"\"PARTS\" [.SLB,.PLB]", "\"parts\" [,.plb]", "EXTRA [.slb]"};
  EXPECT_EQ(design.SetLibraryNames(&upper), 0);
  EXPECT_EQ(design.Design().fileState, 1);  // only the letter case differs
  EXPECT_EQ(design.RemoveLibrary("Parts"), 0);  // the first of two
  EXPECT_EQ(design.LibraryNames(), (std::vector<std::string>{"\"parts\" [,.plb]", "extra [.slb]"}));
  EXPECT_EQ(design.Design().autosaveDirty, 1);
  EXPECT_EQ(design.DetachLibraries(nullptr, &pkg), 1);
  EXPECT_TRUE(design.libraries.Get(LOCAL_PACKAGE_LIBRARY).empty());
  EXPECT_EQ(design.SetLibraryNames(nullptr), 0);
  EXPECT_EQ(design.RemoveLibrary("extra"), -1);
}

// ---- the design known to the message viewer ----

// Reading binds the design's file, and a top-level design so gets a
// message-viewer client of its own, which announces the design to the
// viewer (a set-design record naming it, nothing before it); with no
// viewer running, the client starts the one the ini file names. A design
// with a parent gets none, and so does a design read by a program that is
// not registered with the hub (it has no way to any viewer). The hub's test
// peer registered under the viewer's name stands for the viewer: started
// by the hub from NOXLUMECMD.
class DesignViewerClient : public hub_peer::HubPeerTest {
 protected:
  void TearDown() override {
    // The viewer the client had the hub start is ended before the hub.
    if (IpcOwnId() > 0)
      if (const DWORD viewer = IpcFindProgram("Noxlume")) {
        IpcNotify(kIpcCmdAppText, "peer:quit", HwndFromId(viewer));
        EXPECT_TRUE(kstv::testdriver::WaitUntil([] { return IpcFindProgram("Noxlume") == 0; }, 10000))
            << "the started viewer did not end";
      }
    hub_peer::HubPeerTest::TearDown();
  }
  KeepingReporter reporter_;
};

TEST_F(DesignViewerClient, ATopLevelDesignReadIsAnnouncedToTheViewerItStarts) {
  dir_.write("work/d.sch", Design(kFullSections));
  const std::string name = dir_.win("work/d.sch");
  const CPathName path(name.c_str());
  const std::string log = dir_.host("work/viewer.log");
  dir_.write("windows/kstv.ini", "[KESTRAVA]\nNOXLUMECMD=" + hub_peer::BinDir() + "kstv-ipc-peer Noxlume " + log + "\n");
  {
    // Not registered with any hub: no client.
    CDesignFile alone;
    ASSERT_EQ(alone.Read(path), 0);
    EXPECT_EQ(alone.Design().diagRecord, nullptr) << "a client was made with no way to a viewer";
  }
  StartHubAndRegister();
  ASSERT_EQ(IpcFindProgram("Noxlume"), 0u);
  CDesignFile top;
  ASSERT_EQ(top.Read(path), 0);
  ASSERT_NE(top.Design().diagRecord, nullptr);
  EXPECT_EQ(top.Design().diagRecord->GetDesign(), name);
  EXPECT_NE(IpcFindProgram("Noxlume"), 0u) << "the client started no viewer";
  std::string got;
  EXPECT_TRUE(kstv::testdriver::WaitUntil(
      [&] {
        got.clear();
        for (const std::string& line : kstv::testing::ReadLines(log)) got += line + "\n";
        return got.find("CMD~=MW_SET_DESIGN") != std::string::npos;
      },
      10000))
      << "the viewer heard nothing of the design; its log:\n" << got;
  const std::size_t announced = got.find("CMD~=MW_SET_DESIGN");
  EXPECT_EQ(got.find("RECV 30"), got.rfind("RECV 30", announced)) << "a record came before the announcement:\n" << got;
  EXPECT_NE(got.find("DES~=" + name + "\n", announced), std::string::npos) << got;
  EXPECT_NE(got.find("TXT~=\nAR~=FALSE", announced), std::string::npos) << got;
  CDesignFile child(false);
  ASSERT_EQ(child.Read(path), 0);
  EXPECT_EQ(child.Design().diagRecord, nullptr);
}

}  // namespace design_file_test
}  // namespace
