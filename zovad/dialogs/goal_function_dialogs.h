// The goal-function dialogs: the list "DLGGOALFUNC" with its New, Copy,
// View, Edit, Delete, Eval and Load buttons (replayed from "Load" and path
// pairs up to "Exit"), the dialog that names a new goal function or a copy
// and chooses its utility file, the editor of a definition and the
// read-only viewer.
#pragma once

#include <string>

#include "zovad/dialogs/cmd_dialog.h"

struct GoalFunction;

constexpr unsigned kTextCopyGoalCaption = 5287;  // "Copy Goal Function - '"

// What the dialogs ask of the viewer's utility files (.prb): the
// definition-file routines, which a test may replace by recording ones
// (SetGoalUtilityFiles; null, or a null member, keeps the definition
// files' routine). A definition without a file of its own shows the text
// held in memory.
struct GoalUtilityFiles {
  // The definition of name in path (lines ended by CR LF): 1, else 0.
  int (*findText)(const char* path, const char* name, std::string* text) = nullptr;
  // Saves (adds or replaces) a definition in path: 1 done, else failure.
  int (*save)(const char* path, const char* definition) = nullptr;
  // Deletes name's definition from path: 1 done, -2 not there, -1 failure.
  int (*remove)(const char* path, const char* name) = nullptr;
  // Loads every goal function of path (report: the replaced names are
  // reported): 1 read, 0 the file could not be opened.
  int (*load)(const char* path, int report) = nullptr;
};
void SetGoalUtilityFiles(const GoalUtilityFiles* files);
// The definition text of entry as its file holds it: true with it in text.
bool GoalDefinitionText(const GoalFunction* entry, std::string* text);

// The utility files the name dialog offers: the current data file's own
// and the global one of the setting "prbfile" ("(none)" when none is set).
std::string GoalLocalFile();
std::string GoalGlobalFile();

// The text a new goal function starts with: name, then
// "(1) = put_marked_point_expression_here", "   {", the search line and
// "   }", lines ended by CR LF.
std::string NewGoalFunctionText(const char* name);

class CGoalFunctionsDlg : public CCmdDialog {
 public:
  CGoalFunctionsDlg();
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;
  // During playback: "Load" and a path load its goal functions silently;
  // the other keywords take their argument and do nothing; "Exit" or a
  // line that is no keyword ends (consumed).
  int Record() override;

  GoalFunction* current = nullptr;

 private:
  void Refill(const char* select);
  void EnableButtons(bool on);
  static DlgPosition place_;
};

class CNewGoalFunctionDlg : public CCmdDialog {
 public:
  CNewGoalFunctionDlg();
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;

  int choice = 1;  // 1 local, 2 global, 3 other file
  std::string name;
  std::string file;  // after OK
  std::string text;  // after OK: the template

 protected:
  // Reads name and file; false after the "You must specify" box.
  bool TakeNameAndFile(const char* purpose);
  const char* browseTitle_;
  unsigned purpose_;

 private:
  static DlgPosition place_;
};

class CCopyGoalFunctionDlg : public CNewGoalFunctionDlg {
 public:
  explicit CCopyGoalFunctionDlg(GoalFunction* source);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;

  GoalFunction* source;
  GoalFunction* copy = nullptr;  // after OK: the new entry (in the list)

 private:
  static DlgPosition place_;
};

class CEditGoalFunctionDlg : public CCmdDialog {
 public:
  // An existing entry, or (isNew) a new text with its file.
  CEditGoalFunctionDlg(GoalFunction* entry, const char* text, const char* file, int isNew);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;

  GoalFunction* entry;
  std::string text, file;
  int isNew;
  std::string defined;  // after OK: the first name the text defined

 private:
  static DlgPosition place_;
};

class CViewGoalFunctionDlg : public CCmdDialog {
 public:
  explicit CViewGoalFunctionDlg(GoalFunction* entry);
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;

  GoalFunction* entry;

 private:
  static DlgPosition place_;
};

// Trace/Goal Functions: "Trace Goal_functions" into the command log, then
// the list dialog (shown, or replayed while a command source plays).
int RunGoalFunctionsDialog();

struct KeywordTable;
// The words of the goal-function list's replayed lines. The table ends with an entry whose text is null.
const KeywordTable* GoalFunctionListKeywords();
