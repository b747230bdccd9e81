// The description dialog, the properties page and sheet, and the
// Properties command of the main dialog, which fills the page from the
// checkpoint and stores an edited description.
#include "orvath/ravemund/description_dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "orvath/checkpoints/checkpoint.h"
#include "orvath/paths/pathstring.h"
#include "orvath/ravemund/operations_dialog.h"
#include "orvath/ravemund/ravemund_module.h"
#include "platform/controls/dialog.h"
#include "platform/framework/ids.h"
#include "platform/window/window.h"

// Exchanges text between the controls and the member strings, and sends the help commands to their
// topics. ShowProperties is the entry from the main dialog: it rebuilds the checkpoint's location
// from the design path and the row's number, has the engine open it, and fills the page before the
// sheet runs. After OK it stores the description only if the text changed, and refreshes the row.
// It owns the checkpoint object and deletes it on each path that created one.
BEGIN_MESSAGE_MAP(CDlgDesc, CDialog)
  ON_BN_CLICKED(IDHELP, OnHelp)
END_MESSAGE_MAP()

void CDlgDesc::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, 1014, m_description);
  DDV_MaxChars(dx, m_description, 5000);
}

void CDlgDesc::OnHelp() { ravemund::ShowHelp(m_hWnd, ravemund::kHelpDescription); }

IMPLEMENT_DYNCREATE(CCpProperty, CPropertyPage)

void CCpProperty::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, 1019, m_baseSchematic);
  DDV_MaxChars(dx, m_baseSchematic, 255);
  DDX_Text(dx, 1021, m_creationTime);
  DDV_MaxChars(dx, m_creationTime, 50);
  DDX_Text(dx, 1014, m_description);
  DDV_MaxChars(dx, m_description, 5000);
  DDX_Text(dx, 1020, m_location);
  DDV_MaxChars(dx, m_location, 255);
  DDX_Text(dx, 1018, m_sequenceNumber);
  // The row text comes from "%3d", so checkpoint 7 arrives as two blanks and a 7, which just fits
  // the three characters.
  DDV_MaxChars(dx, m_sequenceNumber, 3);
}

BEGIN_MESSAGE_MAP(CCpPropSheet, CPropertySheet)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CCpPropSheet::CCpPropSheet(UINT captionId, CWnd* parent, UINT firstPage)
    : CPropertySheet(ravemund::Text(captionId).c_str(), parent, firstPage) {
  showHelp_ = TRUE;
}

void CCpPropSheet::OnHelp() { ravemund::ShowHelp(m_hWnd, ravemund::kHelpProperties); }

void CCheckPointDialog::ShowProperties(int row) {
  CCpProperty page;
  char number[1024];
  m_list.GetItemText(row, 0, number, sizeof number);
  page.m_sequenceNumber = number;
  page.m_baseSchematic = m_designPath;
  const std::string root = pathstring(m_designPath.c_str()).getNameNoExt();
  char location[1100];
  // atoi skips the leading blanks of the row text and %03d pads again, so "  7" ends the location
  // in 007.
  std::snprintf(location, sizeof location, "%s%s%03d", root.c_str(), ravemund::Text(173).c_str(), std::atoi(number));
  page.m_location = location;

  ICheckPoint* cp = nullptr;
  createCheckPoint(&cp);
  if (!cp) {
    ravemund::Message(m_hWnd, ravemund::Text(170));
    return;
  }
  cp->open(location, nullptr);
  // A cross cast to the other base of the same object: it gives null if the object is no fileItem.
  // item is a second view of cp, so only cp is deleted.
  auto* item = dynamic_cast<fileItem*>(cp);
  if (!item) {
    ravemund::Message(m_hWnd, ravemund::Text(171));
    delete cp;
    return;
  }
  page.m_creationTime = FormatCreationTime(item->getLastWriteTime()).c_str();
  page.m_description = item->getDescription();
  // Kept for comparison, so that OK without an edit writes nothing.
  const CString shown = page.m_description;

  CCpPropSheet sheet(ravemund::Text(172).c_str(), this, 0);
  sheet.AddPage(&page);
  // The description is taken on OK alone: there is nothing to apply.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  if (sheet.DoModal() == IDOK && page.m_description != shown) {
    item->setDescription(page.m_description.c_str());
    // The item receives the whole text, the list column only its shortened first line.
    m_list.SetItemText(row, 2, FirstDescriptionLine(page.m_description.c_str()).c_str());
    Invalidate();
    UpdateWindow();
  }
  delete cp;
}
