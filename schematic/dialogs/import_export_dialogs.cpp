#include "schematic/dialogs/import_export_dialogs.h"

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/library/lib_index.h"
#include "schematic/library/library_file.h"

namespace {

constexpr int kListId = 401;
constexpr int kOnlyId = 201;
constexpr int kSelectAllId = 501;
// The content options of the symbol choice: image, data, attributes, pin data.
constexpr int kFirstContentId = 202;

}  // namespace

// ---- the shared selection ----

void CExportSelection::Open(CSchDialog* dlg, int count, bool onlyChecked) {
  m_flags.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0);
  if (onlyChecked) {
    SetOnly(dlg, true);
  } else {
    dlg->UncheckItem(kOnlyId);
    m_only = 0;
    if (count > 0) {
      dlg->SelectListItem(kListId, 0);
      m_flags[0] = 1;
      dlg->EnableItem(IDOK);
    } else {
      dlg->DisableItem(IDOK);
    }
  }
  dlg->FocusItem(kListId);
}

void CExportSelection::SetOnly(CSchDialog* dlg, bool on) {
  m_only = on ? 1 : 0;
  if (on) {
    dlg->CheckItem(kOnlyId);
    dlg->SetListSelAll(kListId, FALSE);
    m_flags.assign(m_flags.size(), 0);
    dlg->DisableItem(kListId);
    dlg->EnableItem(IDOK);
    return;
  }
  dlg->UncheckItem(kOnlyId);
  dlg->EnableItem(kListId);
  bool any = false;
  for (std::int32_t f : m_flags) any = any || f;
  if (!any) dlg->DisableItem(IDOK);
}

void CExportSelection::ReadFlags(CSchDialog* dlg) {
  for (std::size_t i = 0; i < m_flags.size(); ++i) m_flags[i] = dlg->IsListItemSelected(kListId, static_cast<int>(i)) ? 1 : 0;
}

bool CExportSelection::OnCommand(CSchDialog* dlg, int id, int code) {
  if (id == kOnlyId) {
    SetOnly(dlg, dlg->IsItemChecked(kOnlyId) != 0);
    return true;
  }
  if (id == kListId && code == LBN_SELCHANGE) {
    ReadFlags(dlg);
    bool any = false;
    for (std::int32_t f : m_flags) any = any || f;
    if (any) {
      dlg->UncheckItem(kOnlyId);
      m_only = 0;
      dlg->EnableItem(IDOK);
    } else if (!m_only) {
      dlg->DisableItem(IDOK);
    }
    return true;
  }
  if (id == kSelectAllId) {
    dlg->EnableItem(kListId);
    dlg->SetListSelAll(kListId, TRUE);
    m_flags.assign(m_flags.size(), 1);
    dlg->UncheckItem(kOnlyId);
    m_only = 0;
    dlg->EnableItem(IDOK);
    return true;
  }
  return false;
}

void CExportSelection::Close(CSchDialog* dlg) { m_only = dlg->IsItemChecked(kOnlyId) ? 1 : 0; }

// ---- pages ----

CSchExportDlg::CSchExportDlg(CSchematic* design, int currentPage, int selectedArea)
    : CSelectPageDlg(design, currentPage), m_selectedArea(selectedArea) {
  SetTemplate("DLGSCHEXPORT");
}

int CSchExportDlg::OnInitDialog() {
  const int count = m_design ? ListPageLines(this, kListId, m_design) : 0;
  if (!m_selectedArea) DisableItem(kOnlyId);
  m_selection.Open(this, count, m_selectedArea != 0);
  return 1;
}

int CSchExportDlg::OnCommand(int id, WPARAM wParam) {
  return m_selection.OnCommand(this, id, HIWORD(wParam)) ? 0 : -1;
}

int CSchExportDlg::OnButton(int id) {
  if (id == IDOK) m_selection.Close(this);
  return 1;
}

// ---- symbols ----

CSymExportDlg::CSymExportDlg(CLibraryFile* library, CSymExportContents* contents)
    : m_library(library), m_contents(contents) {
  SetTemplate("DLGSYMEXPORT");
}

int CSymExportDlg::OnInitDialog() {
  int count = 0;
  if (CLibIndex* index = m_library ? m_library->GetIndex() : nullptr) {
    CLibIndexPos pos;
    for (CLibEntry* e = index->GetFirst(&pos); e; e = index->GetNext(&pos)) {
      AddListString(kListId, e->name ? e->name : "");
      ++count;
    }
  }
  for (int i = 0; i < 4; ++i) CheckItem(kFirstContentId + i);
  m_selection.Open(this, count, false);
  return 1;
}

int CSymExportDlg::OnCommand(int id, WPARAM wParam) {
  return m_selection.OnCommand(this, id, HIWORD(wParam)) ? 0 : -1;
}

int CSymExportDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  m_selection.Close(this);
  if (m_contents) {
    std::int32_t* fields[4] = {&m_contents->image, &m_contents->data, &m_contents->attributes, &m_contents->pinData};
    for (int i = 0; i < 4; ++i) *fields[i] = IsItemChecked(kFirstContentId + i) ? 1 : 0;
  }
  return 1;
}
