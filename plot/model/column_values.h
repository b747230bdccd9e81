// The values of one data column in memory, in a block that traces may show
// as their own values without a copy as large: a block lent out stays alive
// and unchanged for as long as a borrower holds it, whatever the column
// does meanwhile (it is read again, grown by a live step, released with its
// section). A write to a lent block first gives the column a block of its
// own, so the borrowers keep seeing what they were lent.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class ColumnValues {
 public:
  using value_type = double;
  using const_iterator = const double*;
  using iterator = const double*;

  ColumnValues() = default;
  ColumnValues(std::initializer_list<double> values) { Replace(std::vector<double>(values)); }
  ColumnValues(std::vector<double> values) { Replace(std::move(values)); }  // NOLINT: a vector is a column's values
  // A copy has a block of its own.
  ColumnValues(const ColumnValues& other) { Replace(other.Vector()); }
  ColumnValues(ColumnValues&& other) noexcept
      : block_(std::move(other.block_)), lentEnd_(std::exchange(other.lentEnd_, 0)) {}
  ColumnValues& operator=(const ColumnValues& other) {
    if (this != &other) Replace(other.Vector());
    return *this;
  }
  ColumnValues& operator=(ColumnValues&& other) noexcept {
    block_ = std::move(other.block_);
    lentEnd_ = std::exchange(other.lentEnd_, 0);
    return *this;
  }
  ColumnValues& operator=(std::vector<double> values) {
    Replace(std::move(values));
    return *this;
  }
  ColumnValues& operator=(std::initializer_list<double> values) { return *this = std::vector<double>(values); }

  const std::vector<double>& Vector() const { return block_ ? *block_ : Empty(); }
  operator const std::vector<double>&() const { return Vector(); }  // NOLINT: read as the vector it is

  const double* data() const { return Vector().data(); }
  std::size_t size() const { return Vector().size(); }
  std::size_t capacity() const { return Vector().capacity(); }
  bool empty() const { return size() == 0; }
  const double& operator[](std::size_t i) const { return Vector()[i]; }
  const double& front() const { return Vector().front(); }
  const double& back() const { return Vector().back(); }
  const double* begin() const { return data(); }
  const double* end() const { return data() + size(); }

  // The block, for a borrower to hold while it shows the values it has now
  // (null when there are none).
  std::shared_ptr<const std::vector<double>> Lend() const {
    if (block_ && block_->size() > lentEnd_) lentEnd_ = block_->size();
    return block_;
  }
  bool Lent() const { return block_ && block_.use_count() > 1; }

  // The values for writing anywhere: copied first into a block of the
  // column's own when the block is lent.
  std::vector<double>& Mine() {
    if (!block_) {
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
    if (block_ && block_.use_count() > 1 && from < lentEnd_) Mine();
    return Tail().data() + from;
  }
  // The values for growing within the capacity and writing past the
  // present size only, which no borrower sees: the lent block serves
  // as it is. A change that would move or overwrite the present values
  // goes through Mine() or Replace().
  std::vector<double>& Tail() {
    if (!block_) block_ = std::make_shared<std::vector<double>>();
    return *block_;
  }
  // Other values instead; a lent block stays with its borrowers.
  void Replace(std::vector<double> values) {
    block_ = std::make_shared<std::vector<double>>(std::move(values));
    lentEnd_ = 0;
  }

  void push_back(double v) { Mine().push_back(v); }
  void resize(std::size_t n) { Mine().resize(n); }
  void resize(std::size_t n, double v) { Mine().resize(n, v); }
  void assign(std::size_t n, double v) { Replace(std::vector<double>(n, v)); }
  void clear() {
    block_.reset();
    lentEnd_ = 0;
  }

  friend bool operator==(const ColumnValues& a, const ColumnValues& b) { return a.Vector() == b.Vector(); }
  friend bool operator==(const ColumnValues& a, const std::vector<double>& b) { return a.Vector() == b; }

 private:
  static const std::vector<double>& Empty() {
    static const std::vector<double> none;
    return none;
  }
  std::shared_ptr<std::vector<double>> block_;
  mutable std::size_t lentEnd_ = 0;  // values [0, lentEnd_) of the block have been lent
};
