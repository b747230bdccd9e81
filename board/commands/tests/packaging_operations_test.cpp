// The package library command's six operations on an open library, as the
// "Edit Package Library" dialog's buttons run them: what each asks, what it
// shows and what the library file holds after a save (its index read from
// the text, the whole file checked by libread.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/commands/packaging_tool.h"
#include "board/commands/pcb_tool.h"
#include "board/commands/tests/packaging_support.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/kernel/namespace.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"

namespace {

using packaging_test::IndexNames;
using packaging_test::LibRead;
using packaging_test::ScriptedWindow;
namespace td = kstv::testdriver;

using Names = std::vector<std::string>;

class PackagingOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    dir_.write("work/packages.plb", packaging_test::ExampleLibrary());
    ASSERT_EQ(IndexNames(dir_.read("work/packages.plb")), (Names{"DUAL2", "NAND2B", "GATES7", "DIP14PKG"}));
    tool_.library = new CPackageLibrary;
    ASSERT_EQ(tool_.library->Read(CPathName(dir_.win("work/packages.plb").c_str())), 0);
  }

  // Saves the library and answers its index as the file gives it.
  Names Saved() {
    EXPECT_EQ(tool_.library->Save(), 0);
    EXPECT_EQ(LibRead(dir_.host("work/packages.plb")).substr(0, 3), "ok ");
    return IndexNames(dir_.read("work/packages.plb"));
  }
  // The package of name as a fresh read of the saved file gives it: whether
  // it has the package type.
  bool SavedHasType(const std::string& name, const char* type) {
    CPackageLibrary fresh;
    EXPECT_EQ(fresh.Read(CPathName(dir_.win("work/packages.plb").c_str())), 0);
    CPackageDef* package = nullptr;
    int loadedNow = 0;
    fresh.GetPackage(name.c_str(), &package, &loadedNow);
    return package && package->HasPkgType(type);
  }
  static bool Logged(const std::string& line) {
    const auto& log = td::MessageBoxLog();
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  kstv::testing::TestDir dir_;
  ScriptedWindow window_;
  PackagingTool tool_{&window_};
};

TEST_F(PackagingOperations, NewAddsWhatTheDialogNamedAndCancelAddsNothing) {
  for (const bool ok : {false, true}) {
    window_.Then(CPackageDefinitionRecord::kTemplate, [&](CDialogRecord* r) {
      auto* record = static_cast<CPackageDefinitionRecord*>(r);
      EXPECT_EQ(record->title, "New Package Definition - packages.plb");
      EXPECT_EQ(record->library, tool_.library);
      EXPECT_STREQ(record->package->GetName(), "");
      EXPECT_EQ(record->package->gateTypes.size(), 1u);
      EXPECT_TRUE(record->package->HasGateType("1"));
      record->package->entry->SetName("QUAD5");
      record->package->AddPkgType("PLCC20");
      return ok ? 1 : 2;
    });
    tool_.NewPackage();
  }
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "GATES7", "DIP14PKG", "QUAD5"}));
  EXPECT_TRUE(SavedHasType("QUAD5", "PLCC20"));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(PackagingOperations, EditChangesTheEntryOnlyOnOk) {
  for (const bool ok : {false, true}) {
    window_.Then(CPackageDefinitionRecord::kTemplate, [&](CDialogRecord* r) {
      auto* record = static_cast<CPackageDefinitionRecord*>(r);
      EXPECT_EQ(record->title, "GATES7 Package Definition - packages.plb");
      EXPECT_TRUE(record->package->HasPkgType("SO14"));
      EXPECT_EQ(record->package->AddPkgType(ok ? "PLCC20" : "QFP32"), 0);
      return ok ? 1 : 2;
    });
    tool_.EditPackage("GATES7");
  }
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "GATES7", "DIP14PKG"}));
  EXPECT_TRUE(SavedHasType("GATES7", "PLCC20"));
  EXPECT_FALSE(SavedHasType("GATES7", "QFP32"));
  EXPECT_TRUE(SavedHasType("GATES7", "SO14"));
}

TEST_F(PackagingOperations, ARenamedBaseLetsItsDerivedPackagesGoAndANewOneTakesThem) {
  CPackageDef* derived = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(tool_.library->GetPackage("NAND2B", &derived, &loadedNow), 0);
  ASSERT_TRUE(derived->IsAko());
  // DUAL2 renamed DUAL4: NAND2B's base is gone; renamed back: DUAL2 is its
  // base again, as edited.
  struct Case {
    const char* from;
    const char* to;
    bool derivedHasBase;
  };
  for (const Case& c : {Case{"DUAL2", "DUAL4", false}, Case{"DUAL4", "DUAL2", true}}) {
    window_.Then(CPackageDefinitionRecord::kTemplate, [&](CDialogRecord* r) {
      auto* record = static_cast<CPackageDefinitionRecord*>(r);
      record->package->entry->SetName(c.to);  // as the dialog's OK names it
      return 1;
    });
    tool_.EditPackage(c.from);
    EXPECT_EQ(derived->IsAko(), c.derivedHasBase) << c.to;
  }
  EXPECT_TRUE(window_.Done());
  CPackageDef* base = nullptr;
  ASSERT_EQ(tool_.library->GetPackage("DUAL2", &base, &loadedNow), 0);
  EXPECT_EQ(derived->base, base);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "GATES7", "DIP14PKG"}));
}

// OK in the dialog, and the edited package's body cannot be written (a
// full disk, made by the file size limit): the error is shown with the
// name, and the library is as it was: the package's content and name, the
// package derived from it and what a save writes.
TEST_F(PackagingOperations, AnEditThatCannotBeStoredLeavesThePackageAsItWas) {
  CPackageDef* derived = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(tool_.library->GetPackage("NAND2B", &derived, &loadedNow), 0);
  struct Case {
    const char* name;
    const char* newName;
  };
  for (const Case& c : {Case{"GATES7", "GATES7"}, Case{"DUAL2", "DUAL4"}}) {
    SCOPED_TRACE(c.newName);
    td::ClearMessageBoxLog();
    CPackageDef* package = nullptr;
    ASSERT_EQ(tool_.library->GetPackage(c.name, &package, &loadedNow), 0);
    window_.Then(CPackageDefinitionRecord::kTemplate, [&](CDialogRecord* r) {
      auto* record = static_cast<CPackageDefinitionRecord*>(r);
      EXPECT_EQ(record->package->AddPkgType("PLCC20"), 0);
      record->package->entry->SetName(c.newName);  // as the dialog's OK names it
      return 1;
    });
    ASSERT_TRUE(kstv::testing::WithFileSizeLimit(0, [&] { tool_.EditPackage(c.name); }));
    EXPECT_TRUE(window_.Done());
    EXPECT_EQ(td::MessageBoxLog(),
              std::vector<std::string>{"Error|Unable to write to disk:  check if disk is full" + std::string(c.newName)});
    CPackageDef* after = nullptr;
    EXPECT_EQ(tool_.library->GetPackage(c.name, &after, &loadedNow), 0);
    EXPECT_EQ(after, package);
    EXPECT_STREQ(package->GetName(), c.name);
    EXPECT_FALSE(package->HasPkgType("PLCC20"));
    EXPECT_EQ(derived->base, tool_.library->GetIndex()->FindEntry("DUAL2")->loadedObject);
  }
  EXPECT_EQ(tool_.library->GetIndex()->FindEntry("DUAL4"), nullptr);
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "GATES7", "DIP14PKG"}));
  EXPECT_FALSE(SavedHasType("GATES7", "PLCC20"));
  EXPECT_TRUE(SavedHasType("DUAL2", "SO8"));
  EXPECT_EQ(dir_.read("work/packages.plb").substr(dir_.read("work/packages.plb").find("\n*package")),
            packaging_test::ExampleLibrary().substr(packaging_test::ExampleLibrary().find("\n*package")));
}

TEST_F(PackagingOperations, EditDeleteAndExportOfNoNameOrAnUnknownOne) {
  // An empty name field does nothing at all; an unknown name says so.
  for (const char* name : {"", "NOSUCH"}) {
    td::ClearMessageBoxLog();
    tool_.EditPackage(name);
    tool_.ExportPackage(name);
    tool_.DeletePackage(name);
    const std::vector<std::string> expected =
        *name ? std::vector<std::string>(2, "Error|Package definition not found" + std::string(name))
              : std::vector<std::string>{};
    EXPECT_EQ(td::MessageBoxLog(), expected) << name;
  }
  EXPECT_TRUE(window_.shown.empty());
  EXPECT_TRUE(window_.status.empty());
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "GATES7", "DIP14PKG"}));
}

TEST_F(PackagingOperations, DeleteRemovesTheEntryAndSaysSo) {
  CPackageDef* loaded = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(tool_.library->GetPackage("GATES7", &loaded, &loadedNow), 0);  // a loaded one goes with it
  tool_.DeletePackage("GATES7");
  tool_.DeletePackage("dip14pkg");
  EXPECT_EQ(window_.status, (std::vector<std::string>{"GATES7 deleted from package library",
                                                       "dip14pkg deleted from package library"}));
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B"}));
  // The last entries go too: an empty library.
  tool_.DeletePackage("NAND2B");
  tool_.DeletePackage("DUAL2");
  EXPECT_EQ(Saved(), Names{});
  EXPECT_EQ(LibRead(dir_.host("work/packages.plb")), "ok 0 entries");
}

// A base deleted while a package derived from it is loaded: the derived
// one lets it go (it is a kind of nothing loaded now) and stays usable: it
// is edited and saved.
TEST_F(PackagingOperations, DeletingABaseLetsItsLoadedDerivedPackagesGo) {
  CPackageDef* derived = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(tool_.library->GetPackage("NAND2B", &derived, &loadedNow), 0);
  ASSERT_TRUE(derived->IsAko());
  tool_.DeletePackage("DUAL2");
  EXPECT_FALSE(derived->IsAko());
  window_.Then(CPackageDefinitionRecord::kTemplate, [&](CDialogRecord* r) {
    EXPECT_FALSE(static_cast<CPackageDefinitionRecord*>(r)->package->IsAko());
    return 1;
  });
  tool_.EditPackage("NAND2B");
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(Saved(), (Names{"NAND2B", "GATES7", "DIP14PKG"}));
}

TEST_F(PackagingOperations, ExportWritesThePackageFileTheDialogChose) {
  window_.Then(CFileChoiceRecord::kTemplate, [&](CDialogRecord* r) {
    auto* record = static_cast<CFileChoiceRecord*>(r);
    EXPECT_EQ(record->kind, 16);
    EXPECT_EQ(record->titleId, 32234);
    EXPECT_EQ(record->mode, 0);
    EXPECT_EQ(record->path, "DUAL2.pkg");
    record->path = dir_.win("work/out.pkg");
    return 1;
  });
  window_.ThenFile(16, 32234, 0, "");
  const std::string nowhere = dir_.win("work/no-such-folder/out.pkg");
  window_.ThenFile(16, 32234, 0, nowhere);
  tool_.ExportPackage("DUAL2");
  tool_.ExportPackage("GATES7");  // cancelled: nothing written, nothing said
  tool_.ExportPackage("GATES7");  // a file that cannot be made: said, and not "Done"
  EXPECT_TRUE(window_.Done());
  const std::string path = dir_.win("work/out.pkg");
  EXPECT_EQ(window_.status, (std::vector<std::string>{"DUAL2 -> " + path + "...", "DUAL2 -> " + path + "...Done",
                                                       "GATES7 -> " + nowhere + "..."}));
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{"Error|Cannot open file: " + nowhere});
  // The file holds the library's body of DUAL2 as it stands in the library.
  const std::string library = dir_.read("work/packages.plb");
  const size_t body = library.find("*package DUAL2\n");
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(dir_.read("work/out.pkg"), library.substr(body, library.find("*package NAND2B") - body));
}

// The disk fills while the package is written (the file size limit): the
// failure is shown with the path, the status never says "Done", and no
// part of a package file is left.
TEST_F(PackagingOperations, AnExportThatCannotBeWrittenWholeLeavesNoFile) {
  const std::string path = dir_.win("work/out.pkg");
  window_.ThenFile(16, 32234, 0, path);
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(10, [&] { tool_.ExportPackage("DUAL2"); }));
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(window_.status, std::vector<std::string>{"DUAL2 -> " + path + "..."});
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{"Error|Unable to write to disk:  check if disk is full" + path});
  EXPECT_FALSE(dir_.exists("work/out.pkg"));
}

TEST_F(PackagingOperations, ImportAsksAboutTakenNamesAndTriesAgain) {
  dir_.write("work/dual.pkg", "*package DUAL2\n@types 1\ng NAND A\nw IN1,IN2\n@pinout\nt QFN16\ng NAND\np IN1 1\np IN2 2\np OUT 3\n");
  dir_.write("work/notes.pkg", "these are not a package\n");
  auto import = [&](const std::string& file, const std::string& name) {
    window_.Then(CLibraryImportRecord::kTemplate, [=, this](CDialogRecord* r) {
      auto* record = static_cast<CLibraryImportRecord*>(r);
      EXPECT_EQ(record->extension, ".pkg");
      EXPECT_EQ(record->title, "Import Package Definition");
      EXPECT_EQ(record->label, "Pkg Name:");
      EXPECT_EQ(record->library, tool_.library);
      record->path = dir_.win("work/" + file);
      record->name = name;
      return 1;
    });
  };
  // A base of another entry, answered No: the import dialog again, then a
  // name taken by a plain entry, answered Cancel: nothing changes.
  import("dual.pkg", "DUAL2");
  td::QueueMessageBoxAnswer(IDNO);
  import("dual.pkg", "GATES7");
  td::QueueMessageBoxAnswer(IDCANCEL);
  tool_.ImportPackage();
  EXPECT_EQ(td::MessageBoxLog(),
            (std::vector<std::string>{"AKO base part|A symbol with this name is an AKO base part: Continue?",
                                      "Duplicate Name|This name matches one already in the library: Continue?"}));
  EXPECT_EQ(window_.shown.size(), 2u);

  // A file that cannot be opened and one that is no package: the dialog
  // again each time; then a taken name answered Yes replaces the entry.
  td::ClearMessageBoxLog();
  import("missing.pkg", "NEW1");
  import("notes.pkg", "NEW2");
  window_.Then(CMessageListRecord::kTemplate, [&](CDialogRecord* r) {
    auto* record = static_cast<CMessageListRecord*>(r);
    EXPECT_EQ(record->path, dir_.win("work/notes.pkg"));
    // 1021 "Invalid format: ", a blank, then 1015 "reading package %s (%s); line: %s"
    // with the section 1020 "header".
    EXPECT_EQ(record->messages, std::vector<std::string>{
                                    "Invalid format:  reading package NEW2 (header); line: these are not a package"});
    return 1;
  });
  import("dual.pkg", "GATES7");
  td::QueueMessageBoxAnswer(IDYES);
  tool_.ImportPackage();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(td::MessageBoxLog(),
            (std::vector<std::string>{"Error|Cannot open file: " + dir_.win("work/missing.pkg"),
                                      "Duplicate Name|This name matches one already in the library: Continue?"}));
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "DIP14PKG", "GATES7"}));
  EXPECT_TRUE(SavedHasType("GATES7", "QFN16"));
  EXPECT_FALSE(SavedHasType("GATES7", "SO14"));
  EXPECT_TRUE(SavedHasType("DUAL2", "SO8"));

  // A new name: added at the end; the empty name ends the operation.
  import("dual.pkg", "QUAD9");
  import("dual.pkg", "");
  tool_.ImportPackage();
  tool_.ImportPackage();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "DIP14PKG", "GATES7", "QUAD9"}));
  EXPECT_TRUE(SavedHasType("QUAD9", "QFN16"));
}

// The imported package's body cannot be written (a full disk, made by the
// file size limit): the error is shown with the name, the import dialog
// comes again, and the entry of that name, its loaded package and the
// packages derived from it are as they were.
TEST_F(PackagingOperations, AnImportThatCannotBeStoredLeavesTheOldEntry) {
  dir_.write("work/dual.pkg", "*package DUAL2\n@types 1\ng NAND A\nw IN1,IN2\n@pinout\nt QFN16\ng NAND\np IN1 1\np IN2 2\np OUT 3\n");
  CPackageDef* derived = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(tool_.library->GetPackage("NAND2B", &derived, &loadedNow), 0);
  struct Case {
    const char* name;
    const char* question;  // the caption and text asked before the import
    const char* oldType;   // a package type only the old entry has
  };
  for (const Case& c : {Case{"GATES7", "Duplicate Name|This name matches one already in the library: Continue?", "SO14"},
                        Case{"DUAL2", "AKO base part|A symbol with this name is an AKO base part: Continue?", "SO8"}}) {
    SCOPED_TRACE(c.name);
    td::ClearMessageBoxLog();
    CPackageDef* before = nullptr;
    ASSERT_EQ(tool_.library->GetPackage(c.name, &before, &loadedNow), 0);
    window_.Then(CLibraryImportRecord::kTemplate, [&](CDialogRecord* r) {
      auto* record = static_cast<CLibraryImportRecord*>(r);
      record->path = dir_.win("work/dual.pkg");
      record->name = c.name;
      return 1;
    });
    window_.Then(CLibraryImportRecord::kTemplate, [](CDialogRecord*) { return 2; });
    td::QueueMessageBoxAnswer(IDYES);
    ASSERT_TRUE(kstv::testing::WithFileSizeLimit(0, [&] { tool_.ImportPackage(); }));
    EXPECT_TRUE(window_.Done());
    EXPECT_EQ(td::MessageBoxLog(),
              (std::vector<std::string>{c.question, "Error|Unable to write to disk:  check if disk is full" +
                                                        std::string(c.name)}));
    CPackageDef* after = nullptr;
    EXPECT_EQ(tool_.library->GetPackage(c.name, &after, &loadedNow), 0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(loadedNow, 0);
    EXPECT_TRUE(after->HasPkgType(c.oldType));
    EXPECT_EQ(derived->base, tool_.library->GetIndex()->FindEntry("DUAL2")->loadedObject);
  }
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "GATES7", "DIP14PKG"}));
  EXPECT_TRUE(SavedHasType("GATES7", "SO14"));
  EXPECT_FALSE(SavedHasType("GATES7", "QFN16"));
  EXPECT_TRUE(SavedHasType("DUAL2", "SO8"));
}

// A window without the dialogs (or no window at all): each dialog the
// command would open says so in the system's words, once, and its step
// ends with nothing changed.
TEST_F(PackagingOperations, WithoutTheWindowsDialogsEachStepSaysSoAndEnds) {
  class NoDialogs : public PCBToolHost {
   public:
    void SetStatusText(const char*) override {}
    CCommandDialogs* GetDialogs() override { return nullptr; }
    void SetCursor(int) override {}
    void RedrawBoard() override {}
    void UpdateTitle() override {}
    PCBDocumentLink* GetDocumentLink() override { return nullptr; }
    HWND GetCanvasWindow() override { return nullptr; }
    void HideTrack() override {}
    void RedrawTrack() override {}
  } noDialogs;
  for (PCBToolHost* host : {static_cast<PCBToolHost*>(&noDialogs), static_cast<PCBToolHost*>(nullptr)}) {
    SCOPED_TRACE(host ? "no dialogs" : "no window");
    PackagingTool bare(host);
    bare.library = tool_.library;
    const struct {
      const char* step;
      std::function<void()> run;
    } steps[] = {
        {"Execute", [&] {
           PackagingTool command(host);
           command.Execute();
           EXPECT_EQ(command.library, nullptr);
         }},
        {"Edit", [&] { bare.EditPackage("GATES7"); }},
        {"Export", [&] { bare.ExportPackage("GATES7"); }},
        {"New", [&] { bare.NewPackage(); }},
        {"Import", [&] { bare.ImportPackage(); }},
        {"Copy", [&] { bare.CopyPackage(); }},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.step);
      td::ClearMessageBoxLog();
      testing::internal::CaptureStderr();
      step.run();
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "Internal error - no viewport\n");
      EXPECT_TRUE(td::MessageBoxLog().empty());
    }
    bare.library = nullptr;
  }
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "GATES7", "DIP14PKG"}));
  EXPECT_TRUE(SavedHasType("GATES7", "SO14"));
  // Delete opens no dialog; a tool of no window has no status bar for
  // what it did, and says so.
  PackagingTool windowless(nullptr);
  windowless.library = tool_.library;
  testing::internal::CaptureStderr();
  windowless.DeletePackage("DIP14PKG");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Internal error - no viewport\n");
  windowless.library = nullptr;
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "GATES7"}));
}

// The file dialog opens in the first directory of LIBPATH (quotes group a
// directory with a ";" in it); the directory the command began in is
// current again after it, also when the dialog is cancelled.
TEST_F(PackagingOperations, TheFileDialogOpensInTheFirstLibraryDirectory) {
  dir_.write("lib;one/keep.txt", "");
  dir_.write("two/keep.txt", "");
  char start[1024] = "";
  ASSERT_NE(GetCurrentDirectory(sizeof start, start), 0u);
  struct Case {
    std::string libPath;
    std::string current;  // while the dialog runs
  };
  for (const Case& c : {Case{"\"" + dir_.win("lib;one") + "\";" + dir_.win("two"), dir_.win("lib;one")},
                        Case{"", start}}) {
    SCOPED_TRACE(c.libPath);
    g_libPath.Set(c.libPath.c_str());
    PackagingTool command(&window_);
    window_.Then(CFileChoiceRecord::kTemplate, [&](CDialogRecord*) {
      char now[1024] = "";
      GetCurrentDirectory(sizeof now, now);
      EXPECT_EQ(std::string(now), c.current);
      return 2;
    });
    command.Execute();
    char after[1024] = "";
    GetCurrentDirectory(sizeof after, after);
    EXPECT_STREQ(after, start);
  }
  g_libPath.Set("");
  EXPECT_TRUE(window_.Done());
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(PackagingOperations, CopyWithoutALibraryCopiesWithinTheEditedOne) {
  window_.Then(CLibraryCopyRecord::kTemplate, [&](CDialogRecord* r) {
    auto* record = static_cast<CLibraryCopyRecord*>(r);
    EXPECT_EQ(record->title, "Copy Package Definition");
    EXPECT_EQ(record->newLabel, "New Pkg Name:");
    EXPECT_EQ(record->existingLabel, "Existing Pkg Name:");
    EXPECT_EQ(record->destination, tool_.library);
    EXPECT_EQ(record->source, tool_.library);
    record->existingName = "GATES7 (2 gate types)";  // cut at the first blank
    record->newName = "GATES8";
    return 1;
  });
  tool_.CopyPackage();
  // A name the source lacks: the code, nothing added.
  window_.Then(CLibraryCopyRecord::kTemplate, [&](CDialogRecord* r) {
    auto* record = static_cast<CLibraryCopyRecord*>(r);
    record->existingName = "NOSUCH";
    record->newName = "GATES9";
    return 1;
  });
  tool_.CopyPackage();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Part not foundNOSUCH"}));
  EXPECT_EQ(Saved(), (Names{"DUAL2", "NAND2B", "GATES7", "DIP14PKG", "GATES8"}));
  EXPECT_TRUE(SavedHasType("GATES8", "SO14"));
  EXPECT_TRUE(SavedHasType("GATES8", "DIP14"));
}

}  // namespace
