// The Text Properties dialog (template 159): font, size (inches and
// millimetres), text colour and the frame (colour, width, style, fill,
// rounded corners) of the selected text boxes, each either the texts' own
// or following their layer ("&Restore Defaults"). OK ends it with 1065,
// Cancel with 1001.
#pragma once

#include <cstdint>
#include <string>

#include "common/command_dialogs.h"
#include "platform/framework/dialog.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/render/color_picker.h"

// A font size typed in inches as hundredths of an inch, rounded to the
// nearest one (what "%1.2lf" shows reads back unchanged).
int InchesToHundredths(double inches);
// The same for millimetres ("%1.3lf"), 1 hundredth = 0.254 mm.
int MillimetresToHundredths(double millimetres);
// Values far outside every size (1e99) come out as -1e7 or 1e7, never as
// an overflowed integer.

// The largest font size, in hundredths of an inch.
constexpr int kFontSizeMaximum = 2274;

// Writes a size (hundredths of an inch) into a dialog's inch ("%1.2lf")
// and millimetre ("%1.3lf") fields, both empty for 0 or less; the field
// skipField (the one being typed in) is left alone.
void ShowFontSize(HWND dialog, int inchField, int millimetreField, int hundredths, int skipField);

// The font dialog for TrueType screen fonts that exist, opened at the face
// and size (hundredths of an inch) given. False on Cancel; else the face
// chosen and its size in hundredths of an inch (1 pt = 1/72 in, rounded),
// held to 1..kFontSizeMaximum with warning 13096.
bool BrowseFontSize(HWND owner, const char* face, int hundredths, std::string* chosenFace, int* chosenSize);

class CTextPropertiesDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 159;
  static constexpr int kFontName = 1030, kBrowse = 1003, kInches = 1031, kMillimetres = 1032;
  static constexpr int kTextColor = 1014, kFrameColor = 1010, kFrameWidth = 1011, kFrameStyle = 1012;
  static constexpr int kFill = 1013, kRounded = 1020, kLayers = 1040, kRestore = 1002;
  static constexpr int kOk = 1065, kCancel = 1001;

  CTextPropertiesDlg(const CDisplayAttrs& current, const CDisplayAttrs& layerDefaults, const std::string& layerNames,
                     CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // After OK: the values, the properties that become the texts' own and
  // those that follow the layer again (kAttr... bits).
  void GetAnswer(CDisplayAttrs* values, std::uint32_t* own, std::uint32_t* defaults) const;

 private:
  void Show(const CDisplayAttrs& v);
  void FollowWidth();
  void ShowSize(int hundredths, int skipField);
  bool TakeAnswer();
  void Browse();

  CDisplayAttrs m_current;
  CDisplayAttrs m_layer;
  CDisplayAttrs m_answer;
  std::string m_layerNames;
  std::uint32_t m_own = 0;
  std::uint32_t m_defaults = 0;
  bool m_rewriting = false;
  CColorCombo m_textColor;
  CColorCombo m_frameColor;
  CColorCombo m_fill;
  CLineWidthCombo m_width;
  CLineStyleCombo m_style;
};

// The Edit menu's Text Properties on its record (a CGraphicsPropertiesRecord
// of text boxes): IDOK with the answer in the record, else IDCANCEL.
int RunTextPropertiesDialog(CDialogRecord* record);
