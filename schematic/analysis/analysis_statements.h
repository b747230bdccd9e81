// The analysis statements of the circuit file: what each record of the
// analysis set writes there, and the rule that continues a long statement
// on lines beginning with "+ ". Output variables and sources are turned
// into the netlist's names through the design's alias table.
#pragma once

#include <string>

class CDiagReporter;
class CManagedFile;

// What the statements need of the design's alias table.
class IAliasLookup {
 public:
  virtual ~IAliasLookup() = default;
  // An output expression such as V(OUT) in the netlist's names, into buffer
  // (100 bytes): 0, or 2404 (buffer empty), 2407 (the operand not found
  // written as "??") or 2414 (buffer empty).
  virtual int TranslateOutputVariable(const char* expression, char* buffer) const = 0;
  // The netlist device name of the part with that reference designator
  // into buffer (size bytes): buffer, or null when there is no such part.
  virtual char* FindDeviceName(const char* reference, char* buffer, int size) const = 0;
};

// The continuation rule. line holds the statement so far and *length its
// running length (the keyword's length at the start). An empty field is
// 2920 and a field of more than 78 characters 2919 (both reported and
// answered). The field goes after a blank while the running length stays
// within limit (80); otherwise the line is written and a new one starts
// with "+ " and the field. 0, or the file error.
int AppendStatementField(CManagedFile* file, const char* field, std::string* line, int limit, int* length,
                         CDiagReporter* reporter);
