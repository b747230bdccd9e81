// The dialogs that edit the board's named style lists: trace styles
// (width, clearance and via padstack), line and arc styles (a width), text
// styles (height, angle, stroke weight and justification). Each works on the list of its command's record: Add,
// Change and Delete change that list at once; OK and Cancel end the dialog
// and the command decides what to keep. A name is the field's first word;
// Change or OK with an empty name or the name of another style warns and
// keeps the dialog open, so nothing typed is dropped unseen.
#pragma once

#include <string>
#include <vector>

#include "board/model/style_lists.h"
#include "board/dialogs/pcb_dialog.h"

class PCBDesign;
class PCBUnits;

// The templates the style commands ask for.
inline constexpr const char kLineStylesTemplate[] = "DLGCLA";
inline constexpr const char kTextStylesTemplate[] = "DLGCSTXT";
inline constexpr const char kTraceStylesTemplate[] = "DLGCSTR";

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
  // The style list reaches OnButton only with a selection change; a
  // length field that loses the focus shows its length in standard form.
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
  // Whether field id holds a length (shown again in standard form when it
  // loses the focus).
  virtual bool IsLengthField(int id) const = 0;

  void ShowLength(int id, double inches);
  void ShowLengthText(int id, double inches, const char* after);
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

// The list operations over one kind of style.
template <typename Style>
class PCBStyleListDialogOf : public PCBStyleListDialog {
 protected:
  PCBStyleListDialogOf(const char* templateName, int helpId, PCBStyleList<Style>* styles, PCBUnits* units)
      : PCBStyleListDialog(templateName, helpId, units), m_styles(*styles) {}

  int StyleCount() const override { return m_styles.Count(); }
  const char* StyleName(int index) const override { return m_styles.At(index)->name.c_str(); }
  int StyleIndex(const char* name) const override { return m_styles.IndexOf(name); }
  int CurrentIndex() const override {
    const Style* current = m_styles.GetCurrent();
    return current != nullptr ? m_styles.IndexOf(current->name.c_str()) : -1;
  }
  // Deleting the current style makes the style that takes the selection
  // current, so the board never ends without one.
  void RemoveStyle(int index) override {
    const bool wasCurrent = m_styles.At(index) == m_styles.GetCurrent();
    m_styles.Remove(index);
    const int count = m_styles.Count();
    if (wasCurrent && count > 0) m_styles.SetCurrent(m_styles.At(index < count ? index : count - 1));
  }

  PCBStyleList<Style>& m_styles;
};

// "Configure Line & Arc Styles".
class LineStyleDialog : public PCBStyleListDialogOf<GraphicStyle> {
 public:
  static constexpr int kHelpId = 4129;
  LineStyleDialog(PCBStyleList<GraphicStyle>* styles, PCBUnits* units = nullptr);

 protected:
  void ShowFields(int index) override;
  void WriteFields(int index, const char* name) override;
  int AppendStyle() override;
  bool IsLengthField(int id) const override { return id == kFirstFieldId; }
};

// "Configure Text Style": 302 height, 303 angle, 304 weight, the nine
// justification buttons 102 to 110.
class TextStyleDialog : public PCBStyleListDialogOf<TextStyle> {
 public:
  static constexpr int kHelpId = 4145;
  static constexpr int kFirstJustifyId = 102;
  TextStyleDialog(PCBStyleList<TextStyle>* styles, PCBUnits* units = nullptr);

  // The button of justification j (0 to 8): the grid runs down the
  // columns while the value runs along the rows.
  static int JustifyButton(int justification);

 protected:
  void ShowFields(int index) override;
  void WriteFields(int index, const char* name) override;
  int AppendStyle() override;
  // 302 height and 304 weight; 303 is the angle.
  bool IsLengthField(int id) const override { return id == kFirstFieldId || id == kFirstFieldId + 2; }
};

// "Configure Trace Styles": 302 width, 303 clearance, 402 the padstacks a
// via can use (drilled, round and as high as wide on every layer of the
// board, in the design's order), the manufacturing minimum width and
// clearance (601, 602) and the chosen padstack's clearance (603) shown
// for reference.
class TraceStyleDialog : public PCBStyleListDialogOf<TraceStyle> {
 public:
  static constexpr int kHelpId = 4152;
  static constexpr int kViasId = 402;
  static constexpr int kMinWidthId = 601;
  static constexpr int kMinClearanceId = 602;
  static constexpr int kViaClearanceId = 603;

  // design (not owned; null: no padstacks, the minimums' defaults) gives
  // the via candidates and the minimums.
  TraceStyleDialog(PCBStyleList<TraceStyle>* styles, PCBDesign* design, PCBUnits* units = nullptr);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

  // One padstack a via can use.
  struct ViaCandidate {
    std::string name;
    std::string description;
    double maxClearance = 0.0;
    bool uniformClearance = true;
  };
  // The candidate chosen in 402 (-1 when none).
  int selectedVia = -1;

 protected:
  void ShowFields(int index) override;
  void WriteFields(int index, const char* name) override;
  int AppendStyle() override;
  bool IsLengthField(int id) const override { return id == kFirstFieldId || id == kFirstFieldId + 1; }

 private:
  // 603 from the chosen line's padstack; left as it is when none is.
  void ShowViaClearance();

  PCBDesign* m_design;
  std::vector<ViaCandidate> m_candidates;
};
