// The 3DS loader's texture maps (texture, specular, opacity, reflection, bump) against small
// image files written by the tests, the three steps of the texture file lookup, and the
// background colour and bitmap as a ground behind the first viewport.
#include "test_load3ds_fixture.h"

namespace orvex::test {
namespace {

// Each test writes tiny one-colour images, builds a scene from chunks, loads it and reads back
// what the loader put in the material's passes, the resource database or the viewport. Image files
// must be written before the load, because the load is what looks them up, and scenes with
// relative map names go through LoadFile, since a scene read from memory has no folder to search.
// MapTest supplies the helpers that reach a pass's textures and their pixels. BackgroundTest adds
// a world with a viewport, so that its tests can check the ground records and also draw a frame
// and read a pixel.
constexpr float kTolerance = 1e-5f;

class MapTest : public LoadTest {
 protected:
  // Loads a material of chunks from a scene file in the temporary folder (so that relative
  // map names are found beside it) and returns the material.
  ztMaterialD* LoadMaterialFile(const std::vector<Chunk>& chunks) {
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a method that returns a pointer. Callers therefore check the result for null themselves.
    EXPECT_EQ(LoadFile("scene.3ds", MaterialScene(chunks)), ZT_OK);
    std::vector<ztMaterialD*> materials = NewMaterials();
    EXPECT_EQ(materials.size(), 1u);
    // More than one material is reported above, yet the first is still returned, so the caller's
    // own checks run as well.
    return materials.empty() ? nullptr : materials[0];
  }

  // Texture of a pass by slot (null beyond its count).
  static ztTextureD* TextureAt(const ztOsrD* pass, int i) {
    // Takes a null pass as well, so a test can chain it to a lookup that may find nothing and
    // leave the failure to its own null check.
    return pass != nullptr && i < pass->textures.count ? pass->textures.textures[i] : nullptr;
  }

  // The RGBA bytes of one pixel of a texture's image.
  static std::vector<int> Rgba(const ztTextureD* t, int x, int y) {
    uint8_t c[4] = {};
    ztGetPixelImage(t->image, x, y, c);
    // The bytes widen to int so that a failed comparison prints numbers and not characters.
    return {c[0], c[1], c[2], c[3]};
  }

  // The red byte of a texture's first pixel: the tests' image files tell themselves apart by it.
  static int RedOf(const ztTextureD* t) {
    // -1 lies outside the 0 to 255 of a byte, so a missing texture or image fails the comparison
    // with an expected red instead of crashing the test.
    if (t == nullptr || t->image == nullptr) return -1;
    return Rgba(t, 0, 0)[0];
  }

  // Sets the card's dot3 flag for one test, and puts it back.
  class Dot3 {
   public:
    // The old value is read in the initializer list, before the body overwrites it.
    Dot3(ztZentraControlerD* c, int present) : c_(c), saved_(c->caps.arbTextureEnvDot3) { c->caps.arbTextureEnvDot3 = present; }
    ~Dot3() { c_->caps.arbTextureEnvDot3 = saved_; }

   private:
    ztZentraControlerD* c_;
    int saved_;
  };
};

// ---- Map kinds ----------------------------------------------------------------------------

TEST_F(MapTest, TextureMapGoesOnThePassAndScalesTheDiffuseColour) {
  WriteImage("wall.ppm", 255, 0, 0);
  ztMaterialD* m = LoadMaterialFile({ColorChunk(kDiffuse, ColorFloats(1.0f, 0.8f, 0.6f)), Map(kTextureMap, 50, "wall.ppm")});
  ASSERT_NE(m, nullptr);
  ztOsrD* pass = FirstPass(m);
  ASSERT_EQ(pass->textures.count, 1);
  ztTextureD* t = TextureAt(pass, 0);
  EXPECT_GE(t->slot, 0) << "the texture is in the database";
  EXPECT_EQ(Rgba(t, 1, 1), (std::vector<int>{255, 0, 0, 255}));
  // The map's 50 % scales all four components: 1.0 becomes 0.5, 0.8 becomes 0.4, 0.6 becomes 0.3,
  // and the alpha of 1 becomes 0.5 with them.
  EXPECT_NEAR(pass->colors.diffuse[0], 0.5f, kTolerance);
  EXPECT_NEAR(pass->colors.diffuse[1], 0.4f, kTolerance);
  EXPECT_NEAR(pass->colors.diffuse[2], 0.3f, kTolerance);
  EXPECT_NEAR(pass->colors.diffuse[3], 0.5f, kTolerance);
}

TEST_F(MapTest, SpecularMapMakesASecondAdditivePass) {
  WriteImage("shine.ppm", 200, 200, 200);
  ztMaterialD* m = LoadMaterialFile({ColorChunk(kSpecular, ColorFloats(0.8f, 0.6f, 0.4f)), PercentChunk(kShininess, 50),
                                     PercentChunk(kShininessStrength, 100), Map(kSpecularMap, 100, "shine.ppm")});
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->passes.count, 2);
  ztOsrD* first = m->passes.first;
  ztOsrD* second = first->next;
  EXPECT_EQ(first->textures.count, 0);
  // The highlight moves to the second pass. Were the first to keep its specular colour, the
  // highlight would be added twice.
  EXPECT_EQ(std::vector<float>(first->colors.specular, first->colors.specular + 4), (std::vector<float>{0, 0, 0, 1}));
  // Factors of 1 and 1 add this pass to what the first one drew.
  EXPECT_EQ(second->blend.sourceFactor, 1u);
  EXPECT_EQ(second->blend.destinationFactor, 1u);
  // 50 % shininess gives 3 + 125 * 0.5 = 65.5. The strength of 100 % leaves the specular colour
  // below as it was stored.
  EXPECT_FLOAT_EQ(second->colors.shininess, 65.5f);
  EXPECT_EQ(std::vector<float>(second->colors.specular, second->colors.specular + 4), (std::vector<float>{0.8f, 0.6f, 0.4f, 1}));
  // The pass is added on top, so any diffuse, ambient or emission left in it would brighten the
  // whole surface and not just the highlight.
  for (const float* c : {second->colors.diffuse, second->colors.ambient, second->colors.emission}) {
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0, 0, 0, 0}));
  }
  ASSERT_EQ(second->textures.count, 1);
  EXPECT_EQ(RedOf(TextureAt(second, 0)), 200);
}

TEST_F(MapTest, OpacityMapWritesItsGreyIntoTheTexturesAlpha) {
  WriteImage("wall.ppm", 255, 0, 0);
  WriteImage("mask.ppm", 200, 200, 200);
  ztMaterialD* m = LoadMaterialFile({Map(kTextureMap, 100, "wall.ppm"), Map(kOpacityMap, 50, "mask.ppm")});
  ASSERT_NE(m, nullptr);
  ztOsrD* pass = FirstPass(m);
  ASSERT_EQ(pass->textures.count, 1) << "the mask goes into the texture, not beside it";
  ztTextureD* t = TextureAt(pass, 0);
  // A PPM file holds no alpha, so the loader has to turn the image into RGBA before it can store
  // the mask.
  EXPECT_EQ(t->image->format, ZT_IMAGE_FORMAT_RGBA);
  EXPECT_EQ(Rgba(t, 0, 0), (std::vector<int>{255, 0, 0, 100})) << "grey 200 at half strength";
  // A second pixel, away from the corner, shows that the mask is applied beyond the first one.
  EXPECT_EQ(Rgba(t, 3, 3), (std::vector<int>{255, 0, 0, 100}));
  EXPECT_EQ(pass->blend.sourceFactor, 0x302u);
  EXPECT_EQ(pass->blend.destinationFactor, 0x303u);
  // The 50 % is already in the texture's alpha (200 * 0.5 = 100). Scaling the diffuse alpha as
  // well would count it twice.
  EXPECT_EQ(pass->colors.diffuse[3], 1.0f);
}

TEST_F(MapTest, OpacityMapAloneBecomesAGreyTextureWithItsGreyAsAlpha) {
  // Unequal channels, so that the grey has to be computed: (90 + 120 + 150) / 3 = 120, and 120 *
  // 0.5 = 60 for the alpha.
  WriteImage("mask.ppm", 90, 120, 150);
  ztMaterialD* m = LoadMaterialFile({Map(kOpacityMap, 50, "mask.ppm")});
  ASSERT_NE(m, nullptr);
  ztOsrD* pass = FirstPass(m);
  ASSERT_EQ(pass->textures.count, 1);
  EXPECT_EQ(Rgba(TextureAt(pass, 0), 2, 1), (std::vector<int>{120, 120, 120, 60})) << "average 120, half of it as alpha";
  EXPECT_EQ(pass->blend.sourceFactor, 0x302u);
}

TEST_F(MapTest, ReflectionMapIsSphereMappedAndModulates) {
  WriteImage("sky.ppm", 0, 0, 255);
  ztMaterialD* m = LoadMaterialFile({Map(kReflectionMap, 100, "sky.ppm")});
  ASSERT_NE(m, nullptr);
  ztTextureD* t = TextureAt(FirstPass(m), 0);
  ASSERT_NE(t, nullptr);
  // Compared for equality and not by a single bit, so an extra flag would fail here too.
  EXPECT_EQ(t->environmentFlags, ZT_TEXENV_MODULATE);
  EXPECT_EQ(t->generationFlags, ZT_TEXGEN_SPHERE_MAP);
}

TEST_F(MapTest, BumpMapPairsWithTheTextureAndComesBeforeIt) {
  // Must be set before the load: the loader keeps or ignores the bump map by this flag, as the
  // next test shows with 0.
  Dot3 dot3(gl_.controller(), 1);
  WriteImage("wall.ppm", 255, 0, 0);
  WriteImage("bumps.ppm", 128, 128, 255);
  // The bump chunk is stored last but its texture must end up in slot 0, so the order in the pass
  // does not follow the order in the file.
  ztMaterialD* m = LoadMaterialFile({Map(kTextureMap, 100, "wall.ppm"), Map(kBumpMap, 100, "bumps.ppm")});
  ASSERT_NE(m, nullptr);
  ztOsrD* pass = FirstPass(m);
  ASSERT_EQ(pass->textures.count, 2);
  ztTextureD* bump = TextureAt(pass, 0);
  ztTextureD* wall = TextureAt(pass, 1);
  EXPECT_EQ(RedOf(bump), 128);
  EXPECT_EQ(bump->environmentFlags, 0x22);
  EXPECT_EQ(bump->passParameter1, 1);
  EXPECT_EQ(bump->passParameter4, 1);
  EXPECT_EQ(RedOf(wall), 255);
  // The texture after the bump map carries the pair flag besides its usual modulate.
  EXPECT_EQ(wall->environmentFlags, ZT_TEXENV_MODULATE | ZT_TEXENV_BUMP_PAIR);
  EXPECT_EQ(wall->passParameter1, 1);
  EXPECT_EQ(wall->passParameter4, 0);
}

TEST_F(MapTest, BumpMapWithoutDot3IsIgnored) {
  Dot3 dot3(gl_.controller(), 0);
  WriteImage("bumps.ppm", 128, 128, 255);
  ztMaterialD* m = LoadMaterialFile({Map(kBumpMap, 100, "bumps.ppm"), Chunk(kTwoSided)});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(FirstPass(m)->textures.count, 0);
  // Counts the whole database and not just the pass, so a texture that was created and then left
  // unused would show up here.
  EXPECT_EQ(ListOf(ZT_TYPE_TEXTURE).count, 0);
  EXPECT_NE(FirstPass(m)->backFlags & 0x200u, 0u) << "the chunk after it is read";
}

TEST_F(MapTest, MapsWhoseFileIsMissingOrNamelessAreLeftOut) {
  WriteImage("wall.ppm", 255, 0, 0);
  ztMaterialD* m = LoadMaterialFile({Map(kTextureMap, 100, "missing.ppm"), Map(kSpecularMap, 100, "missing.ppm"),
                                     Map(kOpacityMap, 100, "missing.ppm"), Map(kReflectionMap, 100, ""),
                                     Map(kTextureMap, 100, "wall.ppm")});
  ASSERT_NE(m, nullptr);
  // A specular map normally adds a second pass. With its file missing the pass must not be made
  // either, or an untextured highlight would be added over the surface.
  EXPECT_EQ(m->passes.count, 1);
  ASSERT_EQ(FirstPass(m)->textures.count, 1) << "the walk goes on after a missing file";
  EXPECT_EQ(RedOf(TextureAt(FirstPass(m), 0)), 255);
  EXPECT_EQ(FirstPass(m)->blend.sourceFactor, 0u) << "a missing opacity map changes nothing";
}

TEST_F(MapTest, AMapWithoutAPercentageIsAtFullStrength) {
  WriteImage("wall.ppm", 255, 0, 0);
  ztMaterialD* m = LoadMaterialFile({ColorChunk(kDiffuse, ColorFloats(0.5f, 0.5f, 0.5f)),
                                     Chunk(kTextureMap).Add(Chunk(kMapFile).Name("wall.ppm"))});
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(FirstPass(m)->textures.count, 1);
  // Full strength leaves 0.5 at 0.5; a missing percentage taken as 0 would give 0.
  EXPECT_NEAR(FirstPass(m)->colors.diffuse[0], 0.5f, kTolerance);
}

// ---- Texture file lookup ------------------------------------------------------------------

// A stored name, the files on disk (name, red byte), whether the scene is read from a file,
// and the file the texture must come from ("" when none is found).
struct LookupCase {
  const char* name;
  std::string stored;
  // Within a case each file has its own red byte, so the loaded pixel tells which file was picked.
  std::vector<std::pair<std::string, uint8_t>> files;
  bool fromFile;
  std::string found;
};

// ---- One image per file ----------------------------------------------------------------

TEST_F(MapTest, TexturesOfOneFileShareOneImageLoadedOnce) {
  WriteImage("wall.ppm", 255, 0, 0);
  // Counted first, so that the check below measures what this load adds, whatever images are there
  // already.
  const int imagesBefore = ListOf(ZT_TYPE_IMAGE).count;
  // Three maps name one file, one of them in other letter case, so sharing has to go by the file
  // found and not by the stored name.
  ASSERT_EQ(LoadFile("scene.3ds", Scene({Material("A", {Map(kTextureMap, 100, "wall.ppm")}),
                                         Material("B", {Map(kTextureMap, 100, "WALL.PPM"), Map(kSpecularMap, 100, "wall.ppm")})})),
            ZT_OK);
  std::vector<ztMaterialD*> m = NewMaterials();
  ASSERT_EQ(m.size(), 2u);
  ztTextureD* a = TextureAt(FirstPass(m[0]), 0);
  ztTextureD* b = TextureAt(FirstPass(m[1]), 0);
  // The specular map sits in the second pass. TextureAt accepts a null pass, so a missing one ends
  // at the ASSERT below.
  ztTextureD* specular = TextureAt(FirstPass(m[1])->next, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(specular, nullptr);
  EXPECT_NE(a, b) << "each map has a texture record of its own";
  EXPECT_EQ(a->image, b->image) << "names that find the same file share its image";
  EXPECT_EQ(a->image, specular->image);
  EXPECT_EQ(ListOf(ZT_TYPE_IMAGE).count, imagesBefore + 1) << "the file was loaded once";
  EXPECT_EQ(ListOf(ZT_TYPE_TEXTURE).count, 3);
  EXPECT_EQ(RedOf(b), 255);
}

TEST_F(MapTest, RecursiveRemovalKeepsASharedImageUntilItsLastTexture) {
  WriteImage("wall.ppm", 255, 0, 0);
  ASSERT_EQ(LoadFile("scene.3ds", Scene({Material("A", {Map(kTextureMap, 100, "wall.ppm")}),
                                         Material("B", {Map(kTextureMap, 100, "wall.ppm")})})),
            ZT_OK);
  std::vector<ztMaterialD*> m = NewMaterials();
  ASSERT_EQ(m.size(), 2u);
  ztTextureD* a = TextureAt(FirstPass(m[0]), 0);
  ztTextureD* b = TextureAt(FirstPass(m[1]), 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Taken while both textures show the image: removing the first must leave this count as it is,
  // and removing the second must lower it by one.
  const int images = ListOf(ZT_TYPE_IMAGE).count;
  EXPECT_EQ(ztSubResourceRecurse(engine_->database, a, 0), ZT_OK);
  FirstPass(m[0])->textures.count = 0;  // the pass no longer shows the removed texture
  EXPECT_EQ(ListOf(ZT_TYPE_IMAGE).count, images) << "b still shows the image";
  // Reads a pixel through b after a is gone, so the image's data must still be there and not just
  // its record.
  EXPECT_EQ(RedOf(b), 255);
  EXPECT_EQ(ztSubResourceRecurse(engine_->database, b, 0), ZT_OK);
  FirstPass(m[1])->textures.count = 0;
  EXPECT_EQ(ListOf(ZT_TYPE_IMAGE).count, images - 1) << "the image goes with its last texture";
}

TEST_F(MapTest, OpacityMapGivesASharedTextureAPrivateImage) {
  WriteImage("wall.ppm", 255, 0, 0);
  WriteImage("mask.ppm", 200, 200, 200);
  // Plain comes first, so the image of wall.ppm is already in use when Masked writes its alpha;
  // writing into the shared image would change Plain too. The last two materials do the same with
  // the mask file alone.
  ASSERT_EQ(LoadFile("scene.3ds", Scene({Material("Plain", {Map(kTextureMap, 100, "wall.ppm")}),
                                         Material("Masked", {Map(kTextureMap, 100, "wall.ppm"), Map(kOpacityMap, 50, "mask.ppm")}),
                                         Material("Mask", {Map(kOpacityMap, 100, "mask.ppm")}),
                                         Material("MaskAgain", {Map(kOpacityMap, 50, "mask.ppm")})})),
            ZT_OK);
  std::vector<ztMaterialD*> m = NewMaterials();
  ASSERT_EQ(m.size(), 4u);
  ztTextureD* plain = TextureAt(FirstPass(m[0]), 0);
  ztTextureD* masked = TextureAt(FirstPass(m[1]), 0);
  ztTextureD* mask = TextureAt(FirstPass(m[2]), 0);
  ztTextureD* maskAgain = TextureAt(FirstPass(m[3]), 0);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(masked, nullptr);
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(maskAgain, nullptr);
  EXPECT_NE(plain->image, masked->image);
  EXPECT_EQ(Rgba(masked, 1, 1), (std::vector<int>{255, 0, 0, 100}));
  EXPECT_EQ(Rgba(plain, 1, 1)[3], 255) << "the unmasked texture keeps the file's pixels";
  EXPECT_NE(plain->image->format, ZT_IMAGE_FORMAT_RGBA);
  // The two strengths need different alphas, 200 * 1.0 = 200 and 200 * 0.5 = 100, which one image
  // cannot hold.
  EXPECT_NE(mask->image, maskAgain->image);
  EXPECT_EQ(Rgba(mask, 1, 1), (std::vector<int>{200, 200, 200, 200}));
  EXPECT_EQ(Rgba(maskAgain, 1, 1), (std::vector<int>{200, 200, 200, 100}));
}

TEST_F(MapTest, AMissingFileLeavesOutEveryMapThatNamesIt) {
  // The missing name comes up twice in one material and again as an opacity map in another, so the
  // later lookups must fail as cleanly as the first.
  ASSERT_EQ(LoadFile("scene.3ds", Scene({Material("A", {Map(kTextureMap, 100, "gone.ppm"), Map(kTextureMap, 100, "gone.ppm")}),
                                         Material("B", {Map(kOpacityMap, 100, "gone.ppm")})})),
            ZT_OK);
  std::vector<ztMaterialD*> m = NewMaterials();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(FirstPass(m[0])->textures.count, 0);
  EXPECT_EQ(FirstPass(m[1])->textures.count, 0);
  EXPECT_EQ(ListOf(ZT_TYPE_TEXTURE).count, 0);
}

TEST_F(MapTest, TextureFilesAreLookedUpInThreeSteps) {
  const std::string abs = PathOf("elsewhere/abs.ppm");
  // The order of the steps is the stored name, the same name beside the scene, then a match that
  // ignores case there. In the exact-name row WALL.ppm sorts before wall.ppm, so the exact name
  // wins by its step and not by sorting. In the row with several matches Wall.ppm wins because 'W'
  // (0x57) sorts before 'w' (0x77). Both rows need a file system that keeps names differing only
  // in case apart.
  const LookupCase cases[] = {
      {"the name as stored", abs, {{"elsewhere/abs.ppm", 10}}, false, "elsewhere/abs.ppm"},
      {"the name as stored wins over the folder", abs, {{"elsewhere/abs.ppm", 10}, {"abs.ppm", 20}}, true, "elsewhere/abs.ppm"},
      {"the same name beside the scene file", "wall.ppm", {{"wall.ppm", 30}}, true, "wall.ppm"},
      {"a memory stream has no folder", "wall.ppm", {{"wall.ppm", 30}}, false, ""},
      {"backslashes separate folders", "maps\\wall.ppm", {{"maps/wall.ppm", 40}}, true, "maps/wall.ppm"},
      {"upper case matches the file's case", "WALL.PPM", {{"wall.ppm", 50}}, true, "wall.ppm"},
      {"a stored folder is dropped for the match", "C:\\MAPS\\WALL.PPM", {{"Wall.ppm", 60}}, true, "Wall.ppm"},
      {"the exact name beats a folded match", "wall.ppm", {{"WALL.ppm", 70}, {"wall.ppm", 80}}, true, "wall.ppm"},
      {"of several folded matches the first in byte order", "WALL.PPM", {{"wall.PPM", 90}, {"Wall.ppm", 100}}, true, "Wall.ppm"},
      {"nothing matches", "WALL.PPM", {{"wall.png", 110}}, true, ""},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // Files of an earlier case would be found by a later one: the wall.ppm of the third row would
    // remain for the memory stream row, and that row could no longer show that the folder goes
    // unused.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(entry.path(), ignored);
    for (const auto& [file, red] : c.files) WriteImage(file, red, 0, 0);
    std::vector<uint8_t> bytes = MaterialScene({Map(kTextureMap, 100, c.stored)}, c.name);
    ASSERT_EQ(c.fromFile ? LoadFile("scene.3ds", bytes) : Load(bytes), ZT_OK);
    // The loop loads one scene after another into the same engine, so the material of this case is
    // taken from the end of the list and no count of one is expected.
    ztTextureD* t = TextureAt(FirstPass(NewMaterials().back()), 0);
    if (c.found.empty()) {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr);
    // Stays -1 when the row's expected name is not among its files. A loaded pixel never equals
    // that, so a mistyped row fails.
    int red = -1;
    for (const auto& [file, r] : c.files) {
      if (file == c.found) red = r;
    }
    EXPECT_EQ(RedOf(t), red) << "the texture comes from " << c.found;
  }
}

// ---- Background ---------------------------------------------------------------------------

// A world with a scene, a camera and a viewport over the whole window, drawn by ztRender.
class BackgroundTest : public MapTest {
 protected:
  void SetUp() override {
    // Comes first because the lines below use the engine and the parent node of the base fixture.
    MapTest::SetUp();
    world_ = static_cast<ztWorldD*>(ztCreateNode(ZT_TYPE_WORLD));
    engine_->world = world_;
    ztSceneNodeD* scene = static_cast<ztSceneNodeD*>(ztCreateNode(ZT_TYPE_SCENE_NODE));
    ztLinkNodes(world_, scene);
    // Puts the fixture's parent node into the scene that the viewport draws.
    ztLinkNodes(scene, parent_);
    ztCameraD* camera = static_cast<ztCameraD*>(ztCreateNode(ZT_TYPE_CAMERA));
    camera->navigationMode = ZT_NAV_FIXED;
    camera->eye = {0, 0, 10};
    camera->target = {0, 0, 0};
    ztLinkNodes(world_, camera);
    viewport_ = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
    // Size, camera and scene are set before ztVPAdd; the size is given in pixels, as the flag
    // passed there says.
    viewport_->width = kSize;
    viewport_->height = kSize;
    viewport_->camera = camera;
    viewport_->scene = scene;
    ztVPAdd(&engine_->viewports, viewport_, ZT_VP_PERCENT_FROM_PIXELS);
    // Starts at a known nonzero mask, so the tests can tell a load that sets it to 0 from one that
    // leaves it alone.
    engine_->viewports.clearMask = 3;  // depth and colour
  }

  // The viewport's background grounds.
  std::vector<ztXGroundD*> Grounds() const {
    std::vector<ztXGroundD*> out;
    for (ztXGroundD* g = viewport_->background.first; g != nullptr; g = g->next) out.push_back(g);
    return out;
  }

  // Draws one frame over a window first cleared to magenta, and returns the centre pixel.
  std::array<uint8_t, 4> FramePixel() {
    // Magenta stays visible if neither a clear nor a ground covers the pixel, and it equals none
    // of the full colours the tests expect.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ztRender(engine_, 0);
    return Pixel(kSize / 2, kSize / 2);
  }

  ztWorldD* world_ = nullptr;
  ztViewPortD* viewport_ = nullptr;
};

TEST_F(BackgroundTest, BackgroundColourBecomesASolidGroundAndTheWindowIsNoLongerCleared) {
  // The second colour is black and stands for the gamma twin; it must not replace the first. The
  // bytes are picked for round results: 51 / 255 = 0.2, 102 / 255 = 0.4, 153 / 255 = 0.6.
  Chunk color = Chunk(kBackgroundColor).Add(ColorBytes(51, 102, 153)).Add(Chunk(kColorB2).U8(0).U8(0).U8(0));
  ASSERT_EQ(Load(Scene({color, Chunk(kUseBackgroundColor)})), ZT_OK);
  std::vector<ztXGroundD*> grounds = Grounds();
  ASSERT_EQ(grounds.size(), 1u);
  EXPECT_EQ(grounds[0]->flags, ZT_XGROUND_QUAD | ZT_XGROUND_COLORS);
  for (const ztC4FD& c : grounds[0]->colors) {
    EXPECT_NEAR(c.r, 0.2f, kTolerance);
    EXPECT_NEAR(c.g, 0.4f, kTolerance);
    EXPECT_NEAR(c.b, 0.6f, kTolerance);
    EXPECT_EQ(c.a, 1.0f) << "an opaque background";
  }
  EXPECT_GE(grounds[0]->slot, 0) << "the ground is in the database";
  // The ground covers the window, so the load takes the mask from 3 to 0.
  EXPECT_EQ(engine_->viewports.clearMask, 0);
  EXPECT_EQ(FramePixel(), (std::array<uint8_t, 4>{51, 102, 153, 255}));
}

TEST_F(BackgroundTest, BackgroundBitmapBecomesATexturedGround) {
  WriteImage("sky.ppm", 10, 128, 255);
  // The stored name differs in case from the file, so the background bitmap has to go through the
  // same lookup as the material maps.
  ASSERT_EQ(LoadFile("scene.3ds", Scene({Chunk(kBackgroundBitmap).Name("SKY.PPM"), Chunk(kUseBackgroundBitmap)})), ZT_OK);
  std::vector<ztXGroundD*> grounds = Grounds();
  ASSERT_EQ(grounds.size(), 1u);
  EXPECT_EQ(grounds[0]->flags, ZT_XGROUND_QUAD | ZT_XGROUND_TEXTURE);
  ASSERT_NE(grounds[0]->texture, nullptr);
  EXPECT_EQ(RedOf(grounds[0]->texture), 10);
  EXPECT_EQ(engine_->viewports.clearMask, 0);
  // The exact file colour comes back, so the ground is drawn without lighting or tint.
  EXPECT_EQ(FramePixel(), (std::array<uint8_t, 4>{10, 128, 255, 255}));
}

TEST_F(BackgroundTest, OneGroundPerEditorWhenBothAreUsed) {
  WriteImage("sky.ppm", 0, 128, 255);
  // The colour chunks come last and the bitmap still wins, so the choice does not depend on which
  // chunk was read last.
  ASSERT_EQ(LoadFile("scene.3ds", Scene({Chunk(kBackgroundBitmap).Name("sky.ppm"), Chunk(kUseBackgroundBitmap),
                                         ColorChunk(kBackgroundColor, ColorFloats(1, 0, 0)), Chunk(kUseBackgroundColor)})),
            ZT_OK);
  std::vector<ztXGroundD*> grounds = Grounds();
  ASSERT_EQ(grounds.size(), 1u);
  EXPECT_EQ(grounds[0]->flags, ZT_XGROUND_QUAD | ZT_XGROUND_TEXTURE);
}

TEST_F(BackgroundTest, AMissingBitmapMakesNoGroundAndLeavesTheColour) {
  // The bitmap's use chunk is present although its file is not, so a request alone must not take
  // the place of the colour ground.
  ASSERT_EQ(LoadFile("scene.3ds", Scene({Chunk(kBackgroundBitmap).Name("missing.ppm"), Chunk(kUseBackgroundBitmap),
                                         Chunk(kUseBackgroundColor)})),
            ZT_OK);
  std::vector<ztXGroundD*> grounds = Grounds();
  ASSERT_EQ(grounds.size(), 1u);
  EXPECT_EQ(grounds[0]->flags, ZT_XGROUND_QUAD | ZT_XGROUND_COLORS);
  EXPECT_EQ(grounds[0]->colors[0].r, 0.0f) << "no colour chunk: black";
  EXPECT_EQ(grounds[0]->colors[0].a, 1.0f);
}

TEST_F(BackgroundTest, ColourAndBitmapWithoutTheirUseChunksMakeNoGround) {
  WriteImage("sky.ppm", 0, 128, 255);
  ASSERT_EQ(LoadFile("scene.3ds", Scene({Chunk(kBackgroundBitmap).Name("sky.ppm"), ColorChunk(kBackgroundColor, ColorFloats(1, 0, 0))})),
            ZT_OK);
  EXPECT_TRUE(Grounds().empty());
  // Still the mask from SetUp: with no ground to fill the window, the clear has to stay on.
  EXPECT_EQ(engine_->viewports.clearMask, 3);
  EXPECT_EQ(FramePixel()[1], 0) << "cleared as before";
}

TEST_F(BackgroundTest, OnlyTheFirstBackgroundBitmapIsUsed) {
  WriteImage("sky.ppm", 10, 128, 255);
  WriteImage("wall.ppm", 200, 0, 0);
  std::vector<Chunk> chunks = {Chunk(kBackgroundBitmap).Name("sky.ppm")};
  // Makes 51 bitmap chunks with the one above. The last, at i = 49, is sky.ppm again, so it is the
  // texture count below that shows the later chunks being skipped.
  for (int i = 0; i < 50; ++i) chunks.push_back(Chunk(kBackgroundBitmap).Name(i % 2 == 0 ? "wall.ppm" : "sky.ppm"));
  chunks.push_back(Chunk(kUseBackgroundBitmap));
  ASSERT_EQ(LoadFile("scene.3ds", Scene(chunks)), ZT_OK);
  std::vector<ztXGroundD*> grounds = Grounds();
  ASSERT_EQ(grounds.size(), 1u);
  EXPECT_EQ(RedOf(grounds[0]->texture), 10);
  EXPECT_EQ(ListOf(ZT_TYPE_TEXTURE).count, 1) << "later bitmap chunks make nothing";
}

TEST_F(BackgroundTest, ABitmapThatDoesNotLoadLeavesTheNextOneItsPlace) {
  WriteImage("sky.ppm", 10, 128, 255);
  // What takes the single place is a bitmap that loaded, not the first chunk as such: gone.ppm
  // fails and sky.ppm follows it.
  ASSERT_EQ(LoadFile("scene.3ds", Scene({Chunk(kBackgroundBitmap).Name("gone.ppm"), Chunk(kBackgroundBitmap).Name("sky.ppm"),
                                         Chunk(kUseBackgroundBitmap)})),
            ZT_OK);
  std::vector<ztXGroundD*> grounds = Grounds();
  ASSERT_EQ(grounds.size(), 1u);
  EXPECT_EQ(RedOf(grounds[0]->texture), 10);
}

}  // namespace
}  // namespace orvex::test
