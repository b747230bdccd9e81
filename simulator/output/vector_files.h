// Vector files.
//
// A .VECTOR statement asks for the states of digital nodes to be written
// into a text file after every transient analysis: a header of signal names,
// then one line per time at which one of the file's signals changed, each
// column (a group of up to 4 nodes) one character in binary, octal or
// hexadecimal. Several statements may write into one file and one column.
//
// The reader hands ReadVectorStatement the rest of the statement; after
// read-in VectorFilesResolve binds the node names to digital nodes (and puts
// them on the .VECTOR output list so that the temporary digital file carries
// them); CreateVectorFiles writes every file from the temporary digital file
// after a transient; VectorFilesFree drops everything at the end of the run.
// The file list and the statement counter live in gVector.
#pragma once

#include <cstdint>
#include <string>

struct VectorColumn {
  VectorColumn* next = nullptr;
  // Bit positions 1 to 4 live at index 0 to 3.
  bool used[4] = {};        // a node was entered at that position
  std::string nodeName[4];
  std::int32_t node[4] = {};  // digital node number, 0 when none (a fill bit)
  std::string signalName[4];  // empty: the node name is shown
  std::uint8_t column = 0;    // 1..255, 0 until numbered
  std::uint8_t counter = 0;   // statement counter value of the statement that made it
  std::uint8_t radix = 1;     // 1 binary, 3 octal, 4 hexadecimal
};

struct VectorFile {
  VectorFile* next = nullptr;
  VectorColumn* columns = nullptr;
  std::string name;
  int lastColumn = 0;  // the highest column number in use
};

struct VectorState {
  VectorFile* files = nullptr;  // newest first
  unsigned counter = 0;         // statement counter (kept as 8 bits in the columns)
  bool anyNode = false;         // at least one slot resolved to a digital node
};
extern VectorState gVector;

// Reads one .VECTOR statement (the keyword is the current token); errors
// are read-in errors that drop the rest of the statement.
void ReadVectorStatement();
// Dot-command table entry.
void DotVector(int variant);
// Enters one node into the column of its file: the column numbered `column`
// (0: the column of the statement counter value `counter`), bit position
// `bit` (1..4). Reports a radix or bit-position clash as a read-in error;
// false then.
bool VectorAddNode(const char* file, const char* node, const char* signal, int column, int counter, int radix,
                   int bit);
// After read-in: binds the node names to digital nodes, numbers and sorts
// the columns.
void VectorFilesResolve();
// After a transient: writes every file from the temporary digital file.
void CreateVectorFiles();
// True when a transient has vector files to write (a node was resolved).
bool VectorFilesWanted();
// End of the run: frees the lists and resets the counter.
void VectorFilesFree();
