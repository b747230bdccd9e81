// The design status records of a design: what a step of the design flow
// last did to it (kind letter), when, with which file or tool, and with what
// outcome. The records form the "@status" section of the design file, one
// line per record; the top-level design of a hierarchy keeps them.
#pragma once

#include <cstdint>
#include <ctime>

#include "common/ptrlist.h"
// D(t), FormatStatusDate, shared with the board's change-order status.
#include "schematic/libfiles/status_date.h"

class CManagedFile;

// Record values with a meaning for the design.
inline constexpr int kStatusSimulationRunning = 2832;  // kind 's'
inline constexpr int kStatusSimulationFailed = 2833;   // kind 's'
inline constexpr int kStatusPackagingDropped = 2897;   // kind 'p'
inline constexpr int kStatusInvalidLine = 2831;        // "Invalid status line"

class CStatusRecord {
 public:
  // Kind 'c', times 0, number 0, no name and no file.
  CStatusRecord();
  ~CStatusRecord();
  CStatusRecord(const CStatusRecord&) = delete;
  CStatusRecord& operator=(const CStatusRecord&) = delete;

  // The time stamp becomes now (time 0) or time.
  void Touch(std::time_t time);
  // Fills the record: time 0 means now; kind is its first letter; the file
  // text is copied (null stays null), the name too (null: none).
  CStatusRecord* Set(std::time_t time, const char* fileName, const char* kind, int value,
                     const char* name, std::time_t secondTime);
  // The record's line: 0 or the file's error code.
  int Write(CManagedFile* file) const;
  // Parses line (the current line of the file) into the record and answers
  // the next line read into line (null at the end, *error a file code when
  // reading failed). A line of an unknown kind sets bit 1 of *status; a
  // line with too few fields sets *status to 2831 and is reported with
  // context. Either way the record is to be dropped (Valid() false).
  char* Read(CManagedFile* file, char* line, int size, int* status, const char* context, int* error);

  std::time_t GetTime() const { return time; }
  const char* GetKind() const { return kindText; }
  bool Valid() const { return valid; }

  char kind = 'c';
  std::time_t time = 0;
  std::time_t secondTime = 0;
  char* fileName = nullptr;  // owned or null
  char* name = nullptr;      // owned or null
  std::int32_t number = 0;

 private:
  char kindText[2] = {'c', '\0'};
  bool valid = true;
};

// The records of a design in the order they were added (owned).
class CDesignStatus : public CPtrDList {
 public:
  CDesignStatus() = default;
  ~CDesignStatus() { Clear(); }
  // The first record of that kind (and name, when given, compared without
  // regard to case; records without a name never match one) in list; null
  // when none.
  static CStatusRecord* Find(CPtrDList* list, const char* kind, const char* name);
  CStatusRecord* Find(char kind, const char* name = nullptr);
  // The record of that kind, appended (kind only, time now) when missing.
  CStatusRecord* FindOrAdd(char kind);
  // Every record's line: 0 or the first write error.
  int Write(CManagedFile* file) const;
  // Reads record lines from line up to a line that begins with '*' or '@'
  // (answered in line, null at the end). Bad lines are reported, counted
  // in *status and dropped.
  char* Read(CManagedFile* file, char* line, int size, int* status, const char* context, int* error);
  void Clear();
};

// Trailing then leading blanks, tabs and line feeds removed, in place.
void TrimEnds(char* text);
// Every run of white space becomes one blank; leading white space and one
// trailing blank dropped, in place.
void CollapseBlanks(char* text);
