// The 3DS loader's walk: results and arguments, meshes as independent triangles with their
// group faces, materials found by name at the time of use, file and scrambled streams.
#include "test_load3ds_fixture.h"

#include <cstring>

namespace orvex::test {
namespace {

// ---- Results ------------------------------------------------------------------------------

TEST(Load3dsArguments, NullArgumentsAndNoEngineInstanceGiveInvalidArgument) {
  std::vector<uint8_t> bytes = MainOnly();
  // The stream reads a well-formed scene, so each refusal below can come only from the argument
  // being tested. The vector stays in scope until after the close.
  ztStreamD* s = ztStreamOpenMemory(ZT_STREAM_READ, bytes.data(), static_cast<int64_t>(bytes.size()));
  ASSERT_NE(s, nullptr);
  int parent = 0;  // never touched: nothing can be built without an instance
  EXPECT_EQ(ztLoadS(nullptr, &parent, 0), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztLoadS(s, nullptr, 0), ZT_ERR_INVALID_ARG);
  // This is a plain TEST with no fixture, and the assertion guards the next call: with an instance
  // present, the loader would take the address of an int for a parent node.
  ASSERT_EQ(orvex::CurrentEngine(), nullptr);
  EXPECT_EQ(ztLoadS(s, &parent, 0), ZT_ERR_INVALID_ARG) << "no current engine instance";
  ztStreamClose(s);
}

// Three ways to miss the main header: no bytes at all, a header that ends too early, and a
// complete chunk of the wrong kind. The final check covers all three loads together.
TEST_F(LoadTest, WhatIsNotA3dsStreamGivesMinus50) {
  EXPECT_EQ(Load({}), ZT_ERR_NOT_3DS) << "empty";
  // A chunk header is six bytes, a 16-bit id and a 32-bit length. The id here is the right one,
  // but only three of the four length bytes follow.
  EXPECT_EQ(Load({0x4D, 0x4D, 6, 0, 0}), ZT_ERR_NOT_3DS) << "a header cut short";
  EXPECT_EQ(Load(Chunk(kEditor).Bytes()), ZT_ERR_NOT_3DS) << "first chunk not the main chunk";
  EXPECT_TRUE(AllModels().empty());
}

// A main chunk without children counts as success, so ZT_OK alone does not tell a caller that
// anything was built.
TEST_F(LoadTest, OnlyTheMainHeaderLoadsNothing) {
  EXPECT_EQ(Load(MainOnly()), ZT_OK);
  EXPECT_TRUE(AllModels().empty());
  EXPECT_TRUE(NewMaterials().empty());
}

TEST_F(LoadTest, ChunksOutsideTheEditorAndUnknownEditorChunksBuildNothing) {
  Chunk light = Chunk(kObject).Name("Lamp").Add(Chunk(0x4600).F32(1).F32(2).F32(3));
  // Chunk 0x0100 stands both beside the editor chunk and inside it, so skipping is exercised at
  // two levels. A wrong skip would make the walk read the next header from the middle of some
  // data.
  std::vector<uint8_t> bytes = Chunk(kMain)
                                   .Add(Chunk(kVersion).U32(3))
                                   .Add(Chunk(0x0100).F32(1.0f))
                                   .Add(Chunk(kEditor).Add(Chunk(0x0100).F32(1.0f)).Add(Chunk(0x2100).Add(ColorFloats(1, 1, 1))).Add(light))
                                   .Add(Chunk(kKeyframer).Add(Chunk(0xB002).U16(1)))
                                   .Bytes();
  EXPECT_EQ(Load(bytes), ZT_OK);
  EXPECT_TRUE(AllModels().empty()) << "an object without a triangle mesh makes no model";
}

// ---- Meshes -------------------------------------------------------------------------------

TEST_F(LoadTest, MeshBecomesAModelWithIndependentTrianglesAndOneDefaultGroup) {
  // The faces carry no face-material list, which is what leads to the single group with a null
  // material checked at the end.
  ASSERT_EQ(Load(Scene({MeshObject("Square", kSquare, kSquareFaces)})), ZT_OK);
  std::vector<ztModelNodeD*> models = Models();
  ASSERT_EQ(models.size(), 1u);
  EXPECT_STREQ(models[0]->name, "Square");
  EXPECT_EQ(models[0]->parentObject, parent_);
  EXPECT_GE(models[0]->slot, 0) << "the model node is in the database";
  ztTrianglesIndepD* mesh = MeshOf(models[0]);
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertexCount, 4);
  // Compares 4 vertices of 3 coordinates as 12 consecutive floats, which relies on a vertex being
  // exactly x, y, z without padding. The count assertion before it keeps the read inside the
  // array.
  EXPECT_EQ(std::vector<float>(&mesh->vertices[0].x, &mesh->vertices[0].x + 12), kSquare);
  ASSERT_EQ(mesh->faceCount, 2);
  // Faces refer to vertices by index. Corners 0 and 2 are used by both triangles, yet the vertex
  // count stays 4 rather than growing to 6.
  EXPECT_EQ(Corners(mesh), (std::vector<unsigned>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(mesh->faces[0].cornerTexCoords[0].x, ZT_FACE_UNSET) << "no texture-coordinate list";
  EXPECT_EQ(mesh->faces[1].cornerColours[2].r, ZT_FACE_UNSET);
  std::vector<ztGroupFaceD*> groups = Groups(mesh);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(Entries(groups[0]), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(groups[0]->material, nullptr);
}

TEST_F(LoadTest, FacesTakeTheTexCoordsOfTheirCorners) {
  // One u, v pair per vertex, all pairs different, so a corner that took another vertex's pair
  // would fail.
  const std::vector<float> uv = {0.0f, 0.1f, 1.0f, 0.2f, 0.9f, 1.0f, 0.3f, 0.8f};
  ASSERT_EQ(Load(Scene({MeshObjectOf("Square", {Vertices(kSquare), TexCoords(uv), Faces(kSquareFaces)})})), ZT_OK);
  ztTrianglesIndepD* mesh = MeshOf(Models().at(0));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->faceCount, 2);
  const unsigned expected[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int f = 0; f < 2; ++f) {
    for (int k = 0; k < 3; ++k) {
      // Vertex v has its pair at uv[2v] and uv[2v + 1]. Face 1, corner 2 is vertex 3, so it
      // expects uv[6] = 0.3 and uv[7] = 0.8.
      EXPECT_EQ(mesh->faces[f].cornerTexCoords[k].x, uv[2 * expected[f][k]]) << "face " << f << " corner " << k;
      EXPECT_EQ(mesh->faces[f].cornerTexCoords[k].y, uv[2 * expected[f][k] + 1]) << "face " << f << " corner " << k;
    }
  }
}

TEST_F(LoadTest, ObjectsBecomeModelsInFileOrderWithTheirCounts) {
  const std::vector<float> triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Neighbouring objects differ in at least one count (4 and 2, then 3 and 1, then 4 and 1), so a
  // count carried over from the object before would show.
  ASSERT_EQ(Load(Scene({MeshObject("A", kSquare, kSquareFaces), MeshObject("B", triangle, {0, 1, 2}),
                        MeshObject("C", kSquare, {3, 2, 1})})),
            ZT_OK);
  std::vector<ztModelNodeD*> models = Models();
  ASSERT_EQ(models.size(), 3u);
  const char* names[] = {"A", "B", "C"};
  const int vertices[] = {4, 3, 4};
  const int faces[] = {2, 1, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(models[i]->name, names[i]);
    ASSERT_NE(MeshOf(models[i]), nullptr);
    EXPECT_EQ(MeshOf(models[i])->vertexCount, vertices[i]) << names[i];
    EXPECT_EQ(MeshOf(models[i])->faceCount, faces[i]) << names[i];
  }
}

// The faceless object comes first, which also shows that it does not stop the next one from being
// loaded and linked.
TEST_F(LoadTest, AMeshObjectWithoutFacesIsMadeButNotLinked) {
  ASSERT_EQ(Load(Scene({MeshObjectOf("Points", {Vertices(kSquare)}), MeshObject("Square", kSquare, kSquareFaces)})), ZT_OK);
  EXPECT_EQ(AllModels().size(), 2u);
  ASSERT_EQ(Models().size(), 1u);
  EXPECT_STREQ(Models()[0]->name, "Square");
  ztTrianglesIndepD* points = MeshOf(AllModels()[0]);
  ASSERT_NE(points, nullptr) << "the model owns its mesh, so nothing leaks";
  EXPECT_EQ(points->vertexCount, 4);
  // Even the default group is missing, since there are no faces to put in it.
  EXPECT_EQ(points->groups.count, 0);
}

TEST_F(LoadTest, AParentThatCannotHoldModelsLeavesThemUnlinkedInTheDatabase) {
  // A model node serves as the parent here. The load still returns ZT_OK, so the result does not
  // reveal that nothing was linked.
  ztModelNodeD* other = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  std::vector<uint8_t> bytes = Scene({MeshObject("Square", kSquare, kSquareFaces)});
  ztStreamD* s = ztStreamOpenMemory(ZT_STREAM_READ, bytes.data(), static_cast<int64_t>(bytes.size()));
  ASSERT_EQ(ztLoadS(s, other, 0), ZT_OK);
  ztStreamClose(s);
  EXPECT_EQ(AllModels().size(), 2u);
  // Index 0 is the node made above, before the load; index 1 is the loaded model.
  EXPECT_EQ(AllModels()[1]->parentObject, nullptr);
}

// ---- Group faces and materials ------------------------------------------------------------

TEST_F(LoadTest, FaceMaterialListsMakeGroupsWithTheMaterialsDefinedBefore) {
  // The lists name Blue before Red, the reverse of the materials' order, so the groups must follow
  // the lists. Faces 0 and 1 each appear in two lists, and both groups keep them.
  std::vector<uint8_t> bytes = Scene({Material("Red"), Material("Blue"),
                                      MeshObjectOf("Square", {Vertices(kSquare), Faces(kSquareFaces)
                                                                                    .Add(FaceMaterial("Blue", {1}))
                                                                                    .Add(FaceMaterial("Red", {0}))
                                                                                    .Add(FaceMaterial("Later", {0, 1}))}),
                                      Material("Later")});
  ASSERT_EQ(Load(bytes), ZT_OK);
  std::vector<ztMaterialD*> materials = NewMaterials();
  ASSERT_EQ(materials.size(), 3u);
  ztTrianglesIndepD* mesh = MeshOf(Models().at(0));
  std::vector<ztGroupFaceD*> groups = Groups(mesh);
  ASSERT_EQ(groups.size(), 3u) << "no default group beside the listed ones";
  EXPECT_EQ(groups[0]->material, materials[1]);
  EXPECT_EQ(Entries(groups[0]), (std::vector<unsigned>{1}));
  EXPECT_EQ(groups[1]->material, materials[0]);
  EXPECT_EQ(groups[2]->material, nullptr) << "a material defined after its use is not found";
  EXPECT_EQ(Entries(groups[2]), (std::vector<unsigned>{0, 1}));
}

TEST_F(LoadTest, FaceMaterialNamesFindTheFirstMaterialOfTheirName) {
  ztMaterialD* before = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
  ASSERT_NE(before, nullptr);
  before->name = ztStrCopy("Red");
  auto oneFace = [](const std::string& name, const std::string& material) {
    return MeshObjectOf(name, {Vertices(kSquare), Faces({0, 1, 2}).Add(FaceMaterial(material, {0}))});
  };
  ASSERT_EQ(Load(Scene({Material("Red"), Material("Blue"), Material("Blue"), oneFace("A", "Red"), oneFace("B", "Blue"),
                        oneFace("C", "Green"), Material("Green"), oneFace("D", "Green")})),
            ZT_OK);
  std::vector<ztMaterialD*> made = NewMaterials();  // the one made before, then the file's
  // The order is the earlier Red, then the file's Red, Blue, Blue and Green, so made[2] is the
  // first Blue and made[4] is Green.
  ASSERT_EQ(made.size(), 5u);
  std::vector<ztModelNodeD*> models = Models();
  ASSERT_EQ(models.size(), 4u);
  auto materialOf = [&](int i) { return Groups(MeshOf(models[i]))[0]->material; };
  EXPECT_EQ(materialOf(0), before) << "a material that was there before the load comes first";
  EXPECT_EQ(materialOf(1), made[2]) << "the first of two of one name";
  EXPECT_EQ(materialOf(2), nullptr) << "not defined yet";
  // Green was looked up in vain for object C. That miss must not be remembered, or D would get no
  // material either.
  EXPECT_EQ(materialOf(3), made[4]) << "defined after the first lookup";
}

TEST_F(LoadTest, AnEmptyFaceMaterialListMakesNoGroup) {
  ASSERT_EQ(Load(Scene({Material("Red"), MeshObjectOf("Square", {Vertices(kSquare), Faces(kSquareFaces).Add(FaceMaterial("Red", {}))})})),
            ZT_OK);
  std::vector<ztGroupFaceD*> groups = Groups(MeshOf(Models().at(0)));
  // The empty list does not count as a group, so the mesh is treated as having none and its faces
  // still get the default one.
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->material, nullptr) << "the default group";
}

// ---- Streams ------------------------------------------------------------------------------

TEST_F(LoadTest, AFileStreamLoadsLikeAMemoryStream) {
  ASSERT_EQ(LoadFile("scene.3ds", Scene({MeshObject("Square", kSquare, kSquareFaces)})), ZT_OK);
  ASSERT_EQ(Models().size(), 1u);
  EXPECT_EQ(MeshOf(Models()[0])->faceCount, 2);
  EXPECT_EQ(MeshOf(Models()[0])->vertexCount, 4);
}

TEST_F(LoadTest, ScrambledContentLoadsFromAnUnscrambledCopy) {
  std::vector<uint8_t> bytes = Scene({MeshObject("Square", kSquare, kSquareFaces)});
  orvex::ScrambleBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Both loads use the same bytes and differ only in the flag. The refused one must leave no model
  // behind, or the count of one below would fail.
  EXPECT_EQ(Load(bytes, 0), ZT_ERR_NOT_3DS) << "read as it is, it is no 3DS stream";
  ASSERT_EQ(Load(bytes, 1), ZT_OK);
  ASSERT_EQ(Models().size(), 1u);
  EXPECT_EQ(MeshOf(Models()[0])->faceCount, 2);
}

// With no bytes there is nothing to unscramble, and the result is the same as for an empty stream
// without the flag.
TEST_F(LoadTest, ScrambledSetWithAnEmptyStreamReadsThePlainStream) {
  EXPECT_EQ(Load({}, 1), ZT_ERR_NOT_3DS);
}

TEST_F(LoadTest, LoadingStartsAtTheStreamsPosition) {
  // Three filler bytes push the main header to offset 3. A loader that went back to the start
  // would read 0xEEEE as the first id and refuse the stream.
  std::vector<uint8_t> bytes = {0xEE, 0xEE, 0xEE};
  std::vector<uint8_t> scene = Scene({MeshObject("Square", kSquare, kSquareFaces)});
  bytes.insert(bytes.end(), scene.begin(), scene.end());
  ztStreamD* s = ztStreamOpenMemory(ZT_STREAM_READ, bytes.data(), static_cast<int64_t>(bytes.size()));
  ASSERT_EQ(ztStreamSeek(s, ZT_STREAM_SEEK_START, 3), ZT_STREAM_SEEK_OK);
  EXPECT_EQ(ztLoadS(s, parent_, 0), ZT_OK);
  ztStreamClose(s);
  EXPECT_EQ(Models().size(), 1u);
}

}  // namespace
}  // namespace orvex::test
