// The edit scope that every command changing a page opens around its work.
// Objects are never changed in place: the command asks each object for its
// edit version (CSchObject::BeginEdit), which the page stamps with a new
// edit level; undo and redo then only move the page's level.
//
// Usage: open a scope on the page, call BeginLevel when the command knows it
// will change something (or let the first edit copy start the level), make
// the change, call Accept when it succeeded and let the scope close. A
// scope closed without Accept cancels the edit: everything it made is
// withdrawn and the level steps back.
//
// Scopes may nest (a command calling another): only the outermost scope
// accepts or cancels; inner ones only count.
#pragma once

#include <cstdint>

#include "schematic/objects/geometry.h"

class CPtrDList;
class CSchObject;
class CSchPage;

// A wire or bus end dragged by the editing tools, as the committed drag
// hands it to the page (CSchPage::MakeNetEndSegment). The tools' drag
// records implement it.
class CDraggedNetEnd {
 public:
  virtual ~CDraggedNetEnd() = default;
  // Whether the drag left a segment to make.
  virtual bool HasSegmentToMake() const = 0;
  // A line of a wire or bus; otherwise the item's owner object connects it.
  virtual bool IsNetLine() const = 0;
  // The owner connects the dragged item on page into list.
  virtual void ConnectThroughOwner(CSchPage* page, CPtrDList* list) = 0;
  virtual CSchPoint FirstPoint() const = 0;
  virtual CSchPoint SecondPoint() const = 0;
  // The line belongs to a bus, and the label it carries (null: none).
  virtual bool BelongsToBus() const = 0;
  virtual const char* LabelText() const = 0;
};

class CPageEditScope {
 public:
  enum : std::uint32_t { ACCEPTED = 1, CLOSED = 2 };

  // page may be null (the scope then does nothing).
  explicit CPageEditScope(CSchPage* page);
  ~CPageEditScope();
  CPageEditScope(const CPageEditScope&) = delete;
  CPageEditScope& operator=(const CPageEditScope&) = delete;

  // Starts the new level once: drops the redo history and raises the level.
  void BeginLevel();
  // Marks the edit successful; Close then keeps it.
  void Accept() { m_state |= ACCEPTED; }
  // Keeps (accepted) or cancels the edit; nothing the second time.
  void Close();
  std::uint32_t GetState() const { return m_state; }

 private:
  friend class CSchPage;
  // The page is being destroyed: the scope lets go of it unclosed.
  void PageGone() { m_page = nullptr; }

  CSchPage* m_page;
  std::uint32_t m_state = 0;
};
