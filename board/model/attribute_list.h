// The attribute list of a board item: the attributes the item keeps
// (user attributes, stored keys, displayed built-in keys), in the order
// they were added. The list owns its attributes; there is no sharing
// between lists, only between versions of an item that point to the same
// list until one of them takes a copy.
#pragma once

#include "common/ptrlist.h"

class CManagedFile;
class PCBAttribute;
class PCBItem;
class PCBItemContext;
class PCBPickFilter;
class PCBPlacement;
class PCBShapeList;
struct PCBItemExtent;
struct PCBPoint;
struct PCBRect;

class PCBAttributeList {
 public:
  PCBAttributeList() = default;
  // Deletes every attribute.
  ~PCBAttributeList();
  PCBAttributeList(const PCBAttributeList&) = delete;
  PCBAttributeList& operator=(const PCBAttributeList&) = delete;

  int Count() const { return m_items.GetCount(); }
  // Walks: First moves to the first attribute, Next to the following one;
  // both answer it, null past the end. Current answers the one the walk
  // stands on.
  PCBAttribute* First();
  PCBAttribute* Next();
  PCBAttribute* Current() const;

  // Appends attr; the list owns it from now on.
  void Append(PCBAttribute* attr);
  // The attribute of key (key > 0), or of that name ignoring case (key 0,
  // compared with each entry's GetName); null when none.
  PCBAttribute* FindByKey(int key) const;
  PCBAttribute* FindByName(const char* name) const;
  // The entry of attr's key, or of its name for a user attribute.
  PCBAttribute* FindLike(const PCBAttribute* attr) const;
  int HasKey(int key) const { return FindByKey(key) != nullptr; }
  int HasName(const char* name) const { return FindByName(name) != nullptr; }

  // Offers attr to the list: an entry of the same key (or, for a user
  // attribute, the same name ignoring case) is deleted; then attr is
  // appended (1, the list owns it), or not stored (2 when an entry was
  // replaced or removed, else 0; the caller keeps attr).
  int AddOrReplace(PCBAttribute* attr);
  // Takes attr out of the list without deleting it; 1 when it was there.
  int Remove(PCBAttribute* attr);
  // Appends a copy of every attribute to target; 0, or -1 when a copy
  // fails (what was copied stays).
  int CopyAllTo(PCBAttributeList* target) const;
  // A new list with a copy of every attribute that has no selected display;
  // null when memory runs out.
  PCBAttributeList* CopyUnselected() const;
  // 1 when some attribute has a selected display.
  int AnySelected() const;
  // Deletes every attribute.
  void DeleteAll();
  // WriteRecord (the "@attribute" line) of each attribute; stops at and
  // answers the first failure.
  int WriteAll(PCBItemContext* ctx, CManagedFile* file);
  // Marks the list as one an item keeps: its entries, now and later, are
  // kept attributes (PCBAttribute::MarkKept), and every entry it gains or
  // loses is told to the look-ups.
  void MarkKept();

 private:
  friend class AttributeIter;
  CPtrDList m_items;
  CPtrDListCursor m_cursor;
  bool m_kept = false;
};

// A walk over an attribute list with a position of its own, so that a
// caller can step through a list while another walk (the list's own) runs,
// with the list's look-ups and offers by position and name.
class AttributeIter {
 public:
  AttributeIter() = default;
  explicit AttributeIter(PCBAttributeList* list) { Attach(list); }

  // Binds the walk to list (may be null), positioned at its head.
  void Attach(PCBAttributeList* list);
  PCBAttributeList* List() const { return m_list; }

  // First, Next and Last move the position and answer the attribute
  // there; null past the end or without a list.
  PCBAttribute* First();
  PCBAttribute* Next();
  PCBAttribute* Last();
  PCBAttribute* Current() const;
  // The attribute at a 0-based index; null for a negative or too large one.
  PCBAttribute* At(int index) const;
  int Count() const;

  // Appends attr (the list owns it) and moves the position to it; nothing
  // without a list or an attribute.
  void Append(PCBAttribute* attr);
  // Deletes every attribute; the position is at the (empty) end.
  void DeleteAll();
  // 1 when an attribute's name (GetName) equals text exactly, case
  // included.
  int HasName(const char* text) const;
  // 1 when an attribute of the list is of attr's key: the same key number
  // when attr has one, else a user name equal ignoring case.
  int Contains(const PCBAttribute* attr) const;
  // Appends a copy of every attribute to other: 0, or -1 without either
  // list or when a copy fails.
  int CopyAllTo(PCBAttributeList* other) const;
  // Offers attr to the list as PCBAttributeList::AddOrReplace does (1
  // appended, 0 or 2 not stored); a replaced attribute the position stood
  // on moves the position to the one after it.
  int Merge(PCBAttribute* attr);

  // A new list with a copy of every attribute; the copies of selected
  // attributes are moved with transform (each one's Duplicate with flag).
  // Null without a list or when a copy fails.
  PCBAttributeList* CopyTransformed(const PCBPlacement* transform, int flag) const;
  // The list with every attribute in its resolved form (UnshareDisplays
  // with shared): the list itself when no attribute changes; else a new
  // list of the resolved attributes and copies of the others. Null without
  // a list or when an attribute cannot be resolved.
  PCBAttributeList* Resolve(bool shared) const;

  // The owner's item operations over its attributes: each walks the whole
  // list from its head and leaves the position where it was.
  //
  // With a filter, 0 when no attribute passes it (CountPassing); then
  // DrawLit on each: 1 when any drew.
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter);
  // Redraw on each: 1 when any drew.
  int Redraw(PCBItemContext* ctx);
  void AddExtent(PCBItemContext* ctx);
  // The nearest of the selected attributes' points (NearestPoint) to
  // *point, offered to ctx's pick; when one takes the pick, its point is
  // written to *point at the end and the answer is 1, else 0.
  int PickNearest(PCBItemContext* ctx, PCBPoint* point);
  // The smallest DistanceToPoint, kPCBNoDistance when none is nearer.
  double Distance(PCBItemContext* ctx, const PCBPoint* point);
  // The number of attributes that answer non-zero.
  int CountPicked(const PCBPickFilter* filter, const PCBRect* rect);
  int CountPassing(PCBItemContext* ctx, const PCBPickFilter* filter);
  int CountStillSelected(PCBItemContext* ctx);
  void AddShapes(PCBShapeList* list, const PCBPlacement* transform);
  void AddSelectedShapes(PCBShapeList* list, const PCBPlacement* transform);
  void SetSelected(int on);
  void ClearPicked();
  void SelectPicked(PCBItemContext* ctx);
  // 1 when an attribute is selected.
  int AnySelected() const;
  // The sum of the attributes' CheckRulesIn.
  int SumCheckRules(PCBItemContext* ctx, PCBItemExtent* record);
  // The first non-zero answer of WriteRecord, or of WriteDisplayOutputs,
  // in list order; 0 when all succeed.
  int WriteRecords(PCBItemContext* ctx, CManagedFile* file);
  int WriteDisplayOutputs(int mode, CManagedFile* file, PCBItemContext* ctx);

 private:
  PCBAttributeList* m_list = nullptr;
  CPtrDListNode* m_at = nullptr;
};

// A value an item answers itself comes without the displays its own list
// entry keeps; attr (when it has none) takes a copy of the displays of
// item's entry of attr's key or name, so that giving the value back keeps
// where and how it is shown. 1 when displays were copied.
int TakeListedDisplays(PCBItem* item, PCBAttribute* attr);
