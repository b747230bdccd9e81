// The import of ".sym" and ".pkg" files into the open libraries through
// the import dialog (driven by the test driver): the questions asked for a
// name the library has, the entry an unreadable file leaves as it was
// (compared with cmp), the empty entry a new name is reserved by, and the
// fuzz corpus of arbitrary bytes imported both ways.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/symedit/tests/symbol_import_fuzz.h"

namespace {
namespace symbol_import_export_test {

namespace td = kstv::testdriver;

class ViewerApp : public CSymbolEditorApp {
 public:
  CSymbolEditWindow* GetActiveEditWindow() override { return nullptr; }
  void RefreshSelectionState() override {}
  void SetMode(int) override {}
  void ShowMessageViewer() override { ++viewerShown; }
  int viewerShown = 0;
};

// A symbol of pins named pin1.. with PIN 1.., a box as its body.
std::unique_ptr<CSymbol> MakeSymbol(const char* name, int pins) {
  auto symbol = std::make_unique<CSymbol>(name);
  symbol->AddGraphic(new CBoxItem(0, 0, 40, 10 * (pins + 1), DE_SYMBOLS));
  for (int i = 1; i <= pins; ++i) {
    const std::string pinName = "pin" + std::to_string(i);
    auto* pin = new CSymbolPin(pinName.c_str(), 'n', std::to_string(i).c_str());
    pin->MoveTo(CSchPoint(0, 10 * i));
    symbol->AddPin(pin);
  }
  return symbol;
}

class SymbolImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDevice_ = SetCurrentOutputDevice(&device_);
    previousApp_ = SetSymbolEditorApp(&app_);
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
    ASSERT_EQ(commands_.NewLibrary(&context_, 0), 0);
    dir_.write("work/keep.txt", "");
  }
  void TearDown() override {
    td::ClearDialogScripts();
    SetSymbolEditorApp(previousApp_);
    SetCurrentOutputDevice(previousDevice_);
  }
  // A library entry stored from a symbol made here.
  void Store(const char* name, int pins) {
    auto symbol = MakeSymbol(name, pins);
    ASSERT_EQ(CSymEditCommands::StoreSymbolInLibrary(context_.symbolLibrary, symbol.get()), 0);
  }
  // The library's text of entry name written to file (under work/).
  void WriteEntry(const char* name, const std::string& file) {
    CSymbol* symbol = nullptr;
    ASSERT_EQ(context_.symbolLibrary->FindEntry(name, &symbol), 0);
    CManagedFile out(CPathName(dir_.win("work/" + file).c_str()), "w+");
    ASSERT_EQ(symbol->WriteText(&out, name), 0);
    out.Close();
  }
  void WritePackage(CPackageDef* package, const std::string& file) {
    ASSERT_EQ(package->Store(dir_.win("work/" + file).c_str(), nullptr, nullptr, nullptr), 0);
  }
  // The import dialog answered with a file under work/ and a part name.
  void QueueImport(const std::string& file, const char* name) {
    const std::string path = dir_.win("work/" + file);
    td::QueueDialogScript([path, name](HWND h) {
      SetWindowText(GetDlgItem(h, 301), path.c_str());
      SetWindowText(GetDlgItem(h, 302), name);
      SendMessage(h, WM_COMMAND, IDOK, 0);
    });
  }
  static void QueueCancel() {
    td::QueueDialogScript([](HWND h) { SendMessage(h, WM_COMMAND, IDCANCEL, 0); });
  }
  // cmp's verdict on two files under work/.
  int Compare(const std::string& a, const std::string& b) {
    const std::string cmp = kstv::testing::FindTool("cmp");
    EXPECT_FALSE(cmp.empty()) << "cmp is needed";
    std::string out;
    return kstv::testing::RunCapture({cmp, dir_.host("work/" + a), dir_.host("work/" + b)}, &out, true);
  }
  static bool Logged(const std::string& text) {
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  kstv::testing::TestDir dir_;
  ViewerApp app_;
  CSymbolEditorApp* previousApp_ = nullptr;
  CRecordingDevice device_;
  COutputDevice* previousDevice_ = nullptr;
  CSymEditCommands commands_;
  CSymEditContext context_{nullptr};
};

constexpr char kDuplicate[] = "Duplicate Name|This name matches one already in the library: Continue?";

TEST_F(SymbolImportTest, MissingFileKeepsTheExistingEntryAndReservesANewName) {
  Store("RES", 2);
  WriteEntry("RES", "before.sym");
  context_.symbol->SetName("CUR");
  context_.symbol->SetModified();
  CSymbol* current = context_.symbol;

  // Into the existing entry: the duplicate question, then 3002.
  QueueImport("none.sym", "RES");
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(commands_.ImportSymbol(&context_), 3002);
  EXPECT_TRUE(Logged(kDuplicate));
  EXPECT_TRUE(Logged("Library initialization error: restart"));
  EXPECT_FALSE(Logged("Save changes to part")) << "another entry: no save question";
  WriteEntry("RES", "after.sym");
  EXPECT_EQ(Compare("before.sym", "after.sym"), 0) << "the entry is as it was";
  EXPECT_EQ(context_.symbol, current);
  EXPECT_STREQ(context_.nextPinName, "pin0");
  EXPECT_STREQ(context_.nextPinNumber, "0");

  // Under a new name: 3002, and the name is reserved by an empty symbol
  // (40 by 20) that becomes the current one; the save question came first.
  td::ClearMessageBoxLog();
  QueueImport("none.sym", "NEWONE");
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(commands_.ImportSymbol(&context_), 3002);
  EXPECT_TRUE(Logged("Save changes to part CUR?"));
  EXPECT_FALSE(Logged(kDuplicate));
  CSymbol* reserved = nullptr;
  ASSERT_EQ(context_.symbolLibrary->FindEntry("NEWONE", &reserved), 0);
  EXPECT_EQ(reserved->GetPinCount(), 0);
  EXPECT_EQ(reserved->GetWidth(), 40);
  EXPECT_EQ(reserved->GetHeight(), 20);
  ASSERT_NE(context_.symbol, nullptr);
  EXPECT_STREQ(context_.symbol->GetName(), "NEWONE");
  EXPECT_EQ(context_.symbol->GetState(), CSymbol::kChanged);
}

TEST_F(SymbolImportTest, AnotherSymbolsNameAsksTheDuplicateQuestionOnly) {
  Store("RES", 1);
  Store("CUR", 1);
  {
    auto source = MakeSymbol("XYZ", 3);
    CManagedFile out(CPathName(dir_.win("work/xyz.sym").c_str()), "w+");
    ASSERT_EQ(source->WriteText(&out, "XYZ,OTHER"), 0);
    out.Close();
  }
  context_.symbol->SetName("CUR");
  context_.symbol->SetModified();
  // No to the duplicate question shows the dialog again; then Yes.
  QueueImport("xyz.sym", "RES");
  QueueImport("xyz.sym", "RES");
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(commands_.ImportSymbol(&context_), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_EQ(td::MessageBoxLog()[0], kDuplicate);
  EXPECT_EQ(td::MessageBoxLog()[1], kDuplicate);
  // The library's entry and the current symbol are the file's symbol.
  CSymbol* entry = nullptr;
  ASSERT_EQ(context_.symbolLibrary->FindEntry("RES", &entry), 0);
  EXPECT_EQ(entry->GetPinCount(), 3);
  EXPECT_STREQ(entry->GetPin(2)->GetPinNumber(), "3");
  CSymbol* alias = nullptr;
  EXPECT_EQ(context_.symbolLibrary->FindEntry("OTHER", &alias), 0) << "the header's alias came along";
  EXPECT_EQ(alias, entry);
  ASSERT_NE(context_.symbol, nullptr);
  EXPECT_STREQ(context_.symbol->GetName(), "RES");
  EXPECT_EQ(context_.symbol->GetPinCount(), 3);
  EXPECT_EQ(context_.symbol->GetState(), CSymbol::kChanged);

  // Under the current symbol's name the save question follows the
  // duplicate question; Cancel on the dialog ends it with 0.
  td::ClearMessageBoxLog();
  QueueImport("xyz.sym", "RES");
  QueueCancel();
  td::QueueMessageBoxAnswer(IDYES);
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(commands_.ImportSymbol(&context_), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_EQ(td::MessageBoxLog()[0], kDuplicate);
  EXPECT_EQ(td::MessageBoxLog()[1], "Tornvik Symbol Editor|Save changes to part RES?");
}

// A cancelled dialog starts the pin proposal again at pin0 / 0.
TEST_F(SymbolImportTest, ACancelledDialogResetsThePinProposal) {
  std::snprintf(context_.nextPinName, sizeof context_.nextPinName, "pin7");
  std::snprintf(context_.nextPinNumber, sizeof context_.nextPinNumber, "7");
  QueueCancel();
  EXPECT_EQ(commands_.ImportSymbol(&context_), 0);
  EXPECT_STREQ(context_.nextPinName, "pin0");
  EXPECT_STREQ(context_.nextPinNumber, "0");
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(SymbolImportTest, BrokenFileKeepsTheEntryAndShowsTheViewer) {
  Store("RES", 2);
  WriteEntry("RES", "before.sym");
  dir_.write("work/broken.sym", "*symbol RES\nthis is not a symbol body\n");
  QueueImport("broken.sym", "RES");
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_NE(commands_.ImportSymbol(&context_), 0);
  EXPECT_EQ(app_.viewerShown, 1) << "the reader listed the details there";
  WriteEntry("RES", "after.sym");
  EXPECT_EQ(Compare("before.sym", "after.sym"), 0);
}

// The imported symbol's body cannot be written whole (a full disk, made by
// the file size limit; the short text only fails as the body file closes):
// the store error is shown with the name, and the entry of that name, its
// loaded symbol, the symbols derived from it and the current symbol are as
// they were; no body file is left behind.
TEST_F(SymbolImportTest, AnImportThatCannotBeStoredLeavesTheOldEntry) {
  Store("RES", 2);
  Store("BASE", 3);
  CSymbol* base = nullptr;
  ASSERT_EQ(context_.symbolLibrary->FindEntry("BASE", &base), 0);
  {
    CSymbol derivedText("DER");
    ASSERT_EQ(derivedText.SetAkoBase("BASE", context_.symbolLibrary->CreateLink(nullptr).get(), base), 0);
    ASSERT_EQ(CSymEditCommands::StoreSymbolInLibrary(context_.symbolLibrary, &derivedText), 0);
  }
  CSymbol* derived = nullptr;
  ASSERT_EQ(context_.symbolLibrary->FindEntry("DER", &derived), 0);
  ASSERT_EQ(derived->GetAkoBase(), base);
  {
    auto source = MakeSymbol("XYZ", 4);
    CManagedFile out(CPathName(dir_.win("work/xyz.sym").c_str()), "w+");
    ASSERT_EQ(source->WriteText(&out, "XYZ"), 0);
    out.Close();
  }
  context_.symbol->SetName("CUR");
  context_.symbol->SetModified();
  CSymbol* current = context_.symbol;
  auto bodies = [&] {
    std::string listing;
    kstv::testing::RunCapture({"/bin/ls", dir_.host("tmp")}, &listing);
    return listing;
  };
  struct Case {
    const char* name;
    const char* question;  // the caption and text asked before the import
  };
  for (const Case& c : {Case{"RES", kDuplicate},
                        Case{"BASE", "AKO Base Part|A symbol with this name is an AKO base part: Continue?"}}) {
    SCOPED_TRACE(c.name);
    td::ClearMessageBoxLog();
    CSymbol* loaded = nullptr;
    ASSERT_EQ(context_.symbolLibrary->FindEntry(c.name, &loaded), 0);
    WriteEntry(c.name, "before.sym");
    const std::string bodiesBefore = bodies();
    QueueImport("xyz.sym", c.name);
    td::QueueMessageBoxAnswer(IDYES);
    int rc = 0;
    ASSERT_TRUE(kstv::testing::WithFileSizeLimit(0, [&] { rc = commands_.ImportSymbol(&context_); }));
    EXPECT_EQ(rc, 801);
    EXPECT_EQ(td::MessageBoxLog(),
              (std::vector<std::string>{c.question, "Error|Unable to write to disk:  check if disk is full" +
                                                        std::string(c.name)}));
    CSymbol* after = nullptr;
    ASSERT_EQ(context_.symbolLibrary->FindEntry(c.name, &after), 0);
    EXPECT_EQ(after, loaded) << "the same loaded symbol";
    WriteEntry(c.name, "after.sym");
    EXPECT_EQ(Compare("before.sym", "after.sym"), 0);
    EXPECT_EQ(bodies(), bodiesBefore);
    EXPECT_EQ(derived->GetAkoBase(), base);
    EXPECT_EQ(context_.symbol, current);
    EXPECT_EQ(context_.symbol->GetState(), CSymbol::kChanged);
    EXPECT_STREQ(context_.nextPinName, "pin0");
  }
}

class PackageImportTest : public SymbolImportTest {
 protected:
  // A package of one gate type "G" with pins and numbers, stored into the
  // package library.
  CPackageDef* StorePackage(const char* name, const char* pin, const char* number) {
    auto* package = new CPackageDef(name, nullptr, nullptr);
    package->AddGateType("G");
    package->AddPkgType("DIP8");
    EXPECT_EQ(package->AddPin(pin, "G"), 0);
    EXPECT_EQ(package->SetPinNumbers(pin, StringList{number}, "G", "DIP8"), 0);
    EXPECT_EQ(package->Store(nullptr, context_.packageLibrary, nullptr, nullptr), 0);
    return package;
  }
};

TEST_F(PackageImportTest, MissingFileKeepsTheEntryAndAGoodFileReplacesIt) {
  CPackageDef* kept = StorePackage("P1", "A", "1");
  WritePackage(kept, "before.pkg");
  QueueImport("none.pkg", "P1");
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(commands_.ImportPackage(&context_), 3002);
  EXPECT_TRUE(Logged(kDuplicate));
  EXPECT_TRUE(Logged("Library initialization error: restart"));
  CPackageDef* after = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(context_.packageLibrary->GetPackage("P1", &after, &loadedNow), 0);
  WritePackage(after, "after.pkg");
  EXPECT_EQ(Compare("before.pkg", "after.pkg"), 0);

  // A good file under that name: its pins replace the entry's.
  dir_.write("work/p2.pkg", "*package OTHER\n@types 1\ng G A\n@pinout\nt SO8\ng G\np Q 7\n");
  QueueImport("p2.pkg", "P1");
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(commands_.ImportPackage(&context_), 0);
  CPackageDef* replaced = nullptr;
  ASSERT_EQ(context_.packageLibrary->GetPackage("P1", &replaced, &loadedNow), 0);
  std::string number;
  EXPECT_EQ(replaced->GetPinNumber("SO8", "A", "Q", &number, "G"), 0);
  EXPECT_EQ(number, "7");
  EXPECT_NE(context_.packageLibrary->state & CLibraryFile::kOwnBodies, 0);
}

TEST_F(PackageImportTest, AkoBaseQuestionAndTheDerivedPackageFollows) {
  StorePackage("BASE", "A", "1");
  dir_.write("work/derived.pkg", "*package DER ako BASE\n");
  QueueImport("derived.pkg", "DER");
  ASSERT_EQ(commands_.ImportPackage(&context_), 0);
  CPackageDef* derived = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(context_.packageLibrary->GetPackage("DER", &derived, &loadedNow), 0);
  ASSERT_TRUE(derived->IsAko());

  dir_.write("work/base.pkg", "*package BASE\n@types 1\ng G A\n@pinout\nt SO8\ng G\np Z 5\n");
  QueueImport("base.pkg", "BASE");
  td::QueueMessageBoxAnswer(IDYES);
  td::ClearMessageBoxLog();
  ASSERT_EQ(commands_.ImportPackage(&context_), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "AKO Base Part|A symbol with this name is an AKO base part: Continue?");
  CPackageDef* base = nullptr;
  ASSERT_EQ(context_.packageLibrary->GetPackage("BASE", &base, &loadedNow), 0);
  EXPECT_EQ(derived->base, base) << "the loaded derived package follows the new base";
  std::string number;
  EXPECT_EQ(derived->GetPinNumber("SO8", "A", "Z", &number, "G"), 0);
  EXPECT_EQ(number, "5");
}

// The imported package's body cannot be written (a full disk, made by the
// file size limit): the store error is shown with the name, and the entry of
// that name, its loaded package and the packages derived from it are as they
// were; no body file is left behind.
TEST_F(PackageImportTest, AnImportThatCannotBeStoredLeavesTheOldEntry) {
  CPackageDef* plain = StorePackage("P1", "A", "1");
  CPackageDef* base = StorePackage("BASE", "B", "2");
  dir_.write("work/derived.pkg", "*package DER ako BASE\n");
  QueueImport("derived.pkg", "DER");
  ASSERT_EQ(commands_.ImportPackage(&context_), 0);
  CPackageDef* derived = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(context_.packageLibrary->GetPackage("DER", &derived, &loadedNow), 0);
  ASSERT_EQ(derived->base, base);
  dir_.write("work/new.pkg", "*package NEW\n@types 1\ng G A\n@pinout\nt SO8\ng G\np Q 7\n");
  auto bodies = [&] {
    std::string listing;
    kstv::testing::RunCapture({"/bin/ls", dir_.host("tmp")}, &listing);
    return listing;
  };
  struct Case {
    const char* name;
    const char* question;  // the caption and text asked before the import
    CPackageDef* loaded;
  };
  for (const Case& c : {Case{"P1", kDuplicate, plain},
                        Case{"BASE", "AKO Base Part|A symbol with this name is an AKO base part: Continue?", base}}) {
    SCOPED_TRACE(c.name);
    td::ClearMessageBoxLog();
    WritePackage(c.loaded, "before.pkg");
    const std::string bodiesBefore = bodies();
    QueueImport("new.pkg", c.name);
    td::QueueMessageBoxAnswer(IDYES);
    int rc = 0;
    ASSERT_TRUE(kstv::testing::WithFileSizeLimit(0, [&] { rc = commands_.ImportPackage(&context_); }));
    EXPECT_EQ(rc, 801);
    EXPECT_EQ(td::MessageBoxLog(),
              (std::vector<std::string>{c.question, "Error|Unable to write to disk:  check if disk is full" +
                                                        std::string(c.name)}));
    CPackageDef* after = nullptr;
    ASSERT_EQ(context_.packageLibrary->GetPackage(c.name, &after, &loadedNow), 0);
    EXPECT_EQ(after, c.loaded);
    EXPECT_EQ(loadedNow, 0);
    WritePackage(after, "after.pkg");
    EXPECT_EQ(Compare("before.pkg", "after.pkg"), 0);
    EXPECT_EQ(bodies(), bodiesBefore);
    EXPECT_EQ(derived->base, base);
  }
}

// Arbitrary bytes imported as ".sym" and as ".pkg": a result code only,
// the library entries of that name unchanged on error.
TEST(SymbolImportFuzz, CorpusReplays) {
  kstv::testing::ReplayFuzzCorpus("schematic/symedit/tests/symbol_import_corpus", 4, SymbolImportFuzzOne);
}

}  // namespace symbol_import_export_test
}  // namespace
