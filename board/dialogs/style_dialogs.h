// The dialogs that edit the board's named style lists: line and arc
// styles (a width), text styles (height, angle, stroke weight and
// justification). Each works on the list of its command's record: Add,
// Change and Delete change that list at once; OK and Cancel end the dialog
// and the command decides what to keep. A name is the field's first word;
// Change or OK with an empty name or the name of another style warns and
// keeps the dialog open, so nothing typed is dropped unseen.
#pragma once

#include "board/model/style_lists.h"
#include "board/dialogs/pcb_dialog.h"

class PCBUnits;

// The templates the style commands ask for.
inline constexpr const char kLineStylesTemplate[] = "DLGCLA";
inline constexpr const char kTextStylesTemplate[] = "DLGCSTXT";

// The list, name and button work shared by the style dialogs.
class PCBStyleListDialog : public PCBDialog {
 public:
  static constexpr int kStylesId = 401;
  static constexpr int kNameId = 301;
  static constexpr int kFirstFieldId = 302;
  static constexpr int kAddId = 501;
  static constexpr int kChangeId = 502;
  static constexpr int kDeleteId = 503;

  int OnInitDialog() override;
  int OnButton(int id) override;
  // The style list reaches OnButton only with a selection change.
  int OnCommand(int id, WPARAM wParam) override;

  // The style shown and edited (-1 when the list is empty).
  int selected = -1;

 protected:
  // units formats and reads the lengths (null: the program's settings).
  PCBStyleListDialog(const char* templateName, int helpId, PCBUnits* units);

  virtual int StyleCount() const = 0;
  virtual const char* StyleName(int index) const = 0;
  virtual int StyleIndex(const char* name) const = 0;
  virtual int CurrentIndex() const = 0;
  // Shows the fields of the style at index.
  virtual void ShowFields(int index) = 0;
  // Writes name and the fields into the style at index.
  virtual void WriteFields(int index, const char* name) = 0;
  // Appends a style with the defaults of a new one: its index.
  virtual int AppendStyle() = 0;
  virtual void RemoveStyle(int index) = 0;

  void ShowLength(int id, double inches);
  double ReadLength(int id);

 private:
  // The field's first word (at most 99 characters) into name; the field
  // shows the cut name when a blank was cut.
  void ReadName(char (&name)[100]);
  void FillStyles();
  void ShowSelected();
  // Change and OK: false (after a warning) for an empty or a taken name.
  bool ChangeSelected();

  PCBUnits* m_units;
};

// "Configure Line & Arc Styles".
class LineStyleDialog : public PCBStyleListDialog {
 public:
  static constexpr int kHelpId = 4129;
  LineStyleDialog(PCBStyleList<GraphicStyle>* styles, PCBUnits* units = nullptr);

 protected:
  int StyleCount() const override;
  const char* StyleName(int index) const override;
  int StyleIndex(const char* name) const override;
  int CurrentIndex() const override;
  void ShowFields(int index) override;
  void WriteFields(int index, const char* name) override;
  int AppendStyle() override;
  void RemoveStyle(int index) override;

 private:
  PCBStyleList<GraphicStyle>& m_styles;
};

// "Configure Text Style": 302 height, 303 angle, 304 weight, the nine
// justification buttons 102 to 110.
class TextStyleDialog : public PCBStyleListDialog {
 public:
  static constexpr int kHelpId = 4145;
  static constexpr int kFirstJustifyId = 102;
  TextStyleDialog(PCBStyleList<TextStyle>* styles, PCBUnits* units = nullptr);

  // The button of justification j (0 to 8): the grid runs down the
  // columns while the value runs along the rows.
  static int JustifyButton(int justification);

 protected:
  int StyleCount() const override;
  const char* StyleName(int index) const override;
  int StyleIndex(const char* name) const override;
  int CurrentIndex() const override;
  void ShowFields(int index) override;
  void WriteFields(int index, const char* name) override;
  int AppendStyle() override;
  void RemoveStyle(int index) override;

 private:
  PCBStyleList<TextStyle>& m_styles;
};
