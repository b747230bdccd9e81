// The classes of the test program (fixture.h).
#include "platform/framework/tests/fixture.h"

namespace kstv::fwtest {

// Ties each command id to the handler that logs its name in Ran(), or to one that sets a menu
// item's state. The document template creates NoteDoc, NoteFrame and NoteView through their
// run-time classes, hence the DYNCREATE lines; ID_UNHANDLED stays out of all these maps.
IMPLEMENT_DYNCREATE(NoteDoc, CDocument)
BEGIN_MESSAGE_MAP(NoteDoc, CDocument)
  ON_COMMAND(ID_DOC_CMD, OnDocCommand)
  ON_UPDATE_COMMAND_UI(ID_LABELLED, OnUpdateLabelled)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(NoteView, CView)
BEGIN_MESSAGE_MAP(NoteView, CView)
  ON_COMMAND(ID_VIEW_CMD, OnViewCommand)
  ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
  ON_UPDATE_COMMAND_UI(ID_RADIO, OnUpdateRadio)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(NoteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(NoteFrame, CFrameWnd)
  ON_COMMAND(ID_FRAME_CMD, OnFrameCommand)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(MainFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
  ON_COMMAND(ID_MAIN_CMD, OnMainCommand)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(NoteApp, CWinApp)
  ON_COMMAND(ID_APP_CMD, OnAppCommand)
END_MESSAGE_MAP()

}  // namespace kstv::fwtest
