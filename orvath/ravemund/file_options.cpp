// The file options page and the file selection dialog. A row of the
// options page stands for the files of one top-level category (with the
// workspace files of their subcategories); its check shows whether all,
// some or none of them are selected, and a click on it selects or
// deselects them at once, the required files always staying selected.
#include "orvath/ravemund/file_options.h"

#include <algorithm>
#include <cstring>

#include "orvath/enums/file_kind_enums.h"
#include "orvath/items/callback.h"
#include "orvath/items/file_item.h"
#include "orvath/ravemund/ravemund_module.h"
#include "platform/controls/dialog.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/system.h"
#include "platform/window/window.h"

using ravemund::WaitCursor;

namespace {

// A width of the dialog's font (average or widest character); 10 without one.
int CharacterWidth(CWnd& dialog, bool widest) {
  int width = 10;
  if (HDC dc = GetDC(dialog.m_hWnd)) {
    // A fresh device context holds the system font, so the dialog's own font has to be selected
    // before measuring. The old object goes back in before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(dialog.SendMessage(WM_GETFONT)));
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm)) {
      const int w = widest ? tm.tmMaxCharWidth : tm.tmAveCharWidth;
      if (w > 0) width = w;
    }
    SelectObject(dc, old);
    ReleaseDC(dialog.m_hWnd, dc);
  }
  return width;
}

// Appends the item unless the list holds it already; counts it and whether
// it is selected.
void AddOnce(List<fileItem*>& list, fileItem* item, int& added, int& selected) {
  // A file can be reached both directly and through several subcategories. Skipping repeats keeps
  // added equal to the length of a list that started empty, which StateOf needs to tell "all" from
  // "some".
  if (!item || list.contains(item)) return;
  list.append(item);
  ++added;
  if (item->isSelected()) ++selected;
}

// None selected is tested first, so an empty list gives 0 and not 1. Of five files, 0 selected
// gives 0, 5 give 1 and 3 give 2.
int StateOf(int files, int selected) { return selected == 0 ? 0 : selected == files ? 1 : 2; }

}  // namespace

// --- the check list ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCpCheckListBox, CCheckListBox)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CCpCheckListBox::OnLButtonDown(UINT flags, CPoint pt) {
  SetFocus();
  BOOL inCheck = FALSE;
  const int row = CheckFromPoint(pt, inCheck);
  // A disabled row swallows the click: neither its check nor the current row changes.
  if (row >= 0 && !IsEnabled(row)) return;
  if (row >= 0 && inCheck) {
    WaitCursor wait;
    // A click asks only for 0 or 1: a partly selected row (2) goes to 0, and state 2 is never
    // requested.
    const int requested = GetCheck(row) == 0 ? 1 : 0;
    // The owner acts on the files first and may refuse. After a refusal the check is left as it
    // was and the click is not passed on.
    if (!notify || notify(context, row, requested)) {
      SetCheck(row, requested);
      InvalidateCheck(row);
      Default();
    }
    return;
  }
  // A click beside the check reports the present state, so the owner can adjust its buttons to the
  // row. The answer is ignored because no check is about to change.
  if (row >= 0 && notify) notify(context, row, GetCheck(row));
  CCheckListBox::OnLButtonDown(flags, pt);
}

// --- the options page -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCheckPointOptions, CDialog)
  ON_BN_CLICKED(1009, OnSelectAll)
  ON_BN_CLICKED(1010, OnSelectFiles)
  ON_BN_CLICKED(IDHELP, OnHelp)
END_MESSAGE_MAP()

CCheckPointOptions::CCheckPointOptions(workspace* ws, List<fileItem*>* required, CWnd* parent)
    : CDialog(135, parent), m_workspace(ws), m_required(required) {
  // The first pass only counts, to size the array for the case that each top-level category gets a
  // row.
  DME_fileCategoryEnum c;
  for (c.setFirst(); c.value() != c.end(); c.setNext())
    if (c.topLevel()) ++NumCategories;
  // The trailing parentheses set the slots to null. The destructor and the row methods rely on
  // that for slots that are never filled.
  m_ppFilesInCategory = new List<fileItem*>*[NumCategories]();
}

CCheckPointOptions::~CCheckPointOptions() {
  // Deletes the lists alone. The file items in them are not owned by the page.
  for (int k = 0; k < NumCategories; ++k) delete m_ppFilesInCategory[k];
  delete[] m_ppFilesInCategory;
}

void CCheckPointOptions::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, 1009, m_selectAll);
  DDX_Control(dx, 1010, m_selectFiles);
  DDX_Control(dx, 1008, m_categories);
}

BOOL CCheckPointOptions::OnInitDialog() {
  const int charWidth = CharacterWidth(*this, false);
  CDialog::OnInitDialog();
  WaitCursor wait;
  m_categories.SetCheckStyle(BS_AUTO3STATE);
  // The notify function is static, so the page travels along as context. CategoryChanged casts it
  // back.
  m_categories.context = this;
  m_categories.notify = &CCheckPointOptions::CategoryChanged;

  dummyCallback silent;
  int k = 0;
  size_t longest = 0;
  DME_fileCategoryEnum c;
  for (c.setFirst(); c.value() != c.end() && k < NumCategories; c.setNext()) {
    if (!c.topLevel() || !m_workspace) continue;
    List<fileItem*>* files = m_workspace->getFileItemsOfCategory(c);
    // k advances only when a category yields files, so a slot left empty is taken by the next
    // category. Slot k thus belongs to the k-th row added, and the other methods index the slots
    // by row number: the list must keep its rows in the order of adding.
    if (!m_ppFilesInCategory[k]) m_ppFilesInCategory[k] = new List<fileItem*>;
    List<fileItem*>& slot = *m_ppFilesInCategory[k];
    int added = 0, selected = 0;
    for (fileItem* file : *files) {
      AddOnce(slot, file, added, selected);
      // User files are listed by themselves, without a look at their subcategories.
      if (c.value() == DME_fileCategoryEnum::UserFiles || !file->getFileType().canHaveSubcategories()) continue;
      // The workspace files that a design file's subcategories hold (every
      // subcategory with members: netlists, outputs, local dependencies, ...).
      if (List<fileItem*>* children = file->getDependencies(&silent, 0)) {
        for (fileItem* child : *children) {
          const int category = child->getCategory().value();
          if (category == DME_fileCategoryEnum::TornvikExternalDependencies ||
              category == DME_fileCategoryEnum::TornvikSystemDependencies)
            continue;
          if (List<fileItem*>* members = child->getDependencies(&silent, 0)) {
            for (fileItem* member : *members)
              if (member->isLocal()) AddOnce(slot, member, added, selected);
            // The lists returned by getDependencies and getFileItemsOfCategory are deleted here
            // after use, while the slot keeps the item pointers.
            delete members;
          }
        }
        delete children;
      }
    }
    delete files;
    if (added > 0) {
      char name[101];
      c.getMessageString(name, sizeof name);
      const int row = m_categories.AddString(name);
      m_categories.SetCheck(row, StateOf(added, selected));
      longest = std::max(longest, std::strlen(name));
      ++k;
    }
  }
  // The scroll width is an estimate from the average character: a longest name of 20 characters at
  // 7 pixels gives 21 * 7 = 147.
  m_categories.SetHorizontalExtent(static_cast<int>(longest + 1) * charWidth);
  return TRUE;
}

int CCheckPointOptions::RowState(int row) const {
  // A row out of range or without a list counts as having nothing selected.
  List<fileItem*>* files = row >= 0 && row < NumCategories ? m_ppFilesInCategory[row] : nullptr;
  if (!files) return 0;
  int selected = 0;
  for (fileItem* f : *files)
    if (f->isSelected()) ++selected;
  return StateOf(files->count(), selected);
}

void CCheckPointOptions::SelectRow(int row) {
  if (row < 0 || row >= NumCategories || !m_ppFilesInCategory[row]) return;
  for (fileItem* f : *m_ppFilesInCategory[row]) f->select();
}

// Clears required files too, so callers have to run SelectRequired afterwards.
void CCheckPointOptions::DeselectRow(int row) {
  if (row < 0 || row >= NumCategories || !m_ppFilesInCategory[row]) return;
  for (fileItem* f : *m_ppFilesInCategory[row]) f->deselect();
}

void CCheckPointOptions::SelectRequired() {
  if (!m_required) return;
  for (fileItem* f : *m_required) f->select();
}

int CCheckPointOptions::CategoryChanged(void* context, int row, int state) {
  auto* page = static_cast<CCheckPointOptions*>(context);
  if (!page || row < 0) return 0;
  if (state > 0) {
    page->m_selectFiles.EnableWindow(TRUE);
    // State 2 comes from a click beside the check of a partly selected row. It enables the button
    // but leaves the file marks alone.
    if (state == 1) page->SelectRow(row);
    return 1;
  }
  if (state < 0) return 1;
  page->DeselectRow(row);
  page->SelectRequired();
  // Answering 0 makes the list box drop the click. With four files of which one is required,
  // deselecting leaves one selected, RowState gives 2, and the file selection button stays
  // enabled.
  if (page->RowState(row) != 0) return 0;  // a required file keeps the row set
  page->m_selectFiles.EnableWindow(FALSE);
  return 1;
}

void CCheckPointOptions::OnSelectAll() {
  WaitCursor wait;
  CString label;
  m_selectAll.GetWindowText(label);
  const int rows = m_categories.GetCount();
  // The button's label is the only record of which way the next click goes: text 13 selects
  // everything and changes the label to 14, any other label deselects and restores 13.
  if (label == ravemund::Text(13)) {
    for (int r = 0; r < rows; ++r) {
      m_categories.SetCheck(r, 1);
      SelectRow(r);
    }
    m_selectAll.SetWindowText(ravemund::Text(14));
    return;
  }
  for (int r = 0; r < rows; ++r) m_categories.SetCheck(r, 0);
  m_selectAll.SetWindowText(ravemund::Text(13));
  // Also reaches marked files that no row holds. SelectRequired must come after both deselecting
  // steps, or the required files would lose their marks.
  if (m_workspace) m_workspace->deselectAllFileItems();
  for (int r = 0; r < rows; ++r) DeselectRow(r);
  SelectRequired();
  for (int r = 0; r < rows; ++r) {
    // The checks were cleared above without regard to required files, so they are corrected from
    // the real marks: a row of five files with two required ends at 2.
    const int state = RowState(r);
    if (state != 0) m_categories.SetCheck(r, state);
  }
}

void CCheckPointOptions::OnSelectFiles() {
  const int row = m_categories.GetCurSel();
  // Without a current row GetCurSel is negative and the command does nothing.
  if (row < 0 || row >= NumCategories) return;
  CFileList files(m_ppFilesInCategory[row], m_required, this);
  const std::intptr_t result = files.DoModal();
  if (result == -1) {
    ravemund::Message(m_hWnd, ravemund::Format(15, static_cast<unsigned>(GetLastError())));
  } else if (result == IDOK) {
    WaitCursor wait;
    // The file dialog has already changed the marks, so only the row's check is brought up to
    // date. After Cancel the marks are as before, because CFileList writes them in OnOK alone.
    m_categories.SetCheck(row, RowState(row));
  }
}

void CCheckPointOptions::OnHelp() { ravemund::ShowHelp(m_hWnd, ravemund::kHelpFileOptions); }

// --- the file selection -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFileList, CDialog)
  ON_BN_CLICKED(IDHELP, OnHelp)
END_MESSAGE_MAP()

void CFileList::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, 1012, m_list);
}

BOOL CFileList::OnInitDialog() {
  // Measures with the widest character, where the options page uses the average one, so the scroll
  // width leaves more room for long names.
  const int charWidth = CharacterWidth(*this, true);
  CDialog::OnInitDialog();
  WaitCursor wait;
  size_t longest = 0;
  if (m_files) {
    for (fileItem* f : *m_files) {
      const int row = m_list.AddString(f->getName());
      if (row < 0) continue;
      // Rows are sorted by name: each keeps the file it shows.
      m_list.SetItemData(row, reinterpret_cast<std::uintptr_t>(f));
      m_list.SetCheck(row, f->isSelected() ? 1 : 0);
      // Required files are recognised by path without regard to case, so another item object for
      // the same file matches too. Disabling the row keeps the user from unchecking it.
      if (m_required)
        for (fileItem* r : *m_required)
          if (lstrcmpi(r->getPath(), f->getPath()) == 0) m_list.Enable(row, FALSE);
      longest = std::max(longest, std::strlen(f->getName()));
    }
  }
  m_list.SetHorizontalExtent(static_cast<int>(longest + 1) * charWidth);
  return TRUE;
}

void CFileList::OnOK() {
  {
    WaitCursor wait;
    for (int row = 0; row < m_list.GetCount(); ++row) {
      // The file comes from the row's item data, because the sorted row number says nothing about
      // the position in m_files.
      auto* f = reinterpret_cast<fileItem*>(m_list.GetItemData(row));
      if (!f) continue;
      // Disabled rows are read like the others. A required file keeps its mark because its check
      // was set from that mark when the dialog opened.
      if (m_list.GetCheck(row) == 1) f->select();
      else f->deselect();
    }
  }
  // Closes the dialog with IDOK, so the marks have to be written before: OnSelectFiles reads them
  // as soon as DoModal returns.
  CDialog::OnOK();
}

void CFileList::OnHelp() { ravemund::ShowHelp(m_hWnd, ravemund::kHelpFileList); }
