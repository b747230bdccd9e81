// How a net's "@areaFill" record becomes a member of its fill list: the
// area fill kind registers the maker of a new, empty fill, which then reads
// the record. Until a maker is registered a net does not read the record:
// it ends the net's record there.
#pragma once

class PCBItem;

using PCBAreaFillMaker = PCBItem* (*)();

// Registers maker (null: none); answers the one registered before.
PCBAreaFillMaker SetAreaFillMaker(PCBAreaFillMaker maker);
// Whether a maker is registered.
int HasAreaFillMaker();
// A new fill from the registered maker; null without one or when it fails.
PCBItem* NewAreaFill();
