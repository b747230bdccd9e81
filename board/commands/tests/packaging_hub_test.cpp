// The package library command with the real application manager (quenta)
// and a peer program registered as the schematic editor "Tornvik": the
// texts the schematic editor gets, the holds the command takes and gives
// back, a file another program keeps, a new and a read-only library, and
// Copy's source libraries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/commands/packaging_tool.h"
#include "board/commands/tests/packaging_support.h"
#include "common/ipcclient.h"
#include "common/pathname.h"
#include "platform/kernel/clock.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "quenta/tests/hub_peer.h"

namespace {

using packaging_test::IndexNames;
using packaging_test::LibRead;
using packaging_test::ScriptedWindow;
namespace td = kstv::testdriver;

using Names = std::vector<std::string>;

class PackagingOnTheHub : public hub_peer::HubPeerTest {
 protected:
  void SetUp() override {
    HubPeerTest::SetUp();
    StartHubAndRegister();
    peer_ = StartPeer();
    ASSERT_NE(peer_, 0u);
  }
  // Runs the command on a fixed clock (the kernel's fake time, which a
  // wait moves on at once): the milliseconds it waited.
  static DWORD TimedExecute(PackagingTool* tool) {
    KernelSetFakeTime(1767600000);
    const DWORD start = GetTickCount();
    tool->Execute();
    const DWORD waited = GetTickCount() - start;
    KernelClearFakeTime();
    return waited;
  }

  std::string Library(const std::string& name) {
    dir_.write("work/" + name, packaging_test::ExampleLibrary());
    return dir_.win("work/" + name);
  }
  // The command-30 texts the schematic editor got, in order.
  std::vector<std::string> EditorTexts() {
    std::vector<std::string> texts;
    for (const std::string& line : kstv::testing::ReadLines(peerLog_)) {
      // "RECV 30 <capacity> <length> <text>"
      if (line.rfind("RECV 30 ", 0) != 0) continue;  // the test's own steering texts are "peer:" ones
      size_t at = 0;
      for (int word = 0; word < 4 && at != std::string::npos; ++word) at = line.find(' ', at + 1);
      if (at != std::string::npos && line.compare(at + 1, 5, "peer:") != 0) texts.push_back(line.substr(at + 1));
    }
    return texts;
  }
  bool EditorGot(const std::vector<std::string>& texts) {
    td::WaitUntil([&] { return EditorTexts().size() >= texts.size(); }, 10000);
    return EditorTexts() == texts;
  }
  static std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

  DWORD peer_ = 0;
  ScriptedWindow window_;
};

TEST_F(PackagingOnTheHub, TheLibraryIsHeldWhileTheDialogRunsAndGivenBack) {
  kstv::testing::Watchdog dog(120);
  const std::string path = Library("packages.plb");
  // The program's configured copy of the library reads the saved file
  // again once the command is over.
  CPackageLibraryRegistry* registry = GetPackageLibraryRegistry();
  ASSERT_EQ(registry->AddByName(path.c_str(), 0, 0, nullptr), 0);
  CLibraryFile* configured = registry->FindByPath(path.c_str());
  ASSERT_NE(configured, nullptr);
  ASSERT_NE(configured->GetIndex()->FindEntry("GATES7"), nullptr);
  PackagingTool tool(&window_);
  window_.ThenFile(17, 32259, 2, path);
  window_.Then(CPackageLibraryEditRecord::kTemplate, [&](CDialogRecord* r) {
    EXPECT_EQ(static_cast<CPackageLibraryEditRecord*>(r)->tool, &tool);
    EXPECT_NE(tool.library, configured) << "the command edits a library of its own";
    EXPECT_TRUE(hub_peer::IsHeld(path)) << "the library is not held while it is edited";
    EXPECT_TRUE(EditorGot({"CloseLibrary " + Quoted(path)}));
    tool.DeletePackage("GATES7");
    return 1;
  });
  EXPECT_EQ(TimedExecute(&tool), 0u) << "a file given at once is not waited for";
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(tool.library, nullptr);
  EXPECT_FALSE(hub_peer::IsHeld(path));
  EXPECT_TRUE(EditorGot({"CloseLibrary " + Quoted(path), "LibraryChange " + Quoted(path)}));
  EXPECT_EQ(LibRead(dir_.host("work/packages.plb")), "ok 3 entries");
  EXPECT_EQ(IndexNames(dir_.read("work/packages.plb")), (Names{"DUAL2", "NAND2B", "DIP14PKG"}));
  CLibraryFile* reread = registry->FindByPath(path.c_str());
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->GetIndex()->FindEntry("GATES7"), nullptr);
  EXPECT_NE(reread->GetIndex()->FindEntry("DIP14PKG"), nullptr);
  DestroyPackageLibraryRegistry();
}

TEST_F(PackagingOnTheHub, AFileAnotherProgramKeepsIsRefusedTwiceAndLeftAlone) {
  kstv::testing::Watchdog dog(120);
  const std::string path = Library("packages.plb");
  const std::string before = dir_.read("work/packages.plb");
  ASSERT_EQ(PeerRequests(peer_, path), "SENT 0");
  PackagingTool tool(&window_);
  window_.ThenFile(17, 32259, 2, path);
  EXPECT_EQ(TimedExecute(&tool), 5000u) << "one wait of 5 s between the two requests";
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(td::MessageBoxLog(),
            (std::vector<std::string>{
                "Error|The file is open in another application.  Please close it and retry: " + path}));
  EXPECT_EQ(dir_.read("work/packages.plb"), before);
  EXPECT_TRUE(hub_peer::IsHeld(path)) << "the other program keeps its hold";
  EXPECT_TRUE(EditorGot({"CloseLibrary " + Quoted(path)}));
}

TEST_F(PackagingOnTheHub, ALibraryThatDoesNotReadEndsTheCommandBeforeTheDialog) {
  kstv::testing::Watchdog dog(120);
  dir_.write("work/broken.plb", "these are not a library\n");
  const std::string path = dir_.win("work/broken.plb");
  PackagingTool tool(&window_);
  window_.ThenFile(17, 32259, 2, path);
  tool.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(tool.library, nullptr);
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{"Error|Error during symbol readin. See Current Errors  " + path});
  EXPECT_EQ(dir_.read("work/broken.plb"), "these are not a library\n");
  EXPECT_FALSE(hub_peer::IsHeld(path));
  EXPECT_TRUE(EditorGot({"CloseLibrary " + Quoted(path)}));
}

TEST_F(PackagingOnTheHub, ANewLibraryIsCreatedEmptyBeforeTheDialog) {
  kstv::testing::Watchdog dog(120);
  const std::string path = dir_.win("work/fresh.plb");
  PackagingTool tool(&window_);
  window_.ThenFile(17, 32259, 2, path);
  window_.Then(CPackageLibraryEditRecord::kTemplate, [&](CDialogRecord*) {
    EXPECT_EQ(LibRead(dir_.host("work/fresh.plb")), "ok 0 entries");
    return 2;
  });
  tool.Execute();
  EXPECT_TRUE(window_.Done());
  // Cancelled: the empty library stays.
  EXPECT_EQ(LibRead(dir_.host("work/fresh.plb")), "ok 0 entries");
  EXPECT_FALSE(hub_peer::IsHeld(path));
  EXPECT_TRUE(EditorGot({"LibraryChange " + Quoted(path)}));
}

TEST_F(PackagingOnTheHub, AReadOnlyLibraryIsSavedOnlyUnderAnotherName) {
  kstv::testing::Watchdog dog(120);
  const std::string path = Library("packages.plb");
  const std::string before = dir_.read("work/packages.plb");
  ASSERT_EQ(chmod(dir_.host("work/packages.plb").c_str(), 0444), 0);
  const std::string question = path + "|File is read-only.  It will have to be saved with a different filename.\nContinue?";
  struct Case {
    int answer;              // to the question
    const char* saveAs;      // "" cancels the save dialog; null: no dialog expected
  };
  for (const Case& c : {Case{IDNO, nullptr}, Case{IDYES, ""}, Case{IDYES, "copy.plb"}}) {
    SCOPED_TRACE(c.saveAs ? c.saveAs : "No");
    td::ClearMessageBoxLog();
    td::QueueMessageBoxAnswer(c.answer);
    ScriptedWindow window;
    PackagingTool tool(&window);
    window.ThenFile(17, 32259, 2, path);
    if (c.saveAs) {
      window.Then(CPackageLibraryEditRecord::kTemplate, [&](CDialogRecord*) {
        tool.DeletePackage("GATES7");
        return 1;
      });
      window.ThenFile(17, 32260, 0, *c.saveAs ? dir_.win(std::string("work/") + c.saveAs) : "");
    }
    tool.Execute();
    EXPECT_TRUE(window.Done());
    EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{question});
    EXPECT_EQ(dir_.read("work/packages.plb"), before);
    EXPECT_FALSE(hub_peer::IsHeld(path));
  }
  EXPECT_EQ(LibRead(dir_.host("work/copy.plb")), "ok 3 entries");
  EXPECT_EQ(IndexNames(dir_.read("work/copy.plb")), (Names{"DUAL2", "NAND2B", "DIP14PKG"}));
  // No opened the library never; the two others did.
  EXPECT_TRUE(EditorGot({"CloseLibrary " + Quoted(path), "LibraryChange " + Quoted(path),
                         "CloseLibrary " + Quoted(path), "LibraryChange " + Quoted(path)}));
}

// OK, and the disk fills while the library is written (the file size
// limit): to its own path, or under the name Save As chose for a read-only
// one. The failure is shown with the path the write was for; the library
// file is as it was, no other file is left, and the hold and the schematic
// editor's texts end as after any other OK.
TEST_F(PackagingOnTheHub, ASaveThatFailsIsShownAndChangesNoFile) {
  kstv::testing::Watchdog dog(120);
  const std::string path = Library("packages.plb");
  const std::string before = dir_.read("work/packages.plb");
  const std::string copy = dir_.win("work/copy.plb");
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "Save As" : "Save");
    td::ClearMessageBoxLog();
    ASSERT_EQ(chmod(dir_.host("work/packages.plb").c_str(), readOnly ? 0444 : 0644), 0);
    if (readOnly) td::QueueMessageBoxAnswer(IDYES);
    ScriptedWindow window;
    PackagingTool tool(&window);
    window.ThenFile(17, 32259, 2, path);
    window.Then(CPackageLibraryEditRecord::kTemplate, [&](CDialogRecord*) {
      tool.DeletePackage("GATES7");
      return 1;
    });
    if (readOnly) window.ThenFile(17, 32260, 0, copy);
    ASSERT_TRUE(kstv::testing::WithFileSizeLimit(100, [&] { tool.Execute(); }));
    EXPECT_TRUE(window.Done());
    std::vector<std::string> shown;
    if (readOnly) shown.push_back(path + "|File is read-only.  It will have to be saved with a different filename.\nContinue?");
    shown.push_back("Error|Unable to write to disk:  check if disk is full" + (readOnly ? copy : path));
    EXPECT_EQ(td::MessageBoxLog(), shown);
    EXPECT_EQ(dir_.read("work/packages.plb"), before);
    EXPECT_FALSE(dir_.exists("work/copy.plb"));
    std::vector<std::string> files;
    for (const auto& file : std::filesystem::directory_iterator(dir_.host("work")))
      if (file.path().filename() != "peer.log") files.push_back(file.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"packages.plb"});
    EXPECT_FALSE(hub_peer::IsHeld(path));
  }
  EXPECT_TRUE(EditorGot({"CloseLibrary " + Quoted(path), "LibraryChange " + Quoted(path),
                         "CloseLibrary " + Quoted(path), "LibraryChange " + Quoted(path)}));
}

// "Select Lib" choosing the library being edited: it is the source, as
// when none is chosen. The command asks for no hold of its own file (the
// application manager would refuse it, it being the command's), waits for
// nothing, says nothing of another program, and keeps its hold.
TEST_F(PackagingOnTheHub, CopyFromTheEditedLibraryChosenAsSourceKeepsItsHold) {
  kstv::testing::Watchdog dog(120);
  const std::string path = Library("packages.plb");
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path.c_str(), 3, &granted, &holder);
  ASSERT_TRUE(granted);
  PackagingTool tool(&window_);
  tool.library = new CPackageLibrary;
  ASSERT_EQ(tool.library->Read(CPathName(path.c_str())), 0);
  window_.Then(CLibraryCopyRecord::kTemplate, [](CDialogRecord*) { return CLibraryCopyRecord::kSelectLibrary; });
  window_.ThenFile(17, 32259, 1, path);
  window_.Then(CLibraryCopyRecord::kTemplate, [&](CDialogRecord* r) {
    auto* record = static_cast<CLibraryCopyRecord*>(r);
    EXPECT_EQ(record->source, tool.library);
    record->existingName = "GATES7";
    record->newName = "GATES8";
    return 1;
  });
  KernelSetFakeTime(1767600000);
  const DWORD start = GetTickCount();
  tool.CopyPackage();
  const DWORD waited = GetTickCount() - start;
  KernelClearFakeTime();
  EXPECT_EQ(waited, 0u);
  EXPECT_TRUE(window_.Done());
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // Still held for reading and writing: another program is refused either.
  for (const int mode : {1, 2}) {
    BOOL isFree = TRUE;
    holder = 0;
    IpcQueryFileHolder(path.c_str(), mode, &isFree, &holder);
    EXPECT_FALSE(isFree) << mode;
  }
  IpcReleaseFile(path.c_str(), 3);
  EXPECT_EQ(tool.library->Save(), 0);
  EXPECT_EQ(LibRead(dir_.host("work/packages.plb")), "ok 5 entries");
  EXPECT_EQ(IndexNames(dir_.read("work/packages.plb")), (Names{"DUAL2", "NAND2B", "GATES7", "DIP14PKG", "GATES8"}));
}

TEST_F(PackagingOnTheHub, CopyGivesBackTheHoldOfEverySourceLibrary) {
  kstv::testing::Watchdog dog(120);
  const std::string first = Library("first.plb");
  dir_.write("work/second.plb", "*version 8.0 0\n@index\nsymloc SOLO 0 72\n"
                                "*package SOLO\n@types 1\ng INV A\nw IN\n@pinout\nt SOT5\ng INV\np IN 1\np OUT 2\n");
  const std::string second = dir_.win("work/second.plb");
  dir_.write("work/edited.plb", "*version 8.0 0\n@index\n");
  PackagingTool tool(&window_);
  tool.library = new CPackageLibrary;
  ASSERT_EQ(tool.library->Read(CPathName(dir_.win("work/edited.plb").c_str())), 0);

  CLibraryFile* firstSource = nullptr;
  window_.Then(CLibraryCopyRecord::kTemplate, [&](CDialogRecord* r) {
    EXPECT_EQ(static_cast<CLibraryCopyRecord*>(r)->source, tool.library);
    return CLibraryCopyRecord::kSelectLibrary;
  });
  window_.ThenFile(17, 32259, 1, first);
  window_.Then(CLibraryCopyRecord::kTemplate, [&](CDialogRecord* r) {
    auto* record = static_cast<CLibraryCopyRecord*>(r);
    firstSource = record->source;
    EXPECT_NE(firstSource, tool.library);
    EXPECT_EQ(static_cast<const char*>(firstSource->GetPath()), first);
    EXPECT_TRUE(hub_peer::IsHeld(first));
    return CLibraryCopyRecord::kSelectLibrary;
  });
  window_.ThenFile(17, 32259, 1, second);
  window_.Then(CLibraryCopyRecord::kTemplate, [&](CDialogRecord* r) {
    auto* record = static_cast<CLibraryCopyRecord*>(r);
    EXPECT_EQ(static_cast<const char*>(record->source->GetPath()), second);
    EXPECT_TRUE(hub_peer::IsHeld(second));
    EXPECT_FALSE(hub_peer::IsHeld(first)) << "the first source's hold outlives its library";
    record->existingName = "SOLO";
    record->newName = "SOLO2";
    return 1;
  });
  tool.CopyPackage();
  EXPECT_TRUE(window_.Done());
  EXPECT_FALSE(hub_peer::IsHeld(first));
  EXPECT_FALSE(hub_peer::IsHeld(second));
  EXPECT_TRUE(EditorGot({"CloseLibrary " + Quoted(first), "CloseLibrary " + Quoted(second)}));
  EXPECT_EQ(tool.library->Save(), 0);
  EXPECT_EQ(LibRead(dir_.host("work/edited.plb")), "ok 1 entries");
  EXPECT_EQ(IndexNames(dir_.read("work/edited.plb")), Names{"SOLO2"});
  EXPECT_NE(dir_.read("work/edited.plb").find("t SOT5\n"), std::string::npos);
}

// ---- Edit Package of the component placement (layout.plb: 7400, RES of
// footprint AXIAL)

class EditPackageOnTheHub : public PackagingOnTheHub {
 protected:
  std::string Layout() {
    std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/layout.plb", std::ios::binary);
    dir_.write("work/layout.plb", std::string(std::istreambuf_iterator<char>(in), {}));
    return dir_.win("work/layout.plb");
  }
  // The definition dialog's step: the edited copy renamed to name.
  void RenameTo(const std::string& name, int answer = 1) {
    window_.Then(CPackageDefinitionRecord::kTemplate, [=](CDialogRecord* r) {
      auto* record = static_cast<CPackageDefinitionRecord*>(r);
      EXPECT_EQ(record->title, "Package Definition - layout.plb");
      EXPECT_STREQ(record->package->GetName(), "RES");
      record->package->entry->SetName(name.c_str());
      return answer;
    });
  }
};

// RES renamed RES2: the library holds RES2 (with RES's pins and footprint),
// not RES, and is written; the hold is given back.
TEST_F(EditPackageOnTheHub, ARenamedPackageIsStoredUnderItsNewNameAndTheOldOneGoes) {
  kstv::testing::Watchdog dog(120);
  const std::string path = Layout();
  PackagingTool tool(&window_);
  RenameTo("RES2");
  EXPECT_EQ(tool.EditLibraryPackage(path, "RES"), 1);
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(LibRead(dir_.host("work/layout.plb")), "ok 2 entries");
  EXPECT_EQ(IndexNames(dir_.read("work/layout.plb")), (Names{"7400", "RES2"}));
  EXPECT_NE(dir_.read("work/layout.plb").find("t AXIAL\n"), std::string::npos);
  EXPECT_FALSE(hub_peer::IsHeld(path));
  EXPECT_TRUE(EditorGot({"CloseLibrary " + Quoted(path), "LibraryChange " + Quoted(path)}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// Renamed onto a name the library holds: that entry gives way to the edit.
TEST_F(EditPackageOnTheHub, ARenameOntoAnotherEntryReplacesIt) {
  kstv::testing::Watchdog dog(120);
  const std::string path = Layout();
  PackagingTool tool(&window_);
  RenameTo("7400");
  EXPECT_EQ(tool.EditLibraryPackage(path, "RES"), 1);
  EXPECT_EQ(LibRead(dir_.host("work/layout.plb")), "ok 1 entries");
  EXPECT_EQ(IndexNames(dir_.read("work/layout.plb")), Names{"7400"}) << dir_.read("work/layout.plb");
  EXPECT_NE(dir_.read("work/layout.plb").find("t AXIAL\n"), std::string::npos);
  EXPECT_EQ(dir_.read("work/layout.plb").find("g NAND"), std::string::npos);
  EXPECT_FALSE(hub_peer::IsHeld(path));
}

// Cancel writes nothing and tells the schematic editor of no change.
TEST_F(EditPackageOnTheHub, CancelLeavesTheLibraryAndGivesTheHoldBack) {
  kstv::testing::Watchdog dog(120);
  const std::string path = Layout();
  const std::string before = dir_.read("work/layout.plb");
  PackagingTool tool(&window_);
  RenameTo("RES2", 2);
  EXPECT_EQ(tool.EditLibraryPackage(path, "RES"), 0);
  EXPECT_EQ(dir_.read("work/layout.plb"), before);
  EXPECT_FALSE(hub_peer::IsHeld(path));
  EXPECT_TRUE(EditorGot({"CloseLibrary " + Quoted(path)}));
}

// The disk fills while the edited library is written (the file size
// limit): 10747 with the path, the file as it was, the hold given back and
// no library change told to the schematic editor.
TEST_F(EditPackageOnTheHub, AWriteThatFailsIsShownAndChangesNoFile) {
  kstv::testing::Watchdog dog(120);
  const std::string path = Layout();
  const std::string before = dir_.read("work/layout.plb");
  PackagingTool tool(&window_);
  RenameTo("RES2");
  int written = -1;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(100, [&] { written = tool.EditLibraryPackage(path, "RES"); }));
  EXPECT_EQ(written, 0);
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Error writing package lib: " + path}));
  EXPECT_EQ(dir_.read("work/layout.plb"), before);
  EXPECT_FALSE(hub_peer::IsHeld(path));
  EXPECT_TRUE(EditorGot({"CloseLibrary " + Quoted(path)}));
}

// Held by another program: asked twice, 5 s apart, then 10677; a library
// that does not read: 10746. Neither runs the dialog or changes the file.
TEST_F(EditPackageOnTheHub, AHeldOrUnreadableLibraryIsRefusedWithItsMessage) {
  kstv::testing::Watchdog dog(120);
  const std::string path = Layout();
  const std::string before = dir_.read("work/layout.plb");
  ASSERT_EQ(PeerRequests(peer_, path), "SENT 0");
  {
    PackagingTool tool(&window_);
    KernelSetFakeTime(1767600000);
    const DWORD start = GetTickCount();
    EXPECT_EQ(tool.EditLibraryPackage(path, "RES"), 0);
    EXPECT_EQ(GetTickCount() - start, 5000u);
    KernelClearFakeTime();
  }
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{
                                     "Error|The file is open in another application.  Please close it and retry: " + path}));
  EXPECT_EQ(dir_.read("work/layout.plb"), before);
  EXPECT_TRUE(hub_peer::IsHeld(path)) << "the other program keeps its hold";
  td::ClearMessageBoxLog();
  dir_.write("work/broken.plb", "these are not a library\n");
  const std::string broken = dir_.win("work/broken.plb");
  {
    PackagingTool tool(&window_);
    EXPECT_EQ(tool.EditLibraryPackage(broken, "RES"), 0);
  }
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Error|Error opening package lib: " + broken);
  EXPECT_EQ(dir_.read("work/broken.plb"), "these are not a library\n");
  EXPECT_FALSE(hub_peer::IsHeld(broken));
  EXPECT_TRUE(window_.Done());
}

}  // namespace
