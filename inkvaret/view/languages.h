// The source languages of the programmable-logic tools that the editor
// knows by a file's extension: DSL (".dsl") with its statement templates,
// and the PI language (".pi", ".npi"). Each has a record with its help
// file, the texts of its menu entries and its help context; the document
// points to one of them or to none, and the frame's Insert and Help menus
// show the entries of the document's language.
#pragma once

#include "platform/framework/framework.h"

class CInkvaretDoc;

// One statement template: the help keyword it is looked up by, the caption
// the Insert Template list shows, and the text inserted (CR LF line ends).
struct CLanguageTemplate {
  const char* helpKeyword;
  const char* caption;
  const char* text;
};

class CLanguageInfo {
 public:
  // The two records, made on first use and kept until the program ends.
  static const CLanguageInfo& Dsl();
  static const CLanguageInfo& Pi();
  // The language of a path by the text from its last dot (".dsl": DSL,
  // ".pi" or ".npi": PI, ignoring case); null for none, for no path and
  // for a name without a dot.
  static const CLanguageInfo* FromPath(const char* path);

  BOOL HasTemplates() const { return m_templateCount > 0; }
  BOOL HasReference() const { return m_referenceHelpContext != 0; }

  const char* m_name;                // "DSL", "PI Language"
  const char* m_helpFile;            // the language help file, without a directory
  UINT m_templateCommandTextId;      // string of the Insert entry; 0: no templates
  const CLanguageTemplate* m_templates;
  int m_templateCount;
  UINT m_referenceCommandTextId;     // string of the Help entry
  DWORD m_referenceHelpContext;      // help context of the language reference
};

// Command ids of the language entries and the menus they live in.
constexpr UINT ID_INSERT_TEMPLATE = 32817;
constexpr UINT ID_HELP_KEYWORD = 32819;
constexpr UINT ID_LANGUAGE_REFERENCE = 32820;
constexpr int kInsertMenuPosition = 4;  // pop-up "Insert" of the frame's menu bar
constexpr int kHelpMenuPosition = 5;    // pop-up "Help"

// Called by the document after File New (no path), a successful open and a
// successful save: sets the document's m_pLanguage from the path and puts
// the language's entries into the Insert menu (Insert Template, 32817,
// appended) and the Help menu (the reference, 32820, at position 1) of the
// frame of the document's first view, taking out those of the previous
// language. Answers the language (null for none).
const CLanguageInfo* UpdateLanguageMenus(CInkvaretDoc* doc, const char* path);
