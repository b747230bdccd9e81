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

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "schematic/modelfiles/model_library.h"

class device;

// The suite's answers.
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 701;
constexpr int kAnswerNo = 702;

// Messaging commands the manager sends: the file opened, its mark set and
// cleared, and a text for another program.
constexpr int kHubFileOpened = 20;
constexpr int kHubFileReleased = 22;
constexpr int kHubMarkFile = 24;
constexpr int kHubUnmarkFile = 25;

class partsWindows {
 public:
  virtual ~partsWindows() = default;
  // Every question has Yes, No and Cancel: kAnswerYes, kAnswerNo,
  // kAnswerCancel.
  virtual int askYesNoCancel(const char* caption, const char* text) = 0;
  virtual void showMessage(const char* text) = 0;
  // The part window's title after the part was renamed.
  virtual void retitlePartWindow(const char* name) = 0;
  // The status line's default pane; an empty text clears it.
  virtual void setStatus(const char* text) = 0;
  virtual void setCaption(const char* text) = 0;
  // 1 when the part window was opened with the part's name.
  virtual int openPartWindow(const char* name) = 0;
  virtual void closePartWindow() = 0;
  virtual void closePlotWindows() = 0;
  // The plot window of that title (any case) brought up, or, with none
  // open, the first one made for it: 1, or 0 when there is none to show.
  virtual int showPlotWindow(const char* title) = 0;
  // A command with its text to the application manager.
  virtual void hubCommand(int command, const char* text) = 0;
  // A text for the schematic editor's window.
  virtual void tellSchematic(const char* text) = 0;
};

// The program's windows before the model editor's frame exists: questions
// and messages in the suite's boxes, the hub through the messaging client;
// there is no part window, status line, caption or plot window yet, which
// openPartWindow answers with 0 (the manager then says it cannot create
// the part window); showPlotWindow says in a message that no plot window
// can be opened yet.
class frameWindows : public partsWindows {
 public:
  int askYesNoCancel(const char* caption, const char* text) override;
  void showMessage(const char* text) override;
  void setStatus(const char* text) override;
  void setCaption(const char* text) override;
  void retitlePartWindow(const char* name) override;
  int openPartWindow(const char* name) override;
  void closePartWindow() override;
  void closePlotWindows() override;
  int showPlotWindow(const char* title) override;
  void hubCommand(int command, const char* text) override;
  void tellSchematic(const char* text) override;
};

// The most characters an imported part file may hold.
constexpr long kImportTextLimit = 4095;
// An imported part file's text: 0, or the string id of what went wrong:
// 12046 when it holds more than kImportTextLimit characters (text then
// left empty), 12047 when it cannot be opened or read.
int readImportText(const char* path, std::string* text);

// The settings that steer the symbol made for a saved part.
struct partSymbolOptions {
  int alwaysCreate = 1;
  // The symbol library beside the model library (its base name with
  // ".slb"), else userPath.
  int pathAsModel = 1;
  std::string userPath = "(none)";
};

// How often, and how long apart, the symbol library is tried while the
// schematic editor may still hold it.
constexpr int kSymbolOpenTries = 20;
constexpr int kSymbolRetryMs = 300;

// Set while a command file plays: no question is shown.
extern int g_partsQuiet;

class deviceMgr {
 public:
  // settingsFile: the settings file holding "PART LIBS" and "TORNVIK
  // NETLIST".
  // The status line's texts go to windows while the manager lives.
  deviceMgr(partsWindows& windows, std::string settingsFile);
  ~deviceMgr();
  deviceMgr(const deviceMgr&) = delete;
  deviceMgr& operator=(const deviceMgr&) = delete;

  // The question before the modified part is dropped, 12039 with a library
  // ("... Save to library?"), 12042 without ("... Continue?"): the answer.
  // While a command file plays nobody is asked: the step stops as Cancel
  // would, and the status line says so.
  int askAboutUnsaved(int withLibrary);
  // Any other question: the answer, where only Yes counts as Yes; No while
  // a command file plays.
  int askQuestion(const char* caption, const char* text);

  // The library now open (null: none): the previous one's mark cleared and
  // the library closed, the application manager told the new file is open
  // ("\"path\" 1"). The library's own hold and marks go through the
  // manager, so that a library is marked once until it is saved or
  // replaced.
  void setLibrary(std::unique_ptr<modLib> library);
  modLib* library() const { return m_library.get(); }
  int hasLibrary() const { return m_library != nullptr; }
  // The open library's part count, -1 without one; its part names in
  // list order (none without one).
  int libraryPartCount() const { return m_library ? m_library->partCount() : -1; }
  std::vector<std::string> libraryPartNames() const;
  // The first change of the open library marks it (once until another
  // library is set or the mark is cleared by a save).
  void markLibraryChanged();
  int fileMarked() const { return m_fileMarked; }

  // The library's part of that name as the part in hand, after the
  // question about the part in hand: 0, or -1 with the message that says
  // why.
  int getPart(const char* name);
  // The part in hand stored in the library under name (null: its own),
  // given the kind's letter when it does not begin with one: 0, or -1.
  int savePart(const char* name);
  // -1 when the library holds a part of that name and the answer to
  // "Part %s already exists in library %s.  Abort operation?" is Yes.
  int partExists(const char* name);
  // The open library written (to path, or in place for null): a read-only
  // library only to another path. A modified part is saved into it first;
  // the caption names the library; it is listed for the netlist unless
  // m_skipLibraryList. 0, or -1.
  int requireLibrary(const char* path);
  // The main window's caption names the open library: "Varad - name";
  // "Varad" without one.
  void showLibraryCaption();

  // After a save of the library at path: its entry in "PART LIBS" ("name"
  // [.ext]) and the schematic editor told. A listed library (the whole name
  // equal, case-insensitive) gets "LibraryChange"; a new one is put first
  // and gets "LibraryListChanged"; then "CloseFile".
  void notifyLibraryChange(const std::string& path);
  // The symbol of the part name just stored in the library put into the
  // symbol library (after the question when it holds one of that name),
  // the file got from the schematic editor by message and up to
  // kSymbolOpenTries exclusive opens, then registered in "PART LIBS"; the
  // status line tells what was done. 1 when the symbol library was
  // updated, else 0.
  int updateSymbolLibrary(const std::string& name);
  // The symbol library of the open library under the current settings;
  // empty when there is none to use.
  std::string symbolLibraryPath() const;
  // A written symbol library registered: a listed one (its path without
  // extension begins an entry, any case, after an optional quote) gets
  // "LibraryChange", a new one is appended and gets "LibraryListChanged";
  // then "CloseFile".
  void registerSymbolLibrary(const std::string& path);
  // The library at path listed first in "TORNVIK NETLIST" (".lib" and the
  // path in double quotes) unless listed already.
  void addToNetlistLibraries(const std::string& path);

  // A new part of the kind (1 to 10) and polarity after the question
  // about the part in hand; a name that does not begin with a letter gets
  // the kind's letter, said in a message when announce is set. 0, or -1
  // when the step stopped.
  int loadDev(const char* name, int kind, int polarity, int announce);
  // A part read from a part file (at most kImportTextLimit characters):
  // 0, or -1 with the message that says why.
  int importPart(const char* path);
  // The part's stored text written to path, created anew: 0, or -1 after
  // message 12048.
  int exportPart(const char* path);
  // The part in hand renamed (its window's title too) and marked modified;
  // nothing without one.
  void renamePart(const char* name);
  // The part dropped after the question about unsaved work, its windows
  // closed: 0, or -1 when the answer kept it.
  int closePart();
  // The part's extraction, its result in the status line.
  void runExtraction();
  // The model trace of the part's curve titled title shown in its plot
  // window and computed: the point count, -1 without a part or window.
  int showTrace(const char* title);

  device* currentDevice() const { return m_device.get(); }
  int hasDevice() const { return m_device != nullptr; }
  int matchesSpec() const { return m_matchesSpec; }
  int isNew() const { return m_isNew; }

  int m_skipLibraryList = 0;
  // Set while the part in hand was brought in by a command file or another
  // program: saving it makes no symbol.
  int m_externalRequest = 0;
  // The symbol settings as they are now; the defaults until the program
  // gives its own.
  std::function<partSymbolOptions()> m_symbolOptions = [] { return partSymbolOptions{}; };
  // Waits between the tries to open the symbol library (milliseconds).
  std::function<void(int)> m_sleep;

 private:
  // The part in hand dropped (windows too), a modified one after a
  // question: with a library 12039 (Yes saves it first), else question;
  // false when the answer is stopAnswer or Cancel, the save failed, or a
  // command file plays (the status line then says the step stopped).
  bool dropModifiedPart(const char* question, int stopAnswer);
  // The new part shown: its window opened (the program cannot go on
  // without it) and the flags set.
  bool showPart(std::unique_ptr<device> part, int isNewPart, int matches);
  void message(unsigned id);

  // The library's hold and marks, through the manager's windows.
  class libraryHub : public modLibHub {
   public:
    explicit libraryHub(deviceMgr& mgr) : m_mgr(mgr) {}
    void RequestFile(const char* path, int mode) override;
    void ReleaseFile(const char* path, int mode) override;
    void MarkFile(const char* path, int bits) override;
    void UnmarkFile(const char* path, int bits) override;

   private:
    deviceMgr& m_mgr;
  };

  libraryHub m_hub{*this};
  std::unique_ptr<modLib> m_library;
  std::unique_ptr<device> m_device;
  int m_matchesSpec = 0;
  int m_isNew = 0;
  partsWindows& m_windows;
  std::string m_settingsFile;
  int m_fileMarked = 0;
};
