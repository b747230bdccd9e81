// The modal dialogs that pick a part out of symbol libraries: the library
// browser ("DLGGETP": the libraries of a set and the parts of the chosen
// one), the part choice of one library ("DLGPARTS", kind-of references
// shown) and the pin/port check result ("DLGCHKSCH").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "schematic/dialogs/sch_dialog.h"

class CCommandDialogs;
class CLibEntry;
class CLibraryFile;
class CLibraryList;
class CSymbolLibrary;

// What the caller hands the library browser and reads back after OK.
struct LibBrowseRequest {
  std::string chosenLibrary;          // out: the chosen library's path as listed
  std::string partName;               // in: the part to start at ("" none); out: the part chosen
  int symbolKind = 0;                 // 0: every entry, else only symbols of this type letter
  int partIndex = 0;                  // the part list's selected line
  int libraryIndex = 0;               // the library list's selected line (place in the set)
  CLibEntry* foundEntry = nullptr;    // out: the entry OK found
  CSymbolLibrary* library = nullptr;  // the library whose parts are listed
  const CLibraryList* set = nullptr;  // in: the libraries, in search order
};

// One line of a part list: the text shown, the name it stands for, the
// kind-of base and whether it repeats an earlier name.
struct CPartLine {
  std::string name;
  std::string base;
  bool marked = false;
};

class CLibBrowserDlg : public CSchDialog {
 public:
  static constexpr int kNameField = 301;
  static constexpr int kDescriptionField = 302;
  static constexpr int kPartList = 401;
  static constexpr int kLibraryList = 402;

  // title: the window title (null: the template's "Library Browser").
  CLibBrowserDlg(LibBrowseRequest* request, const char* title, int symbolKind);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

 private:
  void ListParts();
  void SelectPartLine(int line);
  void ShowDescription(const char* name);
  int Accept();

  LibBrowseRequest* m_request;
  std::string m_title;
  bool m_hasTitle;
  std::vector<CPartLine> m_lines;
  bool m_ownEdit = false;  // the dialog itself is setting the name field
};

// The part choice of one library's entries (symbols or packages): lines
// of repeated names shown in parentheses, kind-of entries with their base.
// The export dialogs build on it with a template of their own.
class CGetPartDlg : public CSchDialog {
 public:
  static constexpr int kLabel = 601;
  static constexpr int kNameField = 301;
  static constexpr int kPartList = 401;

  // title, label: the caller's texts (null: the template's).
  CGetPartDlg(CLibraryFile* library, const char* title, const char* label);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // After OK: the chosen name and its line.
  const std::string& GetName() const { return m_name; }
  int GetIndex() const { return m_index; }

 protected:
  CLibraryFile* GetLibrary() const { return m_library; }
  // The name field (at most room characters) up to its first blank.
  std::string TypedName(std::size_t room);
  // The first line whose text up to its first blank is name (any case);
  // -1 when none is.
  int FindLine(const std::string& name);
  // Whether the line repeats an earlier name of the library.
  bool IsMarked(int line) const;

 private:
  CLibraryFile* m_library;
  std::string m_title;
  std::string m_label;
  bool m_hasTitle, m_hasLabel;
  std::vector<CPartLine> m_lines;
  std::string m_name;
  int m_index = -1;
};

class CPinPortCheckDlg : public CSchDialog {
 public:
  // The names of the four mismatch kinds, in list order, and the
  // schematic's name.
  CPinPortCheckDlg(std::vector<std::string> visiblePins, std::vector<std::string> hiddenPins,
                   std::vector<std::string> interfacePorts, std::vector<std::string> globalPorts,
                   std::string schematicName);
  int OnInitDialog() override;

 private:
  std::vector<std::string> m_lists[4];
  std::string m_schematic;
};

// The library browser as the marker command's dialog seam runs it: the
// record of "DLGGETP" over the libraries markerLibraries gives (the
// program's marker libraries).
CCommandDialogs* GetMarkerDialogs(const CLibraryList* (*markerLibraries)());
