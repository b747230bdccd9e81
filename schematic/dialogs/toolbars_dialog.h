// View > Toolbars...: a check list of the schematic toolbars (template
// 152). Selecting or double-clicking a row shows or hides its toolbar at
// once, as the row's check mark says.
#pragma once

#include "platform/framework/common_controls.h"
#include "platform/framework/dialog.h"

// What the dialog needs of the main frame: the toolbars by position.
class CToolbarHost {
 public:
  virtual ~CToolbarHost() = default;
  virtual int IsToolbarShown(int position) const = 0;
  virtual BOOL ToggleToolbar(int position, BOOL show) = 0;
};

class CToolbarsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 152;
  static constexpr int kListId = 1075;

  explicit CToolbarsDlg(CToolbarHost* host, CWnd* parent = nullptr) : CDialog(kTemplate, parent), m_host(host) {}

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // The selected row's toolbar takes the row's check mark.
  void OnRowChosen();

  DECLARE_MESSAGE_MAP()

 private:
  CToolbarHost* m_host;
  CCheckListBox m_list;
};
