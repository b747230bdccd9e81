// The uniform digital values of the value lists.
#include "tivak/model/fill_choices.h"

#include <strings.h>

#include "common/appenv.h"
#include "tivak/model/bus_value.h"

namespace {

constexpr const char* kKeywords[] = {"invalid", "0", "All1", "AllR", "AllF", "AllX", "AllZ"};
constexpr unsigned kBitLabels[] = {8251, 8240, 8246, 8247, 8248, 8249, 8250};
constexpr unsigned kBusLabels[] = {8251, 8240, 8241, 8242, 8243, 8244, 8245};
constexpr std::uint8_t kStates[] = {BIT_0, BIT_0, BIT_1, BIT_R, BIT_F, BIT_X, BIT_Z};

int Slot(std::int32_t value) { return (value >= 1 && value <= 6) ? value : 0; }

}  // namespace

const char* FillChoice::keyword() const { return kKeywords[Slot(value)]; }

int FillChoice::first() const { return 1; }

int FillChoice::index() const { return isValid() ? value - first() : 0; }

bool FillChoice::isValid() const { return first() <= value && value < first() + count(); }

int FillChoice::count() const { return 6; }

int FillChoice::setByKeyword(const char* text) {
  for (value = first(); isValid(); ++value)
    if (strcasecmp(text, keyword()) == 0) return 0;
  value = 0;
  return 0;
}

int FillChoice::setByIndex(int index) {
  value = index + first();
  return validate();
}

int FillChoice::setByLabel(const char* text) {
  for (value = first(); isValid(); ++value) {
    char label[100];
    AppLoadText(labelId(), label, sizeof label);
    if (strcasecmp(text, label) == 0) return 0;
  }
  value = 0;
  return 0;
}

int FillChoice::next() {
  if (!isValid()) return 0;
  ++value;
  return validate();
}

int FillChoice::validate() {
  if (isValid()) return 1;
  value = 0;
  return 0;
}

unsigned BitFillChoice::labelId() const { return kBitLabels[Slot(value)]; }

unsigned BusFillChoice::labelId() const { return kBusLabels[Slot(value)]; }

void fillChoiceFromClass(FillChoice* choice, int cls) {
  switch (cls) {
    case 0: choice->value = 1; break;
    case 7: choice->value = 2; break;
    case 3: choice->value = 3; break;
    case 4: choice->value = 4; break;
    case 2: choice->value = 5; break;
    case 5: choice->value = 6; break;
    default: choice->value = 0; break;
  }
}

std::uint8_t fillChoiceState(const FillChoice& choice) { return kStates[Slot(choice.value)]; }
