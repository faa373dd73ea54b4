// Texture creation without a GL context: the image from a file, a stream, scrambled content
// or the host, the size rule and the short form's flags, what the record copies, the database
// entries, damaged files that leave nothing behind, allocation failure at every step, and a
// texture made and destroyed with no context at all.
#include "test_image_support.h"

#include "io/io.h"

#include <string>
#include <vector>

namespace {

using namespace image_test;
using Bytes = std::vector<uint8_t>;

// ---- Fixture ------------------------------------------------------------------------------

// A stand-in controller and engine (no GL), a scratch folder and helpers for image files.
class TextureCreate : public WithEngine {
 protected:
  // Writes a filled image of a size as a file of the scratch folder (format by extension).
  std::string SaveFilled(const std::string& name, int width, int height) {
    const uint8_t colour[4] = {10, 120, 230, 255};
    ztImageD* image = ztCreateFilledImage(width, height, ZT_IMAGE_FORMAT_RGB, colour,
                                          ZT_IMAGE_NOT_IN_DATABASE);
    EXPECT_NE(image, nullptr);
    const std::string file = folder_.File(name);
    EXPECT_EQ(ztSaveImageFile(file.c_str(), image, nullptr), ZT_OK);
    ztDelete(ZT_TYPE_IMAGE, image);
    return file;
  }

  // Writes the 4 x 4 test picture as a PNG file.
  std::string SavePicture(const std::string& name) {
    ztImageD* picture = MakePicture(4, 4, ZT_IMAGE_FORMAT_RGBA);
    EXPECT_NE(picture, nullptr);
    const std::string file = folder_.File(name);
    EXPECT_EQ(ztSaveImageFile(file.c_str(), picture, nullptr), ZT_OK);
    ztDelete(ZT_TYPE_IMAGE, picture);
    return file;
  }

  // Records in the engine's database list of a type.
  int InDatabase(int type) const { return engine_->database->lists[ztResourceListIndex(type)].count; }

  // Deletes a texture kept out of the database together with the image made for it.
  static void DeleteWithImage(ztTextureD* texture) {
    ztImageD* image = texture->image;
    ztDelete(ZT_TYPE_TEXTURE, texture);
    ztDelete(ZT_TYPE_IMAGE, image);
  }

  ScratchFolder folder_;
};

// ---- Files and the short form's flags -----------------------------------------------------

// One ztCreateTexture call on a 300 x 200 file.
struct FileCase {
  const char* name;
  unsigned flags;
  int width;           // the texture image's size
  int height;
  bool inDatabase;     // texture and image both in the database
};

const FileCase kFileCases[] = {
    {"default_rounds_each_side_down", 0, 256, 128, true},
    {"no_resize_keeps_the_file_size", ZT_TEXTURE_CREATE_NO_RESIZE, 300, 200, true},
    {"not_in_database", ZT_TEXTURE_CREATE_NOT_IN_DATABASE, 256, 128, false},
    {"both", ZT_TEXTURE_CREATE_NO_RESIZE | ZT_TEXTURE_CREATE_NOT_IN_DATABASE, 300, 200, false},
};

TEST_F(TextureCreate, FromAFileWithTheShortFormsFlags) {
  const std::string file = SaveFilled("wall.png", 300, 200);
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.name);
    ztTextureD* texture = ztCreateTexture(file.c_str(), c.flags);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->image, nullptr);
    EXPECT_EQ(texture->image->width, c.width);
    EXPECT_EQ(texture->image->height, c.height);
    EXPECT_EQ(texture->image->loadedWidth, 300);
    EXPECT_EQ(texture->glName, 0u) << "creation makes no GL object";
    EXPECT_EQ(texture->filterFlags, ZT_TEXTURE_REPEAT);
    EXPECT_EQ(texture->environmentFlags, ZT_TEXENV_MODULATE);
    EXPECT_EQ(InDatabase(ZT_TYPE_TEXTURE), c.inDatabase ? 1 : 0);
    EXPECT_EQ(InDatabase(ZT_TYPE_IMAGE), c.inDatabase ? 1 : 0);
    if (c.inDatabase) {
      EXPECT_GE(texture->slot, 0);
      ztImageD* image = texture->image;
      EXPECT_EQ(ztSubResource(engine_->database, texture), ZT_OK);
      EXPECT_EQ(ztSubResource(engine_->database, image), ZT_OK);
    } else {
      EXPECT_EQ(texture->slot, -1);
      DeleteWithImage(texture);
    }
  }
}

// Mirror flags: 0x4000 mirrors top to bottom, 0x8000 wins over it.
TEST_F(TextureCreate, MirrorFlags) {
  const std::string file = SavePicture("picture.png");
  struct MirrorCase {
    unsigned flags;
    bool mirrored;
  };
  for (const MirrorCase& c : {MirrorCase{0, false}, MirrorCase{ZT_TEXTURE_CREATE_MIRROR, true},
                              MirrorCase{ZT_TEXTURE_CREATE_MIRROR | ZT_TEXTURE_CREATE_NO_MIRROR, false}}) {
    SCOPED_TRACE(c.flags);
    ztTextureD* texture = ztCreateTexture(file.c_str(), c.flags | ZT_TEXTURE_CREATE_NOT_IN_DATABASE);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(PixelAt(texture->image, 1, 0), PictureColor(1, c.mirrored ? 3 : 0));
    DeleteWithImage(texture);
  }
}

TEST_F(TextureCreate, RecordTakesTheParametersAndOwnsACopyOfTheName) {
  const std::string file = SavePicture("picture.png");
  char name[] = "bricks";
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.fileName = file.c_str();
  params.filterFlags = 0x25;
  params.environmentFlags = 0x12;
  params.generationFlags = 0x40;
  params.border = 1;
  params.mipmapLevels = 3;
  params.parameter = 0.25f;
  params.name = name;
  params.passParameter1 = 7;
  params.passParameter2 = 2.5f;
  params.passParameter3 = 3.5f;
  params.passParameter4 = 9;
  ztTextureD* texture = ztCreateTextureXt(&params);
  ASSERT_NE(texture, nullptr);
  name[0] = 'X';
  EXPECT_EQ(texture->filterFlags, 0x25);
  EXPECT_EQ(texture->environmentFlags, 0x12);
  EXPECT_EQ(texture->generationFlags, 0x40);
  EXPECT_EQ(texture->border, 1);
  EXPECT_EQ(texture->mipmapLevels, 3);
  EXPECT_FLOAT_EQ(texture->parameter, 0.25f);
  ASSERT_NE(texture->name, nullptr);
  EXPECT_STREQ(texture->name, "bricks");
  EXPECT_EQ(texture->passParameter1, 7);
  EXPECT_FLOAT_EQ(texture->passParameter2, 2.5f);
  EXPECT_FLOAT_EQ(texture->passParameter3, 3.5f);
  EXPECT_EQ(texture->passParameter4, 9);
  EXPECT_EQ(texture->textureMatrix, nullptr);
  EXPECT_EQ(texture->image->loadFlags, 1) << "the image keeps the load flags it was loaded with";
}

// ---- Streams, scrambled content and existing images ---------------------------------------

TEST_F(TextureCreate, FromAMemoryStream) {
  ztImageD* picture = MakePicture(4, 4, ZT_IMAGE_FORMAT_RGBA);
  Bytes png = EncodePng(picture);
  ztDelete(ZT_TYPE_IMAGE, picture);
  ASSERT_FALSE(png.empty());
  ztStreamD* stream = ztStreamOpenMemory(static_cast<int>(ZT_STREAM_READ), png.data(),
                                         static_cast<int64_t>(png.size()));
  ASSERT_NE(stream, nullptr);
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.stream = stream;
  ztTextureD* texture = ztCreateTextureXt(&params);
  ztStreamClose(stream);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(PixelAt(texture->image, 2, 3), PictureColor(2, 3));
  EXPECT_EQ(InDatabase(ZT_TYPE_IMAGE), 1);
}

TEST_F(TextureCreate, FromAScrambledFile) {
  ztImageD* picture = MakePicture(4, 4, ZT_IMAGE_FORMAT_RGBA);
  Bytes bytes = EncodePng(picture);
  ztDelete(ZT_TYPE_IMAGE, picture);
  ASSERT_FALSE(bytes.empty());
  orvex::ScrambleBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  const std::string file = folder_.Write("scrambled.png", bytes);
  EXPECT_EQ(ztCreateTexture(file.c_str(), 0), nullptr) << "scrambled bytes are no image";
  ztTextureD* texture = ztCreateTexture(file.c_str(), ZT_TEXTURE_CREATE_SCRAMBLED);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(PixelAt(texture->image, 3, 1), PictureColor(3, 1));
}

// An existing image is resized only when the load flags' low three bits ask for it, and it is
// not added to the database by the texture.
TEST_F(TextureCreate, FromAnExistingImage) {
  struct ExistingCase {
    int loadFlags;
    int width;
    int height;
  };
  for (const ExistingCase& c : {ExistingCase{1, 256, 128}, ExistingCase{2, 256, 256},
                                ExistingCase{4, 512, 256}, ExistingCase{0, 300, 200},
                                ExistingCase{ZT_IMAGE_LOAD_NO_CLAMP, 300, 200}}) {
    SCOPED_TRACE(c.loadFlags);
    ztImageD* image = ztCreateImage(300, 200, ZT_IMAGE_FORMAT_RGB, ZT_IMAGE_NOT_IN_DATABASE);
    ASSERT_NE(image, nullptr);
    ztTextureParamsD params;
    ztInitTextureParams(&params);
    params.image = image;
    params.loadFlags = c.loadFlags;
    params.addToDatabase = 0;
    ztTextureD* texture = ztCreateTextureXt(&params);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->image, image);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    DeleteWithImage(texture);
  }
  ztImageD* image = ztCreateImage(8, 8, ZT_IMAGE_FORMAT_RGB, ZT_IMAGE_NOT_IN_DATABASE);
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.image = image;
  ztTextureD* texture = ztCreateTextureXt(&params);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(InDatabase(ZT_TYPE_TEXTURE), 1);
  EXPECT_EQ(InDatabase(ZT_TYPE_IMAGE), 0) << "the host's image stays the host's";
  ztDelete(ZT_TYPE_IMAGE, image);
}

TEST_F(TextureCreate, NoSourceGivesNull) {
  EXPECT_EQ(ztCreateTextureXt(nullptr), nullptr);
  EXPECT_EQ(ztCreateTexture(nullptr, 0), nullptr);
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  EXPECT_EQ(ztCreateTextureXt(&params), nullptr);
  EXPECT_EQ(InDatabase(ZT_TYPE_TEXTURE) + InDatabase(ZT_TYPE_IMAGE), 0);
}

// ---- Damaged files ------------------------------------------------------------------------

struct DamagedFile {
  std::string name;
  Bytes bytes;
  bool write;  // false: the file does not exist
};

// Missing, empty, cut, wrong signature, huge header, noise.
std::vector<DamagedFile> DamagedFiles(const Bytes& bmp) {
  Bytes wrongMagic = bmp;
  wrongMagic[0] = 'X';
  Bytes huge = bmp;
  // Width and height of the BMP information header, little endian, 100000 each.
  for (size_t at : {size_t{18}, size_t{22}}) {
    const uint32_t side = 100000;
    for (int i = 0; i < 4; ++i) huge[at + i] = static_cast<uint8_t>(side >> (8 * i));
  }
  return {
      {"missing", {}, false},
      {"empty", {}, true},
      {"cut_in_the_header", Bytes(bmp.begin(), bmp.begin() + 20), true},
      {"cut_in_the_middle", Bytes(bmp.begin(), bmp.begin() + bmp.size() / 2), true},
      {"wrong_magic", wrongMagic, true},
      {"huge_header", huge, true},
      {"noise", Bytes{0x00, 0x13, 0x37, 0x42, 0x99, 0x01, 0x02}, true},
  };
}

// Each damaged file gives null from every creation path and leaves no record, no database
// entry and no block; a host image it was to be loaded into keeps its pixels.
TEST_F(TextureCreate, DamagedFilesLeaveNothingBehind) {
  const Bytes bmp = ReadFile(SaveFilled("good.bmp", 16, 16));
  ASSERT_GT(bmp.size(), 54u);
  ztImageD* host = ztCreateImage(8, 8, ZT_IMAGE_FORMAT_RGB, ZT_IMAGE_NOT_IN_DATABASE);
  ASSERT_NE(host, nullptr);
  const uint8_t* hostPixels = host->pixels;
  for (const DamagedFile& d : DamagedFiles(bmp)) {
    SCOPED_TRACE(d.name);
    const std::string file = d.write ? folder_.Write(d.name + ".bmp", d.bytes) : folder_.File("none.bmp");
    const long live = orvex::LiveAllocationCount();
    EXPECT_EQ(ztCreateTexture(file.c_str(), 0), nullptr);
    EXPECT_EQ(ztCreateTexture(file.c_str(), ZT_TEXTURE_CREATE_SCRAMBLED), nullptr);

    ztTextureParamsD params;
    ztInitTextureParams(&params);
    params.fileName = file.c_str();
    params.image = host;
    params.name = "damaged";
    EXPECT_EQ(ztCreateTextureXt(&params), nullptr);
    EXPECT_EQ(host->pixels, hostPixels);
    EXPECT_EQ(host->width, 8);
    EXPECT_EQ(host->loadFlags, 0) << "a failed creation gives the host's image its flags back";

    Bytes bytes = d.bytes;
    uint8_t placeholder = 0;
    ztStreamD* stream = ztStreamOpenMemory(static_cast<int>(ZT_STREAM_READ),
                                           bytes.empty() ? &placeholder : bytes.data(),
                                           static_cast<int64_t>(bytes.size()));
    if (stream != nullptr) {
      ztInitTextureParams(&params);
      params.stream = stream;
      EXPECT_EQ(ztCreateTextureXt(&params), nullptr);
      ztStreamClose(stream);
    }
    EXPECT_EQ(orvex::LiveAllocationCount(), live) << "blocks left behind";
    EXPECT_EQ(InDatabase(ZT_TYPE_TEXTURE), 0);
    EXPECT_EQ(InDatabase(ZT_TYPE_IMAGE), 0);
  }
  ztDelete(ZT_TYPE_IMAGE, host);
}

// Whichever allocation fails, creation gives null and leaves nothing; once none fails it works.
// Both database lists are full beforehand, so that adding the image and the texture must grow
// them (and either growth can fail).
TEST_F(TextureCreate, AllocationFailureAtEveryStep) {
  const std::string file = SaveFilled("wall.png", 30, 20);
  for (int type : {ZT_TYPE_IMAGE, ZT_TYPE_TEXTURE}) {
    while (InDatabase(type) < ZT_DATABASE_GROWTH) ASSERT_EQ(ztAddResource(engine_->database, ztNew(type)), ZT_OK);
  }
  constexpr long kMaxSteps = 500;
  bool created = false;
  for (long n = 1; n <= kMaxSteps && !created; ++n) {
    SCOPED_TRACE(n);
    const long live = orvex::LiveAllocationCount();
    ztTextureParamsD params;
    ztInitTextureParams(&params);
    params.fileName = file.c_str();
    params.name = "wall";
    orvex::FailAllocationAfter(n);
    ztTextureD* texture = ztCreateTextureXt(&params);
    orvex::FailAllocationAfter(0);
    if (texture == nullptr) {
      EXPECT_EQ(orvex::LiveAllocationCount(), live);
      EXPECT_EQ(InDatabase(ZT_TYPE_TEXTURE), ZT_DATABASE_GROWTH);
      EXPECT_EQ(InDatabase(ZT_TYPE_IMAGE), ZT_DATABASE_GROWTH);
      continue;
    }
    created = true;
    EXPECT_EQ(texture->image->width, 16);
    EXPECT_STREQ(texture->name, "wall");
    EXPECT_EQ(InDatabase(ZT_TYPE_TEXTURE), ZT_DATABASE_GROWTH + 1);
    EXPECT_EQ(InDatabase(ZT_TYPE_IMAGE), ZT_DATABASE_GROWTH + 1);
  }
  EXPECT_TRUE(created);
}

// ---- No context ---------------------------------------------------------------------------

using TextureWithoutContext = LeakCheckedTest;

// With no controller at all: creation works (nothing in any database), bind does nothing and
// keeps the image waiting for its upload, and deletion skips the GL call.
TEST_F(TextureWithoutContext, MadeBoundAndDestroyedSafely) {
  ASSERT_EQ(orvex::CurrentController(), nullptr);
  ztImageD* image = ztCreateImage(4, 4, ZT_IMAGE_FORMAT_RGBA, 0);
  ASSERT_NE(image, nullptr);
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.image = image;
  params.name = "offline";
  ztTextureD* texture = ztCreateTextureXt(&params);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->slot, -1);
  ztBindTexture(texture);
  ztUnBindTexture(texture);
  EXPECT_EQ(texture->glName, 0u);
  EXPECT_EQ(image->changeCounter, 1);
  texture->glName = 12345;  // as if uploaded by a context that is gone
  texture->textureMatrix = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  EXPECT_EQ(ztDelete(ZT_TYPE_TEXTURE, texture), ZT_OK);
  ztDelete(ZT_TYPE_IMAGE, image);
  ztBindTexture(nullptr);
  ztUnBindTexture(nullptr);
}

}  // namespace
