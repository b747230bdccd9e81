// The "Attributes" dialog ("DLGEDAT"): the attributes of one schematic
// object, those its symbol gives first and then its own, edited on a
// working list the caller hands over and applies after OK. Adding or
// changing a pair (Save Attr), deleting a local one (which brings the
// symbol's back) and the display of the current one (Change Display).
//
// The class is also the base of the view list dialogs, which use it
// unfiltered (every entry listed) and select-only; its five extra virtual
// operations are what they override.
#pragma once

#include <string>

#include "schematic/dialogs/sch_dialog.h"

class CAttribute;
class CBoolSetting;
class CPtrDList;
struct CPtrDListNode;
class CSchObject;
class CSchPage;

// Whether the dialog lists system-defined ("attrshowsystem") and
// non-changeable ("attrshownonchange") attributes; both on by default.
extern CBoolSetting g_attrShowSystem;
extern CBoolSetting g_attrShowNonChange;

// The attribute of a list node (null for none), and the attribute at a
// position of a list (null past its end).
CAttribute* AttributeOf(CPtrDListNode* node);
CAttribute* AttributeAt(CPtrDList* list, int index);

class CAttributeListDlg : public CSchDialog {
 public:
  // owner and page may be null (the view dialogs). list is the working
  // copy (not owned); filtered: the two filters apply and their check
  // boxes show.
  CAttributeListDlg(CSchObject* owner, CSchPage* page, CPtrDList* list, const char* title, int filtered);
  ~CAttributeListDlg() override;

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

  // ---- the operations the view dialogs override ----
  // Stores the name and value fields into the working list.
  virtual void SaveAttribute();
  // Removes the current local attribute: a message id to show, or 0.
  virtual UINT DeleteAttribute();
  // The Change Attribute dialog on the current attribute.
  virtual void ChangeDisplay();
  // Finds the attribute of the selected line and shows it in the fields.
  virtual void ShowCurrent();
  // One list line, "%-3s  %s=%s" with its marker, into buffer.
  virtual char* FormatLine(CAttribute* a, char* buffer, int size);

  // Whether the fields hold an edit not yet stored: a name the list does not
  // have, or a changeable attribute's name with another value.
  bool HasPendingEdit();
  CAttribute* GetCurrent() const { return m_current; }

  // The control ids of the template.
  static constexpr int kNameEdit = 301;
  static constexpr int kValueEdit = 302;
  static constexpr int kValueCombo = 402;
  static constexpr int kNameCombo = 403;
  static constexpr int kList = 401;
  static constexpr int kSave = 501;
  static constexpr int kChangeDisplay = 502;
  static constexpr int kDelete = 503;
  static constexpr int kShowNonChangeable = 201;
  static constexpr int kShowSystem = 202;

 protected:
  // The list refilled from the symbol's attributes and the working list.
  void FillList();
  // The line of a's name rewritten in place (the list refilled when no
  // line has it).
  void UpdateLine(CAttribute* a);
  // Whether a is listed under the filters.
  bool IsListed(CAttribute* a) const;
  // The pending-edit question before OK, a selection change and Change
  // Display: false when the user cancelled.
  bool SettlePendingEdit();
  // The name of the selected line ("" when none), the word before its "=".
  std::string SelectedName();
  // The name field's text cut at its first blank, the value field's text.
  std::string NameField();
  std::string ValueField();
  int NameControl() const { return m_nameTyped ? kNameEdit : kNameCombo; }
  int ValueControl() const { return m_valueTyped ? kValueEdit : kValueCombo; }
  // Takes a out of the working list, deleting it unless the list shares it.
  void Unlink(CAttribute* a, bool destroy);
  // old replaced by fresh at the end of the working list.
  void Replace(CAttribute* old, CAttribute* fresh);
  void Reselect();
  void EndWith(int id);
  void WarnSystemHidden(CAttribute* a);
  bool InInstanceContext() const;
  std::string InstancePath();

  int m_index = 0;
  CPtrDList* m_list;
  int m_lines = 0;
  CAttribute* m_current = nullptr;
  CSchObject* m_owner;
  CSchPage* m_page;
  char* m_nameBuffer;
  std::string m_title;
  int m_showSystem;
  int m_showNonChangeable;
  int m_filtered;
  int m_selectOnly = 0;
  int m_nameTyped = 1;
  int m_valueTyped = 1;
};
