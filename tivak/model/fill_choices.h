// The six uniform digital values (every bit one state) that the value
// lists offer beside a number: numbered, named by keyword and by label,
// walked in order, and turned into the state that fills a value.
#pragma once

#include <cstdint>

class FillChoice {
 public:
  FillChoice() = default;
  explicit FillChoice(int choice) : value(choice) {}
  virtual ~FillChoice() = default;

  // "0", "All1", "AllR", "AllF", "AllX", "AllZ"; "invalid" for no choice.
  virtual const char* keyword() const;
  virtual int first() const;
  // value - first for a valid choice, else 0.
  virtual int index() const;
  // The string-table id of the choice's label.
  virtual unsigned labelId() const = 0;
  virtual bool isValid() const;
  virtual int count() const;
  // The first choice whose keyword equals text in any letter case, 0 when
  // none does. Answers 0.
  virtual int setByKeyword(const char* text);
  // Answers validate().
  virtual int setByIndex(int index);
  // The first choice whose label equals text in any letter case, 0 when
  // none does. Answers 0.
  virtual int setByLabel(const char* text);
  // The next choice (0 past the last); an invalid choice answers 0 and
  // stays.
  virtual int next();
  // isValid(); an invalid choice becomes 0.
  virtual int validate();

  // 1 to 6 a choice, 0 none.
  std::int32_t value = 0;
};

// The labels of a one-bit value ("1", ...).
class BitFillChoice : public FillChoice {
 public:
  using FillChoice::FillChoice;
  unsigned labelId() const override;
};

// The labels of a value of several bits ("All bits 1", ...).
class BusFillChoice : public FillChoice {
 public:
  using FillChoice::FillChoice;
  unsigned labelId() const override;
};

// The choice of a value's class (busValue::classify): 0 -> 1, 7 -> 2,
// 3 -> 3, 4 -> 4, 2 -> 5, 5 -> 6, any other -> 0.
void fillChoiceFromClass(FillChoice* choice, int cls);
// The state that fills a value for the choice (BIT_0 for 1 and no choice).
std::uint8_t fillChoiceState(const FillChoice& choice);
