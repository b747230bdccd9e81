// The object lists of a page and the walks over them that see only what the
// page's current edit level shows.
//
// Undo works by versions: a list also holds versions superseded by a newer
// copy (0x40), variant copies (0x80) and objects stamped above the page's
// edit level (undone, kept for redo). A list that belongs to a page hides
// those; a list without an owner page is walked whole.
#pragma once

#include "common/ptrlist.h"

class CSchObject;
class CSchPage;

class CPageObjList : public CPtrDList {
 public:
  explicit CPageObjList(CSchPage* owner = nullptr) : m_owner(owner) {}
  // Frees the nodes, never the objects.
  virtual ~CPageObjList();
  CPageObjList(const CPageObjList&) = delete;
  CPageObjList& operator=(const CPageObjList&) = delete;

  // 1 when every visible object passes its own validity test and no object
  // is listed twice (all entries compared, visible or not); else 0.
  virtual int AllAgree(int query);

  CSchPage* GetOwner() const { return m_owner; }
  void SetOwner(CSchPage* owner) { m_owner = owner; }

  // Whether object is seen by a walk of this list.
  bool IsVisible(const CSchObject* object, bool skipVariants) const;

  // Walks that always leave out variant copies. FirstVisible puts the
  // cursor on the head; both answer the object found (the cursor then on its
  // node) or null.
  CSchObject* FirstVisible(CPtrDListNode** cursor) const;
  CSchObject* NextVisible(CPtrDListNode** cursor) const;
  // The number of visible objects; without an owner page every entry.
  int CountVisible() const;

 private:
  CSchPage* m_owner;
};

// A cursor over a page list that sees what the list's owner page shows,
// variant copies included unless skipVariants. Without an owner page every
// neighbour is answered.
class CObjFilterIter {
 public:
  explicit CObjFilterIter(CPageObjList* list, int skipVariants = 1);
  virtual ~CObjFilterIter() = default;

  CSchObject* First();
  CSchObject* Last();
  // The cursor's object when visible, else the next visible one.
  CSchObject* Current();
  CSchObject* Next();
  CSchObject* Prev();

 private:
  CSchObject* Forward();
  CSchObject* Backward();

  CPageObjList* m_list;
  CPtrDListNode* m_node = nullptr;
  bool m_skipVariants;
};

// The first object of list that the page shows whose own name (its name
// answer for index -1) equals name without regard to case; null for a
// null name or no match.
CSchObject* FindNamedObject(CPageObjList* list, const char* name);
