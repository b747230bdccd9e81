// The dialogs the signal-integrity dialog opens for its set-up and its
// signal choices: the set-up ("DLGEVSNDKSETUP") and crosstalk
// ("DLGSNDKXTALK") dialogs, which edit copies of the working record, the
// list of marked nets ("DLGVIEWLIST"), the choice of signals to simulate
// with parasitics ("DLGVIEWSIGS"), and the choices of the board's signals
// ("DLGSELSIGS") or device pins ("DLGSELSIGPIN", "DLGSELPKGPIN") to extract.
#pragma once

#include <string>
#include <vector>

#include "schematic/dialogs/sendrik_dialog.h"
#include "schematic/signal_integrity/layout_package_pins.h"
#include "schematic/signal_integrity/tline_file.h"

class CTlineTable;

// The six board stack descriptions the set-up offers, in their order.
extern const char* const kBoardStacks[6];

class CSendrikSetupDlg : public CSchDialog {
 public:
  // data: the copy of the working record the dialog edits.
  explicit CSendrikSetupDlg(CSendrikDlgData* data);
  int OnInitDialog() override;
  int OnButton(int id) override;

  void BrowsePcbFile();
  // Native mode: the nets marked for the signal-integrity tool, shown. 0.
  int ShowMarkedSignals();
  // External mode: the board's signals or device pins chosen into the
  // record. 0, or the board reader's code (shown).
  int SelectLayoutSignals();

  static constexpr int kMinDelay = 301, kPcbFile = 302, kBoardStack = 401, kBrowse = 501, kCrosstalk = 504,
                       kExtractSignals = 505;

 private:
  // Validates and stores the fields: false keeps the dialog open.
  bool Store();
  CSendrikDlgData* m_data;
};

class CSendrikCrosstalkDlg : public CSchDialog {
 public:
  // record: the crosstalk values edited in place; external disables the
  // crosstalk modes.
  CSendrikCrosstalkDlg(CSendrikDlgData* record, int external);
  int OnInitDialog() override;
  int OnButton(int id) override;

  static constexpr int kNeighbours = 301, kRadius = 302, kRunLength = 303, kFirstMode = 101;

 private:
  bool Store();
  CSendrikDlgData* m_record;
  int m_external;
};

// A list shown with a title and a label ("DLGVIEWLIST").
class CSignalViewListDlg : public CSchDialog {
 public:
  CSignalViewListDlg(const std::string& title, const std::string& label, std::vector<std::string> rows);
  int OnInitDialog() override;

  static constexpr int kLabel = 601, kList = 401;

 protected:
  std::string m_title;
  std::string m_label;
  std::vector<std::string> m_rows;
};

// The transmission-line rows to simulate with parasitics ("DLGVIEWSIGS"):
// flags edited in entries, singly or a signal with the signals coupled to
// it (mode 1).
class CSignalSelectDlg : public CSignalViewListDlg {
 public:
  CSignalSelectDlg(const std::string& title, const std::string& label, std::vector<CTlineSelectEntry>* entries,
                   int mode, const CTlineTable* table);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;
  int Mode() const { return m_mode; }

  static constexpr int kSingly = 101, kCoupled = 102, kClear = 501, kSelectAll = 502;

 private:
  void Refill();
  std::vector<CTlineSelectEntry>* m_entries;
  int m_mode;
  const CTlineTable* m_table;
};

// Two lists side by side: what the board offers (401) and what is chosen
// (402), each remembering its line last clicked (line 0 until then).
class CPickListsDlg : public CSchDialog {
 public:
  int OnCommand(int id, WPARAM wParam) override;

  static constexpr int kSource = 401, kChosen = 402;

 protected:
  // Removes the remembered line of the chosen list (nothing when it has
  // none).
  void DeleteChosen();
  int m_sourceLine = 0;
  int m_chosenLine = 0;
};

// The board's signals to extract ("DLGSELSIGS"): list takes the chosen
// names on OK.
class CSelectSignalsDlg : public CPickListsDlg {
 public:
  CSelectSignalsDlg(std::vector<std::string>* list, const std::vector<std::string>& layoutNames);
  int OnInitDialog() override;
  int OnButton(int id) override;

  static constexpr int kSelectAll = 501, kAdd = 502, kDelete = 503;

 private:
  std::vector<std::string>* m_list;
  std::vector<std::string> m_layoutNames;
};

// The board's device pins to extract ("DLGSELSIGPIN"), "<refdes>:<pin>":
// pins takes the chosen ones on OK.
class CSelectSignalPinsDlg : public CPickListsDlg {
 public:
  CSelectSignalPinsDlg(std::vector<std::string>* pins, const std::vector<CLayoutPinCount>& packages);
  int OnInitDialog() override;
  int OnButton(int id) override;

  static constexpr int kSelect = 501, kDelete = 502, kAll = 503;

 private:
  std::vector<std::string> PinNames(int package) const;
  std::vector<std::string>* m_pins;
  std::vector<CLayoutPinCount> m_packages;
};

// Pins of one package picked into a text ("DLGSELPKGPIN").
class CSelectPackagePinsDlg : public CSchDialog {
 public:
  explicit CSelectPackagePinsDlg(std::vector<std::string> pinNames);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;
  // The chosen names separated by blanks; empty when none were.
  const std::string& Result() const { return m_result; }

  static constexpr int kPins = 401, kText = 301, kSelect = 501, kDelete = 502;
  static constexpr int kTextRoom = 1024;

 private:
  std::vector<std::string> m_pinNames;
  std::string m_result;
  int m_pinLine = 0;
};
