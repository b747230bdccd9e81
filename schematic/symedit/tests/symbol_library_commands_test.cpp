// The symbol editor's library commands on real library files: opening a
// library without a package library, saving a new symbol named through the
// text dialog (read back by the library reader and checked by libread.py),
// a save with nothing changed, the package library that could not be read,
// the save questions, and the files held at the application manager (the
// real hub).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"
#include "quenta/tests/hub_peer.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {
namespace symbol_library_commands_test {

namespace td = kstv::testdriver;

constexpr char kEmptyLibrary[] = "*version 8.0 0\n@index\n";

// The application as the library commands see it: what it was told.
class RecordingApp : public CSymbolEditorApp {
 public:
  CSymbolEditWindow* GetActiveEditWindow() override { return nullptr; }
  void RefreshSelectionState() override {}
  void SetMode(int) override {}
  void ShowStatusText(const char* text) override { status.push_back(text); }
  void AddToRecentFiles(const char* path) override { recent.push_back(path); }
  void MarkLibrariesChanged() override { ++librariesChanged; }
  int RefreshLibraryUsers(CLibraryFile* symbols, CLibraryFile* packages) override {
    refreshed.emplace_back(symbols, packages);
    return 0;
  }
  void LibraryPathChanged(CSymbolLibrary* library) override { renamed.push_back(library); }
  std::vector<std::string> status, recent;
  int librariesChanged = 0;
  std::vector<std::pair<CLibraryFile*, CLibraryFile*>> refreshed;
  std::vector<CSymbolLibrary*> renamed;
};

// The symbol of the road: a box over the whole body and two pins on its
// sides, the first with PIN 1 and ERC x.
void DrawResistor(CSymbol* s) {
  s->AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
  auto* first = new CSymbolPin("pin1", 'n', "1");
  first->SetErc('x');
  first->MoveTo(CSchPoint(0, 10));
  s->AddPin(first);
  auto* second = new CSymbolPin("pin2", 'n', nullptr);
  second->MoveTo(CSchPoint(40, 10));
  s->AddPin(second);
  s->SetModified();
}

class SymbolLibraryCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Texts are measured on the current device, as in the program.
    previousDevice_ = SetCurrentOutputDevice(&device_);
    previousApp_ = SetSymbolEditorApp(&app_);
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    SetSymbolEditorApp(previousApp_);
    SetCurrentOutputDevice(previousDevice_);
  }
  std::string Library(const char* name, const char* text = kEmptyLibrary) {
    dir_.write(std::string("work/") + name, text);
    return dir_.win(std::string("work/") + name);
  }
  int LibRead(const std::string& file, std::string* out) {
    const std::string python = kstv::testing::FindTool("python3");
    EXPECT_FALSE(python.empty()) << "python3 is needed";
    return kstv::testing::RunCapture(
        {python, std::string(KSTV_SCH_TEST_DIR) + "/library/tests/libread.py", dir_.host("work/" + file)}, out, true);
  }

  kstv::testing::TestDir dir_;
  RecordingApp app_;
  CSymbolEditorApp* previousApp_ = nullptr;
  CRecordingDevice device_;
  COutputDevice* previousDevice_ = nullptr;
  CSymEditCommands commands_;
};

TEST_F(SymbolLibraryCommandsTest, NewSymbolNamedAndSavedThenNothingToSave) {
  const std::string path = Library("demo.slb");
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  ASSERT_NE(context.symbolLibrary, nullptr);
  ASSERT_NE(context.symbol, nullptr);
  EXPECT_STREQ(context.symbol->GetName(), "");
  EXPECT_EQ(context.symbol->GetWidth(), 40);
  EXPECT_EQ(context.symbol->GetHeight(), 20);
  EXPECT_STREQ(context.nextPinName, "pin0");
  EXPECT_STREQ(context.nextPinNumber, "0");
  EXPECT_EQ(app_.recent, std::vector<std::string>{path});

  // Opened and saved at once: nothing is written; the library, on no list
  // yet, is offered for configuration once.
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(commands_.SaveLibrary(&context), 0);
  EXPECT_EQ(app_.status, std::vector<std::string>{"Libraries have not been modified -- not written"});
  EXPECT_EQ(dir_.read("work/demo.slb"), kEmptyLibrary);
  EXPECT_EQ(td::MessageBoxLog(),
            std::vector<std::string>{"Configure|Add to list of Tornvik' configured libraries?"});
  td::ClearMessageBoxLog();

  // A new symbol: named through the dialog, stored, the library written
  // and no package library made.
  DrawResistor(context.symbol);
  std::string prompt;
  td::QueueDialogScript([&prompt](HWND h) {
    char text[100] = "";
    GetWindowText(GetDlgItem(h, 601), text, sizeof text);
    prompt = text;
    SetWindowText(GetDlgItem(h, 301), "RES2");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(commands_.SaveLibrary(&context), 0);
  EXPECT_EQ(prompt, "Enter name for current symbol:");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_FALSE(dir_.exists("work/demo.plb"));
  std::string out;
  EXPECT_EQ(LibRead("demo.slb", &out), 0) << out;
  EXPECT_NE(out.find("ok 1 entries"), std::string::npos) << out;

  // The library's own reader finds what was drawn.
  CSymbolLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(path.c_str())), 0);
  CSymbol* res2 = nullptr;
  ASSERT_EQ(reread.FindEntry("RES2", &res2), 0);
  EXPECT_EQ(res2->GetType(), 'p');
  EXPECT_EQ(res2->GetWidth(), 40);
  EXPECT_EQ(res2->GetHeight(), 20);
  ASSERT_EQ(res2->GetGraphicCount(), 1);
  EXPECT_NE(dynamic_cast<CBoxItem*>(res2->GetGraphic(0)), nullptr);
  ASSERT_EQ(res2->GetPinCount(), 2);
  EXPECT_STREQ(res2->GetPin(0)->GetName(), "pin1");
  EXPECT_STREQ(res2->GetPin(0)->GetPinNumber(), "1");
  EXPECT_NE(res2->GetPin(0)->FindAttr(CAttribute::WK_ERC), nullptr);
  EXPECT_EQ(res2->GetPin(0)->GetErc(), 'x');
  EXPECT_STREQ(res2->GetPin(1)->GetName(), "pin2");

  // Opened again and saved: nothing changed, the file stays as it is.
  const std::string written = dir_.read("work/demo.slb");
  app_.status.clear();
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(commands_.SaveLibrary(&context), 0);
  EXPECT_EQ(app_.status, std::vector<std::string>{"Libraries have not been modified -- not written"});
  EXPECT_EQ(dir_.read("work/demo.slb"), written);
}

TEST_F(SymbolLibraryCommandsTest, CancelledNameStopsTheSave) {
  const std::string path = Library("demo.slb");
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  DrawResistor(context.symbol);
  td::QueueDialogScript([](HWND h) { SendMessage(h, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(commands_.SaveLibrary(&context), 1);
  EXPECT_EQ(dir_.read("work/demo.slb"), kEmptyLibrary);
  EXPECT_EQ(context.symbol->GetState(), CSymbol::kChanged);
}

TEST_F(SymbolLibraryCommandsTest, PinProblemsAskBeforeTheStore) {
  const std::string path = Library("demo.slb");
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  context.configurationOffered = 1;  // the saves' configuration question is not this test's
  context.symbol->SetName("DUP");
  DrawResistor(context.symbol);
  context.symbol->GetPin(1)->SetName("PIN1");
  // Answered No: nothing stored, nothing written.
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(commands_.SaveLibrary(&context), 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("WARNING|Duplicate pin name (pin1).  See Message Viewer for details.\n "
                                        "Continue save?"),
            std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(dir_.read("work/demo.slb"), kEmptyLibrary);
  // Answered Yes: stored and written.
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(commands_.SaveLibrary(&context), 0);
  CSymbolLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(path.c_str())), 0);
  CSymbol* dup = nullptr;
  EXPECT_EQ(reread.FindEntry("DUP", &dup), 0);
}

TEST_F(SymbolLibraryCommandsTest, UnreadablePackageLibraryIsReplacedOnlyAfterYes) {
  const std::string path = Library("demo.slb");
  const std::string broken = "this is no package library\n";
  dir_.write("work/demo.plb", broken);
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0) << "the open goes on";
  context.configurationOffered = 1;  // the saves' configuration question is not this test's
  EXPECT_EQ(context.packageLibraryUnreadable, 1);
  ASSERT_NE(context.packageLibrary, nullptr);
  // A package edited since marks the empty library changed.
  context.packageLibrary->state = 2;
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(commands_.SaveLibrary(&context), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("could not be read"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(dir_.read("work/demo.plb"), broken) << "not replaced without a Yes";
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(commands_.SaveLibrary(&context), 0);
  EXPECT_NE(dir_.read("work/demo.plb"), broken);
  std::string out;
  EXPECT_EQ(LibRead("demo.plb", &out), 0) << out;
}

TEST_F(SymbolLibraryCommandsTest, MissingLibraryAndTheSaveQuestions) {
  CSymEditContext context(nullptr);
  const std::string missing = dir_.win("work/none.slb");
  EXPECT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, missing.c_str()), 3008);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Unable to open symbol library: " + missing), std::string::npos);
  EXPECT_EQ(context.symbolLibrary, nullptr);

  ASSERT_EQ(commands_.NewLibrary(&context, 0), 0);
  ASSERT_NE(context.symbolLibrary, nullptr);
  EXPECT_EQ(commands_.AskSaveSymbol(&context, 0), 0) << "an unchanged symbol asks nothing";
  context.symbol->SetName("R");
  context.symbol->SetModified();
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(commands_.AskSaveSymbol(&context, 0), 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Tornvik Symbol Editor|Save changes to part R?");
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(commands_.AskSaveSymbol(&context, 0), 0);
  EXPECT_EQ(context.symbol->GetState(), CSymbol::kChanged) << "No leaves everything";
  // Cancel of the first question stops a new library.
  CSymbol* before = context.symbol;
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(commands_.NewLibrary(&context, 1), 0);
  EXPECT_EQ(context.symbol, before);
}

// Without a path the open asks for the file: the current directory and the
// ".slb" extension complete a bare name; Cancel opens nothing.
TEST_F(SymbolLibraryCommandsTest, OpeningWithoutAPathAsksForTheFile) {
  const std::string path = Library("demo.slb");
  char previous[MAX_PATH] = "";
  GetCurrentDirectory(sizeof previous, previous);
  ASSERT_TRUE(SetCurrentDirectory(dir_.win("work").c_str()));
  CSymEditContext context(nullptr);
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  EXPECT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, nullptr), 1);
  EXPECT_EQ(context.symbolLibrary, nullptr);
  td::CommonDialogAnswer bare;
  bare.files = {"demo"};
  td::QueueCommonDialogAnswer(bare);
  EXPECT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, nullptr), 0);
  SetCurrentDirectory(previous);
  ASSERT_NE(context.symbolLibrary, nullptr);
  EXPECT_TRUE(PathCompare(context.symbolLibraryPath, path.c_str()) == 0) << context.symbolLibraryPath;
}

// The program's loaded copy of a library that the editor writes gives up
// its file first and is then read again for the open schematics, by Save
// and by Save As; after Save As the window's document names the new file.
TEST_F(SymbolLibraryCommandsTest, SavingOverALoadedLibraryUpdatesItsUsers) {
  const std::string path = Library("demo.slb");
  const std::string other = Library("other.slb");
  CLibraryFile* loaded = nullptr;
  CLibraryFile* loadedOther = nullptr;
  ASSERT_EQ(OpenSymbolLibrary(path.c_str(), &loaded), 0);
  ASSERT_EQ(OpenSymbolLibrary(other.c_str(), &loadedOther), 0);
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  context.configurationOffered = 1;  // the saves' configuration question is not this test's
  // A new symbol, never stored: nothing is written, nobody updated.
  ASSERT_EQ(commands_.SaveLibrary(&context), 0);
  EXPECT_TRUE(app_.refreshed.empty());
  context.symbol->SetName("R1");
  DrawResistor(context.symbol);
  ASSERT_EQ(commands_.SaveLibrary(&context), 0);
  ASSERT_EQ(app_.refreshed.size(), 1u);
  EXPECT_EQ(app_.refreshed[0].first, loaded);
  EXPECT_EQ(app_.refreshed[0].second, nullptr);
  CSymbolLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(path.c_str())), 0);
  CSymbol* r1 = nullptr;
  EXPECT_EQ(reread.FindEntry("R1", &r1), 0);

  // Save As over the other loaded library.
  td::CommonDialogAnswer answer;
  answer.files = {other};
  td::QueueCommonDialogAnswer(answer);
  td::QueueMessageBoxAnswer(IDYES);  // "... already exists. Do you want to replace it?"
  td::ClearMessageBoxLog();
  ASSERT_EQ(commands_.SaveLibraryAs(&context, 1, nullptr), 0);
  // The question was asked in this context already, and the new name is a
  // loaded library: only the replace question is asked.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0].rfind("Save As|", 0), 0u) << td::MessageBoxLog()[0];
  ASSERT_EQ(app_.refreshed.size(), 2u);
  EXPECT_EQ(app_.refreshed[1].first, loadedOther);
  EXPECT_TRUE(context.configurationOffered);
  EXPECT_EQ(app_.renamed, std::vector<CSymbolLibrary*>{context.symbolLibrary});
  EXPECT_TRUE(PathCompare(context.symbolLibrary->GetPath(), other.c_str()) == 0)
      << context.symbolLibrary->GetPath();
  CSymbolLibrary rereadOther;
  ASSERT_EQ(rereadOther.Read(CPathName(other.c_str())), 0);
  EXPECT_EQ(rereadOther.FindEntry("R1", &r1), 0);
  DestroySymbolLibraryRegistry();
}

// A Save As over a loaded library that writes the symbol library but not
// the package library (a folder is in the way of its name): the failure is
// reported, and the program's loaded copy of the target, which gave up its
// file for the write, is read again so that it is not left without one.
TEST_F(SymbolLibraryCommandsTest, AFailedSaveAsStillHasTheLoadedCopyOfTheTargetReadAgain) {
  const std::string path = Library("demo.slb");
  const std::string other = Library("other.slb");
  std::filesystem::create_directories(dir_.host("work/other.plb"));
  CLibraryFile* loadedOther = nullptr;
  ASSERT_EQ(OpenSymbolLibrary(other.c_str(), &loadedOther), 0);
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  context.configurationOffered = 1;  // the saves' configuration question is not this test's
  context.symbol->SetName("R1");
  DrawResistor(context.symbol);
  td::CommonDialogAnswer answer;
  answer.files = {other};
  td::QueueCommonDialogAnswer(answer);
  td::QueueMessageBoxAnswer(IDYES);  // "... already exists. Do you want to replace it?"
  td::ClearMessageBoxLog();
  EXPECT_EQ(commands_.SaveLibraryAs(&context, 1, nullptr), 1);
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find("other.plb"), std::string::npos) << td::MessageBoxLog().back();
  ASSERT_EQ(app_.refreshed.size(), 1u);
  EXPECT_EQ(app_.refreshed[0].first, loadedOther);
  EXPECT_EQ(app_.refreshed[0].second, nullptr);
  EXPECT_TRUE(app_.renamed.empty()) << "the document keeps its name";
  EXPECT_TRUE(PathCompare(context.symbolLibraryPath, path.c_str()) == 0) << context.symbolLibraryPath;
  DestroySymbolLibraryRegistry();
}

// The current symbol's body cannot be written whole (a full disk, made by
// the file size limit; the short text only fails as its body file closes):
// the store error is shown with the name, the symbol stays changed and the
// library's entry of that name keeps its body, as the library written
// afterwards and read again shows.
TEST_F(SymbolLibraryCommandsTest, AStoreThatCannotBeWrittenKeepsTheEntry) {
  const std::string path = Library("demo.slb");
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  {
    CSymbol old("RES");
    old.AddGraphic(new CBoxItem(0, 0, 30, 30, DE_SYMBOLS));
    ASSERT_EQ(CSymEditCommands::StoreSymbolInLibrary(context.symbolLibrary, &old), 0);
  }
  context.symbol->SetName("RES");
  DrawResistor(context.symbol);
  int rc = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(0, [&] { rc = commands_.StoreSymbol(&context); }));
  EXPECT_EQ(rc, 801);
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{"Error|Unable to write to disk:  check if disk is fullRES"});
  EXPECT_EQ(context.symbol->GetState(), CSymbol::kChanged);
  ASSERT_EQ(context.symbolLibrary->Write(nullptr), 0);
  CSymbolLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(path.c_str())), 0);
  CSymbol* res = nullptr;
  ASSERT_EQ(reread.FindEntry("RES", &res), 0);
  EXPECT_EQ(res->GetPinCount(), 0) << "the old body, not the current symbol's";
  ASSERT_EQ(res->GetGraphicCount(), 1);
  EXPECT_NE(dynamic_cast<CBoxItem*>(res->GetGraphic(0)), nullptr);
}

// A Save As over a loaded library that the pin check stops writes
// nothing: the loaded library still reads its symbols from its file.
TEST_F(SymbolLibraryCommandsTest, ASaveAsStoppedByThePinCheckLeavesTheLoadedTargetReadable) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/symbols.slb", std::ios::binary);
  const std::string example((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(example.empty());
  const std::string path = Library("demo.slb");
  const std::string other = Library("other.slb", example.c_str());
  CLibraryFile* loaded = nullptr;
  ASSERT_EQ(OpenSymbolLibrary(other.c_str(), &loaded), 0);
  auto* loadedOther = static_cast<CSymbolLibrary*>(loaded);
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  context.configurationOffered = 1;  // the saves' configuration question is not this test's
  context.symbol->SetName("DUP");
  DrawResistor(context.symbol);
  context.symbol->GetPin(1)->SetName("PIN1");
  td::CommonDialogAnswer answer;
  answer.files = {other};
  td::QueueCommonDialogAnswer(answer);
  td::QueueMessageBoxAnswer(IDYES);  // "... already exists. Do you want to replace it?"
  td::QueueMessageBoxAnswer(IDNO);   // "Duplicate pin name ... Continue save?"
  EXPECT_EQ(commands_.SaveLibraryAs(&context, 1, nullptr), 1);
  EXPECT_EQ(dir_.read("work/other.slb"), example);
  CSymbol* cap = nullptr;
  EXPECT_EQ(loadedOther->FindEntry("CAP", &cap), 0);
  EXPECT_NE(cap, nullptr);
  DestroySymbolLibraryRegistry();
}

// The files of the open library are held at the application manager.
class SymbolLibraryHubTest : public hub_peer::HubPeerTest {
 protected:
  CSymEditCommands commands_;
};

TEST_F(SymbolLibraryHubTest, OpeningHoldsTheFilesReopeningAsksAgain) {
  kstv::testing::Watchdog dog(120);
  StartHubAndRegister();
  dir_.write("work/demo.slb", kEmptyLibrary);
  const std::string path = dir_.win("work/demo.slb");
  const std::string packages = dir_.win("work/demo.plb");
  {
    CSymEditContext context(nullptr);
    ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
    EXPECT_TRUE(hub_peer::IsHeld(path));
    EXPECT_FALSE(hub_peer::IsHeld(packages)) << "no package library file: nothing asked";
    // The same library again: closing gave the file back, the open asks
    // for it again.
    ASSERT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
    EXPECT_TRUE(hub_peer::IsHeld(path));
  }
  EXPECT_FALSE(hub_peer::IsHeld(path)) << "the closed context gave it back";

  // A library another program holds is refused with 2610.
  const DWORD peer = StartPeer();
  ASSERT_NE(peer, 0u);
  EXPECT_EQ(PeerRequests(peer, path), "SENT 0");
  CSymEditContext context(nullptr);
  td::ClearMessageBoxLog();
  EXPECT_EQ(commands_.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 2610);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The file is being used by another application " + path), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(context.symbolLibrary, nullptr);
}

}  // namespace symbol_library_commands_test
}  // namespace
