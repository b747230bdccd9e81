// The change-order list ("DLGECOLIST", "DLGECOLIST_SCH", "DLGECOLIST_PCB"):
// shows the records read from a change-order file as deletions, additions
// and changes, lets the user keep or drop them, and prints or saves them as
// a report. No schematic type is in it: the schematic editor runs it for
// back annotation and the board editor for forward change orders (through
// its command dialogs, by the template name, over a CEcoListRun).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/command_dialogs.h"
#include "schematic/dialogs/sch_dialog.h"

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
  // The changes "View PCB Changes..." writes into the change log: the
  // board's own, when the board editor gives them beside the records (none
  // given: the shown records).
  std::optional<std::vector<CEcoListRecord>> changeRecords;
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
  // WriteReport over records (their shown ones).
  int WriteRecords(const char* path, const std::vector<CEcoListRecord>* records) const;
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

// What a command hands the list through its command dialogs (template
// "DLGECOLIST_PCB" or the other two forms' names): the records and the
// set-up going in; the choice, the unselected records and the output choice
// coming back.
struct CEcoListRun : CDialogRecord {
  static constexpr const char* kForwardTemplate = "DLGECOLIST_PCB";
  std::vector<CEcoListRecord> records;
  CEcoListSetup setup;
  int choice = CEcoListDlg::kChoiceCancel;
  std::vector<std::size_t> unselected;
  bool toPrinter = true;
};

// The list over run (its set-up's form): IDCANCEL after Cancel, else IDOK,
// with run's choice, unselected records and output choice filled.
int RunEcoListDialog(CEcoListRun* run, HWND owner);
