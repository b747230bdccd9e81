// The dialogs of change orders between the schematic and a layout program:
// Back Annotate ("DLGBKANN") chooses the change-order file and its format
// and opens it; the change-order list (schematic/dialogs/eco_list_dialog.h,
// which both editors run) shows the records read from such a file. Reading
// and applying the records is the design flow's; these dialogs only choose
// and show.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "schematic/dialogs/eco_list_dialog.h"
#include "schematic/dialogs/sch_dialog.h"

class CManagedFile;
class CToolInterface;
class CToolInterfaceList;

// ---------------------------------------------------------------------------
// Back Annotate

class CBackAnnotateDlg : public CSchDialog {
 public:
  // format: the layout format name of the caller's settings block (the
  // chosen one goes back into it on OK); rows: copies of the tool interface
  // rows, in table order; designPath: the design file the suggested name is
  // made from (may be empty).
  CBackAnnotateDlg(std::string* format, std::vector<const CToolInterface*> rows, const char* designPath);
  ~CBackAnnotateDlg() override;

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // After OK: the change-order file, open for reading (the caller owns it
  // then).
  std::unique_ptr<CManagedFile> TakeFile();
  const std::string& GetPath() const { return m_path; }

 private:
  // The row chosen in the combo box (null when none).
  const CToolInterface* SelectedRow();
  void EnableChoice(bool enable);
  void Browse();

  std::string* m_format;
  std::vector<const CToolInterface*> m_rows;  // those with a change-order extension
  const CToolInterface* m_current = nullptr;   // the row of the current format
  std::string m_designPath;
  std::string m_path;
  std::unique_ptr<CManagedFile> m_file;
};

// Back Annotate over the rows of table (the program's table when null):
// 1 with *file the open change-order file and *format the format chosen
// (also its path in *path when given), else the dialog's result (2 for
// Cancel) and nothing opened.
int RunBackAnnotateDialog(CToolInterfaceList* table, const char* designPath, std::string* format,
                          std::unique_ptr<CManagedFile>* file, HWND owner, std::string* path = nullptr);
