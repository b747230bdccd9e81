// Records for the message viewer (noxlume) and the client that sends them.
//
// Diagnostics that belong to a design go to the message viewer as records:
// one text of "\n"-separated lines, each a key, "~=", and a value running to
// the end of the line. The client finds the viewer through the hub (starting
// it minimised when it is not running) and sends each record to it with
// command 30.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/wintypes.h"

// The viewer's command words in the suite's table order, then the further
// words of the same table.
enum MwWord : int {
  MW_ON_TOP,
  MW_CLEAR,
  MW_SET_DESIGN,
  MW_END_DESIGN,
  MW_SET_HELP,
  MW_SET_APP,
  MW_SET_AUTOFIND,
  MW_DISPLAY,
  MW_LOCATE,
  MW_EXIT,
  MW_FIND,
  MW_GET_STATUS,
  MW_ON,
  MW_OFF,
  MW_FIRST,
  MW_LAST,
  MW_NEXT,
  MW_ANY,
  MW_ERROR_OR_WORSE,
  MW_WARN_OR_WORSE,
  MW_WORD_COUNT
};
// The text of a word ("MW_DISPLAY", "ON" ...); null outside the table.
const char* MwWordText(int word);

// Severities of an item, by index.
enum MvSeverity : int { MV_INFO = 0, MV_WARNING = 1, MV_ERROR = 2, MV_FATAL = 3 };
// "INFO", "WARNING", "ERROR", "FATAL"; null outside the table.
const char* MvSeverityName(int severity);

// The program name the viewer registers under.
inline constexpr char kMessageViewerName[] = "Noxlume";

// One message to display.
class CMessageViewerItem {
 public:
  // severity: an MvSeverity index; action, object and target may be null.
  // The extension text starts empty.
  CMessageViewerItem(const char* text, int severity, UINT helpId, const char* action,
                     const char* object, const char* target, std::int32_t flags);

  // Appends to the extension text (it grows as needed).
  void AppendExtension(const char* text);

  const char* Severity() const { return m_severity; }
  const char* Text() const { return m_text.c_str(); }
  const char* Extension() const { return m_extension.c_str(); }
  const char* HelpId() const { return m_helpId; }
  const char* Target() const { return m_target.c_str(); }
  const char* Object() const { return m_object.c_str(); }
  const char* Action() const { return m_action.c_str(); }
  std::int32_t Flags() const { return m_flags; }

 private:
  char m_severity[10] = {};
  std::string m_text;
  std::string m_extension;
  char m_helpId[10] = {};  // "%X"
  std::string m_target;
  std::string m_object;
  std::string m_action;
  std::int32_t m_flags;
};

// The record texts, exactly as the viewer reads them.
std::string MvDisplayRecord(const char* app, const char* design, const char* helpPath,
                            const CMessageViewerItem& item);
std::string MvSetDesignRecord(const char* app, const char* design, const char* helpPath,
                              const char* previous, bool autoRaise);
std::string MvEndDesignRecord(const char* app, const char* design, const char* helpPath);
// MW_CLEAR or MW_ON_TOP.
std::string MvShortRecord(int word, const char* app, const char* design);
// MW_LOCATE: go to the next message of any severity among those for target.
std::string MvLocateRecord(const char* app, const char* design, const char* target);
std::string MvExitRecord(const char* app, const char* design, const char* helpPath);

// One per design or program that reports.
class CMessageViewerClient {
 public:
  // iniFile: the ini file that names the viewer's command; helpFile: a full
  // path, or a name that lives beside the program's own file; design may be
  // null.
  CMessageViewerClient(const char* iniFile, const char* helpFile, const char* design);
  // Sends the exit record as a notice to the viewer last found.
  virtual ~CMessageViewerClient();
  CMessageViewerClient(const CMessageViewerClient&) = delete;
  CMessageViewerClient& operator=(const CMessageViewerClient&) = delete;

  void Display(const CMessageViewerItem& item);
  // A given design becomes the design; sends a set-design record with
  // previous (or empty) as TXT and autoRaise as AR.
  void SetDesign(const char* design, const char* previous, BOOL autoRaise);
  // Makes newName the design and tells the viewer the old name; nothing when
  // newName is null.
  void ChangeDesign(const char* newName, BOOL autoRaise);
  const char* GetDesign() const { return m_design.c_str(); }
  // Sends a clear record and sets the cleared flag; 1.
  int Clear();
  // Sends an end-design record, only when the viewer already runs.
  void EndDesign();
  // Sends an on-top record; the send's result.
  int BringToTop();
  // Asks the viewer to show the next message (position NEXT, severity ANY)
  // for the program target; the send's result.
  int Locate(const char* target);

  // 1 when the record reached the viewer (started through the hub when it
  // was not running), 0 when it is unreachable: the user is told and the
  // record is lost.
  virtual int SendRecord(const char* record);

  const char* GetAppName() const { return m_appName.c_str(); }
  const char* GetHelpPath() const { return m_helpPath.c_str(); }
  const char* GetViewerPath() const { return m_viewerPath.c_str(); }
  DWORD GetViewerId() const { return m_viewerId; }
  int GetLastResult() const { return m_lastResult; }
  int IsCleared() const { return m_cleared; }

 protected:
  // True when the viewer runs now (asked of the hub).
  virtual bool IsViewerRunning();

 private:
  int Send(const std::string& record);

  std::string m_appName;   // APP: the instance name the hub gave
  std::string m_helpPath;  // HLP
  std::string m_iniFile;
  std::string m_design;      // DES
  std::string m_viewerPath;  // the viewer's program, from the ini file
  DWORD m_viewerId = 0;      // 0 until the viewer was found
  int m_lastResult = 0;
  int m_cleared = 0;
};
