// Model conversion over generated grid meshes of 10^4, 10^5 and 10^6 faces: a mesh with
// colours and texture coordinates rewritten as independent triangles and back, and
// independent triangles of 64 group faces split into 64 meshes in sibling model nodes.
// Reports time per face, which stays flat when the conversion is linear in the faces. The
// largest size, 4.6 million faces, is a scene of the size users convert.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_convert
//   build-bench/bench/bench_convert --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "core/core.h"
#include "geometry/geometry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kSplitGroups = 64;  // group faces of the split source

// A flat grid of cells x cells squares, two faces each, with a colour and (u, v) per vertex.
ztTrianglesD* GridMesh(int cells) {
  const int side = cells + 1;
  ztTrianglesD* mesh = static_cast<ztTrianglesD*>(ztNew(ZT_TYPE_TRIANGLES));
  mesh->vertexCount = side * side;
  mesh->faceCount = 2 * cells * cells;
  mesh->vertices = orvex::NewArray<ztVector3D>(mesh->vertexCount);
  mesh->texCoords = orvex::NewArray<ztVector2D>(mesh->vertexCount);
  mesh->colours = orvex::NewArray<ztC4UBD>(mesh->vertexCount);
  mesh->faces = orvex::NewArray<unsigned>(3LL * mesh->faceCount);
  if (mesh->vertices == nullptr || mesh->texCoords == nullptr || mesh->colours == nullptr || mesh->faces == nullptr) {
    std::abort();
  }
  const float cell = 1.0f / static_cast<float>(cells);
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      const int v = j * side + i;
      mesh->vertices[v] = ztVector3D{i * cell, j * cell, 0.0f};
      mesh->texCoords[v] = ztVector2D{i * cell, j * cell};
      mesh->colours[v] = ztC4UBD{static_cast<uint8_t>(i), static_cast<uint8_t>(j), 100, 255};
    }
  }
  unsigned* f = mesh->faces;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const unsigned a = static_cast<unsigned>(j * side + i), b = a + 1, c = a + side, d = c + 1;
      const unsigned corners[6] = {a, b, d, a, d, c};
      for (unsigned k : corners) *f++ = k;
    }
  }
  return mesh;
}

// Cells per side for about 10^4, 10^5 and 10^6 faces, and for 4.6 million faces (a big scene).
void Sizes(benchmark::internal::Benchmark* b) {
  for (int cells : {71, 224, 707, 1517}) b->Arg(cells);
}

// Reports the faces and the time per face of one conversion.
void ReportPerFace(benchmark::State& state, int faces) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(faces));
  state.counters["faces"] = faces;
  state.counters["per_face"] =
      benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A mesh to independent triangles and back to one mesh, colours and coordinates carried; with
// the second argument 1 also corner normals by crease angle and the mesh's vertices told apart
// by them (every option).
void BM_MeshRoundTrip(benchmark::State& state) {
  ztModelNodeD* model = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  ztTrianglesD* mesh = ztAddTrianglesToModel(&model->body, GridMesh(static_cast<int>(state.range(0))));
  const int faces = mesh->faceCount;
  ztConvertParamsD params;
  orvex::InitConvertParams(&params);
  params.options = ZT_CONVERT_COLOURS | ZT_CONVERT_TEX_COORDS;
  if (state.range(1) != 0) params.options = ZT_CONVERT_DEFAULT_OPTIONS;
  for (auto _ : state) {
    ztConvertModelNode(model, ZT_MODEL_TRIANGLES_INDEP, 0, &params);
    ztConvertModelNode(model, ZT_MODEL_TRIANGLES, 0, &params);
    if (model->modelKind != ZT_MODEL_TRIANGLES) std::abort();
    benchmark::ClobberMemory();
  }
  ReportPerFace(state, 2 * faces);  // two steps over every face
  ztDelete(ZT_TYPE_MODEL_NODE, model);
}
// The round trip's sizes, without and with normals.
void RoundTripSizes(benchmark::internal::Benchmark* b) {
  for (int normals : {0, 1}) {
    for (int cells : {71, 224, 707, 1517}) b->Args({cells, normals});
  }
}
BENCHMARK(BM_MeshRoundTrip)->Apply(RoundTripSizes)->Unit(benchmark::kMillisecond);

// Gives independent triangles kSplitGroups group faces: bands of consecutive faces.
void BandGroups(ztTrianglesIndepD* r) {
  orvex::DestroyGroupFaceList(&r->groups, false);
  const int per = (r->faceCount + kSplitGroups - 1) / kSplitGroups;
  for (int g = 0; g < kSplitGroups; ++g) {
    const int first = g * per, count = first + per <= r->faceCount ? per : r->faceCount - first;
    ztGroupFaceD* group = ztCreateGroupFace(count > 0 ? count : 0);
    if (group == nullptr) std::abort();
    for (int k = 0; k < count; ++k) group->faces[k] = static_cast<unsigned>(first + k);
    ztAddGroupFace(&r->groups, group);
  }
}

// Deletes every model under an object and empties its list.
void DeleteModels(ztObjectNodeD* object) {
  ztModelNodeD* m = object->models.first;
  for (int i = 0, n = object->models.count; i < n && m != nullptr; ++i) {
    ztModelNodeD* next = m->next;
    ztDelete(ZT_TYPE_MODEL_NODE, m);
    m = next;
  }
  object->models = ztModelListD{0, nullptr, nullptr};
}

// Independent triangles of kSplitGroups group faces split into as many meshes in sibling model
// nodes under one object; the source is rebuilt outside the timing.
void BM_SplitByGroup(benchmark::State& state) {
  ztObjectNodeD* object = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  const int cells = static_cast<int>(state.range(0));
  const int faces = 2 * cells * cells;
  ztConvertParamsD params;
  orvex::InitConvertParams(&params);
  params.options = ZT_CONVERT_SPLIT_BY_GROUP | ZT_CONVERT_COLOURS | ZT_CONVERT_TEX_COORDS;
  for (auto _ : state) {
    state.PauseTiming();
    ztModelNodeD* model = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
    ztLinkNodes(object, model);
    ztAddTrianglesToModel(&model->body, GridMesh(cells));
    ztConvertModelNode(model, ZT_MODEL_TRIANGLES_INDEP, 0, &params);
    BandGroups(static_cast<ztTrianglesIndepD*>(model->content));
    state.ResumeTiming();
    ztConvertModelNode(model, ZT_MODEL_TRIANGLES, 0, &params);
    state.PauseTiming();
    if (object->models.count != kSplitGroups) std::abort();
    DeleteModels(object);
    state.ResumeTiming();
  }
  ReportPerFace(state, faces);
  ztDelete(ZT_TYPE_OBJECT_NODE, object);
}
BENCHMARK(BM_SplitByGroup)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
