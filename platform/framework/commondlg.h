// The common-dialog classes: thin objects over the common dialogs of
// platform/controls/commdlg.h. Each holds the dialog's record (m_ofn, m_cc,
// m_cf, m_pd) for the caller to adjust before DoModal, fills in its owner,
// and reads the answer back through a few accessors.
#pragma once

#include <string>

#include "platform/controls/commdlg.h"
#include "platform/framework/dialog.h"

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
 public:
  explicit CCommonDialog(CWnd* parent) : CDialog(0, parent) {}
};

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // filter: pairs "Text|patterns|", ended by an extra '|'.
  explicit CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                       CWnd* parent = nullptr);
  // IDOK or IDCANCEL. With an explorer-style child template in m_ofn
  // (OFN_EXPLORER | OFN_ENABLETEMPLATE, lpTemplateName) and no hook of the
  // program's, this object takes the child dialog over: its OnInitDialog
  // and message map serve the child, and GetParent() is the file dialog.
  std::intptr_t DoModal() override;
  // The chosen file: full path, name, extension (without the dot) and name without extension.
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

  OPENFILENAME m_ofn{};

 private:
  BOOL open_;
  std::string filter_;
  std::string defaultExt_;
  std::string file_;
};

class CColorDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CColorDialog)
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  std::intptr_t DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  // The 16 custom colours, shared by every colour dialog of the program.
  static COLORREF* GetSavedCustomColors();

  CHOOSECOLOR m_cc{};
};

class CFontDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFontDialog)
 public:
  explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                       CWnd* parent = nullptr);
  std::intptr_t DoModal() override;
  void GetCurrentFont(LOGFONT* font) const { *font = m_lf; }
  CString GetFaceName() const { return CString(m_lf.lfFaceName); }
  // Tenths of a point.
  int GetSize() const { return m_cf.iPointSize; }
  BOOL IsBold() const { return m_lf.lfWeight >= FW_BOLD; }
  BOOL IsItalic() const { return m_lf.lfItalic != 0; }
  COLORREF GetColor() const { return m_cf.rgbColors; }

  CHOOSEFONT m_cf{};
  LOGFONT m_lf{};
};

class CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        CWnd* parent = nullptr);
  // Frees the printer records and the device context the dialog made.
  ~CPrintDialog() override;
  std::intptr_t DoModal() override;
  int GetCopies() const { return m_pd.nCopies; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  // The chosen printer's name ("" before DoModal).
  CString GetDeviceName() const;
  HDC GetPrinterDC() const { return m_pd.hDC; }

  PRINTDLG m_pd{};
};
