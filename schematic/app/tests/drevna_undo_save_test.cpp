// Delete, save, undo and save again in the running program over
// examples/designs/layout.sch, the commands chosen as the menu's and the
// keys' command ids. What each save wrote is read back from the file text
// by the counts below, not by the program's reader.
//
// Expected values from the example file itself: six "part" lines, fourteen
// wires ("w 20" to "w 46", every even id) and two "LABEL=" attribute lines
// per wire (one on the wire, one on its one segment), 28 in all.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/geometry.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_undo_save_test {

namespace td = kstv::testdriver;

constexpr UINT kSave = 57603;
constexpr UINT kUndo = 57643;
constexpr UINT kRedo = 57644;
constexpr UINT kDelete = 4358;
constexpr UINT kSelectAll = 57642;

// Lines of a design file by their first word: parts, wires, and label
// attributes ("a ... LABEL=...").
struct Counts {
  int parts = 0;
  int wires = 0;
  int labels = 0;
  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << c.parts << " parts, " << c.wires << " wires, " << c.labels << " labels";
}

Counts Count(const std::string& text) {
  Counts c;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "part") ++c.parts;
    if (word == "w") ++c.wires;
    if (word == "a" && line.find(" LABEL=") != std::string::npos) ++c.labels;
  }
  return c;
}

const Counts kWhole{6, 14, 28};

class DrevnaUndoSave : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir, "[Tornvik]\n");
    dir.write("work/layout.sch", drevna_program::ExampleDesignText("layout.sch"));
    // The library the design names ("..\\libraries\\layout.slb").
    std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/layout.slb", std::ios::binary);
    dir.write("libraries/layout.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    ASSERT_EQ(Count(dir.read("work/layout.sch")), kWhole);
    bool started = false;
    app = drevna_program::StartProgram({"layout.sch"}, &started);
    ASSERT_TRUE(started);
    CDrevnaView* view = app->GetActiveSchematicView();
    ASSERT_NE(view, nullptr);
    context = view->GetPageContext();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->currentPage, nullptr);
  }
  void TearDown() override {
    drevna_program::ReleaseDesktop(app);
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  void Choose(UINT command) {
    app->mainFrame->SendMessage(WM_COMMAND, command, 0);
    td::RunUntilIdle();
  }
  // Saves and answers what the file holds then.
  Counts Saved() {
    Choose(kSave);
    return Count(dir.read("work/layout.sch"));
  }
  // A click of the left button at page point p of the view, as the
  // pointer gives it.
  void ClickAt(CSchPoint p) {
    CEditWindow* window = app->GetActiveSchematicView()->GetEditWindow();
    window->BeginDrawing();
    window->GetOutputDevice()->LogicalToDevice(&p);
    window->EndDrawing();
    HWND h = app->GetActiveSchematicView()->m_hWnd;
    SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    td::RunUntilIdle();
  }
  // The visible wire of the page with object id id.
  CSchObject* Wire(unsigned long id) {
    CObjFilterIter it(context->currentPage->GetWireList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next())
      if (o->GetId() == id) return o;
    return nullptr;
  }

  kstv::testing::TestDir dir;
  CDrevnaApp* app = nullptr;
  CPageEditContext* context = nullptr;
};

// The labelled wire 20 (LABEL=IN, its segment (180,100)-(200,100)) picked
// with a click on its middle, deleted and saved: one wire and its two
// label lines fewer; undone and saved: the file as whole as it began, and
// once more after a second undo that has nothing left to undo.
TEST_F(DrevnaUndoSave, TheLabelledWireComesBackWholeAfterASaveInBetween) {
  ASSERT_NE(Wire(20), nullptr);
  ClickAt(CSchPoint(190, 100));
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  Choose(kDelete);
  EXPECT_EQ(Wire(20), nullptr);
  EXPECT_EQ(Saved(), (Counts{6, 13, 26}));
  Choose(kUndo);
  ASSERT_NE(Wire(20), nullptr);
  EXPECT_EQ(Saved(), kWhole);
  Choose(kUndo);
  EXPECT_EQ(Saved(), kWhole);
}

// Everything selected and deleted, saved, undone and saved: all of it is
// back in the file.
TEST_F(DrevnaUndoSave, EverythingDeletedComesBackAfterASaveInBetween) {
  Choose(kSelectAll);
  Choose(kDelete);
  EXPECT_EQ(Saved(), (Counts{0, 0, 0}));
  Choose(kUndo);
  EXPECT_EQ(Saved(), kWhole);
}

// Everything deleted and undone without a save, redone and undone again:
// the saved file is whole.
TEST_F(DrevnaUndoSave, EverythingDeletedUndoneRedoneAndUndoneIsSavedWhole) {
  Choose(kSelectAll);
  Choose(kDelete);
  Choose(kUndo);
  Choose(kRedo);
  EXPECT_EQ(Wire(20), nullptr);
  Choose(kUndo);
  EXPECT_EQ(Saved(), kWhole);
}

}  // namespace drevna_undo_save_test
}  // namespace
