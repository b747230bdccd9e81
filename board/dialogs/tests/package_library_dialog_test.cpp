// The package library command's panel over a copy of
// examples/libraries/packages.plb (index: DUAL2, NAND2B, GATES7, DIP14PKG),
// with a stand-in command that records what the buttons ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/dialogs/package_library_dialog.h"
#include "common/command_dialogs.h"
#include "common/frame_printer.h"
#include "common/printer_info.h"
#include "common/dlgbase.h"
#include "common/file_choice_record.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/framework/app.h"
#include "platform/testing/tools.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"

namespace package_library_dialog_test {

namespace td = kstv::testdriver;
using Lines = std::vector<std::string>;
using D = PackageLibraryDialog;

// Binary mode keeps the library's bytes unchanged for the copy. If the file cannot be opened the
// result is an empty string.
std::string Fixture() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/packages.plb", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every button request is noted as a verb and, where there is one, the package name, so a test can
// compare the whole sequence. The library belongs to the fixture.
class Command : public PackageLibraryOperations {
 public:
  CPackageLibrary* OpenPackageLibrary() override { return library; }
  void EditPackage(const char* name) override { calls.push_back(std::string("edit ") + name); }
  void DeletePackage(const char* name) override {
    calls.push_back(std::string("delete ") + name);
    // Unlike the other requests, this one really changes the library, because the test of deletion
    // expects the panel to select among the entries that remain.
    library->RemoveEntry(name);
  }
  void ExportPackage(const char* name) override { calls.push_back(std::string("export ") + name); }
  void NewPackage() override { calls.push_back("new"); }
  void ImportPackage() override { calls.push_back("import"); }
  void CopyPackage() override { calls.push_back("copy"); }
  CPackageLibrary* library = nullptr;
  Lines calls;
};

class FileDialogs : public CCommandDialogs {
 public:
  // The proposed path is noted before the answer is looked at, so a cancelled request is counted
  // too. An empty answer means Cancel. The cast is unchecked and holds only for requests that pass
  // a CFileChoiceRecord.
  int RunDialog(const char*, CDialogRecord* r) override {
    auto* record = static_cast<CFileChoiceRecord*>(r);
    proposals.push_back(record->path);
    if (answer.empty()) return IDCANCEL;
    record->path = answer;
    return IDOK;
  }
  std::string answer;
  Lines proposals;
};

std::string Field(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// This sends only the notification and leaves the button's mark as it is. The tests use BM_CLICK
// where an option must really become chosen.
void Click(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class PackageLibraryPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("work/packages.plb", Fixture());
    // A failed assertion here keeps the test body from running on a library that was not read.
    ASSERT_EQ(library_.Read(CPathName(dir_.win("work/packages.plb").c_str())), 0);
    command_.library = &library_;
  }
  // Declared first and so destroyed last, after the library that was read from it.
  kstv::testing::TestDir dir_;
  CPackageLibrary library_;
  Command command_;
  FileDialogs files_;
};

TEST_F(PackageLibraryPanel, ButtonsActOnTheFirstWordAndDeletingTheLastSelectsTheNewLast) {
  D dialog(&command_, &files_);
  std::string title, first, afterDelete;
  td::QueueDialogScript([&](HWND hwnd) {
    char text[128] = "";
    GetWindowText(hwnd, text, sizeof text);
    title = text;
    first = Field(hwnd, D::kNameId);
    SetDlgItemText(hwnd, D::kNameId, "GATES7 and more words");
    Click(hwnd, D::kEditId);
    // Each button shows the selected line again: Export acts on it.
    Click(hwnd, D::kExportId);
    // LB_SETCURSEL does not notify the dialog, so the selection change is sent by hand. Index 3 is
    // the fourth entry, DIP14PKG.
    SendDlgItemMessage(hwnd, D::kListId, LB_SETCURSEL, 3, 0);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(D::kListId, LBN_SELCHANGE), 0);
    Click(hwnd, D::kDeleteId);
    // Three entries are left, so the line that was at index 3 is gone and the selection falls back
    // to index 2, GATES7.
    afterDelete = Field(hwnd, D::kNameId);
    SetDlgItemText(hwnd, D::kNameId, "");
    // With an empty name Edit must ask for nothing: the expected calls go from the deletion
    // straight to "new".
    Click(hwnd, D::kEditId);
    Click(hwnd, D::kNewId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(title, "packages.plb");
  EXPECT_EQ(first, "DUAL2");
  EXPECT_EQ(afterDelete, "GATES7");
  EXPECT_EQ(command_.calls, (Lines{"edit GATES7", "export DUAL2", "delete DIP14PKG", "new"}));
}

TEST_F(PackageLibraryPanel, PrintToFileWritesTheHeaderAndEveryDefinitionBetweenFormFeeds) {
  // Three packages remain, which gives the two form feeds counted below.
  library_.RemoveEntry("DIP14PKG");
  files_.answer = dir_.win("work/listing.pdf");
  D dialog(&command_, &files_);
  td::QueueDialogScript([&](HWND hwnd) {
    SendDlgItemMessage(hwnd, D::kEntireLibraryId, BM_CLICK, 0, 0);
    SendDlgItemMessage(hwnd, D::kToFileId, BM_CLICK, 0, 0);
    Click(hwnd, D::kPrintId);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  // The proposal is the library's own path with its extension changed to pdf. The test then
  // answers with another name.
  EXPECT_EQ(files_.proposals, Lines{dir_.win("work/packages.pdf")});
  const std::string listing = dir_.read("work/listing.pdf");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The rest of the header line is left unchecked.
  EXPECT_EQ(listing.rfind("** Package Definition(s)\n** written by Trazelon on ", 0), 0u) << listing;
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\f'), 2);
  // Each package's own report, in index order, after the header's two lines.
  std::string expected;
  for (const char* name : {"DUAL2", "NAND2B", "GATES7"}) {
    CPackageDef* package = nullptr;
    int loadedNow = 0;
    library_.GetPackage(name, &package, &loadedNow);
    ASSERT_NE(package, nullptr) << name;
    {
      // The inner block ends the life of out before the report is read back, and the same file is
      // written anew for each package.
      CManagedFile out(CPathName(dir_.win("work/one.txt").c_str()), "w");
      ASSERT_EQ(package->WriteReport(&out), 0);
    }
    // The separator goes between reports only, so there is none before the first or after the
    // last.
    if (!expected.empty()) expected += "\f";
    expected += dir_.read("work/one.txt");
  }
  // Each search finds the end of a header line, and the last + 1 steps to the first character of
  // the body.
  const size_t body = listing.find('\n', listing.find('\n') + 1) + 1;
  EXPECT_EQ(listing.substr(body), expected);
}

TEST_F(PackageLibraryPanel, ALibraryWithoutPackagesDisablesTheNameAndACancelledFileWritesNothing) {
  // The library is emptied before the dialog is run, so the panel opens without a package to
  // select.
  for (const char* name : {"DUAL2", "NAND2B", "GATES7", "DIP14PKG"}) library_.RemoveEntry(name);
  D dialog(&command_, &files_);
  bool enabled = true;
  td::QueueDialogScript([&](HWND hwnd) {
    enabled = IsWindowEnabled(GetDlgItem(hwnd, D::kNameId)) != FALSE;
    Click(hwnd, D::kEditId);
    Click(hwnd, D::kDeleteId);
    SendDlgItemMessage(hwnd, D::kToFileId, BM_CLICK, 0, 0);
    Click(hwnd, D::kPrintId);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(command_.calls, Lines{});
  // Print still asks for a file when there are no packages. The empty answer cancels it, so the
  // proposed file must not appear.
  EXPECT_EQ(files_.proposals.size(), 1u);
  EXPECT_FALSE(dir_.exists("work/packages.pdf"));
}

// Print to the printer: the listing reaches the application's (virtual
// PDF) printer, where pdftotext finds a package's name, and the temporary
// listing is gone afterwards.
TEST_F(PackageLibraryPanel, PrintToThePrinterLeavesNoTemporaryFile) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  // These placeholder files are there so that the print and tmp directories exist before they are
  // used.
  dir_.write("print/.keep", "");
  dir_.write("tmp/.keep", "");
  setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
  CWinApp app("Tornvik");
  // The source of printer defaults is shared by the process, so the previous one is kept and put
  // back once the dialog has ended. The environment variable is removed for the same reason.
  const PrinterDefaultsSource previous = SetPrinterDefaultsSource(FramePrinterDefaults);
  D dialog(&command_, &files_);
  td::QueueDialogScript([&](HWND hwnd) {
    SendDlgItemMessage(hwnd, D::kEntireLibraryId, BM_CLICK, 0, 0);
    Click(hwnd, D::kPrintId);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  SetPrinterDefaultsSource(previous);
  unsetenv("KSTV_PRINT_DIR");
  std::string text;
  // The "-" makes pdftotext write to its standard output, which is captured into text.
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("pdftotext"), dir_.host("print/Kestrava Text File.pdf"), "-"}, &text), 0);
  for (const char* name : {"DUAL2", "GATES7", "DIP14PKG"}) EXPECT_NE(text.find(name), std::string::npos) << name;
  std::string left;
  // The -A option lists hidden names too. Both the temporary directory and the library's own are
  // searched, and neither packages.plb nor .keep contains ".pdf", so a match means a listing
  // stayed behind.
  kstv::testing::RunCapture({"/bin/sh", "-c", "ls -A '" + dir_.host("tmp") + "' '" + dir_.host("work") + "'"}, &left, true);
  EXPECT_EQ(left.find(".pdf"), std::string::npos) << left;
}

}  // namespace package_library_dialog_test
