// The placed object cases that drive the editor through the model: the
// attribute dialogs of an object, and a symbol's highlight while the
// current edit window shows outlines only.
#include <gtest/gtest.h>

#include "schematic/app/edit_window.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/tests/support/editor_seams.h"
#include "schematic/objects/tests/sch_object_fixture.h"
#include "schematic/objects/tests/support/edit_window_shell.h"

namespace {
namespace sch_object_test {

TEST(SchObject, AttributeDialogsApplyWhatTheUserChanged) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CSchematic design;
  CTestPage page;
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {{"REFDES", "R?"}}));
  CAnnotationInstance inst("X", symbol.get());
  CAttribute* note = new CAttribute("NOTE", "old");
  note->SetAttrFlags(note->GetAttrFlags() | CAttribute::kInstance);  // the part's own: it can be deleted
  Append(inst.GetAttributes(), note);

  // Cancel changes nothing.
  kstv::testdriver::QueueDialogScript([](HWND h) {
    dialog_test_support::SaveAttr(h, "NOTE", "new");
    dialog_test_support::Click(h, IDCANCEL);
  });
  EXPECT_EQ(inst.EditAttributes(&design, &page, 0), 0);
  EXPECT_STREQ(GetAttrValueByName(inst.GetAttributes(), "NOTE", 0), "old");
  EXPECT_EQ(page.IsModified(), 0);

  // OK after adding one and dropping NOTE; the title is the description.
  std::string title;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    dialog_test_support::DeleteAttr(h, "NOTE");
    dialog_test_support::SaveAttr(h, "COST", "5");
    dialog_test_support::Click(h, IDOK);
  });
  EXPECT_EQ(inst.EditAttributes(&design, &page, 0), 1);
  EXPECT_EQ(title, "R?   PartName: X");
  EXPECT_EQ(Names(inst.GetAttributes()), (std::vector<std::string>{"REFDES=R?", "COST=5"}));
  EXPECT_EQ(page.IsModified(), 1);
  // The design was marked modified (SetModified sets autosaveDirty).
  EXPECT_EQ(design.autosaveDirty, 1);

  // A value the user may not change is refused before any dialog runs.
  int cancelled = -1;
  int ran = 0;
  kstv::testdriver::QueueDialogScript([&](HWND h) {
    ++ran;
    dialog_test_support::Click(h, IDCANCEL);
  });
  CAttribute* fixed = new CAttribute("MODEL", "D1");
  fixed->SetAttrFlags(fixed->GetAttrFlags() & ~CAttribute::kChangeable);
  Append(inst.GetAttributes(), fixed);
  CAttribute* target = fixed;
  EXPECT_EQ(inst.EditAttribute(&target, &cancelled, &design, &page, 0), 0);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(cancelled, 0);
  kstv::testdriver::ClearDialogScripts();
  // The Change Attribute dialog's new value is applied.
  dialog_test_support::QueueAttributeValue("7");
  target = inst.FindAttribute("COST");
  EXPECT_EQ(inst.EditAttribute(&target, &cancelled, &design, &page, 0), 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(Names(inst.GetAttributes()), (std::vector<std::string>{"REFDES=R?", "COST=7", "MODEL=D1"}));
  CAttribute* none = nullptr;
  EXPECT_EQ(inst.EditAttribute(&none, &cancelled, &design, &page, 0), 0);
  EXPECT_EQ(cancelled, 1);
}

TEST(SymbolInstance, HighlightDrawsTheSymbolOrItsBoxWhileTheViewShowsOutlines) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  // Box (0,0)-(40,20) placed at (10,20): bounds (10,20)-(50,40). The drag
  // image (Highlight, Unhighlight) is the symbol drawn inverted, the same
  // both times, so that the second takes the first away; shown selected
  // (ShowHighlight), the box is drawn in the selection colour, and back in
  // its own when unselected. The bounds outline is drawn by exclusive-or.
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("X", 'a', {}));
  CAnnotationInstance inst("X", symbol.get(), "h", 10, 20, 1);
  // The window draws on a recording device of its own, which becomes the
  // current output device with the window.
  COutputDevice* previousDevice = GetCurrentOutputDevice();
  auto* recording = new CRecordingDevice;
  CRecordingDevice& device = *recording;
  CScriptedEditWindow window(kEditWindowSchematicPage, recording);
  CEditWindow* before = window.MakeCurrent();
  EXPECT_EQ(GetCurrentOutputDevice(), recording);
  auto symbolDrawings = [&] {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : device.CallsNamed("DrawRect"))
      if (c.drawMode != DRAWMODE_XOR) out.push_back(c);
    return out;
  };
  const COLORREF selection = GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor;

  inst.Highlight(5, 0);
  inst.Unhighlight(5, 0);
  inst.ShowHighlight(1);
  inst.ShowHighlight(0);
  auto calls = symbolDrawings();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].Describe(), "DrawRect 15 20 55 40");
  EXPECT_EQ(calls[0].drawMode, DRAWMODE_INVERT);
  EXPECT_EQ(calls[1].Describe(), "DrawRect 15 20 55 40");
  EXPECT_EQ(calls[1].drawMode, DRAWMODE_INVERT) << "the image taken away by the same drawing";
  EXPECT_EQ(calls[2].Describe(), "DrawRect 10 20 50 40");
  EXPECT_EQ(calls[2].lineColor, selection) << "a selected symbol shows in the selection colour";
  EXPECT_EQ(calls[3].Describe(), "DrawRect 10 20 50 40");
  const COLORREF own = GetDisplayMap().GetItem(symbol->GetDisplayElement()).m_attrs.m_lineColor;
  ASSERT_NE(own, selection);
  EXPECT_EQ(calls[3].lineColor, own) << "shown again in the symbol's own colours";
  EXPECT_EQ(device.CallsNamed("DrawRect").size(), 4u) << "no bounds outline";

  // Outlines only: in place, only the box; moved, the symbol and the box.
  window.SetOutlinesOnly(true);
  device.Clear();
  inst.Highlight(0, 0);
  EXPECT_TRUE(symbolDrawings().empty());
  inst.Highlight(0, 10);
  calls = symbolDrawings();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Describe(), "DrawRect 10 30 50 50");
  inst.ShowHighlight(1);
  EXPECT_EQ(symbolDrawings().size(), 1u);
  const auto rects = device.CallsNamed("DrawRect");
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[0].Describe(), "DrawRect 10 20 50 40");
  EXPECT_EQ(rects[2].Describe(), "DrawRect 10 30 50 50");
  EXPECT_EQ(rects[2].drawMode, DRAWMODE_XOR);
  CEditWindow::MakeCurrent(before);
  SetCurrentOutputDevice(previousDevice);
}

}  // namespace sch_object_test
}  // namespace
