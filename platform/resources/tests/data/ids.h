// Command ids shared by the program's code and its resource file.
#pragma once
#define IDM_OPEN 101
#define IDM_SAVE 0x66
#define IDM_EXIT (103)
#define IDS_TITLE 1001
constexpr unsigned IDM_FIND = 0x6A;  // a C++ constant is read as well
