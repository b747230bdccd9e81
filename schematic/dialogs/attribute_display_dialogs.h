// The Change Attribute dialog ("DLGCHGA"): one attribute's name, value and
// display (what is shown, on which layer, orientation, justification,
// size), edited in place; and the Change Text dialog ("DLGCHGT") of a free
// text item.
#pragma once

#include "schematic/dialogs/choice_lists.h"
#include "schematic/dialogs/sch_dialog.h"

class CAttribute;
class CPtrDList;
class CSymbol;
class CTextItem;
class CSchObject;
class CSchPage;

// The layer a name's attribute goes on by default: its well-known row's
// display element, 1 for "pin", else 13.
int DefaultAttributeLayer(const char* name);

// The layer question of an attribute shown on layer rather than its
// default one ("Change Attributes"): the layer to use (the default after
// No), -1 after Cancel.
int ConfirmAttributeLayer(CAttribute* a, int layer, HWND owner);
// The "What to Display" button of a value and a name display element, and
// the two elements of a button on layer.
int DisplayButtonOf(int shown, int nameElement);
// A selection made in one of a dialog's orientation, justification (ids
// from orientationId on) and layer boxes, noted in lists.
void RememberDisplayChoice(CSchDialog* dlg, CChoiceLists* lists, int id, int orientationId, int layerId);
void DisplayElementsOf(int button, int layer, int* shown, int* nameElement);

class CChangeAttributeDlg : public CSchDialog {
 public:
  // owner and page may be null; with an owner the changeable switch is
  // fixed and the owner checks the new value.
  CChangeAttributeDlg(CAttribute* attribute, CSchObject* owner, CSchPage* page, int flag);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  static constexpr int kName = 301, kValue = 302, kSize = 303;
  static constexpr int kValueOnly = 101, kNameOnly = 102, kBoth = 103, kBothIfDefined = 104, kNone = 105;
  static constexpr int kOrientation = 401, kHJustify = 402, kVJustify = 403, kLayer = 404;
  static constexpr int kChangeable = 201, kKeepOrientation = 204;

 private:
  // The display button of the checked "What to Display" button.
  int CheckedDisplay() const;

  CAttribute* m_attribute;
  CSchObject* m_owner;
  CSchPage* m_page;
  int m_flag;
  bool m_warned = false;
  CChoiceLists m_lists;
};

class CChangeTextDlg : public CSchDialog {
 public:
  // readOnly: everything shown, nothing editable.
  CChangeTextDlg(CTextItem* text, int readOnly);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  static constexpr int kText = 301, kSize = 302;
  static constexpr int kOrientation = 401, kHJustify = 402, kVJustify = 403;

 private:
  CTextItem* m_text;
  int m_readOnly;
  CChoiceLists m_lists;
};

// What the symbol attributes dialog edits: a working copy of a symbol's
// attributes (not owned) and the display new attributes start with.
struct CSymbolAttributeRecord {
  CPtrDList* list = nullptr;
  int defaultSize = 100;
  char orientation = 'h';
  char hAlign = 'l';
  char vAlign = 'n';
};

// "Attributes" of a symbol ("DLGALIST"): every attribute with its display;
// Save Attr stores the fields, Del Attr removes an own attribute (one that
// overrides the AKO base's takes the base's values again). On 1 the caller
// replaces the symbol's attributes with the list.
class CSymbolAttributeDlg : public CSchDialog {
 public:
  // akoBase: the symbol this one is derived from (null: none).
  CSymbolAttributeDlg(CSymbolAttributeRecord* record, CSymbol* akoBase);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  static constexpr int kName = 301, kValue = 302, kSize = 303, kList = 401, kSave = 501, kDelete = 502;
  static constexpr int kLayer = 405, kOrientation = 402, kHJustify = 403, kVJustify = 404;
  static constexpr int kChangeable = 201, kKeepOrientation = 204;

 private:
  void FillList();
  void Show(CAttribute* a);
  // Save Attr: false when the layer question was cancelled.
  bool Save();
  void Delete();
  // The attribute named in the name field (cut at its first blank).
  std::string FieldName();
  // Whether the fields differ from what a shows.
  bool Differs(CAttribute* a);
  int CheckedDisplay() const;
  char Letter(CChoiceLists::Kind kind) const;

  CSymbolAttributeRecord* m_record;
  CSymbol* m_base;
  CChoiceLists m_lists;
  int m_added = 0;
};
