// How a net's "@areaFill" record becomes a member of its fill list: the
// maker of a new, empty fill, which then reads the record; the area fill
// kind's maker is registered from the start. Without a maker (a caller
// may take it away) a net does not read the record: it ends the net's
// record there. And what a net's fill list, which holds its fills as
// items, asks of the fill kind.
#pragma once

class CManagedFile;
class PCBItem;
class PCBItemContext;

using PCBAreaFillMaker = PCBItem* (*)();

// Registers maker (null: none); answers the one registered before.
PCBAreaFillMaker SetAreaFillMaker(PCBAreaFillMaker maker);
// Whether a maker is registered.
int HasAreaFillMaker();
// A new fill from the registered maker; null without one or when it fails.
PCBItem* NewAreaFill();
// The area fill kind's maker (area_fill.cpp).
PCBAreaFillMaker AreaFillKindMaker();

// An area fill's copper discarded (PCBAreaFill::DiscardCopper): 1 when
// there was copper; 0 for another kind.
int DiscardFillCopper(PCBItem* fill);
// The boundary segments an area fill still borrows replaced by clones;
// nothing for another kind. 0.
int UnshareFillOutline(PCBItem* fill);
// A copy of fill with an outline of its own (another kind: its Clone): 0,
// or -1 with nothing in *out.
int CopyFillWithOwnOutline(PCBItem* fill, PCBItem** out);
// The autorouter plane of an area fill (PCBAreaFill::WriteDsnPlane); 0
// for another kind.
int WriteFillDsnPlane(PCBItem* fill, PCBItemContext* ctx, const char* netName, CManagedFile* file);
