// The stimulus library file (.stl): the in-memory image of one file of
// .STIMULUS statements and whatever other text the user keeps there. The
// library reads the file once, keeps every stimulus and parameter it
// understood with the place of its text, and on save rewrites the file so
// that text it did not understand comes through byte for byte while the
// statements of changed, new and deleted stimuli are rewritten, added or
// dropped. The statement readers (the kinds' own text after the kind word)
// read through the primitives below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/file_cache.h"
#include "tivak/model/stim_object.h"

// Flag bits the library keeps on its entries (besides the class bits).
constexpr std::uint16_t kStimFlagDeleted = 0x04;
constexpr std::uint16_t kStimFlagChanged = 0x10;
constexpr std::uint16_t kStimFlagMarked = 0x40;
// The allowed flags callers pass to leave deleted entries out.
constexpr unsigned kStimLiveFlags = 123;

// Lexical classes of the reader; the end of the file counts as kLexEnd.
constexpr unsigned kLexDigit = 0x01;
constexpr unsigned kLexHex = 0x02;
constexpr unsigned kLexLetter = 0x04;
constexpr unsigned kLexSign = 0x08;
constexpr unsigned kLexWordMark = 0x10;
constexpr unsigned kLexEnd = 0x20;
constexpr unsigned kLexParen = 0x40;
constexpr unsigned kLexBlank = 0x80;
constexpr unsigned kLexWord = 0x17;
constexpr unsigned kLexValue = 0x1f;
// The class of a byte (0..255) or of the end (-1).
unsigned stimCharClass(int c);

// One item of the display-state block: a stimulus shown in the plot.
struct stimShownItem {
  std::string name;
  bool digital = false;
};
// The display state a save writes behind the header: the stimuli the plot
// shows and its axis settings ("Xrange" and its text, ...), in the order
// the block gives them. An empty state writes no block.
struct stimDisplayState {
  std::vector<stimShownItem> shown;
  std::vector<std::pair<std::string, std::string>> axis;
  // "AutoUniverse" or "ManualUniverse"; empty: not written. It stands
  // before axis entry universeAt (after them all when that is past the
  // end), so a block read keeps its order when written again.
  std::string universe;
  size_t universeAt = static_cast<size_t>(-1);
  bool empty() const { return shown.empty() && axis.empty() && universe.empty(); }
};

// How the library asks the user a question or shows a warning; unset, the
// boxes captioned "Warning" (OK/Cancel for the question) come up. Ask
// answers true for OK.
struct stimLibraryUser {
  std::function<bool(const std::string& text)> ask;
  std::function<void(const std::string& text)> warn;
};

class stimLibrary : public FileCache, public stimLibraryLink {
 public:
  // An empty library, the open one for the stimulus objects until it is
  // destroyed; with a path the file is opened in mode (FileCache's open
  // flags).
  explicit stimLibrary(const char* path = nullptr, int mode = 0);
  ~stimLibrary() override;
  stimLibrary(const stimLibrary&) = delete;
  stimLibrary& operator=(const stimLibrary&) = delete;

  // The library's link for the objects while it is the open one.
  std::uint16_t paramStamp() const override { return m_changeCounter; }
  stimBase* findStimulus(const char* name, unsigned mask) const override;

  // Reads the whole file (path, or the library's when none): 0, or -1
  // when it cannot be opened. Leaves the library not modified and the file
  // closed.
  int read(const char* path = nullptr);
  // Writes the library (name: save as; none or the path: in place): 0
  // done, 1 the user refused the question, -1 nothing was written (nothing
  // to write to, the old file unreadable, a write failed: the file on disk
  // is then as it was and the library stays modified).
  int save(const char* name = nullptr);
  // Writes the two header lines and the display-state block to target:
  // the block's offset there, 0 when it came out empty, -1 when a write
  // failed.
  std::int32_t writeHeader(const char* shownName, FileCache& target);
  // Copies the display-state lines of the file (";!" taken off) that the
  // header writer writes into fileName (a temporary name is made there when
  // empty); other lines are skipped with a warning. 1 copied, 0 none or the
  // file cannot be opened.
  int extractCommands(std::string& fileName);
  // The display-state block of the file read, as far as the header writer
  // could have written it.
  stimDisplayState readDisplayState();

  // Entries: the library takes what it adds or replaces from (entry is
  // then empty); an entry not taken stays with the caller.
  int addStimulus(std::unique_ptr<stimBase>& entry, stimBase** existing, bool replace);
  int addParameter(std::unique_ptr<stimBase>& entry, bool replace, stimBase** existing);
  int parseParameter(const char* text, bool replace, stimBase** existing);
  stimBase* findStimulus(const char* name, unsigned classBits, unsigned allowed) const;
  stimBase* findParameter(const char* name, unsigned allowed) const;
  int countStimuli(unsigned allowed) const;
  int countParameters(unsigned allowed) const;
  void removeStimulus(stimBase* entry);
  void setName(stimBase* entry, const char* text);
  int setDeleted(stimBase* entry, bool on);
  int setMarked(stimBase* entry, bool on);
  stimBase* findMarked(stimBase* after) const;
  void backupParameters();
  // One step of the change counter the views read (after 32002 comes 3).
  void stepChangeCounter() { stepCounter(); }
  void commitParameters();
  void clearParameters();
  void clearBackup();
  void clearStimuli();
  // The stimulus list and the parameter list (name order) and the
  // position list (file order).
  stimBase* stimuli() const { return m_stimuli; }
  stimBase* parameters() const { return m_params; }
  stimBase* positions() const { return m_posHead; }

  // Reading primitives for the statement readers: each advances the
  // position and counts lines (m_line). -1 at the end of the file.
  int readChar();
  // Characters up to one of stops (left unread) or the end; a text that
  // fills size - 1 characters is cut and sets error -4. The length read.
  int readUntil(std::string& out, int size, const char* stops);
  // Characters while their class has a bit of mask (cut at size - 1 as
  // readUntil).
  int readClass(std::string& out, int size, unsigned mask);
  // The next significant character, left unread (see the reader's rules
  // in stim_library.cpp); '\n' at the end of the statement, -1 at the end
  // of the file.
  int skipBlanks(unsigned mask);
  // A value run, or a whole brace expression with its separators and line
  // ends made blanks. The length read.
  int readToken(std::string& out, int size);
  // Reads on to the end of the current statement (past its continuation
  // lines); the position then stands after the statement's last line end.
  void skipStatement();
  // A message of the readers with the line it concerns.
  void readerWarning(const std::string& text) const;

  // Closes the file opened with the library (dirty pages written back) and
  // removes it when asked: the close's result, -4 when nothing is open.
  int close(bool remove);

  // The library differs from the file on disk.
  bool modified() const { return m_modified; }
  void setModified(bool on) { m_modified = on; }

  std::uint16_t m_changeCounter = 3;
  std::int32_t m_headerStart = 0;
  std::int32_t m_headerEnd = 0;
  std::int32_t m_commandBlock = 0;
  // 0 for a library never read or saved.
  std::int64_t m_modTime = 0;
  // Line of the reading position (1 at the top).
  std::int32_t m_line = 1;
  // The display state the next save writes (the editor's plot, or the
  // tool's copy of what the file had).
  stimDisplayState m_display;
  stimLibraryUser m_user;
  // The program's version text the header names.
  static const char* const kVersion;

 private:
  void stepCounter();
  void readStatement(std::int32_t start, std::int32_t line);
  void enter(std::unique_ptr<stimBase> entry);
  void dropDuplicate(stimBase* old, stimBase** listHead);
  void destroyList(stimBase** head, bool positions);
  int writeEntry(stimBase* entry, FileCache& target);
  // writeEntry, or the file's text of a statement the reader could not take
  // whole while the writer still makes of it what it made when it was read.
  int writeEntryOrKeptText(stimBase* entry, FileCache& target);
  void keepStatementText(std::vector<std::unique_ptr<stimBase>>& made, std::int32_t start, std::int32_t end);
  int copyBytes(FileCache& from, std::int32_t end, FileCache& to);
  void warn(const std::string& text) const;
  bool ask(const std::string& text) const;

  stimBase* m_stimuli = nullptr;
  stimBase* m_params = nullptr;
  stimBase* m_backup = nullptr;
  stimBase* m_posHead = nullptr;
  stimBase* m_posTail = nullptr;
  bool m_modified = false;
};

// Writes one entry's statement (every kind's writer) to target: 0, or the
// file's error. Provided by the statement writers.
int stimWriteStatement(stimBase& entry, FileCache& target);
// Reads the text of a .STIMULUS statement of kind after its kind word from
// library and makes its entries (a STIM statement may make several); an
// empty list when the kind is not one the readers build. Provided by the
// statement readers.
// *lossy (when given) tells whether the reader passed over or changed some
// of the statement's text, with its message.
std::vector<std::unique_ptr<stimBase>> stimReadStatement(stimLibrary& library, const char* name, int kind,
                                                         bool* lossy = nullptr);
