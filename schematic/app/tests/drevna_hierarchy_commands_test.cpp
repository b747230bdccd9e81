// The Navigate commands of the hierarchy run in the real application: Push
// with nothing pushable and on a design never saved, Pop and Top at the
// root, Where and Edit Schematic Definition, with the test driver answering
// the dialogs and boxes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/commands/symbol_editor_commands.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/target_record.h"
#include "schematic/dialogs/tests/block_dialog_answers.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/view/drevna_view.h"

namespace {
namespace drevna_hierarchy_commands_test {

namespace td = kstv::testdriver;

class DrevnaHierarchyCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n");
    dir_.write("work/three_pages.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  }
  void TearDown() override { drevna_program::ReleaseDesktop(app_); }
  void Start(const std::vector<std::string>& words) {
    bool started = false;
    app_ = drevna_program::StartProgram(words, &started);
    ASSERT_TRUE(started);
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
    ASSERT_NE(Context(), nullptr);
    CEditWindow::MakeCurrent(view_->GetEditWindow());
  }
  CPageEditContext* Context() { return view_->GetPageContext(); }
  CSchematic* Design() { return Context()->shownSchematic; }
  CSchematicCommands* Commands() { return app_->schematicCommands; }
  int Documents() {
    int count = 0;
    for (POSITION p = app_->schematicTemplate->GetFirstDocPosition(); p; app_->schematicTemplate->GetNextDoc(p))
      ++count;
    return count;
  }
  // Pushes through a new block, selected alone, into the design the
  // block's implementation question names: OnPush's result.
  // prepare (when given) sets the block up first.
  int PushThroughBlock(const std::string& name, CPageEditContext* from = nullptr,
                       const std::function<void(CBlockInstance*)>& prepare = nullptr) {
    CPageEditContext* context = from ? from : Context();
    auto block = std::make_unique<CBlockInstance>();
    if (prepare) prepare(block.get());
    context->selection.Add(block.get(), 0);
    const auto seen = block_dialog_answers::QueueSetUpBlockAnswer(name);
    const int result = Commands()->OnPush(context);
    EXPECT_TRUE(seen->shown) << "no Set Up Block on the push into " << name;
    context->selection.Clear();
    return result;
  }
  // A push into the work folder's name: the view of the window that opened
  // on it below the shown design (null, and a failure, when none did).
  CDrevnaView* PushInto(const std::string& name, CDrevnaView* from = nullptr) {
    CDrevnaView* source = from ? from : view_;
    CSchematic* parent = source->GetPageContext()->shownSchematic;
    const int documents = Documents();
    if (PushThroughBlock(name, source->GetPageContext()) != 1 || Documents() != documents + 1) {
      ADD_FAILURE() << "no push into " << name;
      return nullptr;
    }
    CDrevnaView* sub = app_->GetActiveSchematicView();
    CPageEditContext* context = sub && sub != source ? sub->GetPageContext() : nullptr;
    if (!context || !context->shownSchematic) {
      ADD_FAILURE() << "no window on " << name;
      return nullptr;
    }
    EXPECT_EQ(CDrevnaApp::DesignFileName(context->shownSchematic), dir_.win("work/" + name));
    EXPECT_EQ(context->shownSchematic->GetParent(), parent);
    EXPECT_EQ(context->shownSchematic->Top(), parent->Top());
    return sub;
  }
  static bool BoxShown(const std::string& fragment) { return drevna_program::MessageBoxShown(fragment); }
  // What the Where dialog shows for context: the design, the hierarchy
  // path and the levels.
  struct WhereAnswer {
    std::string design, path;
    std::vector<std::string> levels;
  };
  WhereAnswer Where(CPageEditContext* context) {
    WhereAnswer answer;
    td::QueueDialogScript([&answer](HWND dlg) {
      char text[512] = "";
      GetDlgItemText(dlg, 301, text, sizeof text);
      answer.design = text;
      GetDlgItemText(dlg, 302, text, sizeof text);
      answer.path = text;
      answer.levels = dialog_test_support::ListLines(dlg, 401);
      SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(Commands()->OnWhere(context), 0);
    return answer;
  }
  // The example erc.sch as work/sub.sch, its library beside it, and the
  // program started on three_pages.sch.
  void StartWithSubDesign() {
    dir_.write("work/sub.sch", drevna_program::ExampleDesignText("erc.sch"));
    dir_.write("work/erc.slb", drevna_program::ExampleDesignText("erc.slb"));
    Start({"three_pages.sch"});
  }
  // StartWithSubDesign, then a push from page 2 into sub.sch: the view of
  // the window on it (null, and a failure, when none came).
  CDrevnaView* StartPushedFromPageTwo() {
    StartWithSubDesign();
    if (HasFatalFailure()) return nullptr;
    Commands()->GoToPage(Context(), 2);
    return PushInto("sub.sch");
  }
  // A page window opened on the design of view's window, in that window's
  // state (as Find opens one): its edit window.
  CEditWindow* OpenPageWindowLike(CDrevnaView* view) {
    CPageEditContext opened;
    opened.CopyState(*view->GetPageContext());
    CEditWindow* made =
        app_->OpenPageWindow(&opened, &view->GetPageContext()->shownSchematic->GetPathName(), nullptr, nullptr);
    td::RunUntilIdle();
    return made;
  }
  // The frame of window's view closed (call through ASSERT_NO_FATAL_FAILURE).
  void CloseWindow(CEditWindow* window) {
    auto* view = dynamic_cast<CDrevnaView*>(window->GetView());
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
    td::RunUntilIdle();
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  CDrevnaView* view_ = nullptr;
};

TEST_F(DrevnaHierarchyCommands, PushWithNothingPushableSelectedChangesNothing) {
  Start({"three_pages.sch"});
  // Page 2 (its part-free page, which loads without the example's library).
  Commands()->GoToPage(Context(), 2);
  CSchPage* page = Context()->currentPage;
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Context()->pageNumber, 2);
  td::ClearMessageBoxLog();
  EXPECT_EQ(Commands()->OnPush(Context()), 0);
  // A rectangle cannot be pushed into.
  CPtrDListNode* first = page->GetGraphicList()->GetHead();
  ASSERT_NE(first, nullptr);
  Context()->selection.Add(static_cast<CSchObject*>(first->data), 0);
  EXPECT_EQ(Commands()->OnPush(Context()), 0);
  EXPECT_EQ(Documents(), 1);
  EXPECT_EQ(page->IsModified(), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(DrevnaHierarchyCommands, PushOnANeverSavedDesignAsksForANameFirst) {
  Start({});
  ASSERT_FALSE(CDrevnaApp::DesignHasFileName(Design()));
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  EXPECT_EQ(Commands()->OnPush(Context()), 2);
  EXPECT_TRUE(BoxShown("New schematics must first be saved."));
  EXPECT_EQ(Documents(), 1);
}

TEST_F(DrevnaHierarchyCommands, PopAndTopAtTheRootDoNothing) {
  Start({"three_pages.sch"});
  EXPECT_EQ(Commands()->OnPop(Context()), 0);
  EXPECT_EQ(Commands()->OnTop(Context()), 0);
  EXPECT_EQ(Documents(), 1);
  EXPECT_EQ(view_->GetPageContext()->shownSchematic, Design());
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(DrevnaHierarchyCommands, WhereShowsTheDesignAndTheLevelsFromTheWindowUp) {
  Start({"three_pages.sch"});
  const WhereAnswer where = Where(Context());
  EXPECT_EQ(where.design, "three_pages.sch");
  EXPECT_EQ(where.levels, (std::vector<std::string>{"three_pages.sch"}));
}

TEST_F(DrevnaHierarchyCommands, EditSchematicDefinitionShowsTheDefinitionUnlessOtherInstancesAreLoaded) {
  Start({"three_pages.sch"});
  CSchematic* design = Design();
  design->SetInstanceView(1);
  // A second instance of the same file loaded (as a child at X1): refused.
  CSchematic* other = nullptr;
  const std::string path = dir_.win("work/three_pages.sch");
  // (The example's symbol library is not in the test folder: the open
  // reports it, and still registers the design.)
  GetSchematicList()->Open(path.c_str(), design, "X1", nullptr, &other, 1);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, design);
  EXPECT_EQ(Commands()->OnEditSchematicDefinition(Context()), 0);
  EXPECT_TRUE(BoxShown("Close other windows showing other  instances of this subschematc."));
  EXPECT_EQ(design->instanceView, 1);
  GetSchematicList()->Release(&other, 0);
  td::ClearMessageBoxLog();
  // Alone, with nothing changed: no question, the definition's values.
  EXPECT_EQ(Commands()->OnEditSchematicDefinition(Context()), 0);
  EXPECT_EQ(design->instanceView, 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(DrevnaHierarchyCommands, PushIntoABlocksSubDesignThenWhereAndTop) {
  // The sub-design: the example "erc.sch" with its library, beside the
  // design pushed from.
  dir_.write("work/sub.sch", drevna_program::ExampleDesignText("erc.sch"));
  dir_.write("work/erc.slb", drevna_program::ExampleDesignText("erc.slb"));
  Start({"three_pages.sch"});
  // Page 2 (its part-free page, which loads without the example's library).
  Commands()->GoToPage(Context(), 2);
  ASSERT_EQ(Context()->pageNumber, 2);
  td::ClearMessageBoxLog();

  // A lower level in a directory that does not exist: refused, nothing
  // opened.
  EXPECT_EQ(PushThroughBlock("nodir/sub.sch"), 2);
  EXPECT_TRUE(BoxShown("Non-existent directory specified for the subschematic ."));
  EXPECT_TRUE(BoxShown("nodir"));
  EXPECT_EQ(Documents(), 1);
  // A netlist or logic description below the block is not opened as a
  // schematic. The netlist is offered to the text editor: No leaves it;
  // Yes starts the editor, which has no command line configured here, so
  // the start is refused with the editor's name.
  const char* offer = "You are attempting to push into an XNF (Xilinx Netlist Format) file view.";
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(PushThroughBlock("netlist.xnf"), 1);
  EXPECT_TRUE(BoxShown(offer));
  EXPECT_FALSE(BoxShown("No command line is configured for "));
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(PushThroughBlock("netlist.xnf"), 1);
  EXPECT_TRUE(BoxShown(offer));
  EXPECT_TRUE(BoxShown("No command line is configured for "));
  td::ClearMessageBoxLog();
  // A logic description opens in the text editor (none is configured
  // here: its start fails, which the launcher says once), never as a
  // schematic; the push into it counts as done (1).
  EXPECT_EQ(PushThroughBlock("logic.dsl"), 1);
  EXPECT_FALSE(BoxShown(offer));
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_TRUE(BoxShown("No command line is configured for "));
  EXPECT_EQ(Documents(), 1);

  // Push: the sub-design opens in a window of its own below the root.
  CDrevnaView* sub = PushInto("sub.sch");
  ASSERT_NE(sub, nullptr);
  CPageEditContext* subContext = sub->GetPageContext();

  // Where in the sub-design: its level, then the root's.
  EXPECT_EQ(Where(subContext).levels, (std::vector<std::string>{"sub.sch", "three_pages.sch"}));

  // Top from the level just below the root: no intermediate level, so no
  // question; the level closes and the root's window is active again.
  CEditWindow::MakeCurrent(sub->GetEditWindow());
  td::ClearMessageBoxLog();
  EXPECT_EQ(Commands()->OnTop(subContext), 0);
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Documents(), 1);
  EXPECT_EQ(app_->GetActiveSchematicView(), view_);
}

TEST_F(DrevnaHierarchyCommands, ThreeLevelsPushedIntoNestUnderEachOtherAndTopAsksBeforeClosingThem) {
  dir_.write("work/sub.sch", drevna_program::ExampleDesignText("erc.sch"));
  dir_.write("work/erc.slb", drevna_program::ExampleDesignText("erc.slb"));
  Start({"three_pages.sch"});
  Commands()->GoToPage(Context(), 2);
  CDrevnaView* middle = PushInto("sub.sch");
  ASSERT_NE(middle, nullptr);
  // The second push starts from the middle level's window: the new level
  // hangs under that window's own.
  CDrevnaView* deep = PushInto("deep.sch", middle);
  ASSERT_NE(deep, nullptr);
  navigation::CHierNode* deepLevel = deep->GetEditWindow()->GetHierNode();
  ASSERT_NE(deepLevel, nullptr);
  EXPECT_EQ(deepLevel->depth, 3);
  EXPECT_EQ(deepLevel->parent, middle->GetEditWindow()->GetHierNode());
  EXPECT_EQ(deepLevel->parent->parent, view_->GetEditWindow()->GetHierNode());

  // The level path: one instance per push (the blocks' REFDES "HB?"), as an object and as text (each level below the root: its
  // design's file name and its instance, each with its separator).
  CHierPath path;
  char text[64] = "";
  deep->GetEditWindow()->GetHierarchyPath(&path, text, sizeof text);
  ASSERT_EQ(path.GetLevelCount(), 2);
  EXPECT_STREQ(path.GetLevel(1)->name, "HB?");
  EXPECT_STREQ(text, "sub.sch.HB?.deep.sch.HB?.");
  // Cut at the buffer's length.
  char cut[6] = "";
  deep->GetEditWindow()->GetHierarchyPath(nullptr, cut, sizeof cut);
  EXPECT_STREQ(cut, "sub.s");

  // Where from the deepest level: its levels up to the root.
  const WhereAnswer where = Where(deep->GetPageContext());
  EXPECT_EQ(where.levels, (std::vector<std::string>{"deep.sch", "sub.sch", "three_pages.sch"}));
  EXPECT_EQ(where.path, "HB?.HB?.");

  // Top from the deepest level (a new design, its page in no file yet:
  // not saved) asks; No closes the deepest window only.
  CEditWindow::MakeCurrent(deep->GetEditWindow());
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Commands()->OnTop(deep->GetPageContext()), 0);
  td::RunUntilIdle();
  EXPECT_TRUE(BoxShown("deep.sch"));
  EXPECT_TRUE(BoxShown("Close all intermediate schematics in hierarchy?"));
  EXPECT_FALSE(dir_.exists("work/deep.sch"));
  EXPECT_EQ(Documents(), 2);
  // Pop from the middle level (its changes not kept: the push gave its
  // block a lower level) comes back to the root's window.
  CEditWindow::MakeCurrent(middle->GetEditWindow());
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Commands()->OnPop(middle->GetPageContext()), 0);
  td::RunUntilIdle();
  EXPECT_EQ(Documents(), 1);
  EXPECT_EQ(app_->GetActiveSchematicView(), view_);
}

TEST_F(DrevnaHierarchyCommands, APushThroughABlockOfItsOwnImplementationChecksTheLevel) {
  dir_.write("work/sub.sch", drevna_program::ExampleDesignText("erc.sch"));
  dir_.write("work/erc.slb", drevna_program::ExampleDesignText("erc.slb"));
  // The configured library holds the interface port of an input pin.
  dir_.write("libs/ports.slb", LibraryText({{"IF_IN", PortSymbol("IF_IN", 'i')}}));
  dir_.write("windows/kstv.ini", "[KESTRAVA]\r\nLIBPATH=" + dir_.win("libs") +
                                     "\r\n[Tornvik]\r\n[PART LIBS]\r\nLIB1=ports.slb\r\n");
  Start({"/i", dir_.win("windows/kstv.ini"), "three_pages.sch"});
  Commands()->GoToPage(Context(), 2);
  // The block's IMPL names the implementation its lower level is pushed
  // through (a schematic lower level: "DEFAULT"); it has one pin.
  const auto ownImplementation = [](CBlockInstance* block) {
    ASSERT_NE(block->GetAttributes(), nullptr);
    Append(block->GetAttributes(), new CAttribute(CAttribute::WK_IMPL, "DEFAULT", 0));
    block->AddBlockPinAt(0, 0);
  };
  // A new lower level takes the block's interface: a port for its pin.
  td::ClearMessageBoxLog();
  ASSERT_EQ(PushThroughBlock("ported.sch", Context(), ownImplementation), 1);
  CDrevnaView* ported = app_->GetActiveSchematicView();
  ASSERT_NE(ported, view_);
  CPageEditContext* portedContext = ported->GetPageContext();
  ASSERT_NE(portedContext->currentPage, nullptr);
  EXPECT_EQ(portedContext->currentPage->GetPortList()->GetCount(), 1);
  // An existing lower level without an IMPL of its own says so.
  CEditWindow::MakeCurrent(view_->GetEditWindow());
  ASSERT_EQ(PushThroughBlock("sub.sch", Context(), ownImplementation), 1);
  EXPECT_TRUE(BoxShown("This schematic's does not have an implementation that matches the parent symbol or block."));
}

TEST_F(DrevnaHierarchyCommands, PushIntoANewSubDesignOpensItEmptyAndPopComesBackToTheRootsWindow) {
  Start({"three_pages.sch"});
  Commands()->GoToPage(Context(), 2);
  td::ClearMessageBoxLog();
  // A lower level whose file does not exist yet: a new, empty design on
  // its first page, opened without any box and without a file on disk
  // until it is saved.
  CDrevnaView* sub = PushInto("newsub.sch");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  CPageEditContext* subContext = sub->GetPageContext();
  EXPECT_EQ(subContext->shownSchematic->GetPageCount(), 1);
  EXPECT_EQ(subContext->pageNumber, 1);
  ASSERT_NE(subContext->currentPage, nullptr);
  EXPECT_EQ(subContext->currentPage->GetGraphicList()->GetCount(), 0);
  EXPECT_EQ(subContext->currentPage->GetPartList()->GetCount(), 0);
  EXPECT_FALSE(dir_.exists("work/newsub.sch"));
  // Its page is not in any file yet: Pop offers to save it; No closes the
  // level and still leaves no file.
  CEditWindow::MakeCurrent(sub->GetEditWindow());
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Commands()->OnPop(subContext), 0);
  td::RunUntilIdle();
  EXPECT_TRUE(BoxShown("newsub.sch"));
  EXPECT_EQ(Documents(), 1);
  EXPECT_EQ(app_->GetActiveSchematicView(), view_);
  EXPECT_FALSE(dir_.exists("work/newsub.sch"));
  // Pushed into again and saved at Pop: the file is written then.
  td::ClearMessageBoxLog();
  sub = PushInto("newsub.sch");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  CEditWindow::MakeCurrent(sub->GetEditWindow());
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Commands()->OnPop(sub->GetPageContext()), 0);
  td::RunUntilIdle();
  EXPECT_EQ(Documents(), 1);
  ASSERT_TRUE(dir_.exists("work/newsub.sch"));
  EXPECT_EQ(dir_.read("work/newsub.sch").rfind("*version", 0), 0u);
}

TEST_F(DrevnaHierarchyCommands, UntitledDesignsWriteNothingUntilSaved) {
  // The program's first window and one more from File > New: both on a
  // page of their own, no box, and no file in the working folder.
  Start({});
  ASSERT_NE(Context()->currentPage, nullptr);
  td::ClearMessageBoxLog();
  app_->OnNewSchematic();
  td::RunUntilIdle();
  EXPECT_EQ(Documents(), 2);
  CDrevnaView* second = app_->GetActiveSchematicView();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, view_);
  ASSERT_NE(second->GetPageContext(), nullptr);
  EXPECT_NE(second->GetPageContext()->currentPage, nullptr);
  EXPECT_NE(second->GetPageContext()->shownSchematic, Design());
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_FALSE(dir_.exists("work/.sch"));
}

// A schematic pushed into from a symbol window is a level below that
// symbol: Where lists the symbol level, and Pop shows that symbol again in
// the symbol window (here after the window went on to another symbol of
// its library) and closes the schematic's window.
TEST_F(DrevnaHierarchyCommands, PopFromASchematicPushedIntoFromASymbolShowsThatSymbolAgain) {
  const std::string body = "d one pin\n@type p 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 20 10 0 0 12\n";
  dir_.write("work/amps.slb", LibraryText({{"AMP", "*symbol AMP\n" + body}, {"OTHER", "*symbol OTHER\n" + body}}));
  Start({"three_pages.sch"});
  const std::string library = dir_.win("work/amps.slb");
  OpenSymbolEditorOn(library.c_str(), "AMP");
  td::RunUntilIdle();
  auto* symbols = dynamic_cast<CSymView*>(app_->GetSymbolView(1));
  ASSERT_NE(symbols, nullptr);
  CSymEditContext* symbolContext = symbols->GetContext();
  ASSERT_NE(symbolContext, nullptr);
  ASSERT_NE(symbolContext->symbol, nullptr);
  ASSERT_STREQ(symbolContext->symbol->GetName(), "AMP");
  symbolContext->symbol->SetDefaultImplementation("amp");
  app_->ActivateEditWindow(symbols->GetEditWindow());
  td::RunUntilIdle();
  app_->mainFrame->SendMessage(WM_COMMAND, 32901, 0);  // Push
  td::RunUntilIdle();
  CDrevnaView* pushed = app_->GetActiveSchematicView();
  ASSERT_NE(pushed, nullptr);
  ASSERT_NE(pushed, view_);
  CPageEditContext* pushedContext = pushed->GetPageContext();
  ASSERT_NE(pushedContext, nullptr);
  ASSERT_NE(pushedContext->shownSchematic, nullptr);
  EXPECT_EQ(CDrevnaApp::DesignFileName(pushedContext->shownSchematic), dir_.win("work/amp.sch"));

  char** names = nullptr;
  const int count = pushed->GetEditWindow()->GetLevelNames(&names);
  std::vector<std::string> levels;
  for (int i = 0; i < count; ++i) {
    levels.emplace_back(names[i]);
    delete[] names[i];
  }
  delete[] names;
  EXPECT_EQ(levels, (std::vector<std::string>{"amp.sch", "<symbol>: AMP"}));

  // (The new schematic's interface ports want the port symbol of a library
  // this test configures none of: one warning.)
  // The symbol window goes on to another symbol; Pop brings AMP back
  // (the new schematic holds nothing yet, so nothing asks to save it).
  OpenSymbolEditorOn(library.c_str(), "OTHER");
  ASSERT_STREQ(symbolContext->symbol->GetName(), "OTHER");
  app_->ActivateEditWindow(pushed->GetEditWindow());
  td::RunUntilIdle();
  CEditWindow::MakeCurrent(pushed->GetEditWindow());
  td::ClearMessageBoxLog();
  EXPECT_EQ(Commands()->OnPop(pushedContext), 0);
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Documents(), 1) << "the pushed schematic's window closed";
  CMDIChildWnd* active = app_->mainFrame->MDIGetActive();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetActiveView(), symbols) << "the symbol window is brought to the top";
  symbolContext = symbols->GetContext();
  ASSERT_NE(symbolContext->symbol, nullptr);
  EXPECT_STREQ(symbolContext->symbol->GetName(), "AMP");
}

// An attribute given to a part of a sub-design shown as an instance (the
// occurrence value of that instance, as the attribute list gives it, named
// by the part's page and id) is recorded under the part's own occurrence
// key, the sub-design's occurrence path followed by those levels; the page
// finds the record again and gives the value back to the part once the
// part lost it.
TEST_F(DrevnaHierarchyCommands, AnOccurrenceValueBelowABlockIsRecordedUnderThePartsOwnKey) {
  const std::string body = "d one pin\n@type p 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n@graphics 20 10 0 0 12\n";
  dir_.write("work/parts.slb", LibraryText({{"R", "*symbol R\n" + body}}));
  dir_.write("work/sub.sch",
             DesignFileText({"*page 1 0 0 0 iA\n@parts\npart 5 R 100 100 h\n"}, 6, {"\"parts\" [.slb]"}));
  Start({"three_pages.sch"});
  Commands()->GoToPage(Context(), 2);
  CDrevnaView* sub = PushInto("sub.sch");
  ASSERT_NE(sub, nullptr);
  CPageEditContext* subContext = sub->GetPageContext();
  CSchematic* design = subContext->shownSchematic;
  CSchPage* page = subContext->currentPage;
  ASSERT_NE(page, nullptr);
  auto* part = dynamic_cast<CPartInstance*>(page->FindObjectById(5));
  ASSERT_NE(part, nullptr);
  char key[512] = "";
  ASSERT_EQ(part->GetOccurrenceKey(key, sizeof key), 0);
  char title[512] = "";
  design->GetTitleText(title, sizeof title);
  ASSERT_NE(title[0], '\0') << "the sub-design has an occurrence path";
  EXPECT_EQ(std::string(key), std::string(title) + "1;5:");

  auto* value = new CPathAttribute("1;5:", "TOL", "1%");
  ASSERT_EQ(part->ApplyAttributeList(nullptr, value, page, design), 0);
  CTarget* record = value->GetRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->path, key);

  // The part loses the value; the page's records give it back.
  CPtrDList records;
  records.AddTail(record);
  CPtrDList* attributes = part->GetAttributes();
  ASSERT_NE(attributes, nullptr);
  ASSERT_TRUE(PtrListRemove(attributes, value));
  value->SetRecord(nullptr);
  delete value;
  ASSERT_EQ(FindAttrByName(attributes, "TOL", 0), nullptr);
  EXPECT_EQ(page->ApplyTargetRecords(&records), 0);
  CAttribute* found = FindAttrByName(part->GetAttributes(), "TOL", 0);
  ASSERT_NE(found, nullptr) << "the record is not found again for the part";
  EXPECT_STREQ(found->GetValue(), "1%");
  records.RemoveAll();
}

// The push's netlist question is found by its number 29209 (its text as
// the Navigate commands document it).
TEST(PushQuestionText, TheNetlistQuestionHasItsNumber) {
  char text[256] = {};
  LoadString(nullptr, 29209, text, sizeof text);
  EXPECT_STREQ(text,
               "You are attempting to push into an XNF (Xilinx Netlist Format) file view.\n\nDo you want to view "
               "the netlist?");
}

// A window pushed into a block starts its caption with its hierarchy path
// (the sub-design's file name and the block's instance "HB?", each with
// its separator, as the path text of the window gives it); the root's
// caption starts with the modified mark.
TEST_F(DrevnaHierarchyCommands, APushedWindowsCaptionStartsWithItsHierarchyPath) {
  dir_.write("work/sub.sch", drevna_program::ExampleDesignText("erc.sch"));
  dir_.write("work/erc.slb", drevna_program::ExampleDesignText("erc.slb"));
  Start({"three_pages.sch"});
  CDrevnaView* sub = PushInto("sub.sch");
  ASSERT_NE(sub, nullptr);
  for (CDrevnaView* view : {view_, sub}) {
    const bool pushed = view == sub;
    SCOPED_TRACE(pushed ? "pushed" : "root");
    CEditWindow* window = view->GetEditWindow();
    window->UpdateCaption();
    ASSERT_NE(window->Caption(), nullptr);
    const std::string caption = window->Caption();
    const std::string start = pushed ? "sub.sch.HB?." : "";
    ASSERT_GT(caption.size(), start.size());
    EXPECT_EQ(caption.substr(0, start.size()), start) << caption;
    EXPECT_TRUE(caption[start.size()] == ' ' || caption[start.size()] == '*') << caption;
    EXPECT_EQ(caption.substr(start.size() + 1, 7), pushed ? "sub.sch" : "three_p") << caption;
  }
}

// Page windows opened on a sub-design (as Find opens them) hang under the
// top design's window by one node of that level, which the second such
// window shares with the first. Closing the second leaves the node (kept
// for the first, not freed with the window that goes) to the first, whose Where still works, and the pushed window's Pop too.
TEST_F(DrevnaHierarchyCommands, TwoPageWindowsOnASubDesignShareItsNodeAndOneClosesWithoutTheOther) {
  CDrevnaView* sub = StartPushedFromPageTwo();
  ASSERT_NE(sub, nullptr);
  CSchematic* design = sub->GetPageContext()->shownSchematic;
  CEditWindow* first = OpenPageWindowLike(sub);
  ASSERT_NE(first, nullptr);
  navigation::CHierNode* level = first->GetHierNode();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->window, first);
  CEditWindow* second = OpenPageWindowLike(sub);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  EXPECT_EQ(second->GetHierNode(), level) << "the level's node is shared";
  EXPECT_EQ(app_->CountViews(design, 0), 3);

  ASSERT_NO_FATAL_FAILURE(CloseWindow(second));
  EXPECT_EQ(app_->CountViews(design, 0), 2);
  EXPECT_EQ(first->GetHierNode(), level);
  EXPECT_EQ(level->parent, view_->GetEditWindow()->GetHierNode());
  auto* firstView = dynamic_cast<CDrevnaView*>(first->GetView());
  ASSERT_NE(firstView, nullptr);
  EXPECT_EQ(Where(firstView->GetPageContext()).levels, (std::vector<std::string>{"sub.sch", "three_pages.sch"}));

  // The pushed window's Pop (nothing changed: no question) still comes
  // back to the root, the page window staying on the sub-design.
  CEditWindow::MakeCurrent(sub->GetEditWindow());
  td::ClearMessageBoxLog();
  EXPECT_EQ(Commands()->OnPop(sub->GetPageContext()), 0);
  td::RunUntilIdle();
  EXPECT_EQ(app_->GetActiveSchematicView(), view_);
}

// The level a window was pushed into leaves the window tree with the
// window: after Pop the root's node holds no level below it, however often
// the push was made, and the tree holds only the root's node.
TEST_F(DrevnaHierarchyCommands, APoppedLevelLeavesTheWindowTree) {
  StartWithSubDesign();
  Commands()->GoToPage(Context(), 2);
  for (int round = 1; round <= 2; ++round) {
    CDrevnaView* sub = PushInto("sub.sch");
    ASSERT_NE(sub, nullptr);
    navigation::CHierNode* root = view_->GetEditWindow()->GetHierNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->children.GetCount(), 1) << "round " << round;
    CEditWindow::MakeCurrent(sub->GetEditWindow());
    EXPECT_EQ(Commands()->OnPop(sub->GetPageContext()), 0);
    td::RunUntilIdle();
    ASSERT_EQ(Documents(), 1);
    EXPECT_EQ(view_->GetEditWindow()->GetHierNode(), root);
    EXPECT_EQ(root->children.GetCount(), 0) << "round " << round;
    EXPECT_EQ(app_->GetHierRoots()->GetCount(), 1) << "round " << round;
  }
}

// Pop goes to the level above: that level's design is not made a child of
// the design popped from (only a level pushed from a window lies below
// that window's design), so the root stays the root and the hierarchy
// holds no loop.
TEST_F(DrevnaHierarchyCommands, PopLeavesTheDesignAboveWithoutAParent) {
  CDrevnaView* sub = StartPushedFromPageTwo();
  ASSERT_NE(sub, nullptr);
  CSchematic* root = Design();
  ASSERT_EQ(root->GetParent(), nullptr);
  ASSERT_EQ(sub->GetPageContext()->shownSchematic->GetParent(), root);
  CEditWindow::MakeCurrent(sub->GetEditWindow());
  EXPECT_EQ(Commands()->OnPop(sub->GetPageContext()), 0);
  td::RunUntilIdle();
  ASSERT_EQ(Documents(), 1);
  ASSERT_EQ(Design(), root);
  EXPECT_EQ(root->GetParent(), nullptr) << "the level above took the popped design as its parent";
  EXPECT_TRUE(root->IsTopLevel());
}

// When the window a shared level's node names closes, the node names the
// window still standing on it: going to that level (as Pop from below goes)
// brings that window forward instead of opening another one on the level.
TEST_F(DrevnaHierarchyCommands, AClosingWindowLeavesItsSharedLevelToTheWindowStillOnIt) {
  CDrevnaView* sub = StartPushedFromPageTwo();
  ASSERT_NE(sub, nullptr);
  CSchematic* design = sub->GetPageContext()->shownSchematic;
  CEditWindow* first = OpenPageWindowLike(sub);
  CEditWindow* second = OpenPageWindowLike(sub);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  navigation::CHierNode* level = first->GetHierNode();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(second->GetHierNode(), level);
  // The window last put on the node is the one the node names.
  ASSERT_EQ(level->window, second);

  ASSERT_NO_FATAL_FAILURE(CloseWindow(second));
  ASSERT_EQ(app_->CountViews(design, 0), 2);
  EXPECT_EQ(level->window, first) << "the node names the window still on it";

  // Three windows would mean a new one was opened on the level.
  EXPECT_EQ(app_->OpenDesignWindow(level, nullptr, nullptr), first);
  td::RunUntilIdle();
  EXPECT_EQ(app_->CountViews(design, 0), 2);
}


// Top leaves the root's window alone: a change made in the root's window
// before Top from the level below it is still there (and still unsaved)
// afterwards, and nothing asked about it.
TEST_F(DrevnaHierarchyCommands, TopFromTheLevelBelowTheRootKeepsTheRootsChanges) {
  StartWithSubDesign();
  CDrevnaView* sub = PushInto("sub.sch");
  ASSERT_NE(sub, nullptr);
  CSchematic* root = Design();
  // The root changed in its own window: a page added as New Page adds it.
  CEditWindow::MakeCurrent(view_->GetEditWindow());
  ASSERT_NE(root->NewPage(root->GetPageCount() + 1, "Added"), nullptr);
  root->MarkNeedsSave();
  const int pages = root->GetPageCount();
  CEditWindow::MakeCurrent(sub->GetEditWindow());
  td::ClearMessageBoxLog();
  // The level below the root is unchanged: nothing is asked, about it or
  // about the root.
  EXPECT_EQ(Commands()->OnTop(sub->GetPageContext()), 0);
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(Documents(), 1);
  ASSERT_EQ(Design(), root);
  EXPECT_EQ(root->GetPageCount(), pages);
  EXPECT_TRUE(app_->DesignHasChanges(root));
  EXPECT_EQ(app_->GetActiveSchematicView(), view_);
}

// A level between the root and the window Top starts from closes with its
// last window: its own unsaved changes get their save question then (the
// window Top starts from was asked about by Top itself). Cancel keeps that
// level and the one below it open; No closes both, the changes given up;
// Yes writes them into its file first.
TEST_F(DrevnaHierarchyCommands, TopAsksAboutAChangedLevelBetweenItAndTheRoot) {
  StartWithSubDesign();
  Commands()->GoToPage(Context(), 2);
  for (const int answer : {IDCANCEL, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "cancel");
    const int documents = Documents();
    CDrevnaView* middle = PushInto("sub.sch");
    ASSERT_NE(middle, nullptr);
    CDrevnaView* deep = PushInto("deep.sch", middle);
    ASSERT_NE(deep, nullptr);
    CSchematic* level = middle->GetPageContext()->shownSchematic;
    // The middle level's change: a page added as New Page adds it.
    ASSERT_NE(level->NewPage(level->GetPageCount() + 1, "Added"), nullptr);
    level->MarkNeedsSave();
    ASSERT_EQ(app_->CountViews(level, 0), 1);

    CEditWindow::MakeCurrent(deep->GetEditWindow());
    td::ClearMessageBoxLog();
    td::QueueMessageBoxAnswer(IDNO);   // Top's own question about deep.sch
    td::QueueMessageBoxAnswer(IDYES);  // close the intermediate levels
    td::QueueMessageBoxAnswer(answer); // the middle level's changes
    EXPECT_EQ(Commands()->OnTop(deep->GetPageContext()), 0);
    td::RunUntilIdle();
    std::vector<std::string> asked;
    for (const std::string& box : td::MessageBoxLog()) asked.push_back(box.substr(box.find('|') + 1));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NE(asked[0].find("deep.sch?"), std::string::npos) << asked[0];
    EXPECT_EQ(asked[1].rfind("Close all intermediate schematics in hierarchy?", 0), 0u) << asked[1];
    EXPECT_EQ(asked[2].rfind("Save all changes to ", 0), 0u) << asked[2];
    EXPECT_NE(asked[2].find("sub.sch?"), std::string::npos) << asked[2];
    const std::string file = dir_.read("work/sub.sch");
    if (answer == IDCANCEL) {
      // Nothing closed, nothing written.
      EXPECT_EQ(Documents(), documents + 2);
      EXPECT_EQ(file.find("Added"), std::string::npos);
      EXPECT_TRUE(app_->DesignHasChanges(level));
      // Top again, No to the middle level's question: both levels close,
      // the middle one's changes given up (its file as it was).
      CEditWindow::MakeCurrent(deep->GetEditWindow());
      td::ClearMessageBoxLog();
      td::QueueMessageBoxAnswer(IDNO);
      td::QueueMessageBoxAnswer(IDYES);
      td::QueueMessageBoxAnswer(IDNO);
      EXPECT_EQ(Commands()->OnTop(deep->GetPageContext()), 0);
      td::RunUntilIdle();
      EXPECT_EQ(td::MessageBoxLog().size(), 3u);
      ASSERT_EQ(Documents(), documents);
      EXPECT_EQ(dir_.read("work/sub.sch").find("Added"), std::string::npos);
    } else {
      EXPECT_EQ(Documents(), documents);
      EXPECT_NE(file.find("Added"), std::string::npos) << "the middle level's page is not in its file";
      EXPECT_EQ(app_->GetActiveSchematicView(), view_);
    }
  }
}

// Closing the root's window closes the whole hierarchy, the level two
// pushes below it too: after the one hierarchy question, each changed level
// is asked about, the deepest first, then the root. Yes on the deepest
// level writes its change into its file.
TEST_F(DrevnaHierarchyCommands, ClosingTheRootAsksAboutEveryChangedLevelBelowIt) {
  dir_.write("work/deep.sch", drevna_program::ExampleDesignText("erc.sch"));
  StartWithSubDesign();
  Commands()->GoToPage(Context(), 2);
  CDrevnaView* middle = PushInto("sub.sch");
  ASSERT_NE(middle, nullptr);
  CDrevnaView* deep = PushInto("deep.sch", middle);
  ASSERT_NE(deep, nullptr);
  CSchematic* level = deep->GetPageContext()->shownSchematic;
  ASSERT_EQ(level->Top(), Design());
  // The deepest level's change: a page added as New Page adds it.
  ASSERT_NE(level->NewPage(level->GetPageCount() + 1, "Added"), nullptr);
  level->MarkNeedsSave();
  ASSERT_TRUE(app_->DesignHasChanges(middle->GetPageContext()->shownSchematic)) << "the push changed the middle level";
  ASSERT_TRUE(app_->DesignHasChanges(Design())) << "the push changed the root";

  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);  // the whole hierarchy closes
  td::QueueMessageBoxAnswer(IDYES);  // deep.sch
  td::QueueMessageBoxAnswer(IDNO);   // sub.sch
  td::QueueMessageBoxAnswer(IDNO);   // three_pages.sch
  view_->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  std::vector<std::string> asked;
  for (const std::string& box : td::MessageBoxLog()) asked.push_back(box.substr(box.find('|') + 1));
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].rfind("Warning: this whole hierarchy of schematics will be closed.", 0), 0u) << asked[0];
  EXPECT_NE(asked[1].find("deep.sch?"), std::string::npos) << asked[1];
  EXPECT_NE(asked[2].find("sub.sch?"), std::string::npos) << asked[2];
  EXPECT_NE(asked[3].find("three_pages.sch?"), std::string::npos) << asked[3];
  EXPECT_EQ(Documents(), 0);
  EXPECT_NE(dir_.read("work/deep.sch").find("Added"), std::string::npos) << "the deepest level's page is not in its file";
}

// Closing the middle level's window (three levels, each pushed from the one
// above) takes the level below it along before the middle level's design
// goes: the root's window stays, on a hierarchy whose levels all lead up to
// it, and the root's own close then finds no level left below it.
TEST_F(DrevnaHierarchyCommands, ClosingAMiddleLevelClosesTheLevelsBelowItFirst) {
  dir_.write("work/sub.sch", drevna_program::ExampleDesignText("erc.sch"));
  dir_.write("work/erc.slb", drevna_program::ExampleDesignText("erc.slb"));
  dir_.write("work/deep.sch", drevna_program::ExampleDesignText("erc.sch"));
  Start({"three_pages.sch"});
  Commands()->GoToPage(Context(), 2);
  CDrevnaView* middle = PushInto("sub.sch");
  ASSERT_NE(middle, nullptr);
  ASSERT_NE(PushInto("deep.sch", middle), nullptr);
  ASSERT_EQ(Documents(), 3);

  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);  // sub.sch, changed by the push below it
  middle->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  std::vector<std::string> asked;
  for (const std::string& box : td::MessageBoxLog()) asked.push_back(box.substr(box.find('|') + 1));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("sub.sch?"), std::string::npos) << asked[0];
  EXPECT_EQ(Documents(), 1);
  EXPECT_EQ(app_->GetActiveSchematicView(), view_);
  // No hierarchy question: nothing below the root is open any more.
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);  // three_pages.sch, changed by the push
  view_->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("three_pages.sch?"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(Documents(), 0);
}

// Four levels: closing the second level's window takes the two below it
// along, so a changed level two below it gets its own save question too,
// the lowest first (each level pushed from is changed by the push; the
// lowest gets a page added as New Page adds one).
TEST_F(DrevnaHierarchyCommands, ClosingAMiddleLevelAsksAboutEveryChangedLevelBelowIt) {
  dir_.write("work/sub.sch", drevna_program::ExampleDesignText("erc.sch"));
  dir_.write("work/erc.slb", drevna_program::ExampleDesignText("erc.slb"));
  dir_.write("work/deep.sch", drevna_program::ExampleDesignText("erc.sch"));
  dir_.write("work/deeper.sch", drevna_program::ExampleDesignText("erc.sch"));
  Start({"three_pages.sch"});
  Commands()->GoToPage(Context(), 2);
  CDrevnaView* middle = PushInto("sub.sch");
  ASSERT_NE(middle, nullptr);
  CDrevnaView* deep = PushInto("deep.sch", middle);
  ASSERT_NE(deep, nullptr);
  CDrevnaView* deeper = PushInto("deeper.sch", deep);
  ASSERT_NE(deeper, nullptr);
  ASSERT_EQ(Documents(), 4);
  CSchematic* lowest = deeper->GetPageContext()->shownSchematic;
  ASSERT_NE(lowest->NewPage(lowest->GetPageCount() + 1, "Added"), nullptr);
  lowest->MarkNeedsSave();

  td::ClearMessageBoxLog();
  for (int i = 0; i < 3; ++i) td::QueueMessageBoxAnswer(IDNO);
  middle->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  std::vector<std::string> asked;
  for (const std::string& box : td::MessageBoxLog()) asked.push_back(box.substr(box.find('|') + 1));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_NE(asked[0].find("deeper.sch?"), std::string::npos) << asked[0];
  EXPECT_NE(asked[1].find("deep.sch?"), std::string::npos) << asked[1];
  EXPECT_NE(asked[2].find("sub.sch?"), std::string::npos) << asked[2];
  EXPECT_EQ(Documents(), 1);
}

}  // namespace drevna_hierarchy_commands_test
}  // namespace
