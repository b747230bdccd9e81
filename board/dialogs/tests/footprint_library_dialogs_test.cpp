// The footprint editor's export and remove dialogs over a copy of the
// example footprint library (examples/libraries/footprints_board.flb, whose
// index lines name DIP14, DIP4 and AXIAL in that order).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/dialogs/footprint_library_dialogs.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "common/appenv.h"
#include "common/dlgbase.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"

namespace footprint_library_dialogs_test {

namespace td = kstv::testdriver;
using Lines = std::vector<std::string>;

// Binary mode keeps the line endings as they are in the example, so the copy matches it byte for
// byte. A file that cannot be opened gives an empty string here, not an error.
std::string ExampleLibrary() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Keeps the part of each log entry after its first '|'. An entry without one is kept whole,
// because npos + 1 wraps to 0. Clearing the log means each call returns only the boxes shown since
// the last one, so a test can tie a box to the step that raised it.
Lines TakeBoxes() {
  Lines texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  td::ClearMessageBoxLog();
  return texts;
}

// Text beyond 1023 characters would be cut, and a control that does not exist reads the same as an
// empty one.
std::string Field(HWND dialog, int id) {
  char text[1024] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// LB_GETTEXT takes no buffer size, so a line must fit in 255 characters plus the terminator. If
// the list is missing, the count is not positive and the result is empty.
Lines ListLines(HWND dialog, int id) {
  Lines lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}

// LB_SETCURSEL changes the selection without notifying the parent, so the LBN_SELCHANGE that a
// user's click would cause is sent by hand. Without it the dialog would not learn of the new line.
void SelectLine(HWND dialog, int id, int line) {
  SendDlgItemMessage(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
}

Lines IndexNames(CLibraryFile& library) {
  Lines names;
  CLibIndexPos pos;
  // pos carries the place in the index from GetFirst to each GetNext, so the index must not change
  // during the walk.
  for (CLibEntry* e = library.GetIndex()->GetFirst(&pos); e != nullptr; e = library.GetIndex()->GetNext(&pos))
    names.emplace_back(e->name);
  return names;
}

// gtest builds a new fixture for each test, so the tests can rename, remove and save without
// touching the example or each other.
class FootprintLibraryDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("work/lib.flb", ExampleLibrary());
    // A failed ASSERT in SetUp makes gtest skip the test body, so no dialog opens over a library
    // that was not read.
    ASSERT_EQ(library_.Read(CPathName(dir_.win("work/lib.flb").c_str())), 0);
    td::ClearMessageBoxLog();
  }
  kstv::testing::TestDir dir_;
  FPLibrary library_;
  PCBDesign design_;
};

TEST_F(FootprintLibraryDialogs, ExportProposesTheFileNameAndWritesTheFootprint) {
  // The rename happens in memory before the dialog fills its list. The '/' cannot stand in a file
  // name, so the proposal has to differ from the name: SO-8/W gives SO-8_W.fpd.
  library_.GetIndex()->FindEntry("DIP4")->SetName("SO-8/W", library_.names);
  ASSERT_TRUE(SetCurrentDirectory(dir_.win("work").c_str()));
  FootprintExportDialog dialog(&library_, &design_);
  Lines lines, boxes;
  std::string directory, name, file, progress, after;
  // The script is queued first because DoModal does not return until the dialog ends. It only
  // collects values; the checks follow once the dialog has closed.
  td::QueueDialogScript([&](HWND hwnd) {
    lines = ListLines(hwnd, FootprintExportDialog::kListId);
    directory = Field(hwnd, FootprintExportDialog::kDirectoryId);
    // An empty name is refused; the dialog stays.
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    boxes = TakeBoxes();
    SelectLine(hwnd, FootprintExportDialog::kListId, 1);
    name = Field(hwnd, FootprintExportDialog::kNameId);
    file = Field(hwnd, FootprintExportDialog::kFileId);
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    progress = Field(hwnd, FootprintExportDialog::kProgressId);
    after = Field(hwnd, FootprintExportDialog::kNameId) + "|" + Field(hwnd, FootprintExportDialog::kFileId);
    // Posted, not sent, so the dialog handles the cancel from its message queue after the script
    // has returned.
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(lines, (Lines{"DIP14", "SO-8/W", "AXIAL"}));
  EXPECT_EQ(directory, dir_.win("work"));
  EXPECT_EQ(boxes, Lines{"Bad format for footprint name: "});
  EXPECT_EQ(name, "SO-8/W");
  EXPECT_EQ(file, "SO-8_W.fpd");
  EXPECT_EQ(progress, "...done");
  // Just the separator: a successful export empties both the name and the file field.
  EXPECT_EQ(after, "|");
  EXPECT_EQ(TakeBoxes(), Lines{});
  // The file holds the footprint's record: the import's own first line.
  const std::string written = dir_.read("work/SO-8_W.fpd");
  EXPECT_EQ(written.rfind("*footprint", 0), 0u) << written.substr(0, 80);
}

TEST_F(FootprintLibraryDialogs, ExportRefusesAnUnknownNameAndAnOverlongPath) {
  ASSERT_TRUE(SetCurrentDirectory(dir_.win("work").c_str()));
  FootprintExportDialog dialog(&library_, &design_);
  // 300 characters: more than the system's 260 for a path.
  const std::string longPath = dir_.win("work/") + std::string(300, 'x') + ".fpd";
  Lines boxes[2];
  std::string progress;
  td::QueueDialogScript([&](HWND hwnd) {
    SetDlgItemText(hwnd, FootprintExportDialog::kNameId, "NOPE");
    SetDlgItemText(hwnd, FootprintExportDialog::kFileId, "nope.fpd");
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    boxes[0] = TakeBoxes();
    // DIP4 is in the library, so this second refusal can come only from the path.
    SetDlgItemText(hwnd, FootprintExportDialog::kNameId, "DIP4");
    SetDlgItemText(hwnd, FootprintExportDialog::kFileId, longPath.c_str());
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    boxes[1] = TakeBoxes();
    progress = Field(hwnd, FootprintExportDialog::kProgressId);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(boxes[0], Lines{"Part not foundNOPE"});
  EXPECT_EQ(boxes[1], Lines{"Path and file name are to long: " + longPath});
  // Neither attempt got as far as the "...done" of a finished export.
  EXPECT_EQ(progress, "");
  EXPECT_FALSE(dir_.exists("work/nope.fpd"));
}

TEST_F(FootprintLibraryDialogs, RemovingTheLastFootprintSelectsTheOneBefore) {
  FootprintRemoveDialog dialog(&library_);
  Lines lines[3];
  std::string first, shown[2];
  td::QueueDialogScript([&](HWND hwnd) {
    // Read before anything is selected, so it shows that the dialog opens with the first line's
    // name filled in.
    first = Field(hwnd, FootprintRemoveDialog::kNameId);
    SelectLine(hwnd, FootprintRemoveDialog::kListId, 2);
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    lines[0] = ListLines(hwnd, FootprintRemoveDialog::kListId);
    shown[0] = Field(hwnd, FootprintRemoveDialog::kNameId);
    // A name the library does not hold changes nothing.
    SetDlgItemText(hwnd, FootprintRemoveDialog::kNameId, "NOPE");
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    lines[1] = ListLines(hwnd, FootprintRemoveDialog::kListId);
    // A typed name whose line is not the one selected.
    SetDlgItemText(hwnd, FootprintRemoveDialog::kNameId, "dip14");
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    lines[2] = ListLines(hwnd, FootprintRemoveDialog::kListId);
    shown[1] = Field(hwnd, FootprintRemoveDialog::kNameId);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(first, "DIP14");
  EXPECT_EQ(lines[0], (Lines{"DIP14", "DIP4"}));
  EXPECT_EQ(shown[0], "DIP4");
  EXPECT_EQ(lines[1], (Lines{"DIP14", "DIP4"}));
  // The typed "dip14" removed DIP14, so the lookup ignores case.
  EXPECT_EQ(lines[2], Lines{"DIP4"});
  EXPECT_EQ(shown[1], "DIP4");
  EXPECT_EQ(library_.state, CLibraryFile::kOwnBodies);
  // Saved and read back, the library holds what the list showed.
  ASSERT_EQ(library_.Save(), 0);
  FPLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(dir_.win("work/lib.flb").c_str())), 0);
  EXPECT_EQ(IndexNames(reread), Lines{"DIP4"});
  // No box was taken since SetUp, so this covers the whole test: unlike the export dialog, this
  // one ignores the unknown name NOPE silently.
  EXPECT_EQ(TakeBoxes(), Lines{});
}

// After the first line is removed the index keeps that slot (marked
// removed); a name typed afterwards must still map to its line in the list.
TEST_F(FootprintLibraryDialogs, ATypedNameAfterARemovalFindsItsLine) {
  FootprintRemoveDialog dialog(&library_);
  Lines lines[2];
  std::string shown[2];
  td::QueueDialogScript([&](HWND hwnd) {
    SelectLine(hwnd, FootprintRemoveDialog::kListId, 0);
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    lines[0] = ListLines(hwnd, FootprintRemoveDialog::kListId);
    shown[0] = Field(hwnd, FootprintRemoveDialog::kNameId);
    // AXIAL is now line 1, the last: its removal leaves line 0 shown.
    SetDlgItemText(hwnd, FootprintRemoveDialog::kNameId, "axial");
    SendMessage(hwnd, WM_COMMAND, IDOK, 0);
    lines[1] = ListLines(hwnd, FootprintRemoveDialog::kListId);
    shown[1] = Field(hwnd, FootprintRemoveDialog::kNameId);
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(lines[0], (Lines{"DIP4", "AXIAL"}));
  EXPECT_EQ(shown[0], "DIP4");
  EXPECT_EQ(lines[1], Lines{"DIP4"});
  EXPECT_EQ(shown[1], "DIP4");
}

}  // namespace footprint_library_dialogs_test
