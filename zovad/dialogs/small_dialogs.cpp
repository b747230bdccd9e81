// The analysis type, inconsistent sections, digital plot size and one-line
// edit dialogs.
#include "zovad/dialogs/small_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/window/window.h"
#include "zovad/commands/command_language.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/data/section_list.h"
#include "zovad/dialogs/section_select_dialog.h"
#include "common/textops.h"
#include "zovad/expression/text_helpers.h"

namespace {

// Puts four small modal dialogs on the screen and turns three of them into answers for the data
// layer and other callers. A dialog names its template in the constructor, fills its items in
// OnInitDialog and ends in OnCommand, which sets m_result before EndDialog. Where Replay is
// implemented it sets the same members from command lines, so callers read the answer alike in
// both cases. The functions of the unnamed namespace build a dialog for one question and are
// handed out by the two Install functions at the end.
constexpr int kIdAC = 901, kIdDC = 902, kIdTransient = 903;
constexpr int kIdSkip = 904, kIdDoNotSkip = 905;
constexpr int kIdPercent = 301, kIdNameLength = 302, kIdMessage = 601;
// The numbers 301 and 601 serve two dialogs each, which works because an item id has to be unique
// only within its own template.
constexpr int kIdLabel = 601, kIdText = 301;
constexpr int kCodePlotSize = 1, kCodeNameSize = 2;
// Replay matches lines against these rows and Record writes their texts, so a changed wording also
// makes command files recorded earlier unreadable to Replay.
const KeywordTable kSizeKeywords[] = {{kCodePlotSize, "Plot Size"}, {kCodeNameSize, "Name Size"}, {0, nullptr}};

// Kept outside the dialog objects because each question builds a new one; the place has to outlast
// it.
DlgPosition g_analysisPlace, g_inconsistentPlace, g_digitalSizePlace;

void StorePosition(CDlgBase& dlg, DlgPosition* place) {
  int left = 0, top = 0;
  dlg.GetPosition(&left, &top);
  place->left = left;
  place->top = top;
}


// The number after a keyword, when the line holds one.
bool NumberAfter(const char* rest, long* value) {
  // strtol sets errno on overflow but never clears it, so an ERANGE left by an earlier call would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(rest, &end, 10);
  // No digits leave end at rest. Text after the number is not looked at: " 12abc" gives 12.
  if (end == rest || errno == ERANGE) return false;
  *value = v;
  return true;
}

// Limits the value while it is still a long, so the narrowing to int cannot change it. low must
// not be above high.
int Clamp(long value, int low, int high) {
  return static_cast<int>(std::clamp<long>(value, low, high));
}

// --- the data layer's questions ------------------------------------------------

int AskAnalysisType(int kinds) {
  // A playing command source answers through the dialog's replay; only the
  // question put to the user takes the preset answer.
  if (!CurrentCmdSource())
    if (const int preset = PresetAnalysisAnswer(kinds)) return preset;
  CAnalysisTypeDlg dialog(kinds);
  return dialog.DoModal(nullptr);
}

int AskInconsistentSections() {
  CInconsistentSectionsDlg dialog;
  return dialog.DoModal(nullptr);
}

// chosen is both input and output: its entries are preselected, and it is replaced only after OK.
// The new list is ascending and without duplicates, so {3, 1, 1} confirmed unchanged comes back as
// {1, 3}. It can be empty after OK.
bool AskSectionList(const std::vector<std::string>& lines, std::vector<int>* chosen) {
  std::vector<char> flags(lines.size(), 0);
  for (int i : *chosen)
    if (i >= 0 && i < static_cast<int>(lines.size())) flags[static_cast<size_t>(i)] = 1;
  CSectionSelectDlg dialog("DLGSECTN", lines, flags);
  const int result = dialog.DoModal(nullptr);
  std::vector<char> out(lines.size(), 0);
  // Called before the result is tested because it also records the choice and the button word; a
  // cancelled selection would otherwise be absent from the command log.
  dialog.GetSelection(out.data(), static_cast<int>(out.size()));
  if (result != IDOK) return false;
  chosen->clear();
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i]) chosen->push_back(static_cast<int>(i));
  return true;
}

}  // namespace

// --- analysis type -----------------------------------------------------------------

int PresetAnalysisAnswer(int mask) {
  const char* word = std::getenv("KSTV_ZOVAD_ANALYSIS");
  if (!word || !*word) return 0;
  const int code = CmdButtonCodeOf(word);
  // This has to precede the shift below: the word may name some other button, whose code would
  // give a negative or too large shift count.
  if (code < kIdAC || code > kIdTransient) return 0;
  // The codes follow the order of the mask bits. "Transient" is 903, so the bit is 1 << 2 = 4;
  // with a mask of 3 the answer is 0.
  return (mask & (1 << (code - kIdAC))) != 0 ? code : 0;
}

CAnalysisTypeDlg::CAnalysisTypeDlg(int mask_) : mask(mask_) { SetTemplate("DLGANTYP"); }

DlgPosition* CAnalysisTypeDlg::GetPositionRecord() { return &g_analysisPlace; }

int CAnalysisTypeDlg::OnInitDialog() {
  const int ids[] = {kIdAC, kIdDC, kIdTransient};
  for (int bit = 0; bit < 3; ++bit)
    if ((mask & (1 << bit)) == 0) DisableItem(ids[bit]);
  return 1;
}

int CAnalysisTypeDlg::OnCommand(int id, WPARAM) {
  if (id == kIdAC || id == kIdDC || id == kIdTransient) {
    // The place is taken before EndDialog, while the window still has one.
    StorePosition(*this, &g_analysisPlace);
    m_result = id;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  return 0;  // nothing else ends it, not even Escape
}

void CAnalysisTypeDlg::Replay() {
  char line[kCommandLineRoom];
  // With no line to read, m_result stays as it was.
  if (!ReadArgumentLine(line, sizeof line)) return;
  const int code = CmdButtonCode(line);
  if (code == 0) {
    CmdDialogOutOfSync(line);
    return;
  }
  m_result = code;
}

// --- inconsistent sections ------------------------------------------------------------

CInconsistentSectionsDlg::CInconsistentSectionsDlg() { SetTemplate("DLGCMPSN"); }

DlgPosition* CInconsistentSectionsDlg::GetPositionRecord() { return &g_inconsistentPlace; }

int CInconsistentSectionsDlg::OnCommand(int id, WPARAM) {
  // Neither value ends the dialog. Cancel, which Escape also sends, is answered with 0 and not
  // with the -1 of other ids, so only the two buttons close it.
  if (id != kIdSkip && id != kIdDoNotSkip) return id == IDCANCEL ? 0 : -1;
  StorePosition(*this, &g_inconsistentPlace);
  m_result = id;
  EndDialog(m_hWnd, 1);
  return 1;
}

// --- digital plot size ---------------------------------------------------------------

CDigitalPlotSizeDlg::CDigitalPlotSizeDlg(int minPercent_, int percent_, int maxPercent_, int minNameLength_,
                                         int nameLength_, int maxNameLength_)
    : minPercent(minPercent_),
      percent(percent_),
      maxPercent(maxPercent_),
      minNameLength(minNameLength_),
      nameLength(nameLength_),
      maxNameLength(maxNameLength_) {
  SetTemplate("DLGDGPLTSZ");
}

DlgPosition* CDigitalPlotSizeDlg::GetPositionRecord() { return &g_digitalSizePlace; }

int CDigitalPlotSizeDlg::OnInitDialog() {
  char text[16];
  LimitItemText(kIdPercent, editLength);
  LimitItemText(kIdNameLength, editLength);
  std::snprintf(text, sizeof text, "%d", percent);
  SetItemText(kIdPercent, text);
  std::snprintf(text, sizeof text, "%d", nameLength);
  SetItemText(kIdNameLength, text);
  return 1;
}

// The format must hold two %d, filled with low and then high. When the text is refused *value is
// left alone and the limits appear in the message item.
bool CDigitalPlotSizeDlg::ReadField(int id, int low, int high, const char* format, int* value) {
  char text[32] = "";
  GetItemText(id, text, sizeof text);
  if (!*text) {
    *value = -1;
    return true;
  }
  // The number the text begins with (blanks before it skipped); a text
  // that begins with none is outside the limits too.
  long v = 0;
  if (NumberAfter(text, &v) && v >= low && v <= high) {
    *value = static_cast<int>(v);
    return true;
  }
  char message[96];
  std::snprintf(message, sizeof message, format, low, high);
  SetItemText(kIdMessage, message);
  return false;
}

int CDigitalPlotSizeDlg::OnCommand(int id, WPARAM) {
  if (id == IDOK) {
    // Both fields go into locals first, so a refused name length does not leave a new percentage
    // behind. Returning 1 without EndDialog keeps the dialog open for a correction.
    int p = 0, n = 0;
    if (!ReadField(kIdPercent, minPercent, maxPercent, "Percentage must be within %d-%d", &p)) return 1;
    if (!ReadField(kIdNameLength, minNameLength, maxNameLength, "Name length must be within %d-%d", &n)) return 1;
    percent = p;
    nameLength = n;
    StorePosition(*this, &g_digitalSizePlace);
  } else if (id != IDCANCEL) {
    return -1;
  }
  m_result = id;
  // Record writes the word of m_result, so the result must be set first. Cancel is recorded too,
  // with the sizes unchanged.
  Record();
  EndDialog(m_hWnd, 1);
  return 1;
}

// Reads until a button word ends the input; the size lines may come in either order, and a
// repeated one replaces the earlier. A number outside the limits is moved to the nearest one, not
// refused as in the dialog: with limits 10 to 90, "Plot Size 250" gives 90.
void CDigitalPlotSizeDlg::Replay() {
  char line[kCommandLineRoom];
  while (ReadArgumentLine(line, sizeof line)) {
    if (const int code = CmdButtonCodeOf(line)) {
      m_result = code;
      return;
    }
    const char* rest = nullptr;
    long value = 0;
    switch (kSizeKeywords[0].Match(line, &rest)) {
      case kCodePlotSize:
        if (NumberAfter(rest, &value)) percent = Clamp(value, minPercent, maxPercent);
        break;
      case kCodeNameSize:
        if (NumberAfter(rest, &value)) nameLength = Clamp(value, minNameLength, maxNameLength);
        break;
      default:
        break;  // other lines are skipped
    }
  }
}

int CDigitalPlotSizeDlg::Record() {
  CommandLogPrintf("%s %1d\n", kSizeKeywords[0].Text(kCodePlotSize), percent);
  CommandLogPrintf("%s %1d\n", kSizeKeywords[0].Text(kCodeNameSize), nameLength);
  if (const char* word = CmdButtonWord(m_result)) CommandLogPrintf("%s\n", word);
  return 1;
}

// --- one-line edit ---------------------------------------------------------------------

CEditLineDlg::CEditLineDlg(const char* label_, const char* caption_, const char* initial, int maxLength_,
                           bool selectAll_)
    : label(label_ ? label_ : ""),
      caption(caption_ ? caption_ : ""),
      text(initial ? initial : ""),
      maxLength(std::max(maxLength_, 0)),
      selectAll(selectAll_) {
  SetTemplate("DLGEDIT1");
  // Cuts the initial text to the length that OnCommand later sizes its buffer for. A negative
  // maxLength has already become 0 and leaves the text empty.
  if (static_cast<int>(text.size()) > maxLength) text.resize(static_cast<size_t>(maxLength));
}

int CEditLineDlg::OnInitDialog() {
  SetItemText(kIdLabel, label.c_str());
  SetTitle(caption.c_str());
  LimitItemText(kIdText, maxLength);
  SetItemText(kIdText, text.c_str());
  FocusItem(kIdText);
  if (selectAll) SelectAllText(kIdText);
  return 0;  // the focus was given
}

int CEditLineDlg::OnCommand(int id, WPARAM) {
  if (id != IDOK && id != IDCANCEL) return -1;
  if (id == IDOK) {
    // One more than maxLength for the terminating null. After Cancel this is skipped and text
    // keeps its initial value.
    std::vector<char> buffer(static_cast<size_t>(maxLength) + 1, '\0');
    GetItemText(kIdText, buffer.data(), static_cast<int>(buffer.size()));
    text = buffer.data();
  }
  m_result = id;
  EndDialog(m_hWnd, 1);
  return 1;
}

// Only function pointers are handed over; no dialog exists until a question is asked.
void InstallViewerQuestions() {
  SetAnalysisTypeQuestion(AskAnalysisType);
  SetInconsistentSectionsQuestion(AskInconsistentSections);
}

void InstallSectionSelectQuestion() { SetSectionsQuestion(AskSectionList); }
