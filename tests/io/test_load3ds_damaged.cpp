// The 3DS loader on damaged files: out-of-range indices, short lists, repeated lists, counts
// that promise more than is there, truncations at every byte, bad chunk lengths, names
// without terminators, a background without a viewport, failed allocations and mutated
// bytes. Every load returns 1 (or -50) and leaves only records whose indices are in range.
#include "test_load3ds_fixture.h"

#include <cstring>
#include <random>

namespace orvex::test {
namespace {

// Adds to the loader fixture a check of the index rules that must hold after any load, whatever
// the damage, and a viewport for the scenes with background chunks. Tests with a known outcome
// compare exact contents; the truncation, mutation and allocation tests rely on ExpectSoundMeshes.
class DamagedTest : public LoadTest {
 protected:
  // Checks that every mesh of the database holds only indices within its arrays.
  void ExpectSoundMeshes() const {
    // Goes through the database instead of the parent's list, so models that were made but never
    // linked are checked too. A failed ASSERT leaves only this function, which is why callers that
    // loop test HasFatalFailure afterwards.
    for (ztModelNodeD* m : AllModels()) {
      const ztTrianglesIndepD* mesh = MeshOf(m);
      if (mesh == nullptr) continue;
      ASSERT_GE(mesh->vertexCount, 0);
      ASSERT_GE(mesh->faceCount, 0);
      // A null array is accepted only together with a count of zero.
      if (mesh->vertexCount > 0) {
        ASSERT_NE(mesh->vertices, nullptr);
      }
      if (mesh->faceCount > 0) {
        ASSERT_NE(mesh->faces, nullptr);
      }
      for (int f = 0; f < mesh->faceCount; ++f) {
        // Corners are unsigned, so one comparison covers the whole range. A mesh without vertices
        // can therefore pass only if it has no faces.
        for (unsigned c : mesh->faces[f].corners) ASSERT_LT(c, static_cast<unsigned>(mesh->vertexCount));
      }
      // Counts the groups by walking the list, to compare with the stored count at the end. On the
      // way, each group must have at least one entry, and each entry must name an existing face.
      int groups = 0;
      for (const ztGroupFaceD* g = mesh->groups.first; g != nullptr; g = g->next, ++groups) {
        ASSERT_GT(g->count, 0u);
        for (unsigned k = 0; k < g->count; ++k) ASSERT_LT(g->faces[k], static_cast<unsigned>(mesh->faceCount));
      }
      ASSERT_EQ(groups, mesh->groups.count);
    }
  }

  // The mesh of the only model under the parent.
  ztTrianglesIndepD* OnlyMesh() const {
    // Sees linked models only. It uses EXPECT because ASSERT cannot be used in a function that
    // returns a value; with no model it returns null, with several the first one's mesh.
    std::vector<ztModelNodeD*> models = Models();
    EXPECT_EQ(models.size(), 1u);
    return models.empty() ? nullptr : MeshOf(models[0]);
  }

  // The scene of every chunk kind, with its image files written beside it.
  std::vector<uint8_t> FullScene() const {
    WriteEveryChunkImages();
    return EveryChunkScene();
  }

  // Grounds behind the first viewport.
  int viewportGrounds() const {
    return engine_->viewports.first != nullptr ? engine_->viewports.first->background.count : 0;
  }

  // Adds a viewport so that background chunks make grounds.
  void AddViewport() {
    // Works on whichever instance engine_ points to at the time, which lets the allocation test
    // equip its own fresh instances.
    ztViewPortD* vp = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
    ztVPAdd(&engine_->viewports, vp, ZT_VP_PERCENT_FROM_PIXELS);
  }
};

// ---- Indices ------------------------------------------------------------------------------

TEST_F(DamagedTest, FacesWithACornerAtOrBeyondTheVertexCountAreDropped) {
  // With four vertices the valid corners are 0 to 3, so the second face (corner 4) and the fourth
  // (corner 65535) go. Old faces 0 and 2 become 0 and 1: Red's list 0, 1, 2, 3 shrinks to 0, 1,
  // and Blue's list 1, 3 has nothing left.
  Chunk faces = Faces({0, 1, 2, 0, 2, 4, 0, 2, 3, 65535, 0, 1});
  faces.Add(FaceMaterial("Red", {0, 1, 2, 3})).Add(FaceMaterial("Blue", {1, 3}));
  ASSERT_EQ(Load(Scene({Material("Red"), Material("Blue"), MeshObjectOf("Square", {Vertices(kSquare), faces})})), ZT_OK);
  ztTrianglesIndepD* mesh = OnlyMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(Corners(mesh), (std::vector<unsigned>{0, 1, 2, 0, 2, 3}));
  std::vector<ztGroupFaceD*> groups = Groups(mesh);
  ASSERT_EQ(groups.size(), 1u) << "the group of dropped faces only is dropped too";
  EXPECT_EQ(Entries(groups[0]), (std::vector<unsigned>{0, 1})) << "renumbered";
  // Materials are listed in the order the scene defines them, so the first one is Red.
  EXPECT_EQ(groups[0]->material, NewMaterials()[0]);
}

TEST_F(DamagedTest, FacesBeforeAnyVertexListAreAllDropped) {
  // Corners are checked against the vertices read so far. That count is zero here, so even corner
  // 0 is out of range. The model is still linked, with neither faces nor a group.
  ASSERT_EQ(Load(Scene({MeshObjectOf("Square", {Faces(kSquareFaces)})})), ZT_OK);
  ztTrianglesIndepD* mesh = OnlyMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->faceCount, 0);
  EXPECT_EQ(mesh->groups.count, 0);
}

TEST_F(DamagedTest, FaceMaterialEntriesAtOrBeyondTheFaceCountAreDropped) {
  Chunk faces = Faces(kSquareFaces);
  // The mesh has two faces, so 2 is the first bad entry. The first list keeps 0 and 1, and the
  // second keeps nothing and must not add an empty group.
  faces.Add(FaceMaterial("Red", {0, 2, 7, 1})).Add(FaceMaterial("Red", {5, 9}));
  ASSERT_EQ(Load(Scene({Material("Red"), MeshObjectOf("Square", {Vertices(kSquare), faces})})), ZT_OK);
  std::vector<ztGroupFaceD*> groups = Groups(OnlyMesh());
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(Entries(groups[0]), (std::vector<unsigned>{0, 1}));
}

TEST_F(DamagedTest, OnlyOutOfRangeFaceMaterialEntriesLeaveTheDefaultGroup) {
  Chunk faces = Faces(kSquareFaces);
  // Once both entries are dropped the mesh counts as having no material list at all, so its two
  // faces end up in one group without a material.
  faces.Add(FaceMaterial("Red", {2, 3}));
  ASSERT_EQ(Load(Scene({Material("Red"), MeshObjectOf("Square", {Vertices(kSquare), faces})})), ZT_OK);
  std::vector<ztGroupFaceD*> groups = Groups(OnlyMesh());
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->material, nullptr);
  EXPECT_EQ(Entries(groups[0]), (std::vector<unsigned>{0, 1}));
}

TEST_F(DamagedTest, AShortTexCoordListGivesCoordinatesOnlyToFacesItCovers) {
  const std::vector<float> uv = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};  // vertices 0 to 2 only
  ASSERT_EQ(Load(Scene({MeshObjectOf("Square", {Vertices(kSquare), TexCoords(uv), Faces(kSquareFaces)})})), ZT_OK);
  ztTrianglesIndepD* mesh = OnlyMesh();
  ASSERT_EQ(mesh->faceCount, 2);
  // Corner 2 of the first face is vertex 2, whose pair is 1, 1. The second face uses vertices 0, 2
  // and 3, and the missing pair for vertex 3 leaves all three of its corners unset.
  EXPECT_EQ(mesh->faces[0].cornerTexCoords[2].x, 1.0f);
  EXPECT_EQ(mesh->faces[0].cornerTexCoords[2].y, 1.0f);
  for (const ztVector2D& t : mesh->faces[1].cornerTexCoords) EXPECT_EQ(t.x, ZT_FACE_UNSET) << "corner 3 has no pair";
}

// ---- Repeated lists -----------------------------------------------------------------------

TEST_F(DamagedTest, ASecondVertexAndFaceListAreAppended) {
  // Coordinates around 5 make these vertices easy to tell from those of the square.
  const std::vector<float> triangle = {5, 5, 5, 6, 5, 5, 5, 6, 5};
  Chunk second = Faces({0, 1, 2});
  second.Add(FaceMaterial("Red", {0}));
  ASSERT_EQ(Load(Scene({Material("Red"), MeshObjectOf("Two", {Vertices(kSquare), Faces(kSquareFaces), Vertices(triangle), second})})),
            ZT_OK);
  ztTrianglesIndepD* mesh = OnlyMesh();
  ASSERT_EQ(mesh->vertexCount, 7);
  EXPECT_EQ(mesh->vertices[4].x, 5.0f);
  EXPECT_EQ(mesh->vertices[3].y, 1.0f) << "the first list is kept";
  // Four vertices came before the second list, so its face 0, 1, 2 is stored as 4, 5, 6.
  EXPECT_EQ(Corners(mesh), (std::vector<unsigned>{0, 1, 2, 0, 2, 3, 4, 5, 6})) << "later faces index the later vertices";
  std::vector<ztGroupFaceD*> groups = Groups(mesh);
  ASSERT_EQ(groups.size(), 1u);
  // Entry 0 of the second list is stored as 2, since two faces came before it. The square's faces
  // have no material and join no group once Red has one.
  EXPECT_EQ(Entries(groups[0]), (std::vector<unsigned>{2})) << "entries index their own face list";
  EXPECT_EQ(Models().size(), 1u) << "linked once";
}

TEST_F(DamagedTest, ManySmallListsAppendLikeOneLongList) {
  // Enough lists for the arrays to be extended hundreds of times, so contents lost or shifted
  // while appending would show.
  constexpr int kLists = 300;
  std::vector<Chunk> chunks;
  for (int i = 0; i < kLists; ++i) {
    const float x = static_cast<float>(i);
    chunks.push_back(Vertices({x, 0, 0, x, 1, 0, x, 0, 1}));
    chunks.push_back(Faces({0, 1, 2}));
  }
  ASSERT_EQ(Load(Scene({MeshObjectOf("Many", chunks)})), ZT_OK);
  ztTrianglesIndepD* mesh = OnlyMesh();
  ASSERT_EQ(mesh->vertexCount, 3 * kLists);
  ASSERT_EQ(mesh->faceCount, kLists);
  for (int i = 0; i < kLists; ++i) {
    ASSERT_EQ(mesh->vertices[3 * i + 1].x, static_cast<float>(i));
    ASSERT_EQ(mesh->vertices[3 * i + 1].y, 1.0f);
    // Each list adds three vertices, so face i has the corners 3i to 3i + 2; face 2, for example,
    // has 6, 7 and 8.
    for (unsigned k = 0; k < 3; ++k) ASSERT_EQ(mesh->faces[i].corners[k], 3u * i + k) << "face " << i;
  }
  std::vector<ztGroupFaceD*> groups = Groups(mesh);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->count, static_cast<unsigned>(kLists));
}

TEST_F(DamagedTest, ASecondTexCoordListReplacesTheFirst) {
  const std::vector<float> first = {9, 9, 9, 9, 9, 9, 9, 9};
  const std::vector<float> second = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  ASSERT_EQ(Load(Scene({MeshObjectOf("Square", {Vertices(kSquare), TexCoords(first), TexCoords(second), Faces(kSquareFaces)})})),
            ZT_OK);
  // Texture coordinates are replaced where vertices and faces are appended. All pairs of a list
  // are equal, so any corner shows which list was used.
  EXPECT_EQ(OnlyMesh()->faces[1].cornerTexCoords[1].x, 0.5f);
}

// ---- Counts and lengths -------------------------------------------------------------------

TEST_F(DamagedTest, CountsThatPromiseMoreThanTheChunkHoldsAreCut) {
  Chunk vertices = Chunk(kVertices).U16(4);  // only three vertices follow
  // Nine floats make three vertices holding 0 to 8, so the z of the last one is 8.
  for (int i = 0; i < 9; ++i) vertices.F32(static_cast<float>(i));
  Chunk uv = Chunk(kTexCoords).U16(60000).F32(0.25f).F32(0.75f);
  // A face takes four 16-bit words, three corners and one more, so exactly one whole face follows
  // the count.
  Chunk faces = Chunk(kFaces).U16(3).U16(0).U16(1).U16(2).U16(0);  // one face of three
  // Promises 40 entries and holds one. It stands after the face chunk in the object, not inside
  // it, and must still give the mesh its group.
  Chunk materialList = Chunk(kFaceMaterial).Name("Red").U16(40).U16(0);
  ASSERT_EQ(Load(Scene({Material("Red"), MeshObjectOf("Cut", {vertices, uv}), MeshObjectOf("Faces", {Vertices(kSquare), faces, materialList})})),
            ZT_OK);
  // The first object has no face list and so is never linked; only the database shows both models.
  std::vector<ztModelNodeD*> all = AllModels();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(MeshOf(all[0])->vertexCount, 3);
  EXPECT_EQ(MeshOf(all[0])->vertices[2].z, 8.0f);
  ztTrianglesIndepD* mesh = MeshOf(all[1]);
  EXPECT_EQ(mesh->vertexCount, 4) << "the next object is read in step";
  EXPECT_EQ(mesh->faceCount, 1);
  ASSERT_EQ(mesh->groups.count, 1);
  EXPECT_EQ(Entries(mesh->groups.first), (std::vector<unsigned>{0}));
  EXPECT_NE(mesh->groups.first->material, nullptr);
  ExpectSoundMeshes();
}

TEST_F(DamagedTest, ATruncatedFileKeepsWhatWasRead) {
  std::vector<uint8_t> whole = Scene({MeshObject("Square", kSquare, kSquareFaces)});
  // The vertex list ends the file after two and a half vertices.
  const size_t faceListBytes = 6 + 2 + 2 * 8;
  // Counts back from the end: 24 bytes of face list (header 6, count 2, two faces of 8), 12 for
  // the fourth vertex and 6 for half of the third. This relies on the face list being the last
  // thing in the file, straight after the vertices.
  const size_t cut = whole.size() - faceListBytes - 12 - 6;
  ASSERT_EQ(Load(Truncated(whole, cut)), ZT_OK);
  std::vector<ztModelNodeD*> all = AllModels();
  ASSERT_EQ(all.size(), 1u);
  // The half vertex is discarded, not filled up with zeros.
  EXPECT_EQ(MeshOf(all[0])->vertexCount, 2);
  EXPECT_EQ(MeshOf(all[0])->vertices[1].x, 1.0f);
  EXPECT_TRUE(Models().empty()) << "no face list was read: the model was not linked";
}

TEST_F(DamagedTest, EveryTruncationLoadsSoundly) {
  std::vector<uint8_t> whole = FullScene();
  AddViewport();
  for (size_t n = 0; n <= whole.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "cut after " << n << " of " << whole.size() << " bytes");
    const int result = LoadFile("cut.3ds", Truncated(whole, n));
    // A chunk header takes 6 bytes, a 2-byte id and a 4-byte length. With fewer the main chunk
    // cannot be recognised; from 6 on, each cut counts as a successful load.
    EXPECT_EQ(result, n < 6 ? ZT_ERR_NOT_3DS : ZT_OK);
    ExpectSoundMeshes();
    // Models pile up in the one engine, so going on after a broken mesh would only report it again
    // for each later cut.
    if (HasFatalFailure()) return;
  }
}

// A memory stream hands its face and face-material lists to the loader where they lie; cut
// at every byte, it loads the same faces and group entries as a file stream of the same bytes.
TEST_F(DamagedTest, EveryTruncationLoadsFromMemoryAsFromAFile) {
  std::vector<uint8_t> whole = FullScene();
  AddViewport();
  // Faces, a sum over their corners and group-face entries of every mesh made since the
  // model at index `from` of the database.
  const auto summary = [&](size_t from) {
    // The totals are faces, corner indices and group entries, kept in long long because they are
    // sums of indices.
    std::vector<long long> totals(3, 0);
    const std::vector<ztModelNodeD*> all = AllModels();
    for (size_t i = from; i < all.size(); ++i) {
      const ztTrianglesIndepD* mesh = MeshOf(all[i]);
      if (mesh == nullptr) continue;
      totals[0] += mesh->faceCount;
      for (int f = 0; f < mesh->faceCount; ++f) {
        for (unsigned c : mesh->faces[f].corners) totals[1] += c;
      }
      for (const ztGroupFaceD* g = mesh->groups.first; g != nullptr; g = g->next) {
        for (unsigned k = 0; k < g->count; ++k) totals[2] += g->faces[k];
      }
    }
    return totals;
  };
  for (size_t n = 0; n <= whole.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "cut after " << n << " of " << whole.size() << " bytes");
    const std::vector<uint8_t> cut = Truncated(whole, n);
    // The order matters: the file load comes first and the memory load second, and the two counts
    // mark where the models of each begin.
    const size_t beforeFile = AllModels().size();
    const int fromFile = LoadFile("cut.3ds", cut);
    const size_t beforeMemory = AllModels().size();
    EXPECT_EQ(Load(cut), fromFile);
    EXPECT_EQ(AllModels().size() - beforeMemory, beforeMemory - beforeFile);
    const std::vector<long long> both = summary(beforeFile), memory = summary(beforeMemory);
    // The sum from beforeFile covers both loads, so it is twice the memory sum exactly when the
    // loads agree. Uncut, the scene has 3 faces, and the two totals are 6 and 3.
    for (size_t i = 0; i < both.size(); ++i) EXPECT_EQ(memory[i] * 2, both[i]) << "summary " << i;
    ExpectSoundMeshes();
    if (HasFatalFailure()) return;
  }
}

TEST_F(DamagedTest, ChunkLengthsBelowSixSkipNothing) {
  // All three values are smaller than the 6-byte header that the length should include. Taken
  // literally they would put the next chunk inside or before this header.
  for (uint32_t length : {0u, 1u, 5u}) {
    SCOPED_TRACE(testing::Message() << "length " << length);
    std::vector<uint8_t> bytes =
        Chunk(kMain).ForceLength(length).Add(Chunk(kEditor).ForceLength(length).Add(Chunk(0x0100).ForceLength(length)).Add(MeshObject("S", kSquare, kSquareFaces))).Bytes();
    // The models of the earlier rounds stay under the parent, so only the increase is checked.
    const size_t before = Models().size();
    ASSERT_EQ(Load(bytes), ZT_OK);
    EXPECT_EQ(Models().size(), before + 1);
  }
}

TEST_F(DamagedTest, ChunkLengthsBeyondTheEndSkipToIt) {
  // The largest 32-bit length, which would overflow a signed 32-bit offset. The loader has to stop
  // at the end of the data, so what follows this chunk stays unread.
  Chunk huge = Chunk(0x0100).U32(0).ForceLength(0xFFFFFFFFu);
  ASSERT_EQ(Load(Scene({MeshObject("First", kSquare, kSquareFaces), huge, MeshObject("Hidden", kSquare, kSquareFaces)})), ZT_OK);
  ASSERT_EQ(Models().size(), 1u);
  EXPECT_STREQ(Models()[0]->name, "First");
  ASSERT_EQ(LoadFile("huge.3ds", Scene({huge, MeshObject("Hidden", kSquare, kSquareFaces)})), ZT_OK) << "a file stream";
  // Still the one model of the first load: here the huge chunk comes first and hides the only
  // object.
  EXPECT_EQ(Models().size(), 1u);
}

TEST_F(DamagedTest, AnArrayChunkLongerThanTheFileIsReadToTheEnd) {
  // Four floats are one whole vertex and a third of another, while both the count and the length
  // claim far more.
  Chunk vertices = Chunk(kVertices).U16(100).F32(1).F32(2).F32(3).F32(4).ForceLength(100000);
  std::vector<uint8_t> bytes = Scene({MeshObjectOf("Short", {vertices})});
  ASSERT_EQ(Load(bytes), ZT_OK);
  ASSERT_EQ(LoadFile("short.3ds", bytes), ZT_OK);
  for (ztModelNodeD* m : AllModels()) EXPECT_EQ(MeshOf(m)->vertexCount, 1) << "one whole vertex";
}

// ---- Names --------------------------------------------------------------------------------

TEST_F(DamagedTest, NamesWithoutATerminatorAreCutAt100Bytes) {
  // Longer than the 100 characters a name may keep, and written without a closing zero byte.
  const std::string longName(150, 'N');
  Chunk material = Chunk(kMaterial).Add(Chunk(kMaterialName).Raw(longName.data(), longName.size()));
  ASSERT_EQ(Load(Scene({material})), ZT_OK);
  std::vector<ztMaterialD*> materials = NewMaterials();
  ASSERT_EQ(materials.size(), 1u);
  EXPECT_EQ(std::strlen(materials[0]->name), 100u);
}

TEST_F(DamagedTest, ANameCutByTheEndOfTheFileIsTerminated) {
  // The name's 8 characters are the last bytes of the file, although the chunk claims 200, so
  // there is neither a terminator nor any more data to find.
  std::vector<uint8_t> bytes = Scene({Chunk(kObject).Raw("Unfinish", 8).ForceLength(200)});
  ASSERT_EQ(Load(bytes), ZT_OK);
  std::vector<uint8_t> withMesh = Scene({MeshObject("Square", kSquare, kSquareFaces)});
  withMesh.resize(withMesh.size() - 2);  // the file ends inside the last face
  ASSERT_EQ(Load(withMesh), ZT_OK);
  ExpectSoundMeshes();
}

// ---- Background ---------------------------------------------------------------------------

TEST_F(DamagedTest, BackgroundChunksWithoutAViewportMakeNoGround) {
  // The test means something only without a viewport, so that is checked first. The image is
  // written as well, so a missing file cannot be the reason that no ground is made.
  ASSERT_EQ(engine_->viewports.first, nullptr);
  const int clearMask = engine_->viewports.clearMask;
  WriteImage("sky.ppm", 1, 2, 3);
  ASSERT_EQ(LoadFile("scene.3ds", Scene({Chunk(kBackgroundBitmap).Name("sky.ppm"), Chunk(kUseBackgroundBitmap),
                                         ColorChunk(kBackgroundColor, ColorFloats(1, 0, 0)), Chunk(kUseBackgroundColor)})),
            ZT_OK);
  EXPECT_EQ(ListOf(ZT_TYPE_XGROUND).count, 0);
  EXPECT_EQ(engine_->viewports.clearMask, clearMask);
}

// ---- Allocation failures and mutations ----------------------------------------------------

TEST_F(DamagedTest, EveryFailedAllocationLeavesASoundSceneAndNoLeak) {
  // The first run counts the allocations of an undisturbed load; then the load is repeated with
  // each of them failing in turn, every time in a fresh engine instance.
  const std::string path = WriteBytes("full.3ds", FullScene());
  // The lambda points engine_ at its own instance so that the fixture's helpers work on that one.
  // The fixture's engine has to be put back for TearDown.
  ztEngineD* fixtureEngine = engine_;
  // Loads the file into a fresh instance with the k-th allocation failing (0: none) and
  // returns how many allocations the load made; the instance is deleted again.
  auto loadFailing = [&](long k) -> long {
    // Taken before the instance exists, so the comparison after its deletion covers the instance
    // and everything loaded into it.
    const long live = orvex::LiveAllocationCount();
    engine_ = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
    EXPECT_NE(engine_, nullptr);
    if (engine_ == nullptr) return 0;
    AddViewport();
    parent_ = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
    materialsAtStart_ = ListOf(ZT_TYPE_MATERIAL).count;
    ztStreamD* s = ztStreamOpenFile(ZT_STREAM_READ, path.c_str());
    const long before = orvex::TotalAllocationCount();
    // Set only after the stream is open, so the failure falls within the load. It is switched off
    // right after, before the stream is closed and the scene checked.
    orvex::FailAllocationAfter(k);
    // A failed allocation may cost parts of the scene but must not change the result.
    EXPECT_EQ(ztLoadS(s, parent_, 0), ZT_OK);
    orvex::FailAllocationAfter(0);
    const long made = orvex::TotalAllocationCount() - before;
    ztStreamClose(s);
    ExpectSoundMeshes();
    // Only the undisturbed load must be complete: the two meshes, the material Wall and one
    // ground. After a failure, parts may be missing.
    if (k == 0) {
      EXPECT_EQ(Models().size(), 2u);
      EXPECT_EQ(NewMaterials().size(), 1u);
      EXPECT_EQ(viewportGrounds(), 1);
    }
    ztDelete(ZT_TYPE_ENGINE, engine_);
    EXPECT_EQ(orvex::LiveAllocationCount(), live) << "blocks outlived the engine instance";
    return made;
  };
  const long allocations = loadFailing(0);
  // Guards the loop below, which would check next to nothing if the counter did not work.
  ASSERT_GT(allocations, 10);
  for (long k = 1; k <= allocations; ++k) {
    SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << allocations << " fails");
    loadFailing(k);
    // Leaves the loop instead of returning, so that engine_ is restored below. HasFailure also
    // sees the non-fatal expectations inside the lambda.
    if (HasFailure()) break;
  }
  engine_ = fixtureEngine;
}

TEST_F(DamagedTest, MutatedBytesLoadSoundly) {
  const std::vector<uint8_t> whole = FullScene();
  AddViewport();
  // A fixed seed gives the same mutations on every run, so a failing round can be repeated.
  std::mt19937 random(3);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::vector<uint8_t> bytes = whole;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      // The first 6 bytes, the main chunk's header, stay intact, so the file is still recognised
      // and ZT_OK can be expected every round.
      const size_t at = 6 + random() % (bytes.size() - 6);
      // About a third of the changes write 0xFF, which in a length or count gives very large
      // values; the others write a random byte.
      bytes[at] = random() % 3 == 0 ? 0xFF : static_cast<uint8_t>(random());
    }
    EXPECT_EQ(LoadFile("mutated.3ds", bytes), ZT_OK);
    ExpectSoundMeshes();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace orvex::test
