#pragma once
// Results of user-function calls, kept for the length of one outermost
// evaluation. Within one evaluation a call of the same function with the
// same arguments gives the same result (parameters, TIME and S do not change
// while it runs), so each distinct call is evaluated once: a body that calls
// another function twice no longer doubles the work at every level.

struct ParamRecord;

// The domain a result belongs to: a real run and a complex run at one s give
// different values for the same call.
enum CallDomain { kCallReal = 0, kCallComplex = 1 };

// Forgets every kept result (at the start of each outermost evaluation).
void CallResultsForget();
// True and the kept result (real and imaginary part) of f with these
// arguments in the domain, when there is one.
bool CallResultFind(CallDomain domain, const ParamRecord* f, int argc, const double* args,
                    double* re, double* im);
// Keeps the result of f with these arguments in the domain.
void CallResultKeep(CallDomain domain, const ParamRecord* f, int argc, const double* args,
                    double re, double im);
