/*
 * Holds one device-independent bitmap in a single heap block (header, then palette, then padded
 * pixel rows), with optional per-pixel alpha and selection planes and a layer array, and gives
 * pixel, palette and format-conversion access to it. Create sizes the block only after
 * FitsMemoryLimit accepts it against a ceiling shared by every image in the process; Destroy frees
 * everything unless the object is a ghost that only borrows another image's buffers. Copy
 * duplicates buffers, Transfer and TakePixels move them, and Ghost shares them. GetNearestIndex
 * caches its last answer in last_c, so each palette change clears last_c_isvalid. CImageIterator
 * walks an image's rows by pointer, stepping by the effective row width.
 */
#include "image/codec/BaseImage.h"

#include "image/codec/CodecUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Process-wide ceiling, in bytes, for any single pixel, alpha or selection block; read by
// FitsMemoryLimit and AlphaCreate.
std::uint64_t g_memoryLimit = CODEC_MAX_MEMORY;

}  // namespace

// Passing zero restores the default ceiling rather than setting a limit of zero.
void CBaseImage::SetMemoryLimit(std::uint64_t bytes) { g_memoryLimit = bytes ? bytes : CODEC_MAX_MEMORY; }
std::uint64_t CBaseImage::GetMemoryLimit() { return g_memoryLimit; }

// Answers whether a Create with these sizes would be allowed, without allocating anything.
bool CBaseImage::FitsMemoryLimit(std::uint64_t width, std::uint64_t height, std::uint64_t bpp) {
  // Dimensions are kept within the positive range of a signed 32-bit LONG, since they are stored
  // later in the header's signed width and height fields.
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
  // Rounds the depth the same way Create does, so the size checked here is the size Create
  // allocates. For example 2 becomes 4, and 16 or 32 become 24.
  if (bpp <= 1) bpp = 1;
  else if (bpp <= 4) bpp = 4;
  else if (bpp <= 8) bpp = 8;
  else bpp = 24;
  // Palette bytes are 4 << bpp, one 4-byte entry per colour: 8 bytes for 1 bpp, 64 for 4 bpp and
  // 1024 for 8 bpp. A 24-bit image has no palette.
  const std::uint64_t palette = bpp <= 8 ? (std::uint64_t{4} << bpp) : 0;
  const std::uint64_t stride = DibRowStride(width, bpp);
  // Each factor is rejected on its own before stride * height is formed. This refuses oversized
  // dimensions early and keeps the product bounded.
  if (stride > g_memoryLimit || height > g_memoryLimit) return false;
  const std::uint64_t total = sizeof(BITMAPINFOHEADER) + palette + stride * height;
  // The total must also fit 32 bits, because the header's size fields and GetSize are DWORDs.
  return total <= g_memoryLimit && total <= 0xFFFFFFFFu;
}

// ------------------------------------------------------------------ lifetime

CBaseImage::CBaseImage(DWORD imagetype) { Startup(imagetype); }

// Startup must run first so that Create's Destroy call sees null pointers instead of uninitialised
// ones.
CBaseImage::CBaseImage(DWORD width, DWORD height, DWORD bpp, DWORD imagetype) {
  Startup(imagetype);
  Create(width, height, bpp, imagetype);
}

// Startup first gives Copy a well-defined empty object to destroy and refill.
CBaseImage::CBaseImage(const CBaseImage& src, bool copypixels, bool copyselection, bool copyalpha) {
  Startup(src.GetType());
  Copy(src, copypixels, copyselection, copyalpha);
}

// Without the self check, Copy would destroy the buffers it is about to read.
CBaseImage& CBaseImage::operator=(const CBaseImage& src) {
  if (this != &src) Copy(src);
  return *this;
}

CBaseImage::~CBaseImage() { Destroy(); }

// Sets defaults without freeing anything, so it is only correct on a fresh object or after
// Destroy. There is no background index (-1), quality is 90 and resolution is 96 DPI.
void CBaseImage::Startup(DWORD imagetype) {
  pDib = nullptr;
  pSelection = nullptr;
  pAlpha = nullptr;
  ppLayers = nullptr;
  std::memset(&head, 0, sizeof(head));
  std::memset(&info, 0, sizeof(info));
  info.dwType = imagetype;
  info.nQuality = 90;
  info.nAlphaMax = 255;
  info.nBkgndIndex = -1;
  info.bEnabled = true;
  // SetXDPI also fills head.biXPelsPerMeter, which is why this runs after head is zeroed.
  SetXDPI(96);
  SetYDPI(96);
}

// snprintf always terminates and truncates a long text to fit szLastError. A null text leaves the
// field empty.
void CBaseImage::SetLastError(const char* text) {
  std::snprintf(info.szLastError, sizeof(info.szLastError), "%s", text ? text : "");
}

bool CBaseImage::Destroy() {
  // A ghost only borrows another image's buffers, so it refuses to free them. Callers such as
  // Create and Transfer then fail too.
  if (info.pGhost) return false;
  if (ppLayers) {
    // Each layer is a separately allocated image owned by this one.
    for (long n = 0; n < info.nNumLayers; ++n) delete ppLayers[n];
    delete[] ppLayers;
    ppLayers = nullptr;
    info.nNumLayers = 0;
  }
  std::free(pSelection);
  pSelection = nullptr;
  std::free(pAlpha);
  pAlpha = nullptr;
  std::free(pDib);
  pDib = nullptr;
  return true;
}

// Returns the new block, or null with szLastError set. Any earlier content is freed first, even
// when the new size is then refused.
void* CBaseImage::Create(DWORD width, DWORD height, DWORD bpp, DWORD imagetype) {
  if (!Destroy()) return nullptr;
  if (width == 0 || height == 0) {
    SetLastError("CBaseImage::Create : width and height must be greater than zero");
    return nullptr;
  }
  if (bpp <= 1) bpp = 1;
  else if (bpp <= 4) bpp = 4;
  else if (bpp <= 8) bpp = 8;
  else bpp = 24;
  // Every size is worked out in 64 bits; a block that does not fit the
  // ceiling (or 32 bits) is refused rather than allocated short.
  if (!FitsMemoryLimit(width, height, bpp)) {
    SetLastError("CODEC_MAX_MEMORY exceeded");
    return nullptr;
  }
  info.dwType = imagetype;
  // dwEffWidth is the padded byte length of one row. Every row address is pImage + y * dwEffWidth.
  info.dwEffWidth = static_cast<DWORD>(DibRowStride(width, bpp));
  // A new header; the resolution set before stays.
  const LONG xPelsPerMeter = head.biXPelsPerMeter, yPelsPerMeter = head.biYPelsPerMeter;
  head = MakeDibHeader(static_cast<LONG>(width), static_cast<LONG>(height), static_cast<WORD>(bpp));
  head.biSizeImage = info.dwEffWidth * height;
  head.biXPelsPerMeter = xPelsPerMeter;
  head.biYPelsPerMeter = yPelsPerMeter;
  // Palette entry count is 2, 16 or 256 for paletted depths and 0 for 24-bit. GetPaletteSize and
  // every palette accessor depend on this value.
  head.biClrUsed = bpp <= 8 ? 1u << bpp : 0;

  // calloc zeroes the block, so a new image has an all-zero palette and all-zero pixels.
  pDib = std::calloc(1, GetSize());
  if (!pDib) {
    SetLastError("CBaseImage::Create can't allocate memory");
    // Zeroing the header makes GetSize and the palette accessors report an empty image after a
    // failed allocation.
    std::memset(&head, 0, sizeof(head));
    return nullptr;
  }
  // The new palette invalidates any cached nearest-colour answer.
  info.last_c_isvalid = false;
  std::memcpy(pDib, &head, sizeof(BITMAPINFOHEADER));
  // The pixels start right after the header and the palette.
  info.pImage = static_cast<BYTE*>(pDib) + sizeof(BITMAPINFOHEADER) + GetPaletteSize();
  return pDib;
}

// With copypixels the whole block (header, palette and pixels) is duplicated. Otherwise only the
// palette is copied and the pixels stay zero from Create. Selection and alpha planes are copied
// only when asked and present.
void CBaseImage::Copy(const CBaseImage& src, bool copypixels, bool copyselection, bool copyalpha) {
  if (this == &src) return;
  CBaseImageInfo saved = src.info;
  // The copy must own its buffers: clearing pGhost keeps its Destroy working, and dropping the
  // parent and the layer count stops it from seeing src's layers as its own.
  saved.pGhost = nullptr;
  saved.pParent = nullptr;
  saved.nNumLayers = 0;
  // An empty source still passes its settings on, leaving this image empty with the same info.
  if (!src.pDib) {
    if (Destroy()) {
      std::memset(&head, 0, sizeof(head));
      info = saved;
      info.pImage = nullptr;
    }
    return;
  }
  // Create rewrites info, so the size fields it set are saved next and put back after info takes
  // src's settings.
  if (!Create(src.GetWidth(), src.GetHeight(), src.GetBpp(), src.GetType())) return;
  const DWORD effwidth = info.dwEffWidth;
  BYTE* image = info.pImage;
  info = saved;
  info.dwEffWidth = effwidth;
  info.pImage = image;
  head.biXPelsPerMeter = src.head.biXPelsPerMeter;
  head.biYPelsPerMeter = src.head.biYPelsPerMeter;
  head.biClrImportant = src.head.biClrImportant;
  if (copypixels) {
    std::memcpy(pDib, src.pDib, GetSize());
  } else {
    CopyPalette(src);
  }
  if (copyselection && src.pSelection) {
    // Selection and alpha planes hold one byte per pixel, unpadded, so each has width * height
    // bytes.
    const size_t n = static_cast<size_t>(GetWidth()) * GetHeight();
    pSelection = static_cast<BYTE*>(std::malloc(n));
    if (pSelection) std::memcpy(pSelection, src.pSelection, n);
  }
  if (copyalpha && src.pAlpha) {
    const size_t n = static_cast<size_t>(GetWidth()) * GetHeight();
    pAlpha = static_cast<BYTE*>(std::malloc(n));
    if (pAlpha) std::memcpy(pAlpha, src.pAlpha, n);
  }
}

void CBaseImage::CopyPalette(const CBaseImage& src) {
  if (!pDib || !src.pDib) return;
  // Copies the smaller of the two palettes, capped at 256 entries (1024 bytes). A 4-bit target
  // takes only the first 16 entries of an 8-bit source.
  const DWORD n = std::min(GetPaletteSize(), std::min<DWORD>(src.GetPaletteSize(), 256 * sizeof(RGBQUAD)));
  if (n) std::memcpy(GetPalette(), src.GetPalette(), n);
}

void CBaseImage::CopyInfo(const CBaseImage& src) {
  // Only an image without pixels takes settings this way, so a loaded picture's state is never
  // overwritten.
  if (pDib) return;
  // What the caller asks of a decoder travels (quality, JPEG scale, codec
  // options, the frame wanted, escape); what described the caller's previous
  // picture (transparency, resolution, frame count) does not.
  const DWORD type = info.dwType;
  Startup(type);
  info.nQuality = src.info.nQuality;
  info.nJpegScale = src.info.nJpegScale;
  std::memcpy(info.dwCodecOpt, src.info.dwCodecOpt, sizeof(info.dwCodecOpt));
  info.nFrame = src.info.nFrame;
  info.nEscape = src.info.nEscape;
  info.nAlphaMax = src.info.nAlphaMax;
  info.bEnabled = src.info.bEnabled;
  info.dwFlags = src.info.dwFlags;
}

// Moves every buffer and all settings from `from`, leaving it zeroed and empty. Nothing is
// duplicated, so only this object frees them from now on.
bool CBaseImage::Transfer(CBaseImage& from) {
  if (&from == this) return true;
  if (!Destroy()) return false;
  head = from.head;
  info = from.info;
  pDib = from.pDib;
  pSelection = from.pSelection;
  pAlpha = from.pAlpha;
  ppLayers = from.ppLayers;
  std::memset(&from.head, 0, sizeof(from.head));
  std::memset(&from.info, 0, sizeof(from.info));
  from.pDib = nullptr;
  from.pSelection = nullptr;
  from.pAlpha = nullptr;
  from.ppLayers = nullptr;
  return true;
}

// Moves only the pixel, alpha and selection buffers together with their layout fields. This image
// keeps its own settings and `from` keeps its other info.
bool CBaseImage::TakePixels(CBaseImage& from) {
  if (&from == this) return true;
  if (!Destroy()) return false;
  head = from.head;
  pDib = from.pDib;
  pAlpha = from.pAlpha;
  pSelection = from.pSelection;
  info.dwEffWidth = from.info.dwEffWidth;
  info.pImage = from.info.pImage;
  info.last_c_isvalid = false;
  std::memset(&from.head, 0, sizeof(from.head));
  from.pDib = nullptr;
  from.pAlpha = nullptr;
  from.pSelection = nullptr;
  from.info.pImage = nullptr;
  from.info.dwEffWidth = 0;
  return true;
}

// Shares `from`'s buffers without owning them; pGhost makes Destroy refuse to free them. The ghost
// stays valid only while `from` keeps those buffers.
void CBaseImage::Ghost(const CBaseImage* from) {
  if (!from) return;
  head = from->head;
  info = from->info;
  pDib = from->pDib;
  pSelection = from->pSelection;
  pAlpha = from->pAlpha;
  ppLayers = from->ppLayers;
  info.pGhost = from;
}

void CBaseImage::Clear(BYTE bval) {
  if (!pDib) return;
  // At 1 bpp any nonzero value sets every bit, so every pixel becomes index 1.
  if (GetBpp() == 1) {
    if (bval > 0) bval = 255;
  } else if (GetBpp() == 4) {
    // At 4 bpp the low nibble is written into both halves of each byte: 3 becomes 17 * 3 = 51 =
    // 0x33, so every pixel becomes index 3.
    bval = static_cast<BYTE>(17 * (bval & 0x0F));
  }
  // Padding bytes at the row ends are filled too, because biSizeImage covers whole padded rows.
  std::memset(info.pImage, bval, head.biSizeImage);
}

// ----------------------------------------------------------------- accessors

DWORD CBaseImage::GetSize() const { return head.biSize + head.biSizeImage + GetPaletteSize(); }

// Row 0 is the start of the pixel buffer. A row at or beyond the height gives null.
BYTE* CBaseImage::GetBits(DWORD row) {
  if (!pDib) return nullptr;
  if (row == 0) return info.pImage;
  if (row < static_cast<DWORD>(head.biHeight)) return info.pImage + static_cast<size_t>(row) * info.dwEffWidth;
  return nullptr;
}

bool CBaseImage::IsInside(long x, long y) const {
  return y >= 0 && y < head.biHeight && x >= 0 && x < head.biWidth;
}

// Returns 4 when an alpha plane exists, else 1 for paletted and 2 for 24-bit images.
BYTE CBaseImage::GetColorType() const {
  if (pAlpha) return 4;
  return head.biBitCount <= 8 ? 1 : 2;
}

void CBaseImage::SetXDPI(long dpi) {
  if (dpi <= 0) dpi = 96;
  if (dpi > 0x7FFFFFFF) dpi = 0x7FFFFFFF;
  info.xDPI = static_cast<LONG>(dpi);
  // One inch is 39.37 mm, so pixels per metre = dpi * 39.37…, rounded to nearest. For example 96
  // DPI gives floor(3779.53 + 0.5) = 3780.
  head.biXPelsPerMeter = static_cast<LONG>(codec::TruncToRange(std::floor(dpi * 39.37007874015748 + 0.5), 0, 0x7FFFFFFF));
}

void CBaseImage::SetYDPI(long dpi) {
  if (dpi <= 0) dpi = 96;
  if (dpi > 0x7FFFFFFF) dpi = 0x7FFFFFFF;
  info.yDPI = static_cast<LONG>(dpi);
  head.biYPelsPerMeter = static_cast<LONG>(codec::TruncToRange(std::floor(dpi * 39.37007874015748 + 0.5), 0, 0x7FFFFFFF));
}

// Type 0 means this image's own format. Options are kept per format in dwCodecOpt, indexed by
// format number.
DWORD CBaseImage::GetCodecOption(DWORD imagetype) const {
  if (imagetype == 0) imagetype = GetType();
  if (imagetype >= CODEC_FORMAT_COUNT) return 0;
  return info.dwCodecOpt[imagetype];
}

bool CBaseImage::SetCodecOption(DWORD opt, DWORD imagetype) {
  if (imagetype == 0) imagetype = GetType();
  if (imagetype >= CODEC_FORMAT_COUNT) return false;
  info.dwCodecOpt[imagetype] = opt;
  return true;
}

// ------------------------------------------------------------------- palette

DWORD CBaseImage::GetPaletteSize() const { return head.biClrUsed * static_cast<DWORD>(sizeof(RGBQUAD)); }

RGBQUAD* CBaseImage::GetPalette() const {
  if (pDib && head.biClrUsed) return reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(pDib) + sizeof(BITMAPINFOHEADER));
  return nullptr;
}

RGBQUAD CBaseImage::GetPaletteColor(BYTE idx) const {
  RGBQUAD rgb = {0, 0, 0, 0};
  // An index beyond the palette gives black with zero alpha instead of reading past the table.
  if (pDib && head.biClrUsed && idx < head.biClrUsed) rgb = GetPalette()[idx];
  return rgb;
}

bool CBaseImage::GetPaletteColor(BYTE idx, BYTE* r, BYTE* g, BYTE* b) const {
  RGBQUAD* pal = GetPalette();
  if (!pal || idx >= head.biClrUsed) return false;
  *r = pal[idx].rgbRed;
  *g = pal[idx].rgbGreen;
  *b = pal[idx].rgbBlue;
  return true;
}

void CBaseImage::SetPaletteColor(BYTE idx, BYTE r, BYTE g, BYTE b, BYTE alpha) {
  RGBQUAD* pal = GetPalette();
  if (!pal || idx >= head.biClrUsed) return;
  pal[idx].rgbBlue = b;
  pal[idx].rgbGreen = g;
  pal[idx].rgbRed = r;
  pal[idx].rgbReserved = alpha;
  info.last_c_isvalid = false;
}

void CBaseImage::SetPaletteColor(BYTE idx, RGBQUAD c) {
  RGBQUAD* pal = GetPalette();
  if (!pal || idx >= head.biClrUsed) return;
  pal[idx] = c;
  info.last_c_isvalid = false;
}

void CBaseImage::SetPalette(DWORD n, const BYTE* r, const BYTE* g, const BYTE* b) {
  RGBQUAD* pal = GetPalette();
  if (!pal || !r) return;
  // A missing green table reuses red, and a missing blue table reuses green. Passing only r
  // therefore builds a gray palette.
  if (!g) g = r;
  if (!b) b = g;
  // Entries beyond n keep their old colours; input beyond the palette length is ignored.
  const DWORD m = std::min(n, head.biClrUsed);
  for (DWORD i = 0; i < m; ++i) {
    pal[i].rgbRed = r[i];
    pal[i].rgbGreen = g[i];
    pal[i].rgbBlue = b[i];
  }
  info.last_c_isvalid = false;
}

void CBaseImage::SetPalette(const RGBTRIPLE* rgb, DWORD nColors) {
  RGBQUAD* pal = GetPalette();
  if (!pal || !rgb) return;
  // The triplets are red, green, blue in memory order.
  const BYTE* p = reinterpret_cast<const BYTE*>(rgb);
  const DWORD m = std::min(nColors, head.biClrUsed);
  for (DWORD i = 0; i < m; ++i) {
    pal[i].rgbRed = p[3 * i];
    pal[i].rgbGreen = p[3 * i + 1];
    pal[i].rgbBlue = p[3 * i + 2];
  }
  info.last_c_isvalid = false;
}

void CBaseImage::SetPalette(const RGBQUAD* pPal, DWORD nColors) {
  RGBQUAD* pal = GetPalette();
  if (!pal || !pPal) return;
  // Copies at most the palette's own byte length, however many colours are offered.
  const std::uint64_t bytes = std::min<std::uint64_t>(std::uint64_t{nColors} * sizeof(RGBQUAD), GetPaletteSize());
  std::memcpy(pal, pPal, static_cast<size_t>(bytes));
  info.last_c_isvalid = false;
}

void CBaseImage::SetGrayPalette() {
  RGBQUAD* pal = GetPalette();
  if (!pal || head.biClrUsed < 2) return;
  // Spreads the entries evenly from 0 to 255: 16 entries step by 255 / 15 = 17, and 2 entries give
  // 0 and 255.
  const DWORD step = 255 / (head.biClrUsed - 1);
  for (DWORD i = 0; i < head.biClrUsed; ++i) {
    const BYTE v = static_cast<BYTE>(i * step);
    pal[i].rgbBlue = pal[i].rgbGreen = pal[i].rgbRed = v;
  }
  info.last_c_isvalid = false;
}

bool CBaseImage::IsGrayScale() const {
  RGBQUAD* pal = GetPalette();
  if (!pal) return false;
  for (DWORD i = 0; i < head.biClrUsed; ++i) {
    // Each entry must equal its own index in all three channels, so only an identity ramp counts.
    if (pal[i].rgbBlue != i || pal[i].rgbGreen != i || pal[i].rgbRed != i) return false;
  }
  return true;
}

// The palette entries are swapped and every pixel holding either index is remapped, so the image
// looks the same afterwards.
void CBaseImage::SwapIndex(BYTE idx1, BYTE idx2) {
  RGBQUAD* pal = GetPalette();
  if (!pal || idx1 >= head.biClrUsed || idx2 >= head.biClrUsed) return;
  std::swap(pal[idx1], pal[idx2]);
  info.last_c_isvalid = false;
  for (long y = 0; y < head.biHeight; ++y) {
    for (long x = 0; x < head.biWidth; ++x) {
      const BYTE idx = BlindGetPixelIndex(x, y);
      if (idx == idx1) SetPixelIndex(x, y, idx2);
      else if (idx == idx2) SetPixelIndex(x, y, idx1);
    }
  }
}

// True when any entry carries a nonzero reserved (alpha) byte.
bool CBaseImage::IsAlphaPalette() const {
  RGBQUAD* pal = GetPalette();
  if (!pal) return false;
  for (DWORD i = 0; i < head.biClrUsed; ++i)
    if (pal[i].rgbReserved != 0) return true;
  return false;
}

// -------------------------------------------------------------------- pixels

BYTE CBaseImage::BlindGetPixelIndexFast(long x, long y) const {
  // Reads with no bounds or null check, so callers must pass coordinates inside a valid image.
  // Returns 0 for 24-bit.
  const BYTE* row = info.pImage + static_cast<size_t>(y) * info.dwEffWidth;
  switch (head.biBitCount) {
    case 8: return row[x];
    case 4: {
      const BYTE b = row[x >> 1];
      // At 4 bpp an even x is in the high nibble. At 1 bpp the leftmost pixel is the top bit, so x
      // = 10 reads byte 1, bit 7 - 2 = 5.
      return (x & 1) ? static_cast<BYTE>(b & 0x0F) : static_cast<BYTE>(b >> 4);
    }
    case 1: return static_cast<BYTE>((row[x >> 3] >> (7 - (x & 7))) & 1);
    default: return 0;
  }
}

BYTE CBaseImage::BlindGetPixelIndex(long x, long y) const { return BlindGetPixelIndexFast(x, y); }

BYTE CBaseImage::GetPixelIndex(long x, long y) const {
  if (!pDib || head.biClrUsed == 0) return 0;
  if (!IsInside(x, y)) {
    // Outside the image the background index is returned if one is set. Otherwise the first byte
    // of the pixel buffer is returned.
    if (info.nBkgndIndex >= 0) return static_cast<BYTE>(info.nBkgndIndex);
    return *info.pImage;
  }
  return BlindGetPixelIndexFast(x, y);
}

void CBaseImage::SetPixelIndex(long x, long y, BYTE i) {
  // Writes outside the image, or to a 24-bit image, are ignored.
  if (!pDib || head.biClrUsed == 0 || !IsInside(x, y)) return;
  BYTE* row = info.pImage + static_cast<size_t>(y) * info.dwEffWidth;
  switch (head.biBitCount) {
    case 8: row[x] = i; break;
    case 4: {
      BYTE& b = row[x >> 1];
      // Only the nibble or bit of this pixel changes; its neighbours in the same byte are kept.
      if (x & 1) b = static_cast<BYTE>((b & 0xF0) | (i & 0x0F));
      else b = static_cast<BYTE>((b & 0x0F) | ((i & 0x0F) << 4));
      break;
    }
    case 1: {
      BYTE& b = row[x >> 3];
      const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
      if (i & 1) b = static_cast<BYTE>(b | mask);
      else b = static_cast<BYTE>(b & ~mask);
      break;
    }
    default: break;
  }
}

// Paletted pixels are looked up in the palette. 24-bit pixels are stored blue, green, red, and
// take their alpha byte from the background colour unless the alpha plane is read.
RGBQUAD CBaseImage::BlindGetPixelColor(long x, long y, bool bGetAlpha) {
  RGBQUAD rgb;
  if (head.biClrUsed) {
    rgb = GetPaletteColor(BlindGetPixelIndexFast(x, y));
  } else {
    const BYTE* p = info.pImage + static_cast<size_t>(y) * info.dwEffWidth + static_cast<size_t>(x) * 3;
    rgb.rgbBlue = p[0];
    rgb.rgbGreen = p[1];
    rgb.rgbRed = p[2];
    rgb.rgbReserved = info.nBkgndColor.rgbReserved;
  }
  if (bGetAlpha && pAlpha) rgb.rgbReserved = BlindAlphaGet(x, y);
  return rgb;
}

RGBQUAD CBaseImage::GetPixelColor(long x, long y, bool bGetAlpha) {
  RGBQUAD rgb = info.nBkgndColor;
  if (!pDib) return rgb;
  if (!IsInside(x, y)) {
    if (info.nBkgndIndex >= 0) {
      if (head.biBitCount < 24) return GetPaletteColor(static_cast<BYTE>(info.nBkgndIndex));
      return info.nBkgndColor;
    }
    // With no background index, points outside report the colour of pixel (0, 0).
    return BlindGetPixelColor(0, 0, bGetAlpha);
  }
  return BlindGetPixelColor(x, y, bGetAlpha);
}

void CBaseImage::SetPixelColor(long x, long y, RGBQUAD c, bool bSetAlpha) {
  if (!pDib || !IsInside(x, y)) return;
  if (head.biClrUsed) {
    // A colour written to a paletted image becomes the nearest palette entry's index.
    SetPixelIndex(x, y, GetNearestIndex(c));
  } else {
    BYTE* p = info.pImage + static_cast<size_t>(y) * info.dwEffWidth + static_cast<size_t>(x) * 3;
    p[0] = c.rgbBlue;
    p[1] = c.rgbGreen;
    p[2] = c.rgbRed;
  }
  // AlphaSet does nothing when there is no alpha plane.
  if (bSetAlpha) AlphaSet(x, y, c.rgbReserved);
}

void CBaseImage::SetPixelColor(long x, long y, COLORREF cr) { SetPixelColor(x, y, RGBtoRGBQUAD(cr), false); }

// Only 24-bit images have addressable pixel bytes; for paletted images this returns null.
BYTE* CBaseImage::BlindGetPixelPointer(long x, long y) {
  if (!pDib || head.biClrUsed) return nullptr;
  return info.pImage + static_cast<size_t>(y) * info.dwEffWidth + static_cast<size_t>(x) * 3;
}

BYTE CBaseImage::GetNearestIndex(RGBQUAD c) {
  if (!pDib || head.biClrUsed == 0) return 0;
  // Repeated lookups of the same colour return the cached index until a palette change clears
  // last_c_isvalid.
  if (info.last_c_isvalid && std::memcmp(&info.last_c, &c, sizeof(RGBQUAD)) == 0) return info.last_c_index;
  info.last_c = c;
  info.last_c_isvalid = true;
  const RGBQUAD* pal = GetPalette();
  // The starting distance exceeds the largest possible one, 3 * 255 * 255 = 195075, so the first
  // entry always wins at least once.
  long distance = 200000;
  int j = 0;
  // When biClrImportant is set, only that many leading entries are searched.
  const DWORD n = head.biClrImportant ? std::min(head.biClrImportant, head.biClrUsed) : head.biClrUsed;
  for (DWORD i = 0; i < n; ++i) {
    const long db = pal[i].rgbBlue - c.rgbBlue;
    const long dg = pal[i].rgbGreen - c.rgbGreen;
    const long dr = pal[i].rgbRed - c.rgbRed;
    const long k = db * db + dg * dg + dr * dr;
    if (k < distance) {
      distance = k;
      j = static_cast<int>(i);
      // An exact match cannot be beaten, so the search stops early.
      if (k == 0) break;
    }
  }
  info.last_c_index = static_cast<BYTE>(j);
  return static_cast<BYTE>(j);
}

void CBaseImage::SetTransColor(RGBQUAD rgb) {
  // The stored transparent colour always has a zero alpha byte.
  rgb.rgbReserved = 0;
  info.nBkgndColor = rgb;
}

RGBQUAD CBaseImage::GetTransColor() const {
  // Paletted images with a background index report that palette entry; otherwise the stored colour
  // is returned.
  if (head.biBitCount < 24 && info.nBkgndIndex >= 0) return GetPaletteColor(static_cast<BYTE>(info.nBkgndIndex));
  return info.nBkgndColor;
}

// --------------------------------------------------------------------- alpha

bool CBaseImage::AlphaCreate() {
  if (pAlpha) return true;
  if (!pDib) return false;
  const std::uint64_t n = static_cast<std::uint64_t>(GetWidth()) * GetHeight();
  // The plane has one byte per pixel, so its size is width * height and it must stay under the
  // shared ceiling.
  if (n > g_memoryLimit) return false;
  pAlpha = static_cast<BYTE*>(std::malloc(static_cast<size_t>(n)));
  if (!pAlpha) return false;
  // A new plane starts fully opaque.
  std::memset(pAlpha, 255, static_cast<size_t>(n));
  return true;
}

void CBaseImage::AlphaDelete() {
  std::free(pAlpha);
  pAlpha = nullptr;
}

void CBaseImage::AlphaSet(long x, long y, BYTE level) {
  if (pAlpha && IsInside(x, y)) pAlpha[x + static_cast<size_t>(y) * head.biWidth] = level;
}

BYTE CBaseImage::AlphaGet(long x, long y) const {
  if (pAlpha && IsInside(x, y)) return pAlpha[x + static_cast<size_t>(y) * head.biWidth];
  return 0;
}

// No null or bounds check: the caller guarantees both the plane and the coordinates.
BYTE CBaseImage::BlindAlphaGet(long x, long y) const { return pAlpha[x + static_cast<size_t>(y) * head.biWidth]; }

BYTE* CBaseImage::AlphaGetPointer(long x, long y) const {
  if (pAlpha && IsInside(x, y)) return pAlpha + x + static_cast<size_t>(y) * head.biWidth;
  return nullptr;
}

bool CBaseImage::AlphaFlip() {
  if (!pAlpha) return false;
  const size_t w = GetWidth(), h = GetHeight();
  BYTE* buf = static_cast<BYTE*>(std::malloc(w * h));
  if (!buf) return false;
  // Writes row y into row h - 1 - y of a fresh buffer, turning the plane upside down.
  for (size_t y = 0; y < h; ++y) std::memcpy(buf + (h - 1 - y) * w, pAlpha + y * w, w);
  std::free(pAlpha);
  pAlpha = buf;
  return true;
}

bool CBaseImage::AlphaMirror() {
  if (!pAlpha) return false;
  const size_t w = GetWidth(), h = GetHeight();
  BYTE* buf = static_cast<BYTE*>(std::malloc(w * h));
  if (!buf) return false;
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) buf[y * w + (w - 1 - x)] = pAlpha[y * w + x];
  std::free(pAlpha);
  pAlpha = buf;
  return true;
}

// ----------------------------------------------------------------- selection

void CBaseImage::SelectionDelete() {
  std::free(pSelection);
  pSelection = nullptr;
  // The box is reset so that left is greater than right, meaning it holds no selected area.
  info.rSelectionBox.left = head.biWidth;
  info.rSelectionBox.bottom = head.biHeight;
  info.rSelectionBox.right = info.rSelectionBox.top = 0;
}

bool CBaseImage::SelectionIsInside(long x, long y) const {
  if (!IsInside(x, y)) return false;
  // With no selection mask, every pixel inside the image counts as selected.
  if (!pSelection) return true;
  return pSelection[x + static_cast<size_t>(y) * head.biWidth] != 0;
}

// --------------------------------------------------------------- conversions

namespace {

// Shift and width of a colour mask (the bits from its lowest to its highest
// set bit).
void MaskShape(DWORD mask, int& shift, int& bits) {
  shift = 0;
  bits = 0;
  if (!mask) return;
  // For example 0x03E0 gives shift 5 and bits 5. The width counts up to the highest set bit,
  // including any clear bits in between.
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  while (mask) {
    mask >>= 1;
    ++bits;
  }
}

// The channel's bits widened to a byte.
inline BYTE MaskChannel(DWORD w, DWORD mask, int shift, int bits) {
  if (!bits) return 0;
  // codec::WidenChannel stretches the isolated field to a full byte.
  return codec::WidenChannel((w & mask) >> shift, bits);
}

}  // namespace

void CBaseImage::Bitfield2RGB(const BYTE* src, DWORD redmask, DWORD greenmask, DWORD bluemask, BYTE bpp) {
  // The target must already be a 24-bit image of the right size. src holds 16- or 32-bit pixels;
  // other depths do nothing.
  if (!pDib || !src || head.biBitCount != 24) return;
  const long w = head.biWidth, h = head.biHeight;
  const size_t stride = info.dwEffWidth;
  BYTE* dst = info.pImage;
  if (bpp == 16) {
    // With no masks given, 16-bit pixels are read as 5-5-5: red 0x7C00, green 0x03E0, blue 0x001F.
    if (!redmask && !greenmask && !bluemask) {
      redmask = 0x7C00;
      greenmask = 0x03E0;
      bluemask = 0x001F;
    }
    int rs, rb, gs, gb, bs, bb;
    MaskShape(redmask, rs, rb);
    MaskShape(greenmask, gs, gb);
    MaskShape(bluemask, bs, bb);
    // Source rows of 2-byte pixels are padded to 4 bytes: a width of 3 gives ((3 + 1) / 2) * 4 = 8
    // bytes per row.
    const size_t srcStride = static_cast<size_t>((w + 1) / 2) * 4;
    // The 16-bit rows are shorter than the 24-bit ones: going from the last
    // row and from the right lets source and target share the buffer.
    for (long y = h - 1; y >= 0; --y) {
      const BYTE* s = src + static_cast<size_t>(y) * srcStride;
      BYTE* d = dst + static_cast<size_t>(y) * stride;
      for (long x = w - 1; x >= 0; --x) {
        // Pixels are read little-endian, so the low byte comes first.
        const DWORD px = s[2 * x] | (s[2 * x + 1] << 8);
        BYTE* p = d + 3 * x;
        p[0] = MaskChannel(px, bluemask, bs, bb);
        p[1] = MaskChannel(px, greenmask, gs, gb);
        p[2] = MaskChannel(px, redmask, rs, rb);
      }
    }
  } else if (bpp == 32) {
    // With default or standard 8-8-8 masks, the source bytes already hold blue, green and red in
    // order and are copied as they are.
    const bool standard = (!redmask && !greenmask && !bluemask) ||
                          (redmask == 0x00FF0000 && greenmask == 0x0000FF00 && bluemask == 0x000000FF);
    int rs, rb, gs, gb, bs, bb;
    MaskShape(redmask, rs, rb);
    MaskShape(greenmask, gs, gb);
    MaskShape(bluemask, bs, bb);
    const size_t srcStride = static_cast<size_t>(w) * 4;
    // The 32-bit rows are longer: going from the first row and the left
    // keeps a shared buffer safe.
    for (long y = 0; y < h; ++y) {
      const BYTE* s = src + static_cast<size_t>(y) * srcStride;
      BYTE* d = dst + static_cast<size_t>(y) * stride;
      for (long x = 0; x < w; ++x) {
        const BYTE* q = s + 4 * x;
        BYTE* p = d + 3 * x;
        if (standard) {
          const BYTE b = q[0], g = q[1], r = q[2];
          p[0] = b;
          p[1] = g;
          p[2] = r;
        } else {
          // Other masks are applied to the whole 32-bit little-endian pixel.
          const DWORD px = q[0] | (q[1] << 8) | (q[2] << 16) | (static_cast<DWORD>(q[3]) << 24);
          p[0] = MaskChannel(px, bluemask, bs, bb);
          p[1] = MaskChannel(px, greenmask, gs, gb);
          p[2] = MaskChannel(px, redmask, rs, rb);
        }
      }
    }
  }
}

void CBaseImage::RGBtoBGR(BYTE* buffer, long length) {
  // Only for 24-bit images. Works on at most one row's bytes and swaps the first and third byte of
  // each triple; fewer than three bytes left at the end are left alone.
  if (!buffer || head.biClrUsed != 0) return;
  length = std::min<long>(length, static_cast<long>(info.dwEffWidth));
  for (long i = 0; i + 2 < length; i += 3) std::swap(buffer[i], buffer[i + 2]);
}

RGBQUAD CBaseImage::RGBtoRGBQUAD(COLORREF cr) {
  RGBQUAD c;
  c.rgbRed = GetRValue(cr);
  c.rgbGreen = GetGValue(cr);
  c.rgbBlue = GetBValue(cr);
  // COLORREF has no alpha, so the result is always opaque-free with a zero reserved byte.
  c.rgbReserved = 0;
  return c;
}

COLORREF CBaseImage::RGBQUADtoRGB(RGBQUAD c) { return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue); }

// Orders colours by luminance, as a qsort-style comparator. The weights sum to 1024, so >> 10
// yields 0 to 255; white gives 255 * 1024 >> 10 = 255.
int CBaseImage::CompareColors(const void* a, const void* b) {
  const RGBQUAD* c1 = static_cast<const RGBQUAD*>(a);
  const RGBQUAD* c2 = static_cast<const RGBQUAD*>(b);
  const int g1 = (c1->rgbRed * 306 + c1->rgbGreen * 601 + c1->rgbBlue * 117) >> 10;
  const int g2 = (c2->rgbRed * 306 + c2->rgbGreen * 601 + c2->rgbBlue * 117) >> 10;
  return g1 - g2;
}

// ------------------------------------------------------------- row iterator

CImageIterator::CImageIterator(CBaseImage* image) : Itx(0), Ity(0), IterImage(nullptr), ima(image) {
  // Starts at row 0 with IterImage at the start of the pixel buffer.
  if (ima) IterImage = ima->GetBits();
}

bool CImageIterator::ItOK() const { return ima && ima->IsInside(Itx, Ity); }

// Moves to the last row of the buffer, ready for NextRow to walk back towards row 0.
void CImageIterator::Upset() {
  Itx = 0;
  Ity = ima ? static_cast<long>(ima->GetHeight()) - 1 : 0;
  IterImage = ima && ima->IsValid() ? ima->GetBits() + static_cast<size_t>(ima->GetEffWidth()) * Ity : nullptr;
}

bool CImageIterator::NextRow() {
  // Steps one row back in the buffer; returns false once row 0 has been passed.
  if (--Ity < 0) return false;
  if (IterImage) IterImage -= ima->GetEffWidth();
  return true;
}

void CImageIterator::SetY(long y) {
  if (!ima || y < 0 || y > static_cast<long>(ima->GetHeight())) return;
  Ity = y;
  IterImage = ima->IsValid() ? ima->GetBits() + static_cast<size_t>(ima->GetEffWidth()) * y : nullptr;
}

BYTE* CImageIterator::GetRow() { return IterImage; }

BYTE* CImageIterator::GetRow(long n) {
  SetY(n);
  return IterImage;
}

void CImageIterator::SetRow(const BYTE* buf, long n) {
  if (!IterImage || !buf || !ima) return;
  const long stride = static_cast<long>(ima->GetEffWidth());
  // A negative or oversized length means one full padded row.
  if (n < 0 || n > stride) n = stride;
  if (n <= 0 || Ity < 0 || Ity >= static_cast<long>(ima->GetHeight())) return;
  std::memcpy(IterImage, buf, static_cast<size_t>(n));
}

void CImageIterator::GetRow(BYTE* buf, long n) {
  if (!IterImage || !buf || n <= 0 || !ima) return;
  if (Ity < 0 || Ity >= static_cast<long>(ima->GetHeight())) return;
  // Copies at most one padded row into buf.
  n = std::min<long>(n, static_cast<long>(ima->GetEffWidth()));
  std::memcpy(buf, IterImage, static_cast<size_t>(n));
}
