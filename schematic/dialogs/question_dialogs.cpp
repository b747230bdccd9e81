// The question boxes and the message with a do-not-show-again box.
#include <algorithm>
#include <cctype>
#include <strings.h>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/resources/resgdi.h"
#include "schematic/dialogs/generic_dialogs.h"

namespace {

// Asks yes/no, yes/no/cancel and OK/cancel questions through the common message boxes, and shows a
// message with a box to suppress it in future. A question object keeps its texts from
// construction, and Ask stores the answer in m_result as well as returning it. The check message
// picks its template by the size of its text when constructed, fills the controls in OnInitDialog
// and notes the box's state when OK or Cancel is pressed. A separate helper compares names without
// regard to quotes, blanks and case.
constexpr UINT kDeletePageCaption = 24604;  // "Delete Page"
constexpr UINT kDeletePageText = 24605;     // "Delete current schematic page?"
constexpr int kQuestionRoom = 255;

constexpr int kMessageId = 601;
constexpr int kIconId = 1001;
constexpr int kDontShowId = 201;

// An owner that is null or has no window yet falls back to the program's main window.
HWND WindowOf(CDlgBase* owner) { return owner && owner->m_hWnd ? owner->m_hWnd : GetProgramMainWindow(); }

// The do-not-show-again templates by the size of the text: up to 120
// characters and 2 line breaks, up to 240 and 4, longer.
struct CheckTemplate {
  int maxLength;
  int maxBreaks;
  const char* withCancel;
  const char* okOnly;
};
// Searched from the top and the first fit wins, so rows must go from small to large. The negative
// length in the last row accepts any text and must stay last.
constexpr CheckTemplate kCheckTemplates[] = {
    {120, 2, "DLGCHECK_2_LINE", "DLGCHECKOK_2_LINE"},
    {240, 4, "DLGCHECK_4_LINE", "DLGCHECKOK_4_LINE"},
    {-1, -1, "DLGCHECK_6_LINE", "DLGCHECKOK_6_LINE"},
};

}  // namespace

// ---- questions ----

CYesNoQuestion::CYesNoQuestion(const char* text, const char* caption, int flag)
    : m_text(text ? text : ""), m_caption(caption ? caption : ""), m_flag(flag) {
  SetTemplate("DLGYN");
}

int CYesNoQuestion::Ask(CDlgBase* owner) {
  m_result = MsgBoxYesNo(m_caption.c_str(), m_text.c_str(), WindowOf(owner), 1);
  return m_result;
}

CYesNoCancelQuestion::CYesNoCancelQuestion(const char* text, const char* caption, int flag)
    : CYesNoQuestion(text, caption, flag) {
  SetTemplate("DLGYNC");
}

int CYesNoCancelQuestion::Ask(CDlgBase* owner) {
  m_result = AskYesNoCancel(m_caption.c_str(), m_text.c_str(), WindowOf(owner), 1);
  return m_result;
}

CDeletePageQuestion::CDeletePageQuestion() { SetTemplate("DLGOKCAN"); }

int CDeletePageQuestion::Ask() {
  m_result = MsgBoxOkCancelId(kDeletePageText, kDeletePageCaption, GetProgramMainWindow(), 1);
  return m_result;
}

// Both texts are cut to their first 255 characters.
COkCancelQuestion::COkCancelQuestion(UINT captionId, UINT textId)
    : m_caption(DialogText(captionId).substr(0, kQuestionRoom)), m_text(DialogText(textId).substr(0, kQuestionRoom)) {
  SetTemplate("DLGOKCAN");
}

int COkCancelQuestion::Ask(CDlgBase* owner) {
  m_result = MsgBoxOkCancel(m_caption.c_str(), m_text.c_str(), WindowOf(owner), 1);
  return m_result;
}

// ---- the message with a do-not-show-again box ----

const char* CCheckMessageDlg::TemplateFor(const std::string& text, int withCancel) {
  int breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // One line break at the very end starts no visible line and is not counted: "a\nb\nc\n" has 3
  // breaks but counts as 2.
  if (!text.empty() && text.back() == '\n') --breaks;
  const int length = static_cast<int>(text.size());
  for (const CheckTemplate& t : kCheckTemplates)
    if (t.maxLength < 0 || (length <= t.maxLength && breaks <= t.maxBreaks)) return withCancel ? t.withCancel : t.okOnly;
  return nullptr;  // not reached: the last row takes every text
}

CCheckMessageDlg::CCheckMessageDlg(UINT textId, UINT captionId, int withCancel)
    : m_text(DialogText(textId)), m_captionId(captionId) {
  // The size is measured on the loaded text, so m_text has to be set before the template is
  // chosen.
  SetTemplate(TemplateFor(m_text, withCancel));
}

int CCheckMessageDlg::OnInitDialog() {
  // A caption id of 0 means the general caption from GetCaptionName.
  SetTitle(m_captionId ? DialogText(m_captionId).c_str() : GetCaptionName());
  SetItemText(kMessageId, m_text.c_str());
  SetItemIcon(kIconId, LoadIcon(FindResourceModule("kstv_controls"), "KSTV_EXCLAMATION"));
  return 1;
}

int CCheckMessageDlg::OnCommand(int id, WPARAM) {
  // Cancel keeps the box's state too.
  if (id == IDOK || id == IDCANCEL) m_dontShow = IsItemChecked(kDontShowId) == BST_CHECKED ? 1 : 0;
  return -1;
}

// Quotes and white space are dropped wherever they stand, not just at the ends, so "R 10" and
// "r10" compare as equal (0). A null name counts as empty, and otherwise the sign is that of
// strcasecmp on the stripped names.
int CompareNamesLoosely(const char* a, const char* b) {
  auto strip = [](const char* s) {
    std::string out;
    for (; s && *s; ++s)
      if (*s != '"' && !std::isspace(static_cast<unsigned char>(*s))) out += *s;
    return out;
  };
  return strcasecmp(strip(a).c_str(), strip(b).c_str());
}
