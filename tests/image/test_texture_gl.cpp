// Textures on a real (offscreen) OpenGL context: the upload format of every image type read
// back with glGetTexLevelParameter and glGetTexImage, filter, environment and generation
// flags read back with glGetTexParameter, glGetTexEnv and glGetTexGen (with the extension
// fall-back), the border, mipmaps made by OpenGL and by hand (a forced OpenGL 1.3), the
// re-upload on the change counter, the texture matrix, a textured quad and the sample files.
#include "support/gl_fixture.h"

#include "image/image.h"
#include "platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using orvex::test::GLTest;
using Bytes = std::vector<uint8_t>;

// ---- Helpers ------------------------------------------------------------------------------

// An image of a format filled with a colour, in the engine's database.
ztImageD* Filled(int width, int height, int format, std::array<uint8_t, 4> colour) {
  return ztCreateFilledImage(width, height, format, colour.data(), 0);
}

// Colour of pixel (x, y) of a test picture whose pixels tell where they are.
std::array<uint8_t, 4> PictureColour(int x, int y) {
  return {static_cast<uint8_t>(20 + 30 * x), static_cast<uint8_t>(10 + 25 * y),
          static_cast<uint8_t>(200 - 7 * x - 11 * y), static_cast<uint8_t>(255 - 9 * x - 4 * y)};
}

// A picture image of a format (in the database).
ztImageD* Picture(int width, int height, int format) {
  ztImageD* image = ztCreateImage(width, height, format, 0);
  if (image == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ztSetPixelImage(image, x, y, PictureColour(x, y).data());
  }
  return image;
}

// Settings of a texture made over an image.
struct Settings {
  int filterFlags = ZT_TEXTURE_REPEAT;
  int environmentFlags = ZT_TEXENV_MODULATE;
  int generationFlags = 0;
  int mipmapLevels = 0;
  int border = 0;
};

// A texture over an existing image (in the database, as the image already is).
ztTextureD* TextureOver(ztImageD* image, const Settings& s = Settings{}) {
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.image = image;
  params.loadFlags = 0;
  params.filterFlags = s.filterFlags;
  params.environmentFlags = s.environmentFlags;
  params.generationFlags = s.generationFlags;
  params.mipmapLevels = s.mipmapLevels;
  params.border = s.border;
  return ztCreateTextureXt(&params);
}

// A texture parameter of the bound texture.
GLint TexParameter(GLenum pname) {
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
  return value;
}

// A level parameter of the bound texture.
GLint LevelParameter(GLint level, GLenum pname) {
  GLint value = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, pname, &value);
  return value;
}

// Number of levels of the bound texture that have pixels.
int LevelCount() {
  constexpr int kMaxLevels = 16;
  int levels = 0;
  while (levels < kMaxLevels && LevelParameter(levels, GL_TEXTURE_WIDTH) > 0) ++levels;
  return levels;
}

// The pixels of a level of the bound texture in a format of n bytes a pixel, rows tight.
Bytes TexImage(GLint level, GLenum format, int bytesPerPixel) {
  const int w = LevelParameter(level, GL_TEXTURE_WIDTH);
  const int h = LevelParameter(level, GL_TEXTURE_HEIGHT);
  Bytes bytes(static_cast<size_t>(w) * h * bytesPerPixel);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, bytes.data());
  return bytes;
}

// The bytes of an image's pixels (rows tight).
Bytes ImageBytes(const ztImageD* image) {
  const size_t n = static_cast<size_t>(image->width) * image->height * image->bytesPerPixel;
  return Bytes(image->pixels, image->pixels + n);
}

// Fixture: the offscreen context with its engine; every test leaves no GL error behind.
class TextureGL : public GLTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    GLTest::TearDown();
  }
  ztZentraControlerD* controller() { return gl_.controller(); }
};

// ---- Upload formats -----------------------------------------------------------------------

struct UploadCase {
  const char* name;
  int format;                    // image format
  std::array<uint8_t, 4> fill;   // colour the image is filled with
  GLint internalFormat;          // expected GL_TEXTURE_INTERNAL_FORMAT
  GLenum readFormat;             // glGetTexImage format
  Bytes pixel;                   // expected first pixel in that format
};

const UploadCase kUploadCases[] = {
    {"grey", ZT_IMAGE_FORMAT_GREY, {90, 90, 90, 255}, 1, GL_LUMINANCE, {90}},
    {"binary", ZT_IMAGE_FORMAT_BINARY, {255, 255, 255, 255}, 1, GL_LUMINANCE, {255}},
    {"palette", ZT_IMAGE_FORMAT_PALETTE, {90, 90, 90, 255}, 1, GL_LUMINANCE, {90}},
    {"bgr", ZT_IMAGE_FORMAT_BGR, {10, 120, 230, 255}, 3, GL_RGB, {10, 120, 230}},
    {"rgb", ZT_IMAGE_FORMAT_RGB, {10, 120, 230, 255}, 3, GL_RGB, {10, 120, 230}},
    {"bgra", ZT_IMAGE_FORMAT_BGRA, {10, 120, 230, 77}, 4, GL_RGBA, {10, 120, 230, 77}},
    {"rgba", ZT_IMAGE_FORMAT_RGBA, {10, 120, 230, 77}, 4, GL_RGBA, {10, 120, 230, 77}},
};

TEST_F(TextureGL, UploadFormatPerImageType) {
  for (const UploadCase& c : kUploadCases) {
    SCOPED_TRACE(c.name);
    ztImageD* image = Filled(4, 4, c.format, c.fill);
    ASSERT_NE(image, nullptr);
    ztTextureD* texture = TextureOver(image);
    ASSERT_NE(texture, nullptr);
    ztBindTexture(texture);
    ASSERT_NE(texture->glName, 0u);
    EXPECT_EQ(LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
    if (c.internalFormat == 1) {
      EXPECT_GT(LevelParameter(0, GL_TEXTURE_LUMINANCE_SIZE), 0) << "one component: luminance";
      EXPECT_EQ(LevelParameter(0, GL_TEXTURE_GREEN_SIZE), 0);
    }
    const Bytes pixels = TexImage(0, c.readFormat, static_cast<int>(c.pixel.size()));
    ASSERT_GE(pixels.size(), c.pixel.size());
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + static_cast<long>(c.pixel.size())), c.pixel);
    ztUnBindTexture(texture);
  }
}

// Rows whose byte count is not a multiple of four arrive unshifted.
TEST_F(TextureGL, OddRowLengthsUploadTight) {
  struct OddCase {
    int width, height, format;
    GLenum readFormat;
    int bytesPerPixel;
  };
  for (const OddCase& c : {OddCase{3, 2, ZT_IMAGE_FORMAT_RGB, GL_RGB, 3},
                           OddCase{5, 3, ZT_IMAGE_FORMAT_GREY, GL_LUMINANCE, 1},
                           OddCase{7, 3, ZT_IMAGE_FORMAT_BGR, GL_BGR, 3}}) {
    SCOPED_TRACE(c.width);
    ztImageD* image = Picture(c.width, c.height, c.format);
    ASSERT_NE(image, nullptr);
    ztTextureD* texture = TextureOver(image);
    ztBindTexture(texture);
    EXPECT_EQ(TexImage(0, c.readFormat, c.bytesPerPixel), ImageBytes(image));
    ztUnBindTexture(texture);
  }
}

// Nothing to upload: no image, an image without pixels, a record out of line with its bitmap,
// a format without a row. No GL name is made and the image still waits for its upload.
TEST_F(TextureGL, ImagesWithoutPixelsAreNeverUploaded) {
  ztTextureD* none = TextureOver(Filled(2, 2, ZT_IMAGE_FORMAT_RGB, {1, 2, 3, 4}));
  none->image = nullptr;
  ztBindTexture(none);
  EXPECT_EQ(none->glName, 0u);

  ztImageD* empty = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  ztTextureD* waiting = TextureOver(empty);
  ASSERT_NE(waiting, nullptr);
  ztBindTexture(waiting);
  EXPECT_EQ(waiting->glName, 0u);
  EXPECT_EQ(empty->changeCounter, 1);

  ztImageD* grown = Filled(4, 4, ZT_IMAGE_FORMAT_RGB, {1, 2, 3, 4});
  ztTextureD* broken = TextureOver(grown);
  grown->width = 400;  // the record claims more than the bitmap holds
  ztBindTexture(broken);
  EXPECT_EQ(broken->glName, 0u);
  grown->width = 4;
  grown->format = 12345;  // a format with no known row
  ztBindTexture(broken);
  EXPECT_EQ(broken->glName, 0u);
  grown->format = ZT_IMAGE_FORMAT_RGB;
  ztBindTexture(broken);
  EXPECT_NE(broken->glName, 0u);

  // Pixels loaded into the waiting image later are uploaded by the next bind.
  const std::array<uint8_t, 4> red = {255, 0, 0, 255};
  ztImageD* source = Filled(2, 2, ZT_IMAGE_FORMAT_RGB, red);
  std::swap(empty->bitmap, source->bitmap);
  orvex::SynchroniseImage(empty);
  orvex::SynchroniseImage(source);
  ztBindTexture(waiting);
  EXPECT_NE(waiting->glName, 0u);
  EXPECT_EQ(empty->changeCounter, 0);
  waiting->image = nullptr;
  ztDelete(ZT_TYPE_IMAGE, empty);
}

// ---- Bind, re-upload and destruction ------------------------------------------------------

TEST_F(TextureGL, FirstBindUploadsLaterBindsOnlyBindUntilTheImageChanges) {
  ztImageD* image = Filled(4, 4, ZT_IMAGE_FORMAT_RGB, {255, 0, 0, 255});
  ztTextureD* texture = TextureOver(image);
  ASSERT_EQ(image->changeCounter, 1);
  ztBindTexture(texture);
  const GLuint name = texture->glName;
  ASSERT_NE(name, 0u);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), static_cast<int>(name));
  EXPECT_EQ(image->changeCounter, 0);
  EXPECT_EQ(TexImage(0, GL_RGB, 3)[0], 255);

  // Pixels changed without a notification: the texture keeps the old ones.
  const uint8_t blue[4] = {0, 0, 255, 255};
  ztSetPixelImage(image, 0, 0, blue);
  ztUnBindTexture(texture);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
  ztBindTexture(texture);
  EXPECT_EQ(texture->glName, name);
  Bytes allRed;
  for (int i = 0; i < 16; ++i) allRed.insert(allRed.end(), {255, 0, 0});
  EXPECT_EQ(TexImage(0, GL_RGB, 3), allRed);

  // Notified: level 0 is replaced under the same name.
  ztNotifyImageChanged(image);
  ztBindTexture(texture);
  EXPECT_EQ(texture->glName, name);
  EXPECT_EQ(image->changeCounter, 0);
  const Bytes replaced = TexImage(0, GL_RGB, 3);
  EXPECT_EQ(Bytes(replaced.begin(), replaced.begin() + 3), (Bytes{0, 0, 255}));
  EXPECT_EQ(Bytes(replaced.begin() + 3, replaced.begin() + 6), (Bytes{255, 0, 0}));

  // A new size cannot replace level 0: the image is uploaded whole again.
  ASSERT_EQ(ztScaleImage(image, 8, 2, ZT_IMAGE_SCALE_QUICK), ZT_OK);
  ztNotifyImageChanged(image);
  ztBindTexture(texture);
  EXPECT_NE(texture->glName, 0u);
  EXPECT_EQ(LevelParameter(0, GL_TEXTURE_WIDTH), 8);
  EXPECT_EQ(LevelParameter(0, GL_TEXTURE_HEIGHT), 2);
  EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT) << "the new upload has the flags too";
  ztUnBindTexture(texture);
}

TEST_F(TextureGL, DeletingATextureDeletesItsGLNameButNotItsImage) {
  ztImageD* image = Filled(2, 2, ZT_IMAGE_FORMAT_RGBA, {1, 2, 3, 4});
  ztTextureD* texture = TextureOver(image);
  ztBindTexture(texture);
  ztUnBindTexture(texture);
  const GLuint name = texture->glName;
  ASSERT_EQ(glIsTexture(name), GL_TRUE);
  ASSERT_EQ(ztSubResource(engine_->database, texture), ZT_OK);
  EXPECT_EQ(glIsTexture(name), GL_FALSE);
  EXPECT_EQ(image->width, 2) << "the image lives on in the database";
}

// ---- Filter flags -------------------------------------------------------------------------

struct FilterCase {
  const char* name;
  int flags;
  int levels;
  GLint wrap;
  GLint minFilter;
  GLint magFilter;
  GLint maxLevel;     // GL_TEXTURE_MAX_LEVEL (1000: OpenGL's own)
  GLint generate;     // GL_GENERATE_MIPMAP
  bool anisotropic;   // GL_TEXTURE_MAX_ANISOTROPY_EXT at the card's maximum
};

constexpr GLint kGLMaxLevel = 1000;

const FilterCase kFilterCases[] = {
    {"clamp_linear", 0, 0, GL_CLAMP, GL_LINEAR, GL_LINEAR, kGLMaxLevel, GL_FALSE, false},
    {"repeat_linear", 0x1, 0, GL_REPEAT, GL_LINEAR, GL_LINEAR, kGLMaxLevel, GL_FALSE, false},
    {"nearest", 0x3, 0, GL_REPEAT, GL_NEAREST, GL_NEAREST, kGLMaxLevel, GL_FALSE, false},
    {"mipmap_nearest", 0x8, 2, GL_CLAMP, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, 1, GL_TRUE, false},
    {"mipmap_linear_nearest_wins", 0x1A, 2, GL_CLAMP, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, 1, GL_TRUE, false},
    {"repeat_trilinear_four_levels", 0x21, 4, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 3, GL_TRUE, false},
    {"full_chain_keeps_the_level_range", 0x20, -1, GL_CLAMP, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, kGLMaxLevel, GL_TRUE, false},
    {"mipmap_filter_without_levels", 0x20, 0, GL_CLAMP, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, kGLMaxLevel, GL_FALSE, false},
    {"anisotropic", 0x41, 0, GL_REPEAT, GL_LINEAR, GL_LINEAR, kGLMaxLevel, GL_FALSE, true},
};

TEST_F(TextureGL, FilterFlagsReadBack) {
  ASSERT_GE(controller()->caps.glVersion, 1.4f);
  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    Settings s;
    s.filterFlags = c.flags;
    s.mipmapLevels = c.levels;
    ztTextureD* texture = TextureOver(Filled(8, 8, ZT_IMAGE_FORMAT_RGB, {9, 9, 9, 255}), s);
    ztBindTexture(texture);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), c.wrap);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), c.wrap);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), c.magFilter);
    EXPECT_EQ(TexParameter(GL_TEXTURE_BASE_LEVEL), 0);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAX_LEVEL), c.maxLevel);
    EXPECT_EQ(TexParameter(GL_GENERATE_MIPMAP), c.generate);
    GLfloat anisotropy = 0.0f;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_FLOAT_EQ(anisotropy, c.anisotropic ? GetFloat(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1.0f);
    ztUnBindTexture(texture);
  }
}

// Bit 4 uploads with the texture's border width; without it the border is 0.
TEST_F(TextureGL, BorderOnlyWithItsFilterBit) {
  for (int flags : {ZT_TEXTURE_REPEAT, ZT_TEXTURE_REPEAT | ZT_TEXTURE_BORDER}) {
    SCOPED_TRACE(flags);
    Settings s;
    s.filterFlags = flags;
    s.border = 1;
    ztTextureD* texture = TextureOver(Filled(66, 34, ZT_IMAGE_FORMAT_RGBA, {5, 6, 7, 8}), s);
    ztBindTexture(texture);
    const int border = LevelParameter(0, GL_TEXTURE_BORDER);
    const int inner = LevelParameter(0, GL_TEXTURE_WIDTH) - 2 * border;
    EXPECT_EQ(inner, (flags & ZT_TEXTURE_BORDER) != 0 ? 64 : 66);
    ztUnBindTexture(texture);
  }
}

// ---- Environment and generation flags -----------------------------------------------------

TEST_F(TextureGL, EnvironmentFlagsLastSetBitWins) {
  struct EnvCase {
    int flags;
    GLint mode;
  };
  for (const EnvCase& c : {EnvCase{0x2, GL_MODULATE}, EnvCase{0x1, GL_REPLACE}, EnvCase{0x3, GL_REPLACE},
                           EnvCase{0x4, GL_DECAL}, EnvCase{0x8, GL_BLEND}, EnvCase{0x12, GL_ADD},
                           EnvCase{0x1F, GL_ADD}, EnvCase{0x22, GL_MODULATE}, EnvCase{0x20, GL_DECAL},
                           EnvCase{0x0, GL_DECAL}}) {
    SCOPED_TRACE(c.flags);
    Settings s;
    s.environmentFlags = c.flags;
    ztTextureD* texture = TextureOver(Filled(2, 2, ZT_IMAGE_FORMAT_RGB, {1, 1, 1, 255}), s);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);  // what a value without a mode keeps
    ztBindTexture(texture);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, c.mode);
    ztUnBindTexture(texture);
  }
}

TEST_F(TextureGL, GenerationFlagsWithAndWithoutReflectionExtension) {
  struct GenCase {
    int flags;
    bool nvReflection;  // the card's "GL_NV_texgen_reflection" flag
    GLint mode;
  };
  for (const GenCase& c : {GenCase{0x20, true, GL_SPHERE_MAP}, GenCase{0x40, true, GL_REFLECTION_MAP_NV},
                           GenCase{0x80, true, GL_NORMAL_MAP_NV}, GenCase{0x60, true, GL_REFLECTION_MAP_NV},
                           GenCase{0xE0, true, GL_NORMAL_MAP_NV}, GenCase{0x40, false, GL_SPHERE_MAP},
                           GenCase{0x80, false, GL_SPHERE_MAP}}) {
    SCOPED_TRACE(testing::Message() << c.flags << (c.nvReflection ? " with" : " without"));
    controller()->caps.nvTexgenReflection = c.nvReflection ? 1 : 0;
    Settings s;
    s.generationFlags = c.flags;
    ztTextureD* texture = TextureOver(Filled(2, 2, ZT_IMAGE_FORMAT_RGB, {1, 1, 1, 255}), s);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    ztBindTexture(texture);
    GLint modeS = 0;
    GLint modeT = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &modeS);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &modeT);
    EXPECT_EQ(modeS, c.mode);
    EXPECT_EQ(modeT, c.mode);
    EXPECT_TRUE(IsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(IsEnabled(GL_TEXTURE_GEN_T));
    ztUnBindTexture(texture);
    EXPECT_FALSE(IsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(IsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
  }
}

// Without generation flags a bind leaves generation alone.
TEST_F(TextureGL, NoGenerationFlagsNoGeneration) {
  ztTextureD* texture = TextureOver(Filled(2, 2, ZT_IMAGE_FORMAT_RGB, {1, 1, 1, 255}));
  ztBindTexture(texture);
  EXPECT_FALSE(IsEnabled(GL_TEXTURE_GEN_S));
  ztUnBindTexture(texture);
}

// ---- Texture matrix -----------------------------------------------------------------------

TEST_F(TextureGL, TextureMatrixIsPlacedAtBindAndResetAtUnbind) {
  ztTextureD* texture = TextureOver(Filled(2, 2, ZT_IMAGE_FORMAT_RGB, {1, 1, 1, 255}));
  texture->textureMatrix = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  ASSERT_NE(texture->textureMatrix, nullptr);
  texture->textureMatrix->translation = {0.5f, 0.25f, 0.0f};
  texture->textureMatrix->scale = {2.0f, 3.0f, 1.0f};
  ztBindTexture(texture);
  std::array<GLfloat, 16> m{};
  glGetFloatv(GL_TEXTURE_MATRIX, m.data());
  EXPECT_FLOAT_EQ(m[0], 2.0f);
  EXPECT_FLOAT_EQ(m[5], 3.0f);
  EXPECT_FLOAT_EQ(m[12], 0.5f);
  EXPECT_FLOAT_EQ(m[13], 0.25f);
  EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
  ztUnBindTexture(texture);
  glGetFloatv(GL_TEXTURE_MATRIX, m.data());
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
}

// ---- Mipmaps ------------------------------------------------------------------------------

struct MipmapCase {
  const char* name;
  int width, height;
  int levels;        // the texture's mipmap levels
  int expected;      // levels with pixels after the bind
};

const MipmapCase kMipmapCases[] = {
    {"four_of_eight_by_eight", 8, 8, 4, 4},
    {"two_levels", 8, 8, 2, 2},
    {"full_chain_square", 8, 8, -1, 4},
    {"full_chain_wide", 8, 2, -1, 4},
    {"more_levels_than_halvings", 4, 4, 6, 3},
};

// A mipmapped texture of each case, bound; checks the level count and each level's size.
void CheckMipmaps(const MipmapCase& c, GLint expectGenerate) {
  SCOPED_TRACE(c.name);
  Settings s;
  s.filterFlags = ZT_TEXTURE_MIPMAP_LINEAR;
  s.mipmapLevels = c.levels;
  ztTextureD* texture = TextureOver(Filled(c.width, c.height, ZT_IMAGE_FORMAT_RGB, {40, 80, 120, 255}), s);
  const long live = orvex::LiveAllocationCount();
  ztBindTexture(texture);
  EXPECT_EQ(orvex::LiveAllocationCount(), live) << "a bind keeps no block (the halved copy is gone)";
  EXPECT_EQ(TexParameter(GL_GENERATE_MIPMAP), expectGenerate);
  EXPECT_EQ(LevelCount(), c.expected);
  for (int level = 1; level < c.expected; ++level) {
    const int w = c.width >> level;
    const int h = c.height >> level;
    EXPECT_EQ(LevelParameter(level, GL_TEXTURE_WIDTH), w > 0 ? w : 1) << "level " << level;
    EXPECT_EQ(LevelParameter(level, GL_TEXTURE_HEIGHT), h > 0 ? h : 1) << "level " << level;
    const Bytes pixels = TexImage(level, GL_RGB, 3);
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 3), (Bytes{40, 80, 120})) << "level " << level;
  }
  ztUnBindTexture(texture);
}

// OpenGL 1.4 and later make the levels from level 0.
TEST_F(TextureGL, MipmapsMadeByOpenGL) {
  ASSERT_GE(controller()->caps.glVersion, 1.4f);
  for (const MipmapCase& c : kMipmapCases) {
    CheckMipmaps(c, GL_TRUE);
  }
}

// Below OpenGL 1.4 (the version text forced to 1.3 before the context is made) the levels are
// halvings of a private copy uploaded by hand, and the copy is gone after the bind.
class TextureGLOld : public TextureGL {
 protected:
  void SetUp() override {
    orvex::ForceGLTextsForTesting("1.3", nullptr);
    TextureGL::SetUp();
    orvex::ForceGLTextsForTesting(nullptr, nullptr);
  }
};

TEST_F(TextureGLOld, MipmapsMadeByHand) {
  ASSERT_FLOAT_EQ(controller()->caps.glVersion, 1.3f);
  for (const MipmapCase& c : kMipmapCases) {
    CheckMipmaps(c, GL_FALSE);
  }
}

// A re-upload replaces level 0 only: the hand-made levels keep the old pixels.
TEST_F(TextureGLOld, ReuploadReplacesLevelZeroOnly) {
  Settings s;
  s.filterFlags = ZT_TEXTURE_MIPMAP_NEAREST;
  s.mipmapLevels = 2;
  ztImageD* image = Filled(4, 4, ZT_IMAGE_FORMAT_RGB, {200, 0, 0, 255});
  ztTextureD* texture = TextureOver(image, s);
  ztBindTexture(texture);
  const uint8_t green[4] = {0, 200, 0, 255};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) ztSetPixelImage(image, x, y, green);
  }
  ztNotifyImageChanged(image);
  ztBindTexture(texture);
  EXPECT_EQ(TexImage(0, GL_RGB, 3)[1], 200);
  EXPECT_EQ(TexImage(1, GL_RGB, 3)[0], 200) << "level 1 is still the red one";
  ztUnBindTexture(texture);
}

// ---- Drawing ------------------------------------------------------------------------------

// Draws a quad over the whole viewport with texture coordinates 0..1.
void DrawFullQuad() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
      glLoadIdentity();
      glDisable(GL_LIGHTING);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(-1.0f, -1.0f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(1.0f, -1.0f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(1.0f, 1.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
      glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// A 2 x 2 image drawn with nearest filtering shows each pixel in its quarter, row 0 at the bottom.
TEST_F(TextureGL, TexturedQuadShowsTheImage) {
  ztImageD* image = ztCreateImage(2, 2, ZT_IMAGE_FORMAT_RGB, 0);
  const std::array<std::array<uint8_t, 4>, 4> colours = {{{255, 0, 0, 255}, {0, 255, 0, 255},
                                                          {0, 0, 255, 255}, {255, 255, 0, 255}}};
  for (int i = 0; i < 4; ++i) ztSetPixelImage(image, i % 2, i / 2, colours[static_cast<size_t>(i)].data());
  Settings s;
  s.filterFlags = ZT_TEXTURE_NEAREST;
  s.environmentFlags = ZT_TEXENV_REPLACE;
  ztTextureD* texture = TextureOver(image, s);
  ztClear(ZT_CLEAR_COLOR | ZT_CLEAR_DEPTH);
  ztBindTexture(texture);
  DrawFullQuad();
  ztUnBindTexture(texture);
  const int qx[2] = {width_ / 4, 3 * width_ / 4};
  const int qy[2] = {height_ / 4, 3 * height_ / 4};
  for (int i = 0; i < 4; ++i) {
    const auto p = Pixel(qx[i % 2], qy[i / 2]);
    EXPECT_EQ(p[0], colours[static_cast<size_t>(i)][0]) << "quarter " << i;
    EXPECT_EQ(p[1], colours[static_cast<size_t>(i)][1]) << "quarter " << i;
    EXPECT_EQ(p[2], colours[static_cast<size_t>(i)][2]) << "quarter " << i;
  }
}

// The sample textures (JPEG and PNG) load with the default flags, upload and draw.
TEST_F(TextureGL, SampleTexturesLoadAndDraw) {
  const std::filesystem::path samples = std::filesystem::path(ORVEX_SOURCE_DIR) / ".." / "shared" / "samples" / "3ds";
  if (!std::filesystem::exists(samples)) GTEST_SKIP() << "samples folder " << samples << " absent: skipped";
  for (const char* file : {"CWALL02.jpg", "IMAGE1.jpg", "test.png"}) {
    SCOPED_TRACE(file);
    ztTextureD* texture = ztCreateTexture((samples / file).string().c_str(), 0);
    ASSERT_NE(texture, nullptr);
    ztImageD* image = texture->image;
    EXPECT_EQ(image->width & (image->width - 1), 0) << "power-of-two width";
    EXPECT_EQ(image->height & (image->height - 1), 0) << "power-of-two height";
    texture->environmentFlags = ZT_TEXENV_REPLACE;
    texture->filterFlags = ZT_TEXTURE_NEAREST;
    ztClear(ZT_CLEAR_COLOR);
    ztBindTexture(texture);
    ASSERT_NE(texture->glName, 0u);
    DrawFullQuad();
    ztUnBindTexture(texture);
    // A window pixel shows the texel its centre falls on.
    const int px = width_ / 2 + 3;
    const int py = height_ / 2 - 5;
    uint8_t expected[4] = {};
    ztGetPixelImage(image, static_cast<int>((px + 0.5) / width_ * image->width),
                    static_cast<int>((py + 0.5) / height_ * image->height), expected);
    const auto p = Pixel(px, py);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[static_cast<size_t>(k)], expected[k], 2) << "channel " << k;
  }
}

}  // namespace
