// hostile_files.h - small files that cost a careless reader far more than their size: 3DS
// scenes made of many tiny chunks (vertex and face lists, face-material lists, materials,
// repeated bitmap names) and images whose headers or side chunks promise much work (a GIF
// claiming a huge canvas, a progressive JPEG with very many scans, a PNG full of compressed
// text). Each file is generated here, by the tests and the benchmarks alike; `scale` divides
// the counts (1: the sizes of the benchmark, larger: quicker test sizes).
#pragma once

#include "support/tds_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <png.h>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace orvex::test {

// One generated file: what it is called, its bytes, and the files beside it that it names.
struct HostileFile {
  std::string name;                                               // file name, with extension
  bool scene;                                                     // a 3DS scene (else an image)
  std::vector<uint8_t> bytes;                                     // the file itself
  std::vector<std::pair<std::string, std::vector<uint8_t>>> beside;  // companion files
};

// ---- Images -------------------------------------------------------------------------------

// A JPEG of a flat grey or colour picture: baseline, libjpeg's own progression, or the
// progressive script `scans` when it is not empty.
inline std::vector<uint8_t> FlatJpeg(int width, int height, int components,
                                     const std::vector<jpeg_scan_info>& scans = {},
                                     bool simpleProgression = false) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  if (simpleProgression) jpeg_simple_progression(&info);
  if (!scans.empty()) {
    info.scan_info = scans.data();
    info.num_scans = static_cast<int>(scans.size());
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(96 + (i % components) * 40);
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

// The longest valid progression of a grey JPEG: the DC coefficient and each of the 63 AC
// coefficients in a band of its own, each sent in `steps` successive-approximation scans.
inline std::vector<jpeg_scan_info> LongProgression(int steps) {
  std::vector<jpeg_scan_info> scans;
  auto scan = [&](int ss, int se, int ah, int al) {
    jpeg_scan_info s{};
    s.comps_in_scan = 1;
    s.component_index[0] = 0;
    s.Ss = ss;
    s.Se = se;
    s.Ah = ah;
    s.Al = al;
    scans.push_back(s);
  };
  for (int k = 0; k < 64; ++k) {
    scan(k, k, 0, steps - 1);
    for (int al = steps - 2; al >= 0; --al) scan(k, k, al + 1, al);
  }
  return scans;
}

// Big-endian 32-bit word appended to bytes.
inline void PutBe32(std::vector<uint8_t>* bytes, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes->push_back(static_cast<uint8_t>(v >> shift));
}

// A 1 x 1 grey PNG written by libpng; with `text` non-empty, one zTXt chunk holding it.
inline std::vector<uint8_t> TinyPng(const std::string& text) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t n) {
        auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, 1, 1, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_text t{};
  if (!text.empty()) {
    t.compression = PNG_TEXT_COMPRESSION_zTXt;
    t.key = const_cast<char*>("Comment");
    t.text = const_cast<char*>(text.c_str());
    t.text_length = text.size();
    png_set_text(png, info, &t, 1);
  }
  png_set_compression_level(png, 9);
  png_set_text_compression_level(png, 9);
  png_write_info(png, info);
  png_byte pixel = 128;
  png_write_row(png, &pixel);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A PNG whose image data follows `copies` copies of one zTXt chunk of `textBytes` bytes of
// one letter (each inflates to textBytes, from about a thousandth of that).
inline std::vector<uint8_t> PngWithText(int copies, size_t textBytes) {
  const std::vector<uint8_t> withText = TinyPng(std::string(textBytes, 'a'));
  // Chunks begin after the 8-byte signature; the zTXt chunk is found by its type.
  size_t at = 8, start = 0, end = 0;
  while (at + 8 <= withText.size()) {
    const uint32_t length = (withText[at] << 24) | (withText[at + 1] << 16) | (withText[at + 2] << 8) | withText[at + 3];
    if (std::memcmp(&withText[at + 4], "zTXt", 4) == 0) {
      start = at;
      end = at + 12 + length;
      break;
    }
    at += 12 + length;
  }
  std::vector<uint8_t> bytes(withText.begin(), withText.begin() + static_cast<long>(start));
  for (int i = 0; i < copies; ++i) bytes.insert(bytes.end(), withText.begin() + static_cast<long>(start), withText.begin() + static_cast<long>(end));
  bytes.insert(bytes.end(), withText.begin() + static_cast<long>(end), withText.end());
  return bytes;
}

// CRC-32 of PNG chunks (type and data).
inline uint32_t PngCrc(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

// Appends one PNG chunk of a type and data.
inline void PutPngChunk(std::vector<uint8_t>* bytes, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(bytes, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  bytes->insert(bytes->end(), body.begin(), body.end());
  PutBe32(bytes, PngCrc(body.data(), body.size()));
}

// A PNG claiming a width x height RGBA picture whose image data inflates to nothing.
inline std::vector<uint8_t> HugeClaimPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(&header, width);
  PutBe32(&header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  PutPngChunk(&bytes, "IHDR", header);
  // A zlib stream of one empty stored block.
  PutPngChunk(&bytes, "IDAT", {0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01});
  PutPngChunk(&bytes, "IEND", {});
  return bytes;
}

// A small baseline JPEG whose frame header claims width x height (its data covers 16 x 16).
inline std::vector<uint8_t> HugeClaimJpeg(int width, int height) {
  std::vector<uint8_t> bytes = FlatJpeg(16, 16, 3);
  for (size_t i = 0; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {  // baseline frame header: height, then width
      bytes[i + 5] = static_cast<uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<uint8_t>(height);
      bytes[i + 7] = static_cast<uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return bytes;
}

// A GIF claiming a width x height canvas and one frame over all of it, whose image data is
// `dataBytes` bytes of zero codes in full sub-blocks.
inline std::vector<uint8_t> HugeCanvasGif(int width, int height, size_t dataBytes) {
  std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
  auto le16 = [&](int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  le16(width);
  le16(height);
  b.insert(b.end(), {0x80, 0, 0});  // a global colour table of two entries
  b.insert(b.end(), {0, 0, 0, 255, 255, 255});
  b.push_back(0x2C);  // image descriptor
  le16(0);
  le16(0);
  le16(width);
  le16(height);
  b.push_back(0);
  b.push_back(2);  // LZW minimum code size
  for (size_t left = dataBytes; left > 0;) {
    const size_t n = left < 255 ? left : 255;
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), n, 0);
    left -= n;
  }
  b.push_back(0);
  b.push_back(0x3B);
  return b;
}

// ---- 3DS scenes ---------------------------------------------------------------------------

// A mesh of three vertices followed by `lists` face lists of one face each.
inline std::vector<uint8_t> ManyFaceLists(int lists) {
  std::vector<Chunk> mesh = {Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0})};
  for (int i = 0; i < lists; ++i) mesh.push_back(Faces({0, 1, 2}));
  return Scene({MeshObjectOf("Lists", mesh)});
}

// A mesh of `lists` vertex lists of one vertex each, and one face.
inline std::vector<uint8_t> ManyVertexLists(int lists) {
  std::vector<Chunk> mesh;
  for (int i = 0; i < lists; ++i) mesh.push_back(Vertices({static_cast<float>(i), 0, 0}));
  mesh.push_back(Faces({0, 0, 0}));
  return Scene({MeshObjectOf("Lists", mesh)});
}

// `count` materials with distinct names and nothing else (one database record each).
inline std::vector<uint8_t> ManyMaterials(int count) {
  std::vector<Chunk> chunks;
  for (int i = 0; i < count; ++i) chunks.push_back(Material("M" + std::to_string(i)));
  return Scene(chunks);
}

// `materials` materials, then one mesh with `lists` face-material lists naming a material
// that does not exist (every lookup passes all the materials).
inline std::vector<uint8_t> ManyFaceMaterialLists(int materials, int lists) {
  std::vector<Chunk> chunks;
  for (int i = 0; i < materials; ++i) chunks.push_back(Material("M" + std::to_string(i)));
  Chunk faces = Faces({0, 1, 2});
  for (int i = 0; i < lists; ++i) faces.Add(FaceMaterial("Absent", {0}));
  chunks.push_back(MeshObjectOf("Mesh", {Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}), faces}));
  return Scene(chunks);
}

// `count` background-bitmap chunks naming one file, then one use chunk.
inline std::vector<uint8_t> RepeatedBackground(int count, const std::string& file) {
  std::vector<Chunk> chunks;
  for (int i = 0; i < count; ++i) chunks.push_back(Chunk(kBackgroundBitmap).Name(file));
  chunks.push_back(Chunk(kUseBackgroundBitmap));
  return Scene(chunks);
}

// One material with `count` texture-map chunks naming one file.
inline std::vector<uint8_t> RepeatedTextureMaps(int count, const std::string& file) {
  std::vector<Chunk> maps;
  for (int i = 0; i < count; ++i) maps.push_back(Map(kTextureMap, 100, file));
  return Scene({Material("Mapped", maps)});
}

// ---- The set ------------------------------------------------------------------------------

// The names of the hostile files, in the order HostileFiles makes them (known without making
// them, so that tests can name their cases cheaply).
inline constexpr const char* kHostileFileNames[] = {
    "face_lists.3ds", "vertex_lists.3ds", "background.3ds", "texture_maps.3ds",
    "materials.3ds", "face_materials.3ds", "huge_canvas.gif", "many_scans.jpg",
    "huge_claim.png", "huge_claim.jpg", "text_chunks.png",
};
inline constexpr size_t kHostileFileCount = sizeof kHostileFileNames / sizeof kHostileFileNames[0];

// Every hostile file, its counts divided by scale (at least 1).
inline std::vector<HostileFile> HostileFiles(int scale) {
  auto scaled = [scale](int n) { return n / (scale < 1 ? 1 : scale) < 1 ? 1 : n / (scale < 1 ? 1 : scale); };
  const std::vector<uint8_t> picture = FlatJpeg(256, 256, 3);
  std::vector<HostileFile> files;
  files.push_back({kHostileFileNames[0], true, ManyFaceLists(scaled(16000)), {}});
  files.push_back({kHostileFileNames[1], true, ManyVertexLists(scaled(100000)), {}});
  files.push_back({kHostileFileNames[2], true, RepeatedBackground(scaled(3600), "bg.jpg"), {{"bg.jpg", picture}}});
  files.push_back({kHostileFileNames[3], true, RepeatedTextureMaps(scaled(2000), "map.jpg"), {{"map.jpg", picture}}});
  files.push_back({kHostileFileNames[4], true, ManyMaterials(scaled(400000)), {}});
  files.push_back({kHostileFileNames[5], true, ManyFaceMaterialLists(scaled(20000), scaled(20000)), {}});
  files.push_back({kHostileFileNames[6], false, HugeCanvasGif(16384, 16384, 66000), {}});
  files.push_back({kHostileFileNames[7], false, FlatJpeg(4096 / scale, 4096 / scale, 1, LongProgression(7)), {}});
  files.push_back({kHostileFileNames[8], false, HugeClaimPng(16384, 16384), {}});
  files.push_back({kHostileFileNames[9], false, HugeClaimJpeg(16000, 16000), {}});
  files.push_back({kHostileFileNames[10], false, PngWithText(scaled(256), 8000000 / static_cast<size_t>(scale > 1 ? 4 : 1)), {}});
  return files;
}

}  // namespace orvex::test
