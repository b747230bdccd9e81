// Hierarchy navigation nodes: depth, parents and children, copies of the
// saved editing state, and the lookups over node lists.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/view/hier_node.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"

namespace {
namespace hier_node_test {

using namespace navigation;

// Collects the data pointers from head to tail, so a comparison checks both which nodes are in the
// list and their order. The nodes are not copied and the vector does not own them.
std::vector<CHierNode*> Nodes(const CPtrDList& list) {
  std::vector<CHierNode*> out;
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) out.push_back(static_cast<CHierNode*>(n->data));
  return out;
}

TEST(HierNode, StateOfTheWindowItWasMadeFor) {
  CEditWindow schematic(kEditWindowSchematicPage, nullptr, nullptr, nullptr);
  schematic.SetController(new CRecordingController(&schematic));
  // Set before the node is made: the node takes its state at construction, so it must show 3 from
  // an object other than the window's own context.
  schematic.GetPageContext()->pageNumber = 3;
  CHierNode onPage(&schematic);
  ASSERT_NE(onPage.GetDesignState(), nullptr);
  EXPECT_NE(onPage.GetDesignState(), schematic.GetPageContext());
  EXPECT_EQ(onPage.GetDesignState()->pageNumber, 3);
  EXPECT_EQ(onPage.GetSymbolState(), nullptr);
  EXPECT_EQ(onPage.depth, 1);
  EXPECT_EQ(onPage.window, &schematic);

  CEditWindow symbol(kEditWindowSymbol, nullptr, nullptr, nullptr);
  // This window has no controller, yet the node still gets a symbol state.
  CHierNode onSymbol(&symbol);
  EXPECT_EQ(onSymbol.isSchematic, 0);
  EXPECT_NE(onSymbol.GetSymbolState(), nullptr);
  EXPECT_EQ(onSymbol.GetDesignState(), nullptr);

  // With no window the node counts as schematic and has no saved state, so a caller must expect
  // null there.
  CHierNode bare(nullptr);
  EXPECT_EQ(bare.isSchematic, 1);
  EXPECT_EQ(bare.savedState, nullptr);
  EXPECT_EQ(bare.parent, nullptr);
}

TEST(HierNode, ChildrenCountDepthAndClonesStayBeside) {
  CDrevnaApp app;
  CEditWindow window(kEditWindowSchematicPage, nullptr, nullptr, nullptr);
  window.SetController(new CRecordingController(&window));
  auto root = std::make_unique<CHierNode>(&window);
  root->SetDirectory("C:\\work");
  root->SetInstanceText("1;42:");
  CHierNode* two = root->AddChild(&window);
  CHierNode* three = two->AddChild(&window);
  EXPECT_EQ(two->depth, 2);
  EXPECT_EQ(three->depth, 3);
  EXPECT_EQ(three->parent, two);
  three->path.Append("HB1");
  three->instanceId = 42;

  // Cloning a node with a parent also appends the copy to that parent's children, here after
  // three.
  CHierNode* copy = three->Clone();
  EXPECT_EQ(copy->depth, 3);
  EXPECT_EQ(copy->parent, two);
  EXPECT_EQ(copy->instanceId, 42);
  EXPECT_EQ(copy->path.GetLevelCount(), 1);
  EXPECT_NE(copy->GetDesignState(), three->GetDesignState());
  EXPECT_EQ(Nodes(two->children), (std::vector<CHierNode*>{three, copy}));

  // A root has no parent to hold its copy, so the copy goes into the application's root list,
  // which is why the test needs an app. The children are not cloned.
  CHierNode* rootCopy = root->Clone();
  EXPECT_EQ(rootCopy->depth, 1);
  EXPECT_STREQ(rootCopy->directory, "C:\\work");
  EXPECT_STREQ(rootCopy->instanceText, "1;42:");
  EXPECT_EQ(Nodes(*app.GetHierRoots()), (std::vector<CHierNode*>{rootCopy}));
  EXPECT_TRUE(rootCopy->children.GetHead() == nullptr);

  // The node itself is left out, and a parent comes before its children.
  CPtrDList below;
  EXPECT_EQ(root->CollectDescendants(&below), 0);
  EXPECT_EQ(Nodes(below), (std::vector<CHierNode*>{two, three, copy}));
  // The result 2 counts three and copy, whose windows become null; two keeps its own.
  EXPECT_EQ(two->DetachChildren(), 2);
  EXPECT_EQ(three->window, nullptr);
  EXPECT_EQ(copy->window, nullptr);
  EXPECT_EQ(two->window, &window);

  // Removing only unlinks the node, so copy must be deleted separately.
  two->RemoveChild(copy);
  EXPECT_EQ(Nodes(two->children), (std::vector<CHierNode*>{three}));
  delete copy;
  DeleteNodeList(app.GetHierRoots());
  EXPECT_EQ(app.GetHierRoots()->GetCount(), 0);
}

TEST(HierNode, FindingTheNodeOfAWindow) {
  CEditWindow first(kEditWindowSchematicPage, nullptr, nullptr, nullptr);
  CEditWindow second(kEditWindowSchematicPage, nullptr, nullptr, nullptr);
  CPtrDList list;
  CHierNode a(&first), b(&second), own(&second);
  list.AddTail(&a);
  list.AddTail(&b);
  EXPECT_EQ(FindNodeForWindow(&list, &second), &b);
  second.SetHierNode(&own);
  // The node set on the window wins over b, although own is not in the list.
  EXPECT_EQ(FindNodeForWindow(&list, &second), &own);
  EXPECT_EQ(FindNodeForWindow(&list, nullptr), nullptr);
  CPtrDList empty;
  // An empty list gives null even though second still has own set.
  EXPECT_EQ(FindNodeForWindow(&empty, &second), nullptr);
  RemoveNode(&list, &a);
  EXPECT_EQ(Nodes(list), (std::vector<CHierNode*>{&b}));
  // The nodes are locals declared after the list and are destroyed before it, so their pointers
  // are dropped first.
  list.RemoveAll();
  second.SetHierNode(nullptr);  // the node goes before the window
}

}  // namespace hier_node_test
}  // namespace
