// The model editor's device manager: the open library, the part in hand and
// the flags of the part and library commands, with the questions asked
// before work would be lost and the messages that tell the schematic editor
// ("Tornvik") and the application manager that a library changed.
//
// Everything the manager shows goes through one interface, partsWindows:
// the part window, the status line, the caption, the plot windows, the
// questions and messages, and the hub. The program's frame fills it; tests
// keep a recording double.
#pragma once

#include <string>

// The suite's answers.
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 701;
constexpr int kAnswerNo = 702;

// Messaging commands the manager sends: the file opened, its mark set and
// cleared, and a text for another program.
constexpr int kHubFileOpened = 20;
constexpr int kHubMarkFile = 24;
constexpr int kHubUnmarkFile = 25;

class partsWindows {
 public:
  virtual ~partsWindows() = default;
  // Questions: kAnswerYes, kAnswerNo, kAnswerCancel.
  virtual int askYesNoCancel(const char* caption, const char* text) = 0;
  virtual int askYesNo(const char* caption, const char* text) = 0;
  virtual void showMessage(const char* text) = 0;
  // The status line's default pane; an empty text clears it.
  virtual void setStatus(const char* text) = 0;
  virtual void setCaption(const char* text) = 0;
  // 1 when the part window was opened with the part's name.
  virtual int openPartWindow(const char* name) = 0;
  virtual void closePartWindow() = 0;
  virtual void closePlotWindows() = 0;
  // A command with its text to the application manager.
  virtual void hubCommand(int command, const char* text) = 0;
  // A text for the schematic editor's window.
  virtual void tellSchematic(const char* text) = 0;
};

// The program's windows before the model editor's frame exists: questions
// and messages in the suite's boxes, the hub through the messaging client;
// there is no part window, status line, caption or plot window yet, which
// openPartWindow answers with 0 (the manager then says it cannot create
// the part window).
class frameWindows : public partsWindows {
 public:
  int askYesNoCancel(const char* caption, const char* text) override;
  int askYesNo(const char* caption, const char* text) override;
  void showMessage(const char* text) override;
  void setStatus(const char* text) override;
  void setCaption(const char* text) override;
  int openPartWindow(const char* name) override;
  void closePartWindow() override;
  void closePlotWindows() override;
  void hubCommand(int command, const char* text) override;
  void tellSchematic(const char* text) override;
};

// Set while a command file plays: no question is shown.
extern int g_partsQuiet;

class deviceMgr {
 public:
  // settingsFile: the settings file holding "PART LIBS" and "TORNVIK
  // NETLIST".
  deviceMgr(partsWindows& windows, std::string settingsFile);

  // The question before the modified part is dropped, 12039 with a library
  // ("... Save to library?"), 12042 without ("... Continue?"): the answer.
  // While a command file plays nobody is asked: the step stops as Cancel
  // would, and the status line says so.
  int askAboutUnsaved(int withLibrary);
  // Any other question: Yes/No; No while a command file plays.
  int askQuestion(const char* caption, const char* text);

  // The library now open: the application manager is told it is open
  // ("\"path\" 1"), a mark set for the previous one is cleared first.
  void setLibraryPath(const std::string& path);
  // The first change of the open library marks it (once until another
  // library is set).
  void markLibraryChanged();
  int fileMarked() const { return m_fileMarked; }
  const std::string& libraryPath() const { return m_libraryPath; }

  // After a save of the library at path: its entry in "PART LIBS" ("name"
  // [.ext]) and the schematic editor told. A listed library (the whole name
  // equal, case-insensitive) gets "LibraryChange"; a new one is put first
  // and gets "LibraryListChanged"; then "CloseFile".
  void notifyLibraryChange(const std::string& path);
  // The library at path listed first in "TORNVIK NETLIST" (".lib" and the
  // path in double quotes) unless listed already.
  void addToNetlistLibraries(const std::string& path);

  int m_skipLibraryList = 0;

 private:
  partsWindows& m_windows;
  std::string m_settingsFile;
  std::string m_libraryPath;
  int m_fileMarked = 0;
};
