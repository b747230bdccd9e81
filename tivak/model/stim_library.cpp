/*
 * Reads a stimulus file into objects, keeps them for editing, and writes them back among the text
 * it does not understand. Reading records the byte range of a statement in its entries; saving
 * copies the old file around those ranges and writes the current entries in their stead. Live
 * entries stand in a name list (stimuli and parameters apart) for lookup and in a position list
 * for saving; a removed entry leaves the name list but waits in the position list so that its old
 * text is dropped. The last part turns the header's display commands into a stimDisplayState.
 */
#include "tivak/model/stim_library.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/tempfile.h"
#include "common/timestamp.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_param.h"

// Written into the second header line by writeHeader; reading skips the leading '*' lines without
// looking at it.
const char* const stimLibrary::kVersion = "8.0";

namespace {

// Texts for format1. The multiple-definition text is given the entry's name, the changed text the
// library's path and the target, the skipped-command text a line number and the line, and the
// write-failed text the target path.
constexpr unsigned kTextMultiple = 8950;
constexpr unsigned kTextChanged = 8951;
constexpr unsigned kTextSkippedCommand = 8952;
constexpr unsigned kTextWriteFailed = 8953;
// Pieces of foreign text copied at a time.
constexpr int kCopyPiece = 512;
// The room of a display-state line: a command file's line (the list lines
// the header writer writes stay below 1000 characters).
constexpr int kCommandLine = 1000;

// The loop ends at the shorter string's terminator, so the last comparison is true only when both
// end together: "CLK" and "clk" match, "CLK" and "CLK2" do not.
bool sameName(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// The first %s takes a and later ones take b. Inserted text is not scanned again, so a path that
// itself holds "%s" comes out unchanged. The pattern is copied first because stimText returns a
// shared buffer.
std::string format1(unsigned id, const std::string& a, const std::string& b = std::string()) {
  const std::string pattern = stimText(id);
  std::string out;
  int used = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      out += used++ == 0 ? a : b;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Gives -1 for an empty path or a failed kstat. read takes that as no file, and save sees it as a
// difference from the remembered time, so a vanished file counts as changed.
std::int64_t modificationTime(const std::string& path) {
  KStat st;
  if (path.empty() || kstat(path.c_str(), &st) != 0) return -1;
  return st.mtime;
}

// The first entry of a name list (named entries sorted ignoring case,
// unnamed ones after them) that does not sort before name: where a run of
// that name begins, if there is one.
stimBase* SameNameRun(stimBase* list, const char* name) {
  stimBase* e = list;
  while (e != nullptr && !e->name.empty() && strcasecmp(e->name.c_str(), name) < 0) e = e->nameNext;
  // The entry returned may carry a later name than the one asked for, so callers still compare
  // names before they use it.
  return e != nullptr && !e->name.empty() ? e : nullptr;
}

// The kind decides when it has a domain; UNKNOWN and PARAM have none and fall back to the two low
// bits of the flag word. A SIN entry gives 1, a CLOCK entry 2.
unsigned classBitsOf(const stimBase& entry) {
  const int domain = stimKindRow(entry.kind).domain;
  return (domain & (kStimDomainAnalog | kStimDomainDigital)) != 0 ? static_cast<unsigned>(domain)
                                                                  : static_cast<unsigned>(entry.flags & 3u);
}

}  // namespace

// Gives one class bit, so callers test it against a mask of several. Quotes, braces and '|' have
// no class and therefore end any readClass run. Characters not listed, such as '=', '<' or a tab,
// count as blanks. The letters A to F have the hex class, not the letter class, so a mask meant
// for words needs both.
unsigned stimCharClass(int c) {
  if (c < 0) return kLexEnd;
  if (c >= '0' && c <= '9') return kLexDigit;
  if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) return kLexHex;
  if ((c >= 'G' && c <= 'Z') || (c >= 'g' && c <= 'z')) return kLexLetter;
  switch (c) {
    case '+': case '-': case '.': return kLexSign;
    case '$': case '%': case '*': case '/': case '_': return kLexWordMark;
    case 0: case '\n': case ';': return kLexEnd;
    case '(': case ')': case ',': return kLexParen;
    case '"': case '{': case '}': case '|': return 0;
    default: return kLexBlank;
  }
}

// Makes itself the current library, even without a path. Code that needs a short-lived second
// library has to put the former one back, as extractCommands does.
stimLibrary::stimLibrary(const char* path, int mode) {
  // The objects ask the open library for parameters and its stamp.
  setStimCurrentLibrary(this);
  if (path != nullptr && path[0] != '\0') {
    m_path = path;
    Open(path, mode);
  }
}

stimLibrary::~stimLibrary() {
  // Another library may have registered since; its registration must survive this one's end.
  if (stimCurrentLibrary() == this) setStimCurrentLibrary(nullptr);
  clearBackup();
  clearParameters();
  clearStimuli();
  // Deleted entries wait in the position list for the next save.
  while (m_posHead != nullptr) {
    // The name lists went first and took their entries out of the position list, so what is left
    // here was in no name list and is deleted once.
    stimBase* entry = m_posHead;
    stimBase::posRemove(entry, &m_posHead, &m_posTail);
    delete entry;
  }
}

// Steps by one and wraps from 32002 to 3: 32002 - 2 is 32000, the remainder is 0, and 3 is added.
// A counter that starts at 0 passes 1 and 2 once and does not come back to them.
void stimLibrary::stepCounter() { m_changeCounter = static_cast<std::uint16_t>((m_changeCounter - 2) % 32000 + 3); }

// A warn handler set by the user of the library takes the place of the message box and is called
// whatever showStimMessages says.
void stimLibrary::warn(const std::string& text) const {
  if (m_user.warn)
    m_user.warn(text);
  else if (showStimMessages)
    MsgBoxWarningCaption("Warning", text.c_str(), nullptr);
}

// True means go on. Without a handler the question is a box with OK and Cancel, and anything but
// OK is a no.
bool stimLibrary::ask(const std::string& text) const {
  if (m_user.ask) return m_user.ask(text);
  return MsgBoxOkCancel("Warning", text.c_str(), nullptr, 0) == MSGBOX_OK;
}

void stimLibrary::readerWarning(const std::string& text) const {
  warn(m_path + "(" + std::to_string(m_line) + "): " + text);
}

// ---------------------------------------------------------------- reading

int stimLibrary::readChar() {
  // A negative position marks a failed read, so it is tested before the byte is fetched and again
  // after, and reported like the end of the text.
  if (m_position < 0 || m_position >= m_length) return -1;
  int c = NextByte();
  if (m_position < 0) return -1;
  if (c == '\r') {
    if (m_position < m_length) {
      // CR LF and a lone CR both become one '\n', which keeps m_line right for either kind of
      // file. The byte after the CR is given back unless it is the LF.
      const std::int32_t at = m_position;
      if (NextByte() != '\n') m_position = at;
    }
    c = '\n';
  }
  if (c == '\n') ++m_line;
  return c;
}

// Reads up to, but not including, a stop character. size counts a terminator, so at most size - 1
// characters are kept; further ones are still consumed and set m_error to -4. With size 1 nothing
// is kept, which is how the callers skip the rest of a line.
int stimLibrary::readUntil(std::string& out, int size, const char* stops) {
  out.clear();
  for (;;) {
    const std::int32_t at = m_position;
    const std::int32_t line = m_line;
    const int c = readChar();
    if (c < 0) break;
    // strchr also finds the terminator of stops, so a zero byte in the file needs the extra test
    // to be taken as text.
    if (std::strchr(stops, c) != nullptr && c != 0) {
      // The line number goes back together with the position; otherwise a newline read twice would
      // be counted twice.
      m_position = at;
      m_line = line;
      break;
    }
    if (static_cast<int>(out.size()) + 1 >= size) {
      m_error = -4;
      continue;
    }
    out += static_cast<char>(c);
  }
  return static_cast<int>(out.size());
}

// The counterpart of readUntil for classes: it takes characters while their class is in mask and
// leaves the first other one unread. The same size rule and error code apply.
int stimLibrary::readClass(std::string& out, int size, unsigned mask) {
  out.clear();
  for (;;) {
    const std::int32_t at = m_position;
    const std::int32_t line = m_line;
    const int c = readChar();
    if (c < 0 || (stimCharClass(c) & mask) == 0) {
      m_position = at;
      m_line = line;
      break;
    }
    if (static_cast<int>(out.size()) + 1 >= size) {
      m_error = -4;
      continue;
    }
    out += static_cast<char>(c);
  }
  return static_cast<int>(out.size());
}

// Returns the next significant character without consuming it, '\n' when the statement has ended,
// or -1 at the end of the text. With "1n", a '*' comment line and then "+ 2n", a call after "1n"
// returns '2'. If the last line began with ".STIMULUS" instead, it would return '\n' with the
// position back before the first line end.
int stimLibrary::skipBlanks(unsigned mask) {
  bool passedEnd = false;
  bool lineStart = false;
  std::int32_t endAt = 0;
  std::int32_t endLine = 0;
  std::string rest;
  for (;;) {
    const std::int32_t at = m_position;
    const std::int32_t line = m_line;
    const int c = readChar();
    if (c < 0) return -1;
    if (c == ';') {
      readUntil(rest, 1, "\n");
      continue;
    }
    if (c == '\n') {
      // Only the first line end is remembered: the blank and comment lines after it belong to the
      // statement only if a '+' line follows.
      if (!passedEnd) {
        passedEnd = true;
        endAt = at;
        endLine = line;
      }
      lineStart = true;
      continue;
    }
    // A '*' opens a comment only after a line end has been passed; within a line it is an ordinary
    // character.
    if (lineStart && c == '*') {
      readUntil(rest, 1, "\n");
      continue;
    }
    if (lineStart && passedEnd && c == '+') {
      // A continuation line: the line ends before it were blanks.
      passedEnd = false;
      lineStart = false;
      continue;
    }
    if ((stimCharClass(c) & mask) != 0) continue;
    // Something other than a continuation follows the line end, so the position returns to that
    // line end and repeated calls give the same answer.
    if (passedEnd) {
      m_position = endAt;
      m_line = endLine;
      return '\n';
    }
    m_position = at;
    m_line = line;
    return c;
  }
}

// Reads a plain value of up to size - 1 characters, or a brace expression with its outer braces
// and any nested ones. An expression whose statement ends before the closing brace is returned as
// far as it was read.
int stimLibrary::readToken(std::string& out, int size) {
  out.clear();
  const std::int32_t at = m_position;
  const std::int32_t line = m_line;
  if (readChar() != '{') {
    m_position = at;
    m_line = line;
    return readClass(out, size, kLexValue);
  }
  // A brace expression has no length limit of its own (its own buffer).
  out += '{';
  int depth = 1;
  while (depth > 0) {
    const std::int32_t here = m_position;
    const std::int32_t hereLine = m_line;
    const int c = readChar();
    if (c < 0) break;
    if (c == '\n') {
      // Stepping back before the line end lets skipBlanks decide whether a '+' line continues the
      // expression. "{a" followed by a line "+ b}" becomes "{a b}".
      m_position = here;
      m_line = hereLine;
      const int next = skipBlanks(kLexBlank);
      if (next == '\n' || next < 0) break;  // the statement ended inside
      out += ' ';
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}') --depth;
    out += (stimCharClass(c) & kLexBlank) != 0 ? ' ' : static_cast<char>(c);
  }
  return static_cast<int>(out.size());
}

// Consumes the rest of the statement with its continuation lines and stops at the start of the
// line after its last one. readStatement takes this position as the end of the statement's bytes.
void stimLibrary::skipStatement() {
  std::string rest;
  for (;;) {
    readUntil(rest, 1, "\n");
    if (readChar() < 0) return;
    const std::int32_t end = m_position;
    const std::int32_t endLine = m_line;
    // Blank lines and comment lines may stand before a continuation.
    bool continued = false;
    for (;;) {
      int c = readChar();
      while (c == ' ' || c == '\t') c = readChar();
      if (c == '\n') continue;
      if (c == '*' || c == ';') {
        readUntil(rest, 1, "\n");
        if (readChar() < 0) break;
        continue;
      }
      continued = c == '+';
      break;
    }
    // Blank and comment lines that no '+' line follows are given back. They stay outside the
    // statement's range, so save copies them instead of replacing them.
    if (!continued) {
      m_position = end;
      m_line = endLine;
      return;
    }
  }
}

// Takes an earlier definition out of its name list but keeps the object: it is still in the
// position list, and with the deleted flag its text is left out at the next save. The warning
// comes first because it needs the name that is cleared here.
void stimLibrary::dropDuplicate(stimBase* old, stimBase** listHead) {
  warn(format1(kTextMultiple, old->name));
  stimBase::nameRemove(old, listHead);
  old->name.clear();
  old->flags = static_cast<std::uint16_t>((old->flags & ~kStimFlagMarked) | kStimFlagDeleted);
}

// start and line are those of the statement's leading '.'. One statement may give several entries,
// and these share one byte range. A statement with no name or an unknown kind gives no entry, and
// its text is later copied as it stands.
void stimLibrary::readStatement(std::int32_t start, std::int32_t line) {
  std::string name;
  std::string word;
  int c = skipBlanks(kLexBlank | kLexParen);
  if (c != '\n' && c >= 0) readUntil(name, 512, " \t\n;");
  c = skipBlanks(kLexBlank | kLexParen);
  if (c != '\n' && c >= 0) readClass(word, 512, kLexWord);
  // An empty name or word must not reach a reader, so either one makes the kind unknown.
  const int kind = word.empty() || name.empty() ? kStimUnknown : kindFromName(word.c_str());
  // A PWL's parentheses are its points': its reader starts right after the
  // kind word.
  const std::int32_t afterKind = m_position;
  const std::int32_t afterKindLine = m_line;
  c = skipBlanks(kLexBlank | kLexParen);
  if (kind == kStimPwl) {
    m_position = afterKind;
    m_line = afterKindLine;
  }
  std::vector<std::unique_ptr<stimBase>> made;
  // The kinds' readers start right after the kind word (a PWL's first
  // point begins with its parenthesis).
  if (kind == kStimParamKind) {
    c = skipBlanks(kLexBlank | kLexParen);
    std::string value;
    if (c != '\n' && c >= 0) readToken(value, 512);
    if (!value.empty()) made.push_back(std::make_unique<stimParam>(name.c_str(), value.c_str()));
  } else if (kind != kStimUnknown) {
    made = stimReadStatement(*this, name.c_str(), kind);
  }
  // Whatever the kind's reader left unread is passed over here, so the end does not depend on how
  // far that reader came.
  skipStatement();
  const std::int32_t end = m_position;
  std::vector<stimBase*> entered;
  for (std::unique_ptr<stimBase>& entry : made) {
    if (!entry) continue;
    // The raw pointer is kept because adding the entry empties the unique_ptr; an empty entry
    // afterwards is the sign that the library has taken it over.
    stimBase* const added = entry.get();
    entry->fileStart = start;
    entry->fileEnd = end;
    entry->fileLine = line;
    const bool parameter = entry->kind == kStimParamKind;
    stimBase* existing = nullptr;
    if (parameter)
      addParameter(entry, false, &existing);
    else
      addStimulus(entry, &existing, false);
    // The add was refused because of an earlier entry of that name. That one is dropped and the
    // add repeated, so the later definition in the file wins.
    if (entry && existing != nullptr) {
      dropDuplicate(existing, parameter ? &m_params : &m_stimuli);
      if (parameter)
        addParameter(entry, false, &existing);
      else
        addStimulus(entry, &existing, false);
    }
    if (!entry) entered.push_back(added);
  }
  // What the file holds is not changed.
  for (stimBase* e : entered) e->flags = static_cast<std::uint16_t>(e->flags & ~kStimFlagChanged);
}

// Returns 0, or -1 when the file is missing or cannot be opened. The time is taken before the file
// is opened, so a change made during reading shows up as a difference at the next save.
int stimLibrary::read(const char* path) {
  const std::string wanted = (path != nullptr && path[0] != '\0') ? std::string(path) : m_path;
  const std::int64_t mtime = modificationTime(wanted);
  if (mtime < 0) return -1;
  if (Open(wanted.c_str(), kOpenOnePage) != 0) return -1;
  m_modTime = mtime;
  m_position = 0;
  m_line = 1;
  m_error = 0;
  m_commandBlock = 0;
  m_headerStart = 0;
  std::string rest;
  // The header block: the leading '*' lines, then the ';!' lines.
  auto lineBegins = [this](const char* text) {
    const std::int32_t at = m_position;
    const std::int32_t line = m_line;
    bool yes = true;
    for (const char* p = text; *p != '\0' && yes; ++p) yes = readChar() == static_cast<unsigned char>(*p);
    m_position = at;
    m_line = line;
    return yes;
  };
  // The readChar after readUntil consumes the line end that readUntil leaves standing.
  auto skipLine = [this, &rest]() {
    readUntil(rest, 1, "\n");
    readChar();
  };
  while (m_position < m_length && lineBegins("*")) skipLine();
  while (m_position < m_length && lineBegins(";!")) {
    if (m_commandBlock == 0) m_commandBlock = m_position;
    skipLine();
  }
  // Text before this offset is the header, which save writes anew instead of copying.
  m_headerEnd = m_position;
  while (m_position < m_length && m_position >= 0) {
    int c = 0;
    std::int32_t at = m_position;
    do {
      at = m_position;
      c = readChar();
    } while (c == ' ' || c == '\t');
    if (c < 0) break;
    if (c == '\n') continue;
    // The offset in at is that of the '.', after any indentation, so the indentation is foreign
    // text and survives a save. Other statements and comment lines fall through to skipStatement.
    if (c == '.') {
      const std::int32_t line = m_line;
      std::string word;
      readClass(word, 51, kLexWord);
      if (sameName(word.c_str(), "STIMULUS")) {
        readStatement(at, line);
        continue;
      }
    }
    skipStatement();
  }
  FileCache::Close();
  // Entering the statements has set this flag through enter, although nothing differs from the
  // file yet.
  m_modified = false;
  return 0;
}

// Gives -4 without touching the disk when no file is open; otherwise the result is that of
// closing, whether or not the file is then removed.
int stimLibrary::close(bool remove) {
  if (m_file == nullptr) return -4;
  const int rc = FileCache::Close();
  if (remove && !m_path.empty()) kremove(m_path.c_str());
  return rc;
}

// ---------------------------------------------------------------- entries

stimBase* stimLibrary::findStimulus(const char* name, unsigned mask) const {
  if (name == nullptr) return nullptr;
  for (stimBase* list : {m_params, m_stimuli})
    for (stimBase* e = SameNameRun(list, name); e != nullptr && sameName(e->name.c_str(), name); e = e->nameNext)
      if ((e->flags & ~mask) == 0) return e;
  return nullptr;
}

// An analog and a digital stimulus may share a name. With both a SIN and a CLOCK called "A",
// classBits 1 finds the SIN, 2 the CLOCK, and 3 whichever comes first in the list.
stimBase* stimLibrary::findStimulus(const char* name, unsigned classBits, unsigned allowed) const {
  if (name == nullptr) return nullptr;
  for (stimBase* e = SameNameRun(m_stimuli, name); e != nullptr && sameName(e->name.c_str(), name); e = e->nameNext)
    if ((e->flags & ~allowed) == 0 && (classBitsOf(*e) & classBits) != 0) return e;
  return nullptr;
}

stimBase* stimLibrary::findParameter(const char* name, unsigned allowed) const {
  if (name == nullptr) return nullptr;
  for (stimBase* e = SameNameRun(m_params, name); e != nullptr && sameName(e->name.c_str(), name); e = e->nameNext)
    if ((e->flags & ~allowed) == 0) return e;
  return nullptr;
}

int stimLibrary::countStimuli(unsigned allowed) const {
  int n = 0;
  for (stimBase* e = m_stimuli; e != nullptr; e = e->nameNext) n += (e->flags & ~allowed) == 0 ? 1 : 0;
  return n;
}

int stimLibrary::countParameters(unsigned allowed) const {
  int n = 0;
  for (stimBase* e = m_params; e != nullptr; e = e->nameNext) n += (e->flags & ~allowed) == 0 ? 1 : 0;
  return n;
}

// Takes ownership and puts the entry into both lists, which later removal and destruction rely on.
// The class bits are stored in the flag word here, where the masks of the find and count methods
// see them.
void stimLibrary::enter(std::unique_ptr<stimBase> entry) {
  stimBase* e = entry.release();
  e->flags = static_cast<std::uint16_t>((e->flags & ~kStimFlagDeleted) | kStimFlagChanged | classBitsOf(*e));
  stimBase::nameInsert(e, e->kind == kStimParamKind ? &m_params : &m_stimuli);
  stimBase::posInsert(e, &m_posHead, &m_posTail);
  m_modified = true;
}

// Returns 0 when entered, 1 when an entry of that name and class was replaced, and -1 without an
// entry. Without replace, a name in use gives -2, or -4 if the entry there has unsaved changes. On
// a negative result the caller still owns entry; otherwise it is empty.
int stimLibrary::addStimulus(std::unique_ptr<stimBase>& entry, stimBase** existing, bool replace) {
  if (!entry) return -1;
  stimBase* found = findStimulus(entry->name.c_str(), classBitsOf(*entry), kStimLiveFlags);
  if (existing != nullptr) *existing = found;
  if (found != nullptr && !replace) return (found->flags & kStimFlagChanged) != 0 ? -4 : -2;
  if (found != nullptr) {
    // The object in the lists takes the new content instead of being exchanged, so pointers to it
    // stay valid. The names differ at most in case, so the list order holds.
    found->name = entry->name;
    found->assign(*entry);
    found->flags = static_cast<std::uint16_t>((found->flags & ~kStimFlagDeleted) | kStimFlagChanged);
    entry.reset();
    m_modified = true;
    return 1;
  }
  enter(std::move(entry));
  return 0;
}

// The codes differ from those of addStimulus: -4 without an entry, -2 for a name in use, and 0
// both for a new entry and for a replaced one.
int stimLibrary::addParameter(std::unique_ptr<stimBase>& entry, bool replace, stimBase** existing) {
  if (!entry) return -4;
  stimBase* found = findParameter(entry->name.c_str(), kStimLiveFlags);
  if (existing != nullptr) *existing = found;
  if (found != nullptr && !replace) return -2;
  if (found != nullptr) {
    found->name = entry->name;
    found->assign(*entry);
    found->flags = static_cast<std::uint16_t>((found->flags & ~kStimFlagDeleted) | kStimFlagChanged);
    entry.reset();
    stepCounter();
    m_modified = true;
    return 0;
  }
  enter(std::move(entry));
  return 0;
}

// Takes a name and a value from text. As '=' has the blank class, "A=5" and "A 5" are read alike.
// Returns -4 for null text, -3 without a name, -7 without a value, and otherwise the result of
// addParameter. Text after the value is ignored.
int stimLibrary::parseParameter(const char* text, bool replace, stimBase** existing) {
  if (text == nullptr) return -4;
  const char* p = text;
  auto skip = [&p]() {
    while (*p != '\0' && (stimCharClass(static_cast<unsigned char>(*p)) & kLexBlank) != 0) ++p;
  };
  skip();
  std::string name;
  while (*p != '\0' && (stimCharClass(static_cast<unsigned char>(*p)) & kLexWord) != 0) name += *p++;
  if (name.empty()) return -3;
  skip();
  std::string value;
  while (*p != '\0' && (stimCharClass(static_cast<unsigned char>(*p)) & kLexValue) != 0) value += *p++;
  if (value.empty()) return -7;
  std::unique_ptr<stimBase> entry = std::make_unique<stimParam>(name.c_str(), value.c_str());
  return addParameter(entry, replace, existing);
}

// Serves parameters too, by kind. The object is not freed: it stays in the position list, flagged,
// until the library is destroyed, and save uses its place to leave out the old statement.
void stimLibrary::removeStimulus(stimBase* entry) {
  if (entry == nullptr) return;
  stimBase::nameRemove(entry, entry->kind == kStimParamKind ? &m_params : &m_stimuli);
  entry->name.clear();
  entry->flags = static_cast<std::uint16_t>((entry->flags & ~kStimFlagMarked) | kStimFlagDeleted);
  m_modified = true;
}

void stimLibrary::setName(stimBase* entry, const char* text) {
  if (entry == nullptr) return;
  stimBase** head = entry->kind == kStimParamKind ? &m_params : &m_stimuli;
  const bool listed = (entry->flags & kStimFlagDeleted) == 0;
  // The name list is sorted, and SameNameRun stops at the first name that does not sort before the
  // one wanted. The entry is therefore taken out, renamed and inserted again; renaming it where it
  // stands could hide it and its neighbours.
  if (listed) stimBase::nameRemove(entry, head);
  entry->name = stimNormalised(text != nullptr ? text : "");
  if (listed) stimBase::nameInsert(entry, head);
  entry->flags |= kStimFlagChanged;
  m_modified = true;
}

// Changes the flag alone and returns the former state as 0 or 1. The entry stays in its lists,
// unlike with removeStimulus, so the call can be undone with the returned value. entry must not be
// null.
int stimLibrary::setDeleted(stimBase* entry, bool on) {
  const int was = (entry->flags & kStimFlagDeleted) != 0 ? 1 : 0;
  entry->flags = static_cast<std::uint16_t>(on ? entry->flags | kStimFlagDeleted : entry->flags & ~kStimFlagDeleted);
  return was;
}

int stimLibrary::setMarked(stimBase* entry, bool on) {
  const int was = (entry->flags & kStimFlagMarked) != 0 ? 1 : 0;
  entry->flags = static_cast<std::uint16_t>(on ? entry->flags | kStimFlagMarked : entry->flags & ~kStimFlagMarked);
  return was;
}

// Stimuli come first, then parameters. A null after begins at the first stimulus, a stimulus
// begins at its successor, and a parameter leaves the stimuli out.
stimBase* stimLibrary::findMarked(stimBase* after) const {
  stimBase* e = after != nullptr && after->kind != kStimParamKind ? after->nameNext : (after == nullptr ? m_stimuli : nullptr);
  for (; e != nullptr; e = e->nameNext)
    if ((e->flags & kStimFlagMarked) != 0) return e;
  for (e = m_params; e != nullptr; e = e->nameNext)
    if ((e->flags & kStimFlagMarked) != 0 && e != after) return e;
  return nullptr;
}

// nameRemove moves the head on, which ends the loop. positions is false for the backup list, whose
// copies were not put into the position list; for the other lists the entry must leave it before
// it is deleted.
void stimLibrary::destroyList(stimBase** head, bool positions) {
  while (*head != nullptr) {
    stimBase* e = *head;
    stimBase::nameRemove(e, head);
    if (positions) stimBase::posRemove(e, &m_posHead, &m_posTail);
    delete e;
  }
}

// Clones the parameters into m_backup together with their file places, so that a copy put back
// later still replaces its own statement in the file. An earlier backup is discarded.
void stimLibrary::backupParameters() {
  clearBackup();
  for (stimBase* e = m_params; e != nullptr; e = e->nameNext) {
    std::unique_ptr<stimBase> copy = e->clone();
    if (!copy) continue;
    copy->copyFilePlace(*e);
    stimBase::nameInsert(copy.release(), &m_backup);
  }
}

// Puts the backup list in place of the current parameters, which are deleted, so pointers to them
// must not be used afterwards. The copies themselves move over, join the position list for the
// next save, and leave the backup empty.
void stimLibrary::commitParameters() {
  clearParameters();
  while (m_backup != nullptr) {
    stimBase* e = m_backup;
    stimBase::nameRemove(e, &m_backup);
    stimBase::nameInsert(e, &m_params);
    stimBase::posInsert(e, &m_posHead, &m_posTail);
  }
  stepCounter();
  m_modified = true;
}

void stimLibrary::clearParameters() { destroyList(&m_params, true); }
void stimLibrary::clearBackup() { destroyList(&m_backup, false); }
void stimLibrary::clearStimuli() { destroyList(&m_stimuli, true); }

// ---------------------------------------------------------------- writing

std::int32_t stimLibrary::writeHeader(const char* shownName, FileCache& target) {
  // The suite's clock, in the C library's 24-character form: a fixed clock
  // fixes the header.
  char when[64] = "";
  FormatTimeText(KernelTime(), when, sizeof when);
  std::string date = when;
  while (!date.empty() && (date.back() == '\n' || date.back() == '\r')) date.pop_back();
  const std::string head = std::string("* ") + shownName + " written on " + date + "\n* by Stimulus Editor -- " +
                           kVersion + "\n";
  // Returns the offset of the display lines, 0 when there is no display state, or -1 when writing
  // fails. The two '*' lines come first, so a real offset is above 0 and 0 can stand for none.
  if (target.WriteText(head.c_str(), 0) != 0) return -1;
  const std::int32_t block = target.m_position;
  if (m_display.empty()) return 0;
  std::string text;
  if (!m_display.shown.empty()) {
    text = ";!Stimulus Get\n;!";
    size_t lineLength = 2;
    for (const stimShownItem& item : m_display.shown) {
      const std::string piece = " " + item.name + (item.digital ? " Digital" : " Analog");
      // A list line always takes at least one item.
      if (lineLength > 2 && lineLength + piece.size() >= 1000) {
        text += "\n;!Ok\n;!Stimulus Get\n;!";
        lineLength = 2;
      }
      text += piece;
      lineLength += piece.size();
    }
    text += "\n;!Ok\n";
  }
  if (!m_display.axis.empty() || !m_display.universe.empty()) {
    text += ";!Plot Axis_Settings\n";
    const std::string universe = m_display.universe.empty() ? std::string() : ";!" + m_display.universe + "\n";
    for (size_t i = 0; i < m_display.axis.size(); ++i) {
      // universeAt is the number of axis lines before the universe line. One at or past the end of
      // the list is handled after the loop, so the line is written once in either case.
      if (i == m_display.universeAt) text += universe;
      text += ";!" + m_display.axis[i].first + " " + m_display.axis[i].second + "\n";
    }
    if (m_display.universeAt >= m_display.axis.size()) text += universe;
    text += ";!Ok\n";
  }
  if (target.WriteText(text.c_str(), 0) != 0) return -1;
  return block;
}

// Copies from the current position of from up to end, which is cut to the length of the file. A
// position already at or past end copies nothing and counts as success.
int stimLibrary::copyBytes(FileCache& from, std::int32_t end, FileCache& to) {
  char piece[kCopyPiece];
  if (end > from.m_length) end = from.m_length;
  while (from.m_position < end) {
    int n = end - from.m_position;
    if (n > kCopyPiece) n = kCopyPiece;
    if (from.Read(piece, n, 0) != 0 || to.Write(piece, n, 0) != 0) return -1;
  }
  return 0;
}

// Gives the entry its place in the new file and clears its changed flag only after the statement
// was written. On failure the start is already overwritten, which is why save keeps the former
// places.
int stimLibrary::writeEntry(stimBase* entry, FileCache& target) {
  entry->fileStart = target.m_position;
  if (stimWriteStatement(*entry, target) != 0 || target.m_error != 0) return -1;
  entry->flags = static_cast<std::uint16_t>(entry->flags & ~kStimFlagChanged);
  entry->fileEnd = target.m_position;
  return 0;
}

// Returns 0 when saved, 1 when the user declines to overwrite, and -1 on failure. A file known
// from reading is merged: foreign text is copied and entries are written at their old places,
// under the same or a new name. Otherwise the file is built from the entries alone.
int stimLibrary::save(const char* name) {
  const bool named = name != nullptr && name[0] != '\0';
  if (!named && m_path.empty()) return -1;
  const bool known = m_modTime != 0 && !m_path.empty();
  bool inPlace = known && (!named || sameName(name, m_path.c_str()));
  bool saveAs = known && !inPlace && named;
  if (inPlace || saveAs) {
    if (modificationTime(m_path) != m_modTime) {
      if (!ask(format1(kTextChanged, m_path, inPlace ? m_path : std::string(name)))) return 1;
      // The remembered byte ranges no longer fit a file that has changed, so after the user agrees
      // nothing is copied from it.
      inPlace = saveAs = false;
    }
  }
  const std::string target = named ? std::string(name) : m_path;
  const bool copying = inPlace || saveAs;
  FileCache old;
  if (copying && old.Open(m_path.c_str(), kOpenOnePage) != 0) return -1;

  // The new text goes to a temporary beside the target, which takes the
  // target's place only when every byte of it reached the disk: a failed
  // write (a full disk) leaves the file on disk as it was.
  CPathName temp;
  if (OpenReplacementPath(target.c_str(), &temp) != 0) {
    warn(format1(kTextWriteFailed, target));
    return -1;
  }
  const std::string tempPath = static_cast<const char*>(temp);
  FileCache out;
  bool failed = out.Open(tempPath.c_str(), kOpenWrite1 | kOpenCreate) != 0;
  std::int32_t block = 0;
  if (!failed) {
    block = writeHeader(target.c_str(), out);
    failed = block < 0;
  }
  const std::int32_t headerEnd = out.m_position;
  // The old header is passed over, since writeHeader has just written a new one.
  if (copying) old.m_position = m_headerEnd;
  // Places are only taken over once the file is written.
  struct Place {
    stimBase* entry;
    std::int32_t start, end;
    std::uint16_t flags;
  };
  // Holds the former places and flags of the entries in the position list, so that a failure at
  // any later step can restore them.
  std::vector<Place> kept;
  // The walk: the entries with a place in the old file in the order of
  // their places (a statement at the very top of a file without header
  // included), then the others in the order of the position list.
  std::vector<stimBase*> walk;
  for (stimBase* e = m_posHead; e != nullptr; e = e->posNext) {
    kept.push_back({e, e->fileStart, e->fileEnd, e->flags});
    if (copying && e->fileStart >= 0 && e->fileEnd > e->fileStart) walk.push_back(e);
  }
  // Copying moves forward through the old file, so the places must ascend. The stable sort keeps
  // entries that share one statement in the order of the position list.
  std::stable_sort(walk.begin(), walk.end(), [](const stimBase* a, const stimBase* b) { return a->fileStart < b->fileStart; });
  for (stimBase* e = m_posHead; e != nullptr; e = e->posNext)
    if (!(copying && e->fileStart >= 0 && e->fileEnd > e->fileStart)) walk.push_back(e);
  for (stimBase* e : walk) {
    if (failed) break;
    const bool deleted = (e->flags & kStimFlagDeleted) != 0;
    const bool placed = copying && e->fileStart >= 0 && e->fileEnd > e->fileStart;
    // With the old file at 100 and an entry at 150 to 200, bytes 100 to 149 are copied, the entry
    // is written and the old position becomes 200. A second entry from the same statement starts
    // at 150, below 200, and goes to the other branch, where it is written right after the first.
    if (placed && e->fileStart >= old.m_position) {
      failed = copyBytes(old, e->fileStart, out) != 0;
      if (!failed) old.m_position = e->fileEnd < old.m_length ? e->fileEnd : old.m_length;
      // A deleted entry keeps -1, so the next save does not look for its text in the new file.
      e->fileStart = e->fileEnd = -1;
      if (!failed && !deleted) failed = writeEntry(e, out) != 0;
    } else {
      e->fileStart = e->fileEnd = -1;
      if (!deleted) failed = writeEntry(e, out) != 0;
    }
  }
  if (!failed && copying) failed = copyBytes(old, old.m_length, out) != 0;
  // Closing can fail as well, when the last buffered bytes are written, so it counts before the
  // temporary may take the target's place.
  if (out.Close() != 0) failed = true;
  old.Close();
  if (!failed && copying && inPlace) {
    // The backup of the file being replaced (the BACKUP directory rule).
    CManagedFile previous(CPathName(m_path.c_str()), "rb");
    if (previous.m_state != MF_STATE_FAILED) previous.CopyToBackup(g_backup.m_value);
    previous.Close();
  }
  if (!failed) failed = CommitReplacementPath(tempPath.c_str(), target.c_str()) != 0;
  if (failed) {
    DiscardReplacementPath(tempPath.c_str());
    // The old file is still in place, so the old offsets are the right ones again, and the
    // restored flags mark the same entries as changed.
    for (const Place& p : kept) {
      p.entry->fileStart = p.start;
      p.entry->fileEnd = p.end;
      p.entry->flags = p.flags;
    }
    m_modified = true;
    warn(format1(kTextWriteFailed, target));
    return -1;
  }
  // Deleted entries have lost their text and places with the walk; the
  // objects stay, since a caller may still hold one (setDeleted can take
  // the flag off again) and it may still stand in a name list.
  m_path = target;
  m_commandBlock = block;
  m_headerEnd = headerEnd;
  // Taken from the file just written; with the former time the next save would ask about a change
  // that was its own.
  m_modTime = modificationTime(m_path);
  m_modified = false;
  return 0;
}

// ---------------------------------------------------------------- display state

namespace {

// Only the space separates. Runs of spaces count as one, so no empty words appear.
std::vector<std::string> BlankSeparated(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// The lines the header writer puts out, ";!" taken off: the group heads,
// their item and field lines, and "Ok".
bool writerLine(const std::string& line, std::string* group) {
  if (line == "Stimulus Get" || line == "Plot Axis_Settings") {
    *group = line;
    return true;
  }
  if (line == "Ok") {
    const bool open = !group->empty();
    group->clear();
    return open;
  }
  if (*group == "Stimulus Get") {
    // " name Analog" or " name Digital" pairs.
    const std::vector<std::string> words = BlankSeparated(line);
    // Names and domains alternate, so "V1 Analog CK Digital" gives four words with the domains at
    // 1 and 3. An odd count means a name or a domain is lacking.
    if (words.empty() || words.size() % 2 != 0) return false;
    for (size_t k = 1; k < words.size(); k += 2)
      if (words[k] != "Analog" && words[k] != "Digital") return false;
    return true;
  }
  if (*group == "Plot Axis_Settings") {
    static const char* const keys[] = {"Xrange", "Yrange", "XminRes", "YminRes", "Xuniverse", "Yuniverse"};
    if (line == "AutoUniverse" || line == "ManualUniverse") return true;
    for (const char* key : keys) {
      const size_t n = std::strlen(key);
      // The key must be followed by a space and at least one more character: "Xrange 0" has 8
      // characters, more than 6 + 1, and passes, while "Xrange " has 7 and does not.
      if (line.compare(0, n, key) == 0 && line.size() > n + 1 && line[n] == ' ' &&
          line.find_first_of("\r\n") == std::string::npos)
        return true;
    }
  }
  return false;
}

}  // namespace

// Puts the recognised display lines into a file, without their ";!", and returns 1 only when that
// file is completely written. An empty fileName is filled with a new temporary name, and the
// caller has to remove the file.
int stimLibrary::extractCommands(std::string& fileName) {
  if (m_commandBlock <= 0) return 0;
  // Constructing the helper library makes it the current one. The former is restored at once, and
  // the helper's destructor then leaves it alone.
  stimLibraryLink* const current = stimCurrentLibrary();
  stimLibrary file;
  setStimCurrentLibrary(current);
  if (m_path.empty() || file.Open(m_path.c_str(), kOpenOnePage) != 0) return 0;
  file.m_position = m_commandBlock;
  // The line number of the block, for the warnings.
  file.m_line = 1;
  {
    // Reading from the top up to the block brings m_line to the right number, since readChar
    // counts the line ends on the way.
    const std::int32_t at = m_commandBlock;
    file.m_position = 0;
    while (file.m_position < at && file.readChar() >= 0) {
    }
  }
  std::string lines;
  std::string group;
  std::string text;
  while (file.m_position < file.m_length) {
    const std::int32_t at = file.m_position;
    // The first line that does not begin with ";!" ends the block.
    if (file.readChar() != ';' || file.readChar() != '!') {
      file.m_position = at;
      break;
    }
    const std::int32_t line = file.m_line;
    // A line longer than a command file's line is read to its end and is
    // none of the writer's.
    bool cut = false;
    if (file.readUntil(text, kCommandLine, "\n") == kCommandLine - 1) {
      std::string rest;
      while (file.readUntil(rest, kCommandLine, "\n") > 0) cut = true;
    }
    file.readChar();
    if (!cut && writerLine(text, &group)) {
      lines += text + "\n";
    } else {
      warn(format1(kTextSkippedCommand, std::to_string(line), text));
    }
  }
  file.FileCache::Close();
  if (lines.empty()) return 0;
  if (fileName.empty()) {
    CPathName made;
    if (MakeTempFileName(made, nullptr, nullptr, nullptr, nullptr, false) != 0) return 0;
    fileName = static_cast<const char*>(made);
  }
  std::FILE* f = kfopen(fileName.c_str(), "wb");
  if (f == nullptr) return 0;
  const bool written = std::fwrite(lines.data(), 1, lines.size(), f) == lines.size();
  // fclose comes first in the condition, so the file is closed even after a short write, and a
  // failure while flushing counts too.
  if (std::fclose(f) != 0 || !written) return 0;
  return 1;
}

// Goes through the file from extractCommands, so only lines accepted there reach the state, and
// removes that file after reading. When there is nothing to extract, the state comes back empty.
stimDisplayState stimLibrary::readDisplayState() {
  stimDisplayState state;
  std::string name;
  if (extractCommands(name) != 1) return state;
  std::FILE* f = kfopen(name.c_str(), "rb");
  std::string all;
  if (f != nullptr) {
    char piece[kCopyPiece];
    size_t n = 0;
    while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) all.append(piece, n);
    std::fclose(f);
  }
  kremove(name.c_str());
  std::string group;
  size_t i = 0;
  while (i < all.size()) {
    // Without a further line end j is npos; substr then takes the rest of the text and i moves to
    // the end, which stops the loop.
    const size_t j = all.find('\n', i);
    const std::string line = all.substr(i, j - i);
    i = j == std::string::npos ? all.size() : j + 1;
    if (line == "Stimulus Get" || line == "Plot Axis_Settings") {
      group = line;
    } else if (line == "Ok") {
      group.clear();
    } else if (group == "Stimulus Get") {
      const std::vector<std::string> words = BlankSeparated(line);
      for (size_t w = 0; w + 1 < words.size(); w += 2) state.shown.push_back({words[w], words[w + 1] == "Digital"});
    } else if (line == "AutoUniverse" || line == "ManualUniverse") {
      state.universe = line;
      // Remembers how many axis lines came before, so that writeHeader puts the universe line back
      // in the same place.
      state.universeAt = state.axis.size();
    } else {
      // Splits at the first space only: "Xrange 0 1u" becomes "Xrange" and "0 1u", and writeHeader
      // joins them again with one space.
      const size_t blank = line.find(' ');
      state.axis.emplace_back(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
    }
  }
  return state;
}
