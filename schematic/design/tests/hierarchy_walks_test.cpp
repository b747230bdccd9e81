// The design walks that follow hierarchical blocks, over real design files
// opened through the program's registry: the pins a block symbol takes from
// a schematic's interface ports, the files of a view, the check of every
// block against its schematic, the search into child schematics, the view
// operation the blocks pass down, the programmable-logic implementations
// and the out-of-date outputs of a hierarchy. Pages that are not in memory are read as copies or loaded for
// the walk, and the walks leave the loaded pages as they found them unless
// they are meant to keep them.
#include <gtest/gtest.h>

#include <utime.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/page_index.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/hierarchy_tree.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/finding_reporter.h"
#include "schematic/objects/tool_output.h"
#include "schematic/sheets/page.h"

namespace {
namespace hierarchy_walks_test {

using kstv::testing::TestDir;
using Names = std::vector<std::string>;

class HierarchyWalks : public ::testing::Test {
 protected:
  HierarchyWalks() {
    dir.write("work/ports.slb", LibraryText({{"IF_IN", PortSymbol("IF_IN", 'i')},
                                              {"IF_OUT", PortSymbol("IF_OUT", 'o')},
                                              {"IF_BI", PortSymbol("IF_BI", 'b')}}));
  }
  ~HierarchyWalks() override {
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  // Writes work/<name> from its page blocks (the design's own attributes
  // as given) and answers its Windows path.
  std::string Write(const std::string& name, const std::vector<std::string>& blocks,
                    const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
    std::string text = DesignFileText(blocks, 100, {"\"ports\" [.slb]"}, attributes);
    if (blocks.empty()) text += "*end\n";
    dir.write("work/" + name, text);
    return dir.win("work/" + name);
  }
  CSchematic* Open(const std::string& path) {
    CSchematic* design = nullptr;
    EXPECT_EQ(GetSchematicList()->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
    return design;
  }
  // Which pages of the design are in memory, page 1 first.
  static std::vector<bool> Loaded(CSchematic* design) {
    std::vector<bool> out;
    for (int i = 1; i <= design->GetPageCount(); ++i) out.push_back(design->pageIndex.Find(i)->page != nullptr);
    return out;
  }
  static std::string BaseName(const char* path) {
    const std::string text = path;
    return text.substr(text.find_last_of("\\/") + 1);
  }
  static std::string Designator(CSchObject* o) {
    const char* refdes = GetAttrValueById(o->GetAttributes(), CAttribute::WK_REFDES);
    return refdes ? refdes : "?";
  }
  static std::string PathText(const CHierPath* path) {
    CString text;
    path->Format(&text);
    return text.c_str();
  }
  static std::string Page(int number, const std::string& ports, const std::string& parts) {
    return "*page " + std::to_string(number) + " 0 0 0 iA\n@ports\n" + ports + "@parts\n" + parts;
  }
  TestDir dir;
};

// Page 1 carries A (input), Y (output) and an unlabelled input, page 2
// (in memory) DATA (bidirectional) and A again: three distinct ports, the
// pins taken from the last collected to the first.
TEST_F(HierarchyWalks, InterfacePortsGiveTheBlockPins) {
  CSchematic* child = Open(Write(
      "child.sch", {PortPage(1, PortRecord(1, "IF_IN", 100, 10, "A") + PortRecord(2, "IF_OUT", 140, 10, "Y") +
                                    PortRecord(3, "IF_IN", 100, 30, nullptr)),
                    PortPage(2, PortRecord(4, "IF_BI", 100, 10, "DATA") + PortRecord(5, "IF_IN", 100, 20, "A"))}));
  ASSERT_NE(child, nullptr);
  CSchPage* second = nullptr;
  ASSERT_EQ(child->GetPage(2, &second, 0), 0);
  CPtrDList* pins = child->GetInterfacePins();
  ASSERT_NE(pins, nullptr);
  std::vector<std::pair<std::string, int>> got;
  for (CPtrDListNode* n = pins->GetHead(); n; n = n->next) {
    auto* pin = static_cast<CPinSpec*>(n->data);
    got.emplace_back(pin->GetName(), pin->GetType());
    delete pin;
  }
  delete pins;
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"DATA", 'b'}, {"Y", 'o'}, {"A", 'i'}}));
  EXPECT_EQ(Loaded(child), (std::vector<bool>{false, true}));
  // Without an interface port there is no list.
  CSchematic* plain = Open(Write("plain.sch", {Page(1, "", BlockRecord(1, 0, 0, "HB1", ""))}));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetInterfacePins(), nullptr);
}

// Page 1 uses a.sch twice and b.sch, page 2 (in memory) A.SCH again and a
// primitive; page 3 cannot be read. Every file is listed once, with the
// title and path of the block that named it first.
TEST_F(HierarchyWalks, ViewFilesAreListedOncePerDesign) {
  Write("a.sch", {});
  Write("b.sch", {});
  CSchematic* top = Open(Write("top.sch", {Page(1, "",
                                                 BlockRecord(1, 300, 0, "HB1", "a.sch") +
                                                     BlockRecord(2, 400, 0, "HB2", "b.sch") +
                                                     BlockRecord(3, 500, 0, "HB3", "a.sch")),
                                            Page(2, "", BlockRecord(4, 300, 0, "HB4", "A.SCH") +
                                                            BlockRecord(5, 400, 0, "HB5", "*primitive")),
                                            "*garbage\n"}));
  ASSERT_NE(top, nullptr);
  CSchPage* second = nullptr;
  ASSERT_EQ(top->GetPage(2, &second, 0), 0);
  CPtrDList files, titles, paths;
  // The unreadable page is the last that failed.
  EXPECT_EQ(top->CollectViewFiles("PCB", &files, 1, 1, &titles, &paths, 1), 2801);
  Names got;
  for (CPtrDListNode* n = files.GetHead(); n; n = n->next) {
    got.push_back(BaseName(static_cast<CPathName*>(n->data)->GetFullPath()));
    delete static_cast<CPathName*>(n->data);
  }
  EXPECT_EQ(got, (Names{"a.sch", "b.sch"}));
  ASSERT_EQ(titles.GetCount(), 2);
  EXPECT_STREQ(static_cast<char*>(titles.GetHead()->data), "1;1:");
  EXPECT_STREQ(static_cast<char*>(titles.GetTail()->data), "1;2:");
  for (CPtrDListNode* n = titles.GetHead(); n; n = n->next) std::free(n->data);
  ASSERT_EQ(paths.GetCount(), 2);
  EXPECT_EQ(PathText(static_cast<CHierPath*>(paths.GetHead()->data)), "HB1.");
  EXPECT_EQ(PathText(static_cast<CHierPath*>(paths.GetTail()->data)), "HB2.");
  DeleteListObjects(&paths);
  EXPECT_EQ(Loaded(top), (std::vector<bool>{false, true, false}));
}

// child.sch has the input port A. Page 1 holds HB1 with pins A and B (B
// has no port: reported at the pin, result 2923) and HB2 with pin A of
// another ERC letter (2926, at the port): both are asked, the page answers
// the first. Page 2 holds HB3 with pin A as an input (clean) and a
// primitive, never opened.
TEST_F(HierarchyWalks, EveryBlockIsCheckedAgainstItsSchematic) {
  Write("child.sch", {PortPage(1, PortRecord(1, "IF_IN", 100, 10, "A"))});
  const std::string top = Write(
      "top.sch", {Page(1, "",
                       BlockRecord(1, 300, 0, "HB1", "child.sch", {}, {{"A", 'i'}, {"B", 'i'}}) +
                           BlockRecord(2, 400, 0, "HB2", "child.sch", {}, {{"A", 'o'}})),
                  Page(2, "",
                       BlockRecord(3, 300, 0, "HB3", "child.sch", {}, {{"A", 'i'}}) +
                           BlockRecord(4, 400, 0, "HB4", "*primitive", {}, {{"Q", 'o'}}))});
  for (const int temporary : {1, 0}) {
    SCOPED_TRACE(temporary ? "pages read as copies" : "pages loaded");
    CSchematic* design = Open(top);
    ASSERT_NE(design, nullptr);
    FindingReporter reporter;
    EXPECT_EQ(design->ResolvePartImplementations("PCB", temporary), 2923);
    EXPECT_EQ(reporter.findings,
              (std::vector<Finding>{FoundError(2922, "There is no port corresponding to pin B", 300, 20),
                                    FoundError(2926, "Hierarchical port 'A' erc doesn't match 'HB2' pin erc ", 100,
                                               10)}));
    EXPECT_EQ(Loaded(design), (std::vector<bool>(2, !temporary)));
    EXPECT_EQ(GetSchematicList()->CountByName(dir.win("work/child.sch").c_str(), nullptr), 0)
        << "every child released";
    GetSchematicList()->Release(&design, 1);
  }
}

// Pages 1 and 3 hold blocks valued 1k (two stacked on page 1), page 2
// none; HB9 on page 3 is implemented by child.sch, which holds one more.
TEST_F(HierarchyWalks, TheSearchTakesEveryMatchAndDescendsIntoChildren) {
  Write("child.sch", {Page(1, "", BlockRecord(1, 0, 0, "C1", "", {{"VALUE", "1k"}}))});
  CSchematic* top = Open(Write(
      "top.sch", {Page(1, "",
                       BlockRecord(1, 300, 0, "A1", "", {{"VALUE", "1k"}}) +
                           BlockRecord(2, 300, 0, "A2", "", {{"VALUE", "1k"}}) +
                           BlockRecord(3, 400, 0, "A3", "", {{"VALUE", "2k"}})),
                  Page(2, "", BlockRecord(4, 300, 0, "B1", "", {{"VALUE", "10k"}})),
                  Page(3, "",
                       BlockRecord(5, 300, 0, "C9", "", {{"VALUE", "1k"}}) +
                           BlockRecord(6, 400, 0, "HB9", "child.sch"))}));
  ASSERT_NE(top, nullptr);
  CAttribute wanted("VALUE", "1k");
  CPtrDList query;
  query.AddTail(&wanted);
  const struct {
    int descend;
    Names found;
  } cases[] = {
      {0, {"A1", "A2", "C9"}},
      {1, {"A1", "A2", "C9", "C1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.descend ? "descending" : "this design only");
    CPtrDList results;
    int count = -1;
    EXPECT_EQ(top->FindMatches(&query, &results, &count, "PCB", 0, c.descend), 0);
    EXPECT_EQ(count, static_cast<int>(c.found.size()));
    Names got;
    for (CPtrDListNode* n = results.GetHead(); n; n = n->next) got.push_back(Designator(static_cast<CPageMatch*>(n->data)->object));
    EXPECT_EQ(got, c.found);
    // The pages that gave a match stay loaded.
    EXPECT_EQ(Loaded(top), (std::vector<bool>{true, false, true}));
    if (c.descend) {
      auto* last = static_cast<CPageMatch*>(results.GetTail()->data);
      EXPECT_EQ(BaseName(last->design->GetPathName().GetFullPath()), "child.sch");
      EXPECT_EQ(last->design->useCount, 1) << "held by its match alone";
    }
    CPageMatch::FreeList(&results);
    EXPECT_EQ(GetSchematicList()->CountByName(dir.win("work/child.sch").c_str(), nullptr), 0);
    top->UnloadPage(1);
    top->UnloadPage(3);
  }
  query.RemoveAll();
}

// loop.sch holds a block implemented by loop.sch itself, and a.sch one of
// b.sch, which holds one of a.sch: the search takes the matches once and
// answers 2463 instead of descending for ever.
TEST_F(HierarchyWalks, ASchematicBelowItselfIsNotSearchedAgain) {
  CAttribute wanted("VALUE", "1k");
  CPtrDList query;
  query.AddTail(&wanted);
  CSchematic* loop =
      Open(Write("loop.sch", {Page(1, "", BlockRecord(1, 300, 0, "L1", "loop.sch", {{"VALUE", "1k"}}))}));
  Write("b.sch", {Page(1, "", BlockRecord(1, 300, 0, "B1", "a.sch", {{"VALUE", "1k"}}))});
  CSchematic* a = Open(Write("a.sch", {Page(1, "", BlockRecord(1, 300, 0, "A1", "b.sch", {{"VALUE", "1k"}}))}));
  ASSERT_NE(loop, nullptr);
  ASSERT_NE(a, nullptr);
  const struct {
    CSchematic* design;
    Names found;
  } cases[] = {{loop, {"L1"}}, {a, {"A1", "B1"}}};
  for (const auto& c : cases) {
    CPtrDList results;
    int count = 0;
    EXPECT_EQ(c.design->FindMatches(&query, &results, &count, "PCB", 0, 1), static_cast<int>(HIER_REFERS_TO_PARENT));
    Names got;
    for (CPtrDListNode* n = results.GetHead(); n; n = n->next) got.push_back(Designator(static_cast<CPageMatch*>(n->data)->object));
    EXPECT_EQ(got, c.found);
    EXPECT_EQ(count, static_cast<int>(c.found.size()));
    CPageMatch::FreeList(&results);
    EXPECT_EQ(c.design->useCount, 1);
  }
  query.RemoveAll();
}

// The view operation: top.sch has a block of a.sch on page 1 and one of
// b.sch on page 2; b.sch has a block of c.sch. While c.sch is open for
// editing on its own, its block's opening is refused (2910) two levels
// down, and that answer comes back; once it is closed nothing answers.
// The pages of top.sch are read as copies (mode 1) or loaded and kept
// (mode 0); every child is released again.
TEST_F(HierarchyWalks, TheViewOperationGoesThroughEveryPageAndLevel) {
  Write("a.sch", {Page(1, "", "")});
  Write("c.sch", {Page(1, "", "")});
  Write("b.sch", {Page(1, "", BlockRecord(1, 300, 0, "HC", "c.sch"))});
  const std::string top = Write("top.sch", {Page(1, "", BlockRecord(1, 300, 0, "HA", "a.sch")),
                                            Page(2, "", BlockRecord(2, 300, 0, "HB", "b.sch"))});
  char buffer[64] = "";
  for (const int mode : {1, 0}) {
    SCOPED_TRACE(mode ? "pages read as copies" : "pages loaded");
    CSchematic* design = Open(top);
    ASSERT_NE(design, nullptr);
    CSchematic* editing = Open(dir.win("work/c.sch"));
    ASSERT_NE(editing, nullptr);
    EXPECT_EQ(design->ProcessView("PCB", buffer, sizeof buffer, mode), 2910);
    EXPECT_EQ(Loaded(design), (std::vector<bool>(2, !mode)));
    for (const char* child : {"a.sch", "b.sch"})
      EXPECT_EQ(GetSchematicList()->CountByName(dir.win(std::string("work/") + child).c_str(), nullptr), 0) << child;
    EXPECT_EQ(editing->useCount, 1);
    GetSchematicList()->Release(&editing, 1);
    EXPECT_EQ(design->ProcessView("PCB", buffer, sizeof buffer, mode), 0);
    EXPECT_EQ(GetSchematicList()->CountByName(dir.win("work/c.sch").c_str(), nullptr), 0);
    EXPECT_EQ(design->ProcessView(nullptr, buffer, sizeof buffer, mode), -1);
    EXPECT_EQ(design->ProcessView("PCB", nullptr, 0, mode), -1);
    GetSchematicList()->Release(&design, 1);
  }
}

// x.sch holds a block of a.sch, which holds one of b.sch, which holds one
// of a.sch again: the operation does not go round for ever. a.sch is open
// (as x's child) when b's block asks for it, so the registry refuses it
// with 2910 and that is the answer.
TEST_F(HierarchyWalks, TheViewOperationDoesNotEnterASchematicBelowItself) {
  Write("b.sch", {Page(1, "", BlockRecord(1, 300, 0, "B1", "a.sch"))});
  Write("a.sch", {Page(1, "", BlockRecord(1, 300, 0, "A1", "b.sch"))});
  CSchematic* x = Open(Write("x.sch", {Page(1, "", BlockRecord(1, 300, 0, "X1", "a.sch"))}));
  ASSERT_NE(x, nullptr);
  char buffer[64] = "";
  EXPECT_EQ(x->ProcessView("PCB", buffer, sizeof buffer, 1), 2910);
  for (const char* child : {"a.sch", "b.sch"})
    EXPECT_EQ(GetSchematicList()->CountByName(dir.win(std::string("work/") + child).c_str(), nullptr), 0) << child;
  EXPECT_EQ(x->useCount, 1);
}

// A design whose IMPL names a programmable-logic implementation is one
// implementation as a whole; its check is that of every block on its
// pages against its schematic (HB1's pin B has no port in child.sch).
TEST_F(HierarchyWalks, ADesignImplementedAsAWholeIsOneImplementation) {
  Write("child.sch", {PortPage(1, PortRecord(1, "IF_IN", 100, 10, "A"))});
  const std::string path =
      Write("fpga.sch", {Page(1, "", BlockRecord(1, 300, 0, "HB1", "child.sch", {}, {{"A", 'i'}, {"B", 'i'}}))},
            {{"IMPL", "XC4000"}});
  CSchematic* design = Open(path);
  ASSERT_NE(design, nullptr);
  for (const int check : {0, 1}) {
    SCOPED_TRACE(check ? "checked" : "listed");
    FindingReporter reporter;
    CPtrDList list;
    EXPECT_EQ(design->CollectImplementations(&list, check), check ? 2923 : 0);
    ASSERT_EQ(list.GetCount(), 1);
    auto* entry = static_cast<CImplementationEntry*>(list.GetHead()->data);
    EXPECT_EQ(entry->name, "XC4000");
    EXPECT_EQ(std::string(entry->file.GetFullPath()), path);
    EXPECT_EQ(entry->occurrence, "") << "the title text of a design opened on its own";
    EXPECT_EQ(PathText(&entry->path), "");
    EXPECT_EQ(reporter.findings.size(), check ? 1u : 0u);
    CImplementationEntry::FreeList(&list);
    EXPECT_EQ(Loaded(design), (std::vector<bool>{false}));
  }
}

// Page 1 holds L1 (IMPL XC3000, implemented by logic.sch), L2 (IMPL on a
// primitive) and N1 (no IMPL); page 2, in memory, holds L3 (IMPL XC3000,
// selected, its pin Q without a port in logic.sch). Selected parts count
// while the implementations are collected only.
TEST_F(HierarchyWalks, PartsWithAnImplementationOfTheirImplAreCollected) {
  Write("logic.sch", {PortPage(1, PortRecord(1, "IF_IN", 100, 10, "A"))});
  CSchematic* design = Open(Write(
      "top.sch", {Page(1, "",
                       BlockRecord(1, 300, 0, "L1", "logic.sch", {{"IMPL", "XC3000"}}, {{"A", 'i'}}) +
                           BlockRecord(2, 400, 0, "L2", "*chip", {{"IMPL", "XC3000"}}) +
                           BlockRecord(3, 500, 0, "N1", "logic.sch", {}, {{"A", 'i'}})),
                  Page(2, "", BlockRecord(4, 300, 0, "L3", "logic.sch", {{"IMPL", "XC3000"}}, {{"A", 'i'}, {"Q", 'o'}}))}));
  ASSERT_NE(design, nullptr);
  CSchPage* second = nullptr;
  ASSERT_EQ(design->GetPage(2, &second, 0), 0);
  static_cast<CSchObject*>(second->GetPartList()->GetHead()->data)->SetSelectionState(1);
  for (const int check : {0, 1}) {
    SCOPED_TRACE(check ? "checked" : "listed");
    FindingReporter reporter;
    CPtrDList list;
    EXPECT_EQ(design->CollectImplementations(&list, check), check ? 2923 : 0);
    EXPECT_EQ(CSchPage::GetSearchSelected(), 0) << "the search flag is restored";
    EXPECT_EQ(Loaded(design), (std::vector<bool>{false, true})) << "the page the search loaded goes again";
    std::vector<std::vector<std::string>> got;
    for (CPtrDListNode* n = list.GetHead(); n; n = n->next) {
      auto* entry = static_cast<CImplementationEntry*>(n->data);
      got.push_back({entry->name, BaseName(entry->file.GetFullPath()), entry->occurrence, PathText(&entry->path)});
    }
    EXPECT_EQ(got, (std::vector<std::vector<std::string>>{{"XC3000", "logic.sch", "1;1:", "L1."},
                                                          {"XC3000", "logic.sch", "2;4:", "L3."}}));
    EXPECT_EQ(reporter.findings,
              check ? std::vector<Finding>{FoundError(2922, "There is no port corresponding to pin Q", 300, 20)}
                    : std::vector<Finding>{});
    CImplementationEntry::FreeList(&list);
  }
  // Only after a netlist for the interface was made.
  CPtrDList list;
  EXPECT_EQ(design->CollectImplementationsIfNetlisted("XNF", &list), 0);
  EXPECT_EQ(list.GetCount(), 0);
  auto* made = new CStatusRecord;
  made->Set(0, "top.xnf", "i", 0, "XNF", 0);
  design->statusRecords.AddTail(made);
  EXPECT_EQ(design->CollectImplementationsIfNetlisted("xnf", &list), 0);
  EXPECT_EQ(list.GetCount(), 2);
  CImplementationEntry::FreeList(&list);
  EXPECT_EQ(design->CollectImplementationsIfNetlisted("PCB", &list), 0);
  EXPECT_EQ(list.GetCount(), 0);
}

// top.sch uses a.sch and b.sch; the outputs (".net") of top and b are newer
// than their schematics, a has none: one out of date; with a time before
// top's output, top's and b's count too.
TEST_F(HierarchyWalks, TheHierarchyTreeCountsOutputsOutOfDate) {
  Write("a.sch", {});
  Write("b.sch", {});
  const std::string top =
      Write("top.sch", {Page(1, "", BlockRecord(1, 300, 0, "HB1", "a.sch") + BlockRecord(2, 400, 0, "HB2", "b.sch"))});
  auto stamp = [&](const char* name, long t) {
    if (!dir.exists(std::string("work/") + name)) dir.write(std::string("work/") + name, "x");
    struct utimbuf times = {t, t};
    ASSERT_EQ(utime(dir.host(std::string("work/") + name).c_str(), &times), 0);
  };
  for (const char* name : {"top.sch", "a.sch", "b.sch"}) stamp(name, 1000000);
  stamp("top.net", 2000000);
  stamp("b.net", 3000000);
  CSchematic* design = Open(top);
  ASSERT_NE(design, nullptr);
  CToolOutput tool("LAYOUT");
  tool.EXT = strdup(".net");
  CPtrDList outputs;
  CHierTree* walker = nullptr;
  EXPECT_EQ(design->TraverseHierarchy(&tool, &outputs, nullptr, &walker), 1);
  ASSERT_EQ(outputs.GetCount(), 1);
  EXPECT_EQ(BaseName(static_cast<char*>(outputs.GetHead()->data)), "a.net");
  std::free(outputs.GetHead()->data);
  outputs.RemoveAll();
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->GetNodes().GetCount(), 3);
  delete walker;
  const long since = 1500000;
  EXPECT_EQ(design->TraverseHierarchy(&tool, nullptr, &since, nullptr), 3);
  // No tool interface: the tree cannot be made.
  EXPECT_EQ(design->TraverseHierarchy(nullptr, nullptr, nullptr, &walker), 1);
  EXPECT_EQ(walker, nullptr);
}

// The implementation entries as the FPGA and logic flows walk them: by
// name in list order, schematic files counted by name.
TEST(ImplementationEntries, AreWalkedAndCountedByName) {
  CHierPath path;
  path.Append("HB1");
  auto* list = new CPtrDList;
  list->AddTail(CImplementationEntry::Make("XILINX", "C:\\d\\fpga.sch", "title", &path));
  list->AddTail(CImplementationEntry::Make("KAVRO", "C:\\d\\logic.dsl", "", nullptr));
  list->AddTail(CImplementationEntry::Make("xilinx", "C:\\d\\chip.xnf", "", nullptr));
  list->AddTail(CImplementationEntry::Make("XILINX", "C:\\d\\sub", "", nullptr));
  auto* first = static_cast<CImplementationEntry*>(list->GetHead()->data);
  EXPECT_EQ(first->occurrence, "title");
  EXPECT_EQ(first->path.GetLevelCount(), 1);
  std::vector<std::string> walked;
  CImplementationIter it(list, "Xilinx");
  for (CImplementationEntry* e = it.First(); e; e = it.Next()) walked.push_back(e->file.GetFullPath().c_str());
  EXPECT_EQ(walked, (std::vector<std::string>{"C:\\d\\fpga.sch", "C:\\d\\chip.xnf", "C:\\d\\sub"}));
  CImplementationIter all(list, "");
  int count = 0;
  for (CImplementationEntry* e = all.First(); e; e = all.Next()) ++count;
  EXPECT_EQ(count, 4);
  // A schematic file: no extension or ".sch".
  EXPECT_EQ(CImplementationEntry::CountSchematicFiles(list, "XILINX"), 2);
  EXPECT_EQ(CImplementationEntry::CountSchematicFiles(list, nullptr), 2);
  EXPECT_EQ(CImplementationEntry::CountSchematicFiles(list, "KAVRO"), 0);
  CImplementationEntry::DeleteList(list);
}

}  // namespace hierarchy_walks_test
}  // namespace
