// Enhanced metafiles: pictures kept as the drawing calls that make them.
// An enhanced metafile is held in memory as its published byte layout (a
// header record, then records of a 32-bit type and a 32-bit size, ending
// with the end-of-file record); a Windows metafile (16-bit records) is
// translated into one. PlayEnhMetaFile draws the records through this
// layer's drawing calls, with the picture frame mapped onto a rectangle.
//
// Every byte of a metafile is read as a little-endian field at its offset,
// never as a structure; each record's size is checked against the data and
// against what the record needs, so broken files draw what they can and
// never read outside their bytes. Records this player does not draw are
// passed over.
#pragma once

#include "platform/gdi/gdi.h"

using HENHMETAFILE = void*;

struct ENHMETAHEADER {
  DWORD iType;           // 1
  DWORD nSize;           // bytes of the header record
  RECT rclBounds;        // device pixels of the reference device, inclusive
  RECT rclFrame;         // the picture frame, hundredths of a millimetre, inclusive
  DWORD dSignature;      // ENHMETA_SIGNATURE
  DWORD nVersion;
  DWORD nBytes;          // the whole metafile
  DWORD nRecords;
  WORD nHandles;         // object table entries (entry 0 is reserved)
  WORD sReserved;
  DWORD nDescription;    // characters of the description, 0 when none
  DWORD offDescription;
  DWORD nPalEntries;     // palette entries of the end-of-file record
  SIZE szlDevice;        // the reference device in pixels
  SIZE szlMillimeters;   // the reference device in millimetres
  DWORD cbPixelFormat;
  DWORD offPixelFormat;
  DWORD bOpenGL;
  SIZE szlMicrometers;
};

// The signature " EMF" at byte offset 40 of an enhanced metafile.
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;

// How a Windows metafile is to be sized when it becomes an enhanced one:
// the mapping mode (MM_ANISOTROPIC or MM_ISOTROPIC: xExt and yExt are the
// picture's size in hundredths of a millimetre) and an unused handle.
struct METAFILEPICT {
  LONG mm;
  LONG xExt;
  LONG yExt;
  void* hMF;
};

// A metafile from the bytes of an enhanced metafile: null (last error
// ERROR_INVALID_DATA) unless the header and every record fit the data.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
// A Windows metafile (from its 18-byte header on) translated into an
// enhanced metafile. With pict (anisotropic or isotropic) the frame is
// pict's extent; without it, the window the metafile sets, else the whole
// reference device. ref is the reference device (null: the screen). Null
// when the header or a record does not fit the data.
HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC ref, const METAFILEPICT* pict);
// Copies the header record's fields into header (at most size bytes);
// with header null answers the header's size. 0 for a bad handle.
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header);
// Up to count palette entries of the end-of-file record; with entries null
// answers the number of entries. GDI_ERROR for a bad handle.
UINT GetEnhMetaFilePaletteEntries(HENHMETAFILE emf, UINT count, PALETTEENTRY* entries);
// The metafile's bytes (at most size; with data null answers its size).
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data);
// A copy in memory (fileName null), or the bytes written to the file
// fileName and a metafile of them; null on failure.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE emf, const char* fileName);
// Draws the records into hdc with the picture frame mapped onto rect
// (logical coordinates of hdc). The DC's state is as before afterwards.
// FALSE for a bad DC or handle, or when a record could not be drawn.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE emf, const RECT* rect);
BOOL DeleteEnhMetaFile(HENHMETAFILE emf);
