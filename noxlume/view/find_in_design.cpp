// Find in design: the selected message's command goes to the program it
// names (or to the program that holds its object), with the message's
// line after it; a target that is not running is started through the hub
// and gets the command once it has registered (CMwmdiApp::OnChildStarted).
#include <cstdio>

#include "common/ipcclient.h"
#include "common/suiteini.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"
#include "noxlume/app/mwmdi_app.h"
#include "noxlume/model/viewer_text.h"
#include "noxlume/model/mwmdi_doc.h"
#include "noxlume/model/pending_finds.h"
#include "noxlume/view/mwmdi_view.h"

namespace {

constexpr char kStartSection[] = "Kestrava";
constexpr int kStartCommandRoom = 1024;
constexpr int kReadMode = 1;  // the hub's file mode "read"
constexpr int kStatusTextCode = 34;  // a line for the receiver's status bar
constexpr UINT IDS_NO_ENTRY = 61459;
constexpr UINT IDS_CONFIGURATION_PROBLEM = 61460;
constexpr UINT IDS_NO_APPLICATION = 61461;

const char* ProfileFile() {
  CMwmdiApp* app = MwmdiApp();
  return app ? app->ProfileFile() : nullptr;
}

}  // namespace

BOOL CMwmdiView::FindInDesign(const char* restriction) {
  if (m_selected < 0 || !m_selectedItem) return FALSE;
  CMessageItem* item = m_selectedItem;
  item->m_bSelected = TRUE;
  if (item->m_strTarget.IsEmpty() || (restriction && item->m_strTarget.CompareNoCase(restriction) != 0)) {
    if (!restriction) ::MessageBeep(MB_ICONASTERISK);
    return FALSE;
  }
  CString key = item->m_strTarget + "CMD";
  char command[kStartCommandRoom] = "";
  GetProfileValue(kStartSection, key, "", command, sizeof command, ProfileFile());
  if (command[0] == '\0') {
    CString text;
    text.Format(ViewerText(IDS_NO_ENTRY), key.c_str());
    MessageBox(text, ViewerText(IDS_CONFIGURATION_PROBLEM), MB_OK | MB_ICONQUESTION);
  }
  SendFindInDesign(item, command);
  return TRUE;
}

void CMwmdiView::SendFindInDesign(CMessageItem* item, const char* commandLine) {
  if (!item) return;
  DWORD id = IpcFindProgram(item->m_strTarget);
  bool start = false;
  if (item->m_nFlags == 1) {
    start = id == 0;
  } else {
    BOOL isFree = TRUE;
    DWORD holder = 0;
    IpcQueryFileHolder(item->m_strObject, kReadMode, &isFree, &holder);
    if (!isFree && holder != 0) id = holder;
    else start = true;
  }

  if (start) {
    if (CPendingFindList* pending = GetPendingFindList()) pending->Add(item, GetDocument());
    CString program, arguments;
    SplitCommandLine(commandLine, program, arguments);
    IpcStartProgramNoWait(program, arguments, TRUE);
    return;
  }

  if (IpcNotify(kIpcCmdAppText, item->m_strCommand, HwndFromId(id)) != 0) {
    CString line;
    line.Format("%s: %s", item->m_strSeverity.c_str(), item->m_strText.c_str());
    IpcNotify(kStatusTextCode, line, HwndFromId(id));
    return;
  }
  MessageBox(ViewerText(IDS_NO_APPLICATION), commandLine ? commandLine : "", MB_OK | MB_ICONQUESTION);
}
