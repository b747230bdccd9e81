// The find-in-design requests waiting for a program that the viewer asked
// the hub to start: each entry is a message and the document that owns it.
// When a program registers, the entries whose target names it are taken
// and sent. The list only refers to messages; a document takes its own
// entries out whenever it deletes its messages or itself, so no entry ever
// outlives its message.
#pragma once

#include <cstddef>
#include <vector>

class CMessageItem;
class CMwmdiDoc;

class CPendingFindList {
 public:
  struct Entry {
    CMessageItem* message;
    CMwmdiDoc* document;
  };

  // Appends an entry; a message may wait more than once (each entry is sent once).
  void Add(CMessageItem* message, CMwmdiDoc* document);
  // Removes every entry of the document.
  void RemoveDocument(const CMwmdiDoc* document);
  // Removes and answers, in the order they were added, the entries whose
  // target is a prefix of programName without regard to letter case
  // (compared over the target's length); the others stay.
  std::vector<Entry> TakeMatching(const char* programName);
  void Clear() { entries_.clear(); }

  bool IsEmpty() const { return entries_.empty(); }
  std::size_t GetCount() const { return entries_.size(); }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// The application's list: the application object owns it and hands it here
// at start-up (null again at its end); documents reach it through
// GetPendingFindList to take their entries out. Null while no application
// has set one (documents then have no entries to take out).
void SetPendingFindList(CPendingFindList* list);
CPendingFindList* GetPendingFindList();
