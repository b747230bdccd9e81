// The small dialogs many commands share: one line of text, questions, a
// message with a do-not-show-again box, the removal of parts and package
// definitions from a library, and a library symbol's definition. The
// question classes name a template but ask through the suite's message
// boxes: 1 OK, 2 Cancel, 701 yes, 702 no.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "schematic/dialogs/edit_text_dialog.h"
#include "schematic/dialogs/sch_dialog.h"

class CAttribute;
class CLibraryFile;
class CPackageDef;
class CPackageLibrary;
class CSchematic;
class CSchObject;
class CSchPage;
class CSymbol;
class CSymbolLibrary;
class scalarArray;

// The value of one attribute of an object, changed in place: a shared
// attribute is first replaced by an own copy; a value the owner refuses is
// undone with the owner's message.
class CSetAttrValueDlg : public CSchDialog {
 public:
  CSetAttrValueDlg(CAttribute* attribute, CSchObject* owner, CSchematic* design, CSchPage* page);
  int OnInitDialog() override;
  int OnButton(int id) override;
  // The attribute the value went into (the copy when one was made).
  CAttribute* GetAttribute() const { return m_attribute; }
  bool IsChanged() const { return m_changed; }

 private:
  CAttribute* m_attribute;
  CSchObject* m_owner;
  CSchematic* m_design;
  CSchPage* m_page;
  bool m_changed = false;
};

// The load-bias analysis values the dialog edits: an enabled word and the
// file name.
struct CLoadBiasRecord {
  std::int32_t enabled = 0;
  char fileName[100] = {};
};

// The file name of the load-bias analysis; the caller copies the record
// back after 1.
class CLoadBiasDlg : public CSchDialog {
 public:
  explicit CLoadBiasDlg(const CLoadBiasRecord& record);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const CLoadBiasRecord& GetRecord() const { return m_record; }

 private:
  CLoadBiasRecord m_record;
};

// A yes/no question box (question icon, Yes the default) over the owner
// dialog's window or the main window: 701 or 702. The Cancel variant also
// answers 2.
class CYesNoQuestion : public CSchDialog {
 public:
  CYesNoQuestion(const char* text, const char* caption, int flag);
  int Ask(CDlgBase* owner);

 protected:
  std::string m_text;
  std::string m_caption;
  int m_flag;
};

class CYesNoCancelQuestion : public CYesNoQuestion {
 public:
  CYesNoCancelQuestion(const char* text, const char* caption, int flag);
  int Ask(CDlgBase* owner);
};

// OK/Cancel questions; the answer is also kept as the result.
class CDeletePageQuestion : public CSchDialog {
 public:
  CDeletePageQuestion();
  int Ask();
};

class COkCancelQuestion : public CSchDialog {
 public:
  COkCancelQuestion(UINT captionId, UINT textId);
  int Ask(CDlgBase* owner);

 private:
  std::string m_caption;
  std::string m_text;
};

// A string-table message with the box "Don't show this dialog again.", OK
// and Cancel or OK alone; its template follows the text's size. After Run
// the box's state is in m_dontShow.
class CCheckMessageDlg : public CSchDialog {
 public:
  CCheckMessageDlg(UINT textId, UINT captionId, int withCancel);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  // The template of a text: by its length (line breaks counted, one
  // ending the text not) and its breaks.
  static const char* TemplateFor(const std::string& text, int withCancel);

  int m_dontShow = 0;

 private:
  std::string m_text;
  UINT m_captionId;
};

// The removal of entries from a library ("DLGDEL"): a part library for the
// symbol editor, or a package library.
class CRemoveEntryDlg : public CSchDialog {
 public:
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  // Delete (1): the name typed or chosen is removed; the dialog closes with
  // 1 when the library holds no entry any more.
  int OnButton(int id) override;
  ~CRemoveEntryDlg() override;

 protected:
  explicit CRemoveEntryDlg(CLibraryFile* library);
  // What removing an entry of name does to the entries derived from it.
  virtual void DetachDerived(const char* name) = 0;

  CLibraryFile* m_library;

 private:
  // 1 when the last entry went.
  int DeleteNamed(const std::string& typed);
  void Refill(int line);

  CNamePair* m_names = nullptr;
  int m_count = 0;
  std::string m_warnedBase;  // the base whose removal was asked once
};

class CRemovePartDlg : public CRemoveEntryDlg {
 public:
  // current: the symbol being edited (may be null).
  CRemovePartDlg(CSymbolLibrary* library, CSymbol* current);
  // The symbol being edited was derived from a part that went.
  bool CurrentLostBase() const { return m_currentLostBase; }

 protected:
  void DetachDerived(const char* name) override;

 private:
  CSymbol* m_current;
  bool m_currentLostBase = false;
};

class CRemovePackageDlg : public CRemoveEntryDlg {
 public:
  CRemovePackageDlg(CPackageLibrary* library, CPackageDef* current);
  int OnInitDialog() override;

 protected:
  void DetachDerived(const char* name) override;

 private:
  CPackageDef* m_current;
};

// A library symbol's definition as the Definition dialog edits it, in
// place.
struct CSymbolDefinition {
  std::string name;
  scalarArray* aliases = nullptr;  // alias texts (malloc'ed) or null; the record's owner frees it
  std::string description;
  std::string akoName;  // empty: none
  char type = 'p';
  int hidden = 0;  // not shown in the part browser
};

class CSymbolDefinitionDlg : public CSchDialog {
 public:
  explicit CSymbolDefinitionDlg(CSymbolDefinition* record);
  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  // The check of a name field: 0, or its message shown with the focus on
  // the field.
  int CheckName(const char* name, int field);
  void FillAliases(int select);

  CSymbolDefinition* m_record;
};

// The Save As question for an output file (a report): the standard save
// dialog through the suite's file selection dialog, no template of its own.
// The title is "Save As" when none is given; the initial path (at most 259
// characters) gives the proposed folder and name.
class CSaveAsDlg {
 public:
  CSaveAsDlg(const char* prompt, const char* title, const char* initialPath, unsigned filterId,
             const char* defaultExtension);
  // 1 and the chosen path (at most 259 characters), or 2.
  int Run(HWND owner);
  const std::string& GetPath() const { return m_path; }
  const std::string& GetTitle() const { return m_title; }

 private:
  std::string m_prompt;
  std::string m_title;
  std::string m_initial;
  std::string m_extension;
  unsigned m_filterId;
  std::string m_path;
};

// Two texts compared without case after every double quote and blank is
// dropped: 0 when equal (library names).
int CompareNamesLoosely(const char* a, const char* b);
