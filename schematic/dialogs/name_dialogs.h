// The reference designator dialog ("DLGEDREF") of a placed part: its
// package reference, gate and package type, with the gates and package
// types of its package offered in the two combo boxes.
#pragma once

#include <string>
#include <vector>

#include "schematic/dialogs/part_dialogs.h"
#include "schematic/dialogs/sch_dialog.h"

class CEditRefDesDlg : public CSchDialog {
 public:
  // titleId: the window title's string-table text (0 keeps the template's).
  CEditRefDesDlg(const CRefDesRecord& record, const std::vector<std::string>& gates,
                 const std::vector<std::string>& types, UINT titleId = 0);
  int OnInitDialog() override;
  // OK refuses a reference designator holding white space.
  int OnButton(int id) override;
  // The designator, gate and package type, each cut to size - 1 characters.
  void GetValues(char* refDes, int refDesSize, char* gate, int gateSize, char* type, int typeSize) const;
  const CRefDesRecord& GetRecord() const { return m_record; }

 private:
  CRefDesRecord m_record;
  std::vector<std::string> m_gates;
  std::vector<std::string> m_types;
  std::string m_title;
};
