// What the member lists share outside their template.
#include "board/model/member_list.h"

#include "board/model/board_diag_reporter.h"
#include "platform/window/window.h"

int MemberWalkAborted() { return (GetAsyncKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) != 0 ? 1 : 0; }

void ReportMemberLineError(int status, const char* line) {
  BoardDiagReporter().ReportInContext(static_cast<UINT>(status), line);
}
