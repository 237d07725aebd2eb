// Base types, constants and packed structures of the Windows programming
// model, as the program's code uses them. Constant values that reach stored
// files take the documented Windows numbers; every packed structure checks
// its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = int;
using CHAR = char;
using TCHAR = char;
using WCHAR = char16_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using PBYTE = BYTE*;
using COLORREF = DWORD;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ATOM = WORD;
using LCID = DWORD;
using LANGID = WORD;
using HRESULT = std::int32_t;

#ifndef TRUE
// Each is defined only if not already defined, so an earlier definition is kept.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif
// TCHAR is char, so both leave a literal as it is, narrow.
#define _T(x) x
#define TEXT(x) x

// Opaque handles. Each kind is a distinct pointer type so that overloads and
// mistakes are caught by the compiler.
#define QM_DECLARE_HANDLE(name) struct name##__; using name = name##__*
// Each use declares an incomplete struct, such as HWND__, and the handle as a pointer to it; as
// the struct has no definition a handle cannot be dereferenced, and HWND and HKEY do not convert
// into each other.
QM_DECLARE_HANDLE(HWND);
QM_DECLARE_HANDLE(HINSTANCE);
QM_DECLARE_HANDLE(HKEY);
QM_DECLARE_HANDLE(HDC);
QM_DECLARE_HANDLE(HMENU);
QM_DECLARE_HANDLE(HICON);
QM_DECLARE_HANDLE(HACCEL);
QM_DECLARE_HANDLE(HRSRC);
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HANDLE = void*;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HGDIOBJ = void*;
// The pointer with all bits set, not null, so a test against null does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

// Error codes (GetLastError and the registry calls).
constexpr LONG ERROR_SUCCESS = 0;
// Windows error numbers; they are not in numeric order, for example 120 comes after 259.
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_BAD_FORMAT = 11;
constexpr LONG ERROR_INVALID_DATA = 13;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_NO_MORE_FILES = 18;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_READ_FAULT = 30;
constexpr LONG ERROR_HANDLE_EOF = 38;
constexpr LONG ERROR_NOT_SUPPORTED = 50;
constexpr LONG ERROR_FILE_EXISTS = 80;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_DIR_NOT_EMPTY = 145;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_CALL_NOT_IMPLEMENTED = 120;
constexpr LONG ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr LONG ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr LONG ERROR_MOD_NOT_FOUND = 126;
constexpr LONG ERROR_BADDB = 1009;

// SetLastError records the code that GetLastError returns; the message box and clipboard calls set
// one before returning their failure value.
DWORD GetLastError();
void SetLastError(DWORD code);

// COLORREF: red in the lowest byte.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  // RGB(0x12, 0x34, 0x56) is 0x00563412, with blue in bits 16 to 23.
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// Marks the value with 0x02 in the top byte; PALETTEINDEX uses 0x01 with the index in the low 16
// bits.
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
// Same value as CLR_INVALID, so the two cannot be told apart.
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// Both bytes are promoted to int before the shift: MAKEWORD(0x34, 0x12) is 0x1234.
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
// Only bits 0 to 31 are read; on 64-bit targets the higher bits of a DWORD_PTR are dropped.
constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// Goes through LONG, so a high word of 0x8000 or more gives a negative LPARAM: MAKELPARAM(0,
// 0xFFFF) is -65536, sign-extended on 64-bit targets.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<LONG>(MAKELONG(lo, hi))); }
// No LONG step here, so the value is zero-extended.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }
// The word is read as signed 16 bits, so 0xFFFF gives -1 rather than 65535.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))); }
// Keeps only the low 16 bits, so MAKEINTRESOURCE(0x12345) is the pointer value 0x2345;
// IS_INTRESOURCE is true for any pointer value below 0x10000, which tells such an id from a
// string.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)

// Registry value types and access rights.
constexpr DWORD REG_NONE = 0;
// Value types of registry data; REG_DWORD is a 4-byte number, REG_SZ a string.
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
// Combined access masks; KEY_READ includes KEY_QUERY_VALUE and KEY_WRITE includes KEY_SET_VALUE.
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
// Fixed pointer values that name the roots; they point at nothing.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))

// Geometry.
struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
// All members are LONG, so these layouts have no padding to begin with.
static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16);

#pragma pack(push, 1)
// 4 + 2 + 2 + 8 bytes, with no padding under pack(1).
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16);
// Compares all 16 bytes; under pack(1) there are no padding bytes to differ.
inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
using UUID = GUID;
using CLSID = GUID;
using IID = GUID;

// Blue comes first in memory here, the reverse of COLORREF and of PALETTEENTRY, whose first byte
// is red.
struct RGBQUAD { BYTE rgbBlue; BYTE rgbGreen; BYTE rgbRed; BYTE rgbReserved; };
static_assert(sizeof(RGBQUAD) == 4);
struct RGBTRIPLE { BYTE rgbtBlue; BYTE rgbtGreen; BYTE rgbtRed; };
static_assert(sizeof(RGBTRIPLE) == 3);
struct PALETTEENTRY { BYTE peRed; BYTE peGreen; BYTE peBlue; BYTE peFlags; };
static_assert(sizeof(PALETTEENTRY) == 4);

// Without pack(1), bfSize would be aligned to offset 4 and the struct would grow to 16 bytes; the
// assert catches that.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// The older header, with 16-bit width and height.
struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

// biSize tells which header a block starts with: 40 for this one, 12 for BITMAPCOREHEADER.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// Bytes per row of a DIB: ((bits per pixel x width + 31) / 32) x 4, in 64
// bits. A negative width or depth is taken as its unsigned 64-bit value, a
// size too large for anything, so a header that gives one fails every size
// check.
inline std::uint64_t DibRowStride(std::int64_t width, std::int64_t bitsPerPixel) {
  // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 = 4, times
  // 4 = 16 bytes, one of them padding; width 1 at 1 bit still takes 4 bytes.
  return ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32) * 4;
}

// Declares one colour entry; further entries of a colour table follow it in memory, so the 44
// bytes cover the header and one entry only.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFO) == 44);

// A font description with the Windows layout: 5 LONGs, 8 BYTEs, 32 chars.
constexpr int LF_FACESIZE = 32;
// 5 x 4 + 8 + 32 = 60 bytes; the face name is a char array of fixed length.
struct LOGFONT {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONT) == 60);
using LOGFONTA = LOGFONT;
using LPLOGFONT = LOGFONT*;

// Halves of one 64-bit count: (dwHighDateTime << 32) | dwLowDateTime.
struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };
static_assert(sizeof(FILETIME) == 8);
struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// Accelerator entry as stored (fVirt, key, cmd) with the Windows padding.
struct ACCEL {
  BYTE fVirt;
  BYTE pad;
  WORD key;
  WORD cmd;
};
static_assert(sizeof(ACCEL) == 6);
#pragma pack(pop)

// Compression codes of biCompression; MakeDibHeader writes BI_RGB.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD BI_JPEG = 4;
constexpr DWORD BI_PNG = 5;

// The header of an uncompressed (BI_RGB) DIB of one plane: its own size,
// the width, the height (negative: rows from the top) and the bits per
// pixel; every other field zero.
inline BITMAPINFOHEADER MakeDibHeader(LONG width, LONG height, WORD bitsPerPixel) {
  // Value-initialised, so biSizeImage, the resolutions and the colour counts are 0 unless set
  // afterwards.
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bitsPerPixel;
  h.biCompression = BI_RGB;
  return h;
}

// The same header in a BITMAPINFO, its colour entry zero.
inline BITMAPINFO MakeBitmapInfo(LONG width, LONG height, WORD bitsPerPixel) {
  // Zeroes the one colour entry before the header is copied in.
  BITMAPINFO info{};
  info.bmiHeader = MakeDibHeader(width, height, bitsPerPixel);
  return info;
}

// Font weights and character sets.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
// Pitch goes in the low bits and family in the high nibble of lfPitchAndFamily, combined by OR.
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
