// Aliases section and schematic names.
//
// Keeps the text of the .ALIASES sections in the run's alias file
// (scratch file L), builds a hashed alias table from it after reading and
// uses it to name outputs and messages after schematic objects. The table
// lives in `gAlias` and is freed by AliasFree (circuit teardown).
#pragma once

#include <cstdint>

struct DeviceRec;  // device record head (reader/device_lines.h)

struct AliasPin {
  std::int32_t kind;    // 'A' analog, 'D' digital
  std::int32_t node;    // node number in that table
  char* terminal;       // terminal name (string pool)
};

struct AliasEntry {
  AliasEntry* link;     // next entry of the bucket
  const char* device;   // the device's symbol-table name text; null for nets only
  char* alias;          // schematic reference (string pool)
  std::int32_t pinCount;
  AliasPin pins[1];     // pinCount of them (the block is sized for all)
};

struct AliasTable {
  AliasEntry** buckets = nullptr;
  int size = 0;          // bucket count
};
extern AliasTable gAlias;

// Bucket count for a circuit of `devices` devices.
int AliasTableSize(long devices);

// .ALIASES (variant 0) and .ALIASES/CSDF (variant 1).
void DotAliases(int variant);
// Builds the table from the alias file: 1 after an error, else 0.
int AliasBuildTable();
// Adds the schematic output names as output items (once per run).
void AliasOutputNames();

AliasEntry* AliasFindBySymbol(const DeviceRec* rec);
AliasEntry* AliasFindByName(const char* name);
AliasEntry* AliasFindByNode(long node, int kind);
// "alias:terminal " for every terminal of the entry; empty without one.
const char* AliasPinList(const DeviceRec* rec);
const char* AliasPinListByName(const char* name);

// Frees the table (circuit teardown).
void AliasFree();
