// The notice a page gives before it drops its history: called once, with
// the page, while the versions about to be freed are still there, by each
// road that flattens the history (FlattenHistory itself and the rebinding
// of the symbols, which flattens first). A selection the notice
// revalidates then holds only the live versions: the box moved (its first
// version superseded) and the box whose move was undone (the moved version
// of an undone level) are both held by the versions the page keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/selection.h"

namespace {
namespace versions_freed_notice_test {

struct Heard {
  std::vector<CSchPage*> pages;
  std::vector<int> maxLevels;  // the page's highest level when told
  CSelection* selection = nullptr;
};
Heard g_heard;

void Listen(CSchPage* page) {
  g_heard.pages.push_back(page);
  g_heard.maxLevels.push_back(page->GetMaxLevel());
  if (g_heard.selection) g_heard.selection->Revalidate(page);
}

CSchObject* AddBox(CSchPage& page, int x) {
  CPageEditScope scope(&page);
  scope.BeginLevel();
  CBoxItem box(x, 0, x + 10, 10, DE_ANN_GRAPHICS);
  auto* g = new CPlacedGraphic(&box);
  g->AttachToPage(&page, 0);
  page.AddEditCopy(g);
  scope.Accept();
  return g;
}

// The moved copy of object.
CSchObject* MoveBox(CSchPage& page, CSchObject* object) {
  CPageEditScope scope(&page);
  CSchObject* copy = object->BeginEdit(&page);
  const int delta[2] = {0, 5};
  if (copy) copy->Move(delta);
  scope.Accept();
  return copy;
}

// The versions the page shows, in no particular order (sorted).
std::vector<CSchObject*> Shown(CSchPage& page) {
  std::vector<CSchObject*> out;
  CObjFilterIter it(page.GetGraphicList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(VersionsFreedNotice, EveryFlatteningRoadTellsFirstAndASelectionItRevalidatesKeepsTheLiveVersions) {
  const struct {
    const char* road;
    std::function<void(CSchPage&)> flatten;
  } roads[] = {
      {"FlattenHistory", [](CSchPage& page) { EXPECT_EQ(page.FlattenHistory(), 0); }},
      {"RelinkSymbols", [](CSchPage& page) { EXPECT_EQ(page.RelinkSymbols(nullptr, 0), 0); }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    CSchPage page;
    CSchObject* first = AddBox(page, 0);
    CSchObject* second = AddBox(page, 20);
    CSchObject* firstMoved = MoveBox(page, first);
    CSchObject* secondMoved = MoveBox(page, second);
    ASSERT_TRUE(firstMoved && secondMoved && firstMoved != first && secondMoved != second);
    ASSERT_EQ(page.Undo(nullptr), 1);
    page.ReleaseWorkSet();
    std::vector<CSchObject*> live{firstMoved, second};
    std::sort(live.begin(), live.end());
    ASSERT_EQ(Shown(page), live);
    // Held as a window not brought in step holds them: the superseded
    // first version of one box, the undone moved version of the other.
    CSelection selection;
    selection.objects.AddTail(first);
    selection.objects.AddTail(secondMoved);
    const int maxLevel = page.GetMaxLevel();
    ASSERT_GT(maxLevel, page.GetEditLevel()) << "a level to redo";

    g_heard = Heard{};
    g_heard.selection = &selection;
    const CSchPage::VersionsFreedNotice before = CSchPage::SetVersionsFreedNotice(Listen);
    EXPECT_EQ(before, nullptr) << "the model alone installs none";
    r.flatten(page);
    EXPECT_EQ(CSchPage::SetVersionsFreedNotice(before), &Listen);

    EXPECT_EQ(g_heard.pages, std::vector<CSchPage*>{&page}) << "told once, of this page";
    EXPECT_EQ(g_heard.maxLevels, std::vector<int>{maxLevel}) << "told before the history went";
    EXPECT_EQ(page.GetMaxLevel(), 1);
    EXPECT_EQ(Shown(page), live) << "the live versions stay";
    std::vector<void*> held;
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) held.push_back(n->data);
    EXPECT_EQ(held, (std::vector<void*>{firstMoved, second}));
    selection.DropAll();
  }
}

}  // namespace versions_freed_notice_test
}  // namespace
