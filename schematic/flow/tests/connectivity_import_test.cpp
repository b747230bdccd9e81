// Pages generated from a connectivity netlist: a design with one page of
// its own and a library of a gate and the two port symbols, the design's
// ".cnl" file with its "@signatures" section beside it, and connectivity
// netlists written here. Expected positions and port names are worked out
// from the format: the first part lies at (AUTOPLACEX, AUTOPLACEY), a net
// named "NAME**" in the signatures is a global port NAME, "NAME*" one
// named by the next word, any other net a local port of its own name.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/viewer_records.h"
#include "schematic/flow/back_annotator.h"
#include "schematic/flow/tests/cnl_import_fuzz.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"

namespace {
namespace connectivity_import_test {

std::string Library() {
  return LibraryText({
      {"GATE",
       "*symbol GATE\nd gate\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=U?\n@pins\n"
       "p 2 2 -2 hln 100 A i 0 0 h\np 2 2 -2 hln 100 B i 0 20 h\np 2 30 -2 hln 100 Y o 40 10 u\n"
       "p 2 30 -2 hln 100 C i 40 20 u\n"
       "@graphics 40 20 0 0 10\nr 0 0 0 40 20\n"},
      {"global",
       "*symbol global\nd global port\n@type g\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 10 10 0 0 12\n"},
      {"offpage",
       "*symbol offpage\nd off-page port\n@type o\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 10 10 0 0 12\n"},
  });
}

struct Import {
  int result;
  std::string text;
};

class ConnectivityImport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("work/cnl.slb", Library());
    dir.write("work/pld.sch",
              DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n"}, 100,
                             {"\"cnl\" [.slb]"}));
    dir.write("work/pld.cnl", "(edif pld)\n@signatures\nCLK** clock\nRST* RESET,other\nplain words\n");
    ASSERT_EQ(GetSchematicList()->Open(dir.win("work/pld.sch").c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  }
  void TearDown() override {
    if (design) GetSchematicList()->Release(&design, 1);
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  int Run(const std::string& netlist) {
    dir.write("work/in.txt", netlist);
    CManagedFile input(CPathName(dir.win("work/in.txt").c_str()), "rt");
    std::unique_ptr<CBackAnnotator> reader = MakeCnlBackAnnotator(design, &input, "KAVRO");
    EXPECT_FALSE(reader->UsesCrossReference());
    int applied = 7;
    const int result = reader->Run(&applied);
    EXPECT_EQ(applied, 7);  // left untouched
    return result;
  }
  CSchPage* Page(int i) {
    CSchPage* page = nullptr;
    EXPECT_EQ(design->GetPage(i, &page, 0), 0);
    return page;
  }
  // Each port label with the symbol it uses, and their count, over pages
  // from..to.
  std::map<std::string, int> Ports(int from, int to) {
    std::map<std::string, int> out;
    for (int i = from; i <= to; ++i)
      for (CPtrDListNode* n = Page(i)->GetPortList()->GetHead(); n; n = n->next) {
        auto* port = static_cast<CPortInstance*>(n->data);
        const char* label = GetAttrValueById(port->GetAttributes(), CAttribute::WK_LABEL);
        ++out[std::string(port->GetSymbolName()) + ":" + (label ? label : "")];
      }
    return out;
  }
  int Parts(int from, int to) {
    int count = 0;
    for (int i = from; i <= to; ++i) count += Page(i)->GetPartList()->GetCount();
    return count;
  }

  kstv::testing::TestDir dir;
  CSchematic* design = nullptr;
};

// A netlist of count gates P1..Pn, the odd ones one-line records, the even
// ones with attribute lines; nets chain the gates.
std::string Netlist(int count, const std::string& database = "pld") {
  std::string text = "# from the synthesis tool\n*HEADER*\nCreatedBy Kavro 1.0\nDatabase " + database +
                     "\nDevice  X 1\n*END HEADER*\n*PARTS*\n";
  for (int i = 1; i <= count; ++i) {
    const std::string name = "P" + std::to_string(i);
    if (i % 2) text += name + " GATE DIP14 ;\n";
    else text += name + " GATE\n  INIT (POWER)\n  NOTE x" + std::to_string(i) + " ;\n";
  }
  text += "*END PARTS*\n*CONNECTIONS*\nCLK";
  for (int i = 1; i <= count; ++i) text += " P" + std::to_string(i) + ":A";
  text += " ;\nRST P1:B\n P" + std::to_string(count) + ":Y ;\n(GROUND) P3:C ;\n";
  for (int i = 1; i < count; ++i)
    text += "N" + std::to_string(i) + " P" + std::to_string(i) + ":Y P" + std::to_string(i + 1) + ":B ;\n";
  return text + "*END CONNECTIONS*\n";
}

TEST_F(ConnectivityImport, ThirtyPartsBecomePagesWithAPortOnEveryListedPin) {
  ASSERT_EQ(Run(Netlist(30)), 0);
  const int pages = design->GetPageCount();
  ASSERT_GE(pages, 2);
  EXPECT_EQ(Parts(2, pages), 30);
  // The first part at (AUTOPLACEX, AUTOPLACEY).
  CSchPage* first = Page(2);
  auto* p1 = static_cast<CPartInstance*>(first->GetPartList()->GetHead()->data);
  EXPECT_EQ(*p1->GetPosition(), CSchPoint(200, 200));
  EXPECT_STREQ(GetAttrValueById(p1->GetAttributes(), CAttribute::WK_REFDES), "U1");
  EXPECT_STREQ(GetAttrValueById(p1->GetAttributes(), CAttribute::WK_MODEL), "*IGNORE*");
  CAttribute* database = FindAttrByName(first->GetAttributes(), "Database", 0);
  ASSERT_NE(database, nullptr);
  EXPECT_STREQ(database->GetValue(), "pld");
  // The header's further entries go onto the page too, their values as
  // written after the one separator.
  CAttribute* device = FindAttrByName(first->GetAttributes(), "Device", 0);
  ASSERT_NE(device, nullptr);
  EXPECT_STREQ(device->GetValue(), " X 1");
  // Pins: CLK on 30 A pins (global "CLK"), RST on two (global "RESET"),
  // ground on one, 29 chain nets on two pins each (local).
  std::map<std::string, int> expected{{"global:CLK", 30}, {"global:RESET", 2}, {"global:$G_DGND", 1}};
  for (int i = 1; i < 30; ++i) expected["offpage:N" + std::to_string(i)] = 2;
  EXPECT_EQ(Ports(2, pages), expected);

  // The oracle: the saved pages' connectivity read independently
  // (cnlpages.py, networkx components) equals the netlist's nets.
  CDesignFile* file = GetSchematicList()->GetDesignFile(design);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Save(CPathName(dir.win("work/saved.sch").c_str())), 0);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"),
                                       std::string(KSTV_SCH_TEST_DIR) + "/flow/tests/cnlpages.py",
                                       dir.host("work/saved.sch"), dir.host("work/cnl.slb"), dir.host("work/in.txt"),
                                       "2"},
                                      &out, true),
            0)
      << out;
  EXPECT_EQ(out, "ok 32\n");  // CLK, RST, ground and 29 chain nets
}

TEST_F(ConnectivityImport, ASecondImportReplacesTheFirstPagesOnlyOnceItStands) {
  ASSERT_EQ(Run(Netlist(30)), 0);
  const int pages = design->GetPageCount();
  // A bad second import leaves the first one's pages.
  EXPECT_EQ(Run(Netlist(30) + "*PARTS*\nQ1 NOSUCH ;\n*END PARTS*\n"), 2007);
  EXPECT_EQ(design->GetPageCount(), pages);
  EXPECT_EQ(Parts(2, pages), 30);
  // A good one takes their place.
  ASSERT_EQ(Run(Netlist(4)), 0);
  ASSERT_EQ(design->GetPageCount(), 2);
  EXPECT_EQ(Parts(2, 2), 4);
  // Another source's pages stay.
  ASSERT_EQ(Run(Netlist(4, "other")), 0);
  EXPECT_EQ(design->GetPageCount(), 3);
}

// The generated pages go to the design's page store and are let go; the
// page that takes an earlier import's place counts the pages the design
// has once that import's pages are gone (worked out: the design's own page
// and the one new page make 2), in the page and in the saved block.
TEST_F(ConnectivityImport, GeneratedPagesAreStoredWithTheDesignsPageCount) {
  ASSERT_EQ(Run(Netlist(30)), 0);
  const int pages = design->GetPageCount();
  ASSERT_GE(pages, 3);
  for (int i = 2; i <= pages; ++i) {
    CSchPage* loaded = nullptr;
    EXPECT_EQ(design->FindLoadedPage(i, &loaded), 0);
    EXPECT_EQ(loaded, nullptr) << "page " << i << " stays loaded";
  }
  ASSERT_EQ(Run(Netlist(4)), 0);
  ASSERT_EQ(design->GetPageCount(), 2);
  CDesignFile* file = GetSchematicList()->GetDesignFile(design);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Save(CPathName(dir.win("work/saved.sch").c_str())), 0);
  const std::string saved = dir.read("work/saved.sch");
  const std::size_t block = saved.rfind("*page 2 ");
  ASSERT_NE(block, std::string::npos) << saved;
  EXPECT_NE(saved.find("PAGECOUNT=2\n", block), std::string::npos) << saved.substr(block);
  EXPECT_EQ(saved.find("PAGECOUNT=" + std::to_string(pages + 1), block), std::string::npos) << saved.substr(block);
  EXPECT_STREQ(GetAttrValueById(Page(2)->GetAttributes(), CAttribute::WK_PAGECOUNT), "2");
}

// The designator pass over imported parts (mode 2, from 10) numbers them
// U10 to U12 in list order (counted by hand), and the numbers outlive the
// page's trip through the page store: a part's REFDES is made again from
// its package reference when it is read back.
TEST_F(ConnectivityImport, DesignatorsGivenToImportedPartsOutliveAReload) {
  ASSERT_EQ(Run(Netlist(3)), 0);
  ASSERT_EQ(design->AssignRefDes(2, 10), 0);
  design->UnloadPage(2);
  std::vector<std::string> read;
  for (CPtrDListNode* n = Page(2)->GetPartList()->GetHead(); n; n = n->next) {
    auto* part = static_cast<CPartInstance*>(n->data);
    const char* refdes = GetAttrValueById(part->GetAttributes(), CAttribute::WK_REFDES);
    const char* pkgref = GetAttrValueById(part->GetAttributes(), CAttribute::WK_PKGREF);
    read.push_back(std::string(refdes ? refdes : "-") + "/" + (pkgref ? pkgref : "-"));
  }
  EXPECT_EQ(read, (std::vector<std::string>{"U10/U10", "U11/U11", "U12/U12"}));
}

// Faults of the input: reported, and the import undone (no page added).
TEST_F(ConnectivityImport, BadInputUndoesTheImport) {
  const std::string head = "*HEADER*\nCreatedBy Kavro\nDatabase pld\n*END HEADER*\n";
  const std::string parts = "*PARTS*\nP1 GATE x ;\nP2 GATE x ;\n*END PARTS*\n";
  for (const std::string& text : std::vector<std::string>{
           "no header at all\n",
           "*HEADER*\nCreatedBy Kavro\n*END HEADER*\n",
           head + "*PARTS*\n" + std::string(120, 'W') + " GATE x ;\n*END PARTS*\n",
           head + "*PARTS*\nP1 GATE\n  INIT 1\n*END PARTS*\n",
           head + "*PARTS*\nP1 NOSUCH x ;\n*END PARTS*\n",
           head + parts + "*CONNECTIONS*\nN1 P1:A P2-B ;\n*END CONNECTIONS*\n",
           head + parts + "*CONNECTIONS*\nN1 P1:A P9:B ;\n*END CONNECTIONS*\n",
           head + parts + "*CONNECTIONS*\nN1 P1:A P2: ;\n*END CONNECTIONS*\n",
           head + parts + "*CONNECTIONS*\nN1 P1:A P2:Q ;\n*END CONNECTIONS*\n",
           head + parts + "*CONNECTIONS*\nN1 P1:A P2:B\n*END CONNECTIONS*\n",
           // A bad part before good ones: the good ones do not clear it.
           head + "*PARTS*\nP1\nP2 GATE x ;\n*END PARTS*\n",
       }) {
    EXPECT_EQ(Run(text), 2007) << text;
    EXPECT_EQ(design->GetPageCount(), 1) << text;
  }
}

TEST_F(ConnectivityImport, WithoutTheDesignsCnlFileNothingIsDone) {
  std::remove(dir.host("work/pld.cnl").c_str());
  EXPECT_EQ(Run(Netlist(4)), 2007);
  EXPECT_EQ(design->GetPageCount(), 1);
}

// The real tool on a file design: kstv-schtool backannotate imports five
// gates and saves the design. cnlpages.py, reading the saved file, the
// library and the netlist each from its own format, finds every part with
// a designator of its own and every net's ports on the pins the netlist
// lists (the components equal the nets). The design's header already
// counts "U?" up to 7 (an earlier designator pass), so the gates are U7 to
// U11, and the saved header counts on from 12.
TEST(ConnectivityImportTool, ThePartsOfAFileDesignGetDesignatorsOfTheirOwnAndPortsAtTheirPins) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  kstv::testing::TestDir dir;
  dir.write("work/cnl.slb", Library());
  std::string text = DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n"},
                                    100, {"\"cnl\" [.slb]"});
  ReplaceAll(&text, "u 100\n", "u 100\nU? 7\n");
  dir.write("work/pld.sch", text);
  dir.write("work/pld.cnl", "(edif pld)\n@signatures\nCLK** clock\nRST* RESET,other\n");
  dir.write("work/in.txt", Netlist(5));
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture(
                {tool, "backannotate", dir.win("work/pld.sch"), "KAVRO", dir.win("work/in.txt"), "apply"}, &out),
            0)
      << out;
  EXPECT_NE(out.find("result 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nsaved\n"), std::string::npos) << out;
  for (int i = 7; i <= 11; ++i)
    EXPECT_NE(out.find("Adding U" + std::to_string(i) + " as GATE\n"), std::string::npos) << out;
  const std::string saved = dir.read("work/pld.sch");
  EXPECT_NE(saved.find("\nU? 12\n"), std::string::npos) << saved.substr(0, 200);
  EXPECT_EQ(kstv::testing::RunCapture({python, std::string(KSTV_SCH_TEST_DIR) + "/flow/tests/cnlpages.py",
                                       dir.host("work/pld.sch"), dir.host("work/cnl.slb"), dir.host("work/in.txt"),
                                       "2"},
                                      &out, true),
            0)
      << out;
  EXPECT_EQ(out, "ok 7\n");  // CLK, RST, ground and 4 chain nets
}

TEST(CnlImportFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/flow/tests/cnl_import_corpus", 3, CnlImportFuzzOne);
}

}  // namespace connectivity_import_test

namespace connectivity_import_reading_test {

using connectivity_import_test::ConnectivityImport;

const char kHead[] = "*HEADER*\nCreatedBy Kavro\nDatabase pld\n*END HEADER*\n";

// The placing and port settings live in the program's own section: here
// "[Tornvik]", the prefix the registry is loaded with. With AUTOPLACEX 400
// the first part lies at (400, AUTOPLACEY = 200); with AutoPortLocal
// naming the "global" symbol a net outside the signatures gets a port of
// that symbol under its own name.
TEST_F(ConnectivityImport, PlacingAndPortSettingsComeFromTheProgramsSection) {
  dir.write("windows/kstv.ini", "[Tornvik]\nAUTOPLACEX=400\nAutoPortLocal=global\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  const int result =
      Run(std::string(kHead) + "*PARTS*\nP1 GATE DIP14 ;\n*END PARTS*\n*CONNECTIONS*\nN1 P1:B ;\n*END CONNECTIONS*\n");
  // The defaults back for the other tests of this program.
  dir.write("windows/kstv.ini", "[Tornvik]\nAUTOPLACEX=200\nAutoPortLocal=offpage\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  ASSERT_EQ(result, 0);
  auto* p1 = static_cast<CPartInstance*>(Page(2)->GetPartList()->GetHead()->data);
  EXPECT_EQ(*p1->GetPosition(), CSchPoint(400, 200));
  EXPECT_EQ(Ports(2, 2), (std::map<std::string, int>{{"global:N1", 1}}));
}

// The signatures keyword compares without regard to case: CLK listed
// with two stars under "@SIGNATURES" is a global port CLK, not a local one.
TEST_F(ConnectivityImport, SignaturesKeywordInAnyCase) {
  dir.write("work/pld.cnl", "(edif pld)\n@SIGNATURES\nCLK** clock\n");
  ASSERT_EQ(Run(std::string(kHead) +
                "*PARTS*\nP1 GATE DIP14 ;\n*END PARTS*\n*CONNECTIONS*\nCLK P1:A ;\n*END CONNECTIONS*\n"),
            0);
  EXPECT_EQ(Ports(2, 2), (std::map<std::string, int>{{"global:CLK", 1}}));
}

// A line that begins with '*' inside a part record is passed over like
// any other such line of the parts section: the part gets INIT and NOTE
// from the lines around it and no attribute named "*".
TEST_F(ConnectivityImport, StarLineInsideAPartRecordIsSkipped) {
  ASSERT_EQ(Run(std::string(kHead) + "*PARTS*\nP1 GATE DIP14\n  INIT 1\n* a comment line\n  NOTE x ;\n*END PARTS*\n"),
            0);
  auto* p1 = static_cast<CPartInstance*>(Page(2)->GetPartList()->GetHead()->data);
  CAttribute* init = FindAttrByName(p1->GetAttributes(), "INIT", 0);
  CAttribute* note = FindAttrByName(p1->GetAttributes(), "NOTE", 0);
  ASSERT_NE(init, nullptr);
  ASSERT_NE(note, nullptr);
  EXPECT_STREQ(init->GetValue(), "1");
  EXPECT_STREQ(note->GetValue(), "x");
  EXPECT_EQ(FindAttrByName(p1->GetAttributes(), "*", 0), nullptr);
}

// A second import of the same source through kstv-schtool: the first
// import's pages (2 onwards: 30 gates need at least two pages, as the
// first test of this file shows) are announced in page order, each under
// its number before any was deleted.
TEST(ConnectivityImportTool, TheEarlierImportsPagesAreAnnouncedInPageOrder) {
  kstv::testing::TestDir dir;
  dir.write("work/cnl.slb", connectivity_import_test::Library());
  dir.write("work/pld.sch",
            DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n"}, 100,
                           {"\"cnl\" [.slb]"}));
  dir.write("work/pld.cnl", "(edif pld)\n@signatures\nCLK** clock\n");
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  std::string out;
  dir.write("work/in.txt", connectivity_import_test::Netlist(30));
  ASSERT_EQ(kstv::testing::RunCapture(
                {tool, "backannotate", dir.win("work/pld.sch"), "KAVRO", dir.win("work/in.txt"), "apply"}, &out),
            0)
      << out;
  dir.write("work/in.txt", connectivity_import_test::Netlist(4));
  ASSERT_EQ(kstv::testing::RunCapture(
                {tool, "backannotate", dir.win("work/pld.sch"), "KAVRO", dir.win("work/in.txt"), "apply"}, &out),
            0)
      << out;
  std::vector<int> announced;
  for (std::size_t at = out.find("Deleting page "); at != std::string::npos; at = out.find("Deleting page ", at + 1))
    announced.push_back(std::stoi(out.substr(at + 14)));
  ASSERT_GE(announced.size(), 2u) << out;
  for (std::size_t i = 0; i < announced.size(); ++i) EXPECT_EQ(announced[i], static_cast<int>(i) + 2) << out;
}

// The texts the import reported to the design's message viewer while run
// did its work.
std::vector<std::string> ReportedTexts(CSchematic* design, const std::function<void()>& run) {
  auto* viewer = new SchToolRecordingClient("pld.sch");
  delete design->diagRecord;
  design->diagRecord = viewer;  // the design owns it
  run();
  std::vector<std::string> texts;
  for (const std::string& r : viewer->records)
    if (!SchToolRecordField(r, "TXT").empty()) texts.push_back(SchToolRecordField(r, "TXT"));
  return texts;
}

bool Holds(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

const char kTwoGates[] = "*PARTS*\nP1 GATE x ;\nP2 GATE x ;\n*END PARTS*\n";

// Inside a net record a line that begins with '*' is read as words, the
// section's end line too: "*END" is passed over and "CONNECTIONS*" is a pin
// reference without ':'; the record goes on to its ';', and only the end
// line after it ends the section.
TEST_F(ConnectivityImport, TheEndLineInsideANetRecordIsReadAsItsWords) {
  int result = 0;
  const std::vector<std::string> texts = ReportedTexts(design, [&] {
    result = Run(std::string(kHead) + kTwoGates +
                 "*CONNECTIONS*\nN1 P1:A\n*END CONNECTIONS*\nP2:B ;\n*END CONNECTIONS*\n");
  });
  EXPECT_EQ(result, 2007);
  EXPECT_TRUE(Holds(texts, "Missing ':' in CONNECTIONS*"));
  EXPECT_FALSE(Holds(texts, "not closed")) << "the record was closed by its ';'";
  EXPECT_EQ(design->GetPageCount(), 1);
}

// A record the file ends in before its ';' undoes the import (its pins may
// have been cut off with the rest of the file), with a message naming the
// net.
TEST_F(ConnectivityImport, ANetRecordTheFileEndsInUndoesTheImport) {
  int result = 0;
  const std::vector<std::string> texts = ReportedTexts(design, [&] {
    result = Run(std::string(kHead) + kTwoGates + "*CONNECTIONS*\nN1 P1:A\nP2:B\n");
  });
  EXPECT_EQ(result, 2007);
  EXPECT_TRUE(Holds(texts, "Net record not closed by ';': N1"));
  EXPECT_EQ(design->GetPageCount(), 1);
}

// A file that ends inside its header has the header that was read: with
// CreatedBy and Database it is a netlist of no parts, so the run ends well,
// adds no page and takes the pages of the earlier import from the same
// source away.
TEST_F(ConnectivityImport, AFileThatEndsInsideItsHeaderIsANetlistOfNoParts) {
  ASSERT_EQ(Run(connectivity_import_test::Netlist(4)), 0);
  ASSERT_EQ(design->GetPageCount(), 2);
  int result = -1;
  const std::vector<std::string> texts =
      ReportedTexts(design, [&] { result = Run("*HEADER*\nCreatedBy Kavro 1.0\nDatabase pld\n"); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(design->GetPageCount(), 1);
  EXPECT_TRUE(Holds(texts, "Back annotation ended."));
  EXPECT_FALSE(Holds(texts, "Back annotation not done."));
  // Without Database the header still lacks a required line.
  EXPECT_EQ(Run("*HEADER*\nCreatedBy Kavro 1.0\n"), 2007);
}

}  // namespace connectivity_import_reading_test
}  // namespace
