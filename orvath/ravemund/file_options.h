// The choice of files before a checkpoint is made: CCheckPointOptions
// (template 135), one three-state row per top-level file category of the
// workspace, and CFileList (template 136), the files of one category. Both
// work directly on the engine's selection marks of the file items.
// CCpCheckListBox asks its owner before a click changes a row's check.
#pragma once

#include <vector>

#include "orvath/items/list.h"
#include "platform/framework/common_controls.h"
#include "platform/framework/dialog.h"

class fileItem;
class workspace;

class CCpCheckListBox : public CCheckListBox {
 public:
  void* context = nullptr;
  // Answers whether the click may set the requested state (0, 1, 2).
  int (*notify)(void* context, int index, int newState) = nullptr;

  void OnLButtonDown(UINT flags, CPoint pt);
  DECLARE_MESSAGE_MAP()
};

class CCheckPointOptions : public CDialog {
 public:
  CCheckPointOptions(workspace* ws, List<fileItem*>* required, CWnd* parent = nullptr);
  ~CCheckPointOptions() override;
  CCheckPointOptions(const CCheckPointOptions&) = delete;
  CCheckPointOptions& operator=(const CCheckPointOptions&) = delete;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSelectAll();
  void OnSelectFiles();
  void OnHelp();

  // 1 when every file of the row is selected, 0 when none is, 2 otherwise.
  int RowState(int row) const;
  void SelectRow(int row);
  void DeselectRow(int row);
  void SelectRequired();

  CButton m_selectAll, m_selectFiles;
  CCpCheckListBox m_categories;
  workspace* m_workspace;
  List<fileItem*>* m_required;
  List<fileItem*>** m_ppFilesInCategory = nullptr;
  int NumCategories = 0;

  DECLARE_MESSAGE_MAP()

 private:
  static int CategoryChanged(void* context, int row, int state);
};

class CFileList : public CDialog {
 public:
  CFileList(List<fileItem*>* files, List<fileItem*>* required, CWnd* parent = nullptr)
      : CDialog(136, parent), m_files(files), m_required(required) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnHelp();

  CCheckListBox m_list;
  List<fileItem*>* m_files;
  List<fileItem*>* m_required;

  DECLARE_MESSAGE_MAP()
};
