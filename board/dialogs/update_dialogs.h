// The dialogs of the library updates: the list of the board's footprints
// or packages to update ("DLGUPDATE", UpdateListDialog) and the question
// for one new footprint ("DLG_YES_NO_ACCEPT_ALL", YesNoAllDialog).
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"

struct PCBUpdateListRecord;

// A multiple selection over the record's names under the caption of its
// title id; OK with a line selected writes the selected positions
// (ascending) into the record, OK without leaves them as they were.
class UpdateListDialog : public PCBDialog {
 public:
  static constexpr int kListId = 401;
  static constexpr int kSelectAllId = 501;
  static constexpr int kClearAllId = 502;
  static constexpr int kHelpId = 4184;
  explicit UpdateListDialog(PCBUpdateListRecord* record);

  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  void UpdateButtons();

  PCBUpdateListRecord* m_record;
};

// "&OK" answers 1, "&No" 2 and "OK To All" 3.
class YesNoAllDialog : public PCBDialog {
 public:
  static constexpr int kMessageId = 1201;
  static constexpr int kOkToAllId = 501;
  static constexpr int kHelpId = 4199;
  YesNoAllDialog(const std::string& caption, const std::string& message);

  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  std::string m_caption;
  std::string m_message;
};
