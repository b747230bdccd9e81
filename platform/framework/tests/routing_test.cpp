// Command routing through a running framework program: view, document,
// frame, main frame, application; greying of commands without handler; the
// probe call; command-UI updates reaching menu items.
#include "platform/framework/tests/fixture.h"

namespace {
namespace routing_test {

using kstv::fwtest::FrameworkTest;
using kstv::fwtest::Ran;
namespace fw = kstv::fwtest;
namespace td = kstv::testdriver;

class Routing : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    dir.write("work/one.not", NoteBytes("first", 1));
    dir.write("work/two.not", NoteBytes("second", 2));
    Start();
    one = Open("one.not");
    two = Open("two.not");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    td::RunUntilIdle();
  }
  // Chooses the item of the Test menu of the frame; FALSE when it is greyed.
  BOOL Pick(HWND frame, const char* item) {
    BOOL ok = td::PickMenuItem(frame, (std::string("Test/") + item).c_str());
    td::RunUntilIdle();
    return ok;
  }
  HMENU TestMenu(HWND frame) { return GetSubMenu(GetMenu(frame), 1); }
  fw::NoteDoc* one = nullptr;
  fw::NoteDoc* two = nullptr;
};

TEST_F(Routing, EachLevelRunsItsOwnHandlerForTheFrameThatGotTheCommand) {
  EXPECT_EQ(one->text, CString("first"));
  EXPECT_EQ(two->number, 2);
  // Two documents, each in its own frame: the command goes to the frame it was chosen in.
  struct Row {
    const char* item;
    CDocument* doc;
    const char* expect;
  } rows[] = {
      {"View command", two, "view:two.not"}, {"View command", one, "view:one.not"},
      {"Document command", one, "doc:one.not"}, {"Document command", two, "doc:two.not"},
      {"Frame command", one, "frame"},       {"Main frame command", two, "main"},
      {"Application command", one, "app"},
  };
  for (const Row& r : rows) {
    Ran().clear();
    ASSERT_TRUE(Pick(FrameOf(r.doc), r.item)) << r.item;
    EXPECT_EQ(Ran(), std::vector<std::string>{r.expect}) << r.item;
  }
  // An accelerator of the document type reaches the document through the same route.
  Ran().clear();
  td::SendKeyChord(FrameOf(two), 'D', 0, FCONTROL);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!app->PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  td::RunUntilIdle();
  EXPECT_EQ(Ran(), std::vector<std::string>{"doc:two.not"});
}

TEST_F(Routing, ACommandWithoutHandlerIsGreyedAndDoesNotRun) {
  HWND frame = FrameOf(one);
  Ran().clear();
  EXPECT_FALSE(Pick(frame, "Unhandled"));
  EXPECT_TRUE(GetMenuState(TestMenu(frame), fw::ID_UNHANDLED, MF_BYCOMMAND) & MF_GRAYED);
  // Handled items stay enabled after the same update.
  EXPECT_FALSE(GetMenuState(TestMenu(frame), fw::ID_APP_CMD, MF_BYCOMMAND) & MF_GRAYED);
  // Even sent directly, a greyed command runs nothing.
  SendMessage(frame, WM_COMMAND, fw::ID_UNHANDLED, 0);
  EXPECT_TRUE(Ran().empty());
}

TEST_F(Routing, TheProbeFindsTheHandlerAndRunsNothing) {
  auto* frame = static_cast<CFrameWnd*>(CWnd::FromHandlePermanent(FrameOf(two)));
  Ran().clear();
  struct Row {
    UINT id;
    CCmdTarget* owner;
  } rows[] = {{fw::ID_VIEW_CMD, frame->GetActiveView()},
              {fw::ID_DOC_CMD, two},
              {fw::ID_FRAME_CMD, frame},
              {fw::ID_MAIN_CMD, app->m_pMainWnd},
              {fw::ID_APP_CMD, app}};
  for (const Row& r : rows) {
    CmdHandlerInfo info;
    EXPECT_TRUE(frame->OnCmdMsg(r.id, CN_COMMAND, nullptr, &info)) << r.id;
    EXPECT_EQ(info.target, r.owner) << r.id;
  }
  CmdHandlerInfo none;
  EXPECT_FALSE(frame->OnCmdMsg(fw::ID_UNHANDLED, CN_COMMAND, nullptr, &none));
  EXPECT_EQ(none.target, nullptr);
  EXPECT_TRUE(Ran().empty());
}

TEST_F(Routing, UpdateHandlersSetTextCheckAndRadioOnMenuItems) {
  HWND frame = FrameOf(one);
  HMENU test = TestMenu(frame);
  SendMessage(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), 1);
  char text[64];
  GetMenuString(test, fw::ID_LABELLED, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Labelled by the document");
  EXPECT_TRUE(GetMenuState(test, fw::ID_CHECKED, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(test, fw::ID_RADIO, MF_BYCOMMAND) & MF_CHECKED);
  // An item whose text changed keeps its command.
  EXPECT_EQ(GetMenuItemID(test, 6), fw::ID_LABELLED);
  // Update-only items (no command handler) are not greyed: their update handler decides.
  EXPECT_FALSE(GetMenuState(test, fw::ID_CHECKED, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(Routing, AFrameTitleNamesItsDocument) {
  char title[128];
  GetWindowText(FrameOf(one), title, sizeof title);
  EXPECT_STREQ(title, "one.not");
  GetWindowText(app->m_pMainWnd->m_hWnd, title, sizeof title);
  EXPECT_STREQ(title, "Framework Test");
}

}  // namespace routing_test
}  // namespace
