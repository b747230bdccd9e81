// The hierarchy tree over design files (tests/support/schematic_hierarchy):
// shared files, refused references to a schematic above, open failures, page
// checks and the out-of-date count with real file times.
#include <gtest/gtest.h>

#include <utime.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/hierarchy_tree.h"
#include "schematic/objects/tests/support/schematic_hierarchy.h"
#include "schematic/objects/tool_output.h"
#include "schematic/sheets/page.h"

namespace hierarchy_tree_test {

class DroppingClient : public CMessageViewerClient {
 public:
  DroppingClient() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {}
  int SendRecord(const char*) override { return 1; }
};

// Keeps the text and the object (the schematic's description) of each report.
class KeepingReporter : public CDiagReporter {
 public:
  KeepingReporter() : CDiagReporter("Drevna", 0) {}
  const char* DecorateText(const char* text, const char*, const char* object, int page, double,
                           double, double, double, char*, int) override {
    texts.push_back(text);
    objects.push_back(object ? object : "");
    pages.push_back(page);
    return text;
  }
  std::vector<std::string> texts, objects;
  std::vector<int> pages;
};

class HierTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hier_test::Reset();
    reporter.SetViewerClient(&client);
    CHierTree::SetReporter(&reporter);
  }
  void TearDown() override {
    CHierTree::SetReporter(nullptr);
    hier_test::Reset();
  }
  std::string F(const char* name) { return dir.win(std::string("work/") + name); }
  static std::string FileOf(void* node) {
    return static_cast<CHierNode*>(node)->m_file.GetFullPath().c_str();
  }
  std::vector<std::string> Names(CPtrDList& list) {
    std::vector<std::string> out;
    for (CPtrDListNode* n = list.GetHead(); n; n = n->next) {
      std::string f = FileOf(n->data);
      out.push_back(f.substr(f.find_last_of('\\') + 1));
    }
    return out;
  }

  kstv::testing::TestDir dir;
  DroppingClient client;
  KeepingReporter reporter;
  CToolOutput tool{"LAYOUT"};
};

using Names_ = std::vector<std::string>;


TEST_F(HierTreeTest, SharedFileIsOneNodeWithTwoParents) {
  hier_test::Define(F("top.sch"), {"Top", {{"HB1", F("a.sch")}, {"HB2", F("b.sch")}},
                                   {{"LAYOUT", "PCB"}}});
  // Two blocks of one schematic on the same file: that schematic is a parent once.
  hier_test::Define(F("a.sch"), {"A", {{"X1", F("c.sch")}, {"X2", F("c.sch")}}});
  // The implementation given with '/' finds the node of the same file.
  std::string slashed = F("c.sch");
  for (char& c : slashed)
    if (c == '\\') c = '/';
  hier_test::Define(F("b.sch"), {"B", {{"Y", slashed}}});
  hier_test::Define(F("c.sch"), {"C", {}});

  CSchematic* top = hier_test::OpenTop(F("top.sch"));
  int err = -5;
  {
    CHierTree tree(top, &err, &tool, 1);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tree.IsComplete(), 1);
    EXPECT_STREQ(tree.GetView(), "PCB");
    EXPECT_EQ(Names(tree.GetNodes()), (Names_{"top.sch", "a.sch", "b.sch", "c.sch"}));
    auto* c = static_cast<CHierNode*>(GetAtIndex(&tree.GetNodes(), 3));
    EXPECT_EQ(Names(c->m_parents), (Names_{"a.sch", "b.sch"}));
    auto* a = static_cast<CHierNode*>(GetAtIndex(&tree.GetNodes(), 1));
    EXPECT_EQ(Names(a->m_children), (Names_{"c.sch"}));
    // Found first below HB1, then X1.
    CString path;
    c->m_path.Format(&path);
    EXPECT_EQ(std::string(path), "HB1.X1.");
    EXPECT_EQ(c->GetTop(), GetAtIndex(&tree.GetNodes(), 0));
    // Only the caller's schematic stays open while the tree lives.
    EXPECT_EQ(hier_test::Uses(F("a.sch")), 0);
    EXPECT_EQ(hier_test::Uses(F("top.sch")), 1);

    // Page checks: the node with its own mode, its children with mode 1,
    // each once until the marks are cleared. Checking a schematic checks
    // each of its blocks against the block's schematic, which is opened for
    // it: the files granted show which schematics were checked. Mode 0
    // loads the top's pages and leaves them loaded; the children are read
    // as copies.
    auto* root = static_cast<CHierNode*>(GetAtIndex(&tree.GetNodes(), 0));
    CSchPage* page = nullptr;
    ASSERT_EQ(top->FindLoadedPage(1, &page), 0);
    EXPECT_EQ(page, nullptr);
    hier_test::OpenLog().clear();
    EXPECT_EQ(tree.CheckNode(root, 0), 0);
    // Top's HB1 and HB2, then the node a with X1 and X2, then b with Y.
    EXPECT_EQ(hier_test::OpenLog(), (Names_{"a.sch", "b.sch", "a.sch", "c.sch", "c.sch", "b.sch", "c.sch"}));
    ASSERT_EQ(top->FindLoadedPage(1, &page), 0);
    EXPECT_NE(page, nullptr);
    hier_test::OpenLog().clear();
    EXPECT_EQ(tree.CheckNode(a, 2), 0);
    EXPECT_EQ(hier_test::OpenLog(), (Names_{"c.sch"})) << "a was checked already";
    tree.ClearVisited();
    hier_test::OpenLog().clear();
    EXPECT_EQ(tree.CheckNode(a, 2), 0);
    EXPECT_EQ(hier_test::OpenLog(), (Names_{"a.sch", "c.sch", "c.sch", "c.sch"}));
    EXPECT_EQ(hier_test::Uses(F("a.sch")), 0);
    EXPECT_EQ(hier_test::Uses(F("c.sch")), 0);
  }
  EXPECT_EQ(hier_test::Uses(F("top.sch")), 1);
  EXPECT_EQ(reporter.texts.size(), 0u);
}

TEST_F(HierTreeTest, BlockNamingTheTopFileIsRefused) {
  hier_test::Define(F("top.sch"), {"Top", {{"HB1", F("a.sch")}}});
  hier_test::Define(F("a.sch"), {"A", {{"UP", F("TOP.SCH")}, {"SELF", F("a.sch")}}});
  CSchematic* top = hier_test::OpenTop(F("top.sch"));
  int err = 0;
  CHierTree tree(top, &err, &tool, 1);
  EXPECT_EQ(err, 2463);
  EXPECT_EQ(tree.IsComplete(), 0);
  EXPECT_EQ(Names(tree.GetNodes()), (Names_{"top.sch", "a.sch"}));
  auto* root = static_cast<CHierNode*>(GetAtIndex(&tree.GetNodes(), 0));
  auto* a = static_cast<CHierNode*>(GetAtIndex(&tree.GetNodes(), 1));
  EXPECT_EQ(root->m_parents.GetCount(), 0);
  EXPECT_EQ(a->m_children.GetCount(), 0);
  EXPECT_EQ(Names(a->m_parents), (Names_{"top.sch"}));
  ASSERT_EQ(reporter.texts.size(), 2u);
  EXPECT_EQ(reporter.texts[0],
            "Hierarchical view cannot reference parent schematic:  UP  " + F("TOP.SCH"));
  EXPECT_EQ(reporter.pages[0], -1);
  EXPECT_EQ(reporter.texts[1].substr(reporter.texts[1].size() - 5), "a.sch");
}

TEST_F(HierTreeTest, FailuresAndNoToolRecord) {
  int err = 0;
  CHierTree none(nullptr, &err, nullptr, 1);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(none.GetNodes().GetCount(), 0);
  EXPECT_EQ(none.IsComplete(), 0);
  EXPECT_EQ(none.CountOutOfDate(nullptr, nullptr), -1);

  // A missing child: its code, and the walk goes on past it.
  hier_test::Define(F("top.sch"), {"Top", {{"M", F("missing.sch")}, {"N", F("n.sch")},
                                           {"X", F("chip.xnf")}}});
  hier_test::Define(F("n.sch"), {"N", {{"K", F("k.sch")}}});
  hier_test::Define(F("k.sch"), {"K", {}});
  CSchematic* top = hier_test::OpenTop(F("top.sch"));
  CHierTree tree(top, &err, &tool, 1);
  EXPECT_EQ(err, hier_test::kMissingFile);
  EXPECT_EQ(tree.IsComplete(), 0);
  EXPECT_EQ(Names(tree.GetNodes()), (Names_{"top.sch", "missing.sch", "n.sch", "chip.xnf", "k.sch"}));

  // Not expanded: the top alone, incomplete.
  CHierTree flat(top, &err, &tool, 0);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(flat.GetNodes().GetCount(), 1);
  EXPECT_EQ(flat.IsComplete(), 0);
  EXPECT_EQ(flat.Expand(nullptr), 0);
  CHierNode loose(CPathName(F("k.sch").c_str()), nullptr, nullptr);
  EXPECT_EQ(loose.Expand("PCB", &flat), 2500);
}

TEST_F(HierTreeTest, OutOfDateByFileTimes) {
  tool.EXT = strdup(".net");
  hier_test::Define(F("top.sch"), {"Top", {{"HB1", F("a.sch")}, {"HB2", F("b.sch")}}});
  hier_test::Define(F("a.sch"), {"A", {}});
  hier_test::Define(F("b.sch"), {"B", {}});
  auto stamp = [&](const char* name, long t) {
    // The designs keep what Define wrote; the outputs are made here.
    if (!dir.exists(std::string("work/") + name)) dir.write(std::string("work/") + name, "x");
    struct utimbuf times = {t, t};
    ASSERT_EQ(utime(dir.host(std::string("work/") + name).c_str(), &times), 0);
  };
  stamp("top.sch", 1000000);
  stamp("top.net", 2000000);  // newer: up to date
  stamp("a.sch", 3000000);
  stamp("a.net", 2000000);    // older: out of date
  stamp("b.sch", 1000000);    // no output at all: out of date
  CSchematic* top = hier_test::OpenTop(F("top.sch"));
  int err = 0;
  CHierTree tree(top, &err, &tool, 1);
  ASSERT_EQ(err, 0);
  CPtrDList names;
  EXPECT_EQ(tree.CountOutOfDate(&names, nullptr), 2);
  std::vector<std::string> got;
  for (CPtrDListNode* n = names.GetHead(); n; n = n->next) {
    got.push_back(static_cast<char*>(n->data));
    std::free(n->data);
  }
  EXPECT_EQ(got, (Names_{F("a.net"), F("b.net")}));
  // With a time before the outputs, the up-to-date top counts as well.
  long since = 1500000;
  EXPECT_EQ(tree.CountOutOfDate(nullptr, &since), 3);
  auto* root = static_cast<CHierNode*>(GetAtIndex(&tree.GetNodes(), 0));
  EXPECT_EQ(tree.IsOutOfDate(root), 0);
}

TEST(HierTreeLists, IndexAndOwnedPairs) {
  CPtrDList list;
  int a = 1, b = 2;
  list.AddTail(&a);
  list.AddTail(&b);
  EXPECT_EQ(GetAtIndex(&list, 1), &b);
  EXPECT_EQ(GetAtIndex(&list, 2), nullptr);
  EXPECT_EQ(GetAtIndex(&list, -1), nullptr);

  auto* pairs = new CPtrDList;
  for (int i = 0; i < 3; ++i) {
    void** element = static_cast<void**>(std::malloc(2 * sizeof(void*)));
    element[0] = std::malloc(16);
    element[1] = nullptr;
    pairs->AddTail(element);
  }
  DeleteOwnedPairList(pairs);  // the leak checker of sanitized builds watches this

  CPtrDList paths;
  paths.AddTail(new CHierPath);
  paths.AddTail(new CHierPath);
  DeleteListObjects(&paths);
  EXPECT_EQ(paths.GetCount(), 0);
}

}  // namespace hierarchy_tree_test
