// Edit Symbol (the toolbar's command 33008) in the real program on the
// example top design: with the gate's part HS1 selected, the symbol editor
// opens on gate2.slb showing GATE2 (its three pins from the gate's ports);
// with nothing selected it opens on a new library, as Edit Library does.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/mdi_frame.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/commands/symbol_editor_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/part_browser.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_symbol_editor_open_test {

namespace td = kstv::testdriver;

constexpr int kToolbarEditSymbol = 33008;

class DrevnaSymbolEditorOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\nWarnUndoRedoSymlib=0\n");
    for (const char* name : {"top.sch", "gate2.sch", "gate2.slb"})
      dir_.write(std::string("work/") + name, drevna_program::ExampleDesignText(name));
    std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/sim.slb", std::ios::binary);
    dir_.write("libraries/sim.slb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    bool started = false;
    app_ = drevna_program::StartProgram({"top.sch"}, &started);
    ASSERT_TRUE(started);
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
    ASSERT_NE(view_->GetPageContext(), nullptr);
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }
  void Command(int id) {
    app_->mainFrame->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
    td::RunUntilIdle();
  }
  CSymEditContext* SymbolContext() {
    auto* view = dynamic_cast<CSymView*>(app_->GetSymbolView(1));
    return view ? view->GetContext() : nullptr;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  CDrevnaView* view_ = nullptr;
};

TEST_F(DrevnaSymbolEditorOpen, TheSelectedPartsSymbolOpensInTheSymbolEditor) {
  CPageEditContext* context = view_->GetPageContext();
  CSchPage* page = context->currentPage;
  ASSERT_NE(page, nullptr);
  CSchObject* gate = nullptr;
  for (CPtrDListNode* n = page->GetPartList()->GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    const char* refdes = GetAttrValueById(o->GetAttributes(), CAttribute::WK_REFDES);
    if (refdes && std::string(refdes) == "HS1") gate = o;
  }
  ASSERT_NE(gate, nullptr);
  context->selection.Add(gate, 0);
  Command(kToolbarEditSymbol);
  CSymEditContext* symbols = SymbolContext();
  ASSERT_NE(symbols, nullptr);
  ASSERT_NE(symbols->symbolLibrary, nullptr);
  EXPECT_EQ(PathCompare(symbols->symbolLibrary->GetPath(), dir_.win("work/gate2.slb").c_str()), 0)
      << static_cast<const char*>(symbols->symbolLibrary->GetPath());
  ASSERT_NE(symbols->symbol, nullptr);
  EXPECT_STREQ(symbols->symbol->GetName(), "GATE2");
  EXPECT_EQ(symbols->symbol->GetPinCount(), 3);
}

TEST_F(DrevnaSymbolEditorOpen, NothingSelectedOpensANewLibrary) {
  Command(kToolbarEditSymbol);
  CSymEditContext* symbols = SymbolContext();
  ASSERT_NE(symbols, nullptr);
  ASSERT_NE(symbols->symbolLibrary, nullptr);
  EXPECT_TRUE(symbols->symbolLibrary->GetPath().IsEmpty());
}

// The advanced part browser's Edit Symbol opens the chosen part's symbol in
// the symbol editor and closes the browser; it waits for a part.
TEST_F(DrevnaSymbolEditorOpen, ThePartBrowsersEditSymbolOpensTheChosenPart) {
  const int advanced = g_partBrowserAdvanced.m_value;
  g_partBrowserAdvanced.m_value = 1;
  CPartBrowser* holder = GetPartBrowser();
  ASSERT_NE(holder, nullptr);
  holder->Show(nullptr, nullptr);
  td::RunUntilIdle();
  std::vector<HWND> shown = td::FindWindows(nullptr, "Part Browser Advanced");
  ASSERT_FALSE(shown.empty());
  HWND browser = shown.back();
  SetDlgItemText(browser, 301, "ZZZ");
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(browser, 107)));
  SetDlgItemText(browser, 301, "GATE2");
  td::RunUntilIdle();
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(browser, 107)));
  SendMessage(GetDlgItem(browser, 107), BM_CLICK, 0, 0);
  td::RunUntilIdle();
  g_partBrowserAdvanced.m_value = advanced;
  EXPECT_TRUE(td::FindWindows(nullptr, "Part Browser Advanced").empty());
  CSymEditContext* symbols = SymbolContext();
  ASSERT_NE(symbols, nullptr);
  ASSERT_NE(symbols->symbolLibrary, nullptr);
  EXPECT_EQ(PathCompare(symbols->symbolLibrary->GetPath(), dir_.win("work/gate2.slb").c_str()), 0)
      << static_cast<const char*>(symbols->symbolLibrary->GetPath());
  ASSERT_NE(symbols->symbol, nullptr);
  EXPECT_STREQ(symbols->symbol->GetName(), "GATE2");
}


// The symbol editor already holds the part's library behind the schematic
// window: Edit Symbol brings its window to the front with the symbol.
TEST_F(DrevnaSymbolEditorOpen, EditSymbolBringsTheSymbolEditorHoldingTheLibraryForward) {
  CPageEditContext* context = view_->GetPageContext();
  CSchObject* gate = nullptr;
  for (CPtrDListNode* n = context->currentPage->GetPartList()->GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    const char* refdes = GetAttrValueById(o->GetAttributes(), CAttribute::WK_REFDES);
    if (refdes && std::string(refdes) == "HS1") gate = o;
  }
  ASSERT_NE(gate, nullptr);
  context->selection.Add(gate, 0);
  Command(kToolbarEditSymbol);
  auto* symbolView = dynamic_cast<CSymView*>(app_->GetSymbolView(1));
  ASSERT_NE(symbolView, nullptr);
  // The schematic window in front again, the part still selected.
  app_->ActivateEditWindow(view_->GetEditWindow());
  td::RunUntilIdle();
  auto activeView = [&]() -> CView* {
    CMDIChildWnd* child = app_->mainFrame->MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
  };
  ASSERT_EQ(activeView(), static_cast<CView*>(view_));
  if (context->selection.objects.GetCount() == 0) context->selection.Add(gate, 0);
  Command(kToolbarEditSymbol);
  EXPECT_EQ(activeView(), static_cast<CView*>(symbolView));
  CSymEditContext* symbols = SymbolContext();
  ASSERT_TRUE(symbols && symbols->symbol);
  EXPECT_STREQ(symbols->symbol->GetName(), "GATE2");
}

// The holder's Edit Symbol first ends the tool running in the schematic
// window (a wire being drawn goes back to selecting); a symbol with no
// library opens nothing.
TEST_F(DrevnaSymbolEditorOpen, TheHoldersEditSymbolStopsTheToolAndNeedsALibrary) {
  CPartBrowser* holder = GetPartBrowser();
  ASSERT_NE(holder, nullptr);
  CPageEditContext* context = view_->GetPageContext();
  context->mode = 2;  // drawing a wire
  holder->EditSymbol("", "GATE2");
  td::RunUntilIdle();
  EXPECT_EQ(SymbolContext(), nullptr) << "no symbol window for a symbol without a library";
  EXPECT_EQ(context->mode, 2) << "nothing happened";

  holder->EditSymbol(dir_.win("work/gate2.slb").c_str(), "GATE2");
  td::RunUntilIdle();
  EXPECT_EQ(context->mode, kEditModeSelect) << "the wire tool was stopped";
  CSymEditContext* symbols = SymbolContext();
  ASSERT_NE(symbols, nullptr);
  ASSERT_NE(symbols->symbol, nullptr);
  EXPECT_STREQ(symbols->symbol->GetName(), "GATE2");
}


// The symbol editor holds one library at a time: Edit Symbol on a part of
// another library opens that library in the window already there (its
// unchanged library asks nothing) and shows the part, no second symbol
// document is made.
TEST_F(DrevnaSymbolEditorOpen, AnotherLibrarysSymbolOpensInTheSymbolEditorAlreadyThere) {
  CPartBrowser* holder = GetPartBrowser();
  ASSERT_NE(holder, nullptr);
  holder->EditSymbol(dir_.win("work/gate2.slb").c_str(), "GATE2");
  td::RunUntilIdle();
  auto* first = dynamic_cast<CSymView*>(app_->GetSymbolView(1));
  ASSERT_NE(first, nullptr);
  td::ClearMessageBoxLog();
  holder->EditSymbol(dir_.win("libraries/sim.slb").c_str(), "VDC");
  td::RunUntilIdle();
  int documents = 0;
  for (POSITION p = app_->symbolTemplate->GetFirstDocPosition(); p; app_->symbolTemplate->GetNextDoc(p))
    ++documents;
  EXPECT_EQ(documents, 1);
  EXPECT_EQ(app_->GetSymbolView(1), static_cast<CView*>(first)) << "the same symbol window";
  EXPECT_TRUE(td::MessageBoxLog().empty()) << "nothing changed: no save question";
  CSymEditContext* symbols = SymbolContext();
  ASSERT_TRUE(symbols && symbols->symbolLibrary && symbols->symbol);
  EXPECT_EQ(PathCompare(symbols->symbolLibrary->GetPath(), dir_.win("libraries/sim.slb").c_str()), 0)
      << static_cast<const char*>(symbols->symbolLibrary->GetPath());
  EXPECT_STREQ(symbols->symbol->GetName(), "VDC");
  // The document is the library's: its path (and so the caption's name).
  EXPECT_EQ(PathCompare(first->GetDocument()->GetPathName(), dir_.win("libraries/sim.slb").c_str()), 0)
      << static_cast<const char*>(first->GetDocument()->GetPathName());
  // The window is the one in front.
  CMDIChildWnd* child = app_->mainFrame->MDIGetActive();
  EXPECT_EQ(child ? child->GetActiveView() : nullptr, static_cast<CView*>(first));

  // Edit Library from the schematic window, with the symbol editor there:
  // that window comes forward with what it holds, no new library is made.
  app_->ActivateEditWindow(view_->GetEditWindow());
  td::RunUntilIdle();
  Command(4104);
  child = app_->mainFrame->MDIGetActive();
  EXPECT_EQ(child ? child->GetActiveView() : nullptr, static_cast<CView*>(first));
  EXPECT_EQ(app_->GetSymbolView(1), static_cast<CView*>(first));
  symbols = SymbolContext();
  ASSERT_TRUE(symbols && symbols->symbolLibrary && symbols->symbol);
  EXPECT_EQ(PathCompare(symbols->symbolLibrary->GetPath(), dir_.win("libraries/sim.slb").c_str()), 0);
  EXPECT_STREQ(symbols->symbol->GetName(), "VDC");

  // With the symbol changed, the other library's Edit Symbol asks first;
  // Cancel keeps the library and the symbol, and nothing is loaded.
  symbols->symbol->SetState(CSymbol::kChanged);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  holder->EditSymbol(dir_.win("work/gate2.slb").c_str(), "GATE2");
  td::RunUntilIdle();
  EXPECT_EQ(td::MessageBoxLog().size(), 1u) << "one save question";
  symbols = SymbolContext();
  ASSERT_TRUE(symbols && symbols->symbolLibrary && symbols->symbol);
  EXPECT_EQ(PathCompare(symbols->symbolLibrary->GetPath(), dir_.win("libraries/sim.slb").c_str()), 0);
  EXPECT_STREQ(symbols->symbol->GetName(), "VDC");
  EXPECT_EQ(app_->GetSymbolView(1), static_cast<CView*>(first));
  symbols->symbol->SetState(CSymbol::kStored);
}


// Edit Symbol on a part whose symbol lies in the library the symbol editor
// holds: a changed symbol there is asked about once, with the editor's own
// question ("Save changes to part %s?", caption "Tornvik Symbol Editor",
// from the symbol editor's strings); Cancel keeps it with its change, No
// drops the change (the library's copy is the file's again) and loads the
// part's symbol, Yes writes the change into the library file first.
class DrevnaChangedSymbolQuestion : public DrevnaSymbolEditorOpen {
 protected:
  // Edit Symbol from the schematic window on the part refdes alone,
  // answering the next message box with answer (0: none queued).
  void EditSymbolOf(const char* refdes, int answer) {
    app_->ActivateEditWindow(view_->GetEditWindow());
    td::RunUntilIdle();
    CPageEditContext* context = view_->GetPageContext();
    context->selection.Clear();
    for (CPtrDListNode* n = context->currentPage->GetPartList()->GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      const char* value = GetAttrValueById(o->GetAttributes(), CAttribute::WK_REFDES);
      if (value && std::string(value) == refdes) context->selection.Add(o, 0);
    }
    ASSERT_EQ(context->selection.objects.GetCount(), 1) << refdes;
    td::ClearMessageBoxLog();
    if (answer) td::QueueMessageBoxAnswer(answer);
    Command(kToolbarEditSymbol);
  }
  // The current symbol's description changed, as an edit in the editor
  // leaves it.
  CSymbol* ChangeCurrent(const char* description) {
    CSymEditContext* symbols = SymbolContext();
    if (!symbols || !symbols->symbol) return nullptr;
    symbols->symbol->SetDescription(description);
    symbols->symbol->SetModified();
    return symbols->symbol;
  }
  static std::string Question(const char* name) {
    return std::string("Tornvik Symbol Editor|Save changes to part ") + name + "?";
  }
};

TEST_F(DrevnaChangedSymbolQuestion, EditSymbolAsksBeforeItReplacesAChangedSymbolOfTheSameLibrary) {
  EditSymbolOf("V1", 0);
  CSymEditContext* symbols = SymbolContext();
  ASSERT_TRUE(symbols && symbols->symbolLibrary && symbols->symbol);
  ASSERT_STREQ(symbols->symbol->GetName(), "VDC");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << "nothing changed yet: no question";
  CSymbol* changed = ChangeCurrent("Edited VDC");
  ASSERT_NE(changed, nullptr);

  // Cancel: the changed symbol stays current with its change, R is not
  // loaded.
  EditSymbolOf("R3", IDCANCEL);
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{Question("VDC")});
  symbols = SymbolContext();
  ASSERT_TRUE(symbols && symbols->symbol);
  EXPECT_EQ(symbols->symbol, changed);
  EXPECT_STREQ(symbols->symbol->GetName(), "VDC");
  EXPECT_STREQ(symbols->symbol->GetDescription(), "Edited VDC");
  EXPECT_EQ(symbols->symbol->GetState(), CSymbol::kChanged);

  // No: R is loaded, and the library's VDC is the file's again (sim.slb
  // describes it "d DC voltage source"); the file is left as it was.
  EditSymbolOf("R3", IDNO);
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{Question("VDC")});
  symbols = SymbolContext();
  ASSERT_TRUE(symbols && symbols->symbolLibrary && symbols->symbol);
  EXPECT_STREQ(symbols->symbol->GetName(), "R");
  EXPECT_STREQ(symbols->symbol->GetDescription(), "Resistor") << "sim.slb's R: \"d Resistor\"";
  CSymbol* vdc = nullptr;
  ASSERT_EQ(symbols->symbolLibrary->FindEntry("VDC", &vdc), 0);
  ASSERT_NE(vdc, nullptr);
  EXPECT_STREQ(vdc->GetDescription(), "DC voltage source") << "the change answered No is gone";
  EXPECT_EQ(dir_.read("libraries/sim.slb").find("Edited VDC"), std::string::npos);

  // Yes on the part's own symbol, changed: the change is written to the
  // library file, then the symbol is shown as saved.
  ASSERT_NE(ChangeCurrent("Edited R"), nullptr);
  EditSymbolOf("R3", IDYES);
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{Question("R")});
  symbols = SymbolContext();
  ASSERT_TRUE(symbols && symbols->symbol);
  EXPECT_STREQ(symbols->symbol->GetName(), "R");
  EXPECT_STREQ(symbols->symbol->GetDescription(), "Edited R");
  EXPECT_NE(symbols->symbol->GetState(), CSymbol::kChanged);
  const std::string written = dir_.read("libraries/sim.slb");
  EXPECT_NE(written.find("*symbol R\nd Edited R\n"), std::string::npos) << written.substr(0, 400);

  // An unchanged symbol gives way without a question.
  EditSymbolOf("V2", 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  symbols = SymbolContext();
  ASSERT_TRUE(symbols && symbols->symbol);
  EXPECT_STREQ(symbols->symbol->GetName(), "VDC");
}

// Pop from a schematic pushed into from the symbol window shows the
// symbol it was pushed from again; when the window went on to another
// symbol and changed it, that symbol is asked about once, with the same
// question: Cancel keeps it (with its change), No shows the pushed-from
// symbol.
TEST_F(DrevnaChangedSymbolQuestion, PopToASymbolLevelAsksOnceAboutTheChangedSymbol) {
  const std::string library = dir_.win("libraries/sim.slb");
  EditSymbolOf("V1", 0);
  for (const int answer : {IDCANCEL, IDNO}) {
    SCOPED_TRACE(answer == IDCANCEL ? "Cancel" : "No");
    auto* symbolView = dynamic_cast<CSymView*>(app_->GetSymbolView(1));
    ASSERT_NE(symbolView, nullptr);
    CSymEditContext* symbols = SymbolContext();
    ASSERT_TRUE(symbols && symbols->symbol);
    ASSERT_STREQ(symbols->symbol->GetName(), "VDC");
    symbols->symbol->SetDefaultImplementation("vdc");
    app_->ActivateEditWindow(symbolView->GetEditWindow());
    td::RunUntilIdle();
    Command(32901);  // Push
    CDrevnaView* pushed = app_->GetActiveSchematicView();
    ASSERT_NE(pushed, nullptr);
    ASSERT_NE(pushed, view_);
    CPageEditContext* pushedContext = pushed->GetPageContext();
    ASSERT_NE(pushedContext, nullptr);

    OpenSymbolEditorOn(library.c_str(), "R");
    td::RunUntilIdle();
    ASSERT_STREQ(SymbolContext()->symbol->GetName(), "R");
    CSymbol* changed = ChangeCurrent("Edited R");
    ASSERT_NE(changed, nullptr);
    app_->ActivateEditWindow(pushed->GetEditWindow());
    td::RunUntilIdle();
    CEditWindow::MakeCurrent(pushed->GetEditWindow());
    td::ClearMessageBoxLog();
    td::QueueMessageBoxAnswer(answer);
    EXPECT_EQ(app_->schematicCommands->OnPop(pushedContext), 0);
    td::RunUntilIdle();
    EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{Question("R")});
    symbols = SymbolContext();
    ASSERT_TRUE(symbols && symbols->symbol);
    if (answer == IDCANCEL) {
      EXPECT_EQ(symbols->symbol, changed);
      EXPECT_STREQ(symbols->symbol->GetDescription(), "Edited R");
      EXPECT_EQ(symbols->symbol->GetState(), CSymbol::kChanged);
      // Back to VDC for the next round through the editor's own Get, the
      // change dropped.
      td::QueueMessageBoxAnswer(IDNO);
      CSymEditCommands().GetSymbol(symbols, "VDC");
      td::RunUntilIdle();
    } else {
      EXPECT_STREQ(symbols->symbol->GetName(), "VDC");
      CSymbol* r = nullptr;
      ASSERT_EQ(symbols->symbolLibrary->FindEntry("R", &r), 0);
      ASSERT_NE(r, nullptr);
      EXPECT_STREQ(r->GetDescription(), "Resistor") << "the change answered No is gone";
    }
  }
  EXPECT_EQ(dir_.read("libraries/sim.slb").find("Edited"), std::string::npos);
}

}  // namespace drevna_symbol_editor_open_test
}  // namespace
