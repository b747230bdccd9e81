// A workspace seen as the design manager's tree: the top-level items of a
// category, the files of no category under Miscellaneous Files, the
// subcategories under a design file with their members and selection, the
// checkpoints kind, the lists by type, locality and selection, and finding
// items by relative path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orvath/items/subcategory_items.h"
#include "orvath/library/engine_entry.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/testing/testdir.h"

namespace {
namespace workspace_categories_test {

using kstv::testing::TestDir;
using C = DME_fileCategoryEnum;

std::vector<std::string> Names(List<fileItem*>* list) {
  std::vector<std::string> out;
  for (fileItem* f : *list) out.push_back(f->getName());
  delete list;
  return out;
}

// W holds a schematic with a circuit file and a netlist of its name, a
// circuit file and a netlist of another name, notes, and a model library
// the schematic names (so it is reached twice: listed and as a dependency).
struct Design {
  explicit Design(TestDir& t) {
    t.write("work/W/amp.sch", "*version 9.1 0\n@ANALYSIS\n.lib models.lib\n*page 1\n");
    t.write("work/W/amp.cir", "T\n.END\n");
    t.write("work/W/amp.net", "net\n");
    t.write("work/W/other.net", "net\n");
    t.write("work/W/solo.cir", "T\n.END\n");
    // A text file is of the text output type when it begins "#H" (else it is
    // a user file).
    t.write("work/W/notes.txt", "#Header of notes\n");
    t.write("work/W/models.lib", "* models\n");
    DME_Status status;
    ws.reset(OpenWorkspace(status, (t.win("work/W") + "\\KESTRAVA.MDF").c_str()));
  }
  fileItem* item(const std::string& path) const { return ws->findFileItem(path.c_str()); }
  std::unique_ptr<workspace> ws;
};

// The subcategory of that category among the children the design file
// lists (those with members), or null.
fileItem* SubCategory(fileItem* design, int category) {
  std::unique_ptr<List<fileItem*>> children(design->getDependencies(nullptr, 0));
  for (fileItem* sub : *children)
    if (sub->getCategory().value() == category) return sub;
  return nullptr;
}

TEST(WorkspaceCategories, TopLevelItemsMiscellaneousFilesAndOneItemPerFile) {
  TestDir t;
  Design d(t);
  ASSERT_NE(d.ws, nullptr);
  EXPECT_EQ(std::string(d.ws->getDirectory()), t.win("work/W") + "\\");
  // The circuit file beside its schematic is listed under the schematic.
  EXPECT_EQ(Names(d.ws->getFileItemsOfCategory(C(C::Tornvik))), std::vector<std::string>{"amp.sch"});
  EXPECT_EQ(Names(d.ws->getFileItemsOfCategory(C(C::FileBasedSimulation))), std::vector<std::string>{"solo.cir"});
  // No category, and no design file of the same name claims them: notes
  // and the other netlist. amp.net belongs to amp.sch.
  EXPECT_EQ(Names(d.ws->getFileItemsOfCategory(C(C::MiscellaneousFiles))),
            (std::vector<std::string>{"notes.txt", "other.net"}));
  EXPECT_EQ(Names(d.ws->getFileItemsOfCategory(C(C::ModelLibraries))), std::vector<std::string>{"models.lib"});

  // Reached as a dependency and listed: one item, whatever the case.
  auto* amp = dynamic_cast<DesignFileItem*>(d.item(t.win("work/W/amp.sch")));
  ASSERT_NE(amp, nullptr);
  const List<fileItem*>& deps = amp->dependencyList(nullptr);
  ASSERT_EQ(deps.count(), 1);
  EXPECT_EQ(deps.first()->item, d.item(t.win("work/W/MODELS.LIB")));
  EXPECT_EQ(Names(d.ws->getLocalFileItems()).size(), 7u);
  // A relative path, and the name in another case, find the same item.
  EXPECT_EQ(d.ws->findFileItemRelative("Amp.SCH"), amp);
  EXPECT_EQ(d.ws->findFileItemRelative((t.win("work/W") + "\\amp.sch").c_str()), amp);
  EXPECT_EQ(d.ws->findFileItemRelative("gone.sch"), nullptr);
  EXPECT_EQ(Names(d.ws->getFileItemsOfType(DME_fileTypeEnum(DME_fileTypeEnum::NET))),
            (std::vector<std::string>{"amp.net", "other.net"}));
}

TEST(WorkspaceCategories, SchematicSubcategoriesListTheirMembers) {
  TestDir t;
  Design d(t);
  fileItem* amp = d.item(t.win("work/W/amp.sch"));
  // Children: the three dependency kinds always, System Files for its
  // members; reports, outputs, netlists and checkpoints are empty.
  std::vector<int> children;
  std::unique_ptr<List<fileItem*>> list(amp->getDependencies(nullptr, 0));
  for (fileItem* sub : *list) children.push_back(sub->getCategory().value());
  EXPECT_EQ(children, (std::vector<int>{C::TornvikLocalDependencies, C::TornvikExternalDependencies,
                                        C::TornvikSystemDependencies, C::TornvikSystemFiles}));
  fileItem* systemFiles = SubCategory(amp, C::TornvikSystemFiles);
  ASSERT_NE(systemFiles, nullptr);
  EXPECT_STREQ(systemFiles->getName(), "System Files");
  EXPECT_EQ(systemFiles->isSubCategory(), 1);
  EXPECT_EQ(systemFiles->isTopLevel(), 0);
  EXPECT_EQ(systemFiles->getFileType().value(), DME_fileTypeEnum::SUBCAT);
  // Members by type order: the circuit file, then the netlist.
  EXPECT_EQ(Names(systemFiles->getDependencies(nullptr, 0)), (std::vector<std::string>{"amp.cir", "amp.net"}));
  fileItem* local = SubCategory(amp, C::TornvikLocalDependencies);
  ASSERT_NE(local, nullptr);
  EXPECT_STREQ(local->getName(), "Workspace Dependencies");
  EXPECT_EQ(local->isReferenceList(), 1);
  EXPECT_EQ(Names(local->getDependencies(nullptr, 0)), std::vector<std::string>{"models.lib"});

  // Selecting the subcategory selects its members; deselecting it
  // deselects them.
  systemFiles->selectWithAllDependencies(0);
  EXPECT_EQ(Names(d.ws->getSelectedFileItems()), (std::vector<std::string>{"amp.cir", "amp.net"}));
  systemFiles->deselect();
  EXPECT_TRUE(Names(d.ws->getSelectedFileItems()).empty());
  d.ws->selectWorkspaceFileItems();
  EXPECT_EQ(Names(d.ws->getSelectedWorkspaceFileItems()).size(), 7u);
  d.ws->deselectAllFileItems();
  EXPECT_TRUE(Names(d.ws->getSelectedFileItems()).empty());
}

TEST(WorkspaceCategories, CheckpointsListedTwiceAreTheSameItems) {
  TestDir t;
  Design d(t);
  std::filesystem::create_directories(t.host("work/W/amp/chkpoint.001"));
  fileItem* checkpoints = SubCategory(d.item(t.win("work/W/amp.sch")), C::TornvikCheckpointsSecond);
  ASSERT_NE(checkpoints, nullptr);
  std::unique_ptr<List<fileItem*>> first(checkpoints->getDependencies(nullptr, 0));
  ASSERT_EQ(first->count(), 1);
  std::filesystem::create_directories(t.host("work/W/amp/chkpoint.002"));
  std::unique_ptr<List<fileItem*>> second(checkpoints->getDependencies(nullptr, 0));
  ASSERT_EQ(second->count(), 2);
  EXPECT_EQ(second->first()->item, first->first()->item);
  EXPECT_EQ(second->last()->item->isSelected(), 0);
}

TEST(WorkspaceCategories, PurgeKeepsWhatTheDirectoryReachesAndSelectionsMerge) {
  TestDir t;
  t.write("work/ext/used.lib", "* used\n");
  t.write("work/ext/stray.lib", "* stray\n");
  t.write("work/W/amp.sch", "*version 9.1 0\n@ANALYSIS\n.lib " + t.win("work/ext/used.lib") + "\n*page 1\n");
  t.write("work/W/b.sch", "*version 9.1 0\n");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/W").c_str()));
  auto* dws = static_cast<DesignWorkspace*>(ws.get());
  auto* amp = dynamic_cast<DesignFileItem*>(ws->findFileItem(t.win("work/W/amp.sch").c_str()));
  ASSERT_EQ(amp->dependencyList(nullptr).count(), 1);
  dws->getOrCreateFileItem(t.win("work/ext/stray.lib").c_str(), nullptr);
  ASSERT_EQ(dws->getItems().size(), 4u);
  dws->purgeUnreferencedItems();
  std::vector<std::string> kept;
  for (DesignFileItem* item : dws->getItems()) kept.push_back(item->getName());
  // Local items first, then the external one that amp.sch names.
  EXPECT_EQ(kept, (std::vector<std::string>{"amp.sch", "b.sch", "used.lib"}));
  for (DesignFileItem* item : dws->getItems()) EXPECT_EQ(item->getMarks(), 0u);

  // Selected items merged into a caller's list by item order, once each.
  List<fileItem*> list;
  list.append(ws->findFileItem(t.win("work/W/b.sch").c_str()));
  ws->selectAllFileItems();
  dws->appendSelectedFileItems(list);
  std::vector<std::string> merged;
  for (fileItem* f : list) merged.push_back(f->getName());
  EXPECT_EQ(merged, (std::vector<std::string>{"amp.sch", "b.sch", "used.lib"}));
}

}  // namespace workspace_categories_test
}  // namespace
