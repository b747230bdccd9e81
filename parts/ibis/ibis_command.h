// The "IBIS translator..." command: an IBIS file checked and translated
// into the simulator model file beside it (the input's name with ".mod").
// What the command shows goes through ibisCommandUi: the open dialog, the
// boxes, the status line, the wait cursor and the command log. The Part
// menu's frame fills it; the command-line tool and tests keep their own.
#pragma once

#include <functional>
#include <string>

#include "parts/ibis/ibis_checker.h"

// The model file's path for an input path: a final four-character
// extension (".ibs") removed, ".mod" appended.
std::string ibisOutputPath(const std::string& inputPath);

// One run on the file at path (".ibs" appended when its name has no
// extension): every problem to sink, the status texts to status. The model
// file is written to a temporary beside the output and takes its place only
// once complete; a run that ends early (a version error, an unreadable
// input, an output that is the input file) leaves the output as it was.
// *outputPath, when given, is set to the model file's path.
ibisCounts ibisTranslateFile(std::string path, ibisMessageSink& sink,
                             const std::function<void(const std::string&)>& status,
                             std::string* outputPath = nullptr);

class ibisCommandUi {
 public:
  virtual ~ibisCommandUi() = default;
  // The open dialog: true with *path set after OK, false after Cancel.
  virtual bool choosePath(const std::string& title, const std::string& filter, const std::string& defaultExt,
                          std::string* path) = 0;
  // A dialog's answer word for the command log.
  virtual void logAnswer(const char* word) = 0;
  // A warning box and an information box; each waits for the user.
  virtual void showWarning(const std::string& text) = 0;
  virtual void showInfo(const std::string& caption, const std::string& text) = 0;
  virtual void setStatus(const std::string& text) = 0;
  virtual void setWaitCursor(bool on) = 0;
  // True while a command file plays.
  virtual bool playingCommandFile() = 0;
};

// The command's boxes and dialog in the window layer's own: the open
// dialog (starting in the current directory), the suite's warning and
// information boxes over the main window, the status line's default pane
// and the wait cursor. The command log and the playing command file belong
// to the program's frame, which hands them in: log writes an answer word
// into the log being recorded (empty: none is), playing tells whether a
// command file plays (empty: none does).
class ibisWindowUi : public ibisCommandUi {
 public:
  ibisWindowUi(std::function<void(const char*)> log, std::function<bool()> playing);
  bool choosePath(const std::string& title, const std::string& filter, const std::string& defaultExt,
                  std::string* path) override;
  void logAnswer(const char* word) override;
  void showWarning(const std::string& text) override;
  void showInfo(const std::string& caption, const std::string& text) override;
  void setStatus(const std::string& text) override;
  void setWaitCursor(bool on) override;
  bool playingCommandFile() override;

 private:
  std::function<void(const char*)> m_log;
  std::function<bool()> m_playing;
  void* m_oldCursor = nullptr;
};

// The command's results.
constexpr int kIbisCommandPassed = 0;
constexpr int kIbisCommandFailed = 1;
constexpr int kIbisCommandCancelled = 2;

// The command with a path from a command file, or (null or empty) the one
// chosen in the open dialog. Every message of the run in a box: bugs and
// errors in a warning box, warnings in an information box captioned
// "WARNING". Afterwards "IBIS translation completed" in the status line when
// no bug or error was counted, otherwise (unless a command file plays) a
// warning box.
int ibisTranslateCommand(const char* path, ibisCommandUi& ui);
