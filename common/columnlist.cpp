// CColumnList: the column records, row insertion in natural order, and the
// list box lines built from the cells.
#include "common/columnlist.h"

#include <cassert>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "common/dlgbase.h"
#include "common/ptrlist.h"
#include "common/textops.h"

struct CColumnList::Column {
  int firstTab;
  int secondTab;
  int maxChars;
  CPtrDList texts;  // StrDup copies, one per row

  void FreeTexts() {
    for (CPtrDListNode* n = texts.GetHead(); n; n = n->next) std::free(n->data);
    texts.RemoveAll();
  }
  // Inserts a copy before position index (appended past the end).
  void InsertAt(int index, const char* text) {
    void* copy = StrDup(text ? text : "");
    CPtrDListCursor at;
    int i = 0;
    for (at.node = texts.GetHead(); at.node && i < index; at.node = at.node->next) ++i;
    if (at.node) texts.InsertBefore(copy, at);
    else texts.AddTail(copy);
  }
  CPtrDListNode* NodeAt(int index) const {
    if (index < 0) return nullptr;
    CPtrDListNode* n = texts.GetHead();
    for (int i = 0; n && i < index; ++i) n = n->next;
    return n;
  }
};

namespace {
// The i-th text of the caller's row (null past its end).
const char* TextAt(const CPtrDList& texts, int i) {
  CPtrDListNode* n = texts.GetHead();
  for (int k = 0; n && k < i; ++k) n = n->next;
  return n ? static_cast<const char*>(n->data) : nullptr;
}

bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}
}  // namespace

CColumnList::CColumnList(int listId, CDlgBase* dialog, int columns, int sortColumn)
    : m_sortColumn(sortColumn), m_listId(listId), m_dialog(dialog), m_columns(columns) {
  if (m_sortColumn != -1 && (m_sortColumn < 0 || m_sortColumn >= GetColumnCount())) m_sortColumn = 0;
}

CColumnList::~CColumnList() {
  for (int c = 0; c < GetColumnCount(); ++c) {
    Column* col = ColumnAt(c);
    if (!col) continue;
    col->FreeTexts();
    delete col;
  }
}

CColumnList::Column* CColumnList::ColumnAt(int column) const {
  if (column < 0 || column >= GetColumnCount()) return nullptr;
  return static_cast<Column*>(m_columns.ElementAt(column)->first);
}

int CColumnList::SetColumn(int column, int firstTab, int secondTab, int maxChars) {
  if (column < 0 || column >= GetColumnCount()) return -1;
  Column* old = ColumnAt(column);
  if (old) {
    old->FreeTexts();
    delete old;
  }
  m_columns.ElementAt(column)->first = new Column{firstTab, secondTab, maxChars, {}};
  return 0;
}

void CColumnList::SetTabStops() {
  std::vector<int> stops;
  for (int c = 0; c < GetColumnCount(); ++c)
    if (const Column* col = ColumnAt(c)) {
      stops.push_back(col->firstTab);
      stops.push_back(col->secondTab);
    }
  m_dialog->SetListTabStops(m_listId, static_cast<int>(stops.size()), stops.data());
}

int CColumnList::AddRow(const CPtrDList& texts) {
  if (m_dialog->GetListCount(m_listId) == 0) SetTabStops();
  int row = FindInsertRow(texts);
  m_dialog->InsertListString(m_listId, RowText(row).c_str(), row);
  return row;
}

int CColumnList::FindInsertRow(const CPtrDList& texts) {
  int row = 0;
  if (const Column* sorted = ColumnAt(m_sortColumn)) {
    const char* key = TextAt(texts, m_sortColumn);
    key = key ? key : "";
    for (CPtrDListNode* n = sorted->texts.GetHead(); n && CompareNatural(static_cast<char*>(n->data), key) <= 0;
         n = n->next)
      ++row;
  } else if (m_sortColumn == -1) {
    int selected = GetSingleSel();
    row = selected >= 0 ? selected + 1 : 0;
  }
  for (int c = 0; c < GetColumnCount(); ++c)
    if (Column* col = ColumnAt(c)) col->InsertAt(row, TextAt(texts, c));
  return row;
}

std::string CColumnList::RowText(int row) const {
  std::string line;
  for (int c = 0; c < GetColumnCount(); ++c) {
    const Column* col = ColumnAt(c);
    if (!col) continue;
    CPtrDListNode* n = col->NodeAt(row);
    std::string text = n ? static_cast<const char*>(n->data) : "";
    if (static_cast<int>(text.size()) > col->maxChars) {
      text.resize(static_cast<size_t>(col->maxChars > 1 ? col->maxChars - 1 : 0));
      text += '*';
    }
    line += '\t';
    line += text;
    line += '\t';
  }
  return line;
}

int CColumnList::DeleteRow(int row) {
  if (row < 0 || row >= m_dialog->GetListCount(m_listId)) return -1;
  m_dialog->DeleteListString(m_listId, row);
  for (int c = 0; c < GetColumnCount(); ++c) {
    Column* col = ColumnAt(c);
    if (!col) continue;
    CPtrDListCursor at{col->NodeAt(row)};
    if (!at.node) continue;
    std::free(at.node->data);
    col->texts.RemoveAt(at);
  }
  return 0;
}

void CColumnList::ClearColumns() {
  for (int c = 0; c < GetColumnCount(); ++c)
    if (Column* col = ColumnAt(c)) col->FreeTexts();
}

const char* CColumnList::GetCell(int row, int column) const {
  const Column* col = ColumnAt(column);
  CPtrDListNode* n = col ? col->NodeAt(row) : nullptr;
  return n ? static_cast<const char*>(n->data) : nullptr;
}

int CColumnList::FindInColumn(const char* text, int column, int start) const {
  const Column* col = ColumnAt(column);
  if (!col || !text) return -1;
  const int count = col->texts.GetCount();
  if (start < 0 || start >= count) start = 0;
  for (int k = 0; k < count; ++k) {
    int row = (start + k) % count;
    if (EqualIgnoringCase(GetCell(row, column), text)) return row;
  }
  return -1;
}

int CColumnList::GetSingleSel() const {
  if (m_dialog->GetListSelCount(m_listId) != 1) return -1;
  int row = -1;
  m_dialog->GetListSelItems(m_listId, &row, 1);
  return row;
}

void CColumnList::SetSelection(const int* rows, int count) {
  m_dialog->SetListSelAll(m_listId, FALSE);
  for (int i = 0; i < count; ++i) m_dialog->SelectListItem(m_listId, rows[i]);
}
