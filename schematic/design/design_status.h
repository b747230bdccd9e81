// The design status records of a schematic: what was last done to it (kind
// letter), when, with which file.
#pragma once

#include <ctime>

class CPtrDList;

class CStatusRecord {
 public:
  CStatusRecord();
  ~CStatusRecord();
  CStatusRecord(const CStatusRecord&) = delete;
  CStatusRecord& operator=(const CStatusRecord&) = delete;

  // The time stamp becomes now (time 0) or time.
  void Touch(std::time_t time);
  void Set(std::time_t time, const char* fileName, const char* kind, int value, const char* secondName, int number);
  std::time_t GetTime() const;
  const char* GetKind() const;

  struct Contents;

 private:
  Contents* m_contents;
};

class CDesignStatus {
 public:
  // The record of that kind (and name, when given) in list; null when none.
  static CStatusRecord* Find(CPtrDList* list, const char* kind, const char* name);
};
