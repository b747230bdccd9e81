// The digital trace program and the stack machine that runs it: the states
// 0 1 X R F Z with their error flag, bus values as three bit planes, the
// logic tables of AND, OR, XOR and NOT, bus arithmetic, and
// DigitalProgramEvaluate, which turns the current states of a trace's
// source signals into the trace's value at one time.
#pragma once

#include <cstdint>

// Single-bit states, in the order of the text "01XRFZ".
constexpr std::int32_t kState0 = 0;
constexpr std::int32_t kState1 = 1;
constexpr std::int32_t kStateX = 2;
constexpr std::int32_t kStateR = 3;
constexpr std::int32_t kStateF = 4;
constexpr std::int32_t kStateZ = 5;
// Set in a state when it carries an error; operators keep it.
constexpr std::int32_t kStateErrorFlag = 8;

// Program words (non-negative words push source signal n).
enum DigitalProgramWord : std::int32_t {
  kWordEnd = -1,
  kWordAdd = -3,
  kWordSubtract = -4,
  kWordMultiply = -5,
  kWordDivide = -6,
  kWordGroup = -33,          // parser output only: one signal per section, ended by -1
  kWordState0 = -65,         // -65 .. -60 push 0 1 X R F Z
  kWordBusConstant = -66,    // w, [high 16 bits when w > 16], low 16 bits
  kWordMakeBus = -67,        // n: the bus of the n states on top
  kWordOr = -68,
  kWordXor = -69,
  kWordAnd = -70,
  kWordNot = -71,
};

constexpr int kMaxBusWidth = 32;
// Words of the evaluation stack; a program that could need more is refused
// when it is defined.
constexpr int kDigitalStackWords = 135;
// Words of one trace's program, its end word included.
constexpr int kDigitalProgramWords = 133;

// A bus value of width bits: bit i of each plane stands for bit i of the
// bus. nonBinary: X, R, F or Z; xOrZ: X or Z; level: 0/1 for 0 and 1, 1 for
// Z and R, 0 for X and F.
struct DigitalBus {
  std::int32_t width;
  std::uint32_t nonBinary, xOrZ, level;
};

// The result of one run: a single state (isBus false) or a bus.
struct DigitalValue {
  bool isBus;
  std::int32_t state;
  DigitalBus bus;
};

// The two-operand logic tables (operands 0..13, error flag included) and NOT.
std::int32_t DigitalAnd(std::int32_t left, std::int32_t right);
std::int32_t DigitalOr(std::int32_t left, std::int32_t right);
std::int32_t DigitalXor(std::int32_t left, std::int32_t right);
std::int32_t DigitalNot(std::int32_t state);

// Bit i of a bus as a state / a bus of the given bits.
std::int32_t DigitalBusBit(const DigitalBus& bus, int bit);
void DigitalBusSetBit(DigitalBus* bus, int bit, std::int32_t state);
// "Z" (5) when every bit is Z, "X" (2) when any bit is not 0 or 1, else 0.
int DigitalBusKind(const DigitalBus& bus);

// Runs program (words as in DigitalProgramWord, signal words indexing
// sourceStates) once: 1 with *state for a single-bit result, or the width
// with *bus for a bus result. DigitalProgramRun gives the tagged value.
int DigitalProgramEvaluate(const std::int32_t* program, const std::int32_t* sourceStates, std::int32_t* state,
                           DigitalBus* bus);
DigitalValue DigitalProgramRun(const std::int32_t* program, const std::int32_t* sourceStates);

// Operand words that follow the word at word (a bus constant's width and
// value words, a bus's member count).
int DigitalWordOperands(const std::int32_t* word);

// Words of evaluation stack the program can need at most (a bus counted at
// its largest); -1 when the program is malformed (an operator without its
// operands, a bus of more than 32 bits).
int DigitalProgramStackWords(const std::int32_t* program);
