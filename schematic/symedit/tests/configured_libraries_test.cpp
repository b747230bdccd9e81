// The configured library list as the symbol editor extends it, on a suite
// ini file and library files of the test's own: the [PART LIBS] keys read
// back with Python's configparser (an ini reader of its own), the program's
// library lists, the single offer after saves and the libraries that are
// never offered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {
namespace configured_libraries_test {

namespace td = kstv::testdriver;

constexpr char kQuestion[] = "Configure|Add to list of Tornvik' configured libraries?";

class RecordingApp : public CSymbolEditorApp {
 public:
  CSymbolEditWindow* GetActiveEditWindow() override { return nullptr; }
  void RefreshSelectionState() override {}
  void SetMode(int) override {}
  int RebuildLibraryState() override {
    ++rebuilds;
    return rebuildAnswer;
  }
  void LibraryListChanged() override { ++listChanges; }
  int rebuilds = 0, listChanges = 0, rebuildAnswer = 0;
};

class ConfiguredLibraries : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    previousApp = SetSymbolEditorApp(&app);
    DropLibraries();  // what tests before configured stays out of these
    ResetIni();
  }
  void TearDown() override {
    SetSymbolEditorApp(previousApp);
    DropLibraries();
    DialogTest::TearDown();
  }
  void ResetIni() {
    UseIni("[Tornvik]\nGRIDON=1\n[PART LIBS]\nLIB1=\"C:\\old\\a\"  [.slb]\nLIB2=\"C:\\old\\b\"  [.slb, .plb]\n"
           "COMMENT=kept\n");
  }
  static void DropLibraries() {
    DestroySymbolLibraryRegistry();
    DestroyPackageLibraryRegistry();
  }
  // A library file below work/ (a valid one-symbol library unless text is
  // given); its Windows path.
  std::string File(const std::string& name, const std::string* text = nullptr) {
    dir.write("work/" + name, text ? *text : LibraryText({{"P", PortSymbol("P", 'i')}}));
    return dir.win("work/" + name);
  }
  // The [PART LIBS] keys as configparser reads them.
  std::string PartLibs() {
    const std::string python = kstv::testing::FindTool("python3");
    EXPECT_FALSE(python.empty()) << "python3 is needed";
    const char* script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None)\n"
        "c.optionxform = str\n"
        "c.read(sys.argv[1])\n"
        "for k, v in c.items('PART LIBS'):\n"
        "    print(k + '=' + v)\n";
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({python, "-c", script, dir.host("windows/kstv.ini")}, &out), 0) << out;
    return out;
  }
  static std::string Front(CLibraryList* list) {
    return list->GetCount() ? static_cast<const char*>(list->GetAt(0)->GetPath()) : "";
  }

  RecordingApp app;
  CSymbolEditorApp* previousApp = nullptr;
  CSymEditCommands commands;
};

// The value written for each state of the package library file: the
// extension never inside the quotes, ".plb" only for a file that holds
// something; the old values follow in their order, other keys unchanged
// (the ini writer appends the key that is new, LIB3, at the section's end).
TEST_F(ConfiguredLibraries, ALibraryGoesFirstWithItsPackagesOnlyWhenTheirFileHoldsSomething) {
  struct Case {
    const char* name;
    const char* packageText;  // null: no package file
    const char* list;
  };
  const Case cases[] = {
      {"full", "*version 8.0 0\n@index\n", "[.slb, .plb]"},
      {"empty", "", "[.slb]"},
      {"missing", nullptr, "[.slb]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetIni();
    const std::string symbols = File(std::string(c.name) + ".slb");
    std::string packages = dir.win(std::string("work/") + c.name + ".plb");
    if (c.packageText) {
      const std::string text = c.packageText;
      packages = File(std::string(c.name) + ".plb", &text);
    }
    AddConfiguredLibrary(symbols.c_str(), packages.c_str());
    const std::string bare = symbols.substr(0, symbols.size() - 4);
    EXPECT_EQ(PartLibs(), "LIB1=\"" + bare + "\"  " + c.list +
                              "\nLIB2=\"C:\\old\\a\"  [.slb]\nCOMMENT=kept\nLIB3=\"C:\\old\\b\"  [.slb, .plb]\n");
    EXPECT_NE(dir.read("windows/kstv.ini").find("GRIDON=1"), std::string::npos);
    EXPECT_TRUE(PathCompare(Front(GetSymbolLibraryRegistry()).c_str(), symbols.c_str()) == 0)
        << Front(GetSymbolLibraryRegistry());
    EXPECT_EQ(GetPackageLibraryRegistry()->GetCount(), c.packageText && *c.packageText ? 1 : 0);
    if (c.packageText && *c.packageText) {
      EXPECT_TRUE(PathCompare(Front(GetPackageLibraryRegistry()).c_str(), packages.c_str()) == 0);
    }
    EXPECT_EQ(app.rebuilds, 1);
    EXPECT_EQ(app.listChanges, 1);
    DropLibraries();
    app.rebuilds = app.listChanges = 0;
  }
}

// A library opened earlier and one already configured: the opened one is
// taken (not read again) and put before the configured ones; configuring
// a library of the list again changes nothing, not even the ini file.
TEST_F(ConfiguredLibraries, AnOpenedLibraryMovesToTheFrontAndAListedOneStaysAsItWas) {
  const std::string first = File("first.slb");
  const std::string second = File("second.slb");
  CSymbolLibraryRegistry* registry = GetSymbolLibraryRegistry();
  ASSERT_EQ(registry->Add(first.c_str(), 0), 0);
  CLibraryFile* opened = nullptr;
  ASSERT_EQ(registry->OpenLibrary(second.c_str(), &opened), 0);
  AddConfiguredLibrary(second.c_str(), "");
  ASSERT_EQ(registry->GetCount(), 2);
  EXPECT_EQ(registry->GetAt(0), opened);
  EXPECT_EQ(registry->opened.GetCount(), 2);

  const std::string before = dir.read("windows/kstv.ini");
  AddConfiguredLibrary(first.c_str(), "");
  EXPECT_EQ(dir.read("windows/kstv.ini"), before);
  EXPECT_EQ(registry->GetAt(0), opened);
  EXPECT_EQ(app.rebuilds, 1);
}

// A package library the package list holds behind another one is moved to
// the front, not added a second time.
TEST_F(ConfiguredLibraries, AListedPackageLibraryMovesToTheFrontOnce) {
  const std::string packageText = "*version 8.0 0\n@index\n";
  const std::string other = File("other.plb", &packageText);
  const std::string mine = File("mine.plb", &packageText);
  CPackageLibraryRegistry* packages = GetPackageLibraryRegistry();
  ASSERT_EQ(packages->Add(other.c_str(), 0), 0);
  ASSERT_EQ(packages->Add(mine.c_str(), 0), 0);
  CLibraryFile* listed = packages->GetAt(1);
  AddConfiguredLibrary(File("mine.slb").c_str(), mine.c_str());
  ASSERT_EQ(packages->GetCount(), 2);
  EXPECT_EQ(packages->GetAt(0), listed);
  EXPECT_EQ(packages->opened.GetCount(), 2);
}

// The application's rebuild failing is shown as a warning.
TEST_F(ConfiguredLibraries, AFailedRebuildIsShownAsAWarning) {
  app.rebuildAnswer = 3008;  // "Unable to open symbol library: "
  AddConfiguredLibrary(File("x.slb").c_str(), "");
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(LastBox().find("Unable to open symbol library"), std::string::npos) << LastBox();
  EXPECT_EQ(app.listChanges, 1);
}

// No is asked once: a second save in the same context asks nothing; the
// next opening of a library asks again, and Yes configures it.
TEST_F(ConfiguredLibraries, TheOfferIsMadeOncePerOpenedLibrary) {
  const std::string path = File("mine.slb");
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  td::ClearMessageBoxLog();
  const std::string before = dir.read("windows/kstv.ini");
  td::QueueMessageBoxAnswer(IDNO);
  commands.OfferLibraryConfiguration(&context);
  commands.OfferLibraryConfiguration(&context);
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{kQuestion}));
  EXPECT_EQ(dir.read("windows/kstv.ini"), before);

  ASSERT_EQ(commands.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  commands.OfferLibraryConfiguration(&context);
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{kQuestion}));
  EXPECT_EQ(PartLibs().rfind("LIB1=\"" + path.substr(0, path.size() - 4) + "\"  [.slb]\n", 0), 0u) << PartLibs();
  EXPECT_TRUE(GetSymbolLibraryRegistry()->ContainsPath(path.c_str()));
}

// The save that made the ".plb" of a library opened without package library
// offers the library with the package library that is now there.
TEST_F(ConfiguredLibraries, APackageLibraryMadeByTheSaveIsConfiguredWithIt) {
  const std::string path = File("fresh.slb");
  CSymEditContext context(nullptr);
  ASSERT_EQ(commands.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
  ASSERT_FALSE(dir.exists("work/fresh.plb"));
  context.packageLibrary->state = 2;
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  ASSERT_EQ(commands.SaveLibrary(&context), 0);
  ASSERT_TRUE(dir.exists("work/fresh.plb"));
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{kQuestion}));
  EXPECT_EQ(PartLibs().rfind("LIB1=\"" + path.substr(0, path.size() - 4) + "\"  [.slb, .plb]\n", 0), 0u)
      << PartLibs();
  EXPECT_TRUE(GetPackageLibraryRegistry()->ContainsPath(dir.win("work/fresh.plb").c_str()));
}

// A configured library, one the program loaded and one an open schematic
// lists (by name without or with the extension) are never offered; a
// library without a path is.
TEST_F(ConfiguredLibraries, ConfiguredAndSchematicLibrariesAreNotOffered) {
  const std::string configured = File("conf.slb");
  ASSERT_EQ(GetSymbolLibraryRegistry()->Add(configured.c_str(), 0), 0);
  const std::string listed = File("listed.slb");
  CSchematic* design = nullptr;
  ASSERT_EQ(GetSchematicList()->CreateUntitled(&design), 0);
  ASSERT_NE(design, nullptr);
  const std::vector<std::string> names = {"\"" + listed.substr(0, listed.size() - 4) + "\" [.slb]"};
  GetSchematicList()->GetDesignFile(design)->SetLibraryNames(&names);
  // One the program loaded for a design (not configured).
  const std::string loaded = File("loaded.slb");
  CLibraryFile* opened = nullptr;
  ASSERT_EQ(OpenSymbolLibrary(loaded.c_str(), &opened), 0);

  for (const std::string& path : {configured, listed, loaded}) {
    SCOPED_TRACE(path);
    CSymEditContext context(nullptr);
    ASSERT_EQ(commands.OpenSymbolLibraryForEdit(&context, nullptr, path.c_str()), 0);
    td::ClearMessageBoxLog();
    commands.OfferLibraryConfiguration(&context);
    EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
    EXPECT_EQ(context.configurationOffered, 0);
  }
  GetSchematicList()->Release(&design, 0);

  CSymEditContext unnamed(nullptr);
  ASSERT_EQ(commands.NewLibrary(&unnamed, 0), 0);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDNO);
  commands.OfferLibraryConfiguration(&unnamed);
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{kQuestion}));
}

}  // namespace configured_libraries_test
}  // namespace
