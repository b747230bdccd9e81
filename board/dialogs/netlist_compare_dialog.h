// The "Compare to Netlist" dialog ("DLGCOMPARE"; "DLGCOMPARE_SAME", whose
// Cancel reads "Close", when the board and its netlist do not differ): shows
// the layout database and the layout netlist with their file times and the
// comparison's verdict, lets the user choose the direction in which the
// differences go (schematic to board or board to schematic), and prints or
// writes a short report of it.
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"
#include "common/command_dialogs.h"

// What the compare command hands the dialog through its command dialogs
// (either template name) and reads back.
struct PCBNetlistCompareRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGCOMPARE";
  static constexpr const char* kSameTemplate = "DLGCOMPARE_SAME";
  std::string netlistPath;   // the layout netlist
  std::string databasePath;  // the board file
  bool forwardPending = false;
  bool backwardPending = false;
  bool differences = false;
  int helpId = 4096;
  // The dialogs the report's file question goes through (null: Print to a
  // file says there is no board window).
  CCommandDialogs* dialogs = nullptr;
  // After the run: 1 schematic changes to the board, 0 board changes to
  // the schematic, 2 none.
  int direction = 2;
};

// The file time the dialog shows: the modification time of path in local
// time as the C library's asctime writes it, without its line end; "" when
// the file cannot be examined.
std::string CompareFileTime(const char* path);

class CompareNetlistDialog : public PCBDialog {
 public:
  static constexpr int kDatabasePathId = 601;
  static constexpr int kDatabaseTimeId = 602;
  static constexpr int kNetlistPathId = 603;
  static constexpr int kNetlistTimeId = 604;
  static constexpr int kMessageId = 605;
  static constexpr int kFileRadioId = 101;
  static constexpr int kPrinterRadioId = 102;
  static constexpr int kForwardRadioId = 103;
  static constexpr int kBackwardRadioId = 104;
  static constexpr int kPrintId = 501;

  explicit CompareNetlistDialog(const PCBNetlistCompareRecord& record);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // The template, the verdict's string and the preselected direction the
  // record's three flags give.
  const char* TemplateName() const;
  unsigned MessageId() const { return m_messageId; }
  int Perspective() const { return m_perspective; }
  // After the run: the direction read back when "Preview..." ended it, else
  // 2.
  int GetDirection() const;
  // The report into path: 0, or the file layer's code after its warning
  // naming the file.
  int WriteReport(const char* path) const;

 private:
  void ReadPerspective();
  void Print();

  PCBNetlistCompareRecord m_record;
  std::string m_databaseTime;
  std::string m_netlistTime;
  unsigned m_messageId = 0;
  int m_perspective = 2;
  int m_ended = 2;
};

// The digest's name of the dialog.
using CNetlistCompareDlg = CompareNetlistDialog;

// The dialog over record: IDOK when "Preview..." ended it, else IDCANCEL;
// record->direction as GetDirection answers.
int RunNetlistCompareDialog(PCBNetlistCompareRecord* record, HWND owner);
