/*
 * Passes marker traces on to the launch tools, as deletions while a delete batch is open and as
 * additions otherwise, and installs or removes this object as both links.
 */
#include "schematic/links/editor_links.h"

#include "common/pathname.h"

void CEditorLinks::AddTrace(const ZovadTrace& trace, const char* designFile, const char* /*netName*/) {
  CString dataFile(designFile ? designFile : "");
  if (!dataFile.IsEmpty()) PathChangeExt(dataFile, "dat");
  const char* file = dataFile.IsEmpty() ? nullptr : static_cast<const char*>(dataFile);
  if (m_deleting) {
    m_tools.DeleteTrace(trace.expression.c_str(), file);
    return;
  }
  m_tools.AddTrace(trace.expression.c_str(), file, trace.displayName.empty() ? nullptr : trace.displayName.c_str());
}

void CEditorLinks::Install(bool on) {
  if (on) {
    SetZovadViewerLink(this);
    CSchEditController::SetBoardSelectLink(this);
    return;
  }
  if (GetZovadViewerLink() == this) SetZovadViewerLink(nullptr);
  // The setter returns the link it replaces, so clearing it shows who was installed; another
  // object's link is put straight back.
  CSchEditController::BoardSelectLink* board = CSchEditController::SetBoardSelectLink(nullptr);
  if (board != this) CSchEditController::SetBoardSelectLink(board);
}
