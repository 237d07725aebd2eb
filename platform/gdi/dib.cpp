// Bitmaps and device-independent bitmaps: 1, 4, 8, 16, 24 and 32 bits per
// pixel, bottom-up and top-down, colour tables of RGB colours or of indices
// into the device context's palette, bit-field masks; device-dependent
// bitmaps, DIB sections, and the DIB transfer calls.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gdi/internal.h"

namespace qmgdi {

namespace {

// A DIB header read and checked, with its colour table resolved to pixels.
struct DibInfo {
  // Width and height are positive once ParseDib succeeds; the sign of biHeight survives only in
  // topDown.
  int width = 0, height = 0;  // height positive
  bool topDown = false;
  int bpp = 0;
  DWORD compression = BI_RGB;
  DWORD masks[3] = {0, 0, 0};
  // Bytes per scan line: from DibRowStride for DIBs, word-aligned in DdbInfo. Rows are addressed
  // as scan * stride.
  size_t stride = 0;
  size_t headerBytes = 0;  // header + table or masks
  // Opaque RGB32 pixels, one per table entry. For bpp <= 8 this list is never left empty, so
  // DecodeRow can fall back to colors[0].
  std::vector<uint32_t> colors;
  std::vector<RGBQUAD> rgbTable;  // the table as RGB colours (for remembering)
  // Entries the header's table holds, used for headerBytes. It can be below 1 << bpp when
  // biClrUsed is set.
  int tableEntries = 0;
};

// Counts the trailing zero bits of a channel mask, e.g. 0x03E0 gives 5. A zero mask gives 0.
int Shift(DWORD m) {
  int s = 0;
  if (!m) return 0;
  while (!(m & 1u)) {
    m >>= 1;
    ++s;
  }
  return s;
}
// Largest value a channel holds once shifted down, e.g. 0x03E0 >> 5 = 31. A zero mask gives 0.
DWORD MaxOf(DWORD m) { return m ? (m >> Shift(m)) : 0; }

// Each table is built once, on first use; static locals are initialised only once even with
// several threads. Any bpp other than 1 or 4 gets the 256-entry table.
const std::vector<RGBQUAD>& DefaultTable(int bpp) {
  static const std::vector<RGBQUAD> t1 = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  static const std::vector<RGBQUAD> t4 = [] {
    const BYTE v[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
                           {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
                           {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    std::vector<RGBQUAD> t;
    // The rows above list red, green, blue, while RGBQUAD stores blue first, hence the reversed
    // order.
    for (auto& c : v) t.push_back(RGBQUAD{c[2], c[1], c[0], 0});
    return t;
  }();
  static const std::vector<RGBQUAD> t8 = [] {
    std::vector<RGBQUAD> t;
    const auto& d = DefaultPaletteEntries();
    // Ten palette entries, then a 6x6x6 cube with levels 0, 51, ..., 255, then 20 greys, then ten
    // more palette entries: 10 + 216 + 20 + 10 = 256 entries.
    for (int i = 0; i < 10; ++i) t.push_back(RGBQUAD{d[i].peBlue, d[i].peGreen, d[i].peRed, 0});
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          t.push_back(RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
    for (int i = 0; i < 20; ++i) {
      // Greys run from 8 to 8 + 19 * 12 = 236 in steps of 12.
      const BYTE v = static_cast<BYTE>(8 + i * 12);
      t.push_back(RGBQUAD{v, v, v, 0});
    }
    for (int i = 10; i < 20; ++i) t.push_back(RGBQUAD{d[i].peBlue, d[i].peGreen, d[i].peRed, 0});
    return t;
  }();
  return bpp == 1 ? t1 : bpp == 4 ? t4 : t8;
}

// Packs a table entry into an opaque 0xAARRGGBB pixel, the layout of the RGB32 rows used
// throughout.
inline uint32_t QuadPixel(const RGBQUAD& q) {
  return 0xFF000000u | (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

// Reads and checks a header. `a` resolves DIB_PAL_COLORS (null: the default palette).
bool ParseDib(const BITMAPINFO* info, UINT usage, const DcAttrs* a, DibInfo& d) {
  // On failure d may be partly filled and must not be used.
  if (!info) return false;
  const DWORD hsize = info->bmiHeader.biSize;
  const BYTE* base = reinterpret_cast<const BYTE*>(info);
  // A core header has 16-bit fields, no compression and 3-byte table entries. It is copied out
  // whole rather than read through bmiHeader.
  if (hsize == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER c;
    std::memcpy(&c, base, sizeof c);
    d.width = c.bcWidth;
    d.height = c.bcHeight;
    d.bpp = c.bcBitCount;
    d.compression = BI_RGB;
  } else if (hsize >= sizeof(BITMAPINFOHEADER) && hsize <= 1024) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // biHeight equal to LONG's minimum is refused because std::abs of it overflows. Zero sizes and
    // non-positive widths fail here too.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) return false;
    d.width = h.biWidth;
    d.topDown = h.biHeight < 0;
    d.height = std::abs(h.biHeight);
    d.bpp = h.biBitCount;
    d.compression = h.biCompression;
  } else {
    return false;
  }
  // Catches core headers of zero size, which the branch above does not check.
  if (d.width <= 0 || d.height <= 0) return false;
  switch (d.bpp) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  // Only uncompressed rows, and bit fields at 16 or 32 bpp, are read. Other compressions fail with
  // ERROR_NOT_SUPPORTED.
  if (d.compression != BI_RGB && !(d.compression == BI_BITFIELDS && (d.bpp == 16 || d.bpp == 32))) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  const unsigned long long stride = DibRowStride(d.width, d.bpp);
  // Caps pixel data at 2^40 bytes so later size_t products and offsets stay small. E.g. 65536 x
  // 65536 at 32 bpp is 2^34 bytes and passes.
  if (stride * static_cast<unsigned long long>(d.height) > (1ull << 40)) return false;
  d.stride = static_cast<size_t>(stride);
  size_t pos = hsize;
  if (d.compression == BI_BITFIELDS) {
    // A header of 52 bytes or more holds the three masks at offset 40, just after the
    // BITMAPINFOHEADER fields. A 40-byte header is followed by them, so its table starts 12 bytes
    // later.
    if (hsize >= 52) std::memcpy(d.masks, base + 40, 12);  // masks inside a V4/V5 header
    else {
      std::memcpy(d.masks, base + hsize, 12);
      pos += 12;
    }
    // A zero mask is refused; Shift and MaxOf would give 0 and that channel would always decode as
    // 0.
    if (!d.masks[0] || !d.masks[1] || !d.masks[2]) return false;
  } else if (d.bpp == 16) {
    // Without bit fields, 16 bpp is 5-5-5 and 32 bpp is 8-8-8 with the top byte unused.
    d.masks[0] = 0x7C00;
    d.masks[1] = 0x03E0;
    d.masks[2] = 0x001F;
  } else if (d.bpp == 32) {
    d.masks[0] = 0xFF0000;
    d.masks[1] = 0x00FF00;
    d.masks[2] = 0x0000FF;
  }
  int n = 0;
  const bool core = hsize == sizeof(BITMAPCOREHEADER);
  // biClrUsed is capped at 256. A core header has no such field and always carries a full table at
  // bpp <= 8. Above 8 bpp with biClrUsed set, those entries still count in headerBytes, but they
  // are not read as colours.
  if (!core && info->bmiHeader.biClrUsed) n = static_cast<int>(std::min<DWORD>(info->bmiHeader.biClrUsed, 256));
  else if (d.bpp <= 8) n = 1 << d.bpp;
  // E.g. 4 bpp with biClrUsed 100 keeps 16 entries.
  if (d.bpp <= 8) n = std::min(n, 1 << d.bpp);
  d.tableEntries = n;
  // DIB_PAL_COLORS entries are 2-byte palette indices. RGB entries are 3 bytes after a core header
  // and 4 bytes otherwise.
  const size_t entry = usage == DIB_PAL_COLORS ? 2 : (core ? 3 : 4);
  if (d.bpp <= 8) {
    // Indices resolve through the DC's selected palette when there is one, else the default
    // palette.
    const auto& pal = a && a->palette ? a->palette->entries : DefaultPaletteEntries();
    for (int i = 0; i < n; ++i) {
      const BYTE* e = base + pos + static_cast<size_t>(i) * entry;
      RGBQUAD q{};
      if (usage == DIB_PAL_COLORS) {
        WORD idx;
        std::memcpy(&idx, e, 2);
        // An index past the palette maps to its first entry, or to black if the palette is empty.
        const PALETTEENTRY pe = idx < pal.size() ? pal[idx] : (pal.empty() ? PALETTEENTRY{0, 0, 0, 0} : pal[0]);
        q = RGBQUAD{pe.peBlue, pe.peGreen, pe.peRed, 0};
      } else {
        // Both entry sizes begin blue, green, red, so the same three bytes serve either.
        q = RGBQUAD{e[0], e[1], e[2], 0};
      }
      d.rgbTable.push_back(q);
      d.colors.push_back(QuadPixel(q));
    }
    // Indices past the table read as its first colour.
    if (d.colors.empty()) d.colors.push_back(0xFF000000u);
  }
  // Offset of the pixel data in a packed DIB: header, masks when outside the header, then n
  // entries. E.g. a 40-byte header at 8 bpp with RGB colours gives 40 + 256 * 4 = 1064.
  d.headerBytes = pos + static_cast<size_t>(n) * entry;
  return true;
}

// Maps 0..max onto 0..255 with rounding. E.g. a 5-bit value of 16 gives (16 * 255 + 15) / 31 =
// 132.
inline uint32_t Scale(DWORD v, DWORD max) { return max ? static_cast<uint32_t>((v * 255 + max / 2) / max) : 0; }
// The reverse, rounded to nearest. E.g. 132 with max 31 gives (132 * 31 + 127) / 255 = 16.
inline DWORD Unscale(uint32_t v8, DWORD max) { return (v8 * max + 127) / 255; }

// Turns one scan line into opaque RGB32 pixels. The caller picks the row and passes d.width or
// fewer pixels.
void DecodeRow(const DibInfo& d, const BYTE* row, uint32_t* out, int width) {
  switch (d.bpp) {
    case 1:
    case 4:
    case 8: {
      // Pixels are packed high bits first. E.g. at 4 bpp, x = 3 reads byte 1 with shift 8 - 4 * (1
      // + 1) = 0, the low nibble.
      const int per = 8 / d.bpp;
      const unsigned mask = (1u << d.bpp) - 1u;
      for (int x = 0; x < width; ++x) {
        const BYTE byte = row[x / per];
        const int shift = 8 - d.bpp * (x % per + 1);
        const unsigned idx = (byte >> shift) & mask;
        // An index past the table takes the first colour. Every DibInfo built in this document
        // keeps colors non-empty at these depths.
        out[x] = idx < d.colors.size() ? d.colors[idx] : d.colors[0];
      }
      break;
    }
    case 16:
    case 32: {
      const int sr = Shift(d.masks[0]), sg = Shift(d.masks[1]), sb = Shift(d.masks[2]);
      const DWORD mr = MaxOf(d.masks[0]), mg = MaxOf(d.masks[1]), mb = MaxOf(d.masks[2]);
      // Standard 8-8-8 masks already hold each channel in place, so Scale is skipped and only the
      // top byte is dropped.
      const bool plain = d.bpp == 32 && d.masks[0] == 0xFF0000 && d.masks[1] == 0xFF00 && d.masks[2] == 0xFF;
      for (int x = 0; x < width; ++x) {
        DWORD v;
        if (d.bpp == 16) {
          WORD w;
          std::memcpy(&w, row + 2 * x, 2);
          v = w;
        } else {
          std::memcpy(&v, row + 4 * x, 4);
        }
        if (plain) {
          out[x] = 0xFF000000u | (v & 0xFFFFFFu);
          continue;
        }
        // E.g. value 0xF800 with red mask 0xF800: shift 11, max 31, so red comes out as 255.
        out[x] = 0xFF000000u | (Scale((v & d.masks[0]) >> sr, mr) << 16) | (Scale((v & d.masks[1]) >> sg, mg) << 8) |
                 Scale((v & d.masks[2]) >> sb, mb);
      }
      break;
    }
    // 24 bpp stores blue, green, red for each pixel, with no padding between pixels.
    case 24:
      for (int x = 0; x < width; ++x)
        out[x] = 0xFF000000u | (static_cast<uint32_t>(row[3 * x + 2]) << 16) | (static_cast<uint32_t>(row[3 * x + 1]) << 8) |
                 row[3 * x];
      break;
  }
}

// Nearest table index for a pixel, with a small cache for runs of one colour.
struct IndexFinder {
  const std::vector<RGBQUAD>* table;
  uint32_t lastPixel = 0;
  unsigned lastIndex = 0;
  bool has = false;
  unsigned Find(uint32_t p) {
    // Only the last pixel is remembered, which pays off on runs of one colour within and across
    // rows.
    if (has && p == lastPixel) return lastIndex;
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    long best = -1;
    unsigned bi = 0;
    for (size_t i = 0; i < table->size(); ++i) {
      const RGBQUAD& q = (*table)[i];
      const long dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
      const long dd = dr * dr + dg * dg + db * db;
      if (best < 0 || dd < best) {
        best = dd;
        bi = static_cast<unsigned>(i);
        if (dd == 0) break;
      }
    }
    has = true;
    lastPixel = p;
    lastIndex = bi;
    return bi;
  }
};

// Reverse of DecodeRow for one scan line. At bpp <= 8 a finder over the target table must be
// passed.
void EncodeRow(const DibInfo& d, const uint32_t* in, BYTE* row, int width, IndexFinder* finder) {
  switch (d.bpp) {
    case 1:
    case 4:
    case 8: {
      const int per = 8 / d.bpp;
      // The whole stride is cleared because indices are ORed into place; padding bytes end up
      // zero.
      std::memset(row, 0, d.stride);
      for (int x = 0; x < width; ++x) {
        // The top byte is forced opaque so the finder's cache gets the same key whatever the
        // alpha.
        const unsigned idx = finder->Find(in[x] | 0xFF000000u);
        const int shift = 8 - d.bpp * (x % per + 1);
        // E.g. at 1 bpp, x = 9 goes to byte 1 with shift 8 - 1 * (1 + 1) = 6.
        row[x / per] = static_cast<BYTE>(row[x / per] | (idx << shift));
      }
      break;
    }
    case 16:
    case 32: {
      if (d.bpp == 32 && d.masks[0] == 0xFF0000 && d.masks[1] == 0xFF00 && d.masks[2] == 0xFF) {
        // 8-bit channels in place: each channel scales to itself.
        for (int x = 0; x < width; ++x) {
          // The top byte is written as 0.
          const uint32_t v = in[x] & 0xFFFFFFu;
          std::memcpy(row + 4 * x, &v, 4);
        }
        break;
      }
      const int sr = Shift(d.masks[0]), sg = Shift(d.masks[1]), sb = Shift(d.masks[2]);
      const DWORD mr = MaxOf(d.masks[0]), mg = MaxOf(d.masks[1]), mb = MaxOf(d.masks[2]);
      for (int x = 0; x < width; ++x) {
        const uint32_t p = in[x];
        // Each 8-bit channel is scaled to its mask's range and shifted into place. E.g. red 255
        // with mask 0x7C00 gives 31 << 10 = 0x7C00.
        const DWORD v = (Unscale((p >> 16) & 0xFF, mr) << sr) | (Unscale((p >> 8) & 0xFF, mg) << sg) |
                        (Unscale(p & 0xFF, mb) << sb);
        if (d.bpp == 16) {
          // At 16 bpp only the low 16 bits are stored.
          const WORD w = static_cast<WORD>(v);
          std::memcpy(row + 2 * x, &w, 2);
        } else {
          std::memcpy(row + 4 * x, &v, 4);
        }
      }
      break;
    }
    case 24:
      for (int x = 0; x < width; ++x) {
        // Written blue first, matching DecodeRow's 24 bpp layout.
        row[3 * x] = static_cast<BYTE>(in[x]);
        row[3 * x + 1] = static_cast<BYTE>(in[x] >> 8);
        row[3 * x + 2] = static_cast<BYTE>(in[x] >> 16);
      }
      break;
  }
}

// Pictures of deleted bitmaps kept for new bitmaps of the same size: a view
// that renders its picture again and again then draws into memory already
// mapped instead of a fresh block each time. A few pictures of 256 KB to
// 64 MB are kept, 96 MB at most.
class CKeptImages {
 public:
  static CKeptImages& Get() {
    static CKeptImages* kept = new CKeptImages;  // lives to the end: bitmaps may go after statics
    return *kept;
  }
  // Moves img's pixels in. Only detached RGB32 images between kMinBytes and kMaxBytes are taken;
  // others are returned untouched.
  void Keep(QImage& img) {
    const qsizetype bytes = img.sizeInBytes();
    // isDetached means no other QImage shares the data, so a later Take hands out memory no one
    // else holds.
    if (bytes < kMinBytes || bytes > kMaxBytes || img.format() != QImage::Format_RGB32 || !img.isDetached()) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    // The oldest entries are dropped first, until one more fits under both the count and the byte
    // limit. E.g. two kept 40 MB images and a new 30 MB one make 110 MB, so the older 40 MB goes
    // and 70 MB remain.
    while (!images_.empty() && (images_.size() >= kCount || total_ + bytes > kTotalBytes)) {
      total_ -= images_.front().sizeInBytes();
      images_.erase(images_.begin());
    }
    total_ += bytes;
    images_.push_back(std::move(img));
  }
  // Searches newest first and matches width and height only; Keep admits RGB32 alone. Returns a
  // null image when none fits. The old pixels are left in place, so NewBitmap fills them.
  QImage Take(int w, int h) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = images_.end(); it != images_.begin();) {
      --it;
      if (it->width() != w || it->height() != h) continue;
      QImage img = std::move(*it);
      images_.erase(it);
      total_ -= img.sizeInBytes();
      return img;
    }
    return QImage();
  }

 private:
  // 256 KB; an RGB32 image of 256 x 256 is exactly this size.
  static constexpr qsizetype kMinBytes = qsizetype(256) << 10;
  static constexpr qsizetype kMaxBytes = qsizetype(64) << 20;
  static constexpr qsizetype kTotalBytes = qsizetype(96) << 20;
  static constexpr size_t kCount = 4;
  std::mutex mutex_;
  std::vector<QImage> images_;
  qsizetype total_ = 0;
};

// Every bitmap's pixels are an RGB32 QImage whatever its bpp; bpp only shapes how bits are read
// and written. More than 2^31 pixels are refused.
std::shared_ptr<Bitmap> NewBitmap(int w, int h, int bpp) {
  auto b = std::make_shared<Bitmap>();
  b->bpp = bpp;
  if (w <= 0 || h <= 0 || static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) > (1ull << 31)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  b->img = CKeptImages::Get().Take(w, h);
  if (b->img.isNull()) b->img = QImage(w, h, QImage::Format_RGB32);
  if (b->img.isNull()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Recycled or new, the picture starts black.
  b->img.fill(0xFF000000u);
  return b;
}

// True only for a memory DC whose selected bitmap is monochrome.
bool IsMonoTarget(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc && dc->type == Dc::Memory && dc->a.bitmap && dc->a.bitmap->Mono();
}

// Rows of a DDB's bits (WORD-aligned rows, top row first).
DibInfo DdbInfo(const Bitmap& b) {
  DibInfo d;
  d.width = b.img.width();
  d.height = b.img.height();
  d.topDown = true;
  d.bpp = b.bpp;
  // Rows padded to 2 bytes. E.g. 10 pixels at 1 bpp: (10 + 15) / 16 * 2 = 2 bytes.
  d.stride = static_cast<size_t>((d.width * d.bpp + 15) / 16) * 2;
  if (d.bpp == 16) {
    d.masks[0] = 0x7C00;
    d.masks[1] = 0x03E0;
    d.masks[2] = 0x001F;
  } else if (d.bpp == 32) {
    d.masks[0] = 0xFF0000;
    d.masks[1] = 0xFF00;
    d.masks[2] = 0xFF;
  }
  if (d.bpp <= 8) {
    // Depths up to 8 use the fixed default table, not any table the bitmap remembers.
    d.rgbTable = DefaultTable(d.bpp);
    for (const auto& q : d.rgbTable) d.colors.push_back(QuadPixel(q));
  }
  return d;
}

// Draws `src` (RGB32, top-down) scaled into a device rectangle.
void StretchImage(Target& t, const QRect& dst, bool flipX, bool flipY, const QImage& src, DWORD rop, int mode,
                  const BrushFill& pat) {
  // Each destination pixel maps back to a source span: floor of its start, ceiling of its end.
  // Shrinking gives spans of several pixels; stretching gives spans of one.
  const int n = dst.width(), m = dst.height(), sw = src.width(), sh = src.height();
  if (n <= 0 || m <= 0 || sw <= 0 || sh <= 0) return;
  // Only the rows that reach the clip: a destination far larger than the
  // surface costs what it draws.
  const QRect reach = t.rectOnly ? t.clipRect : t.clip.boundingRect();
  // Worked in 64 bits since dst may be far larger than the surface. Rows outside [jFirst, jEnd)
  // are never visited.
  const int jFirst = static_cast<int>(std::clamp<long long>(0LL + reach.top() - dst.top(), 0, m));
  const int jEnd = static_cast<int>(std::clamp<long long>(0LL + reach.bottom() + 1 - dst.top(), 0, m));
  for (int j = jFirst; j < jEnd; ++j) {
    // With flipY, destination rows count from the bottom of the source.
    int jj = flipY ? m - 1 - j : j;
    const int sy0 = static_cast<int>(static_cast<long long>(jj) * sh / m);
    // E.g. sh = 10, m = 4, jj = 1: sy0 = 10 / 4 = 2 and sy1 = ceil(20 / 4) = 5, so source rows 2
    // to 4 feed this row.
    int sy1 = static_cast<int>((static_cast<long long>(jj + 1) * sh + m - 1) / m);
    if (sy1 <= sy0) sy1 = sy0 + 1;
    t.ForSpan(dst.top() + j, dst.left(), dst.left() + n, [&](int y, int a, int b) {
      uint32_t* row = t.Row(y);
      for (int x = a; x < b; ++x) {
        int ii = x - dst.left();
        if (flipX) ii = n - 1 - ii;
        const int sx0 = static_cast<int>(static_cast<long long>(ii) * sw / n);
        int sx1 = static_cast<int>((static_cast<long long>(ii + 1) * sw + n - 1) / n);
        if (sx1 <= sx0) sx1 = sx0 + 1;
        uint32_t s;
        // A one-to-one span copies its pixel whatever the mode.
        if (sx1 - sx0 == 1 && sy1 - sy0 == 1) {
          s = reinterpret_cast<const uint32_t*>(src.constScanLine(sy0))[sx0] | 0xFF000000u;
        } else if (mode == HALFTONE) {
          // HALFTONE averages the span per channel, with rounding.
          unsigned long r = 0, g = 0, bl = 0, k = 0;
          for (int yy = sy0; yy < sy1; ++yy)
            for (int xx = sx0; xx < sx1; ++xx) {
              const uint32_t p = reinterpret_cast<const uint32_t*>(src.constScanLine(yy))[xx];
              r += (p >> 16) & 0xFF;
              g += (p >> 8) & 0xFF;
              bl += p & 0xFF;
              ++k;
            }
          s = 0xFF000000u | static_cast<uint32_t>(((r + k / 2) / k) << 16) | static_cast<uint32_t>(((g + k / 2) / k) << 8) |
              static_cast<uint32_t>((bl + k / 2) / k);
        } else if (mode == BLACKONWHITE || mode == WHITEONBLACK) {
          // BLACKONWHITE ANDs the span, starting from white, so dark pixels win. WHITEONBLACK ORs
          // it from black, so light pixels win.
          s = mode == BLACKONWHITE ? 0xFFFFFFFFu : 0xFF000000u;
          for (int yy = sy0; yy < sy1; ++yy)
            for (int xx = sx0; xx < sx1; ++xx) {
              const uint32_t p = reinterpret_cast<const uint32_t*>(src.constScanLine(yy))[xx] | 0xFF000000u;
              s = mode == BLACKONWHITE ? (s & p) : (s | p);
            }
        } else {
          // Any other mode takes the span's first pixel.
          s = reinterpret_cast<const uint32_t*>(src.constScanLine(sy0))[sx0] | 0xFF000000u;
        }
        // The brush pattern feeds the ROP; with no brush, black is used.
        const uint32_t p = pat.none ? 0xFF000000u : pat.At(x, y);
        // SRCCOPY skips Rop3. Every other code mixes pattern, source and the pixel already there.
        row[x] = rop == SRCCOPY ? s : Rop3(rop, p, s, row[x]);
      }
    });
  }
}

// Decodes the rows [y0, y0 + h) (top-down picture rows) and columns [x0, x0 + w) of a DIB.
QImage DecodeRect(const DibInfo& d, const BYTE* bits, int x0, int y0, int w, int h) {
  // The caller keeps the rectangle inside the DIB. Each whole row is decoded, then the wanted
  // columns are copied out.
  QImage img(w, h, QImage::Format_RGB32);
  if (img.isNull()) return img;
  std::vector<uint32_t> row(static_cast<size_t>(d.width));
  for (int j = 0; j < h; ++j) {
    const int pictureRow = y0 + j;
    const int scan = d.topDown ? pictureRow : d.height - 1 - pictureRow;
    DecodeRow(d, bits + static_cast<size_t>(scan) * d.stride, row.data(), d.width);
    std::memcpy(img.scanLine(j), row.data() + x0, static_cast<size_t>(w) * 4);
  }
  return img;
}

}  // namespace

// Splits [0, rows) into up to four bands of whole rows. The calling thread does band 0 and helper
// threads the rest, and the call returns when all are done. work must accept concurrent calls on
// disjoint ranges.
void InRowBands(UINT rows, long long pixels, const std::function<void(UINT, UINT)>& work) {
  constexpr long long kPixelsPerBand = 1 << 19;
  const long long cores = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  // One band per 2^19 pixels, capped by cores (1 to 4; a reported 0 counts as 1) and rows. E.g.
  // 2,000,000 pixels on 8 cores: 2,000,000 / 524288 = 3 bands.
  const UINT bands = static_cast<UINT>(std::clamp<long long>(pixels / kPixelsPerBand, 1, std::min<long long>(cores, rows)));
  if (bands <= 1) {
    work(0, rows);
    return;
  }
  std::vector<std::thread> helpers;
  // Band b covers rows rows * b / bands up to rows * (b + 1) / bands, so the bands tile [0, rows).
  // E.g. 10 rows in 3 bands: 0-3, 3-6, 6-10.
  const auto band = [&](UINT b) { work(static_cast<UINT>(static_cast<unsigned long long>(rows) * b / bands),
                                        static_cast<UINT>(static_cast<unsigned long long>(rows) * (b + 1) / bands)); };
  for (UINT b = 1; b < bands; ++b) {
    try {
      // std::thread's constructor throws when a thread cannot start.
      helpers.emplace_back(band, b);
    } catch (...) {
      band(b);  // no thread to be had: this one does the band
    }
  }
  band(0);
  // All helpers are joined before return, which keeps the references the lambda captured valid.
  for (std::thread& t : helpers) t.join();
}

Bitmap::~Bitmap() {
  // The picture goes to the keep list, if Keep accepts it.
  if (!img.isNull()) CKeptImages::Get().Keep(img);
}

const QImage& BitmapImage(Bitmap& b) {
  // A DIB section is decoded afresh from its stored bits before each read, so writes through the
  // pointer from CreateDIBSection show up.
  if (b.dibSection) LoadDibSection(b);
  return b.img;
}

// Decodes all of dibStore into img, using the layout recorded at creation and the current table; a
// SetDIBColorTable change shows on the next load.
void LoadDibSection(Bitmap& b) {
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(&b.dibHeader);
  (void)info;
  DibInfo d;
  d.width = b.img.width();
  d.height = b.img.height();
  d.topDown = b.dibHeader.biHeight < 0;
  d.bpp = b.bpp;
  d.stride = static_cast<size_t>(DibRowStride(d.width, d.bpp));
  std::memcpy(d.masks, b.dibMasks, sizeof d.masks);
  for (const auto& q : b.table) d.colors.push_back(QuadPixel(q));
  // Tables are empty above 8 bpp; one colour still goes in so DecodeRow has a fallback.
  if (d.colors.empty()) d.colors.push_back(0xFF000000u);
  for (int y = 0; y < d.height; ++y) {
    const int scan = d.topDown ? y : d.height - 1 - y;
    DecodeRow(d, b.dibStore.data() + static_cast<size_t>(scan) * d.stride, reinterpret_cast<uint32_t*>(b.img.scanLine(y)),
              d.width);
  }
}

// Writes the rows of img that meet r back into dibStore. Together with LoadDibSection it keeps
// bits and picture in step around drawing.
void StoreDibSection(Bitmap& b, const QRect& r) {
  DibInfo d;
  d.width = b.img.width();
  d.height = b.img.height();
  d.topDown = b.dibHeader.biHeight < 0;
  d.bpp = b.bpp;
  d.stride = static_cast<size_t>(DibRowStride(d.width, d.bpp));
  std::memcpy(d.masks, b.dibMasks, sizeof d.masks);
  // Indices are looked up in the section's own table.
  IndexFinder f{&b.table};
  std::vector<BYTE> tmp(d.stride);
  // Rows are clipped to the picture. Columns are clipped only at 32 bpp; other depths re-encode
  // the whole row.
  for (int y = std::max(0, r.top()); y <= std::min(d.height - 1, r.bottom()); ++y) {
    const int scan = d.topDown ? y : d.height - 1 - y;
    BYTE* row = b.dibStore.data() + static_cast<size_t>(scan) * d.stride;
    if (d.bpp == 32) {
      // keep the reserved byte of untouched pixels; drawn ones get 0
      const uint32_t* in = reinterpret_cast<const uint32_t*>(b.img.constScanLine(y));
      for (int x = std::max(0, r.left()); x <= std::min(d.width - 1, r.right()); ++x) {
        const uint32_t v = in[x] & 0xFFFFFFu;
        std::memcpy(row + 4 * x, &v, 4);
      }
      continue;
    }
    EncodeRow(d, reinterpret_cast<const uint32_t*>(b.img.constScanLine(y)), tmp.data(), d.width, &f);
    std::memcpy(row, tmp.data(), d.stride);
  }
}

}  // namespace qmgdi

using namespace qmgdi;

size_t DIBHeaderBytes(const BITMAPINFO* info, UINT usage) {
  DibInfo d;
  // 0 doubles as the failure value for any header ParseDib refuses.
  if (!ParseDib(info, usage, nullptr, d)) return 0;
  return d.headerBytes;
}

const void* FindDIBBits(const BITMAPINFO* info) {
  // A packed DIB: bits follow the header and table, which is read as RGB colours.
  const size_t n = DIBHeaderBytes(info, DIB_RGB_COLORS);
  if (!n) return nullptr;
  return reinterpret_cast<const BYTE*>(info) + n;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || !(bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
                       bitsPerPixel == 24 || bitsPerPixel == 32) ||
      width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A zero width or height makes a 1 x 1 monochrome bitmap with no initial bits.
  if (width == 0 || height == 0) {
    width = height = 1;
    bitsPerPixel = 1;
    bits = nullptr;
  }
  auto b = NewBitmap(width, height, static_cast<int>(bitsPerPixel));
  if (!b) return nullptr;
  if (bits) {
    const DibInfo d = DdbInfo(*b);
    // Rows are read top first, at DdbInfo's 2-byte-aligned stride.
    for (int y = 0; y < height; ++y)
      DecodeRow(d, static_cast<const BYTE*>(bits) + static_cast<size_t>(y) * d.stride,
                reinterpret_cast<uint32_t*>(b->img.scanLine(y)), width);
  }
  return static_cast<HBITMAP>(AddObject(b));
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // bmWidthBytes is not passed on; CreateBitmap derives the stride from width and bpp.
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (!FindDc(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Zero size gives the 1 x 1 monochrome bitmap, as in CreateBitmap.
  if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  // Compatible bitmaps are 32 bpp, except for a DC holding a monochrome bitmap.
  auto b = NewBitmap(width, height, IsMonoTarget(hdc) ? 1 : 32);
  if (!b) return nullptr;
  return static_cast<HBITMAP>(AddObject(b));
}

// With bits null, returns the bytes needed. Otherwise writes at most bytes, cutting the last row
// short if needed, and returns the count written.
LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits) {
  auto b = FindBitmap(bitmap);
  if (!b || bytes < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const QImage& img = BitmapImage(*b);
  DibInfo d = DdbInfo(*b);
  const size_t total = d.stride * static_cast<size_t>(d.height);
  if (!bits) return static_cast<LONG>(total);
  const size_t n = std::min(total, static_cast<size_t>(bytes));
  std::vector<BYTE> row(d.stride);
  // Indices are found in DdbInfo's default table.
  IndexFinder f{&d.rgbTable};
  size_t done = 0;
  for (int y = 0; y < d.height && done < n; ++y) {
    EncodeRow(d, reinterpret_cast<const uint32_t*>(img.constScanLine(y)), row.data(), d.width, &f);
    const size_t k = std::min(d.stride, n - done);
    std::memcpy(static_cast<BYTE*>(bits) + done, row.data(), k);
    done += k;
  }
  return static_cast<LONG>(done);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
  auto b = FindBitmap(bitmap);
  if (!b || !bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DibInfo d = DdbInfo(*b);
  // Whole rows only. E.g. 1 bpp, 10 wide (stride 2), given 7 bytes: 3 rows.
  const size_t rows = std::min(static_cast<size_t>(d.height), static_cast<size_t>(bytes) / d.stride);
  // Rows stand alone: a large picture is read in bands (the image is made
  // writable here, once).
  uchar* const first = b->img.bits();
  const qsizetype perLine = b->img.bytesPerLine();
  InRowBands(static_cast<UINT>(rows), static_cast<long long>(rows) * d.width, [&](UINT y0, UINT y1) {
    for (size_t y = y0; y < y1; ++y)
      DecodeRow(d, static_cast<const BYTE*>(bits) + y * d.stride,
                reinterpret_cast<uint32_t*>(first + static_cast<qsizetype>(y) * perLine), d.width);
  });
  // A DIB section's stored bits are re-encoded from the new picture.
  if (b->dibSection) StoreDibSection(*b, b->img.rect());
  return static_cast<LONG>(rows * d.stride);
}

BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old) {
  auto b = FindBitmap(bitmap);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (old) *old = b->dimension;
  // Only recorded for GetBitmapDimensionEx; the pixels are unchanged.
  b->dimension = SIZE{width, height};
  return TRUE;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
  auto b = FindBitmap(bitmap);
  if (!b || !size) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *size = b->dimension;
  return TRUE;
}

// Fills info and, when bits is given, writes rows [start, start + lines) in the format info names.
// Returns the number of rows written.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
  auto dc = FindDc(hdc);
  auto b = FindBitmap(bitmap);
  if (!dc || !b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = info->bmiHeader;
  const QImage& img = BitmapImage(*b);
  // No bits and biBitCount 0: only the header is filled, from the bitmap's size and bpp, and 1 is
  // returned.
  if (!bits && h.biBitCount == 0) {
    h.biWidth = img.width();
    h.biHeight = img.height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(DibRowStride(img.width(), b->bpp) * img.height());
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return 1;
  }
  // A non-positive width or zero height takes the bitmap's own. A negative height is kept and
  // still asks for top-down rows.
  if (h.biWidth <= 0) h.biWidth = img.width();
  if (h.biHeight == 0) h.biHeight = img.height();
  h.biPlanes = 1;
  if (h.biCompression != BI_BITFIELDS) h.biCompression = BI_RGB;
  // The colour table the rows are written with.
  std::vector<RGBQUAD> table;
  // The table is chosen as palette order for DIB_PAL_COLORS, else the table last set at this
  // depth, else the default.
  if (h.biBitCount <= 8) {
    if (usage == DIB_PAL_COLORS) {
      const auto& pal = dc->a.palette ? dc->a.palette->entries : DefaultPaletteEntries();
      for (size_t i = 0; i < pal.size() && i < (1u << h.biBitCount); ++i)
        table.push_back(RGBQUAD{pal[i].peBlue, pal[i].peGreen, pal[i].peRed, 0});
    } else if (b->tableBpp == h.biBitCount && !b->table.empty()) {
      table = b->table;
    } else {
      table = DefaultTable(h.biBitCount);
    }
    const size_t n = 1u << h.biBitCount;
    // Padded with black to 1 << bpp entries. biClrUsed 0 then marks the table as full.
    table.resize(n, RGBQUAD{0, 0, 0, 0});
    BYTE* tbl = reinterpret_cast<BYTE*>(info) + h.biSize;
    // DIB_PAL_COLORS writes identity indices 0, 1, 2 and so on, so ParseDib reads the palette
    // colours straight back.
    for (size_t i = 0; i < n; ++i) {
      if (usage == DIB_PAL_COLORS) {
        const WORD idx = static_cast<WORD>(i);
        std::memcpy(tbl + 2 * i, &idx, 2);
      } else {
        std::memcpy(tbl + 4 * i, &table[i], 4);
      }
    }
    h.biClrUsed = 0;
  }
  DibInfo d;
  {
    // Parse what the header now says (RGB table just written).
    if (!ParseDib(info, usage, &dc->a, d)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  // Size of all rows, reported whether or not bits were asked for.
  h.biSizeImage = static_cast<DWORD>(d.stride * static_cast<size_t>(d.height));
  // Null bits: header and table only, returning the height.
  if (!bits) return static_cast<int>(d.height);
  if (start >= static_cast<UINT>(d.height)) return 0;
  const UINT n = std::min(lines, static_cast<UINT>(d.height) - start);
  // Scan lines [s0, s1); with 16 bits or more every line stands alone (no
  // colour table to search), so a large picture is written in bands.
  const auto scanLines = [&](UINT s0, UINT s1) {
    IndexFinder f{&table};
    std::vector<uint32_t> px(static_cast<size_t>(d.width), 0xFF000000u);
    for (UINT s = s0; s < s1; ++s) {
      const int scan = static_cast<int>(start + s);
      // Rows of the bitmap counted from its own bottom for bottom-up DIBs.
      const int bmRow = d.topDown ? scan : img.height() - 1 - scan;
      std::fill(px.begin(), px.end(), 0xFF000000u);
      // Rows outside the bitmap, and columns past its width, come out black.
      if (bmRow >= 0 && bmRow < img.height()) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(img.constScanLine(bmRow));
        std::copy(src, src + std::min(d.width, img.width()), px.begin());
      }
      BYTE* row = static_cast<BYTE*>(bits) + static_cast<size_t>(s) * d.stride;
      EncodeRow(d, px.data(), row, d.width, &f);
      // Plain 32 bpp rows get a zero top byte.
      if (d.bpp == 32 && d.compression == BI_RGB)
        for (int x = 0; x < d.width; ++x) row[4 * x + 3] = 0;
    }
  };
  if (d.bpp >= 16)
    InRowBands(n, static_cast<long long>(n) * d.width, scanLines);
  else
    scanLines(0, n);
  return static_cast<int>(n);
}

// Decodes rows [start, start + lines) from bits into the bitmap; bits starts at scan line start.
// hdc is optional and only resolves DIB_PAL_COLORS.
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto dc = hdc ? FindDc(hdc) : nullptr;
  auto b = FindBitmap(bitmap);
  DibInfo d;
  if (!b || !bits || !ParseDib(info, usage, dc ? &dc->a : nullptr, d)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (start >= static_cast<UINT>(d.height)) return 0;
  const UINT n = std::min(lines, static_cast<UINT>(d.height) - start);
  QImage& img = b->img;
  // A DIB section is loaded first so unwritten rows keep their stored values, then the whole
  // picture is stored back.
  if (b->dibSection) LoadDibSection(*b);
  std::vector<uint32_t> px(static_cast<size_t>(d.width));
  for (UINT s = 0; s < n; ++s) {
    const int scan = static_cast<int>(start + s);
    const int bmRow = d.topDown ? scan : img.height() - 1 - scan;
    if (bmRow < 0 || bmRow >= img.height()) continue;
    DecodeRow(d, static_cast<const BYTE*>(bits) + static_cast<size_t>(s) * d.stride, px.data(), d.width);
    uint32_t* dst = reinterpret_cast<uint32_t*>(img.scanLine(bmRow));
    const int w = std::min(d.width, img.width());
    // Monochrome bitmaps get each pixel through ToMono.
    for (int x = 0; x < w; ++x) dst[x] = b->Mono() ? ToMono(px[static_cast<size_t>(x)]) : px[static_cast<size_t>(x)];
  }
  // An RGB table is remembered with its depth, so GetDIBits at that depth returns it.
  if (d.bpp <= 8 && usage == DIB_RGB_COLORS) {
    b->table = d.rgbTable;
    b->tableBpp = d.bpp;
  }
  if (b->dibSection) StoreDibSection(*b, img.rect());
  return static_cast<int>(n);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header || header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 || header->biHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int w = header->biWidth, h = std::abs(header->biHeight);
  // The depth follows the DC, not the header: 1 bpp for a monochrome memory DC, 32 otherwise.
  auto b = NewBitmap(w, h, hdc && IsMonoTarget(hdc) ? 1 : 32);
  if (!b) return nullptr;
  HBITMAP hb = static_cast<HBITMAP>(AddObject(b));
  if ((init & CBM_INIT) && bits) {
    // If the fill fails, the new bitmap is deleted and null returned.
    if (!info || SetDIBits(hdc, hb, 0, static_cast<UINT>(h), bits, info, usage) == 0) {
      DeleteObject(hb);
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  return hb;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  auto dc = hdc ? FindDc(hdc) : nullptr;
  DibInfo d;
  // Only memory-backed sections are made; any section handle is refused.
  if (section || !ParseDib(info, usage, dc ? &dc->a : nullptr, d)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = NewBitmap(d.width, d.height, d.bpp);
  if (!b) return nullptr;
  b->dibSection = true;
  b->dibHeader = info->bmiHeader;
  // biSize is reset to a plain header; the masks and table are kept in dibMasks and table.
  b->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
  std::memcpy(b->dibMasks, d.masks, sizeof d.masks);
  b->table = d.rgbTable;
  // tableBpp 0 marks a depth with no table.
  b->tableBpp = d.bpp <= 8 ? d.bpp : 0;
  try {
    // Zero-filled bits decode to the first table colour, or black above 8 bpp.
    b->dibStore.assign(d.stride * static_cast<size_t>(d.height), 0);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The picture is decoded from the zeroed bits so bits and picture agree from the start.
  LoadDibSection(*b);
  // The returned pointer is dibStore's data.
  if (bits) *bits = b->dibStore.data();
  return static_cast<HBITMAP>(AddObject(b));
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  auto dc = FindDc(hdc);
  // Only works for a DIB section selected into hdc.
  if (!dc || !dc->a.bitmap || !dc->a.bitmap->dibSection || !colors) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto& t = dc->a.bitmap->table;
  if (start >= t.size()) return 0;
  // Copies entries [start, start + count) clipped to the table, and returns how many.
  const UINT n = std::min<UINT>(count, static_cast<UINT>(t.size()) - start);
  std::copy(t.begin() + start, t.begin() + start + n, colors);
  return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  auto dc = FindDc(hdc);
  if (!dc || !dc->a.bitmap || !dc->a.bitmap->dibSection || !colors) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& t = dc->a.bitmap->table;
  if (start >= t.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(t.size()) - start);
  // The picture takes the new colours at the next LoadDibSection, e.g. the next BitmapImage call.
  std::copy(colors, colors + n, t.begin() + start);
  return n;
}

// Always succeeds; it does no work.
BOOL GdiFlush() { return TRUE; }

// Copies a width by height part of the DIB to the device one-to-one, with no ROP or stretch. bits
// holds only scan lines [startScan, startScan + lines), and rows outside them are skipped.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto dc = FindDc(hdc);
  DibInfo d;
  if (!dc || !bits || !ParseDib(info, usage, dc ? &dc->a : nullptr, d)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Target t;
  if (!BeginTarget(*dc, t)) return 0;
  const QPoint o = ToDevice(dc->a, xDest, yDest);
  // Capped at 2^30 so int sums on destination coordinates stay in range.
  const int w = static_cast<int>(std::min<DWORD>(width, 1u << 30)), h = static_cast<int>(std::min<DWORD>(height, 1u << 30));
  std::vector<uint32_t> px(static_cast<size_t>(d.width));
  for (int j = 0; j < h; ++j) {
    // The source rectangle's origin is the DIB's lower-left corner for
    // bottom-up DIBs and its upper-left corner for top-down ones.
    const long long scan = d.topDown ? static_cast<long long>(ySrc) + j : static_cast<long long>(ySrc) + (h - 1 - j);
    if (scan < startScan || scan >= static_cast<long long>(startScan) + lines || scan >= d.height || scan < 0) continue;
    const BYTE* row = static_cast<const BYTE*>(bits) + static_cast<size_t>(scan - startScan) * d.stride;
    // A row is decoded only if some span of it reaches the clip, and then only once.
    bool decoded = false;
    t.ForSpan(o.y() + j, o.x(), o.x() + w, [&](int y, int a, int b) {
      if (!decoded) {
        DecodeRow(d, row, px.data(), d.width);
        decoded = true;
      }
      uint32_t* dst = t.Row(y);
      for (int x = a; x < b; ++x) {
        const long long sx = static_cast<long long>(xSrc) + (x - o.x());
        if (sx < 0 || sx >= d.width) continue;
        dst[x] = px[static_cast<size_t>(sx)];
      }
    });
  }
  EndTarget(t);
  // Returns lines as passed, not the rows drawn.
  return static_cast<int>(lines);
}

// Maps a source rectangle in DIB coordinates (origin bottom-left for bottom-up DIBs) onto a
// destination in logical units. Negative extents flip the image. Returns the DIB's height on
// success.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  auto dc = FindDc(hdc);
  DibInfo d;
  if (!dc || !bits || !ParseDib(info, usage, dc ? &dc->a : nullptr, d)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Target t;
  if (!BeginTarget(*dc, t)) return 0;
  // The source rectangle in picture rows (top-down), in 64 bits: a metafile
  // record may give any corner and extent.
  const long long sx0 = std::min<long long>(xSrc, 0LL + xSrc + srcWidth);
  const long long sx1 = std::max<long long>(xSrc, 0LL + xSrc + srcWidth);
  const long long sy0 = std::min<long long>(ySrc, 0LL + ySrc + srcHeight);
  const long long sy1 = std::max<long long>(ySrc, 0LL + ySrc + srcHeight);
  // E.g. bottom-up, height 100, ySrc 10, srcHeight 20: picture rows 70 to 90.
  const long long top = d.topDown ? sy0 : d.height - sy1;
  const long long bottom = d.topDown ? sy1 : d.height - sy0;
  const long long left = sx0, right = sx1;
  // Parts of the source rectangle outside the DIB are left out, with the
  // destination shrunk in proportion.
  auto fit = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); };
  const QPoint p0 = ToDevice(dc->a, xDest, yDest);
  const QPoint p1 = ToDevice(dc->a, fit(0LL + xDest + destWidth), fit(0LL + yDest + destHeight));
  const long long dx = 0LL + p1.x() - p0.x(), dy = 0LL + p1.y() - p0.y();
  const int x0 = fit(std::min(p0.x(), p1.x())), x1 = fit(std::max(p0.x(), p1.x()));
  const int y0 = fit(std::min(p0.y(), p1.y())), y1 = fit(std::max(p0.y(), p1.y()));
  const QRect dst(x0, y0, x1 - x0, y1 - y0);
  const long long fullW = right - left, fullH = bottom - top;
  if (fullW <= 0 || fullH <= 0 || dst.isEmpty()) return static_cast<int>(d.height);
  // The image is mirrored when exactly one of the device or source extents is negative; two
  // negatives cancel.
  const bool flipX = (dx < 0) != (srcWidth < 0);
  const bool flipY = (dy < 0) != (srcHeight < 0);
  const long long cl = std::max(left, 0LL), cr = std::min<long long>(right, d.width);
  const long long ct = std::max(top, 0LL), cb = std::min<long long>(bottom, d.height);
  if (cr <= cl || cb <= ct) return static_cast<int>(d.height);
  // Scales a source sub-range to destination pixels with 128-bit products. E.g. 0..50 of 100 onto
  // 200 pixels starting at 10 gives 10..110.
  auto part = [](long long lo, long long hi, long long full, int n0, int n) {
    return QPair<int, int>(static_cast<int>(static_cast<__int128>(lo) * n / full) + n0,
                           static_cast<int>(static_cast<__int128>(hi) * n / full) + n0);
  };
  // When flipped, the kept part is measured from the far edge, since that edge lands at the start
  // of the destination.
  const auto xr = flipX ? part(right - cr, right - cl, fullW, dst.left(), dst.width()) : part(cl - left, cr - left, fullW, dst.left(), dst.width());
  const auto yr = flipY ? part(bottom - cb, bottom - ct, fullH, dst.top(), dst.height()) : part(ct - top, cb - top, fullH, dst.top(), dst.height());
  const QRect clipped(xr.first, yr.first, xr.second - xr.first, yr.second - yr.first);
  // Only the part of the DIB that is drawn is decoded.
  const QImage src = DecodeRect(d, static_cast<const BYTE*>(bits), static_cast<int>(cl), static_cast<int>(ct),
                                static_cast<int>(cr - cl), static_cast<int>(cb - ct));
  if (src.isNull()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  BrushFill pat;
  // The DC's brush gives the pattern for ROPs that use one.
  pat.Init(dc->a, dc->a.brush.get(), R2_COPYPEN);
  StretchImage(t, clipped, flipX, flipY, src, rop, dc->a.stretchMode, pat);
  EndTarget(t);
  return static_cast<int>(d.height);
}
