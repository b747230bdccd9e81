// Gates, gate arrays, two-level gates and three-state gates.
//
// Every combinational gate works on the five levels 0, 1, X, R, F through a
// truth table indexed by the SET of levels present on its inputs (bit 0 some
// input is 0, bit 1 some input is 1, bit 2 X, bit 3 R, bit 4 F). When several
// inputs are in transition at once and the table gives X, the gate asks
// whether the simultaneous transitions share a source closely enough to be
// resolved; when they cannot be, it reports a timing hazard (message kind 26)
// and lets the output posting spread the change over the ambiguity. The same
// tables, resolution and hazard reports serve the programmable arrays and
// the logic-expression devices.
#pragma once

#include <cstdint>

struct DigDevice;
struct DigInPin;
struct DigOutPin;
struct DigNode;
struct ModelCell;
struct CauseSet;

// --- truth tables -----------------------------------------------------------------
constexpr std::uint8_t kGateNoControl = 2;  // controlling level "none"

struct GateTable {
  std::uint8_t result[32];   // level by the input level set; entry 0 unused
  std::uint8_t controlling;  // 0, 1, or kGateNoControl
  const char* name;
};

extern const GateTable kGateAND;
extern const GateTable kGateNAND;
extern const GateTable kGateOR;
extern const GateTable kGateNOR;
extern const GateTable kGateXOR;
extern const GateTable kGateNXOR;
extern const GateTable kGateISX;
extern const GateTable kGateIS1;
extern const GateTable kGateIS0;

// Bit of a level in a level set (levels above F count as X).
constexpr std::uint32_t GateLevelBit(std::uint32_t level) { return 1u << (level <= 4 ? level : 2u); }
// Complement of a level: 0 <-> 1, X stays, R <-> F.
std::uint32_t GateComplement(std::uint32_t level);
// The level a transition settles at: R ends at 1, F at 0; others stay.
std::uint32_t GateFinalLevel(std::uint32_t level);

// --- evaluators -------------------------------------------------------------------------
// `gates` gates of `perGate` inputs each; gate g reads inputs g*perGate
// onwards and drives output g. Return 0 (internal errors abort the run).
int EvalGate(DigDevice* dev, int perGate, int gates, const GateTable& table);
// As EvalGate for three-state gates: the enable is the input after all data
// inputs; the output word and delay follow the enable level.
int EvalGate3(DigDevice* dev, int perGate, int gates, const GateTable& table);
// Two-level gates (AO, AOI, OA, OAI): parameter 2 first-level gates of
// parameter 1 inputs each feed the inner nodes; the second level drives the
// single output.
int EvalAndOr(DigDevice* dev, const GateTable& first, const GateTable& second);

// Inner nodes of a two-level gate: X, never changed, no message data. 0.
int AndOrInit(DigDevice* dev);
// Frees the message data of the inner nodes. 0.
int AndOrTerm(DigDevice* dev);

// --- ambiguity resolution and hazards ---------------------------------------------------
constexpr std::uint32_t kGateHazardBits = 0x30000u;

// Result level (bits 0-7) of a gate whose inputs hold simultaneous
// transitions, plus kGateHazardBits when a hazard remains. `threshold` in
// ticks.
std::uint32_t ResolveAmbiguity(const DigInPin* pins, int count, std::uint32_t currentLevel,
                               const GateTable& table, double threshold);
// Two transitions (earlier first) from a common source that overlap little
// enough resolve to the table's level for their final levels (*level); true
// then, false when they do not resolve.
bool ResolveTransitionPair(const DigNode* earlier, const DigNode* later, const GateTable& table,
                           double threshold, std::uint32_t* level);
// Message data for an output that goes to R or F (a new set the caller
// owns), or null.
CauseSet* BuildTransitionCause(const DigInPin* pins, int count, const GateTable& table);
// Creates the kind-26 hazard message naming the inputs (the enable when
// given) and the output; returns its id, 0 when messages are suppressed.
int HazardMessage(DigDevice* dev, const DigInPin* pins, int count, const DigInPin* enable,
                  const DigOutPin* out);
// Sets the x-axis window of a hazard message from the inputs that feed the
// output; returns how many inputs were used. Id 0 does nothing; an id
// without a message is an internal error that aborts the run.
int RecordXaxisPoints(int msgId, const DigOutPin* out);

// --- three-state outputs ----------------------------------------------------------------
// Word a three-state output drives for the enable level and data result,
// from the output's five drive words (0, 1, X, R, F).
std::uint32_t ThreeStateOutput(std::uint32_t enableLevel, std::uint32_t dataLevel,
                               const std::uint32_t drive[5]);
// Delays of a three-state change: the six triples of the timing model in
// the order TPLH, TPHL, TPZL, TPZH, TPLZ, TPHZ (cells of three), the
// enable level, the new data result and the output's current word. Writes
// the chosen triple (a single one, slot-by-slot maximum or minimum, or all
// zeros for "none") into out[3].
void ThreeStateDelay(const ModelCell* triples, std::uint32_t enableLevel, std::uint32_t dataLevel,
                     std::uint32_t currentWord, ModelCell out[3]);

// --- primitive routines -----------------------------------------------------------------
// Registers the evaluation (and, for the two-level gates, initialisation and
// termination) routines of every gate kind in the primitive routine table.
void PrmtvGatesRegister();
