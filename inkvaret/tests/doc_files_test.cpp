// The editor's documents and files, in the test's process (no hub): the
// create question, Save As with the editor's filters and its replace
// question, the open filter remembered for every dialog, Save Copy As,
// failed saves that keep the file that was there, a shortcut opened as
// itself, the reload question for a file changed on disk, and the file
// error table. Expected texts are the editor's strings with %1 filled by
// hand; file bytes are read back from disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "inkvaret/app/resource_ids.h"
#include "inkvaret/tests/editor_program.h"
#include "platform/framework/messages.h"
#include "platform/kernel/files.h"
#include "platform/testing/testdir.h"

namespace {
namespace doc_files_test {

namespace td = kstv::testdriver;
using editor_program::Document;
using editor_program::View;

td::CommonDialogAnswer FileAnswer(const std::string& file, int filterIndex) {
  td::CommonDialogAnswer answer;
  answer.files = {file};
  answer.filterIndex = filterIndex;
  return answer;
}

class EditorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_program::PrepareDesktop(dir_);
    bool started = false;
    app_ = editor_program::StartProgram({}, &started);
    ASSERT_TRUE(started);
  }
  void TearDown() override {
    editor_program::StopProgram(app_);
    td::ClearDialogScripts();
    DesktopReset();
  }

  void TypeText(const char* text) {
    CRichEditCtrl& edit = View(app_)->GetRichEditCtrl();
    edit.SetSel(0, 0);
    edit.ReplaceSel(text);
    Document(app_)->SetModifiedFlag(TRUE);
  }

  // The boxes shown since the last call, as "caption|text".
  std::vector<std::string> TakeBoxes() {
    std::vector<std::string> boxes = td::MessageBoxLog();
    td::ClearMessageBoxLog();
    return boxes;
  }

  kstv::testing::TestDir dir_;
  CInkvaretApp* app_ = nullptr;
};

// A bare name takes the extension of the save filter chosen: Circuit File
// (2) gives netlist.cir; All Files (3) leaves netlist as it is.
TEST_F(EditorFiles, SaveAsAddsTheChosenFiltersExtension) {
  TypeText("* netlist\r\n");
  td::QueueCommonDialogAnswer(FileAnswer(dir_.win("work/netlist"), 2));
  app_->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
  td::RunUntilIdle();
  EXPECT_EQ(dir_.read("work/netlist.cir"), "* netlist\r\n");
  EXPECT_FALSE(dir_.exists("work/netlist"));
  EXPECT_STREQ(Document(app_)->GetPathName().c_str(), dir_.win("work/netlist.cir").c_str());
  EXPECT_EQ(editor_program::Caption(app_), "netlist.cir - Kestrava Text Editor");

  TypeText("more ");
  td::QueueCommonDialogAnswer(FileAnswer(dir_.win("work/netlist"), 3));
  app_->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
  td::RunUntilIdle();
  EXPECT_EQ(dir_.read("work/netlist"), "more * netlist\r\n");
}

// Onto an existing file the editor asks 136; No shows the dialog again,
// whose second answer is taken.
TEST_F(EditorFiles, ReplaceQuestionLoopsBackToTheDialog) {
  dir_.write("work/old.dsl", "old\r\n");
  TypeText("new\r\n");
  td::QueueCommonDialogAnswer(FileAnswer(dir_.win("work/old.dsl"), 1));
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueCommonDialogAnswer(FileAnswer(dir_.win("work/other"), 1));
  TakeBoxes();
  app_->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
  td::RunUntilIdle();
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Inkvaret|" + dir_.win("work/old.dsl") + "\nThis file already exists.\nDo you want to replace it?");
  EXPECT_EQ(dir_.read("work/old.dsl"), "old\r\n");
  EXPECT_EQ(dir_.read("work/other.dsl"), "new\r\n");  // DSL Source File leads the save filters
}

// The filter chosen in an Open dialog leads every later dialog, a save
// dialog's choice does not; Save Copy As keeps the name and the changes.
TEST_F(EditorFiles, OpenFilterLeadsLaterDialogsAndSaveCopyAsKeepsTheDocument) {
  dir_.write("work/amp.cir", "R1 1 0 1k\r\n");
  EXPECT_EQ(app_->m_nOpenFilterIndex, 1);
  td::QueueCommonDialogAnswer(FileAnswer(dir_.win("work/amp.cir"), 2));
  app_->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_OPEN);
  td::RunUntilIdle();
  EXPECT_EQ(app_->m_nOpenFilterIndex, 2);
  ASSERT_STREQ(Document(app_)->GetPathName().c_str(), dir_.win("work/amp.cir").c_str());

  // Save Copy As with the filter left as preselected: 2 of the save table.
  TypeText("* ");
  CString name;
  td::QueueCommonDialogAnswer(FileAnswer(dir_.win("work/copy"), 0));
  EXPECT_TRUE(Document(app_)->DoSave(nullptr, FALSE));
  td::RunUntilIdle();
  EXPECT_EQ(dir_.read("work/copy.cir"), "* R1 1 0 1k\r\n");
  EXPECT_STREQ(Document(app_)->GetPathName().c_str(), dir_.win("work/amp.cir").c_str());
  EXPECT_TRUE(Document(app_)->IsModified());
  EXPECT_EQ(dir_.read("work/amp.cir"), "R1 1 0 1k\r\n");

  // A save dialog's filter is not remembered.
  td::QueueCommonDialogAnswer(FileAnswer(dir_.win("work/third"), 3));
  EXPECT_TRUE(Document(app_)->DoSave(nullptr, FALSE));
  EXPECT_EQ(app_->m_nOpenFilterIndex, 2);
}

// A failed Save As keeps the file of the chosen name when this save did
// not make it: a read-only file (refused even to root by the kernel's
// access test) that the user agreed to replace stays whole, with the
// access message shown. Deleting "the file of the chosen name" after the
// failure would have removed it: its folder is writable.
TEST_F(EditorFiles, FailedSaveAsKeepsTheFileThatWasThere) {
  dir_.write("work/locked.txt", "keep me\r\n");
  ASSERT_EQ(chmod(dir_.host("work/locked.txt").c_str(), 0444), 0);
  TypeText("lost?\r\n");
  td::QueueCommonDialogAnswer(FileAnswer(dir_.win("work/locked.txt"), 3));
  td::QueueMessageBoxAnswer(IDYES);  // replace it
  TakeBoxes();
  EXPECT_FALSE(Document(app_)->DoSave(nullptr, TRUE));
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "Inkvaret|" + dir_.win("work/locked.txt") + " cannot be written: access is denied.");
  EXPECT_TRUE(dir_.exists("work/locked.txt"));
  EXPECT_EQ(dir_.read("work/locked.txt"), "keep me\r\n");
  EXPECT_TRUE(Document(app_)->GetPathName().IsEmpty());
  chmod(dir_.host("work/locked.txt").c_str(), 0644);
}

// A name that does not exist is offered for creation (193); Yes makes an
// empty file and opens it, No leaves the document as it was.
TEST_F(EditorFiles, MissingFileIsOfferedForCreation) {
  const std::string path = dir_.win("work/fresh.dsl");
  td::QueueMessageBoxAnswer(IDNO);
  TakeBoxes();
  EXPECT_EQ(app_->OpenDocumentFile(path.c_str()), nullptr);
  EXPECT_FALSE(dir_.exists("work/fresh.dsl"));
  std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Inkvaret|" + path + "\n\nThis file does not exist.  Do you want to create it?");
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_NE(app_->OpenDocumentFile(path.c_str()), nullptr);
  EXPECT_TRUE(dir_.exists("work/fresh.dsl"));
  EXPECT_EQ(dir_.read("work/fresh.dsl"), "");
  EXPECT_STREQ(Document(app_)->GetPathName().c_str(), path.c_str());

  // A file that cannot be made (its folder is missing) is told through the
  // file error table, and the document stays as it was.
  const std::string lost = dir_.win("work/no-such-folder/new.txt");
  TakeBoxes();
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(app_->OpenDocumentFile(lost.c_str()), nullptr);
  boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "Inkvaret|" + lost + " cannot be opened: the folder or the file name is not valid.");
  EXPECT_STREQ(Document(app_)->GetPathName().c_str(), path.c_str());
}

// The shell's shortcut object cannot be made here: a .LNK file opens as
// the file itself.
TEST_F(EditorFiles, ShortcutOpensAsItself) {
  dir_.write("work/notes.lnk", "shortcut bytes\r\n");
  CString target = "stale";
  EXPECT_FALSE(app_->ResolveShortcut(dir_.win("work/notes.lnk").c_str(), target));
  EXPECT_TRUE(target.IsEmpty());
  ASSERT_NE(app_->OpenDocumentFile(dir_.win("work/notes.lnk").c_str()), nullptr);
  EXPECT_STREQ(Document(app_)->GetPathName().c_str(), dir_.win("work/notes.lnk").c_str());
}

// A file another program rewrote is offered for reloading once after the
// editor is activated; No keeps the text and asks no more until the file
// changes again; Yes reloads it.
TEST_F(EditorFiles, ChangedOnDiskIsOfferedOnce) {
  dir_.write("work/plan.txt", "first\r\n");
  const std::string path = dir_.win("work/plan.txt");
  ASSERT_NE(app_->OpenDocumentFile(path.c_str()), nullptr);
  HWND frame = app_->m_pMainWnd->m_hWnd;
  auto activate = [&] {
    ::SendMessage(frame, WM_ACTIVATE, 1, 0);
    td::RunUntilIdle();
    app_->OnIdle(0);
    td::RunUntilIdle();
  };
  TakeBoxes();
  activate();
  EXPECT_TRUE(TakeBoxes().empty());  // unchanged: nothing asked

  dir_.write("work/plan.txt", "second\r\n");
  KStat st;
  ASSERT_EQ(kstat(path.c_str(), &st), 0);
  ASSERT_EQ(kutime(path.c_str(), st.mtime + 10, st.mtime + 10), 0);  // surely later than the recorded time
  td::QueueMessageBoxAnswer(IDNO);
  activate();
  std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Inkvaret|" + path + "\n\nThis file has changed outside of the editor.  Do you want to reload it?");
  CString text;
  View(app_)->GetRichEditCtrl().GetWindowText(text);
  EXPECT_STREQ(text.c_str(), "first\r\n");
  activate();
  EXPECT_TRUE(TakeBoxes().empty());  // asked once

  ASSERT_EQ(kutime(path.c_str(), st.mtime + 20, st.mtime + 20), 0);
  td::QueueMessageBoxAnswer(IDYES);
  activate();
  EXPECT_EQ(TakeBoxes().size(), 1u);
  View(app_)->GetRichEditCtrl().GetWindowText(text);
  EXPECT_STREQ(text.c_str(), "second\r\n");
}

// A memory file that notes, at every read, whether the busy dialog is on,
// and fails its reads when told to.
class WatchingFile : public CMemFile {
 public:
  WatchingFile(const std::string& bytes, bool fail) : fail_(fail) {
    SetBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  }
  unsigned Read(void* buf, unsigned count) override {
    busyDuringRead.push_back(AfxOleGetMessageFilter()->IsBusyDialogEnabled() != FALSE);
    if (fail_) AfxThrowFileException(CFileException::hardIO, EIO);
    return CMemFile::Read(buf, count);
  }
  std::vector<bool> busyDuringRead;

 private:
  bool fail_;
};

// The text streams in with the busy dialog off; it is on again afterwards,
// also after a read that failed.
TEST_F(EditorFiles, BusyDialogIsOffWhileTheTextStreams) {
  for (bool fail : {false, true}) {
    ASSERT_TRUE(AfxOleGetMessageFilter()->IsBusyDialogEnabled()) << "fail " << fail;
    WatchingFile file("one\r\ntwo\r\n", fail);
    bool thrown = false;
    try {
      CArchive ar(&file, CArchive::load);
      Document(app_)->Serialize(ar);
    } catch (CException* e) {
      thrown = true;
      e->Delete();
    }
    EXPECT_EQ(thrown, fail);
    ASSERT_FALSE(file.busyDuringRead.empty()) << "fail " << fail;
    for (bool on : file.busyDuringRead) EXPECT_FALSE(on) << "fail " << fail;
    EXPECT_TRUE(AfxOleGetMessageFilter()->IsBusyDialogEnabled()) << "fail " << fail;
  }
}

// The boxes of file errors: the message of the cause's row with the path
// for %1, the failed open or save message for a cause outside the table,
// and the class library's own text for an error that is not a file error.
// Expected texts are the editor's and the class library's strings.
TEST_F(EditorFiles, FileErrorBoxes) {
  const std::string p = dir_.win("work/x.txt");
  const struct {
    int cause;
    long osError;
    BOOL saving;
    std::string text;
  } cases[] = {
      {CFileException::tooManyOpenFiles, EMFILE, FALSE,
       "Unable to open " + p + ".  There are too many files already open."},
      {CFileException::accessDenied, EROFS, TRUE,
       "Unable to write to " + p +
           ".\nThe disk is write-protected.\nA file cannot be saved on a write-protected disk."},
      {CFileException::accessDenied, EACCES, TRUE, p + " cannot be written: access is denied."},
      {CFileException::sharingViolation, 0, FALSE,
       "The document " + p + " is in use by another application and cannot be accessed."},
      {CFileException::endOfFile, 0, FALSE, p + " could not be opened."},
      {CFileException::removeCurrentDir, 0, TRUE, p + " could not be saved."},
  };
  TakeBoxes();
  for (const auto& c : cases) {
    CFileException fe(c.cause, c.osError, p.c_str());
    Document(app_)->ReportSaveLoadException(p.c_str(), &fe, c.saving);
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.cause;
    EXPECT_EQ(boxes[0], "Inkvaret|" + c.text) << c.cause;
  }
  CArchiveException ae(CArchiveException::badIndex, p.c_str());
  Document(app_)->ReportSaveLoadException(p.c_str(), &ae, FALSE);
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Inkvaret|" + p + ": the file is not in the expected format.");
}

// The file error table, cause by cause (the table of the editor's file
// errors; osError EROFS is the write-protected medium).
TEST(EditorFileErrors, MessageOfEachCause) {
  const UINT other = 4242;
  const struct {
    int cause;
    long osError;
    BOOL saving;
    UINT id;
  } cases[] = {
      {CFileException::genericException, 0, FALSE, IDS_FW_READ_ERROR},
      {CFileException::invalidFile, 0, TRUE, IDS_FW_WRITE_ERROR},
      {CFileException::badSeek, 0, TRUE, IDS_FW_WRITE_ERROR},
      {CFileException::hardIO, 0, FALSE, IDS_FW_READ_ERROR},
      {CFileException::lockViolation, 0, TRUE, IDS_FW_WRITE_ERROR},
      {CFileException::fileNotFound, 0, FALSE, IDS_FW_INVALID_PATH},
      {CFileException::badPath, 0, TRUE, IDS_FW_INVALID_PATH},
      {CFileException::tooManyOpenFiles, 0, FALSE, IDS_INKVARET_TOO_MANY_FILES},
      {CFileException::accessDenied, EACCES, FALSE, IDS_FW_READ_ACCESS_DENIED},
      {CFileException::accessDenied, EACCES, TRUE, IDS_FW_WRITE_ACCESS_DENIED},
      {CFileException::accessDenied, EROFS, TRUE, IDS_INKVARET_WRITE_PROTECTED},
      {CFileException::directoryFull, 0, TRUE, IDS_INKVARET_DIRECTORY_FULL},
      {CFileException::sharingViolation, 0, FALSE, IDS_INKVARET_SHARING},
      {CFileException::diskFull, 0, TRUE, IDS_FW_DISK_FULL},
      {CFileException::endOfFile, 0, FALSE, other},
      {CFileException::removeCurrentDir, 0, TRUE, other},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CInkvaretDoc::SaveLoadMessageId(c.cause, c.osError, c.saving, other), c.id)
        << c.cause << " " << c.osError << " " << c.saving;
}

}  // namespace doc_files_test
}  // namespace
