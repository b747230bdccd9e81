// Edit > Cut when the copy takes nothing: with only a part's text selected
// (an attribute, no object) the copy has nothing to put on the clipboard,
// and the cut then deletes nothing either, so the text is not lost. The
// menu keeps Cut off without a selected object, so the frame never runs it
// then; the command's row is run as the frame would run it otherwise.
// drevna runs headless on a copy of examples/designs/gate2.sch with the
// library it loads; R1's VALUE text is the selection.
#include <gtest/gtest.h>

#include <string>

#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_cut_selected_text_test {

namespace td = kstv::testdriver;

constexpr UINT kCut = 57635;

// The part of the page shown now whose REFDES is refdes; null.
CSchObject* ShownPart(CSchPage* page, const char* refdes) {
  CObjFilterIter it(page->GetPartList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    const char* value = GetAttrValueByName(o->GetAttributes(), "REFDES", 0);
    if (value && std::string(value) == refdes) return o;
  }
  return nullptr;
}

TEST(DrevnaCutSelectedText, ACutThatCopiesNothingDeletesNothing) {
  kstv::testing::TestDir dir;
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\n", {"designs/gate2.sch", "libraries/sim.slb"});
  td::ClearDialogScripts();
  td::ClearMessageBoxLog();
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({dir.win("work/designs/gate2.sch")}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* view = app->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_TRUE(context && context->currentPage);
  CSchPage* page = context->currentPage;
  CSchObject* part = ShownPart(page, "R1");
  ASSERT_NE(part, nullptr);
  CAttribute* value = FindAttrByName(part->GetAttributes(), "VALUE", 0);
  ASSERT_NE(value, nullptr);
  GetProgramClipboard().Clear();
  ASSERT_EQ(context->selection.AddAttributeRecord(part, value, nullptr), 0);
  ASSERT_EQ(context->selection.objects.GetCount(), 0);
  ASSERT_EQ(context->selection.records.GetCount(), 1);
  const int levelBefore = page->GetEditLevel();

  const CommandRow* cut = FindCommandRow(kCut);
  ASSERT_NE(cut, nullptr);
  EXPECT_FALSE(CommandEnabled(*cut, *view));
  view->RunCommand(*cut);
  td::RunUntilIdle();

  EXPECT_TRUE(GetProgramClipboard().IsEmpty());
  EXPECT_EQ(ShownPart(page, "R1"), part) << "the part was changed: its text was deleted without being copied";
  EXPECT_TRUE(PtrListHolds(part->GetAttributes(), value));
  EXPECT_EQ(page->GetEditLevel(), levelBefore) << "an undo step was made";
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  drevna_program::ReleaseDesktop(app);
}

}  // namespace drevna_cut_selected_text_test
}  // namespace
