// The dialogs that settle names: the reference designator dialog
// ("DLGEDREF") of a placed part, with the gates and package types of its
// package offered in two combo boxes, and the choice among the values that
// joined objects hold for one attribute ("DLGDUPAT").
#pragma once

#include <string>
#include <vector>

#include "schematic/dialogs/attribute_dialogs.h"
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

class CAttribute;
class CSchematic;
class CSchObject;
class CSchPage;

// It has no Cancel: it ends only through OK, with the value set on
// *attributeSlot. With an owner, OK first has the owner check the value
// (a label already in use on the page is no objection when the value is one
// of those listed); the first objection is shown as a warning, the old
// value put back and the dialog stays; OK after that keeps the new value.
// An accepted value is applied by the owner to its page and design.
class CDuplicateAttrDlg : public CSchDialog {
 public:
  CDuplicateAttrDlg(const std::vector<std::string>& values, CAttribute** attributeSlot, CSchObject* owner,
                    CSchematic* design, CSchPage* page);
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;

 private:
  bool IsListed(const char* value) const;

  std::vector<std::string> m_values;
  CAttribute** m_slot;
  CSchObject* m_owner;
  CSchematic* m_design;
  CSchPage* m_page;
  bool m_warned = false;
};
