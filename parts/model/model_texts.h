// The string-table ids of a part's own messages (device.kres).
#pragma once

constexpr unsigned kTextWriteModelMemory = 12051;  // out of memory in writeModel()
constexpr unsigned kTextParseParam = 12056;        // cannot parse line in device::parseParam
constexpr unsigned kTextNullListBox = 12052;       // null listbox pointer
constexpr unsigned kTextNoParamEdit = 12053;       // no match for parameter in device::editParam
constexpr unsigned kTextNoParamDialog = 12057;     // the parameter dialog is not available
constexpr unsigned kTextNoParamSelection = 12054;  // no selection in parameter listbox
constexpr unsigned kTextNoParamUpdate = 12055;     // no match for parameter in device::updateParam
