// CCheckPointDialog, the Checkpoint Operations dialog (template 132): the
// list of a design's checkpoints in number order and the commands on them.
// New, Open File and Properties are in operations_dialog.cpp; Delete,
// Restore and View Journal in checkpoint_commands.cpp. CCpListControl is
// its list, telling the dialog of clicks (code 1), double clicks (2) and a
// click that leaves nothing selected (-1).
#pragma once

#include <string>

#include "orvath/ravemund/checkpoint_dialog.h"
#include "platform/framework/common_controls.h"
#include "platform/framework/dialog.h"

class ICheckPoint;

class CCpListControl : public CListCtrl {
 public:
  void* context = nullptr;
  void (*notify)(void* context, int index, int code) = nullptr;

  void OnLButtonDown(UINT flags, CPoint pt);
  void OnLButtonUp(UINT flags, CPoint pt);
  void OnLButtonDblClk(UINT flags, CPoint pt);
  DECLARE_MESSAGE_MAP()

 private:
  // The visible row under the point, selected and focused; -1 when none.
  int SelectVisibleRowAt(CPoint pt);
  void Tell(int index, int code) {
    if (notify) notify(context, index, code);
  }
};

// Codes of the command in progress (the engine callback handler reads them).
enum CheckPointOperation {
  OperationNone = 0,
  OperationNew = 1,
  OperationOpenFile = 2,
  OperationRestore = 3,
  OperationDelete = 4,
  OperationViewJournal = 5,
  OperationProperties = 6,
  OperationHelp = 7
};

class CCheckPointDialog : public CDialog {
 public:
  CCheckPointDialog();
  ~CCheckPointDialog() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  void OnNew();
  void OnDelete();
  void OnRestore();
  void OnProperties();
  void OnOpenFile();
  void OnViewJournal();
  void OnHelp();
  void OnDestroy();

  void SelectCheckPoint(int index);
  void ClearSelection();
  void AddCheckPointToList(ICheckPoint* cp, int index);
  // Copies the current checkpoint into the working directory (the abort
  // flag tells whether the user stopped it).
  void RestoreCheckPoint();
  void SetStatusText(const char* text);
  void LoadSettingsFileName();
  // Hands the engine the settings file and waits, bounded, for its ready flag.
  void LoadLibraries();
  // Status "%d CheckPoints Found." and View Journal enabled when rows remain.
  void ShowCount();
  void EnableRowCommands(BOOL enable);
  void ShowProperties(int row);

  CButton m_viewJournal;
  CEdit m_status;
  CButton m_properties, m_delete, m_restore, m_openFile;
  CCpListControl m_list;
  CString m_title;
  CString m_designPath;
  CImageList* m_imageList = nullptr;
  int m_selected = -1;
  CString m_checkPointPath;
  CheckPointCallBack m_callback = nullptr;
  int m_abort = 0;
  int m_operation = OperationNone;
  char m_settingsFile[1024] = {};

  DECLARE_MESSAGE_MAP()

 private:
  static void ListNotify(void* context, int index, int code);
  int ColumnWidth(int characters);
};

// The ready flag the engine's settings reader sets (library-wide, never reset).
extern int g_librariesReady;
// How many times the wait for the flag sleeps (1000 ms each) before it
// gives up; tests may lower it.
extern int g_readyWaitLimit;

// "chkpoint.007", "chkpoint.045", "chkpoint.120".
std::string CheckPointDirectoryName(int number);
// "%2d/%2d/%4d, %2d:" with month, day, year and hour, then the minute with
// two digits, of a creation time that is already local (as checkpoints
// store it).
std::string FormatCreationTime(const FILETIME* time);
// The first line of a description as the list shows it: at most 80
// characters, cut at the first line feed (a carriage return before it
// dropped); 80 characters end in "..." instead of their last three.
std::string FirstDescriptionLine(const char* description);
