// "Attributes": the attributes gathered from the selected board objects,
// edited in the working list the opening command prepared. Values change
// in place (marked as changed), new user attributes are appended (marked
// as added) and deleted ones move to the removed list (marked as removed);
// the command applies both lists after OK.
//
// "New Attribute": a name and a value typed into two caller buffers.
#pragma once

#include "board/dialogs/pcb_dialog.h"

class PCBAttribute;
class PCBAttributeList;
class PCBDesign;

class AttributeDialog : public PCBDialog {
 public:
  static constexpr int kListId = 401;
  static constexpr int kNameId = 601;
  static constexpr int kValueId = 302;
  static constexpr int kNewId = 501;
  static constexpr int kChangeId = 502;
  static constexpr int kDeleteId = 503;
  static constexpr int kDisplayId = 505;
  static constexpr int kHelpId = 4108;
  // The list line's name part is cut to this many characters.
  static constexpr int kNameWidth = 18;

  // edited and removed (not owned) are the command's working lists; design
  // (may be null) answers the reference designators and net names in use
  // and whether it is the footprint editor's, where nothing can be added.
  AttributeDialog(PCBAttributeList* edited, PCBAttributeList* removed, PCBDesign* design);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

  // The list line of attr: the name (cut), "=" and the value, tab-separated.
  static void FormatLine(const PCBAttribute& attr, char* buffer, int size);
  // The first refusal of name and value with a warning box over the
  // dialog: false then. The name rules apply for a new attribute only
  // (name then is in capitals); key is the attribute's key.
  bool Validate(const char* name, const char* value, int key, bool newName);

 private:
  PCBAttribute* Selected() const;
  void Fill();
  void ShowSelection();
  // Change and OK: false when the typed value is refused.
  bool ChangeValue();
  void AddNew();
  void DeleteSelected();
  void Refuse(const char* text);

  PCBAttributeList* m_edited;
  PCBAttributeList* m_removed;
  PCBDesign* m_design;
  bool m_newAllowed = true;
  int m_selected = -1;
};

class NewAttributeDialog : public PCBDialog {
 public:
  static constexpr int kNameId = 301;
  static constexpr int kValueId = 302;
  static constexpr int kHelpId = 4109;
  static constexpr int kBufferSize = 100;

  // name and value: buffers of kBufferSize characters, shown at opening and
  // filled from the fields on OK.
  NewAttributeDialog(char* name, char* value);

  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  char* m_name;
  char* m_value;
};
