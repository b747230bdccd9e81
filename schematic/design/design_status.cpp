// Design status records: the "@status" lines of a design file.
#include "schematic/design/design_status.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/textops.h"
#include "schematic/design/sch_diag_reporter.h"

namespace {

// The kinds whose line has a name right after the letter. Read keeps a name for these alone.
bool HasName(char kind) { return kind == 'b' || kind == 'f' || kind == 'i' || kind == 'u'; }

// The decimal number after the first ';' of a date text; 0 without one.
std::time_t TimeOfDateText(const char* text) {
  // The part before the semicolon is for people; the number after it is what counts: "x;86400"
  // gives 86400.
  const char* semi = std::strchr(text, ';');
  if (!semi || !semi[1]) return 0;
  return static_cast<std::time_t>(std::strtoll(semi + 1, nullptr, 10));
}

char* Copy(const char* text) { return text ? StrDup(text) : nullptr; }

}  // namespace

void TrimEnds(char* text) {
  if (!text) return;
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\n')) text[--n] = '\0';
  size_t start = 0;
  while (text[start] == ' ' || text[start] == '\t' || text[start] == '\n') ++start;
  // The count includes the terminator. "  ab \n" is first cut to "  ab" (n 4, start 2), then 3
  // bytes move to the front.
  if (start) std::memmove(text, text + start, n - start + 1);
}

void CollapseBlanks(char* text) {
  if (!text || !*text) return;
  char* out = text;
  bool blank = true;  // drops leading white space
  // Works in place because out never passes p: " a \t b " becomes "a b".
  for (const char* p = text; *p; ++p) {
    if (std::isspace(static_cast<unsigned char>(*p))) {
      if (!blank) *out++ = ' ';
      blank = true;
    } else {
      *out++ = *p;
      blank = false;
    }
  }
  // Runs were already reduced to one blank, so at most one can be left at the end.
  if (out > text && out[-1] == ' ') --out;
  *out = '\0';
}

CStatusRecord::CStatusRecord() = default;
CStatusRecord::~CStatusRecord() {
  std::free(fileName);
  std::free(name);
}

void CStatusRecord::Touch(std::time_t t) { time = t ? t : std::time(nullptr); }

CStatusRecord* CStatusRecord::Set(std::time_t t, const char* file, const char* kindLetter, int value,
                                  const char* recordName, std::time_t second) {
  // Zero stands for the current time, so a time of 0 cannot be stored here.
  time = t ? t : std::time(nullptr);
  // A null or empty letter keeps the record's present kind.
  if (kindLetter && *kindLetter) kind = *kindLetter;
  kindText[0] = kind;
  // Copied before the old text is freed, so a caller may pass the record's own fileName; name is
  // handled the same way.
  char* f = Copy(file);
  std::free(fileName);
  fileName = f;
  char* n = Copy(recordName);
  std::free(name);
  name = n;
  number = value;
  secondTime = second;
  valid = true;
  return this;
}

int CStatusRecord::Write(CManagedFile* file) const {
  char d1[64], d2[64];
  FormatStatusDate(time, d1, sizeof d1);
  // Fields are separated by blanks, so a null name needs a placeholder to keep the date from being
  // read as the name. It reads back as "?".
  const char* n = name ? name : "?";
  const char* f = fileName ? fileName : "";
  switch (kind) {
    case 'b':
      FormatStatusDate(secondTime, d2, sizeof d2);
      return file->Printf("%c %s %s;%ld %s;%ld e %d %s%s", kind, n, d1, static_cast<long>(time), d2,
                          static_cast<long>(secondTime), number, f, "\n");
    case 'c':
      return file->Printf("%c %s;%ld%s", kind, d1, static_cast<long>(time), "\n");
    case 'f':
    case 'i':
    case 'u':
      return file->Printf("%c %s %s;%ld e %d %s%s", kind, n, d1, static_cast<long>(time), number, f, "\n");
    default:
      return file->Printf("%c %d %s;%ld e %s%s", kind, number, d1, static_cast<long>(time), f, "\n");
  }
}

// Expects the record's line already in the buffer and returns the result of reading the next one.
// Every path does this, bad lines included, so the caller's loop moves on.
char* CStatusRecord::Read(CManagedFile* file, char* line, int size, int* status, const char* context,
                          int* error) {
  valid = false;
  const char letter = line[0];
  const char* rest = line[0] ? line + 1 : line;
  // strchr also finds the terminator, so the second test keeps an empty line from passing as a
  // known kind.
  if (std::strchr("abcefinpsu", letter) && letter) {
    kind = letter;
  } else if (letter == 'r') {
    // An 'r' line is kept as 'e' and is written back with that letter.
    kind = 'e';
  } else {
    *status |= 2;
    // An unknown letter only sets a status bit; valid stays false, so CDesignStatus::Read drops
    // the record.
    kind = 'n';
    kindText[0] = kind;
    return file->ReadLine(line, size, error);
  }
  kindText[0] = kind;
  // Field buffers sized as the widths the formats allow.
  char nameBuf[1100] = {}, date1[104] = {}, date2[104] = {}, fileBuf[1100] = {};
  int value = 0;
  int got = 0;
  // Only the leading fields are required: name and first date, or number and date. Later ones that
  // are missing stay 0 or empty.
  int needed = 2;
  switch (kind) {
    case 'b':
      got = std::sscanf(rest, "%1023s %100s %100s e %d %1024s", nameBuf, date1, date2, &value, fileBuf);
      break;
    case 'c':
      got = std::sscanf(rest, "%100s ", date1);
      needed = 1;
      break;
    case 'f':
    case 'i':
    case 'u':
      got = std::sscanf(rest, "%1023s %100s e %d %1024s", nameBuf, date1, &value, fileBuf);
      break;
    default:
      got = std::sscanf(rest, "%d %100s e %1024s", &value, date1, fileBuf);
      break;
  }
  if (got < needed) {
    *status = kStatusInvalidLine;
    // Must come before the next ReadLine, because rest points into the buffer that call refills.
    SchDiagReporter().ReportId(kStatusInvalidLine, 0, rest, context, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
    return file->ReadLine(line, size, error);
  }
  time = TimeOfDateText(date1);
  secondTime = kind == 'b' ? TimeOfDateText(date2) : 0;
  std::free(name);
  name = HasName(kind) ? StrDup(nameBuf) : nullptr;
  std::free(fileName);
  fileName = StrDup(kind == 'c' ? "" : fileBuf);
  number = kind == 'c' ? 0 : value;
  valid = true;
  return file->ReadLine(line, size, error);
}

// Returns the first match in list order. A null name accepts any record of the kind; a given name
// ignores letter case and never matches a record without one.
CStatusRecord* CDesignStatus::Find(CPtrDList* list, const char* kind, const char* name) {
  if (!list || !kind) return nullptr;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* r = static_cast<CStatusRecord*>(n->data);
    if (r->kind != kind[0]) continue;
    if (name) {
      if (!r->name || strcasecmp(r->name, name) != 0) continue;
    }
    return r;
  }
  return nullptr;
}

CStatusRecord* CDesignStatus::Find(char kind, const char* name) {
  const char text[2] = {kind, '\0'};
  return Find(this, text, name);
}

// Looks by kind alone, whatever the name. A new record gets the current time, number 0 and an
// empty name, and goes to the end of the list.
CStatusRecord* CDesignStatus::FindOrAdd(char kind) {
  if (CStatusRecord* r = Find(kind)) return r;
  auto* r = new CStatusRecord;
  const char text[2] = {kind, '\0'};
  r->Set(0, nullptr, text, 0, "", 0);
  AddTail(r);
  return r;
}

// Stops at the first error, leaving the records before it already written.
int CDesignStatus::Write(CManagedFile* file) const {
  for (CPtrDListNode* n = GetHead(); n; n = n->next)
    if (int err = static_cast<CStatusRecord*>(n->data)->Write(file)) return err;
  return 0;
}

char* CDesignStatus::Read(CManagedFile* file, char* line, int size, int* status, const char* context,
                          int* error) {
  // A line starting with '*' or '@' begins the next block or section; it is returned unread for
  // the caller to handle. Null ends the loop too.
  while (line && line[0] != '*' && line[0] != '@') {
    auto* r = new CStatusRecord;
    line = r->Read(file, line, size, status, context, error);
    if (r->Valid())
      AddTail(r);
    else
      delete r;
  }
  return line;
}

// The list owns its records, so pointers obtained from Find or FindOrAdd are dead after this.
void CDesignStatus::Clear() {
  for (CPtrDListNode* n = GetHead(); n; n = n->next) delete static_cast<CStatusRecord*>(n->data);
  RemoveAll();
}
