// The library set-up and its list editors over a suite ini file of the
// test's own: what is written is read back by Python's configparser (an
// independent reader) or compared byte for byte with cmp.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/dialogs/library_setup_dialogs.h"
#include "board/model/library_lists.h"
#include "common/appenv.h"
#include "common/command_dialogs.h"
#include "common/dlgbase.h"
#include "common/file_choice_record.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace library_setup_dialogs_test {

namespace td = kstv::testdriver;
using Lines = std::vector<std::string>;
using SetupDlg = LibrarySetupDialog;
using PackageList = PackageLibraryListDialog;
using FilesList = LibraryFilesListDialog;

Lines TakeBoxes() {
  Lines texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  td::ClearMessageBoxLog();
  return texts;
}

Lines ListLines(HWND dialog, int id) {
  Lines lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[1024] = "";
    SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}

void Click(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class LibrarySetup : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_libPath.m_value;
    dir_.write("work/libs/std.slb", "x");
    dir_.write("work/libs/std.plb", "x");
    g_libPath.Set(dir_.win("work/libs").c_str());
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
  }
  void TearDown() override {
    g_libPath.Set(saved_.c_str());
    td::ClearMessageBoxAnswers();
  }
  // "key=value" of section as configparser reads the ini file.
  Lines Section(const std::string& section) {
    std::string out;
    const int rc = kstv::testing::RunCapture(
        {kstv::testing::FindTool("python3"), "-c",
         "import configparser,sys\n"
         "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
         "c.optionxform = str\n"
         "c.read(sys.argv[1])\n"
         "if c.has_section(sys.argv[2]):\n"
         "  for k, v in c.items(sys.argv[2]): print(k + '=' + v)\n",
         dir_.host("windows/kstv.ini"), section},
        &out, true);
    EXPECT_EQ(rc, 0) << out;
    Lines lines;
    for (size_t at = 0; at < out.size();) {
      const size_t end = out.find('\n', at);
      lines.push_back(out.substr(at, end - at));
      at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
  }
  // cmp's verdict on the ini file and a copy.
  bool SameAsCopy(const std::string& copy) {
    dir_.write("work/copy.ini", copy);
    std::string out;
    return kstv::testing::RunCapture({kstv::testing::FindTool("cmp"), dir_.host("windows/kstv.ini"),
                                      dir_.host("work/copy.ini")},
                                     &out, true) == 0;
  }
  kstv::testing::TestDir dir_;
  std::string saved_;
};

TEST_F(LibrarySetup, ListsShowTheIniAndReadingStopsAtTheFirstGap) {
  dir_.write("windows/kstv.ini",
             "[PART LIBS]\nLIB1=\"std\" [.slb,.plb]\nLIB2=\"sym\" [.slb]\nLIB3=\"pk\"  [,.plb]\nLIB5=\"late\" [.slb,.plb]\n"
             "[TRAZELON FOOTPRINTS]\nLIB1=\"a.flb\"\nLIB3=\"c.flb\"\n[TRAZELON PADSTACKS]\nLIB1=pads.psl\n");
  LibrarySetupDialog dialog;
  Lines packages, footprints;
  std::string path, padstacks;
  td::QueueDialogScript([&](HWND hwnd) {
    packages = ListLines(hwnd, SetupDlg::kPackageListId);
    footprints = ListLines(hwnd, SetupDlg::kFootprintListId);
    char text[1024] = "";
    GetDlgItemText(hwnd, SetupDlg::kLibraryPathId, text, sizeof text);
    path = text;
    GetDlgItemText(hwnd, SetupDlg::kPadstackId, text, sizeof text);
    padstacks = text;
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  // A symbol-only entry has no package line; LIB5 lies beyond the gap.
  EXPECT_EQ(packages, (Lines{"std.plb", "pk.plb"}));
  EXPECT_EQ(footprints, Lines{"a.flb"});
  EXPECT_EQ(path, dir_.win("work/libs"));
  EXPECT_EQ(padstacks, "pads.psl");
}

TEST_F(LibrarySetup, RemovingAFootprintLibraryRewritesTheKeysAndDeletesTheLast) {
  dir_.write("windows/kstv.ini", "[TRAZELON FOOTPRINTS]\nLIB1=\"a.flb\"\nLIB2=\"b.flb\"\nLIB3=\"c.flb\"\n");
  LibrarySetupDialog dialog;
  Lines shown;
  // The files list: the last library deleted, then OK.
  td::QueueDialogScript([&](HWND hwnd) {
    Click(hwnd, SetupDlg::kSetupFootprintsId);
    shown = ListLines(hwnd, SetupDlg::kFootprintListId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  td::QueueDialogScript([&](HWND hwnd) {
    SendDlgItemMessage(hwnd, FilesList::kListId, LB_SETCURSEL, 2, 0);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(FilesList::kListId, LBN_SELCHANGE), 0);
    Click(hwnd, FilesList::kDeleteId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_TRUE(dialog.FootprintsChanged());
  EXPECT_EQ(shown, (Lines{"a.flb", "b.flb"}));
  // One pair of quotes is the file's own, one the ini reader takes away.
  EXPECT_EQ(Section("TRAZELON FOOTPRINTS"), (Lines{"LIB1=\"\"a.flb\"\"", "LIB2=\"\"b.flb\"\""}));
  EXPECT_EQ(TakeBoxes(), Lines{});
}

TEST_F(LibrarySetup, PathOverWhatTheSettingKeepsIsRefusedAndNothingWritten) {
  const std::string ini = "[KESTRAVA]\nLIBPATH=old\n[TRAZELON PADSTACKS]\nLIB1=pads.psl\n";
  struct Case {
    size_t length;
    bool kept;
  } cases[] = {{511, true}, {512, false}, {900, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    dir_.write("windows/kstv.ini", ini);
    const std::string path(c.length, 'p');
    LibrarySetupDialog dialog;
    Lines boxes;
    td::QueueDialogScript([&](HWND hwnd) {
      SetDlgItemText(hwnd, SetupDlg::kLibraryPathId, path.c_str());
      SetDlgItemText(hwnd, SetupDlg::kPadstackId, "other.psl");
      SendMessage(hwnd, WM_COMMAND, IDOK, 0);
      boxes = TakeBoxes();
      PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    const int result = dialog.DoModal(nullptr);
    if (c.kept) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(boxes, Lines{});
      EXPECT_EQ(std::string(g_libPath.m_value), path);
      EXPECT_EQ(Section("KESTRAVA"), Lines{"LIBPATH=\"" + path + "\""});
      EXPECT_EQ(Section("TRAZELON PADSTACKS"), Lines{"LIB1=other.psl"});
    } else {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(boxes, Lines{"Path is too long."});
      EXPECT_TRUE(SameAsCopy(ini));
    }
    g_libPath.Set(dir_.win("work/libs").c_str());
  }
}

TEST_F(LibrarySetup, OkWithoutChangesRewritesOnlyThePadstackKey) {
  const std::string before =
      "[KESTRAVA]\nLIBPATH=" + dir_.win("work/libs") +
      "\n[PART LIBS]\nLIB1=\"std\"   [ .slb , .plb ]\n[TRAZELON FOOTPRINTS]\nLIB1=a.flb\nLIB2=\n[TRAZELON PADSTACKS]\nLIB1=pads.psl\n";
  dir_.write("windows/kstv.ini", before);
  LibrarySetupDialog dialog;
  td::QueueDialogScript([&](HWND hwnd) {
    SetDlgItemText(hwnd, SetupDlg::kPadstackId, "new.psl");
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  std::string after = before;
  after.replace(after.find("pads.psl"), 8, "new.psl");
  EXPECT_TRUE(SameAsCopy(after)) << dir_.read("windows/kstv.ini");
}

// Entries longer than any fixed buffer come back whole: the package list
// changed (its editor ended with OK) rewrites them, the padstack key is
// rewritten on every OK. Expected: the ini's own texts, untouched.
TEST_F(LibrarySetup, OverlongEntriesAreWrittenBackWhole) {
  const std::string package = "\"" + std::string(9000, 'p') + "\"  [.slb,.plb]";
  const std::string padstack = std::string(2000, 's') + ".psl";
  dir_.write("windows/kstv.ini", "[PART LIBS]\nLIB1=" + package + "\nLIB2=\"std\"  [.slb,.plb]\n[TRAZELON PADSTACKS]\nLIB1=" +
                                     padstack + "\n");
  LibrarySetupDialog dialog;
  td::QueueDialogScript([&](HWND hwnd) {
    Click(hwnd, SetupDlg::kSetupPackagesId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  td::QueueDialogScript([&](HWND hwnd) { PostMessage(hwnd, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_TRUE(dialog.PackagesChanged());
  EXPECT_EQ(Section("PART LIBS"), (Lines{"LIB1=" + package, "LIB2=\"std\"  [.slb,.plb]"}));
  EXPECT_EQ(Section("TRAZELON PADSTACKS"), Lines{"LIB1=" + padstack});
  EXPECT_EQ(TakeBoxes(), Lines{});
}

TEST_F(LibrarySetup, PackageListAddsChecksFilesAndRefusesDuplicates) {
  dir_.write("windows/kstv.ini", "[PART LIBS]\nLIB1=\"std\"  [\".slb\",\".plb\"]\n");
  LibrarySetupDialog dialog;
  Lines boxes[3], shown;
  td::QueueDialogScript([&](HWND hwnd) {
    Click(hwnd, SetupDlg::kSetupPackagesId);
    shown = ListLines(hwnd, SetupDlg::kPackageListId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  const std::string missing = dir_.win("work/elsewhere/gone");
  td::QueueDialogScript([&](HWND hwnd) {
    // A library named by its path whose symbol file is not there.
    SetDlgItemText(hwnd, PackageList::kNameId, missing.c_str());
    Click(hwnd, PackageList::kAddId);
    boxes[0] = TakeBoxes();
    // The same library again: OK refuses the pair.
    SetDlgItemText(hwnd, PackageList::kNameId, "std");
    Click(hwnd, PackageList::kAddId);
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    boxes[1] = TakeBoxes();
    // One deleted; a name typed (no kinds: no file to find) and not added, No: the dialog ends without it.
    SendDlgItemMessage(hwnd, PackageList::kListId, LB_SETCURSEL, 0, 0);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(PackageList::kListId, LBN_SELCHANGE), 0);
    Click(hwnd, PackageList::kDeleteId);
    SetDlgItemText(hwnd, PackageList::kNameId, "other");
    SendDlgItemMessage(hwnd, PackageList::kSymbolId, BM_CLICK, 0, 0);
    SendDlgItemMessage(hwnd, PackageList::kPackageId, BM_CLICK, 0, 0);
    td::QueueMessageBoxAnswer(IDNO);
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    boxes[2] = TakeBoxes();
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(boxes[0], Lines{"File was not found in the lib path: " + missing + ".slb"});
  EXPECT_EQ(boxes[1], Lines{"Duplicate library name\"std\"  [\".slb\",\".plb\"]"});
  EXPECT_EQ(boxes[2], Lines{"Add library to list before exiting?"});
  // Left: the one added from the fields, both kinds ticked by default.
  EXPECT_EQ(shown, Lines{"std.plb"});
  EXPECT_EQ(Section("PART LIBS"), Lines{"LIB1=\"std\"  [\".slb\",\".plb\"]"});
}

TEST_F(LibrarySetup, EntriesFormatAndSplit) {
  struct Case {
    const char *name, *symbol, *package, *entry;
  } cases[] = {
      {"std", ".slb", ".plb", "\"std\"  [\".slb\",\".plb\"]"},
      {"std", ".slb", "", "\"std\"  [\".slb\"]"},
      {"std", "", ".plb", "\"std\"  [,\".plb\"]"},
      {"std", "", "", "std"},
      // A bracket typed into the name and a comma typed into an extension
      // stay inside their quotes.
      {"a [b", ".slb", ".plb", "\"a [b\"  [\".slb\",\".plb\"]"},
      {"std", ".s,x", ".plb", "\"std\"  [\".s,x\",\".plb\"]"},
      {"std", ".s,", "", "\"std\"  [\".s,\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(FormatLibraryEntry(c.name, c.symbol, c.package), c.entry);
    const LibraryEntryParts parts = SplitLibraryEntry(c.entry);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.symbol, c.symbol);
    EXPECT_EQ(parts.package, c.package);
  }
  EXPECT_TRUE(SameLibraryEntry("\"std\"  [.slb,.plb]", "std [ .slb , .plb ]"));
  EXPECT_FALSE(SameLibraryEntry("std [.slb,.plb]", "std [.slb]"));
}

// The set-up's package list and the libraries the board editor loads come
// from one reading of the entries: each line shown is a library file that
// loads, and a malformed entry shows nothing and is never opened under a
// cut name. Expected lines worked out by hand: the name followed by the
// one piece after the last comma outside double quotes.
TEST_F(LibrarySetup, ThePackageListShowsWhatTheLibrariesLoadFrom) {
  std::string library;
  if (FILE* f = std::fopen((kstv::testing::SourceDir() + "/examples/libraries/packages.plb").c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) library.append(buffer, n);
    std::fclose(f);
  }
  ASSERT_FALSE(library.empty());
  for (const char* file : {"std.plb", "a.plb", "my lib.plb", "pk.plb"})
    dir_.write(std::string("work/libs/") + file, library);
  const std::string tooLong = "\"" + std::string(600, 'n') + "\" [.slb,.plb]";
  dir_.write("windows/kstv.ini",
             "[PART LIBS]\n"
             "LIB1=\"std\" [.slb,.plb]\n"
             "LIB2=x [\".s,\".p\"]\n"           // a double quote left open
             "LIB3=\"std  [.slb,.plb]\n"
             "LIB4=std\" [.slb,.plb]\n"
             "LIB5=std  [.slb,.plb\n"            // a "[" never closed
             "LIB6=a [.x,.y,.plb]\n"             // the last kind
             "LIB7=\"my lib\"  [\".s,x\",\".plb\"]\n"  // a comma inside quotes
             "LIB8=\"sym\" [.slb]\n"              // a symbol library only
             "LIB9=std\n"
             "LIB10=" + tooLong + "\n"
             "LIB11=\"pk\"  [,.plb]\n");
  LibrarySetupDialog dialog;
  Lines packages;
  td::QueueDialogScript([&](HWND hwnd) {
    packages = ListLines(hwnd, SetupDlg::kPackageListId);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(packages, (Lines{"std.plb", "a.plb", "my lib.plb", "pk.plb"}));

  // The loader: the same four, none failing (a cut name would have been
  // looked for and not found), except the entry too long to read, which is
  // reported as before.
  PCBLibraryLists::ReleaseSharedLibraries();
  {
    PCBLibraryLists lists;
    EXPECT_EQ(lists.LoadPackageLibraries(nullptr), 1);
    CPackageLibraryRegistry* list = PCBLibraryLists::PackageLibraries();
    Lines loaded;
    for (int i = 0; i < list->GetCount(); ++i)
      loaded.emplace_back(static_cast<const char*>(list->GetAt(i)->GetFileName()));
    EXPECT_EQ(loaded, (Lines{"std.plb", "a.plb", "my lib.plb", "pk.plb"}));
  }
  PCBLibraryLists::ReleaseSharedLibraries();
}

TEST_F(LibrarySetup, FilesListAsksToAddATypedNameYesAddsAndStays) {
  std::vector<std::string> files{"a.flb"};
  FilesList dialog(&files, 8, 31784, "Footprint Library", "Setup Footprint Libraries", nullptr);
  Lines boxes[2], lines;
  int stayed = 0;
  td::QueueDialogScript([&](HWND hwnd) {
    SetDlgItemText(hwnd, FilesList::kTextId, "new.flb");
    td::QueueMessageBoxAnswer(IDYES);
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    stayed = IsWindow(hwnd) ? 1 : 0;
    boxes[0] = TakeBoxes();
    lines = ListLines(hwnd, FilesList::kListId);
    // The field is empty after the add: the second OK ends the dialog.
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    boxes[1] = TakeBoxes();
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(stayed, 1);
  EXPECT_EQ(boxes[0], Lines{"Add file name?"});
  EXPECT_EQ(boxes[1], Lines{});
  EXPECT_EQ(lines, (Lines{"a.flb", "new.flb", ""}));
  EXPECT_EQ(files, (Lines{"a.flb", "new.flb"}));
}

// The file dialog: where it started, and the answer ("" cancels).
class FileDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char*, CDialogRecord* r) override {
    auto* record = static_cast<CFileChoiceRecord*>(r);
    char now[1024] = "";
    GetCurrentDirectory(sizeof now, now);
    seen.push_back(std::to_string(record->kind) + " " + std::to_string(record->titleId) + " " + now);
    if (answer.empty()) return IDCANCEL;
    record->path = answer;
    return IDOK;
  }
  std::string answer;
  Lines seen;
};

TEST_F(LibrarySetup, PackageBrowseStartsInTheFirstLibraryDirectoryAndRestoresTheOld) {
  dir_.write("windows/kstv.ini", "");
  FileDialogs files;
  PackageList dialog({}, &files);
  ASSERT_TRUE(SetCurrentDirectory(dir_.win("work").c_str()));
  Lines shown, cwd;
  td::QueueDialogScript([&](HWND hwnd) {
    for (const std::string& answer : {dir_.win("work/libs/std.plb"), std::string()}) {
      files.answer = answer;
      Click(hwnd, PackageList::kBrowseId);
      char text[1024] = "";
      GetDlgItemText(hwnd, PackageList::kNameId, text, sizeof text);
      shown.push_back(text);
      GetCurrentDirectory(sizeof text, text);
      cwd.push_back(text);
    }
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(files.seen, Lines(2, "17 32259 " + dir_.win("work/libs")));
  // Cancelled: the field as it was.
  EXPECT_EQ(shown, Lines(2, dir_.win("work/libs/std")));
  EXPECT_EQ(cwd, Lines(2, dir_.win("work")));
}

// With LIBPATH empty the file dialog starts where the program is; the full
// path chosen goes into the field, a cancel leaves field and directory.
TEST_F(LibrarySetup, FilesBrowseWithoutLibPathStartsInTheWorkingDirectory) {
  dir_.write("windows/kstv.ini", "");
  g_libPath.Set("");
  FileDialogs files;
  std::vector<std::string> texts;
  FilesList dialog(&texts, 8, 31784, "Footprint Library", "Setup Footprint Libraries", &files);
  ASSERT_TRUE(SetCurrentDirectory(dir_.win("work").c_str()));
  Lines shown, cwd;
  td::QueueDialogScript([&](HWND hwnd) {
    for (const std::string& answer : {dir_.win("work/libs/a.flb"), std::string()}) {
      files.answer = answer;
      Click(hwnd, FilesList::kBrowseId);
      char text[1024] = "";
      GetDlgItemText(hwnd, FilesList::kTextId, text, sizeof text);
      shown.push_back(text);
      GetCurrentDirectory(sizeof text, text);
      cwd.push_back(text);
    }
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(files.seen, Lines(2, "8 31784 " + dir_.win("work")));
  EXPECT_EQ(shown, Lines(2, dir_.win("work/libs/a.flb")));
  EXPECT_EQ(cwd, Lines(2, dir_.win("work")));
  EXPECT_EQ(TakeBoxes(), Lines{});
}

}  // namespace library_setup_dialogs_test
