// CColumnList: a list box of a suite dialog shown as a table. Each column
// keeps its cell texts (owned copies, in row order) and its layout (two tab
// stops and the most characters a cell shows); each list box line is one
// row, its cells written between tabs, a cell too long for its column cut
// and ended with a star. Rows can be kept in natural order of one column.
#pragma once

#include <string>

#include "common/containers.h"

class CDlgBase;
class CPtrDList;

class CColumnList {
 public:
  // sortColumn -1: unsorted; another value outside 0 .. columns - 1 becomes 0.
  CColumnList(int listId, CDlgBase* dialog, int columns, int sortColumn);
  // Frees every column record and its texts.
  ~CColumnList();
  CColumnList(const CColumnList&) = delete;
  CColumnList& operator=(const CColumnList&) = delete;

  // Replaces the column's record (its texts are freed): 0, or -1 for a
  // column outside 0 .. count - 1 (nothing changes).
  int SetColumn(int column, int firstTab, int secondTab, int maxChars);
  // texts: one const char* per column (a missing or null one counts as
  // empty). Stores the texts, inserts the row's line and answers its index.
  int AddRow(const CPtrDList& texts);
  // Where a row with these texts belongs, storing the texts there: sorted,
  // before the first row whose sort-column text sorts after it; unsorted,
  // below the single selected row, or at the top.
  int FindInsertRow(const CPtrDList& texts);
  // 0, or -1 for a row outside the list box's lines.
  int DeleteRow(int row);
  // Empties every column's texts; the list box keeps its lines.
  void ClearColumns();
  // The stored text; null for a row or column out of range.
  const char* GetCell(int row, int column) const;
  // The first row from start (0 when out of range) to the end, then from 0,
  // whose text equals text without regard to case; -1 when none or for a
  // column out of range.
  int FindInColumn(const char* text, int column, int start) const;
  // The selected row when exactly one is selected, else -1.
  int GetSingleSel() const;
  void SetSelection(const int* rows, int count);

  // The list box line of a row of cells: each cell a tab, the text (cut to
  // maximum - 1 characters and a star when longer than maximum) and a tab.
  // Built to its full length, however many columns and characters.
  std::string RowText(int row) const;

  int GetColumnCount() const { return m_columns.GetCount(); }

 private:
  struct Column;
  Column* ColumnAt(int column) const;
  void SetTabStops();

  int m_sortColumn;
  int m_listId;
  CDlgBase* m_dialog;
  mutable scalarArray m_columns;  // first pointer: the Column record, null until SetColumn
};
