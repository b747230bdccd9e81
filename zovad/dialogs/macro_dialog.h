// The Macros dialog ("DLGMACRO"): the user defines, changes, deletes and
// loads the trace-expression macros of the current window. Every action
// writes a keyword line and its argument into the command log ("Add",
// "Modify", "Delete" with the definition; "SaveFile", "DeleteFile", "Load"
// with a path; "Exit" at the end), and playback performs the same actions
// from such pairs. The macro table and its files are
// definitions/macro_definitions.*.
#pragma once

#include <string>
#include <vector>

#include "zovad/dialogs/cmd_dialog.h"

// Controls of "DLGMACRO".
constexpr int kMacroDefinitionEdit = 301;
constexpr int kMacroList = 401;
constexpr int kMacroSave = 101;
constexpr int kMacroDelete = 102;
constexpr int kMacroDeleteFrom = 103;
constexpr int kMacroSaveTo = 104;
constexpr int kMacroLoad = 105;

// The definition box holds at most this many characters.
constexpr int kMacroDefinitionRoom = 500;

// What a definition's name is to the dialog.
enum MacroNameKind {
  kMacroNameNew = 0,
  kMacroNameExisting = -2,
  kMacroNameForbidden = -3,
  kMacroNameMissing = -4,
  kMacroNameComment = -5,
};
MacroNameKind MacroDefinitionNameKind(const char* text);

class CMacrosDlg : public CCmdDialog {
 public:
  explicit CMacrosDlg(const std::vector<std::string>& definitions);
  ~CMacrosDlg() override;

  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;
  // Playback: keyword and argument pairs up to "Exit" (a line that is no
  // keyword ends it too, consumed).
  int Record() override;

  // The actions behind the buttons, with or without a window: Save (into
  // file) the text of the definition box; Delete (from file) the list line
  // at the selection index; Load the macros of file. True when done.
  bool SaveDefinition(const std::string& file);
  bool DeleteSelected(const std::string& file);
  bool LoadFile(const std::string& file, bool report);
  // Selecting list line index (its text goes into the definition box).
  void Select(int index);

  // The list lines in their shown order, the definition box and the
  // selected line (-1 none).
  std::vector<std::string> lines;
  std::string definition;
  int selection = -1;

 private:
  void Refill();
  void AddLine(const std::string& text);
  void RemoveLine(int index);
  void SetExtent();
  void ShowDefinition();
  // The file dialog of Save To, Delete From or Load: the chosen path
  // after keyword is recorded, or "" after Cancel.
  std::string AskFile(unsigned titleId, const char* keyword);
};

// Trace/Macro: "Trace Macro" into the command log, then the dialog over
// the current window's macros (shown, or played from the source).
int RunMacrosDialog();

struct KeywordTable;
// The words of the macro dialog's replayed lines. The table ends with an entry whose text is null.
const KeywordTable* MacroDialogKeywords();
