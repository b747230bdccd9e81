// Drawing the page's pictures into a device context: a bitmap through the
// device-independent bitmap calls, a metafile played clipped to its
// rectangle. The readers (schematic/sheets/dib_picture.h,
// metafile_picture.h) only load and size the pictures; the devices draw
// them with these.
#pragma once

#include "platform/gdi/gditypes.h"

class CDibPicture;
namespace render {
class CMetafilePicture;
}

// Draws the bitmap into dest (device pixels, normalised here): at the
// bitmap's own size the rows are copied unscaled, else stretched, through
// the bitmap's palette when it has one. Answers the scan lines drawn, 0 when
// the picture is empty.
int DrawDibPicture(HDC dc, const CDibPicture& picture, const RECT& dest);

// Plays the metafile into rect (logical coordinates of dc), clipped to rect;
// false without a metafile or when playing failed. The DC's clip region and
// palette are as before afterwards.
bool DrawMetafilePicture(HDC dc, const render::CMetafilePicture& picture, const RECT& rect);
