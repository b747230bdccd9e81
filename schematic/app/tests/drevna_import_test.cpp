// File > Import... in the real application with the translator library's
// stand-ins (schematic/tests/translator_stub.cpp) placed beside the
// program under the library's name: the library missing or incomplete,
// the answers that import nothing, a translated schematic opening in the
// command's own window, a failed translation with its log in the text
// editor (a script that records its arguments), a native design that is
// part of a displayed hierarchy, a target library open in the symbol
// editor, and a second Import while the translator runs (the stand-in
// calls back into the test from its translation). The stand-in writes every load,
// release and call into an events file: each run loads it once and
// releases it once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/libraries.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/import_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_import_test {

namespace td = kstv::testdriver;

const char* const kStubVariables[] = {
    "KSTV_STUB_TRANSLATOR_EVENTS", "KSTV_STUB_TRANSLATOR_KIND",    "KSTV_STUB_TRANSLATOR_FILE",
    "KSTV_STUB_TRANSLATOR_HOST",   "KSTV_STUB_TRANSLATOR_DESIGN",  "KSTV_STUB_TRANSLATOR_SYMBOLS",
    "KSTV_STUB_TRANSLATOR_PACKAGES", "KSTV_STUB_TRANSLATOR_LOG",   "KSTV_STUB_TRANSLATOR_RESULT",
};

std::string FileBytes(const std::string& hostPath) {
  std::string out;
  if (FILE* f = std::fopen(hostPath.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

// What the stand-in's translation calls back while it runs.
std::function<void()> g_duringTranslation;
void DuringTranslation() {
  if (g_duringTranslation) g_duringTranslation();
}

class DrevnaImport : public drevna_program::ThreePagesProgram {
 protected:
  // The native design of the foreign file, for the tests that start on it.
  DrevnaImport() {
    dir_.write("work/foreign.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  }
  std::vector<std::string> StartWords() const override { return {startFile_}; }
  void SetUp() override {
    ThreePagesProgram::SetUp();
    if (HasFatalFailure()) return;
    CEditWindow::MakeCurrent(view_->GetEditWindow());
    // The program's folder is the test's bin/: the translator is looked
    // for there only.
    dir_.write("bin/drevna", "");
    KernelSetModuleFileName(dir_.host("bin/drevna").c_str());
    for (const char* name : kStubVariables) unsetenv(name);
    setenv("KSTV_STUB_TRANSLATOR_EVENTS", dir_.host("work/events.txt").c_str(), 1);
    savedEditor_ = g_inkvaretCmd.m_value;
    dir_.write("work/editor.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + dir_.host("work/editor.txt") + "\"\n");
    chmod(dir_.host("work/editor.sh").c_str(), 0755);
    g_inkvaretCmd.Set(dir_.win("work/editor.sh").c_str());
  }
  void TearDown() override {
    g_inkvaretCmd.Set(savedEditor_.c_str());
    for (const char* name : kStubVariables) unsetenv(name);
    KernelSetModuleFileName(nullptr);
    ThreePagesProgram::TearDown();
  }
  void PlaceStub(const char* built) { dir_.write(std::string("bin/") + kTranslatorLibraryName, FileBytes(built)); }
  int Import() { return app_->schematicCommands->OnImport(Context()); }
  std::string Events() { return dir_.exists("work/events.txt") ? dir_.read("work/events.txt") : ""; }
  std::string LastBox() const { return td::MessageBoxLog().empty() ? "" : td::MessageBoxLog().back(); }
  // The text editor's arguments once it wrote them (bounded wait).
  std::string EditorArguments() {
    td::WaitUntil([&] { return dir_.exists("work/editor.txt") && !dir_.read("work/editor.txt").empty(); }, 20000);
    return dir_.exists("work/editor.txt") ? dir_.read("work/editor.txt") : "";
  }
  // The foreign file the stand-in hands out, and what it translates into.
  void ChooseForeignSchematic() {
    dir_.write("work/foreign", "foreign schematic data\n");
    dir_.write("work/translated.sch", drevna_program::ExampleDesignText("three_pages.sch"));
    setenv("KSTV_STUB_TRANSLATOR_FILE", dir_.win("work/foreign").c_str(), 1);
    setenv("KSTV_STUB_TRANSLATOR_HOST", dir_.host("work/foreign").c_str(), 1);
    setenv("KSTV_STUB_TRANSLATOR_DESIGN", dir_.host("work/translated.sch").c_str(), 1);
  }

  std::string startFile_ = "three_pages.sch";
  std::string savedEditor_;
};

// Without the library beside the program (one beside the design does not
// count), and with a library that lacks an entry point: a warning each,
// nothing imported; the incomplete library is loaded and released once.
TEST_F(DrevnaImport, MissingLibraryOrEntryPoint) {
  dir_.write(std::string("work/") + kTranslatorLibraryName, FileBytes(KSTV_TRANSLATOR_STUB));
  CSchematic* before = Context()->shownSchematic;
  EXPECT_EQ(Import(), 2652);
  EXPECT_NE(LastBox().find("Cannot find DLL vn2kstv.dll"), std::string::npos) << LastBox();
  EXPECT_EQ(Events(), "");

  PlaceStub(KSTV_TRANSLATOR_STUB_PARTIAL);
  td::ClearMessageBoxLog();
  EXPECT_EQ(Import(), 2653);
  EXPECT_NE(LastBox().find("Cannot execute DLL function"), std::string::npos) << LastBox();
  EXPECT_EQ(Events(), "load\nrelease\n");
  EXPECT_EQ(Context()->shownSchematic, before);
  EXPECT_EQ(KernelLibraryLoadCount(dir_.win(std::string("bin/") + kTranslatorLibraryName).c_str()), 0u);
}

// Kinds other than 1 and 2, no name, an empty name or a name too long for
// a path import nothing: no box, no translation, one load and one release.
TEST_F(DrevnaImport, AnswersThatImportNothing) {
  PlaceStub(KSTV_TRANSLATOR_STUB);
  dir_.write("work/foreign", "data\n");
  const std::string foreign = dir_.win("work/foreign");
  const struct {
    const char* kind;
    const char* file;  // null: no name at all
  } cases[] = {
      {"0", foreign.c_str()}, {"-1", foreign.c_str()}, {"3", foreign.c_str()},
      {"2", nullptr},         {"1", ""},               {"2", "long"},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.kind) + " " + (c.file ? c.file : "(none)");
    dir_.write("work/events.txt", "");
    td::ClearMessageBoxLog();
    setenv("KSTV_STUB_TRANSLATOR_KIND", c.kind, 1);
    if (c.file)
      setenv("KSTV_STUB_TRANSLATOR_FILE", c.file, 1);
    else
      unsetenv("KSTV_STUB_TRANSLATOR_FILE");
    EXPECT_EQ(Import(), 0) << label;
    EXPECT_TRUE(td::MessageBoxLog().empty()) << label << ": " << LastBox();
    EXPECT_EQ(Events(), "load\ngetVennorfile\nrelease\n") << label;
  }
}

// A translated schematic that was not loaded opens in a window of its
// own; the translator was asked with "kstv.ini". An empty log ends without
// any message.
TEST_F(DrevnaImport, TranslatedSchematicOpensInAWindowOfItsOwn) {
  PlaceStub(KSTV_TRANSLATOR_STUB);
  ChooseForeignSchematic();
  setenv("KSTV_STUB_TRANSLATOR_LOG", "", 1);
  CSchematic* before = Context()->shownSchematic;
  EXPECT_EQ(Import(), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << LastBox();
  EXPECT_EQ(Events(), "load\ngetVennorfile\ntranslateVennorin kstv.ini\nrelease\n");
  EXPECT_EQ(Context()->shownSchematic, before);
  CEditWindow* shown = app_->FindEditWindowForFile(dir_.win("work/foreign.sch").c_str(), 0);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown, view_->GetEditWindow());
  EXPECT_TRUE(dir_.exists("work/vn2kstv.err"));
}

// The program started on the native design of the foreign file.
class DrevnaImportOverShownDesign : public DrevnaImport {
 protected:
  DrevnaImportOverShownDesign() { startFile_ = "foreign.sch"; }
};

// The schematic shown in the command's window is given up while the
// translator writes it and opens there again; a log with text goes to the
// text editor and the completion box is shown.
TEST_F(DrevnaImportOverShownDesign, ShownDesignOpensAgainInTheCommandsWindow) {
  PlaceStub(KSTV_TRANSLATOR_STUB);
  ChooseForeignSchematic();
  const std::string native = dir_.win("work/foreign.sch");
  ASSERT_NE(Context()->shownSchematic, nullptr);
  ASSERT_EQ(PathCompare(Context()->shownSchematic->GetPathName().GetFullPath(), native.c_str()), 0);
  CEditWindow* window = view_->GetEditWindow();
  setenv("KSTV_STUB_TRANSLATOR_LOG", "1 warning\n", 1);
  EXPECT_EQ(Import(), 0);
  EXPECT_EQ(Events(), "load\ngetVennorfile\ntranslateVennorin kstv.ini\nrelease\n");
  EXPECT_NE(LastBox().find("Translation complete. Check the log file in the Text Editor"), std::string::npos)
      << LastBox();
  EXPECT_EQ(EditorArguments(), dir_.win("work/vn2kstv.err") + "\n");
  EXPECT_EQ(view_->GetEditWindow(), window);
  ASSERT_NE(Context()->shownSchematic, nullptr);
  EXPECT_EQ(PathCompare(Context()->shownSchematic->GetPathName().GetFullPath(), native.c_str()), 0);
  EXPECT_EQ(app_->CountViews(Context()->shownSchematic), 1);
}

// A symbol library (kind 1) is translated with nothing opened: the
// libraries are written beside the chosen file, the library released once.
TEST_F(DrevnaImport, SymbolLibraryIsTranslatedWithoutAWindow) {
  PlaceStub(KSTV_TRANSLATOR_STUB);
  ChooseForeignSchematic();
  setenv("KSTV_STUB_TRANSLATOR_KIND", "1", 1);
  unsetenv("KSTV_STUB_TRANSLATOR_DESIGN");
  dir_.write("work/symbols.source", dir_.read("libraries/symbols.slb"));
  setenv("KSTV_STUB_TRANSLATOR_SYMBOLS", dir_.host("work/symbols.source").c_str(), 1);
  CSchematic* before = Context()->shownSchematic;
  EXPECT_EQ(Import(), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << LastBox();
  EXPECT_EQ(Events(), "load\ngetVennorfile\ntranslateVennorin kstv.ini\nrelease\n");
  EXPECT_EQ(dir_.read("work/foreign.slb"), dir_.read("libraries/symbols.slb"));
  EXPECT_EQ(app_->FindEditWindowForFile(dir_.win("work/foreign.sch").c_str(), 0), nullptr);
  EXPECT_EQ(Context()->shownSchematic, before);
}

// A failed translation: the warning, the log in the text editor, the
// library released once.
TEST_F(DrevnaImport, FailedTranslationShowsTheLog) {
  PlaceStub(KSTV_TRANSLATOR_STUB);
  ChooseForeignSchematic();
  setenv("KSTV_STUB_TRANSLATOR_RESULT", "-1", 1);
  setenv("KSTV_STUB_TRANSLATOR_LOG", "error: page 1\n", 1);
  EXPECT_EQ(Import(), 2655);
  EXPECT_NE(LastBox().find("Error during translation.\nCheck the log file in the Text Editor for errors"),
            std::string::npos)
      << LastBox();
  EXPECT_EQ(Events(), "load\ngetVennorfile\ntranslateVennorin kstv.ini\nrelease\n");
  EXPECT_EQ(EditorArguments(), dir_.win("work/vn2kstv.err") + "\n");
  EXPECT_NE(Context()->shownSchematic, nullptr);
}

// The native design loaded as a sub-design of the displayed hierarchy is
// refused before anything is translated.
TEST_F(DrevnaImport, SubDesignOfADisplayedHierarchyIsRefused) {
  PlaceStub(KSTV_TRANSLATOR_STUB);
  ChooseForeignSchematic();
  dir_.write("work/foreign.sch", drevna_program::ExampleDesignText("three_pages.sch"));
  CSchematic* child = nullptr;
  ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/foreign.sch").c_str(), Context()->shownSchematic, "X1", nullptr,
                                     &child, 0),
            0);
  EXPECT_EQ(Import(), 2654);
  EXPECT_NE(LastBox().find("This is part of a hierarchical schematic that is being displayed.  You must close the "
                           "design first"),
            std::string::npos)
      << LastBox();
  EXPECT_EQ(Events(), "load\ngetVennorfile\nrelease\n");
  GetSchematicList()->Release(&child, 0);
}

// A second Import while the translator translates only says so in the
// prompt line (29205): no box, no second load or call. The run itself goes
// on and ends as usual, and the next Import runs again.
TEST_F(DrevnaImport, ASecondImportWhileTheTranslatorRunsIsTurnedAway) {
  PlaceStub(KSTV_TRANSLATOR_STUB);
  ChooseForeignSchematic();
  const std::string stub = dir_.win(std::string("bin/") + kTranslatorLibraryName);
  // The test holds the library too, to reach its hook; the command's load
  // and release then only count.
  HMODULE held = LoadLibrary(stub.c_str());
  ASSERT_NE(held, nullptr);
  auto setHook = reinterpret_cast<void (*)(void (*)())>(GetProcAddress(held, "stubDuringTranslation"));
  ASSERT_NE(setHook, nullptr);
  int nested = -1;
  std::string nestedPrompt;
  std::size_t nestedBoxes = 0;
  g_duringTranslation = [&] {
    app_->GetStatusBar()->SetPrompt(nullptr);
    nested = Import();
    nestedPrompt = app_->GetStatusBar()->prompt;
    nestedBoxes = td::MessageBoxLog().size();
  };
  setHook(DuringTranslation);
  EXPECT_EQ(Import(), 0);
  setHook(nullptr);
  g_duringTranslation = nullptr;
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(nestedPrompt, "The Vennor translator is already running.");
  EXPECT_EQ(nestedBoxes, 0u);
  EXPECT_EQ(Events(), "load\ngetVennorfile\ntranslateVennorin kstv.ini\n");
  EXPECT_EQ(KernelLibraryLoadCount(stub.c_str()), 1u);
  ASSERT_NE(app_->FindEditWindowForFile(dir_.win("work/foreign.sch").c_str(), 0), nullptr);

  dir_.write("work/events.txt", "");
  setenv("KSTV_STUB_TRANSLATOR_KIND", "0", 1);
  EXPECT_EQ(Import(), 0);
  EXPECT_EQ(Events(), "getVennorfile\n");
  FreeLibrary(held);
  EXPECT_EQ(Events(), "getVennorfile\nrelease\n");
}

// The target symbol library (the chosen file with ".slb") open in the
// symbol editor: 2650 with the library's name, nothing translated, the
// translator released once.
TEST_F(DrevnaImport, ATargetLibraryOpenInTheSymbolEditorIsRefused) {
  PlaceStub(KSTV_TRANSLATOR_STUB);
  ChooseForeignSchematic();
  dir_.write("work/foreign.slb", dir_.read("libraries/symbols.slb"));
  app_->OnNewSymbolLibrary();
  auto* view = dynamic_cast<CSymView*>(app_->GetSymbolView(1));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->OpenLibrary(dir_.win("work/foreign.slb").c_str()), 0);
  const std::string before = dir_.read("work/foreign.slb");
  EXPECT_EQ(Import(), 2650);
  EXPECT_NE(LastBox().find("This library is currently being edited in the Symbol Editor"), std::string::npos)
      << LastBox();
  EXPECT_NE(LastBox().find(dir_.win("work/foreign.slb")), std::string::npos) << LastBox();
  EXPECT_EQ(Events(), "load\ngetVennorfile\nrelease\n");
  EXPECT_EQ(dir_.read("work/foreign.slb"), before);
}

}  // namespace drevna_import_test
}  // namespace
