// The Additional Info dialog: one message's extended text, line by line.
#include "platform/kernel/strings.h"
#include "noxlume/dialogs/additional_info_dialog.h"

#include <cstdio>
#include <cstring>

#include "noxlume/model/message_item.h"
#include "noxlume/model/viewer_text.h"

namespace {
constexpr UINT IDS_ADDITIONAL_INFO_CAPTION = 61448;
}  // namespace

// Both texts are copied out of the item here, so the dialog does not need the item after
// construction.
CAdditionalInfoDialog::CAdditionalInfoDialog(const CMessageItem& item, CWnd* parent)
    : CDialog(kTemplate, parent), m_caption(Caption(item.m_strOriginShort)), m_text(BoxText(item.m_strExtended)) {}

CString CAdditionalInfoDialog::BoxText(const char* extended) {
  CString out;
  const char* p = extended ? extended : "";
  while (*p != '\0') {
    // Each pass takes the piece before the next break, then skips the whole run of breaks behind
    // it, so blank lines vanish. "a\r\n\r\nb" becomes "a\r\nb\r\n", and a null or empty text gives
    // "".
    std::size_t n = std::strcspn(p, "\r\n");
    if (n > 0) {
      out += CString(p, static_cast<int>(n));
      out += "\r\n";
    }
    p += n;
    while (*p == '\r' || *p == '\n') ++p;
  }
  return out;
}

CString CAdditionalInfoDialog::Caption(const char* originShort) {
  CString caption;
  caption.Format(ViewerText(IDS_ADDITIONAL_INFO_CAPTION), originShort ? originShort : "");
  return caption;
}

BOOL CAdditionalInfoDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_caption);
  ::SetDlgItemText(m_hWnd, kTextBox, m_text);
  // TRUE leaves the first focus to the dialog manager.
  return TRUE;
}
