// Dependency lists of design files: subcategory items made once from the
// table, which of them are System Files or output ones, the direct
// dependencies a copy takes along, and selection through the lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvath/items/callback.h"
#include "orvath/items/subcategory_kinds.h"
#include "orvath/library/engine_entry.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/testing/testdir.h"

namespace {
namespace dependency_lists_test {

using kstv::testing::TestDir;
using C = DME_fileCategoryEnum;

// A subcategory item of a category that reports dependencies when told to.
class FakeSubCategory : public DesignFileItem {
 public:
  FakeSubCategory(int category, int withDependencies)
      : DesignFileItem(WIN32_FIND_DATA{}, nullptr, nullptr), category(category), withDependencies(withDependencies) {}
  const DME_fileCategoryEnum& getCategory() override { return category; }
  int isSubCategory() const override { return 1; }
  int hasDependencies(int, callBack*) override { return withDependencies; }

 private:
  DME_fileCategoryEnum category;
  int withDependencies;
};

int made = 0;
fileItem* MakeFake(int category, DesignFileItem*) {
  ++made;
  // Only the Output subcategory of a circuit file has dependencies.
  return new FakeSubCategory(category, category == C::FileBasedSimulationOutput);
}

std::vector<int> Categories(List<fileItem*>* list) {
  std::vector<int> out;
  for (fileItem* f : *list) out.push_back(f->getCategory().value());
  delete list;
  return out;
}

struct Factory {
  Factory() {
    made = 0;
    SetSubCategoryFactory(MakeFake);
  }
  ~Factory() { SetSubCategoryFactory(nullptr); }
};

TEST(DependencyListSubCategories, MadeOnceFromTheTable) {
  TestDir t;
  Factory factory;
  t.write("work/ws/a.sch", "*version 9.1\n");
  t.write("work/ws/a.cir", "T\n.END\n");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/ws").c_str()));
  auto* dws = static_cast<DesignWorkspace*>(ws.get());
  auto* sch = dynamic_cast<DesignFileItem*>(dws->findFileItem(t.win("work/ws/a.sch").c_str()));
  auto* cir = dynamic_cast<DesignFileItem*>(dws->findFileItem(t.win("work/ws/a.cir").c_str()));
  sch->createSubCategories();
  sch->createSubCategories();
  EXPECT_EQ(made, 8);  // the schematic's eight rows, once
  // The table's flags: System Files (bit 0) and output (bit 1) rows.
  EXPECT_EQ(Categories(sch->getSystemFileSubCategories()), std::vector<int>{C::TornvikSystemFiles});
  EXPECT_EQ(Categories(sch->getOutputSubCategories()),
            (std::vector<int>{C::TornvikReports, C::TornvikSimulationOutput}));
  // A circuit file lists the subcategories that report dependencies.
  EXPECT_EQ(Categories(cir->getDependencies(nullptr, 0)), std::vector<int>{C::FileBasedSimulationOutput});
  EXPECT_EQ(made, 10);
  EXPECT_EQ(DesignFileItem::fileTypeOfSubCategory(C::TrazelonGerberOutput).value(), DME_fileTypeEnum::TZA);
  EXPECT_EQ(DesignFileItem::fileTypeOfSubCategory(C::Tornvik).value(), DME_fileTypeEnum::invalid);
}

TEST(DependencyListCollect, LocalizeOptionsAndSelection) {
  TestDir t;
  Factory factory;
  t.write("work/ws/a.sch", "*version 9.1\n*page 1\na FILENAME=b\na FILENAME=..\\far\\ext\n");
  t.write("work/ws/b.sch", "*version 9.1\n*page 1\na FILENAME=c\n");
  t.write("work/ws/c.sch", "*version 9.1\n");
  t.write("work/far/ext.sch", "*version 9.1\n");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/ws").c_str()));
  auto* dws = static_cast<DesignWorkspace*>(ws.get());
  auto* a = dynamic_cast<DesignFileItem*>(dws->findFileItem(t.win("work/ws/a.sch").c_str()));
  dummyCallback quiet;
  const std::string b = t.win("work/ws/b.sch"), ext = t.win("work/far/ext.sch");
  auto paths = [](const List<fileItem*>& l) {
    std::vector<std::string> out;
    for (fileItem* f : l) out.push_back(f->getPath());
    return out;
  };
  for (auto [mode, expected] : std::vector<std::pair<int, std::vector<std::string>>>{
           {DME_localizeEnum::IncludeNone, {}},
           {DME_localizeEnum::IncludeLocal, {b}},
           {DME_localizeEnum::IncludeGlobal, {b, ext}},
           {DME_localizeEnum::LocalizeAll, {b, ext}}}) {
    List<fileItem*> out;
    a->collectDependencies(out, DME_localizeEnum(mode), &quiet);
    EXPECT_EQ(paths(out), expected) << mode;
  }
  // Flags 5: the schematic, its local dependencies through b to c, and its
  // System Files subcategory, each once.
  a->selectWithLocalDependencies(1);
  std::vector<std::string> selected;
  for (DesignFileItem* item : dws->getItems())
    if (item->isSelected()) selected.push_back(item->getName());
  EXPECT_EQ(selected, (std::vector<std::string>{"a.sch", "b.sch", "c.sch"}));
  std::unique_ptr<List<fileItem*>> system(a->getSystemFileSubCategories());
  ASSERT_EQ(system->count(), 1);
  EXPECT_TRUE(system->first()->item->isSelected());
  EXPECT_FALSE(dws->findFileItem(ext.c_str())->isSelected());
}

TEST(DependencyListStaleness, AddingADependencyDoesNotStandInForAScan) {
  // a.sch names b and c; nothing has read it yet. A dependency added by
  // hand leaves it unread, so the first question still scans the file and
  // answers what it names: b and c (the hand-added b once).
  TestDir t;
  t.write("work/ws/a.sch", "*version 9.1\n*page 1\na FILENAME=b\na FILENAME=c\n");
  t.write("work/ws/b.sch", "*version 9.1\n");
  t.write("work/ws/c.sch", "*version 9.1\n");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/ws").c_str()));
  auto* dws = static_cast<DesignWorkspace*>(ws.get());
  auto* a = dynamic_cast<DesignFileItem*>(dws->findFileItem(t.win("work/ws/a.sch").c_str()));
  ASSERT_NE(a, nullptr);
  fileItem* b = dws->findFileItem(t.win("work/ws/b.sch").c_str());
  fileItem* c = dws->findFileItem(t.win("work/ws/c.sch").c_str());
  a->addDependency(b);
  dummyCallback quiet;
  std::unique_ptr<List<fileItem*>> all(a->getAllDependencies(&quiet, 0));
  EXPECT_EQ(std::vector<fileItem*>(all->begin(), all->end()), (std::vector<fileItem*>{b, c}));
}

TEST(DependencyListCollect, WhoHearsOfTheScansOfWhatIsReached) {
  // a.sch names b.sch beside it, whose part names a symbol no library
  // has. Collecting a's local dependencies tells the caller of b's scan;
  // collecting all of them scans b quietly.
  struct Heard : callBack {
    std::vector<std::string> symbols;
    void report(callBackRecord& r) override {
      if (r.action.value() == DME_callBackAction::CannotFindSymbol) symbols.push_back(r.text9);
    }
  };
  TestDir t;
  t.write("work/ws/a.sch", "*version 9.1\n*page 1\na FILENAME=b\n");
  t.write("work/ws/b.sch", "*version 9.1\n*page 1\npart 7 NOSYM 10 20\n");
  for (bool local : {true, false}) {
    DME_Status status;
    std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/ws").c_str()));
    auto* dws = static_cast<DesignWorkspace*>(ws.get());
    auto* a = dynamic_cast<DesignFileItem*>(dws->findFileItem(t.win("work/ws/a.sch").c_str()));
    ASSERT_NE(a, nullptr);
    Heard heard;
    List<fileItem*> out;
    if (local)
      a->collectLocalDependencies(out, &heard);
    else
      a->collectAllDependencies(out, &heard);
    EXPECT_EQ(out.count(), 1) << local;
    EXPECT_EQ(heard.symbols, local ? std::vector<std::string>{"NOSYM"} : std::vector<std::string>{}) << local;
  }
}

}  // namespace dependency_lists_test
}  // namespace
