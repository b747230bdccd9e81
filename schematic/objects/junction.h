// A junction records that two objects of a page are connected at a point: a
// net and another net, a net and itself (where three or more of its segment
// ends meet), or a net and a pin of a part, port or block.
//
// Each end names its object and a list of (pin, signal) entries: which pins
// of the object and which signals of its name take part, so that the pair of
// ends maps the signals of a bus onto those of a pin or another bus. Both
// objects keep the junction in their junction lists and the page keeps it in
// its junction list (the page owns it). A dot is drawn where more than two
// branches meet.
//
// Record in a page block: "j x y", then one group of "+ ..." lines per end
// written by the end's object (kinds P S b i p n s w).
#pragma once

#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/sch_object.h"

class CNetObject;

// One entry of a junction end. Resolved: the index of a pin of the end's
// object (-1 for a net or no particular pin) and the position of a signal in
// the object's name (-1 for the whole name). Between reading a page and
// resolving its junctions the names as written are kept instead (owned,
// null when none).
struct PinSignal {
  PinSignal() = default;
  PinSignal(int p, int s) : pin(p), signal(s) {}
  ~PinSignal();
  PinSignal(const PinSignal&) = delete;
  PinSignal& operator=(const PinSignal&) = delete;
  // A copy of other (names copied too).
  PinSignal* Copy() const;
  void SetPinName(const char* text);
  void SetSignalName(const char* text);

  int pin = -1;
  int signal = -1;
  char* pinName = nullptr;
  char* signalName = nullptr;
};

class CJunctionEnd {
 public:
  // No object, id 0, kind 0, an empty entries array.
  CJunctionEnd();
  ~CJunctionEnd();
  CJunctionEnd(const CJunctionEnd&) = delete;
  CJunctionEnd& operator=(const CJunctionEnd&) = delete;

  // Entries; a null pair may stand in the array. HasEntries is false when
  // the end has no entries array at all (not the same as an empty one).
  bool HasEntries() const { return m_entries != nullptr; }
  int Count() const { return m_entries ? static_cast<int>(m_entries->size()) : 0; }
  PinSignal* At(int i) const { return (*m_entries)[static_cast<std::size_t>(i)]; }
  // Appends a pair (the array is created when missing).
  PinSignal* Append(int pin, int signal);
  void AppendPair(PinSignal* pair);
  // Frees every pair and replaces the array by a new empty one.
  void ResetEntries();
  // Frees every pair and the array: the end has no entries array.
  void FreeEntries();
  // Keeps the first n entries (freeing the rest) or adds entries carrying
  // fillPin up to n.
  void Resize(int n, int fillPin);
  // The pin of the first entry, -1 when there is none.
  int FirstPin() const;
  // Copies other's entries (a null pair stays null).
  void CopyEntriesFrom(const CJunctionEnd& other);

  CSchObject* object = nullptr;
  unsigned long id = 0;  // while reading: the object's id as written; -1 for kind n
  char kind = 0;         // while reading: the kind letter of the end line

 private:
  std::vector<PinSignal*>* m_entries;
};

// An (object, pin, signal) triple of MatchEnd.
struct JunctionTriple {
  CSchObject* object = nullptr;
  int pin = -1;
  int signal = -1;
};

// The junction container of nets and parts: the junction list in insertion
// order and the page its visible walks filter against (null: every
// junction is visited). It does not own the junctions.
class CJunctionList {
 public:
  CJunctionList() = default;
  virtual ~CJunctionList();
  CJunctionList(const CJunctionList&) = delete;
  CJunctionList& operator=(const CJunctionList&) = delete;
  // 1 when every held junction passes its own consistency check.
  virtual int AllPassCheck();

  CPtrDList list;
  CSchPage* page = nullptr;
};

class CJunction : public CSchObject {
 public:
  CJunction();
  ~CJunction() override;

  // End index becomes object with a new entry (pin, signal) appended; 1
  // (nothing done) when object is null, else 0.
  int SetEnd(int index, CSchObject* object, int pin, int signal);
  // Finds the end whose object has query.object's id (end 0 first; with a
  // pin or signal other than -1 that end must hold the entry) and answers the
  // other end's object and matching entry in out: 1, 0 no such end, -1
  // ambiguous.
  int MatchEnd(JunctionTriple* out, const JunctionTriple& query);
  // *index 0 or 1 for the end whose object is object; true when that end's
  // first entry has pin.
  bool IsEndPin(CSchObject* object, int pin, int* index);
  // Ends whose object has from's id get to; exclusive: only an end whose
  // object is from itself, and only when both ends name the same id or to
  // has another id than the other end's object. False when nothing changed.
  bool ReplaceEnd(CSchObject* from, CSchObject* to, bool exclusive);
  // In the first end naming object (by id), entries with oldPin get newPin.
  bool RenumberPin(CSchObject* object, int oldPin, int newPin);
  // The object at the end that does not name object's id; null.
  CSchObject* FindOtherEnd(CSchObject* object);
  // Same position, same two objects (either order) and equal entries.
  bool SameAs(CJunction* other);
  // Makes the entries of both ends agree: 0, 1 signal count mismatch at a
  // pin, 2 both ends carry the same multi-signal name.
  int Resolve(CNetObject* net);
  // Shows the dot when the branch counts of both ends add up to more than 2.
  void UpdateDot();
  // Copies both ends' objects and entries, the dot flag and the root part;
  // 1 when other or page is null.
  int CopyFrom(CSchPage* page, CJunction* other);
  // Gives net a copy of this junction towards each end's object it lacks one
  // to at this position.
  void DuplicateForNet(CSchPage* page, CNetObject* net);
  // Invalidates the dot's area when it is shown and JUNCTION is on.
  void RefreshExtent();
  // The reporter the record reader sends its diagnostics to (null: none);
  // answers the previous one.
  static class CDiagReporter* SetReporter(class CDiagReporter* reporter);

  CJunctionEnd& End(int index) { return index ? m_end1 : m_end0; }
  int IsDotHidden() const { return m_dotHidden; }
  void SetDotHidden(int hidden) { m_dotHidden = hidden; }

  // ---- overrides ----
  int AttachToPage(CSchPage* page, int undo) override;
  int DetachFromPage(CSchPage* page, int undo) override;
  CSchObject* Clone() override;
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  void GetBounds(CSchRect* out) override;
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
  int Write(CManagedFile* file) override;
  int RelinkToEditCopies(CSchPage* page) override;
  void* AddToPageList(CSchPage* page) override;
  int CanCommit(CSchPage* page) override;

 private:
  int m_dotHidden;
  CJunctionEnd m_end0;
  CJunctionEnd m_end1;
};
