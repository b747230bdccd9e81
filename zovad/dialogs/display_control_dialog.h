// The display control dialog "DLGSRDSP": saves the current plot window's
// set-up as a named display, copies, deletes and restores displays, and
// moves them between the display list and .prb files. While open it records
// one keyword block per action ("Save" and a name, "SaveFile" and a path,
// ...) and "Exit" when it closes; a playback performs the recorded actions
// without a window. A chosen restore is left to the caller.
#pragma once

#include <string>
#include <vector>

#include "zovad/dialogs/cmd_dialog.h"

constexpr int kDisplayControlRestored = 105;         // the result after Restore
constexpr int kDisplayControlRestoredByList = 401;   // after a double click
constexpr int kDisplayControlNameRoom = 34;          // 33 characters and the end

class CDisplayControlDlg : public CCmdDialog {
 public:
  // texts: the list lines (name and analysis suffix, from ListDisplayNames);
  // the dialog keeps copies of its own.
  CDisplayControlDlg(const char* const* texts, int count);
  explicit CDisplayControlDlg(const std::vector<std::string>& texts);

  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;
  // During playback: the keyword blocks acted on and recorded again, up to
  // "Exit", a "Restore" that is accepted, or a line that is no keyword
  // (consumed).
  int Record() override;

  // Set by the caller: the analysis flags of the current plot window (the
  // suffix of a newly saved display).
  int analysisFlags = 0;
  // After the dialog: restore is 1 when a display was chosen, its name in
  // name.
  char name[kDisplayControlNameRoom] = {};
  int restore = 0;

  // The list lines as the dialog holds them now.
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  void FillList();
  // The name of the selected line (cut at its last "("); empty when none.
  std::string SelectedName();
  void SaveAction(bool toFile);
  void DeleteAction(bool fromFile);
  void CopyAction();
  void RestoreAction(int result);
  void LoadAction();
  // Asks for a .prb file: the chosen path, or empty after Cancel. The
  // keyword is recorded before the path.
  std::string AskFile(unsigned titleId, const char* keyword);
  void RemoveLineOf(const std::string& displayName);

  std::vector<std::string> lines_;
  static DlgPosition place_;
};

// The name of a list line: the text before its last "(" (all of it without
// one).
std::string DisplayLineName(const std::string& line);

struct KeywordTable;
// The words of the display control dialog's replayed lines. The table ends with an entry whose text is null.
const KeywordTable* DisplayControlKeywords();
