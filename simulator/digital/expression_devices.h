// Logic-expression, pin-delay and constraint devices.
//
// Three primitives whose behaviour the circuit file writes as statements:
// LOGICEXP computes its outputs from logic expressions of its inputs,
// PINDLY copies each input to its output with a delay chosen by rules (and
// may carry timing checks), CONSTRAINT only checks (setup/hold/release,
// pulse width, frequency, general conditions) and reports each violation as
// a simulation message. The digital reader (reader/logic_expressions.h) compiled the
// statements into a body list hung on the device; this module sequences the
// statements through the expression evaluator, posts the outputs and makes
// the reports. Times are ticks during a digital run.
#pragma once

struct DigDevice;
struct DigCheck;
struct DigStateRecord;
struct ExpOperand;

// The local symbols of the bodies, read by the expression evaluator while
// one of the routines below runs a body (DigBodyActive); outside them the
// evaluator reports the symbol as not available in the context.
bool DigBodyActive();
// The state record of a logic-value symbol or of an input pin's node (a
// snapshot of the node, valid while the expression runs).
DigStateRecord* DigBodyLocalState(const ExpOperand* op);
// The value of a boolean temporary (0 when it has no cell).
int DigBodyLocalBool(const ExpOperand* op);

// Registers the routines of LOGICEXP, PINDLY and CONSTRAINT with the
// primitive routine table (DigPrimRegister).
void ExpDevRegister();

// LOGICEXP: values of the statements to X, never changed. 0, or 1 after
// the internal error of a statement of the wrong type.
int LogicExpInit(DigDevice* dev);
// Evaluates the statements whose operands are active (all of them at the
// bias point) and posts the outputs with the gate delays of the device's
// timing model. 0, or 1 after an internal error.
int LogicExpEval(DigDevice* dev);
// Frees the message data the statements' values and holders carry. 0 or 1.
int LogicExpTerm(DigDevice* dev);

// PINDLY: converts the rule delays to ticks and prepares the checks. 0, or
// 1 after an overflow or an internal error.
int PinDlyInit(DigDevice* dev);
// Runs the checks, then every rule whose input (or enable) changed. 0 or 1.
int PinDlyEval(DigDevice* dev);
// Last check, restores the rule delays and the check times to seconds. 0 or 1.
int PinDlyTerm(DigDevice* dev);

// CONSTRAINT: prepares every check. 0, or 1 after an overflow.
int ConstraintDevInit(DigDevice* dev);
// Runs the checks in statement order (nothing at the bias point). 0, or 1
// after an internal error.
int ConstraintDevEval(DigDevice* dev);
// A last evaluation, then the pending reports; times back to seconds. 0 or 1.
int ConstraintDevTerm(DigDevice* dev);

// One check of a body: prepares it for a run (`inputs`: the number of
// inputs the data sets count over). 0, or 1 after
// "Overflow converting constraint time %s to ticks".
int ConstraintInit(DigCheck* check, int inputs);
// Runs one check at the present digital time; `final` considers every data
// input changed (the end of the run). 0, or 1 after an internal error.
int ConstraintCheck(DigDevice* dev, DigCheck* check, int final);
// Reports what is pending and converts the check's times back. 0, or 1
// after an internal error.
int ConstraintTerm(DigDevice* dev, DigCheck* check, int final);
