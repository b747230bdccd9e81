// The values of one data column in memory, in a block that traces may show
// as their own values without a copy as large: a block lent out stays alive
// and unchanged for as long as a borrower holds it, whatever the column
// does meanwhile (it is read again, grown by a live step, released with its
// section). A write to a lent block first gives the column a block of its
// own, so the borrowers keep seeing what they were lent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class ColumnValues {
 public:
  // Reads the values, as doubles, whichever way they are held.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = const double*;
    using reference = double;
    const_iterator() = default;
    const_iterator(const ColumnValues* c, std::size_t i) : c_(c), i_(static_cast<difference_type>(i)) {}
    double operator*() const { return (*c_)[static_cast<std::size_t>(i_)]; }
    double operator[](difference_type n) const { return (*c_)[static_cast<std::size_t>(i_ + n)]; }
    const_iterator& operator++() { ++i_; return *this; }
    const_iterator operator++(int) { const_iterator t = *this; ++i_; return t; }
    const_iterator& operator--() { --i_; return *this; }
    const_iterator operator--(int) { const_iterator t = *this; --i_; return t; }
    const_iterator& operator+=(difference_type n) { i_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { i_ -= n; return *this; }
    friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
    friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
    friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.i_ - b.i_; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.i_ != b.i_; }
    friend bool operator<(const const_iterator& a, const const_iterator& b) { return a.i_ < b.i_; }
    friend bool operator>(const const_iterator& a, const const_iterator& b) { return a.i_ > b.i_; }
    friend bool operator<=(const const_iterator& a, const const_iterator& b) { return a.i_ <= b.i_; }
    friend bool operator>=(const const_iterator& a, const const_iterator& b) { return a.i_ >= b.i_; }

   private:
    const ColumnValues* c_ = nullptr;
    difference_type i_ = 0;
  };
  using value_type = double;
  using iterator = const_iterator;

  ColumnValues() = default;
  ColumnValues(std::initializer_list<double> values) { Replace(std::vector<double>(values)); }
  ColumnValues(std::vector<double> values) { Replace(std::move(values)); }  // NOLINT: a vector is a column's values
  // A copy has a block of its own.
  ColumnValues(const ColumnValues& other) { CopyFrom(other); }
  ColumnValues(ColumnValues&& other) noexcept
      : block_(std::move(other.block_)), narrow_(std::move(other.narrow_)),
        lentEnd_(std::exchange(other.lentEnd_, 0)) {}
  ColumnValues& operator=(const ColumnValues& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  ColumnValues& operator=(ColumnValues&& other) noexcept {
    block_ = std::move(other.block_);
    narrow_ = std::move(other.narrow_);
    lentEnd_ = std::exchange(other.lentEnd_, 0);
    return *this;
  }
  ColumnValues& operator=(std::vector<double> values) {
    Replace(std::move(values));
    return *this;
  }
  ColumnValues& operator=(std::initializer_list<double> values) { return *this = std::vector<double>(values); }

  // Whether the values are held as floats.
  bool Narrow() const { return narrow_ != nullptr; }
  // The values held as doubles (none while they are held as floats).
  const std::vector<double>& Vector() const { return block_ ? *block_ : Empty(); }
  // The values held as floats, or null.
  const float* NarrowData() const { return narrow_ ? narrow_->data() : nullptr; }

  // Held as doubles only (null otherwise, as for no values).
  const double* data() const { return block_ ? block_->data() : nullptr; }
  std::size_t size() const { return block_ ? block_->size() : narrow_ ? narrow_->size() : 0; }
  std::size_t capacity() const { return block_ ? block_->capacity() : size(); }
  bool empty() const { return size() == 0; }
  double operator[](std::size_t i) const { return block_ ? (*block_)[i] : static_cast<double>((*narrow_)[i]); }
  double front() const { return (*this)[0]; }
  double back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  // The block, for a borrower to hold while it shows the values it has now
  // (null when there are none, or they are held as floats).
  std::shared_ptr<const std::vector<double>> Lend() const {
    if (block_ && block_->size() > lentEnd_) lentEnd_ = block_->size();
    return block_;
  }
  // The floats, for a borrower to hold while it shows them (null while the
  // values are held as doubles). Floats are never written in place.
  std::shared_ptr<const std::vector<float>> LendNarrow() const { return narrow_; }
  bool Lent() const { return block_ && block_.use_count() > 1; }

  // The values as doubles for writing anywhere: copied first into a block
  // of the column's own when the block is lent.
  std::vector<double>& Mine() {
    if (narrow_) {
      block_ = std::make_shared<std::vector<double>>(narrow_->begin(), narrow_->end());
      narrow_.reset();
      lentEnd_ = 0;
    } else if (!block_) {
      block_ = std::make_shared<std::vector<double>>();
    } else if (block_.use_count() > 1) {
      block_ = std::make_shared<std::vector<double>>(*block_);
      lentEnd_ = 0;
    }
    return *block_;
  }
  // Where values from index from on are written: in the block as it is
  // when no borrower was lent them, else in a block of the column's own.
  double* WriteFrom(std::size_t from) {
    if (narrow_ || (block_ && block_.use_count() > 1 && from < lentEnd_)) Mine();
    return Tail().data() + from;
  }
  // The values for growing within the capacity and writing past the
  // present size only, which no borrower sees: the lent block serves
  // as it is. A change that would move or overwrite the present values
  // goes through Mine() or Replace().
  std::vector<double>& Tail() {
    if (narrow_ || !block_) return Mine();
    return *block_;
  }
  // Other values instead; a lent block stays with its borrowers.
  void Replace(std::vector<double> values) {
    block_ = std::make_shared<std::vector<double>>(std::move(values));
    narrow_.reset();
    lentEnd_ = 0;
  }
  // The values held as floats when every one of them reads back as the
  // same double, bit for bit: true then.
  bool MakeNarrow() {
    if (!block_ || narrow_) return narrow_ != nullptr;
    const std::vector<double>& wide = *block_;
    auto narrow = std::make_shared<std::vector<float>>(wide.size());
    if (!NarrowInto(wide.data(), wide.size(), narrow->data())) return false;
    narrow_ = std::move(narrow);
    block_.reset();
    lentEnd_ = 0;
    return true;
  }
  // Values held as these floats from now on.
  void ReplaceNarrow(std::vector<float> values) {
    narrow_ = std::make_shared<std::vector<float>>(std::move(values));
    block_.reset();
    lentEnd_ = 0;
  }
  // from[0..n) as floats into to: true when every one reads back as the
  // same double, bit for bit (to is then all of them; else it is partly
  // written).
  static bool NarrowInto(const double* from, std::size_t n, float* to) {
    // In runs without a branch per value; the first run with a value that
    // does not read back the same stops it.
    constexpr std::size_t kRun = 4096;
    for (std::size_t at = 0; at < n; at += kRun) {
      const std::size_t end = at + kRun < n ? at + kRun : n;
      std::uint64_t differs = 0;
      for (std::size_t i = at; i < end; ++i) {
        const float f = static_cast<float>(from[i]);
        const double back = static_cast<double>(f);
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, &back, sizeof a);
        std::memcpy(&b, &from[i], sizeof b);
        differs |= a ^ b;
        to[i] = f;
      }
      if (differs != 0) return false;
    }
    return true;
  }

  void push_back(double v) { Mine().push_back(v); }
  void resize(std::size_t n) { Mine().resize(n); }
  void resize(std::size_t n, double v) { Mine().resize(n, v); }
  void assign(std::size_t n, double v) { Replace(std::vector<double>(n, v)); }
  void clear() {
    block_.reset();
    narrow_.reset();
    lentEnd_ = 0;
  }

  friend bool operator==(const ColumnValues& a, const ColumnValues& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }
  friend bool operator==(const ColumnValues& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }

 private:
  static const std::vector<double>& Empty() {
    static const std::vector<double> none;
    return none;
  }
  void CopyFrom(const ColumnValues& other) {
    if (other.narrow_) {
      narrow_ = std::make_shared<std::vector<float>>(*other.narrow_);
      block_.reset();
      lentEnd_ = 0;
    } else {
      Replace(other.Vector());
    }
  }
  std::shared_ptr<std::vector<double>> block_;
  std::shared_ptr<std::vector<float>> narrow_;  // instead of block_ while held as floats
  mutable std::size_t lentEnd_ = 0;  // values [0, lentEnd_) of the block have been lent
};
