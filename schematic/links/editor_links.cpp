#include "schematic/links/editor_links.h"

#include "common/pathname.h"

void CEditorLinks::AddTrace(const ZovadTrace& trace, const char* designFile, const char* /*netName*/) {
  CString dataFile(designFile ? designFile : "");
  if (!dataFile.IsEmpty()) PathChangeExt(dataFile, "dat");
  m_tools.AddTrace(trace.expression.c_str(), dataFile.IsEmpty() ? nullptr : static_cast<const char*>(dataFile),
                   trace.displayName.empty() ? nullptr : trace.displayName.c_str());
}

void CEditorLinks::Install(bool on) {
  if (on) {
    SetZovadViewerLink(this);
    CSchEditController::SetBoardSelectLink(this);
    return;
  }
  if (GetZovadViewerLink() == this) SetZovadViewerLink(nullptr);
  CSchEditController::BoardSelectLink* board = CSchEditController::SetBoardSelectLink(nullptr);
  if (board != this) CSchEditController::SetBoardSelectLink(board);
}
