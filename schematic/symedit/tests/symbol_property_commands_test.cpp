// The property commands of the selection and of the symbol, their dialogs
// driven by the test driver: Pin Type stepping through the twelve types
// while placing and through its dialog otherwise, Definition renaming a
// base of derived entries and changing the AKO base, Attributes replacing
// the symbol's attributes after OK only, Pin List on a derived symbol, and
// Get Symbol Graphics refusing the symbol itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/msgbox.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/dialogs/copy_part_dialogs.h"
#include "schematic/dialogs/pin_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/text_item.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/symedit/tests/symbol_test_window.h"

namespace {
namespace symbol_property_commands_test {

namespace td = kstv::testdriver;

// The test window with the context's default pin type, as the view has.
class Window : public symbol_test_window::Window {
 public:
  char GetPinType() override { return document.context ? static_cast<char>(document.context->defaultPinType) : 'n'; }
};

class PropertyCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDevice_ = SetCurrentOutputDevice(&device_);
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
    context_ = std::make_unique<CSymEditContext>(&window_);
    window_.document.context = context_.get();
    ASSERT_EQ(commands_.NewLibrary(context_.get(), 0), 0);
  }
  void TearDown() override {
    td::ClearDialogScripts();
    context_.reset();
    SetCurrentOutputDevice(previousDevice_);
  }
  CSymbolLibrary* Library() { return context_->symbolLibrary; }
  // A library entry: a box and pin A, or derived from base.
  void Store(const char* name, const char* base) {
    CSymbol symbol(name);
    if (base) {
      ASSERT_EQ(symbol.SetAkoBase(base, Library()->CreateLink(nullptr).get(), nullptr), 0);
    } else {
      symbol.AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
      symbol.AddPin(new CSymbolPin("A", 'n', "1"));
    }
    ASSERT_EQ(CSymEditCommands::StoreSymbolInLibrary(Library(), &symbol), 0);
  }
  CSymbol* Loaded(const char* name) {
    CSymbol* symbol = nullptr;
    Library()->FindEntry(name, &symbol);
    return symbol;
  }
  // The Definition dialog answered with a name and an AKO name.
  static void QueueDefinition(const char* name, const char* ako) {
    td::QueueDialogScript([name, ako](HWND h) {
      SetWindowText(GetDlgItem(h, 302), name);
      SetWindowText(GetDlgItem(h, 303), ako);
      SendMessage(h, WM_COMMAND, IDOK, 0);
    });
  }
  static void QueueEnd(int id) {
    td::QueueDialogScript([id](HWND h) { SendMessage(h, WM_COMMAND, static_cast<WPARAM>(id), 0); });
  }

  CRecordingDevice device_;
  COutputDevice* previousDevice_ = nullptr;
  Window window_;
  std::unique_ptr<CSymEditContext> context_;
  CSymEditCommands commands_;
};

TEST_F(PropertyCommandsTest, PinTypeStepsThroughTheTwelveWhilePlacing) {
  auto* pin = new CSymbolPin("A", 'n', "1");
  context_->symbol->AddPin(pin);
  context_->selection.SelectPin(pin, &window_);
  context_->mode = 4;
  std::string seen;
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(commands_.PinType(context_.get()), 0);
    seen += static_cast<char>(context_->defaultPinType);
    EXPECT_EQ(pin->GetType(), context_->defaultPinType) << "the selected pin follows";
  }
  EXPECT_EQ(seen, "bckoipzrtsun") << "twelve presses come back to a normal pin";
  context_->defaultPinType = 'x';
  commands_.PinType(context_.get());
  EXPECT_EQ(context_->defaultPinType, 'n') << "a letter outside the list gives n";

  // Outside the placing modes the dialog chooses, starting from the pin's.
  context_->mode = 1;
  td::QueueDialogScript([](HWND h) {
    CheckRadioButton(h, 101, 112, 108);
    SendMessage(h, WM_COMMAND, 108, 0);
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(commands_.PinType(context_.get()), 0);
  EXPECT_EQ(context_->defaultPinType, 'z');
  EXPECT_EQ(pin->GetType(), 'z');
  EXPECT_EQ(context_->symbol->GetState(), CSymbol::kChanged);
}

TEST_F(PropertyCommandsTest, DefinitionRenamesAndRebasesDerivedEntries) {
  Store("BASE", nullptr);
  Store("D1", "BASE");
  Store("D2", "BASE");
  CSymbol* d1 = Loaded("D1");
  CSymbol* d2 = Loaded("D2");
  ASSERT_NE(d1, nullptr);
  ASSERT_NE(d2, nullptr);
  ASSERT_NE(d1->GetAkoBase(), nullptr);
  context_->symbol->SetName("BASE");
  context_->symbol->AddPin(new CSymbolPin("Q", 'n', "9"));
  // Renamed: both derived entries are released from it.
  QueueDefinition("NEWB", "");
  EXPECT_EQ(commands_.EditDefinition(context_.get()), 0);
  EXPECT_STREQ(context_->symbol->GetName(), "NEWB");
  EXPECT_EQ(d1->GetAkoBase(), nullptr);
  EXPECT_EQ(d2->GetAkoBase(), nullptr);
  EXPECT_EQ(context_->symbol->GetState(), CSymbol::kChanged);
  // Named like the base again: the derived entries are bound to this one.
  QueueDefinition("BASE", "");
  EXPECT_EQ(commands_.EditDefinition(context_.get()), 0);
  EXPECT_EQ(d1->GetAkoBase(), context_->symbol);
  EXPECT_EQ(d2->GetAkoBase(), context_->symbol);
  ASSERT_EQ(d1->GetPinCount(), 1);
  EXPECT_STREQ(d1->GetPin(0)->GetName(), "Q");
}

// Attributes, Definition and Pin List bind the library's symbols derived
// from the current symbol's name to the current symbol. When the context
// lets go of a symbol of its own (here Get after a save), they must go
// back to the library's base: before, they kept the deleted one (seen
// here as the base's pin, "A" in the library, "Q" in the context's copy).
TEST_F(PropertyCommandsTest, DerivedEntriesLeaveTheCurrentSymbolWhenTheContextDeletesIt) {
  Store("BASE", nullptr);
  Store("D", "BASE");
  struct Binder {
    const char* what;
    const char* startName;
    void (*queue)();
    int (CSymEditCommands::*run)(CSymEditContext*);
  };
  const Binder binders[] = {
      {"Attributes", "BASE", [] { QueueEnd(IDOK); }, &CSymEditCommands::EditAttributes},
      {"Definition", "OTHER", [] { QueueDefinition("BASE", ""); }, &CSymEditCommands::EditDefinition},
      {"Pin List", "BASE", [] { QueueEnd(IDOK); }, &CSymEditCommands::EditPinList},
  };
  for (const Binder& b : binders) {
    CSymbol* derived = Loaded("D");
    ASSERT_NE(derived, nullptr);
    auto* own = new CSymbol(b.startName);
    own->AddPin(new CSymbolPin("Q", 'n', "9"));
    context_->symbol = own;
    context_->ownsSymbol = true;
    b.queue();
    (commands_.*b.run)(context_.get());
    ASSERT_EQ(derived->GetAkoBase(), own) << b.what << " binds the derived entry to the current symbol";
    own->SetState(CSymbol::kStored);  // as a save leaves it
    ASSERT_EQ(commands_.GetSymbol(context_.get(), "D"), 0);
    ASSERT_EQ(context_->symbol, derived) << b.what;
    ASSERT_NE(derived->GetAkoBase(), nullptr) << b.what;
    EXPECT_STREQ(derived->GetAkoBase()->GetName(), "BASE") << b.what;
    ASSERT_EQ(derived->GetPinCount(), 1) << b.what;
    EXPECT_STREQ(derived->GetPin(0)->GetName(), "A") << b.what << ": the library's base, not the deleted copy";
  }
}

TEST_F(PropertyCommandsTest, DefinitionAkoNameSetKeptClearedOrMissing) {
  Store("BASE", nullptr);
  context_->symbol->SetName("MINE");
  QueueDefinition("MINE", "BASE");
  EXPECT_EQ(commands_.EditDefinition(context_.get()), 0);
  EXPECT_EQ(context_->symbol->GetAkoBase(), Loaded("BASE"));
  // The same name in another case changes nothing.
  CSymbol* base = context_->symbol->GetAkoBase();
  QueueDefinition("MINE", "base");
  commands_.EditDefinition(context_.get());
  EXPECT_EQ(context_->symbol->GetAkoBase(), base);
  // Cleared: the link goes.
  QueueDefinition("MINE", "");
  commands_.EditDefinition(context_.get());
  EXPECT_EQ(context_->symbol->GetAkoBase(), nullptr);
  EXPECT_STREQ(context_->symbol->GetAkoName(), "");
  // A base the library lacks: 3225 with its name, the rest applied.
  td::ClearMessageBoxLog();
  QueueDefinition("MINE2", "NOSUCH");
  commands_.EditDefinition(context_.get());
  bool warned = false;
  for (const std::string& line : td::MessageBoxLog())
    warned = warned || line.find("AKO definition not found: NOSUCH") != std::string::npos;
  EXPECT_TRUE(warned);
  EXPECT_STREQ(context_->symbol->GetName(), "MINE2");
}

TEST_F(PropertyCommandsTest, AttributesReplacedOnlyAfterOk) {
  context_->symbol->GetAttributes()->AddTail(new CAttribute("VALUE", "10k"));
  QueueEnd(IDCANCEL);
  EXPECT_EQ(commands_.EditAttributes(context_.get()), 0);
  EXPECT_NE(context_->symbol->GetState(), CSymbol::kChanged);
  ASSERT_EQ(context_->symbol->GetAttributes()->GetCount(), 1);
  CAttribute* before = static_cast<CAttribute*>(context_->symbol->GetAttributes()->GetHead()->data);
  QueueEnd(IDOK);
  EXPECT_EQ(commands_.EditAttributes(context_.get()), 1);
  EXPECT_EQ(context_->symbol->GetState(), CSymbol::kChanged);
  ASSERT_EQ(context_->symbol->GetAttributes()->GetCount(), 1);
  auto* after = static_cast<CAttribute*>(context_->symbol->GetAttributes()->GetHead()->data);
  EXPECT_NE(after, before) << "the working copy took the place of the attributes";
  EXPECT_STREQ(after->GetValue(), "10k");
}

TEST_F(PropertyCommandsTest, PinListOnADerivedSymbolKeepsThePins) {
  Store("BASE", nullptr);
  CSymbol* base = Loaded("BASE");
  context_->symbol->SetName("MINE");
  ASSERT_EQ(context_->symbol->SetAkoBase("BASE", nullptr, base), 0);
  CSymbolPin* pin = context_->symbol->GetPin(0);
  td::QueueDialogScript([](HWND h) {
    SetWindowText(GetDlgItem(h, 301), "RENAMED");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(commands_.EditPinList(context_.get()), 0);
  ASSERT_EQ(context_->symbol->GetPinCount(), 1);
  EXPECT_EQ(context_->symbol->GetPin(0), pin);
  EXPECT_STREQ(pin->GetName(), "A");
}

TEST_F(PropertyCommandsTest, SymbolGraphicsRefuseTheSymbolItselfAndCopyAnother) {
  Store("SRC", nullptr);
  Store("MINE", nullptr);
  context_->symbol->SetName("MINE");
  auto choose = [](const char* name) {
    td::QueueDialogScript([name](HWND h) {
      SetWindowText(GetDlgItem(h, 301), name);
      SendMessage(h, WM_COMMAND, IDOK, 0);
    });
  };
  choose("MINE");
  QueueEnd(IDCANCEL);
  EXPECT_EQ(commands_.GetSymbolGraphics(context_.get()), 0);
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog()[0].find("The symbol you are copying from is the same as the symbol you are trying "
                                        "to copy to"),
            std::string::npos);
  EXPECT_EQ(context_->symbol->GetGraphicCount(), 0);

  choose("SRC");
  EXPECT_EQ(commands_.GetSymbolGraphics(context_.get()), 0);
  ASSERT_EQ(context_->symbol->GetGraphicCount(), 1);
  EXPECT_NE(dynamic_cast<CBoxItem*>(context_->symbol->GetGraphic(0)), nullptr);
  EXPECT_TRUE(context_->selection.HoldsGraphic(context_->symbol->GetGraphic(0)));
  EXPECT_EQ(context_->symbol->GetState(), CSymbol::kChanged);
  EXPECT_EQ(context_->mode, 1);
}

TEST_F(PropertyCommandsTest, ChangeAppliesPinAndAttributeDialogsExceptOnADerivedSymbol) {
  auto* pin = new CSymbolPin("A", 'n', "1");
  context_->symbol->AddPin(pin);
  context_->selection.SelectPin(pin, &window_);
  int shown = 0;
  auto rename = [&shown](const char* name) {
    td::QueueDialogScript([&shown, name](HWND h) {
      ++shown;
      SetWindowText(GetDlgItem(h, 301), name);
      SendMessage(h, WM_COMMAND, IDOK, 0);
    });
  };
  rename("CLK");
  EXPECT_EQ(commands_.ChangeSelection(context_.get()), 0);
  EXPECT_EQ(shown, 1);
  EXPECT_STREQ(pin->GetName(), "CLK");
  EXPECT_EQ(context_->symbol->GetState(), CSymbol::kChanged);

  // A symbol attribute set to show nothing leaves the selection and stays
  // in the symbol.
  context_->selection.ClearSelection(0);
  auto* attr = new CAttribute("VALUE", "10k");
  attr->SetDisplayProps(DE_ATTRIBUTES, 0, 'h', 'l', 'n', 100);
  context_->symbol->GetAttributes()->AddTail(attr);
  context_->selection.SelectAttribute(attr, &window_, nullptr);
  td::QueueDialogScript([](HWND h) {
    CheckRadioButton(h, 101, 105, 105);
    SendMessage(h, WM_COMMAND, 105, 0);
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(commands_.ChangeSelection(context_.get()), 0);
  EXPECT_FALSE(context_->selection.HoldsAttribute(attr));
  EXPECT_EQ(context_->symbol->GetAttributes()->GetCount(), 1);

  // On a derived symbol the dialog opens but nothing is applied.
  Store("BASE", nullptr);
  context_->selection.ClearSelection(0);
  auto derived = std::make_unique<CSymbol>("MINE");
  ASSERT_EQ(derived->SetAkoBase("BASE", nullptr, Loaded("BASE")), 0);
  CSymbol* own = context_->symbol;
  context_->symbol = derived.get();
  CSymbolPin* inherited = derived->GetPin(0);
  context_->selection.SelectPin(inherited, &window_);
  rename("NOPE");
  EXPECT_EQ(commands_.ChangeSelection(context_.get()), 0);
  EXPECT_EQ(shown, 2);
  EXPECT_STREQ(inherited->GetName(), "A");
  context_->selection.ClearSelection(0);
  context_->symbol = own;
}

// The properties dialog answers a white outline.
class WhiteLines : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    templates.push_back(templateName);
    auto* r = static_cast<CGraphicsPropertiesRecord*>(record);
    r->attrs.m_lineOn = 1;
    r->attrs.m_lineColor = 0xFFFFFF;
    r->mask = kAttrLineOn | kAttrLineColor;
    return IDOK;
  }
  std::vector<std::string> templates;
};

TEST_F(PropertyCommandsTest, GraphicsPropertiesWarningsAndTheWhiteOutline) {
  WhiteLines dialogs;
  CCommandDialogs* previous = SetEditCommandDialogs(&dialogs);
  auto* box = new CBoxItem(0, 0, 40, 20, DE_SYMBOLS);
  auto* text = new CTextItem("label");
  context_->symbol->AddGraphic(box);
  context_->symbol->AddGraphic(text);
  // Nothing selected: 3031.
  EXPECT_EQ(commands_.GraphicsProperties(context_.get()), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("You have to select some graphics to perform this operation."),
            std::string::npos);
  // A box and a text: 3032, the selection as it was.
  context_->selection.SelectGraphic(box, &window_, nullptr);
  context_->selection.SelectGraphic(text, &window_, nullptr);
  td::ClearMessageBoxLog();
  EXPECT_EQ(commands_.GraphicsProperties(context_.get()), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Selected items cannot share the same properties dialog."), std::string::npos);
  EXPECT_EQ(context_->selection.ItemCount(), 2);
  EXPECT_TRUE(dialogs.templates.empty());
  // The box alone: the graphics dialog, the white line applied and warned.
  context_->selection.DeselectGraphic(text, &window_);
  td::ClearMessageBoxLog();
  EXPECT_EQ(commands_.GraphicsProperties(context_.get()), 0);
  EXPECT_EQ(dialogs.templates, std::vector<std::string>{kGraphicsPropertiesDialog});
  EXPECT_EQ(box->GetEffectiveAttrs().m_lineColor, 0xFFFFFFu);
  EXPECT_EQ(context_->symbol->GetState(), CSymbol::kChanged);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Objects with white outline color will not \nshow when printed"),
            std::string::npos);
  SetEditCommandDialogs(previous);
}

// Select Lib gives back the library chosen before and opens the next one:
// from another library a symbol named like the current one gives its
// graphics; a Select Lib whose file dialog is cancelled leaves the dialog on
// the own library, where that name is the current symbol itself.
TEST_F(PropertyCommandsTest, SymbolGraphicsFromAnotherLibraryAndSelectLibReleasesTheOneBefore) {
  kstv::testing::TestDir dir;
  {
    CSymbolLibrary other;
    CSymbol mine("MINE");
    mine.AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
    mine.AddGraphic(new CBoxItem(5, 5, 10, 10, DE_SYMBOLS));
    ASSERT_EQ(CSymEditCommands::StoreSymbolInLibrary(&other, &mine), 0);
    ASSERT_EQ(other.Write(dir.win("work/other.slb").c_str()), 0);
  }
  Store("MINE", nullptr);
  context_->symbol->SetName("MINE");
  auto chooseFile = [&dir](bool ok) {
    td::CommonDialogAnswer answer;
    answer.ok = ok;
    if (ok) answer.files = {dir.win("work/other.slb")};
    td::QueueCommonDialogAnswer(answer);
  };
  auto choosePart = [](const char* name) {
    td::QueueDialogScript([name](HWND h) {
      SetWindowText(GetDlgItem(h, 301), name);
      SendMessage(h, WM_COMMAND, IDOK, 0);
    });
  };
  // Select Lib, other.slb, MINE of other.slb: its two boxes.
  QueueEnd(kSelectLibraryId);
  chooseFile(true);
  choosePart("MINE");
  EXPECT_EQ(commands_.GetSymbolGraphics(context_.get()), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(context_->symbol->GetGraphicCount(), 2);

  // Select Lib, other.slb; Select Lib again, Cancel in the file dialog:
  // other.slb is given back, MINE is the own library's, the symbol itself.
  QueueEnd(kSelectLibraryId);
  chooseFile(true);
  QueueEnd(kSelectLibraryId);
  chooseFile(false);
  choosePart("MINE");
  QueueEnd(IDCANCEL);
  EXPECT_EQ(commands_.GetSymbolGraphics(context_.get()), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The symbol you are copying from is the same as the symbol you are trying "
                                        "to copy to"),
            std::string::npos);
  EXPECT_EQ(context_->symbol->GetGraphicCount(), 2);
}

// Select Lib and Save to Library choose the second library as every such
// choice does: the own library's file is let go while the file dialog is
// up, so another program may write it meanwhile.
TEST_F(PropertyCommandsTest, ChoosingASecondLibraryLetsTheOwnLibrarysFileGo) {
  kstv::testing::TestDir dir;
  dir.write("work/own.slb", "*version 8.0 0\n@index\n");
  struct Case {
    const char* what;
    bool graphics;  // Get Graphics' Select Lib, else Save to Library
  };
  for (const Case& c : {Case{"select lib", true}, Case{"save to library", false}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(context_.get(), nullptr, dir.win("work/own.slb").c_str()), 0);
    context_->symbol->SetName("RES");
    CManagedFile* file = context_->symbolLibrary->file;
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->m_state, MF_STATE_OPEN);
    td::CommonDialogAnswer cancel;
    cancel.ok = false;
    if (c.graphics) {
      QueueEnd(kSelectLibraryId);
      td::QueueCommonDialogAnswer(cancel);
      QueueEnd(IDCANCEL);
      EXPECT_EQ(commands_.GetSymbolGraphics(context_.get()), 0);
    } else {
      td::QueueCommonDialogAnswer(cancel);
      EXPECT_EQ(commands_.SaveToLibrary(context_.get()), 0);
    }
    EXPECT_TRUE(td::MessageBoxLog().empty());
    EXPECT_EQ(context_->symbolLibrary->file, file);
    EXPECT_EQ(file->m_state, MF_STATE_SUSPENDED);
  }
}

TEST_F(PropertyCommandsTest, SaveToLibraryStoresACopyElsewhereOrSavesTheOwnLibrary) {
  kstv::testing::TestDir dir;
  constexpr char kEmpty[] = "*version 8.0 0\n@index\n";
  dir.write("work/own.slb", kEmpty);
  dir.write("work/other.slb", kEmpty);
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(context_.get(), nullptr, dir.win("work/own.slb").c_str()), 0);
  context_->symbol->SetName("RES");
  context_->symbol->AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
  context_->symbol->SetModified();
  auto choose = [&dir](const char* file) {
    td::CommonDialogAnswer answer;
    answer.files = {dir.win(std::string("work/") + file)};
    td::QueueCommonDialogAnswer(answer);
  };
  auto holds = [&dir](const char* file) {
    CSymbolLibrary reread;
    EXPECT_EQ(reread.Read(CPathName(dir.win(std::string("work/") + file).c_str())), 0);
    CSymbol* found = nullptr;
    return reread.FindEntry("RES", &found) == 0 && found && found->GetGraphicCount() == 1;
  };
  choose("other.slb");
  EXPECT_EQ(commands_.SaveToLibrary(context_.get()), 0);
  EXPECT_TRUE(holds("other.slb"));
  EXPECT_EQ(dir.read("work/own.slb"), kEmpty) << "the symbol's own library is not changed";
  EXPECT_EQ(context_->symbol->GetState(), CSymbol::kChanged);
  // The own library chosen: that library is saved (and offered for
  // configuration: No).
  choose("own.slb");
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(commands_.SaveToLibrary(context_.get()), 0);
  EXPECT_TRUE(holds("own.slb"));
}

}  // namespace symbol_property_commands_test
}  // namespace
