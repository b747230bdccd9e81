// The dialogs of change orders between the schematic and a layout program:
// Back Annotate ("DLGBKANN") chooses the change-order file and its format
// and opens it; the change-order list ("DLGECOLIST", "DLGECOLIST_SCH",
// "DLGECOLIST_PCB") shows the records read from such a file as deletions,
// additions and changes, lets the user keep or drop them, and prints or
// saves them as a report. Reading and applying the records is the design
// flow's; these dialogs only choose and show.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------------------
// The change-order list

// One change-order record as the list shows it: its kind number and its
// description (empty: the record is not shown).
struct CEcoListRecord {
  int kind = 0;
  std::string text;
};

// Which of the three forms the list takes.
enum EcoListVariant : int {
  kEcoListPreview = 0,    // "DLGECOLIST": a plain preview with Save
  kEcoListSchematic = 1,  // "DLGECOLIST_SCH": back annotation into the schematic
  kEcoListForward = 2,    // "DLGECOLIST_PCB": forward change order to the layout program
};

// The back-annotation preview's caption ("Back Annotate Preview") and help
// context.
constexpr UINT kEcoPreviewCaption = 29454;
constexpr int kEcoPreviewHelpId = 4237;

struct CEcoListSetup {
  EcoListVariant variant = kEcoListPreview;
  UINT captionId = 0;  // the window text's string (0: the template's caption)
  UINT warningId = 0;  // the schematic form's warning line (0: none)
  int helpId = 0;
  // The forward form: the layout link wants a change log to view.
  bool changeLog = false;
  // The report's file when it goes to a file ("" asks for one).
  std::string outputPath;
  bool toPrinter = true;
};

// Whether a record of kind is shown, and in which list (0 deletions, 1
// additions, 2 changes; -1 for the kinds that are never shown).
int EcoListGroup(int kind);

class CEcoListDlg : public CSchDialog {
 public:
  // Choices of GetChoice.
  static constexpr int kChoiceApplyNone = 0;
  static constexpr int kChoiceApply = 1;
  static constexpr int kChoiceDiscardAll = 2;
  static constexpr int kChoiceCancel = 3;

  // records: not owned, must outlive the dialog.
  CEcoListDlg(const std::vector<CEcoListRecord>* records, const CEcoListSetup& setup);
  ~CEcoListDlg() override;

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // 3 after Cancel; after Apply or Save 1 when a line was kept selected,
  // else 0; 2 after Discard All.
  int GetChoice() const;
  // The indexes (into the records) of the shown records left unselected.
  std::vector<std::size_t> GetUnselected() const;
  // The output choice as the dialog closed.
  bool OutputToPrinter() const { return m_toPrinter; }
  // The change log made for "View PCB Changes..." ("" when none); it
  // stays for the text editor once shown, else it goes with the dialog.
  const std::string& ChangeLogPath() const { return m_changeLog; }

  // Writes every shown record as report lines into path: 0, or 805 after a
  // warning naming the file.
  int WriteReport(const char* path) const;

 private:
  void Remember();
  void SelectAll(bool select);
  void Print();
  void ViewChanges();

  const std::vector<CEcoListRecord>* m_records;
  CEcoListSetup m_setup;
  // Per list, the record index of each line.
  std::vector<std::size_t> m_lines[3];
  std::vector<bool> m_selected;  // per record, as the dialog closed
  bool m_toPrinter = true;
  bool m_discarded = false;
  bool m_cancelled = false;
  std::string m_changeLog;
  bool m_changeLogShown = false;
};

// Runs the change-order list over owner (null: the main window) and
// answers its choice (CEcoListDlg::GetChoice); *unselected (when given)
// gets the indexes of the shown records the user left unselected, and
// *toPrinter the output choice.
int RunEcoListDialog(const std::vector<CEcoListRecord>& records, const CEcoListSetup& setup, HWND owner,
                     std::vector<std::size_t>* unselected, bool* toPrinter = nullptr);
