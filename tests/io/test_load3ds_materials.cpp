// The 3DS loader's materials: colours (float and byte, with their gamma twins), shininess
// and its strength, transparency, two-sided, additive, self-illumination and wire chunks.
#include "test_load3ds_fixture.h"

#include <cmath>

namespace orvex::test {
namespace {

// Builds materials from chunks in memory, loads them and compares the resulting pass with values
// worked out by hand. Most tests go through LoadPass, which expects exactly one material; the
// table tests load one scene per row into the same engine and look at the last material instead.
// The order of chunks matters in several tests, because a name chunk starts a material and the
// chunks after it apply to that one. Expected values are compared exactly where a number is stored
// as it is, and within the tolerance where it is computed.
constexpr float kTolerance = 1e-5f;

// The pass of the one material a scene of chunks makes (null when there is none).
class MaterialTest : public LoadTest {
 protected:
  ztOsrD* LoadPass(const std::vector<Chunk>& chunks) {
    // Nonfatal checks, since a fatal one cannot return from a method with a result; the tests
    // check the pointer for null.
    EXPECT_EQ(Load(MaterialScene(chunks)), ZT_OK);
    std::vector<ztMaterialD*> materials = NewMaterials();
    EXPECT_EQ(materials.size(), 1u);
    return materials.empty() ? nullptr : FirstPass(materials[0]);
  }
};

TEST_F(MaterialTest, MaterialHasItsNameAndOnePass) {
  ASSERT_EQ(Load(Scene({Material("Stone"), Material("Wood")})), ZT_OK);
  std::vector<ztMaterialD*> materials = NewMaterials();
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_STREQ(materials[0]->name, "Stone");
  EXPECT_STREQ(materials[1]->name, "Wood");
  EXPECT_EQ(materials[0]->passes.count, 1);
  EXPECT_EQ(ztFindResource(engine_->database, ZT_TYPE_MATERIAL, "Wood"), materials[1]);
}

TEST_F(MaterialTest, TwoMaterialsInOneChunkAreTwoMaterials) {
  // The second name chunk sits inside the same material chunk and starts a new material, so the
  // green that follows belongs to B and must not overwrite the red of A.
  Chunk both = Material("A", {ColorChunk(kDiffuse, ColorFloats(1, 0, 0)), Chunk(kMaterialName).Name("B"),
                              ColorChunk(kDiffuse, ColorFloats(0, 1, 0))});
  ASSERT_EQ(Load(Scene({both})), ZT_OK);
  std::vector<ztMaterialD*> materials = NewMaterials();
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(FirstPass(materials[0])->colors.diffuse[0], 1.0f);
  EXPECT_EQ(FirstPass(materials[1])->colors.diffuse[1], 1.0f);
  // The default diffuse is white, so a red of 0 proves that B took the stored colour whole.
  EXPECT_EQ(FirstPass(materials[1])->colors.diffuse[0], 0.0f);
}

TEST_F(MaterialTest, ColoursTakeFloatsAsStoredAndBytesOver255) {
  // The specular colour comes only as kColorB2. With no colour before it, that chunk is used and
  // not dropped as a twin.
  ztOsrD* pass = LoadPass({ColorChunk(kAmbient, ColorFloats(0.25f, 0.5f, 0.75f)),
                           ColorChunk(kDiffuse, ColorBytes(255, 128, 0)),
                           ColorChunk(kSpecular, Chunk(kColorB2).U8(51).U8(102).U8(153))});
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->colors.ambient[0], 0.25f);
  EXPECT_EQ(pass->colors.ambient[1], 0.5f);
  EXPECT_EQ(pass->colors.ambient[2], 0.75f);
  EXPECT_EQ(pass->colors.ambient[3], 1.0f);
  EXPECT_NEAR(pass->colors.diffuse[0], 1.0f, kTolerance);
  // 128 / 255 = 0.50196. The specular bytes give 51 / 255 = 0.2 and 153 / 255 = 0.6.
  EXPECT_NEAR(pass->colors.diffuse[1], 0.50196f, kTolerance);
  EXPECT_EQ(pass->colors.diffuse[2], 0.0f);
  EXPECT_EQ(pass->colors.diffuse[3], 1.0f) << "the diffuse alpha stays";
  EXPECT_NEAR(pass->colors.specular[0], 0.2f, kTolerance);
  EXPECT_NEAR(pass->colors.specular[2], 0.6f, kTolerance);
  EXPECT_EQ(pass->colors.specular[3], 1.0f);
}

TEST_F(MaterialTest, TheGammaTwinOfAColourIsDropped) {
  Chunk diffuse = Chunk(kDiffuse).Add(ColorBytes(255, 0, 0)).Add(Chunk(kColorB2).U8(0).U8(255).U8(0));
  ztOsrD* pass = LoadPass({diffuse, PercentChunk(kShininess, 40), PercentChunk(kShininessStrength, 100)});
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->colors.diffuse[0], 1.0f);
  EXPECT_EQ(pass->colors.diffuse[1], 0.0f);
  // 3 + 125 * 0.4 = 53. The strength chunk is needed for this, as shininess alone leaves the
  // exponent at its default.
  EXPECT_FLOAT_EQ(pass->colors.shininess, 53.0f) << "the chunks after the twin are read";
}

// Shininess percentage, strength percentage, expected exponent and specular factor.
struct ShininessCase {
  const char* name;
  int shininess;  // -1: no shininess chunk
  int strength;
  float exponent;
  // Multiplies the stored specular colour: at a strength of 50 % a red of 0.8 becomes 0.4.
  float specularFactor;
};

TEST_F(MaterialTest, ShininessAndStrength) {
  // The exponents follow 3 + 125 * shininess / 100: 50 % gives 65.5, 100 % gives 128, and without
  // a shininess chunk the 3 remains.
  const ShininessCase cases[] = {
      {"50 % at full strength", 50, 100, 65.5f, 1.0f},
      {"100 % at half strength", 100, 50, 128.0f, 0.5f},
      {"strength alone uses no shininess", -1, 100, 3.0f, 1.0f},
  };
  for (const ShininessCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Chunk> chunks = {ColorChunk(kSpecular, ColorFloats(0.8f, 0.6f, 0.4f))};
    // A negative value leaves the chunk out altogether, which is not the same input as a chunk
    // that stores 0.
    if (c.shininess >= 0) chunks.push_back(PercentChunk(kShininess, static_cast<int16_t>(c.shininess)));
    chunks.push_back(PercentChunk(kShininessStrength, static_cast<int16_t>(c.strength)));
    ASSERT_EQ(Load(MaterialScene(chunks, c.name)), ZT_OK);
    ztOsrD* pass = FirstPass(NewMaterials().back());
    EXPECT_FLOAT_EQ(pass->colors.shininess, c.exponent);
    EXPECT_NEAR(pass->colors.specular[0], 0.8f * c.specularFactor, kTolerance);
    EXPECT_NEAR(pass->colors.specular[2], 0.4f * c.specularFactor, kTolerance);
  }
}

TEST_F(MaterialTest, ShininessWithoutStrengthKeepsTheDefaultExponent) {
  ztOsrD* pass = LoadPass({PercentChunk(kShininess, 50)});
  ASSERT_NE(pass, nullptr);
  // The 50 % would make 65.5, but the exponent is only worked out when a strength chunk is there,
  // so the default of 100 stays.
  EXPECT_EQ(pass->colors.shininess, 100.0f);
}

// Transparency percentage and the expected diffuse alpha and blend factors.
struct TransparencyCase {
  float transparency;
  bool asFloat;
  float alpha;
  unsigned source;
  unsigned destination;
};

TEST_F(MaterialTest, TransparencyTurnsIntoDiffuseAlphaAndBlending) {
  // The rows count in opacity, 100 minus the transparency. For 5 % the formula gives 85 / 90 + 0.1
  // = 1.04, which is over 0.98, so alpha is 1 and blending stays off. For 50 % it gives 40 / 90 +
  // 0.1 = 0.54444. The distance from 10 is absolute, so opacity 5 still yields 5 / 90 + 0.1 =
  // 0.15556.
  const TransparencyCase cases[] = {
      {0, false, 1.0f, 0, 0},             // nothing changes
      {5, false, 1.0f, 0, 0},             // opacity 95: alpha 1.0 after the 0.98 test
      {50, false, 0.54444f, 0x302, 0x303},  // abs(50 - 10) / 90 + 0.1
      {50, true, 0.54444f, 0x302, 0x303},   // the float percentage
      {95, false, 0.15556f, 0x302, 0x303},  // opacity 5: abs(5 - 10) / 90 + 0.1
  };
  for (const TransparencyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.transparency << (c.asFloat ? " % as a float" : " %"));
    // The integer chunk cuts off fractions, so rows that are not asFloat need whole percentages.
    Chunk percent = c.asFloat ? PercentFloat(c.transparency) : PercentInt(static_cast<int16_t>(c.transparency));
    ASSERT_EQ(Load(MaterialScene({Chunk(kTransparency).Add(percent)}, "T")), ZT_OK);
    // The materials of all rows are named T, so the newest is taken from the end of the list; its
    // name would not tell it apart.
    ztOsrD* pass = FirstPass(NewMaterials().back());
    EXPECT_NEAR(pass->colors.diffuse[3], c.alpha, kTolerance);
    EXPECT_EQ(pass->blend.sourceFactor, c.source);
    EXPECT_EQ(pass->blend.destinationFactor, c.destination);
  }
}

TEST_F(MaterialTest, PassFlagChunks) {
  // A record with the default values. The expected flags are derived from it, so the test holds if
  // the defaults change.
  ztOsrD pristine;
  orvex::InitRecord(ZT_TYPE_OSR, &pristine);
  ztOsrD* pass = LoadPass({Chunk(kTwoSided), Chunk(kWire), Chunk(kWireSize).F32(2.5f)});
  ASSERT_NE(pass, nullptr);
  // Built from the untouched front flags: the wire chunk read after the two-sided one changes the
  // front only and does not reach the back.
  EXPECT_EQ(pass->backFlags, (pristine.frontFlags & ~0x100u) | 0x200u) << "the back drawn like the front";
  EXPECT_EQ(pass->frontFlags, (pristine.frontFlags & ~0x20u) | 0x40u) << "drawn as lines";
  EXPECT_EQ(pass->lineWidth, 2.5f);
}

TEST_F(MaterialTest, AdditiveAndSelfIllumination) {
  ztOsrD* pass = LoadPass({Chunk(kAdditive), PercentChunk(kSelfIllum, 40)});
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->blend.sourceFactor, 1u);
  EXPECT_EQ(pass->blend.destinationFactor, 1u);
  // 40 % becomes 0.4 in red, green and blue, while the alpha keeps its 1.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(pass->colors.emission[i], 0.4f, kTolerance);
  EXPECT_EQ(pass->colors.emission[3], 1.0f);
}

TEST_F(MaterialTest, ChunksBeforeTheNameChunkChangeNothing) {
  // Until the name chunk is read there is no material to change, so the colour, the flag and the
  // map before it must be passed over without stopping the walk.
  Chunk early = Chunk(kMaterial).Add(ColorChunk(kDiffuse, ColorFloats(0, 0, 1))).Add(Chunk(kTwoSided))
                    .Add(Map(kTextureMap, 100, "none.ppm")).Add(Chunk(kMaterialName).Name("Late"));
  ASSERT_EQ(Load(Scene({early})), ZT_OK);
  std::vector<ztMaterialD*> materials = NewMaterials();
  ASSERT_EQ(materials.size(), 1u);
  ztOsrD pristine;
  orvex::InitRecord(ZT_TYPE_OSR, &pristine);
  EXPECT_EQ(FirstPass(materials[0])->colors.diffuse[2], 1.0f);
  EXPECT_EQ(FirstPass(materials[0])->colors.diffuse[0], 1.0f) << "the default white, not the early blue";
  EXPECT_EQ(FirstPass(materials[0])->backFlags, pristine.backFlags);
}

}  // namespace
}  // namespace orvex::test
