// Rescaling, resizing, cropping and page tiling of pictures, and the packed
// colour copy.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "core/LargeArray.h"
#include "core/TextUtils.h"
#include "image/AreaReduction.h"
#include "image/ImageView.h"

namespace {

// Passed as the last constructor argument for every picture that CreateResized allocates, both the
// enlarged copy and the result.
constexpr COLORREF kNoFill = 0xFFFFFFFFu;

// A 24-bit DIB header with rows from the bottom.
BITMAPINFO BottomUp24(int width, int height) {
  // The same header is used for GetDIBits in ReadBitmapRows and for SetDIBits in ScaleBitmap, so
  // reading and writing agree on pixel format and on DibRowStride row spacing.
  BITMAPINFO bi = MakeBitmapInfo(width, height, 24);
  bi.bmiHeader.biXPelsPerMeter = 1;
  bi.bmiHeader.biYPelsPerMeter = 1;
  return bi;
}

// The buffers a reduction needs, or false when they do not fit.
bool FitsBuffer(std::uint64_t stride, std::uint64_t rows) {
  // The product is taken in 64 bits so it cannot wrap where size_t is 32 bits, and the SIZE_MAX /
  // 2 bound keeps the callers' later size_t products exact. Example: a stride of 3000 and 2000
  // rows need 6,000,000 bytes, which must not exceed GetImageMemoryLimit().
  const std::uint64_t bytes = stride * rows;
  return bytes <= GetImageMemoryLimit() && bytes <= static_cast<std::uint64_t>(SIZE_MAX / 2);
}

// Rows of bytes that are not filled first: large ones in page memory, which
// the system zeroes as it is first written.
class CRowBuffer {
 public:
  // The block comes from CLargeBlockAllocator without being filled and goes back to it in the
  // destructor with the same byte count. Copying is deleted, so each block has one owner and is
  // freed once. Both callers wrap their use in try/catch.
  explicit CRowBuffer(size_t bytes) : m_bytes(bytes), m_data(CLargeBlockAllocator<BYTE>().allocate(bytes)) {}
  CRowBuffer(const CRowBuffer&) = delete;
  CRowBuffer& operator=(const CRowBuffer&) = delete;
  ~CRowBuffer() { CLargeBlockAllocator<BYTE>().deallocate(m_data, m_bytes); }
  BYTE* data() const { return m_data; }

 private:
  size_t m_bytes;
  BYTE* m_data;
};

// A bitmap's rows as 24-bit rows from the bottom (stride DibRowStride).
bool ReadBitmapRows(HBITMAP bitmap, int width, int height, BYTE* rows) {
  // The screen DC only supplies a device context for the conversion and is released whatever
  // GetDIBits returns. A read counts as successful only when all `height` rows were copied.
  HDC screen = GetDC(nullptr);
  BITMAPINFO info = BottomUp24(width, height);
  const int got = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), rows, &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return got == height;
}

// Reduces w x h 24-bit rows (from the bottom, `stride` apart) to tw x th
// rows (from the bottom, outStride apart) by area averaging, a band of a few
// target rows at a time, so the sums of a band stay in the cache.
bool ReduceRows(const BYTE* bits, std::ptrdiff_t stride, int w, int h, int tw, int th, BYTE* out,
                std::ptrdiff_t outStride) {
  constexpr int kBandRows = 4;
  CAreaReduction reduction;
  // The band count is th / kBandRows rounded up. For example, th = 10 gives 3 bands of 4, 4 and 2
  // target rows. A failed Plan returns false before any band runs.
  if (!reduction.Plan(w, h, tw, th, (th + kBandRows - 1) / kBandRows, out, outStride)) return false;
  CSourceRows rows;
  rows.base = bits;
  rows.stride = stride;
  rows.height = h;
  // Bands run in order over one CSourceRows view, so `bits` must stay valid until the last band is
  // done.
  for (int band = 0; band < reduction.GetBandCount(); ++band) reduction.RunBand(band, rows);
  return true;
}

}  // namespace

HBITMAP ScaleBitmap(HBITMAP bitmap, int newWidth, int newHeight) {
  if (!bitmap || newWidth <= 0 || newHeight <= 0) return nullptr;
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm)) return nullptr;
  const int w = bm.bmWidth, h = bm.bmHeight;
  // Only reduction is done: a target larger than the source in either dimension returns nullptr.
  // So do a null handle, a non-positive size, or a bitmap whose BITMAP cannot be read.
  if (w <= 0 || h <= 0 || newWidth > w || newHeight > h) return nullptr;
  const std::uint64_t srcStride = DibRowStride(w, 24);
  const std::uint64_t dstStride = DibRowStride(newWidth, 24);
  // Both the source copy and the result are checked against the memory limit before anything is
  // allocated.
  if (!FitsBuffer(srcStride, static_cast<std::uint64_t>(h)) ||
      !FitsBuffer(dstStride, static_cast<std::uint64_t>(newHeight)))
    return nullptr;
  try {
    CRowBuffer src(static_cast<size_t>(srcStride) * static_cast<size_t>(h));
    CRowBuffer dst(static_cast<size_t>(dstStride) * static_cast<size_t>(newHeight));
    // The bitmap is read back as 24-bit rows whatever its own format, so ReduceRows always sees
    // three bytes per pixel.
    if (!ReadBitmapRows(bitmap, w, h, src.data())) return nullptr;
    if (!ReduceRows(src.data(), static_cast<std::ptrdiff_t>(srcStride), w, h, newWidth, newHeight, dst.data(),
                    static_cast<std::ptrdiff_t>(dstStride)))
      return nullptr;
    HDC screen = GetDC(nullptr);
    // The result is a screen-compatible bitmap, not a DIB section, and SetDIBits converts the
    // reduced rows into it. A short write deletes the half-filled bitmap, so the caller gets
    // either a complete bitmap or nullptr.
    HBITMAP result = CreateCompatibleBitmap(screen, newWidth, newHeight);
    if (result) {
      BITMAPINFO dstInfo = BottomUp24(newWidth, newHeight);
      if (SetDIBits(screen, result, 0, static_cast<UINT>(newHeight), dst.data(), &dstInfo, DIB_RGB_COLORS) !=
          newHeight) {
        DeleteObject(result);
        result = nullptr;
      }
    }
    ReleaseDC(nullptr, screen);
    return result;
  } catch (...) {
    return nullptr;
  }
}

// ---- CImage: resizing and cropping ---------------------------------------------------------

std::unique_ptr<CImage> CImage::CreateResized(const SIZE& size) const {
  const int w = GetWidth(), h = GetHeight();
  if (w <= 0 || h <= 0 || size.cx <= 0 || size.cy <= 0) return nullptr;
  // k is the smallest whole factor that makes k*w at least size.cx and k*h at least size.cy, so
  // the area reduction afterwards only ever shrinks. Example: 100 x 50 to 250 x 80 rejects f = 2
  // (200 < 250) and takes f = 3 (300 x 150). A target no larger than the picture gives k = 1.
  // Factors are tried only up to 799, and needing more returns nullptr.
  int k = 0;
  for (int f = 1; f <= 799; ++f)
    if (static_cast<std::int64_t>(f) * w >= size.cx && static_cast<std::int64_t>(f) * h >= size.cy) {
      k = f;
      break;
    }
  if (!k) return nullptr;
  try {
    const CImage* source = this;
    std::unique_ptr<CImage> copy;
    if (k > 1) {
      // This is checked in 64 bits because the enlarged size can exceed int even when w, h and k
      // each fit.
      const std::int64_t ew = static_cast<std::int64_t>(k) * w, eh = static_cast<std::int64_t>(k) * h;
      if (ew > INT_MAX || eh > INT_MAX) return nullptr;
      bool ok = false;
      copy = std::make_unique<CImage>(static_cast<int>(ew), static_cast<int>(eh), ok, kNoFill);
      if (!ok) return nullptr;
      // Every source pixel becomes a k x k block.
      BYTE* bits = copy->GetBits();
      const size_t stride = static_cast<size_t>(copy->GetRowStride());
      for (int y = 0; y < h; ++y) {
        // Source row y fills copy rows y*k through y*k+k-1. The first of these is built pixel by
        // pixel and the others are copied from it.
        BYTE* row = bits + static_cast<size_t>(y) * k * stride;
        for (int x = 0; x < w; ++x) {
          BYTE r, g, b;
          if (!GetPixelRGB(x, y, r, g, b)) return nullptr;
          // Each source pixel is written k times across as blue, green, red. One failed
          // GetPixelRGB abandons the whole result.
          BYTE* p = row + static_cast<size_t>(x) * k * 3;
          for (int i = 0; i < k; ++i) {
            p[3 * i] = b;
            p[3 * i + 1] = g;
            p[3 * i + 2] = r;
          }
        }
        // Only ew * 3 bytes are copied, which is the pixel part of the row, so each row's padding
        // stays as the constructor left it.
        for (int i = 1; i < k; ++i) std::memcpy(row + i * stride, row, static_cast<size_t>(ew) * 3);
      }
      // From here on, source is either this picture (k = 1) or the enlarged copy, which `copy`
      // keeps alive until return.
      source = copy.get();
    }
    const int sw = source->GetWidth(), sh = source->GetHeight();
    const std::uint64_t srcStride = DibRowStride(sw, 24);
    // The source is checked with its DIB stride even on the direct path, so a source too big for a
    // row buffer is refused before either path runs.
    if (!FitsBuffer(srcStride, static_cast<std::uint64_t>(sh)) ||
        !FitsBuffer(DibRowStride(size.cx, 24), static_cast<std::uint64_t>(size.cy)))
      return nullptr;
    bool ok = false;
    auto result = std::make_unique<CImage>(size.cx, size.cy, ok, kNoFill);
    if (!ok) return nullptr;
    // A 24-bit picture's rows are reduced where they are; any other picture's
    // colours are those of its device bitmap.
    const CFileImageImpl* impl = source->GetImpl();
    // The direct path needs uncompressed 24-bit pixels held in memory. Any other depth,
    // compression or missing bits go through ToBitmap and ReadBitmapRows, which need an extra
    // full-size row buffer.
    if (source->GetBitsPerPixel() == 24 && source->GetBits() && impl->GetInfo()->bmiHeader.biCompression == BI_RGB) {
      if (!ReduceRows(source->GetBits(), source->GetRowStride(), sw, sh, size.cx, size.cy, result->GetBits(),
                      result->GetRowStride()))
        return nullptr;
      return result;
    }
    // The unique_ptr keeps the device bitmap alive while its handle is read below.
    std::unique_ptr<CSafeBitmap> bitmap = source->ToBitmap();
    if (!bitmap) return nullptr;
    CRowBuffer rows(static_cast<size_t>(srcStride) * static_cast<size_t>(sh));
    if (!ReadBitmapRows(static_cast<HBITMAP>(bitmap->GetSafeHandle()), sw, sh, rows.data()) ||
        !ReduceRows(rows.data(), static_cast<std::ptrdiff_t>(srcStride), sw, sh, size.cx, size.cy, result->GetBits(),
                    result->GetRowStride()))
      return nullptr;
    return result;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CImage> CImage::Crop(const RECT& rect) const {
  // An all-zero rectangle yields nullptr rather than an empty picture.
  if (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0) return nullptr;
  const int w = GetWidth(), h = GetHeight();
  // The edges are clamped to the picture, so a rectangle partly outside is cut down to the
  // overlap. One wholly outside ends up empty and returns nullptr.
  const int left = std::max<int>(rect.left, 0), top = std::max<int>(rect.top, 0);
  const int right = std::min<int>(rect.right, w), bottom = std::min<int>(rect.bottom, h);
  // Compared before subtracting: an edge far below zero would overflow.
  if (right <= left || bottom <= top) return nullptr;
  // Both sizes are positive here and at most w and h.
  const int nw = right - left, nh = bottom - top;
  try {
    bool ok = false;
    auto result = std::make_unique<CImage>(nw, nh, ok, 0xFFFFFFFFu);
    if (!ok) return nullptr;
    // The new picture is 24-bit with its rows from the bottom: each row's
    // span is read at once, pixel by pixel only where that fails.
    BYTE* to = result->GetBits();
    const CImageImpl* from = GetImpl();
    for (int t = top; t < bottom; ++t) {
      // Buffer rows are filled in reverse: t = top goes to buffer row nh - 1 and t = bottom - 1
      // goes to row 0.
      BYTE* row = to + static_cast<std::ptrdiff_t>(bottom - t - 1) * result->GetRowStride();
      // GetRowBGR copies nw pixels from column `left` straight into the row. The per-pixel loop
      // runs only when it fails or a pointer is null, and a pixel whose read fails keeps the
      // constructor's fill.
      if (from && to && from->GetRowBGR(left, h - t - 1, nw, row)) continue;
      for (int x = left; x < right; ++x) {
        BYTE r, g, b;
        if (GetPixelRGB(x, h - t - 1, r, g, b)) result->SetPixelRGB(x - left, bottom - t - 1, r, g, b);
      }
    }
    return result;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CImage> CImage::CropByFractions(const CFractionRect& f) const {
  const int w = GetWidth(), h = GetHeight();
  RECT r;
  // Fractions are of the current size and rounded to the nearest pixel. Example: w = 200, left
  // 0.25 and width 0.5 give left 50 and right RoundToInt(0.75 * 200) = 150. Crop then clamps
  // anything beyond the picture.
  r.left = RoundToInt(w * f.left);
  r.right = RoundToInt((f.width + f.left) * w);
  r.top = RoundToInt(h * f.top);
  r.bottom = RoundToInt((f.height + f.top) * h);
  return Crop(r);
}

// ---- Page tiles -------------------------------------------------------------------------------

namespace {

int TilesFor(double total, double tile) {
  // NaN is also rejected here, because every comparison with NaN is false.
  if (!(tile > 0) || !(total > 0)) return 0;
  // The count is total / tile rounded up and saturated at INT_MAX. Example: total 10 and tile 3
  // give q = 3, and 10 > 9 adds a fourth, partial tile; total 9 gives exactly 3.
  const double q = std::trunc(total / tile);
  if (q >= INT_MAX) return INT_MAX;
  int n = static_cast<int>(q);
  if (total > q * tile && n < INT_MAX) ++n;
  return n;
}

}  // namespace

// Both counts are recomputed on each call from the stored totals and tile sizes.
int CTileGrid::GetTilesAcross() const { return TilesFor(m_totalWidth, m_tileWidth); }
int CTileGrid::GetTilesDown() const { return TilesFor(m_totalHeight, m_tileHeight); }

bool CTileGrid::GetTileRect(int column, int row, CFractionRect& rect) const {
  // Indices are checked against the same counts that GetTilesAcross and GetTilesDown report.
  if (column < 0 || row < 0 || column >= GetTilesAcross() || row >= GetTilesDown()) return false;
  // Tile sizes become fractions of the total, capped at 1 when a tile is larger than the page, and
  // the last tile is trimmed to end at 1. Example: total 10 and tile 3 give fw = 0.3, and column 3
  // gets left 0.9 with its width cut to 0.1.
  const double fw = std::min(1.0, m_tileWidth / m_totalWidth);
  const double fh = std::min(1.0, m_tileHeight / m_totalHeight);
  rect.left = fw * column;
  rect.width = fw;
  if (rect.left + rect.width > 1) rect.width = 1 - rect.left;
  rect.top = fh * row;
  rect.height = fh;
  if (rect.top + rect.height > 1) rect.height = 1 - rect.top;
  return true;
}

// ---- CImageRGBContainer --------------------------------------------------------------------

CImageRGBContainer::CImageRGBContainer(const CImage& image) { CopyFrom(image); }

CImageRGBContainer::CImageRGBContainer(const char* fileName) {
  bool ok = false;
  CImage image(fileName, ok, -1, nullptr);
  // CopyFrom is skipped when the file cannot be loaded.
  if (ok) CopyFrom(image);
}

void CImageRGBContainer::CopyFrom(const CImage& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  if (w <= 0 || h <= 0) return;
  try {
    // Three bytes per pixel in red, green, blue order, with rows from y = 0 onward. An allocation
    // failure empties the buffer and leaves width and height untouched.
    m_rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  } catch (const std::bad_alloc&) {
    m_rgb.clear();
    return;
  }
  size_t k = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, k += 3) image.GetPixelRGB(x, y, m_rgb[k], m_rgb[k + 1], m_rgb[k + 2]);
  // The size is recorded only after every pixel has been visited.
  m_width = w;
  m_height = h;
}

bool CImageRGBContainer::GetPixel(int x, int y, BYTE& red, BYTE& green, BYTE& blue) const {
  if (m_width <= 0 || m_height <= 0) {
    red = green = blue = 0;
    return false;
  }
  // Out-of-range coordinates are clamped to the nearest edge, so x = -5 reads column 0 and x =
  // m_width + 3 reads the last column. Only an empty container fails.
  x = std::clamp(x, 0, m_width - 1);
  y = std::clamp(y, 0, m_height - 1);
  const size_t at = (static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_width)) * 3;
  red = m_rgb[at];
  green = m_rgb[at + 1];
  blue = m_rgb[at + 2];
  return true;
}
