// Operations on the lists that hold attributes and other graphic items of
// objects, pins and symbols (CPtrDList of CGraphicItem pointers).
//
// The front group: the run of items from the head up to and including the
// list's front mark. Items in it are shared with another owner (a symbol
// definition, or the list they were taken over from) and are never deleted
// through this list. An "owned" item lies behind the front group, is not a
// path attribute and is not flagged 0x18.
#pragma once

#include "common/ptrlist.h"

class CAttribute;
class CGraphicItem;
class CManagedFile;
struct CSchPoint;
struct CSchRect;

// ---- finding ----
// mask 0: any attribute; else only those whose filter bits share a bit.
CAttribute* FindAttrByName(CPtrDList* list, const char* name, int mask);
CAttribute* FindAttrById(CPtrDList* list, int index, int mask);
CAttribute* FindMatchingAttr(CPtrDList* list, CAttribute* a, int mask);
const char* GetAttrValueById(CPtrDList* list, int index);
// Null when absent or empty.
const char* GetAttrValueByName(CPtrDList* list, const char* name, int mask);
int IndexOf(CPtrDList* list, const void* item);

// Name/value records kept by the page and design code.
struct CNamedEntry {
  const char* name;
  const char* value;
};
CNamedEntry* FindNamedEntry(CPtrDList* list, const char* name);
const char* GetNamedValue(CPtrDList* list, const char* name);

// ---- adding ----
void Append(CPtrDList* list, CGraphicItem* item);
void AddFront(CPtrDList* list, CGraphicItem* item);
void AddObject(CPtrDList* list, CGraphicItem* item);
// 0 added; 1 a matching attribute has the same value, 2 a different one.
int AddIfNew(CPtrDList* list, CAttribute* a);
int ShareAll(CPtrDList* list, CPtrDList* from);
int AppendAll(CPtrDList* list, CPtrDList* from);

// Whether item lies in the group in front of list, from its head up to and
// including its front mark: items the list shares with another owner (the
// version its owner was copied from, a symbol).
bool InFrontGroup(const CPtrDList* list, const void* item);

// ---- removing and deleting ----
void RemoveItem(CPtrDList* list, CGraphicItem* item);
void RemoveCurrent(CPtrDList* list, CPtrDListIter& iter);
int DeleteItem(CPtrDList* list, CGraphicItem* item);
int DeleteAt(CPtrDList* list, int n);
void DeleteObject(CPtrDList* list, CGraphicItem* item);
void DeleteUnflagged(CPtrDList* list, unsigned mask);
void DeleteObjects(CPtrDList* list);
void PrivatizeShared(CPtrDList* list);

// ---- walking and drawing ----
int MoveAll(CPtrDList* list, const int offset[2]);
int RotateAll(CPtrDList* list, const CSchPoint* centre);
int FlipAll(CPtrDList* list, const CSchPoint* centre);
int DrawAll(CPtrDList* list, int mode);
int DrawAllPlaced(CPtrDList* list, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
                  const CSchRect* clip, int mode);
int InvalidateAll(CPtrDList* list, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
                  const CSchRect* region);
int ExtentAll(CPtrDList* list, const CSchPoint* pos, const CSchPoint* origin, int rotation, int mirror,
              CSchRect* out);

// ---- records ----
// Reads "a" lines into the list until a line of another kind, which is
// answered; on a bad record *err holds its error and the answer is null.
// flags are OR-ed into each attribute (0x20 clears 0x40, 0x40 clears 0x20).
char* ReadAttributeRecords(CPtrDList* list, CManagedFile* reader, char* line, int size, int* err, unsigned flags);
// Every attribute that is not a path attribute and shares no flag with
// skipMask; 0 or the first write error.
int WriteAttributes(CPtrDList* list, CManagedFile* file, unsigned skipMask);
