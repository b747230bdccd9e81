// The Display Preferences dialog (template 106): the layers of the display
// map in a list, several of them selected at once, and three pages in a tab
// control that show and change their combined state: General (the display
// and print switches, the colour), Graphics (colour, fill, line width and
// style) and Text (font, size, text colour and the frame). Every change goes
// at once into a working copy of all selected layers; Apply and OK write
// the layers that differ into the display map, Cancel drops what changed
// since the last Apply.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/dialog.h"
#include "schematic/commands/options_commands.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/color_picker.h"

class CDisplayPrefsDlg;

// The colour boxes' two special entries, beside the colours themselves.
constexpr std::int32_t kCustomColorChoice = -2;

// What a page control changes in the selected layers.
enum class DisplayPrefsField {
  kDisplay, kPrint,
  kMainColor, kSecondColor, kThirdColor,
  kLineWidth, kLineStyle, kFrameWidth, kFrameStyle, kRounded,
  kFontName, kFontSize
};

// A page: a child dialog inside the tab control.
class CDisplayPrefsPage : public CDialog {
 public:
  static constexpr int kTitle = 1040;
  static constexpr int kColor = 1010, kWidth = 1011, kStyle = 1012, kFill = 1013, kTextColor = 1014;
  static constexpr int kDisplay = 1066, kRounded = 1066, kPrint = 1067;
  static constexpr int kFontName = 1030, kInches = 1031, kMillimetres = 1032, kBrowse = 1000;

  CDisplayPrefsPage(UINT idTemplate, CDisplayPrefsDlg* owner) : m_owner(owner), m_template(idTemplate) {}
  // Makes the page inside the tab control, over its display area.
  BOOL CreatePage(HWND tab);
  std::string GetTitle() const;
  // Shows the combined state of the selected layers.
  virtual void Refresh() = 0;

 protected:
  // The colour box (with the dialog's "None" and "Custom Color...") made
  // over placeholder; the same for width and style boxes.
  void MakeColorBox(CColorCombo* box, int placeholder, int id);
  void MakeWidthBox(CLineWidthCombo* box, int placeholder, int id);
  void MakeStyleBox(CLineStyleCombo* box, int placeholder, int id);
  // A colour box's choice for field; a cancelled custom colour refreshes.
  void ColorChosen(CColorCombo* box, DisplayPrefsField field);
  // A width or style box's choice for field.
  void ValueChosen(const CColorCombo& box, DisplayPrefsField field);
  // A check box showing a switch in its three states; a click sets every
  // selected layer's switch (off when all had it on).
  void ShowSwitch(int id, int state);
  void SwitchClicked(DisplayPrefsField field);
  // Colour, width and style shown as combined.
  void ShowColor(CColorCombo* box, DisplayPrefsField field, bool enable);
  void ShowWidthAndStyle(CLineWidthCombo* width, CLineStyleCombo* style, DisplayPrefsField widthField,
                         DisplayPrefsField styleField, bool enable);

  CDisplayPrefsDlg* m_owner;
  UINT m_template;
  // Set while the page writes its own controls: their notices are no input.
  bool m_refreshing = false;
};

class CDisplayPrefsGeneralPage : public CDisplayPrefsPage {
 public:
  static constexpr UINT kTemplate = 147;
  explicit CDisplayPrefsGeneralPage(CDisplayPrefsDlg* owner) : CDisplayPrefsPage(kTemplate, owner) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void Refresh() override;

 private:
  CColorCombo m_color;
};

class CDisplayPrefsGraphicsPage : public CDisplayPrefsPage {
 public:
  static constexpr UINT kTemplate = 148;
  explicit CDisplayPrefsGraphicsPage(CDisplayPrefsDlg* owner) : CDisplayPrefsPage(kTemplate, owner) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void Refresh() override;

 private:
  CColorCombo m_color;
  CColorCombo m_fill;
  CLineWidthCombo m_width;
  CLineStyleCombo m_style;
};

class CDisplayPrefsTextPage : public CDisplayPrefsPage {
 public:
  static constexpr UINT kTemplate = 149;
  explicit CDisplayPrefsTextPage(CDisplayPrefsDlg* owner) : CDisplayPrefsPage(kTemplate, owner) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void Refresh() override;

 private:
  void SizeTyped(int id);
  void SizeLeft(int id);
  void Browse();

  // The field being typed in (0: none), which a refresh leaves alone.
  int m_typing = 0;
  CColorCombo m_textColor;
  CColorCombo m_frameColor;
  CColorCombo m_fill;
  CLineWidthCombo m_width;
  CLineStyleCombo m_style;
};

class CDisplayPrefsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 106;
  static constexpr int kLayers = 1020, kTab = 1064, kQuestion = 1040, kCustomText = 1041, kNoneText = 1042;
  static constexpr int kRestoreAll = 1002, kOk = 1065, kCancel = 1001, kApply = 12321, kHelp = 9;
  static constexpr UINT kHelpContext = 53787;

  explicit CDisplayPrefsDlg(CWnd* parent = nullptr, std::function<void()> redrawView = {});
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnLayerSelChange();
  // Writes the changed layers into the display map; warns about white
  // outlines that a monochrome printer loses; redraws the view.
  void Apply();
  // The working copy from the installed defaults, after a yes.
  void RestoreAllDefaults();

  // The layer tests over the selection.
  bool AnySelectedHasFill() const;
  bool AnySelectedHasFrame() const;
  bool AnySelectedHasGraphics() const;
  bool AnySelectedHasFont() const;
  bool AnySelectedNearestColour() const;
  bool AllSelectedDisplayFixed() const;
  bool AllSelectedPrintFixed() const;

  // For the pages: the selected layers' copies, the combined state of
  // their attribute sets (kAttr... bits of the agreeing properties, with
  // the first set's values; 0 with nothing selected), a switch's state
  // (BST_...), and the change of one field in every selected layer.
  std::vector<const CDisplayElement*> SelectedCopies() const;
  std::uint32_t Combined(CDisplayAttrs* values) const;
  int SwitchState(DisplayPrefsField field) const;
  void Change(DisplayPrefsField field, std::int32_t on, std::int32_t value, const char* text = nullptr);
  void RefreshPages();
  const std::string& CustomColorText() const { return m_customText; }
  const std::string& NoneText() const { return m_noneText; }

  // The working copy of layer n (0..36).
  const CDisplayElement& GetCopy(int n) const { return m_copies[static_cast<std::size_t>(n)]; }

 private:
  void ShowPage(int index);
  void FillLayerList();

  std::vector<CDisplayElement> m_copies;
  std::vector<int> m_selected;
  std::string m_customText;
  std::string m_noneText;
  std::function<void()> m_redrawView;
  CDisplayPrefsGeneralPage m_general;
  CDisplayPrefsGraphicsPage m_graphics;
  CDisplayPrefsTextPage m_text;
};

// The Options command's Display Preferences on its record: the dialog
// over the main window; IDOK after OK, else IDCANCEL (an Apply before
// Cancel has still changed the map).
int RunDisplayPrefsDialog(CDialogRecord* record);
