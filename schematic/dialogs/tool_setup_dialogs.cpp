// The waveform viewer's set-up and its result choice, the optimizer
// parameters and the restricted operations.
#include <strings.h>

#include <cstring>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "schematic/dialogs/setup_dialogs.h"

namespace {

// Viewer set-up.
constexpr int kAtMarkers = 101;
constexpr int kAllData = 102;
constexpr int kAllButInternal = 103;
constexpr int kNoData = 104;
constexpr int kTextFormat = 201;
constexpr int kAutoRun = 105;
constexpr int kMonitor = 106;
constexpr int kNoAutoRun = 107;
constexpr int kStartupFirst = 108;  // 108 mode 3 down to 111 mode 0

bool Checked(CDlgBase* dlg, int id) { return dlg->IsItemChecked(id) == BST_CHECKED; }

}  // namespace

// ---------------------------------------------------------------------------
// Viewer set-up

CZovadSetupDlg::CZovadSetupDlg(const CZovadSetup& values) : m_values(values) { SetTemplate("DLGPROBE"); }

int CZovadSetupDlg::OnInitDialog() {
  const CZovadSetup& v = m_values;
  CheckItem(v.collection == 1 ? kAtMarkers : v.collection == 2 ? kNoData : v.allData ? kAllData : kAllButInternal);
  if (v.textFormat) {
    CheckItem(kTextFormat);
    DisableItem(kMonitor);
  }
  if (v.autoUpdate && !v.textFormat) {
    CheckItem(kMonitor);
    DisableItem(kTextFormat);
  } else {
    CheckItem(v.autoRun ? kAutoRun : kNoAutoRun);
  }
  if (v.startupShow >= 0 && v.startupShow <= 3) CheckItem(kStartupFirst + 3 - v.startupShow);
  FocusItem(kNoData);
  return 0;
}

int CZovadSetupDlg::OnButton(int id) {
  switch (id) {
    case kMonitor:
      // Monitoring needs the binary data format.
      UncheckItem(kTextFormat);
      DisableItem(kTextFormat);
      return 1;
    case kTextFormat:
      if (Checked(this, kTextFormat)) {
        DisableItem(kMonitor);
        if (Checked(this, kMonitor)) {
          UncheckItem(kMonitor);
          CheckItem(kAutoRun);
        }
      } else {
        EnableItem(kMonitor);
      }
      return 1;
    case kAutoRun:
    case kNoAutoRun:
      EnableItem(kTextFormat);
      return 1;
    case IDOK:
      break;
    default:
      return 1;
  }
  CZovadSetup& v = m_values;
  v.collection = 0;
  v.allData = 0;
  if (Checked(this, kAtMarkers)) v.collection = 1;
  if (Checked(this, kAllData)) v.allData = 1;
  if (Checked(this, kNoData)) v.collection = 2;
  v.textFormat = Checked(this, kTextFormat) ? 1 : 0;
  if (Checked(this, kAutoRun)) {
    v.autoRun = 1;
    v.autoUpdate = 0;
  } else if (Checked(this, kMonitor)) {
    v.autoRun = 0;
    v.autoUpdate = 1;
  } else if (Checked(this, kNoAutoRun)) {
    v.autoRun = 0;
    v.autoUpdate = 0;
  }
  for (int k = 0; k < 4; ++k)
    if (Checked(this, kStartupFirst + k)) v.startupShow = 3 - k;
  return 1;
}

// ---------------------------------------------------------------------------
// Result choice

CRunZovadDlg::CRunZovadDlg() { SetTemplate("DLGPROBECH"); }

int CRunZovadDlg::OnInitDialog() {
  CheckItem(103);
  FocusItem(IDOK);
  return 0;
}

int CRunZovadDlg::OnButton(int id) {
  if (id == IDOK) m_value = Checked(this, 101) ? 0 : Checked(this, 102) ? 1 : 2;
  return 1;
}

// ---------------------------------------------------------------------------
// Optimizer parameters

namespace {

constexpr int kParamList = 401;
constexpr int kNameEdit = 301;
constexpr int kFirstValueEdit = 302;  // 302 to 306: initial, current, lower, upper, tolerance
constexpr int kAddParam = 501;
constexpr int kSaveParam = 502;
constexpr int kDeleteParam = 503;
constexpr int kParamTabStops[] = {85, 140};
constexpr size_t kLongestLine = 1024;
constexpr UINT kAskSaveParam = 23905;  // "Save changes to current optimizer parameter?"
constexpr UINT kSaveCaption = 23849;   // "Save"
constexpr UINT kNameMissing = 13031;   // "Please specify a name"

std::string* ValueOf(COptParam& p, int k) {
  std::string* fields[5] = {&p.initialValue, &p.currentValue, &p.lowerLimit, &p.upperLimit, &p.tolerance};
  return fields[k];
}

}  // namespace

COptParamDlg::COptParamDlg(const COptParamList& params, const char* caption) : m_caption(caption ? caption : "") {
  SetTemplate("DLGEDOP");
  for (int i = 0; i < params.Count(); ++i) m_params.push_back(*params.At(i));
}

void COptParamDlg::CopyOut(COptParamList* list) const {
  list->DeleteAll();
  for (const COptParam& p : m_params) list->Add(std::make_unique<COptParam>(p));
}

std::string COptParamDlg::Line(const COptParam& p) const {
  if (p.name.size() + p.initialValue.size() + p.currentValue.size() > kLongestLine) return "";
  return p.name + "\t" + p.initialValue + "\t" + p.currentValue;
}

int COptParamDlg::FindParam(const std::string& name) const {
  for (size_t i = 0; i < m_params.size(); ++i)
    if (strcasecmp(m_params[i].name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

void COptParamDlg::FillList() {
  SendDlgItemMessage(m_hWnd, kParamList, LB_RESETCONTENT, 0, 0);
  for (const COptParam& p : m_params) AddListString(kParamList, Line(p).c_str());
}

void COptParamDlg::UpdateButtons() {
  if (static_cast<int>(m_params.size()) < kMaxParams)
    EnableItem(kAddParam);
  else
    DisableItem(kAddParam);
  if (GetListCurSel(kParamList) >= 0)
    EnableItem(kDeleteParam);
  else
    DisableItem(kDeleteParam);
}

int COptParamDlg::OnInitDialog() {
  if (!m_caption.empty()) SetTitle(m_caption.c_str());
  SetListTabStops(kParamList, 2, kParamTabStops);
  for (int id = kNameEdit; id < kFirstValueEdit + 5; ++id) LimitItemText(id, kAnalysisTextSize - 1);
  FillList();
  if (!m_params.empty()) {
    COptParam& first = m_params.front();
    SetItemText(kNameEdit, first.name.c_str());
    for (int k = 0; k < 5; ++k) SetItemText(kFirstValueEdit + k, ValueOf(first, k)->c_str());
  }
  UpdateButtons();
  FocusItem(kParamList);
  return 0;
}

COptParamDlg::Edits COptParamDlg::ReadEdits() {
  Edits e;
  char text[kAnalysisTextSize] = "";
  GetItemText(kNameEdit, text, sizeof text);
  e.name.assign(text, std::strcspn(text, " "));
  for (int k = 0; k < 5; ++k) {
    GetItemText(kFirstValueEdit + k, text, sizeof text);
    e.values[k] = text[0] ? text : "0";
  }
  return e;
}

bool COptParamDlg::EditsChanged() {
  const Edits e = ReadEdits();
  const int row = static_cast<int>(GetListCurSel(kParamList));
  // Without a selected parameter whatever the edits hold is new.
  if (row < 0 || row >= static_cast<int>(m_params.size())) return true;
  COptParam& p = m_params[static_cast<size_t>(row)];
  if (e.name.empty()) return !p.name.empty();
  if (strcasecmp(e.name.c_str(), p.name.c_str()) != 0) return true;
  for (int k = 0; k < 5; ++k)
    if (strcasecmp(e.values[k].c_str(), ValueOf(p, k)->c_str()) != 0) return true;
  return false;
}

bool COptParamDlg::OfferToSave() {
  if (!EditsChanged()) return true;
  const int answer = MsgBoxYesNoCancelId(kAskSaveParam, kSaveCaption, m_hWnd, 1);
  if (answer == MSGBOX_CANCEL) return false;
  if (answer == MSGBOX_YES) {
    if (static_cast<int>(m_params.size()) > kMaxParams)
      SaveParam();
    else
      AddParam();
  }
  return true;
}

void COptParamDlg::AddParam() {
  const Edits e = ReadEdits();
  if (e.name.empty()) {
    MsgBoxWarningOwnedId(kNameMissing, m_hWnd);
    return;
  }
  const int found = FindParam(e.name);
  if (found >= 0) {
    COptParam& p = m_params[static_cast<size_t>(found)];
    bool same = true;
    for (int k = 0; k < 5; ++k) same = same && strcasecmp(e.values[k].c_str(), ValueOf(p, k)->c_str()) == 0;
    if (same) return;
    for (int k = 0; k < 5; ++k) *ValueOf(p, k) = e.values[k];
    DeleteListString(kParamList, found);
    InsertListString(kParamList, Line(p).c_str(), found);
    return;
  }
  // The part holds at most kMaxParams parameters.
  if (static_cast<int>(m_params.size()) >= kMaxParams) return;
  m_params.emplace_back(e.name.c_str(), 1, e.values[0].c_str(), e.values[1].c_str(), e.values[2].c_str(),
                        e.values[3].c_str(), e.values[4].c_str());
  const int row = static_cast<int>(AddListString(kParamList, Line(m_params.back()).c_str()));
  SetListCurSel(kParamList, row);
  m_shown = row;
  UpdateButtons();
}

void COptParamDlg::SaveParam() {
  const int row = static_cast<int>(GetListCurSel(kParamList));
  if (row < 0 || row >= static_cast<int>(m_params.size())) {
    AddParam();
    return;
  }
  const Edits e = ReadEdits();
  int target = FindParam(e.name);
  if (target < 0) {
    m_params[static_cast<size_t>(row)].name = e.name;
    target = row;
  }
  COptParam& p = m_params[static_cast<size_t>(target)];
  for (int k = 0; k < 5; ++k) *ValueOf(p, k) = e.values[k];
  DeleteListString(kParamList, target);
  InsertListString(kParamList, Line(p).c_str(), target);
  SetListCurSel(kParamList, target);
  m_shown = target;
  UpdateButtons();
}

void COptParamDlg::DeleteParam() {
  const int row = static_cast<int>(GetListCurSel(kParamList));
  if (row < 0 || row >= static_cast<int>(m_params.size())) return;
  m_params.erase(m_params.begin() + row);
  DeleteListString(kParamList, row);
  const int count = static_cast<int>(m_params.size());
  SetListCurSel(kParamList, row < count ? row : count - 1);
  ShowSelection();
}

void COptParamDlg::ShowSelection() {
  int row = static_cast<int>(GetListCurSel(kParamList));
  const int count = static_cast<int>(m_params.size());
  if (row >= count) row = count - 1;
  if (row >= 0) SetListCurSel(kParamList, row);
  m_shown = row;
  int index = -1;
  if (row >= 0) {
    char line[kLongestLine + 8] = "";
    GetListText(kParamList, line, row);
    index = FindParam(std::string(line, std::strcspn(line, "\t")));
    if (index < 0) index = row;  // a line too long to show
  }
  if (index < 0) {
    SetItemText(kNameEdit, "");
    for (int k = 0; k < 5; ++k) SetItemText(kFirstValueEdit + k, "");
  } else {
    COptParam& p = m_params[static_cast<size_t>(index)];
    SetItemText(kNameEdit, p.name.c_str());
    for (int k = 0; k < 5; ++k) SetItemText(kFirstValueEdit + k, ValueOf(p, k)->c_str());
  }
  UpdateButtons();
}

int COptParamDlg::OnCommand(int id, WPARAM wParam) {
  if (id != kParamList) return -1;
  const WORD code = HIWORD(wParam);
  if (code == LBN_SELCHANGE) {
    const int wanted = static_cast<int>(GetListCurSel(kParamList));
    // The question is about the parameter shown before the move.
    SetListCurSel(kParamList, m_shown);
    if (!OfferToSave()) return 1;
    SetListCurSel(kParamList, wanted);
    ShowSelection();
  } else if (code == LBN_DBLCLK) {
    FocusItem(kFirstValueEdit);
  }
  return 1;
}

int COptParamDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 1;
    case kAddParam:
      AddParam();
      return 1;
    case kSaveParam:
      SaveParam();
      return 1;
    case kDeleteParam:
      DeleteParam();
      return 1;
    case IDOK:
      return OfferToSave() ? 1 : 0;
    default:
      return 1;
  }
}

// ---------------------------------------------------------------------------
// Restricted operations

namespace {
constexpr int kFirstBox = 201;  // 201 to 205 in the order of CRestrictedOps
constexpr int kConnectBox = 201, kLocalBox = 202, kAutoGenBox = 204, kWarnBox = 205;
constexpr UINT kLocalLabelsQuestion = 23957;
}  // namespace

CRestrictedOpsDlg::CRestrictedOpsDlg(const CRestrictedOps& ops) : m_ops(ops) { SetTemplate("DLGRSOP"); }

int CRestrictedOpsDlg::OnInitDialog() {
  for (int i = 0; i < CRestrictedOps::kCount; ++i)
    if (m_ops.flags[i]) CheckItem(kFirstBox + i);
  if (!m_ops.flags[CRestrictedOps::kConnectLabels]) DisableItem(kLocalBox);
  if (!m_ops.flags[CRestrictedOps::kAutoGenStim]) DisableItem(kWarnBox);
  FocusItem(IDOK);
  return 0;
}

int CRestrictedOpsDlg::OnButton(int id) {
  if (id == kConnectBox) {
    if (Checked(this, kConnectBox))
      EnableItem(kLocalBox);
    else
      DisableItem(kLocalBox);
  } else if (id == kAutoGenBox) {
    if (Checked(this, kAutoGenBox)) {
      EnableItem(kWarnBox);
      CheckItem(kWarnBox);
    } else {
      // Without generated stimuli there is nothing to warn about.
      UncheckItem(kWarnBox);
      DisableItem(kWarnBox);
    }
  } else if (id == IDOK) {
    if (Checked(this, kLocalBox) && MsgBoxOkCancelId(kLocalLabelsQuestion, 0, m_hWnd, 1) != MSGBOX_OK) return 0;
    for (int i = 0; i < CRestrictedOps::kCount; ++i) m_ops.flags[i] = Checked(this, kFirstBox + i) ? 1 : 0;
  }
  return 1;
}
