// orvex-fontsheet: draws a glyph sheet for the library's bitmap fonts. The sheet holds the
// 256 Latin-1 code points in 16 x 16 square cells, code c in column c mod 16 and row c div 16,
// row 0 at the top of the picture; glyphs are white, their antialiased coverage in the alpha
// channel, on a transparent background. Control codes (0 to 31 and 127 to 159) stay empty.
// Text is set through the library's own image drawing (fontconfig, Cairo and FreeType).
//
//   orvex-fontsheet FONT SIZE OUT.png
//
// FONT is a fontconfig family name ("Liberation Sans", "DejaVu Sans Mono", ...), SIZE the em
// size in pixels (4 to 256); a cell's side is the smallest power of two at least 5/4 of SIZE.
#include "Orvex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/orvex-render/output_file.h"

namespace {

constexpr const char* kUsage =
    "usage: orvex-fontsheet FONT SIZE OUT.png\n"
    "Draws the 256 Latin-1 glyphs of a font into a 16 x 16-cell glyph sheet for the library's\n"
    "bitmap fonts. FONT is a fontconfig family name (fc-list : family lists them), SIZE the em\n"
    "size in pixels (4 to 256), OUT.png the file to write.\n"
    "Example: orvex-fontsheet \"DejaVu Sans Mono\" 24 mono.png\n";

constexpr int kCells = 16;              // cells per row and column
constexpr int kCodes = 256;             // code points on a sheet
constexpr int kMinSize = 4;             // smallest em size accepted
constexpr int kMaxSize = 256;           // largest em size accepted
constexpr int kFirstPrintable = 32;     // below: C0 control codes
constexpr int kFirstC1Control = 127;    // DEL and the C1 control codes ...
constexpr int kLastC1Control = 159;     // ... up to here
constexpr int kMarginDivisor = 8;       // left and bottom margin: an eighth of the cell
constexpr uint8_t kBackground[4] = {255, 255, 255, 0};  // white, fully transparent
constexpr uint8_t kGlyph[4] = {255, 255, 255, 255};     // opaque white

// The side of one cell for an em size: a power of two, at least 5/4 of the size.
int CellSide(int size) {
  int side = 1;
  while (side * 4 < size * 5) side *= 2;
  return side;
}

// True for the codes that have no glyph.
bool IsControl(int code) {
  return code < kFirstPrintable || (code >= kFirstC1Control && code <= kLastC1Control);
}

// Parses the em size; 0 when it is not a whole number in range.
int ParseSize(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < kMinSize || value > kMaxSize) return 0;
  return static_cast<int>(value);
}

// Why the sheet could not be written to path, and what to do about it.
std::string WriteAdvice(const std::string& path) {
  const std::string problem = orvex_render::OutputProblem(path);
  if (!problem.empty()) return problem + "; choose another OUT.png";
  return "the image code could not encode or write it; give OUT a .png name in a folder you can write";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "orvex-fontsheet: expected FONT SIZE OUT.png, got %d argument%s (see --help)\n", argc - 1,
                 argc == 2 ? "" : "s");
    return 2;
  }
  const char* family = argv[1];
  const int size = ParseSize(argv[2]);
  if (size == 0) {
    std::fprintf(stderr, "orvex-fontsheet: bad size %s: give SIZE as a whole number from %d to %d\n", argv[2], kMinSize,
                 kMaxSize);
    return 2;
  }
  const int cell = CellSide(size);
  const int side = cell * kCells;
  ztImageD* sheet = ztCreateImage(side, side, ZT_IMAGE_FORMAT_RGBA, ZT_IMAGE_NOT_IN_DATABASE);
  if (sheet == nullptr) {
    std::fprintf(stderr, "orvex-fontsheet: cannot make a %d x %d picture (out of memory): try a smaller SIZE\n", side, side);
    return 1;
  }
  ztDrawRectangleImage(sheet, 0, 0, side, side, 0, nullptr, kBackground);
  const int margin = cell / kMarginDivisor;
  for (int code = 0; code < kCodes; ++code) {
    if (IsControl(code)) continue;
    const char text[2] = {static_cast<char>(code), '\0'};
    // Picture rows grow upwards, so row 0 of the sheet is the top band of the picture.
    const int x = (code % kCells) * cell + margin;
    const int y = (kCells - 1 - code / kCells) * cell + margin;
    ztDrawTextImage(sheet, x, y, text, family, size, 0, 0, 0, 0, 0, 1, 0, kGlyph);
  }
  const int saved = ztSaveImageFile(argv[3], sheet, nullptr);
  ztDelete(ZT_TYPE_IMAGE, sheet);
  if (saved != ZT_OK) {
    std::fprintf(stderr, "orvex-fontsheet: cannot write %s (result %d): %s\n", argv[3], saved,
                 WriteAdvice(argv[3]).c_str());
    return 1;
  }
  return 0;
}
