// The framework's collections: doubly linked lists walked by POSITION
// (CPtrList, CObList, CStringList), growable arrays (CPtrArray,
// CStringArray) and maps with string keys (CMapStringToPtr,
// CMapStringToString). Lists and arrays own only what they hold by value:
// pointer lists never delete what their elements point at.
#pragma once

#include <cassert>
#include <map>
#include <vector>

#include "platform/framework/cstring.h"
#include "platform/framework/object.h"
#include "platform/kernel/wintypes.h"

struct KstvListPosition;
using POSITION = KstvListPosition*;

namespace kstv::framework {

// The one list behind the list classes: nodes stay where they are while
// others come and go, so a POSITION stays valid until its own node is removed.
template <class T>
class LinkedList {
  struct Node {
    Node* next;
    Node* prev;
    T data;
  };
  static Node* N(POSITION p) { return reinterpret_cast<Node*>(p); }
  static POSITION P(Node* n) { return reinterpret_cast<POSITION>(n); }

 public:
  LinkedList() = default;
  LinkedList(const LinkedList&) = delete;
  LinkedList& operator=(const LinkedList&) = delete;
  ~LinkedList() { RemoveAll(); }

  int GetCount() const { return count_; }
  int GetSize() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  T& GetHead() { assert(head_); return head_->data; }
  const T& GetHead() const { assert(head_); return head_->data; }
  T& GetTail() { assert(tail_); return tail_->data; }
  const T& GetTail() const { assert(tail_); return tail_->data; }
  POSITION GetHeadPosition() const { return P(head_); }
  POSITION GetTailPosition() const { return P(tail_); }
  // The element at pos; pos moves to the next (previous) one, null past the end.
  T& GetNext(POSITION& pos) const { Node* n = N(pos); assert(n); pos = P(n->next); return n->data; }
  T& GetPrev(POSITION& pos) const { Node* n = N(pos); assert(n); pos = P(n->prev); return n->data; }
  T& GetAt(POSITION pos) const { assert(pos); return N(pos)->data; }
  void SetAt(POSITION pos, const T& v) { assert(pos); N(pos)->data = v; }

  POSITION AddHead(const T& v) { return InsertBefore(P(head_), v); }
  POSITION AddTail(const T& v) { return InsertAfter(P(tail_), v); }
  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION pos, const T& v) {
    Node* at = N(pos);
    if (!at) at = head_;
    Node* n = new Node{at, at ? at->prev : nullptr, v};
    Link(n);
    return P(n);
  }
  POSITION InsertAfter(POSITION pos, const T& v) {
    Node* at = N(pos);
    if (!at) at = tail_;
    Node* n = new Node{at ? at->next : nullptr, at, v};
    Link(n);
    return P(n);
  }
  T RemoveHead() { assert(head_); T v = head_->data; RemoveAt(P(head_)); return v; }
  T RemoveTail() { assert(tail_); T v = tail_->data; RemoveAt(P(tail_)); return v; }
  void RemoveAt(POSITION pos) {
    Node* n = N(pos);
    assert(n);
    (n->prev ? n->prev->next : head_) = n->next;
    (n->next ? n->next->prev : tail_) = n->prev;
    delete n;
    --count_;
  }
  void RemoveAll() {
    while (head_) RemoveAt(P(head_));
  }
  // The position of the first element equal to v from after start (null: the head), or null.
  POSITION Find(const T& v, POSITION startAfter = nullptr) const {
    for (Node* n = startAfter ? N(startAfter)->next : head_; n; n = n->next)
      if (n->data == v) return P(n);
    return nullptr;
  }
  // The position of the index-th element (from 0), or null.
  POSITION FindIndex(int index) const {
    if (index < 0) return nullptr;
    Node* n = head_;
    while (n && index--) n = n->next;
    return P(n);
  }

 private:
  void Link(Node* n) {
    (n->prev ? n->prev->next : head_) = n;
    (n->next ? n->next->prev : tail_) = n;
    ++count_;
  }
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;
};

// A growable array with bounds checked by assertion.
template <class T>
class GrowArray {
 public:
  int GetSize() const { return static_cast<int>(v_.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return v_.empty(); }
  void SetSize(int n) { assert(n >= 0); v_.resize(static_cast<size_t>(n)); }
  const T& GetAt(int i) const { return v_.at(static_cast<size_t>(i)); }
  T& ElementAt(int i) { return v_.at(static_cast<size_t>(i)); }
  void SetAt(int i, const T& x) { ElementAt(i) = x; }
  // Grows the array when i is past its end.
  void SetAtGrow(int i, const T& x) {
    assert(i >= 0);
    if (i >= GetSize()) SetSize(i + 1);
    ElementAt(i) = x;
  }
  T& operator[](int i) { return ElementAt(i); }
  const T& operator[](int i) const { return GetAt(i); }
  int Add(const T& x) { v_.push_back(x); return GetSize() - 1; }
  void InsertAt(int i, const T& x, int count = 1) {
    assert(i >= 0);
    if (i > GetSize()) SetSize(i);
    v_.insert(v_.begin() + i, static_cast<size_t>(count), x);
  }
  void RemoveAt(int i, int count = 1) {
    assert(i >= 0 && count >= 0 && i + count <= GetSize());
    v_.erase(v_.begin() + i, v_.begin() + i + count);
  }
  void RemoveAll() { v_.clear(); }

 private:
  std::vector<T> v_;
};

// Keys compared as the class library's string maps do: exactly (letter case counts).
template <class V>
class StringMap {
 public:
  int GetCount() const { return static_cast<int>(m_.size()); }
  bool IsEmpty() const { return m_.empty(); }
  bool Lookup(const char* key, V& value) const {
    auto it = m_.find(key);
    if (it == m_.end()) return false;
    value = it->second;
    return true;
  }
  void SetAt(const char* key, const V& value) { m_[key] = value; }
  V& operator[](const char* key) { return m_[key]; }
  bool RemoveKey(const char* key) { return m_.erase(key) > 0; }
  void RemoveAll() { m_.clear(); }
  // Walks the map in key order: pos starts at GetStartPosition, null when done.
  POSITION GetStartPosition() const {
    return m_.empty() ? nullptr : reinterpret_cast<POSITION>(const_cast<Entry*>(&*m_.begin()));
  }
  void GetNextAssoc(POSITION& pos, CString& key, V& value) const {
    assert(pos);
    const Entry* e = reinterpret_cast<const Entry*>(pos);
    key = e->first.c_str();
    value = e->second;
    auto it = m_.find(e->first);
    ++it;
    pos = it == m_.end() ? nullptr : reinterpret_cast<POSITION>(const_cast<Entry*>(&*it));
  }

 private:
  using Entry = std::pair<const std::string, V>;
  std::map<std::string, V> m_;
};

}  // namespace kstv::framework

class CPtrList : public CObject, public kstv::framework::LinkedList<void*> {};
class CObList : public CObject, public kstv::framework::LinkedList<CObject*> {};
class CStringList : public CObject, public kstv::framework::LinkedList<CString> {};
class CPtrArray : public CObject, public kstv::framework::GrowArray<void*> {};
class CObArray : public CObject, public kstv::framework::GrowArray<CObject*> {};
class CStringArray : public CObject, public kstv::framework::GrowArray<CString> {};
class CDWordArray : public CObject, public kstv::framework::GrowArray<DWORD> {};
class CMapStringToPtr : public CObject, public kstv::framework::StringMap<void*> {};
class CMapStringToOb : public CObject, public kstv::framework::StringMap<CObject*> {};
class CMapStringToString : public CObject, public kstv::framework::StringMap<CString> {};
