// A document's life in a running framework program: the save question on
// close, saving with the cause of a failure shown, opening failures that
// leave no window, the recent file list in the profile, profile defaults.
#include <sys/stat.h>

#include "platform/framework/tests/fixture.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/tools.h"

namespace {
namespace lifecycle_test {

using kstv::fwtest::FrameworkTest;
namespace fw = kstv::fwtest;
namespace td = kstv::testdriver;

class Lifecycle : public FrameworkTest {
 protected:
  // Opens one.not, changes it and asks its frame to close with the answer queued.
  fw::NoteDoc* EditAndClose(int answer) {
    dir.write("work/one.not", NoteBytes("first", 1));
    Start();
    fw::NoteDoc* doc = Open("one.not");
    EXPECT_NE(doc, nullptr);
    doc->text = "edited";
    doc->number = 0x01020304;
    doc->SetModifiedFlag();
    frame = FrameOf(doc);
    td::QueueMessageBoxAnswer(answer);
    SendMessage(frame, WM_CLOSE, 0, 0);
    td::RunUntilIdle();
    return doc;
  }
  int OpenDocuments() const {
    int n = 0;
    for (POSITION p = Template()->GetFirstDocPosition(); p; Template()->GetNextDoc(p)) ++n;
    return n;
  }
  HWND frame = nullptr;
};

TEST_F(Lifecycle, YesWritesTheSerializedBytesAndCloses) {
  EditAndClose(IDYES);
  EXPECT_TRUE(LogHas("Save changes to "));
  EXPECT_TRUE(LogHas("one.not?"));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(OpenDocuments(), 0);
  EXPECT_EQ(dir.read("work/one.not"), NoteBytes("edited", 0x01020304));
}

// Saving writes a private temporary and renames it over the document: the
// document must keep the permissions it had, and a new one gets the usual
// mode of a created file (0666 less the umask).
TEST_F(Lifecycle, SavingKeepsTheFilesPermissions) {
  dir.write("work/one.not", NoteBytes("first", 1));
  ASSERT_EQ(chmod(dir.host("work/one.not").c_str(), 0640), 0);
  EditAndClose(IDYES);
  struct stat st {};
  ASSERT_EQ(stat(dir.host("work/one.not").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.read("work/one.not"), NoteBytes("edited", 0x01020304));
}

TEST_F(Lifecycle, NoDiscardsTheChanges) {
  EditAndClose(IDNO);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(OpenDocuments(), 0);
  EXPECT_EQ(dir.read("work/one.not"), NoteBytes("first", 1));
}

TEST_F(Lifecycle, CancelKeepsTheDocumentOpenAndChanged) {
  fw::NoteDoc* doc = EditAndClose(IDCANCEL);
  EXPECT_TRUE(IsWindow(frame));
  ASSERT_EQ(OpenDocuments(), 1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(dir.read("work/one.not"), NoteBytes("first", 1));
}

TEST_F(Lifecycle, AnUnchangedDocumentClosesWithoutAQuestion) {
  dir.write("work/one.not", NoteBytes("first", 1));
  Start();
  HWND f = FrameOf(Open("one.not"));
  SendMessage(f, WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  EXPECT_FALSE(IsWindow(f));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(Lifecycle, AReadOnlyTargetReportsTheCauseAndKeepsTheDocument) {
  dir.write("work/one.not", NoteBytes("first", 1));
  chmod(dir.host("work/one.not").c_str(), 0444);
  fw::NoteDoc* doc = EditAndClose(IDYES);
  EXPECT_TRUE(LogHas("one.not: access is denied."));
  // The save failed: the frame stays, the changes are not lost, the file is as it was.
  EXPECT_TRUE(IsWindow(frame));
  ASSERT_EQ(OpenDocuments(), 1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(dir.read("work/one.not"), NoteBytes("first", 1));
}

TEST_F(Lifecycle, UnreadableDocumentsShowTheCauseAndLeaveNoWindow) {
  dir.write("work/short.not", std::string("\x05" "ab", 3));  // a text of 5 bytes with 2 in the file
  Start();
  size_t windows = td::FindWindows(nullptr, nullptr).size();
  struct Row {
    const char* name;
    const char* cause;
  } rows[] = {{"short.not", "short.not: the file is not in the expected format."},
              {"missing.not", "missing.not was not found."}};
  for (const Row& r : rows) {
    td::ClearMessageBoxLog();
    EXPECT_EQ(Open(r.name), nullptr) << r.name;
    td::RunUntilIdle();
    EXPECT_TRUE(LogHas(r.cause)) << r.name;
    EXPECT_EQ(td::FindWindows(nullptr, nullptr).size(), windows) << r.name;
    EXPECT_EQ(OpenDocuments(), 0) << r.name;
  }
}

TEST_F(Lifecycle, OpeningTheSameFileAgainActivatesTheOpenDocument) {
  dir.write("work/one.not", NoteBytes("first", 1));
  Start();
  fw::NoteDoc* doc = Open("one.not");
  EXPECT_EQ(Open("ONE.NOT"), doc);
  EXPECT_EQ(OpenDocuments(), 1);
}

// The profile's "Recent File List" section as configparser reads it
// (File1..File4 in order), one value a line.
std::string RecentInPython(const std::string& ini) {
  const char* script =
      "import configparser, sys\n"
      "cp = configparser.ConfigParser(interpolation=None)\n"
      "cp.read(sys.argv[1], encoding='latin-1')\n"
      "s = cp['Recent File List']\n"
      "print('\\n'.join(s.get('File%d' % i, '-') for i in range(1, 5)))\n";
  std::string out;
  kstv::testing::RunCapture({kstv::testing::FindTool("python3"), "-c", script, ini}, &out);
  return out;
}

TEST_F(Lifecycle, OpeningAToEKeepsTheLastFourNewestFirst) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  Start();
  for (const char* n : {"A", "B", "C", "D", "E"}) {
    dir.write(std::string("work/") + n + ".not", NoteBytes(n, 0));
    ASSERT_NE(Open((std::string(n) + ".not").c_str()), nullptr) << n;
  }
  app->ExitInstance();
  // Hand-worked: five opens into a list of four, newest first, drop A.
  std::string expect;
  for (const char* n : {"E", "D", "C", "B"}) expect += dir.win(std::string("work/") + n + ".not") + "\n";
  EXPECT_EQ(RecentInPython(dir.host("windows/FwTest.ini")), expect);
}

TEST_F(Lifecycle, OnlyADdeOpenRequestOpensAFile) {
  dir.write("work/one.not", NoteBytes("first", 1));
  Start();
  const std::string path = dir.win("work/one.not");
  const std::string ignored[] = {
      "",
      "[print(\"" + path + "\")]",
      "[open(" + path + ")]",
      "open(\"" + path + "\")",
      "[open(\"" + path + "\")] [open(\"" + path + "\")]",
      "[open(\"" + path + "\")]x",
      "[open(\"\")]",
  };
  for (const std::string& text : ignored) {
    EXPECT_FALSE(app->OnDDECommand(text.c_str())) << text;
    EXPECT_EQ(OpenDocuments(), 0) << text;
  }
  EXPECT_FALSE(app->OnDDECommand(nullptr));
  // Letter case of the command and space around it do not matter.
  EXPECT_TRUE(app->OnDDECommand((" [OPEN(\"" + path + "\")]\r\n").c_str()));
  EXPECT_EQ(OpenDocuments(), 1);
}

TEST_F(Lifecycle, AVanishedRecentFileIsReportedAndDropped) {
  std::string gone = dir.win("work/gone.not"), kept = dir.win("work/kept.not");
  dir.write("work/kept.not", NoteBytes("kept", 7));
  dir.write("windows/FwTest.ini", "[Recent File List]\nFile1=" + gone + "\nFile2=" + kept + "\n");
  Start();
  HWND main = app->m_pMainWnd->m_hWnd;
  // The menu shows both, numbered.
  HMENU file = GetSubMenu(GetMenu(main), 0);
  SendMessage(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
  char text[512];
  GetMenuString(file, ID_FILE_MRU_FILE1 + 1, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string(text), "&2 " + kept);
  ASSERT_TRUE(td::PickMenuCommand(main, ID_FILE_MRU_FILE1));
  td::RunUntilIdle();
  EXPECT_TRUE(LogHas("gone.not was not found."));
  ASSERT_EQ(app->GetRecentFileList()->GetCount(), 1);
  EXPECT_EQ((*app->GetRecentFileList())[0], CString(kept.c_str()));
  EXPECT_EQ(OpenDocuments(), 0);
  // The one left opens from the menu's first place.
  ASSERT_TRUE(td::PickMenuCommand(main, ID_FILE_MRU_FILE1));
  td::RunUntilIdle();
  EXPECT_EQ(OpenDocuments(), 1);
}

TEST_F(Lifecycle, MissingProfileKeysGiveTheDefaults) {
  dir.write("windows/FwTest.ini", "[Window Position]\nWinPosLeft=12\n");
  Start();
  EXPECT_EQ(static_cast<int>(app->GetProfileInt("Window Position", "WinPosLeft", -1)), 12);
  EXPECT_EQ(static_cast<int>(app->GetProfileInt("Window Position", "WinPosTop", -1)), -1);
  EXPECT_EQ(static_cast<int>(app->GetProfileInt("No Such Section", "ShowCmd", 1)), 1);
  EXPECT_EQ(app->GetProfileString("Window Position", "Missing", "fallback"), CString("fallback"));
  EXPECT_EQ(app->GetRecentFileList()->GetCount(), 0);
}

TEST_F(Lifecycle, FileNewMakesAnUntitledDocumentThatSaveAsNames) {
  Start();
  ASSERT_TRUE(td::PickMenuCommand(app->m_pMainWnd->m_hWnd, ID_FILE_NEW));
  td::RunUntilIdle();
  ASSERT_EQ(OpenDocuments(), 1);
  POSITION p = Template()->GetFirstDocPosition();
  auto* doc = static_cast<fw::NoteDoc*>(Template()->GetNextDoc(p));
  EXPECT_EQ(doc->GetTitle(), CString("Note1"));
  doc->text = "new";
  td::CommonDialogAnswer answer;
  answer.files = {dir.win("work/saved.not")};
  td::QueueCommonDialogAnswer(answer);
  ASSERT_TRUE(td::PickMenuItem(FrameOf(doc), "File/Save"));
  td::RunUntilIdle();
  EXPECT_EQ(dir.read("work/saved.not"), NoteBytes("new", 0));
  EXPECT_EQ(doc->GetTitle(), CString("saved.not"));
  const mode_t mask = umask(0);
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat(dir.host("work/saved.not").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

// A name chosen in Save As without an extension takes the template's
// extension (".not", the fourth field of its document string); a name
// with an extension keeps it.
TEST_F(Lifecycle, SaveAsGivesANameWithoutExtensionTheTemplates) {
  dir.write("work/one.not", NoteBytes("first", 1));
  Start();
  fw::NoteDoc* doc = Open("one.not");
  ASSERT_NE(doc, nullptr);
  struct Case {
    const char* typed;
    const char* written;
  } cases[] = {{"plain", "plain.not"}, {"given.txt", "given.txt"}};
  for (const Case& c : cases) {
    td::CommonDialogAnswer answer;
    answer.files = {dir.win(std::string("work/") + c.typed)};
    td::QueueCommonDialogAnswer(answer);
    ASSERT_TRUE(td::PickMenuItem(FrameOf(doc), "File/Save As..."));
    td::RunUntilIdle();
    EXPECT_EQ(dir.read(std::string("work/") + c.written), NoteBytes("first", 1)) << c.typed;
    EXPECT_EQ(doc->GetTitle(), CString(c.written));
  }
  EXPECT_FALSE(dir.exists("work/plain"));
}

TEST_F(Lifecycle, ClosingTheMainWindowAsksForEveryChangedDocument) {
  dir.write("work/one.not", NoteBytes("first", 1));
  dir.write("work/two.not", NoteBytes("second", 2));
  Start();
  fw::NoteDoc* one = Open("one.not");
  fw::NoteDoc* two = Open("two.not");
  one->SetModifiedFlag();
  two->SetModifiedFlag();
  HWND main = app->m_pMainWnd->m_hWnd;
  // Cancel at the second question keeps everything open.
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueMessageBoxAnswer(IDCANCEL);
  SendMessage(main, WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  EXPECT_TRUE(IsWindow(main));
  EXPECT_EQ(OpenDocuments(), 2);
  // No to both closes the documents and the main window, and ends the loop.
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueMessageBoxAnswer(IDNO);
  SendMessage(main, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(OpenDocuments(), 0);
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  MSG msg;
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(dir.read("work/one.not"), NoteBytes("first", 1));
}

TEST_F(Lifecycle, UpdateAllViewsReachesTheViewsButTheSender) {
  dir.write("work/one.not", NoteBytes("first", 1));
  Start();
  fw::NoteDoc* doc = Open("one.not");
  POSITION p = doc->GetFirstViewPosition();
  auto* view = static_cast<fw::NoteView*>(doc->GetNextView(p));
  view->updates.clear();
  doc->UpdateAllViews(nullptr, 7);
  doc->UpdateAllViews(view, 8);
  EXPECT_EQ(view->updates, std::vector<LPARAM>{7});
}

TEST_F(Lifecycle, TheShellCommandOpensTheFileNamedOnTheCommandLine) {
  dir.write("work/one.not", NoteBytes("first", 1));
  Start();
  struct Row {
    const char* word;
    bool opens;
  } rows[] = {{"one.not", true}, {"nothere.not", false}};
  for (const Row& r : rows) {
    app->SetCommandLine({"fwtest", r.word});
    CCommandLineInfo info;
    app->ParseCommandLine(info);
    EXPECT_EQ(app->ProcessShellCommand(info) != 0, r.opens) << r.word;
  }
  EXPECT_EQ(OpenDocuments(), 1);
}

}  // namespace lifecycle_test
}  // namespace
