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
  // WriteLine of each attribute; stops at and answers the first failure.
  int WriteAll(PCBItemContext* ctx, CManagedFile* file);
  // Marks the list as one an item keeps: its entries, now and later, are
  // kept attributes (PCBAttribute::MarkKept), and every entry it gains or
  // loses is told to the look-ups.
  void MarkKept();

 private:
  CPtrDList m_items;
  CPtrDListCursor m_cursor;
  bool m_kept = false;
};

// A value an item answers itself comes without the displays its own list
// entry keeps; attr (when it has none) takes a copy of the displays of
// item's entry of attr's key or name, so that giving the value back keeps
// where and how it is shown. 1 when displays were copied.
int TakeListedDisplays(PCBItem* item, PCBAttribute* attr);
