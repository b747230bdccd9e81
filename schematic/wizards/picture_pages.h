// Two ready-made kinds of wizard page: a page that shows a symbol in an
// owner-drawn control, and the closing page of a wizard with its finish
// flag picture.
#pragma once

#include "platform/gdi/gditypes.h"
#include "schematic/wizards/wizard_page.h"

class CPreviewDevice;
class CSymbol;

class CSymbolPicturePage : public CWizardPage {
 public:
  CSymbolPicturePage(const char* templateName, int helpId, int pictureId);
  ~CSymbolPicturePage() override;

  // The symbol shown (not owned; null: an empty picture), repainted when
  // the picture has its device.
  void SetSymbol(CSymbol* symbol);
  // No symbol; the picture's device is deleted.
  void ClearPicture();
  CSymbol* GetSymbol() const { return m_symbol; }
  CPreviewDevice* GetPictureDevice() const { return m_device; }

  // Draws the picture into the request's context when its control asks
  // for a full redraw; 0.
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

 private:
  void DrawPicture(const DRAWITEMSTRUCT& request);

  int m_pictureId;
  CSymbol* m_symbol = nullptr;
  CPreviewDevice* m_device = nullptr;  // owned; made on the first drawing
};

class CWizardFinalPage : public CWizardPage {
 public:
  // The owner-drawn control that shows the flag.
  static constexpr int kFlagId = 103;

  // Loads the bitmap "finiFlag".
  CWizardFinalPage(const char* templateName, int helpId);
  ~CWizardFinalPage() override;

  IWizardPage* CreateNextPage() override { return nullptr; }
  int IsLastPage() override { return 1; }
  // Draws the flag into control 103; 0.
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

  HBITMAP GetFlag() const { return m_flag; }

 private:
  HBITMAP m_flag;  // owned
};
