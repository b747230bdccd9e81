// The stack machine of digital trace programs and its logic tables.
#include "plot/model/digital_program.h"

#include <algorithm>
#include <cassert>

namespace {

// Rows: left operand, columns: right operand, both 0 1 X R F.
constexpr std::int32_t kAndTable[5][5] = {
    {0, 0, 0, 0, 0},
    {0, 1, 2, 3, 4},
    {0, 2, 2, 2, 4},
    {0, 3, 2, 3, 2},
    {0, 4, 4, 2, 4},
};
constexpr std::int32_t kOrTable[5][5] = {
    {0, 1, 2, 3, 4},
    {1, 1, 1, 1, 1},
    {2, 1, 2, 2, 2},
    {3, 1, 2, 3, 2},
    {4, 1, 2, 2, 4},
};
constexpr std::int32_t kXorTable[5][5] = {
    {0, 1, 2, 3, 4},
    {1, 0, 2, 4, 3},
    {2, 2, 2, 2, 2},
    {3, 4, 2, 2, 2},
    {4, 3, 2, 2, 2},
};
// NOT by state 0 1 X R F Z (6 and 7 do not occur; read as X).
constexpr std::int32_t kNotTable[8] = {1, 0, 2, 4, 3, 2, 2, 2};

// The table index of a state: Z (and the states that do not occur) read as X.
int TableIndex(std::int32_t state) {
  const std::int32_t s = state & 7;
  return s <= kStateF ? s : kStateX;
}

std::int32_t Lookup(const std::int32_t (&table)[5][5], std::int32_t left, std::int32_t right) {
  return table[TableIndex(left)][TableIndex(right)] | ((left | right) & kStateErrorFlag);
}

std::uint32_t WidthMask(int width) { return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u); }

DigitalBus AsBus(const DigitalValue& v) {
  if (v.isBus) return v.bus;
  DigitalBus b{1, 0, 0, 0};
  DigitalBusSetBit(&b, 0, v.state & 7);
  return b;
}

DigitalValue Single(std::int32_t state) { return DigitalValue{false, state, DigitalBus{0, 0, 0, 0}}; }
DigitalValue Bus(const DigitalBus& bus) { return DigitalValue{true, 0, bus}; }

DigitalValue Logic(std::int32_t word, const DigitalValue& a, const DigitalValue& b) {
  const auto& table = word == kWordAnd ? kAndTable : word == kWordOr ? kOrTable : kXorTable;
  if (!a.isBus && !b.isBus) return Single(Lookup(table, a.state, b.state));
  const DigitalBus x = AsBus(a), y = AsBus(b);
  DigitalBus r{std::max({x.width, y.width, 1}), 0, 0, 0};
  for (int i = 0; i < r.width; ++i) {
    const std::int32_t left = i < x.width ? DigitalBusBit(x, i) : kState0;
    const std::int32_t right = i < y.width ? DigitalBusBit(y, i) : kState0;
    DigitalBusSetBit(&r, i, Lookup(table, left, right) & 7);
  }
  return Bus(r);
}

DigitalValue Not(const DigitalValue& a) {
  if (!a.isBus) return Single(kNotTable[a.state & 7] | (a.state & kStateErrorFlag));
  DigitalBus r = a.bus;
  r.level = ~r.level & ~r.xOrZ & WidthMask(r.width);
  return Bus(r);
}

std::uint32_t Combine(std::int32_t word, std::uint32_t a, std::uint32_t b) {
  switch (word) {
    case kWordAdd: return a + b;
    case kWordSubtract: return a - b;
    case kWordMultiply: return a * b;
    default:
      if (a == 0) return 0;
      return b == 0 ? 0xFFFFFFFFu : a / b;
  }
}

DigitalValue Arithmetic(std::int32_t word, const DigitalValue& a, const DigitalValue& b) {
  const DigitalBus x = AsBus(a), y = AsBus(b);
  int width = std::max({x.width, y.width, 1});
  if ((x.nonBinary & WidthMask(x.width)) || (y.nonBinary & WidthMask(y.width))) {
    const std::uint32_t all = WidthMask(width);
    return Bus(DigitalBus{width, all, all, 0});
  }
  const std::uint32_t r = Combine(word, x.level & WidthMask(x.width), y.level & WidthMask(y.width));
  while (width < kMaxBusWidth && (r & ~WidthMask(width)) != 0) ++width;
  return Bus(DigitalBus{width, 0, 0, r});
}

// Stack words a value of this kind takes: a state one; a bus its plane
// triples and the width marker.
int ValueWords(bool bus, int width) { return bus ? (width > 16 ? 7 : 4) : 1; }

}  // namespace

std::int32_t DigitalAnd(std::int32_t left, std::int32_t right) { return Lookup(kAndTable, left, right); }
std::int32_t DigitalOr(std::int32_t left, std::int32_t right) { return Lookup(kOrTable, left, right); }
std::int32_t DigitalXor(std::int32_t left, std::int32_t right) { return Lookup(kXorTable, left, right); }
std::int32_t DigitalNot(std::int32_t state) { return Not(Single(state)).state; }

std::int32_t DigitalBusBit(const DigitalBus& bus, int bit) {
  const std::uint32_t m = 1u << bit;
  if (bus.xOrZ & m) return (bus.level & m) && (bus.nonBinary & m) ? kStateZ : kStateX;
  if (bus.nonBinary & m) return (bus.level & m) ? kStateR : kStateF;
  return (bus.level & m) ? kState1 : kState0;
}

void DigitalBusSetBit(DigitalBus* bus, int bit, std::int32_t state) {
  const std::uint32_t m = 1u << bit;
  bus->nonBinary &= ~m;
  bus->xOrZ &= ~m;
  bus->level &= ~m;
  switch (state & 7) {
    case kState0: break;
    case kState1: bus->level |= m; break;
    case kStateR: bus->nonBinary |= m; bus->level |= m; break;
    case kStateF: bus->nonBinary |= m; break;
    case kStateZ: bus->nonBinary |= m; bus->xOrZ |= m; bus->level |= m; break;
    default: bus->nonBinary |= m; bus->xOrZ |= m; break;
  }
}

int DigitalBusKind(const DigitalBus& bus) {
  const std::uint32_t all = WidthMask(bus.width);
  if ((bus.xOrZ & all) == all && (bus.level & all) == all) return kStateZ;
  if (bus.nonBinary & all) return kStateX;
  return kState0;
}

DigitalValue DigitalProgramRun(const std::int32_t* program, const std::int32_t* sourceStates) {
  DigitalValue stack[kDigitalStackWords];
  int top = 0;
  auto push = [&](const DigitalValue& v) {
    assert(top < kDigitalStackWords);
    stack[top++] = v;
  };
  for (const std::int32_t* w = program; *w != kWordEnd; ++w) {
    const std::int32_t word = *w;
    if (word >= 0) {
      push(Single(sourceStates[word]));
    } else if (word >= kWordState0 && word <= kWordState0 + kStateZ) {
      push(Single(word - kWordState0));
    } else if (word == kWordBusConstant) {
      const int width = *++w;
      std::uint32_t value = 0;
      if (width > 16) value = static_cast<std::uint32_t>(*++w) << 16;
      value |= static_cast<std::uint32_t>(*++w) & 0xFFFFu;
      push(Bus(DigitalBus{width, 0, 0, value & WidthMask(width)}));
    } else if (word == kWordMakeBus) {
      const int n = *++w;
      assert(n >= 1 && n <= kMaxBusWidth && top >= n);
      DigitalBus b{n, 0, 0, 0};
      for (int bit = 0; bit < n; ++bit) {
        const DigitalValue member = stack[--top];
        DigitalBusSetBit(&b, bit, member.isBus ? DigitalBusBit(member.bus, 0) : member.state);
      }
      push(Bus(b));
    } else if (word == kWordNot) {
      assert(top >= 1);
      stack[top - 1] = Not(stack[top - 1]);
    } else {
      assert(top >= 2);
      const DigitalValue right = stack[--top];
      const DigitalValue left = stack[--top];
      if (word == kWordAnd || word == kWordOr || word == kWordXor)
        push(Logic(word, left, right));
      else
        push(Arithmetic(word, left, right));
    }
  }
  assert(top == 1);
  return stack[0];
}

int DigitalProgramEvaluate(const std::int32_t* program, const std::int32_t* sourceStates, std::int32_t* state,
                           DigitalBus* bus) {
  const DigitalValue v = DigitalProgramRun(program, sourceStates);
  if (!v.isBus) {
    *state = v.state;
    return 1;
  }
  *bus = v.bus;
  return v.bus.width;
}

int DigitalWordOperands(const std::int32_t* word) {
  if (*word == kWordBusConstant) return word[1] > 16 ? 3 : 2;
  return *word == kWordMakeBus ? 1 : 0;
}

int DigitalProgramStackWords(const std::int32_t* program) {
  // Each entry: whether a bus, and its largest width.
  struct Slot {
    bool bus;
    int width;
  };
  Slot stack[kDigitalProgramWords];
  int top = 0, words = 0, most = 0;
  auto push = [&](bool bus, int width) -> bool {
    if (top >= kDigitalProgramWords) return false;
    stack[top++] = Slot{bus, width};
    words += ValueWords(bus, width);
    most = std::max(most, words);
    return true;
  };
  auto pop = [&]() {
    --top;
    words -= ValueWords(stack[top].bus, stack[top].width);
    return stack[top];
  };
  for (const std::int32_t* w = program; *w != kWordEnd; ++w) {
    const std::int32_t word = *w;
    bool ok = true;
    if (word >= 0 || (word >= kWordState0 && word <= kWordState0 + kStateZ)) {
      ok = push(false, 1);
    } else if (word == kWordBusConstant) {
      const int width = *++w;
      if (width < 1 || width > kMaxBusWidth) return -1;
      if (width > 16) ++w;
      ++w;
      ok = push(true, width);
    } else if (word == kWordMakeBus) {
      const int n = *++w;
      if (n < 1 || n > kMaxBusWidth || top < n) return -1;
      for (int i = 0; i < n; ++i)
        if (pop().bus) return -1;
      ok = push(true, n);
    } else if (word == kWordNot) {
      if (top < 1) return -1;
      const Slot s = pop();
      ok = push(s.bus, s.width);
    } else if (word == kWordAnd || word == kWordOr || word == kWordXor || (word <= kWordAdd && word >= kWordDivide)) {
      if (top < 2) return -1;
      const Slot b = pop(), a = pop();
      const bool arithmetic = word <= kWordAdd && word >= kWordDivide;
      const bool bus = arithmetic || a.bus || b.bus;
      ok = push(bus, arithmetic ? kMaxBusWidth : std::max(a.width, b.width));
    } else {
      return -1;
    }
    if (!ok) return -1;
  }
  return top == 1 ? most : -1;
}
