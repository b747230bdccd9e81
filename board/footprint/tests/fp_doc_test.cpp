// The footprint library document: its type's texts, the design it makes
// (a footprint library's layers, modified from the start), the window it
// opens in with the library read, the titles.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "board/footprint/tests/support/fp_window.h"
#include "board/model/layer_table.h"
#include "platform/framework/frame.h"
#include "platform/window/window.h"

namespace {

using fp_window::FootprintWindowTest;
namespace td = kstv::testdriver;

// A library document whose design cannot be made, as when memory runs out.
class FPDocWithoutDesign : public FPDoc {
  DECLARE_DYNCREATE(FPDocWithoutDesign)

 protected:
  PCBDesign* CreateDesign(const char*, bool) override { return nullptr; }
};
IMPLEMENT_DYNCREATE(FPDocWithoutDesign, FPDoc)

int MdiWindowCount() {
  int count = 0;
  for (HWND w = ::GetWindow(fp_window::SharedMainFrame()->m_hWndMDIClient, GW_CHILD); w != nullptr;
       w = ::GetWindow(w, GW_HWNDNEXT))
    ++count;
  return count;
}

TEST_F(FootprintWindowTest, TheTemplateTextsOfFootprintLibraries) {
  const std::pair<CDocTemplate::DocStringIndex, const char*> fields[] = {
      {CDocTemplate::docName, "unnamedFLB"},
      {CDocTemplate::fileNewName, "Trazelon Footprint Library"},
      {CDocTemplate::filterName, "Trazelon Footprint Library Files (*.flb)"},
      {CDocTemplate::filterExt, ".FLB"},
      {CDocTemplate::regFileTypeId, "Trazelon.Footprint"},
      {CDocTemplate::regFileTypeName, "Trazelon Footprint Library"},
  };
  for (const auto& [index, text] : fields) {
    CString value;
    EXPECT_TRUE(fp_window::SharedTemplate()->GetDocString(value, index)) << text;
    EXPECT_EQ(value.str(), text);
  }
}

// A new library: a design with a footprint library's layers whose current
// layer is the silkscreen top, an empty library of its own, modified; the
// titles name the footprint "<unnamed>"; closing empties the main
// window's lists.
TEST_F(FootprintWindowTest, ANewLibraryWindowHoldsAnEmptyLibrary) {
  fp_window::RecordingToolbarLists lists;
  FPDoc* doc = Open("");
  ASSERT_NE(doc, nullptr);
  FPView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  PCBDesign* design = doc->GetDesign();
  ASSERT_NE(design, nullptr);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(design->IsNewDesign(), 1);
  ASSERT_NE(design->GetOpenFootprintLibrary(), nullptr);
  EXPECT_EQ(design->LibraryFootprintCount(), 0);
  ASSERT_NE(design->GetLayerTable(), nullptr);
  EXPECT_EQ(design->GetLayerTable()->GetCurrent(), design->GetLayerTable()->GetSilkTop());
  EXPECT_NE(view->GetCore(), nullptr);
  EXPECT_NE(view->GetCanvas(), nullptr);
  // Its frame carries both scroll bars.
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_NE(dynamic_cast<FPChild*>(frame), nullptr);
  const LONG style = ::GetWindowLong(frame->m_hWnd, GWL_STYLE);
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
  // The class library names a new document after the type ("Trazelon
  // Footprint Library") and its number, which counts the documents the
  // program made before.
  EXPECT_TRUE(std::regex_match(doc->GetTitle().str(), std::regex("Trazelon Footprint Library[1-9][0-9]* : <unnamed>")))
      << doc->GetTitle().str();
  // Closed, it empties the main window's lists.
  lists.asked.clear();
  doc->OnCloseDocument();
  EXPECT_EQ(lists.asked, std::vector<std::string>{"empty"});
  EXPECT_EQ(OpenCount(), 0);
}

// A library whose design cannot be made, new or opened, is refused: the
// user is told "Out of memory" and no window is left behind.
TEST_F(FootprintWindowTest, ALibraryWithoutItsDesignLeavesNoWindow) {
  const std::string path = CopyExample("footprints_board.flb", "lib.flb");
  CMultiDocTemplate type(kFootprintTemplateId, RUNTIME_CLASS(FPDocWithoutDesign), RUNTIME_CLASS(FPChild),
                         RUNTIME_CLASS(FPView));
  for (const char* opened : {static_cast<const char*>(nullptr), path.c_str()}) {
    const int windows = MdiWindowCount();
    td::ClearMessageBoxLog();
    EXPECT_EQ(type.OpenDocumentFile(opened), nullptr);
    td::RunUntilIdle();
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    const std::string& said = td::MessageBoxLog()[0];
    EXPECT_EQ(said.substr(said.find('|') + 1), "Out of memory");
    EXPECT_EQ(type.GetFirstDocPosition(), nullptr);
    EXPECT_EQ(MdiWindowCount(), windows);
  }
}

}  // namespace
