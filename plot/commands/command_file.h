// Command files: what the user did, recorded as lines of text (".cmd"), and
// their playback. A line names a menu and an item ("Tools Cursor_Next"),
// which playback sends to the main window as that menu command; a dialog
// opened by such a command reads its own settings from the following lines
// and its closing word ("OK", "Cancel", ...). "pause" shows a message.
// Lines whose first character is "*" are comments (after a blank it is a
// command line); blank lines are skipped; case does not matter.
#pragma once

#include <cstddef>
#include <string>

#include "plot/commands/text_out_file.h"

// Command lines are read in a room of this many characters; a longer line
// is cut there.
constexpr int kCommandLineRoom = 1000;
constexpr int kCommandWordRoom = 24;

// One row of the menu table: a menu word with the index of its first item
// row, or an item word with its command (0: a known word without a
// playable command). Each list ends with an empty row.
struct MenuTableRow {
  const char* word;
  unsigned command;
  int items;
};
// The viewer's menu vocabulary: the menu rows, then each menu's items.
extern const MenuTableRow kViewerMenuTable[];

// How a program runs the commands a playback finds. Without one a found
// command goes to the main window as a menu command; a program whose menu
// keeps item states runs it itself.
class MenuCommandRunner {
 public:
  virtual ~MenuCommandRunner();
  // The command (non-zero) that the words menuWord and itemWord (lower
  // case) name on line (below 1: no line numbers). An answer of 2 ends the
  // playback with it; any other goes on with the next line.
  virtual int Run(unsigned command, const char* menuWord, const char* itemWord, int line) = 0;
};

// A line's two words looked up in table: the line folded to lower case,
// characters below "!" skipped before each word, a word cut to
// kCommandWordRoom characters. menuWord and itemWord (rooms of
// kCommandWordRoom + 1) get the words; menu the group row (null when the
// first word is none), item the item row (null when the second word is
// none of the group's).
struct MenuWordMatch {
  char menuWord[kCommandWordRoom + 1] = "";
  char itemWord[kCommandWordRoom + 1] = "";
  const MenuTableRow* menu = nullptr;
  const MenuTableRow* item = nullptr;
  // Where the text after the first word begins in the folded line.
  std::size_t rest = 0;
};
MenuWordMatch LookupMenuWords(const MenuTableRow* table, const std::string& lowerLine);

// A source of command lines: a command file, or the text another program
// sends (line number 0, whose bad lines are skipped without a word).
class CommandSource {
 public:
  virtual ~CommandSource();
  // Plays the lines as menu commands until the source runs out (0) or a box
  // stops the playback (its answer); runner, when given, runs the found
  // commands.
  virtual int Play(const MenuTableRow* table, MenuCommandRunner* runner = nullptr);
  // The next line, or null at the end.
  virtual char* ReadLine(char* buffer, int size) = 0;
  // The number of the line delivered last (1 for the first line of a file).
  virtual int LineNumber() = 0;
  // Reads the next line as a dialog's closing word: its code, or 0 after a
  // warning that the file is out of sync.
  virtual int OutOfSync(char* buffer, int size);

  // Delivered again by the next ReadLine (a line the user chose to retry).
  void PushBack(const char* line);

  bool pushedBack = false;
  char pushedBackLine[kCommandLineRoom] = {};
  int owner = 0;
};

class CommandFile : public CommandSource {
 public:
  // Opens path for reading; a file that cannot be opened delivers no line.
  explicit CommandFile(const char* path);
  ~CommandFile() override;

  char* ReadLine(char* buffer, int size) override;
  int LineNumber() override { return lastLine; }

  CManagedFile* file;
  char lookAhead[kCommandLineRoom] = {};
  bool lookAheadValid = false;
  bool atEnd = false;
  bool delivered = false;  // a line was delivered before
  int lineCount = 0;       // physical lines read, comments and empty lines too
  int lastLine = 0;

 private:
  void ReadNext();
};

// The lines of a text another program sent, as a command source: no line
// numbers, so bad lines are skipped without a word. A line longer than
// kCommandLineRoom - 1 characters is cut there and the rest of it dropped.
class CIpcTextSource : public CommandSource {
 public:
  explicit CIpcTextSource(const char* text);
  char* ReadLine(char* buffer, int size) override;
  int LineNumber() override { return 0; }

 private:
  std::string text_;
  std::size_t next_ = 0;
};

// The command log written while recording: a text output file titled
// "Command file created by <program> version <version> -- <time>" (the
// program the viewer unless named; the time the suite clock's, in the C
// library's 24-character form).
class CommandLogFile : public TextOutFile {
 public:
  CommandLogFile(const char* path, const char* title);
  ~CommandLogFile() override;
  int VPrintf(const char* format, va_list args) override;

  // Starts recording into path (".cmd" added to a name without a dot):
  // the log, or null when the file cannot be written.
  static CommandLogFile* Start(const char* path, const char* version, const char* program = "Zovad");
  // The same into path as given.
  static CommandLogFile* Open(const char* path, const char* version, const char* program = "Zovad");
};

// The playback state of the program.
struct PlaybackState {
  CommandSource* active = nullptr;   // null while no file plays
  CommandSource* running = nullptr;  // owner of the running playback
  TextOutFile* commandLog = nullptr; // null while not recording
};
extern PlaybackState g_playback;

// Warns about a bad line. While a file plays: an OK/Cancel box "Warning!"
// with message + "\nTry to continue processing it?" (playback suspended
// meanwhile); OK resumes with the line pushed back, Cancel leaves playback
// stopped. Otherwise an information box "Warning!". Returns 1.
int CmdFileWarning(const char* line, const char* message);

// The playback's OK/Cancel question (beep, task-modal over the main
// window): the plot host's box, or the suite's without one; 1 OK, 2 Cancel.
int CmdFileQuestion(const char* caption, const char* text);

// Plays the command file at path through the menu table: refused (-1)
// while a command file runs; otherwise Play's answer.
int RunCommandFile(const char* path, const MenuTableRow* table);
