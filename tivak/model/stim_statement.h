// The .STIMULUS statement of each kind: what the writers put into a library
// file, and the readers of the analog parameter list and the digital STIM
// body (the library reads a PARAM's value itself). stimWriteStatement and stimReadStatement (declared
// with the library) dispatch on the kind to these.
#pragma once

#include <memory>

#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_param.h"

// Deepest repeat nesting a STIM body may have; a deeper one ends the
// statement with a syntax error instead of exhausting the stack.
constexpr int kStimMaxRepeatDepth = 200;

// EXP, PULSE, SFFM, SIN: ".STIMULUS name KIND( p1 p2 ... )" with plain
// numbers rewritten in engineering notation and lines broken before column
// 70. 0 or the file's error.
int stimWriteAnalog(stimAnalog& stim, FileCache& file);
// ".STIMULUS name PARAM value"; nothing without a name or a value.
int stimWriteParam(const stimParam& stim, FileCache& file);
// The STIM statement of a STIM, BUS or CLOCK with its transition lines.
int stimWriteDigital(stimDigital& stim, FileCache& file);

// Reads up to the kind's parameter count of tokens into a new stimulus.
std::unique_ptr<stimAnalog> stimReadAnalog(stimLibrary& reader, const char* name, int kind);
// The body of a STIM statement (after the kind word): a STIM, BUS or CLOCK.
// report off shows no message.
std::unique_ptr<stimDigital> stimReadDigital(stimLibrary& reader, const char* name, bool report, bool* lossy = nullptr);
