// Control ids of the message box and common dialog templates
// (controls.kres reads the #define lines; the dialog procedures use them).
// Only plain "#define NAME number" lines here: the resource compiler reads
// nothing else.
#pragma once

// --- message box ---
#define KSTV_MB_ICON 20
#define KSTV_MB_TEXT 0xFFFF

// --- shared by the common dialogs ---
#define KSTV_CD_CHECK1 0x0410
#define KSTV_CD_CHECK2 0x0411
#define KSTV_CD_RADIO1 0x0420
#define KSTV_CD_RADIO2 0x0421
#define KSTV_CD_RADIO3 0x0422
#define KSTV_CD_LABEL1 0x0440
#define KSTV_CD_SAMPLE 0x0444
#define KSTV_CD_LIST1 0x0460
#define KSTV_CD_LIST2 0x0461
#define KSTV_CD_LIST3 0x0462
#define KSTV_CD_COMBO1 0x0470
#define KSTV_CD_COMBO2 0x0471
#define KSTV_CD_COMBO4 0x0473
#define KSTV_CD_EDIT1 0x0480
#define KSTV_CD_EDIT2 0x0481
#define KSTV_CD_EDIT3 0x0482
#define KSTV_CD_EDIT4 0x0483
#define KSTV_CD_EDIT5 0x0484
#define KSTV_CD_EDIT6 0x0485
#define KSTV_CD_EDIT7 0x0486
#define KSTV_CD_HELP 0x040E

// --- colour dialog ---
#define KSTV_CC_BASIC 0x0720
#define KSTV_CC_CUSTOM 0x0760
#define KSTV_CC_RED 0x02C2
#define KSTV_CC_GREEN 0x02C3
#define KSTV_CC_BLUE 0x02C4
#define KSTV_CC_CURRENT 0x02C5
#define KSTV_CC_ADD 0x02C8
#define KSTV_CC_DEFINE 0x02CF
#define KSTV_CC_SPLIT 0x02D0
#define KSTV_CD_MARGINS 0x0431
