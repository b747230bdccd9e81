// The package definition commands: Edit of a symbol whose package the
// library lacks (the created package's report from kstv-schtool against a
// hand-written text), the dialog on a working copy with its Edit AKO
// request, Get with a changed current package (Yes stores, No drops), the
// default package (No gives an empty assignment list), Copy and Remove.
// The package editor window and the package definition dialog are
// replaced by doubles through their seams.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {
namespace symbol_package_commands_test {

namespace td = kstv::testdriver;

// What the doubles of the editor window and the dialog were given, and
// what they answer.
struct Doubles {
  // The isNew argument of each editor call, in call order; it stays empty while no editor has been
  // opened.
  std::vector<int> editorNew;
  std::vector<std::string> captions;
  // One list of names for each dialog call. DialogDouble adds to it and to captions together, so
  // equal indexes mean the same call until a test clears one of them.
  std::vector<std::vector<std::string>> sourceNames;
  std::vector<int> dialogAnswers;  // consumed in order; OK when empty
  // Done to the working copy before the dialog answers.
  void (*edit)(CPackageDef*) = nullptr;
};
// The doubles are free functions with no fixture at hand, so they reach the running test's record
// through this pointer. It is set only between SetUp and TearDown, and a double called outside
// that span would dereference null.
Doubles* g_doubles = nullptr;

// Leaves the package as it was given, so whatever a test later finds in it was put there by the
// command.
int EditorDouble(CPackageDef*, int isNew, CPackageLibrary*) {
  g_doubles->editorNew.push_back(isNew);
  return 13;
}

// Stands in for the modal dialog: notes what it was given, changes the working copy, then answers.
// The sources are kept as names, so the record does not depend on the packages living on after the
// call. An empty source list is fine, a null one is not.
int DialogDouble(CPackageDef* working, const char* caption, CPackageLibrary*, const std::vector<CPackageDef*>* sources) {
  g_doubles->captions.push_back(caption);
  std::vector<std::string> names;
  for (CPackageDef* s : *sources) names.push_back(s->GetName());
  g_doubles->sourceNames.push_back(names);
  // Runs on each call, whatever the answer will be. That lets a test change the copy, answer
  // Cancel and check that the real package did not follow.
  if (g_doubles->edit) g_doubles->edit(working);
  if (g_doubles->dialogAnswers.empty()) return 1;
  const int answer = g_doubles->dialogAnswers.front();
  // With {508, 1} the first call answers 508 and the second 1; a third would find the list empty
  // and answer 1 as well.
  g_doubles->dialogAnswers.erase(g_doubles->dialogAnswers.begin());
  return answer;
}

class PackageCommandsTest : public ::testing::Test {
 protected:
  // Installs the doubles and keeps what they replace for TearDown. The log and scripts are cleared
  // first, so leftovers of an earlier test cannot reach this one. If NewLibrary fails, the test
  // body is skipped but TearDown still runs.
  void SetUp() override {
    previousDevice_ = SetCurrentOutputDevice(&device_);
    g_doubles = &doubles_;
    previousEditor_ = SetPackageEditorRun(EditorDouble);
    previousDialog_ = SetPackageDialogRun(DialogDouble);
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
    ASSERT_EQ(commands_.NewLibrary(&context_, 0), 0);
  }
  void TearDown() override {
    td::ClearDialogScripts();
    // The seams go back before g_doubles becomes null, so at no moment is a double installed
    // without a record to write to.
    SetPackageEditorRun(previousEditor_);
    SetPackageDialogRun(previousDialog_);
    g_doubles = nullptr;
    SetCurrentOutputDevice(previousDevice_);
  }
  // The current symbol: pins A, B, Y with PIN 1, 2, 3 (and COMPONENT when
  // given).
  void DrawGate(const char* name, const char* component) {
    // Works on the symbol that NewLibrary left current and adds to it: a second call in the same
    // test would give it six pins. The pins lie at y 10, 20 and 30.
    CSymbol* s = context_.symbol;
    s->SetName(name);
    const char* pins[][2] = {{"A", "1"}, {"B", "2"}, {"Y", "3"}};
    int y = 10;
    for (const auto& p : pins) {
      auto* pin = new CSymbolPin(p[0], 'n', p[1]);
      pin->MoveTo(CSchPoint(0, y));
      y += 10;
      s->AddPin(pin);
    }
    // With null the symbol gets no COMPONENT, and the package commands then go by the symbol's
    // name.
    if (component) {
      auto* attr = new CAttribute("COMPONENT", component);
      s->GetAttributes()->AddTail(attr);
    }
  }
  // Looks the package up by name, as the commands do. The return code is dropped: package starts
  // as null, so a null result means not found.
  CPackageDef* Package(const char* name) {
    CPackageDef* package = nullptr;
    int loadedNow = 0;
    context_.packageLibrary->GetPackage(name, &package, &loadedNow);
    return package;
  }
  // Puts a package into the library from its text: write the file, read it under the given name,
  // store it. The one file is reused because it is read at once. A base has to be stored before
  // the package that names it after "ako", or the derived one cannot find it.
  CPackageDef* StorePackage(const char* text, const char* name) {
    dir_.write("work/in.pkg", text);
    int code = 0;
    CPackageDef* package = ReadPackageFile(dir_.win("work/in.pkg").c_str(), &code, context_.packageLibrary, name);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns a pointer.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(package->Store(nullptr, context_.packageLibrary, nullptr, nullptr), 0);
    return package;
  }
  // A log line is the title, a bar and the message, so a part of the message is enough to match.
  static bool Logged(const std::string& text) {
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  // Members are destroyed in reverse order: the context goes first, while the device and the
  // directory declared here still exist.
  kstv::testing::TestDir dir_;
  CRecordingDevice device_;
  COutputDevice* previousDevice_ = nullptr;
  PackageEditorRun previousEditor_ = nullptr;
  PackageDialogRun previousDialog_ = nullptr;
  Doubles doubles_;
  CSymEditCommands commands_;
  CSymEditContext context_{nullptr};
};

TEST_F(PackageCommandsTest, EditOfAMissingPackageCreatesItFromThePins) {
  DrawGate("NAND", "74LS00");
  // Answers and scripts are queued before the command, because the command does not return until
  // its boxes are closed.
  td::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(commands_.EditPackage(&context_, nullptr), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Edit Package Definition|No package definition exists.  Create?");
  EXPECT_EQ(doubles_.editorNew, std::vector<int>{0}) << "the symbol has pins";
  CPackageDef* made = Package("74LS00");
  ASSERT_NE(made, nullptr);
  // Given a path and no library, Store writes a file of its own, which the separate report process
  // can then open.
  ASSERT_EQ(made->Store(dir_.win("work/74LS00.pkg").c_str(), nullptr, nullptr, nullptr), 0);
  std::string report;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-schtool", "pkg-report",
                                       dir_.host("work/74LS00.pkg")},
                                      &report),
            0);
  // Written by hand from the package report's layout: one gate type "1"
  // of one gate (no gate column), the package type DIP14, the pins by
  // number.
  const std::string expected =
      "\n"
      "Package:\n"
      "  74LS00      from  local copy\n"
      "    Number of Gates:\n"
      "      1\n"
      "        Pinout for Package Types (Footprints):\n"
      "          DIP14\n"
      "\n"
      "            Pin Number = Pin Name\n"
      "\n"
      "                     1 = A\n"
      "                     2 = B\n"
      "                     3 = Y\n"
      "\n";
  EXPECT_EQ(report, expected);
  ASSERT_EQ(made->gateTypes.size(), 1u);
  EXPECT_EQ(made->gateTypes[0]->name, "1");

  // Cancel on the question makes nothing.
  context_.symbol->SetName("OTHER");
  CAttribute component("COMPONENT", "74LS00");
  // The attribute passed in is a fresh object, so it is matched by content and not by address.
  // While COMPONENT stayed, the lookup would find 74LS00 and no question would come up.
  ASSERT_EQ(context_.symbol->RemoveAttribute(&component), 0);
  td::QueueMessageBoxAnswer(IDCANCEL);
  // Cancel also returns 0, so only the lookup below tells whether a package was made.
  EXPECT_EQ(commands_.EditPackage(&context_, nullptr), 0);
  EXPECT_EQ(Package("OTHER"), nullptr) << "without COMPONENT the symbol's name is the package's";
}

TEST_F(PackageCommandsTest, DialogOnAWorkingCopyWithCaptionAndPinSources) {
  DrawGate("INV", nullptr);
  StorePackage("*package INV\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\np Y 2\n", "INV");
  doubles_.edit = [](CPackageDef* working) { working->AddPkgType("SO14"); };
  // 2 is Cancel and serves the first call only; the second EditPackage finds the list empty and
  // gets OK.
  doubles_.dialogAnswers = {2};
  EXPECT_EQ(commands_.EditPackage(&context_, nullptr), 0);
  ASSERT_EQ(doubles_.captions.size(), 1u);
  EXPECT_EQ(doubles_.captions[0], "INV Package Definition - ");
  EXPECT_EQ(doubles_.sourceNames[0], std::vector<std::string>{"INV"}) << "the current symbol's pins";
  EXPECT_FALSE(Package("INV")->HasPkgType("SO14")) << "Cancel leaves the package";
  // OK: the package takes the copy's content and is stored.
  EXPECT_EQ(commands_.EditPackage(&context_, nullptr), 0);
  EXPECT_TRUE(Package("INV")->HasPkgType("SO14"));
  EXPECT_NE(context_.packageLibrary->state & CLibraryFile::kOwnBodies, 0);
}

// OK copies the content into the existing package, so base remains the same object under its new
// name. The text of DER still says "ako BASE", and reading it again finds nothing by that name.
TEST_F(PackageCommandsTest, RenamedInTheDialogTheDerivedPackagesAreReadAgain) {
  StorePackage("*package BASE\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\n", "BASE");
  CPackageDef* derived = StorePackage("*package DER ako BASE\n", "DER");
  CPackageDef* base = Package("BASE");
  ASSERT_EQ(derived->base, base);
  doubles_.edit = [](CPackageDef* working) { working->entry->SetName("NEWBASE"); };
  EXPECT_EQ(commands_.EditPackage(&context_, base), 0);
  EXPECT_STREQ(base->GetName(), "NEWBASE");
  EXPECT_EQ(Package("NEWBASE"), base);
  EXPECT_EQ(derived->base, nullptr) << "DER no longer finds its base under the old name";
}

TEST_F(PackageCommandsTest, EditAkoOpensTheBaseOrWarns) {
  StorePackage("*package BASE\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\n", "BASE");
  CPackageDef* derived = StorePackage("*package DER ako BASE\n", "DER");
  ASSERT_TRUE(derived->IsAko());
  // 508 is the Edit AKO request: DER's dialog answers it, the command opens BASE, and the 1 ends
  // that second dialog.
  doubles_.dialogAnswers = {508, 1};
  EXPECT_EQ(commands_.EditPackage(&context_, derived), 0);
  ASSERT_EQ(doubles_.captions.size(), 2u);
  // rfind with position 0 looks only at the start of the caption, so this is a prefix test.
  EXPECT_EQ(doubles_.captions[0].rfind("DER ", 0), 0u);
  EXPECT_EQ(doubles_.captions[1].rfind("BASE ", 0), 0u);
  EXPECT_TRUE(doubles_.sourceNames[0].empty()) << "a derived package gets no pin sources";
  // Without a base: 1041 and the dialog again on the same package.
  doubles_.captions.clear();
  doubles_.dialogAnswers = {508, 2};
  EXPECT_EQ(commands_.EditPackage(&context_, Package("BASE")), 0);
  EXPECT_TRUE(Logged("No package AKO definition found: BASE"));
  ASSERT_EQ(doubles_.captions.size(), 2u);
  EXPECT_EQ(doubles_.captions[1].rfind("BASE ", 0), 0u);
}

TEST_F(PackageCommandsTest, GetWithAChangedPackageYesStoresNoDrops) {
  StorePackage("*package P1\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\n", "P1");
  StorePackage("*package P2\n@types 1\ng 1 \n@pinout\nt DIP8\ng 1\np B 2\n", "P2");
  // Fills in the name dialog of Get and presses OK. Each script serves one dialog, so it is queued
  // again before each Get.
  auto getP2 = [] {
    td::QueueDialogScript([](HWND h) {
      SetWindowText(GetDlgItem(h, 301), "P2");
      SendMessage(h, WM_COMMAND, IDOK, 0);
    });
  };
  // Yes: the change is stored before P2 is fetched.
  context_.package = Package("P1");
  context_.package->AddPkgType("SO14");
  // The change is marked by hand so that Get has something to ask about.
  context_.package->SetModified();
  // Cancels the dialog that opens on P2, so P2 is not altered along the way.
  doubles_.dialogAnswers = {2};
  getP2();
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(commands_.GetPackage(&context_), 0);
  EXPECT_EQ(td::MessageBoxLog()[0], "New Symbol|Save changes to current symbol?");
  ASSERT_EQ(doubles_.captions.size(), 1u);
  EXPECT_EQ(doubles_.captions[0].rfind("P2 ", 0), 0u);
  {
    int code = 0;
    CPackageDef* p1 = Package("P1");
    ASSERT_EQ(p1->Store(dir_.win("work/p1.pkg").c_str(), nullptr, nullptr, nullptr), 0);
    // Read without a library, the package belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CPackageDef> reread(ReadPackageFile(dir_.win("work/p1.pkg").c_str(), &code));
    ASSERT_NE(reread, nullptr);
    EXPECT_TRUE(reread->HasPkgType("SO14")) << "stored";
  }
  // No: the change is dropped and the library's text read again.
  context_.package = Package("P1");
  context_.package->AddPkgType("TSSOP");
  context_.package->SetModified();
  doubles_.dialogAnswers = {2};
  getP2();
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(commands_.GetPackage(&context_), 0);
  // Looked up again by name, since the old pointer need not outlive the drop. TSSOP is gone but
  // SO14 remains: the package falls back to the text last stored by Yes, not to its first one.
  CPackageDef* again = Package("P1");
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->HasPkgType("TSSOP"));
  EXPECT_TRUE(again->HasPkgType("SO14"));
}

TEST_F(PackageCommandsTest, DefaultPackageAnswers) {
  DrawGate("G", nullptr);
  struct Case {
    int answer;
    bool made;
    int assignments;
  };
  // No still makes the package, with its gate type and DIP14 but no pin assignments; only Cancel
  // makes none.
  const Case cases[] = {{IDYES, true, 3}, {IDNO, true, 0}, {IDCANCEL, false, 0}};
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    td::QueueMessageBoxAnswer(c.answer);
    CPackageDef* out = nullptr;
    // The result is true when nothing was made: Yes and No give false, Cancel gives true.
    EXPECT_EQ(CSymEditCommands::MakeDefaultPackage("PKG", context_.symbol, &out, 1), !c.made) << c.answer;
    EXPECT_EQ(td::MessageBoxLog().front(),
              "Edit Package Definition|Use symbol information to create default pin assignments?");
    // The caller owns the new package; it is taken over before the ASSERT, which could otherwise
    // leave the test without freeing it.
    std::unique_ptr<CPackageDef> package(out);
    ASSERT_EQ(package != nullptr, c.made);
    if (!package) continue;
    ASSERT_EQ(package->gateTypes.size(), 1u);
    EXPECT_EQ(package->gateTypes[0]->name, "1");
    CPkgType* dip = package->FindPkgType("DIP14");
    ASSERT_NE(dip, nullptr);
    ASSERT_EQ(dip->pinouts.size(), 1u);
    EXPECT_EQ(dip->pinouts[0]->PinCount(), c.assignments);
    if (c.assignments) {
      // The third pin drawn, Y with PIN 3, comes third here too: the assignments keep the order of
      // the symbol's pins.
      EXPECT_EQ(dip->pinouts[0]->pins[2]->name, "Y");
      EXPECT_EQ(dip->pinouts[0]->pins[2]->numbers, StringList{"3"});
    }
  }
  // Without pins nothing is asked and the list is empty.
  td::ClearMessageBoxLog();
  CSymbol bare("BARE");
  CPackageDef* out = nullptr;
  EXPECT_FALSE(CSymEditCommands::MakeDefaultPackage("BARE", &bare, &out, 1));
  std::unique_ptr<CPackageDef> package(out);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  ASSERT_NE(package->FindPkgType("DIP14"), nullptr);
  EXPECT_EQ(package->FindPkgType("DIP14")->pinouts[0]->PinCount(), 0);
}

TEST_F(PackageCommandsTest, CopyCutsTheNameAndRemoveForgetsTheCurrentPackage) {
  StorePackage("*package P1\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\n", "P1");
  td::QueueDialogScript([](HWND h) {
    // Control 302 takes the source and 301 the new name. The source is cut at the first blank, so
    // "P1 some words" finds P1.
    SetWindowText(GetDlgItem(h, 302), "P1 some words");
    SetWindowText(GetDlgItem(h, 301), "P9");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(commands_.CopyPackage(&context_), 0);
  CPackageDef* copy = Package("P9");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->HasPkgType("DIP14"));
  EXPECT_EQ(context_.package, nullptr) << "the copy does not become the current package";

  // Made current by hand, so that the removal has a pointer to clear; left set, it would point to
  // a package the library no longer has.
  context_.package = copy;
  td::QueueDialogScript([](HWND h) {
    SetWindowText(GetDlgItem(h, 301), "P9");
    SendMessage(h, WM_COMMAND, IDOK, 0);
    // OK removes the named package and leaves the dialog open for another, so Cancel is needed to
    // close it.
    SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(commands_.RemovePackages(&context_), 0);
  EXPECT_EQ(context_.package, nullptr);
  EXPECT_EQ(Package("P9"), nullptr);
  EXPECT_NE(Package("P1"), nullptr);
}

TEST_F(PackageCommandsTest, NewPackageWithAndWithoutTheEditor) {
  // With 0 as second argument the new package becomes the current one, with gate type "1", and the
  // editor is not opened.
  EXPECT_EQ(commands_.NewPackage(&context_, 0), 0);
  ASSERT_NE(context_.package, nullptr);
  ASSERT_EQ(context_.package->gateTypes.size(), 1u);
  EXPECT_EQ(context_.package->gateTypes[0]->name, "1");
  EXPECT_TRUE(doubles_.editorNew.empty());
}

}  // namespace symbol_package_commands_test
}  // namespace
