// The symbol editor's choosers of an entry of a source library: the copy of
// a part (or package) under a new name into the library being edited, and
// the symbol whose graphics are merged into the symbol being edited. Both
// can end with "Select Lib" (501) for the caller to pick another source
// library and open them again.
#pragma once

#include <string>

#include "schematic/dialogs/sch_dialog.h"

class CLibraryFile;

constexpr int kSelectLibraryId = 501;

// The entry lines of the source library and, for the clash test, of the
// target; the typed name picks the first line that begins with it.
class CLibraryEntryChooser : public CSchDialog {
 public:
  CLibraryEntryChooser(CLibraryFile* target, CLibraryFile* source);
  ~CLibraryEntryChooser() override;
  CLibraryEntryChooser(const CLibraryEntryChooser&) = delete;
  CLibraryEntryChooser& operator=(const CLibraryEntryChooser&) = delete;

  int OnCommand(int id, WPARAM wParam) override;

 protected:
  // Lists the source lines in 401 and names the source library in the
  // group box groupId.
  void FillEntries(int groupId);
  // The text of a list line selected (401).
  virtual void OnLineChosen(const std::string& line) = 0;
  // OK: 1 to close with 1, 0 to stay open.
  virtual int Accept() = 0;
  // Sets an edit control without taking it as typed.
  void SetName(int id, const std::string& text);
  // The index of the first source line that names name (the line cut at
  // its first blank, any case), -1 when none does.
  int FindSourceLine(const std::string& name) const;

  CLibraryFile* m_target;
  CLibraryFile* m_source;
  CNamePair* m_sourceLines = nullptr;
  int m_sourceCount = 0;
  CNamePair* m_targetLines = nullptr;  // the source lines when there is no source
  int m_targetCount = 0;

 private:
  bool m_settingName = false;
};

// "Copy Part": the existing name (302) and the new name (301). A new name
// the target already has is warned about once (13014); OK again copies.
class CCopyPartDlg : public CLibraryEntryChooser {
 public:
  // titleId and the label ids 0 keep the template's texts.
  CCopyPartDlg(CLibraryFile* target, CLibraryFile* source, UINT titleId, UINT newLabelId, UINT existingLabelId,
               UINT listLabelId);
  int OnInitDialog() override;
  int OnButton(int id) override;

  const std::string& GetExistingName() const { return m_existingName; }
  const std::string& GetNewName() const { return m_newName; }

 private:
  void OnLineChosen(const std::string& line) override;
  int Accept() override;

  std::string m_title;
  std::string m_labels[3];
  std::string m_existingName;
  std::string m_newName;
  bool m_clashReported = false;
};

// "Get Symbol Graphics": the symbol named by a whole list line.
class CGetGraphicsDlg : public CLibraryEntryChooser {
 public:
  CGetGraphicsDlg(CLibraryFile* target, CLibraryFile* source);
  int OnInitDialog() override;
  int OnButton(int id) override;

  const std::string& GetChosenName() const { return m_chosenName; }

 private:
  void OnLineChosen(const std::string& line) override;
  int Accept() override;

  std::string m_chosenName;
};
