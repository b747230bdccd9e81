// The viewer's Options dialog (145, "Message Viewer Options"): whether the
// toolbar and the status bar show, and the list font, chosen through the
// font dialog ("Fonts...") and refused while it is taller than 13 pixels.
#pragma once

#include "platform/framework/dialog.h"
#include "platform/gdi/gdi_text.h"

class COptionsDialog : public CDialog {
 public:
  explicit COptionsDialog(CWnd* parent = nullptr);

  // In: the current settings; out (after OK): what the user chose.
  BOOL m_showToolbar = TRUE;
  BOOL m_showStatusBar = TRUE;
  // The list font the dialog starts from; after "Fonts..." chose one,
  // m_fontChosen is set and m_font holds it.
  LOGFONT m_font{};
  bool m_fontChosen = false;

  // The tallest list font taken, in pixels (absolute height).
  static constexpr int kLargestFontHeight = 13;

  BOOL OnInitDialog() override;
  void OnOK() override;
  // The font dialog, again after the "smaller font" message while the
  // chosen font is too tall; Cancel keeps the font as it was.
  void OnFonts();

  DECLARE_MESSAGE_MAP()
};
