// List: the engine's doubly linked list of pointers with a count. A list
// owns its nodes, never the things its pointers point to: deleting a list,
// or a node of it, leaves the items alone. Lists that item queries give out
// are new objects that belong to the caller.
#pragma once

#include <cstddef>
#include <iterator>

template <typename T>
class List {
 public:
  struct Node {
    Node* prev;
    Node* next;
    T item;
  };

  List() { head_.prev = head_.next = &head_; }
  ~List() { makeEmpty(); }
  List(const List&) = delete;
  List& operator=(const List&) = delete;

  int count() const { return count_; }
  bool isEmpty() const { return count_ == 0; }

  // The first and last node, and the node after or before one; null past
  // either end.
  Node* first() const { return at(head_.next); }
  Node* last() const { return at(head_.prev); }
  Node* next(const Node* n) const { return at(n->next); }
  Node* previous(const Node* n) const { return at(n->prev); }

  Node* append(T item) { return link(&head_, item); }
  // Before the node; at the end when it is null.
  Node* insertBefore(Node* before, T item) { return link(before ? before : &head_, item); }
  // Unlinks and frees the node (not its item).
  void remove(Node* n) {
    n->prev->next = n->next;
    n->next->prev = n->prev;
    delete n;
    --count_;
  }
  void makeEmpty() {
    while (head_.next != &head_) remove(head_.next);
  }
  // The first node holding this very pointer, or null.
  Node* find(const T& item) const {
    for (Node* n = first(); n; n = next(n))
      if (n->item == item) return n;
    return nullptr;
  }
  bool contains(const T& item) const { return find(item) != nullptr; }

  // Walks in order: for (T item : list).
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator(const List* list, const Node* n) : list_(list), n_(n) {}
    const T& operator*() const { return n_->item; }
    const_iterator& operator++() {
      n_ = list_->next(n_);
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& o) const { return n_ == o.n_; }
    bool operator!=(const const_iterator& o) const { return n_ != o.n_; }

   private:
    const List* list_;
    const Node* n_;
  };
  const_iterator begin() const { return const_iterator(this, first()); }
  const_iterator end() const { return const_iterator(this, nullptr); }

 private:
  Node* at(Node* n) const { return n == &head_ ? nullptr : n; }
  Node* link(Node* before, T item) {
    Node* n = new Node{before->prev, before, item};
    before->prev->next = n;
    before->prev = n;
    ++count_;
    return n;
  }

  Node head_{};  // the sentinel: its item is never read
  int count_ = 0;
};
