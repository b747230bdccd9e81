// The Goto Line dialog: the line number is exchanged as an unsigned 32-bit
// number and refused outside 1 to 4294967295 (so 0 never reaches the view).
#include "inkvaret/dialogs/goto_line_dialog.h"

CGotoLineDlg::CGotoLineDlg(CWnd* parent) : CDialog(IDD_GOTO_LINE, parent) {}

void CGotoLineDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_GOTO_LINE_NUMBER, m_nLine);
  DDV_MinMaxDWord(dx, m_nLine, 1, 4294967295u);
}
