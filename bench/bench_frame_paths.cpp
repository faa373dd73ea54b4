// One frame of the default 3D scene at 800 x 600, headless, for n = 2, 5 and 10 boxes per side
// of the grid ((2n + 1)^3 boxes), through each of the engine's drawing paths for models:
// "immediate", the boxes as built (independent triangles in immediate mode); "arrays", the
// boxes converted to indexed meshes (ztConvertWorld to kind 100) drawn from client vertex
// arrays (the controller's buffer-object flag cleared); "buffers", the same meshes drawn from
// buffer objects; "single pass", one box's mesh bound once with ztUFMBindTriangles and drawn
// once per box with ztUFMDrawTriangles under the box's translation; "batched", the meshes merged
// by ztBatchObjectNode into one placed mesh per material (two draws a pass for the whole
// grid) and drawn from buffer objects. Beside them, plain OpenGL
// programs on the same converted boxes (see "The plain OpenGL programs" below): the minimal
// ones a user would write, for each mesh path one that makes the same GL calls as the
// engine, and the "same picture floor": the batched engine's picture (two lights, the blended
// boxes two-sided and without depth writes) in one call per material. Every frame ends with
// glFinish. Reported: milliseconds per frame and the allocations the library makes per frame
// (goal: none); for the same-calls programs and the same-picture floor also the pixels their
// picture differs from the engine's. BM_PairFrame alternates an engine path's frames with its
// program's (mesh paths with their same-calls programs, the single pass with the floor, the
// batch with the same-picture floor and with the same-calls merged program) and reports the
// ratio. The paths run one after another on one scene per grid size, since the
// conversion is made once, after the immediate frames; the plain programs and the pairs run
// after the engine's mesh paths of their grid size.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON
//   cmake --build build-bench --target bench_frame_paths
//   build-bench/bench/bench_frame_paths --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "bench_support.h"
#include "core/core.h"
#include "tools/orvex-render/scene_view.h"
#include "view/view.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <GL/glext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr float kSpacing = 1.0f;  // box centres one box side apart
constexpr int kWarmUpFrames = 3;
constexpr unsigned kMeshKind = 100u;
constexpr unsigned kConvertEveryKind = 0u;
constexpr int kGrids[] = {2, 5, 10};

enum Path { kImmediate = 0, kArrays = 1, kBuffers = 2, kBatched = 3 };
const char* const kPathNames[] = {"immediate", "arrays", "buffers", "batched"};

// The offscreen context and the engine instance of the grid size being measured.
struct Setup : orvex::bench::OffscreenEngine {
  int grid = -1;         // the grid size of the engine's scene, -1 before the first
  bool converted = false;  // the scene's boxes are meshes
};
Setup g_setup;

void ReleasePlain();

// Makes a fresh engine instance holding the default scene of grid size n, framed whole.
bool BuildGrid(int n) {
  ReleasePlain();
  if (!g_setup.NewEngine(kWidth, kHeight)) return false;
  ztDefaultSceneResD made{};
  if (ztCreateDefaultScene3D(g_setup.engine, n, kSpacing, 0, &made) != ZT_OK) return false;
  orvex_render::FrameWorld(made.world, made.camera, static_cast<float>(kWidth) / kHeight);
  g_setup.grid = n;
  g_setup.converted = false;
  g_setup.context->GetCurrentControler()->caps.arbVertexBufferObject = 1;
  return true;
}

// ---- The plain OpenGL programs ------------------------------------------------------------
// What a user would write instead, on the converted boxes' own arrays. The minimal programs:
// per box a matrix push and translation and one glDrawElements from client arrays ("plain
// arrays") or from one box's buffer objects bound again for every box ("plain buffers"), or
// every box placed into one buffer object drawn with one call ("plain floor"); one light, the
// colour as material. "single pass" is the engine's single-pass path in the floor's frame.
// The same-calls programs ("same calls arrays", "same calls buffers") make the GL calls the
// engine's frame makes on its mesh paths: the frame's clears and view, the world's lights,
// then per frame pass (opaque, then blended with depth writes off) every box of that pass
// placed by its transform with its material's colours, side state, depth mask, blend function
// and texture unit, its arrays enabled, pointed (each box from buffer objects of its own) and disabled
// again, and no buffer left bound.

enum Plain {
  kPlainArrays = 3,
  kPlainBuffers = 4,
  kPlainFloor = 5,
  kSinglePass = 6,
  kSameCallsArrays = 7,
  kSameCallsBuffers = 8,
  kSameCallsMerged = 9,
  kSamePictureFloor = 10
};
const char* const kPlainNames[] = {"plain arrays",      "plain buffers",      "plain floor",
                                   "single pass",       "same calls arrays",  "same calls buffers",
                                   "same calls merged", "same picture floor"};

// One converted box as the same-calls programs draw it.
struct PlainBox {
  ztTransformD place;
  ztColorBlockD colours;    // the first pass's colour block
  unsigned blendSource = 0, blendDestination = 0, blendEquation = 0;
  bool depthWrites = false; // depth writes on while the box is drawn (the mask saved around)
  bool twoSided = false;    // the first pass's front side is two-sided
  bool blended = false;     // drawn in the blended frame pass
  const ztTrianglesD* mesh = nullptr;
  GLuint buffers[4] = {0, 0, 0, 0};  // vertices, normals, colours, indices
};

// A light of the world, as the same-calls programs send it.
struct PlainLight {
  GLenum slot;
  float ambient[4], diffuse[4], specular[4], position[4];
  float spotExponent, constant, linear, quadratic;
};

// The boxes as the plain programs draw them.
struct PlainScene {
  const ztTrianglesD* box = nullptr;  // the first opaque box's mesh (every box is the same shape)
  ztModelNodeD* boxModel = nullptr;   // its model node, for the single-pass path
  std::vector<ztVector3D> places;      // per box its translation
  std::vector<PlainBox> boxes;
  std::vector<PlainLight> lights;
  float ambient[4];                    // the world's ambient light
  bool vertexColours = false;          // the shading takes colours from the vertices
  double projection[16];
  double lookAt[16];
  double realLookAt[16];               // the camera's view as the engine's frame places it
  double rotation[16];                 // its examine rotation
  ztVector3D navigation{};             // its navigation translation
  ztVector3D target{};
  int viewport[4] = {0, 0, 0, 0};      // the engine's viewport: x, y, width, height
  GLuint boxBuffers[3] = {0, 0, 0};    // one box: vertices, normals, indices
  GLuint floorBuffers[3] = {0, 0, 0};  // every box placed: vertices, normals, indices
  GLsizei floorIndices = 0;
  // The boxes of each material placed into buffer objects of their own, as a user merges them
  // by hand for the engine's picture. "same calls merged" draws each with the same-calls
  // programs' calls for one box (at the identity placement); "same picture floor" is the
  // fewest calls for that picture (see below).
  std::vector<PlainBox> merged;
  std::vector<const ztMaterialD*> mergedMaterials;
  std::vector<std::vector<float>> mergedVertices, mergedNormals;
  std::vector<std::vector<unsigned>> mergedIndices;
  std::vector<ztTrianglesD> mergedMeshes;
};
PlainScene g_plain;

// A new buffer object filled with bytes of data (none for null data).
GLuint NewBuffer(const ztExtensionProcsD& gl, GLenum target, size_t bytes, const void* data) {
  if (data == nullptr) return 0;
  GLuint name = 0;
  gl.glGenBuffersARB(1, &name);
  gl.glBindBufferARB(target, name);
  gl.glBufferDataARB(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW_ARB);
  return name;
}

// Takes the world's point lights, the engine's one kind in the default scene, into their slots.
bool TakePlainLights(const ztWorldD* world) {
  const ztLightD* light = world->lights.first;
  for (int i = 0; light != nullptr && i < world->lights.count; ++i, light = light->next) {
    if (light->enabled != 1) continue;
    if (light->kind != ZT_LIGHT_POINT || light->frame != ZT_LIGHT_FRAME_OWNER) return false;
    PlainLight l{GL_LIGHT0 + static_cast<GLenum>(g_plain.lights.size()), {}, {}, {}, {}, light->spotExponent,
                 light->constantAttenuation, light->linearAttenuation, light->quadraticAttenuation};
    std::memcpy(l.ambient, light->colors.ambient, sizeof l.ambient);
    std::memcpy(l.diffuse, light->colors.diffuse, sizeof l.diffuse);
    std::memcpy(l.specular, light->colors.specular, sizeof l.specular);
    const float position[4] = {light->position.x, light->position.y, light->position.z, 1.0f};
    std::memcpy(l.position, position, sizeof position);
    g_plain.lights.push_back(l);
  }
  return true;
}

// Takes one converted box for the same-calls programs, with buffer objects of its own.
void TakePlainBox(const ztExtensionProcsD& gl, ztModelNodeD* m, const ztTrianglesD* mesh) {
  const ztOsrD* pass = m->body.material->passes.first;
  PlainBox b;
  b.place = *m->body.transform;
  b.colours = pass->colors;
  b.blendSource = pass->blend.sourceFactor;
  b.blendDestination = pass->blend.destinationFactor;
  b.blendEquation = pass->blend.equation;
  b.depthWrites = pass->blend.keepDepthMask == 0;
  b.twoSided = (pass->frontFlags & ZT_PASS_TWO_SIDED) != 0;
  b.blended = m->transparentCount != 0;
  b.mesh = mesh;
  const size_t n = static_cast<size_t>(mesh->vertexCount);
  b.buffers[0] = NewBuffer(gl, GL_ARRAY_BUFFER_ARB, 12 * n, mesh->vertices);
  b.buffers[1] = NewBuffer(gl, GL_ARRAY_BUFFER_ARB, 12 * n, mesh->vertexNormals);
  b.buffers[2] = NewBuffer(gl, GL_ARRAY_BUFFER_ARB, 4 * n, g_plain.vertexColours ? mesh->colours : nullptr);
  b.buffers[3] = NewBuffer(gl, GL_ELEMENT_ARRAY_BUFFER_ARB, 12 * static_cast<size_t>(mesh->faceCount), mesh->faces);
  g_plain.boxes.push_back(b);
}

// Adds one box, translated, to the merged arrays of its material (a new one for a new material,
// in the state of that material's first box).
void TakeMergedBox(const ztModelNodeD* m, const ztTrianglesD* mesh, const ztVector3D& t) {
  size_t g = 0;
  while (g < g_plain.mergedMaterials.size() && g_plain.mergedMaterials[g] != m->body.material) ++g;
  if (g == g_plain.mergedMaterials.size()) {
    g_plain.mergedMaterials.push_back(m->body.material);
    PlainBox first = g_plain.boxes.back();
    first.place = ztTransformD{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    first.buffers[0] = first.buffers[1] = first.buffers[2] = first.buffers[3] = 0;
    g_plain.merged.push_back(first);
    g_plain.mergedVertices.emplace_back();
    g_plain.mergedNormals.emplace_back();
    g_plain.mergedIndices.emplace_back();
  }
  std::vector<float>& vertices = g_plain.mergedVertices[g];
  const unsigned base = static_cast<unsigned>(vertices.size() / 3);
  for (int v = 0; v < mesh->vertexCount; ++v) {
    vertices.insert(vertices.end(), {mesh->vertices[v].x + t.x, mesh->vertices[v].y + t.y, mesh->vertices[v].z + t.z});
    g_plain.mergedNormals[g].insert(g_plain.mergedNormals[g].end(),
                                    {mesh->vertexNormals[v].x, mesh->vertexNormals[v].y, mesh->vertexNormals[v].z});
  }
  for (int i = 0; i < 3 * mesh->faceCount; ++i) g_plain.mergedIndices[g].push_back(base + mesh->faces[i]);
}

// Fills the merged boxes' buffer objects and points each merged box at its arrays.
void MakeMergedBuffers(const ztExtensionProcsD& gl) {
  g_plain.mergedMeshes.assign(g_plain.merged.size(), ztTrianglesD{});
  for (size_t g = 0; g < g_plain.merged.size(); ++g) {
    ztTrianglesD& mesh = g_plain.mergedMeshes[g];
    mesh.vertexCount = static_cast<int>(g_plain.mergedVertices[g].size() / 3);
    mesh.faceCount = static_cast<int>(g_plain.mergedIndices[g].size() / 3);
    mesh.vertices = reinterpret_cast<ztVector3D*>(g_plain.mergedVertices[g].data());
    mesh.vertexNormals = reinterpret_cast<ztVector3D*>(g_plain.mergedNormals[g].data());
    mesh.faces = g_plain.mergedIndices[g].data();
    PlainBox& b = g_plain.merged[g];
    b.mesh = &mesh;
    b.buffers[0] = NewBuffer(gl, GL_ARRAY_BUFFER_ARB, 12 * static_cast<size_t>(mesh.vertexCount), mesh.vertices);
    b.buffers[1] = NewBuffer(gl, GL_ARRAY_BUFFER_ARB, 12 * static_cast<size_t>(mesh.vertexCount), mesh.vertexNormals);
    b.buffers[3] = NewBuffer(gl, GL_ELEMENT_ARRAY_BUFFER_ARB, 12 * static_cast<size_t>(mesh.faceCount), mesh.faces);
  }
}

// Takes the converted boxes, the camera's matrices and the lights, and fills the buffer objects
// once.
bool PreparePlain() {
  g_plain = PlainScene{};
  const ztWorldD* world = g_setup.engine->world;
  const ztViewPortD* vp = g_setup.engine->viewports.first;
  const ztCameraD* camera = vp != nullptr ? vp->camera : nullptr;
  if (camera == nullptr || camera->navigationMode != ZT_NAV_EXAMINE || !TakePlainLights(world)) return false;
  orvex::PerspectiveMatrix(camera->fieldOfView, orvex::ViewPortAspect(vp), camera->nearDistance, camera->farDistance,
                           g_plain.projection);
  orvex::LookAtMatrix(camera->eye, camera->target, camera->up, g_plain.lookAt);
  orvex::LookAtMatrix(camera->realEye, camera->realTarget, camera->realUp, g_plain.realLookAt);
  g_plain.target = camera->realTarget;
  g_plain.viewport[0] = vp->x, g_plain.viewport[1] = vp->y, g_plain.viewport[2] = vp->width, g_plain.viewport[3] = vp->height;
  g_plain.navigation = camera->navigation.translation;
  for (int i = 0; i < 16; ++i) g_plain.rotation[i] = camera->rotationMatrix.m[i];
  const float ambient[4] = {world->ambient.r, world->ambient.g, world->ambient.b, world->ambient.a};
  std::memcpy(g_plain.ambient, ambient, sizeof ambient);
  const ztZentraControlerD* controller = g_setup.context->GetCurrentControler();
  g_plain.vertexColours = controller->vertexColor != 0;
  const ztExtensionProcsD& gl = controller->extensionProcs;
  const ztObjectNodeD* object = world->scenes.first->objects.first;
  std::vector<float> vertices, normals;
  std::vector<unsigned> indices;
  for (ztModelNodeD* m = object->models.first; m != nullptr; m = m->next) {
    if (m->modelKind != static_cast<int>(kMeshKind) || m->body.transform == nullptr) continue;
    const ztTrianglesD* mesh = static_cast<const ztTrianglesD*>(m->content);
    if (mesh->vertexNormals == nullptr || m->body.material == nullptr) return false;
    const ztVector3D t = m->body.transform->translation;
    g_plain.places.push_back(t);
    TakePlainBox(gl, m, mesh);
    // The single-pass path draws an opaque one-sided box (a white one), so that its state is
    // the floor's: culling on, one-sided lighting, no blend function.
    const PlainBox& taken = g_plain.boxes.back();
    if (g_plain.box == nullptr && !taken.twoSided && !taken.blended) g_plain.box = mesh, g_plain.boxModel = m;
    const unsigned base = static_cast<unsigned>(vertices.size() / 3);
    for (int v = 0; v < mesh->vertexCount; ++v) {
      vertices.insert(vertices.end(), {mesh->vertices[v].x + t.x, mesh->vertices[v].y + t.y, mesh->vertices[v].z + t.z});
      normals.insert(normals.end(), {mesh->vertexNormals[v].x, mesh->vertexNormals[v].y, mesh->vertexNormals[v].z});
    }
    for (int i = 0; i < 3 * mesh->faceCount; ++i) indices.push_back(base + mesh->faces[i]);
    TakeMergedBox(m, mesh, t);
  }
  MakeMergedBuffers(gl);
  if (g_plain.box == nullptr) return false;
  const ztTrianglesD* box = g_plain.box;
  g_plain.boxBuffers[0] = NewBuffer(gl, GL_ARRAY_BUFFER_ARB, 12 * box->vertexCount, box->vertices);
  g_plain.boxBuffers[1] = NewBuffer(gl, GL_ARRAY_BUFFER_ARB, 12 * box->vertexCount, box->vertexNormals);
  g_plain.boxBuffers[2] = NewBuffer(gl, GL_ELEMENT_ARRAY_BUFFER_ARB, 12 * box->faceCount, box->faces);
  g_plain.floorBuffers[0] = NewBuffer(gl, GL_ARRAY_BUFFER_ARB, 4 * vertices.size(), vertices.data());
  g_plain.floorBuffers[1] = NewBuffer(gl, GL_ARRAY_BUFFER_ARB, 4 * normals.size(), normals.data());
  g_plain.floorBuffers[2] = NewBuffer(gl, GL_ELEMENT_ARRAY_BUFFER_ARB, 4 * indices.size(), indices.data());
  g_plain.floorIndices = static_cast<GLsizei>(indices.size());
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  return true;
}

// Releases the plain programs' buffer objects.
void ReleasePlain() {
  if (g_plain.box == nullptr) return;
  const ztExtensionProcsD& gl = g_setup.context->GetCurrentControler()->extensionProcs;
  gl.glDeleteBuffersARB(3, g_plain.boxBuffers);
  gl.glDeleteBuffersARB(3, g_plain.floorBuffers);
  for (PlainBox& b : g_plain.boxes) gl.glDeleteBuffersARB(4, b.buffers);
  for (PlainBox& b : g_plain.merged) gl.glDeleteBuffersARB(4, b.buffers);
  g_plain.merged.clear();
  g_plain.box = nullptr;
  g_plain.boxes.clear();
}

// Points the vertex and normal arrays at client memory (bound 0) or at two buffer objects.
void PointArrays(const ztExtensionProcsD& gl, const GLuint* buffers, const void* vertices, const void* normals) {
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers != nullptr ? buffers[0] : 0);
  glVertexPointer(3, GL_FLOAT, 0, buffers != nullptr ? nullptr : vertices);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers != nullptr ? buffers[1] : 0);
  glNormalPointer(GL_FLOAT, 0, buffers != nullptr ? nullptr : normals);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers != nullptr ? buffers[2] : 0);
}

// The engine's single-pass path in the minimal programs' frame: one box's mesh bound once and
// drawn once per box translation.
void DrawSinglePass() {
  ztModelNodeD* model = g_plain.boxModel;
  ztUFMBindTriangles(model);
  for (const ztVector3D& t : g_plain.places) {
    glPushMatrix();
      glTranslatef(t.x, t.y, t.z);
      ztUFMDrawTriangles(model);
    glPopMatrix();
  }
  ztUFMUnBindTriangles(model);
}

// One frame of a minimal plain program (or of the single-pass path in its frame).
void PlainFrame(Plain plain) {
  const ztExtensionProcsD& gl = g_setup.context->GetCurrentControler()->extensionProcs;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(g_plain.viewport[0], g_plain.viewport[1], g_plain.viewport[2], g_plain.viewport[3]);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(g_plain.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(g_plain.lookAt);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  const ztTrianglesD* box = g_plain.box;
  if (plain == kSinglePass) {
    DrawSinglePass();
  } else {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
  }
  if (plain == kPlainFloor) {
    PointArrays(gl, g_plain.floorBuffers, nullptr, nullptr);
    glDrawElements(GL_TRIANGLES, g_plain.floorIndices, GL_UNSIGNED_INT, nullptr);
  } else if (plain != kSinglePass) {
    for (const ztVector3D& t : g_plain.places) {
      glPushMatrix();
      glTranslatef(t.x, t.y, t.z);
      if (plain == kPlainBuffers) {
        PointArrays(gl, g_plain.boxBuffers, nullptr, nullptr);
        glDrawElements(GL_TRIANGLES, 3 * box->faceCount, GL_UNSIGNED_INT, nullptr);
      } else {
        PointArrays(gl, nullptr, box->vertices, box->vertexNormals);
        glDrawElements(GL_TRIANGLES, 3 * box->faceCount, GL_UNSIGNED_INT, box->faces);
      }
      glPopMatrix();
    }
  }
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHT0);
  glDisable(GL_LIGHTING);
  glFinish();
}

// ---- The same-calls programs --------------------------------------------------------------

// Switches the world's lights on in their slots with their colours, position, cone and
// attenuation, as a point light is sent.
void SendSameCallsLights() {
  for (const PlainLight& l : g_plain.lights) {
    glEnable(l.slot);
    glLightfv(l.slot, GL_AMBIENT, l.ambient);
    glLightfv(l.slot, GL_DIFFUSE, l.diffuse);
    glLightfv(l.slot, GL_SPECULAR, l.specular);
    glLightfv(l.slot, GL_POSITION, l.position);
    glLightf(l.slot, GL_SPOT_EXPONENT, l.spotExponent);
    glLightf(l.slot, GL_SPOT_CUTOFF, 180.0f);
    glLightf(l.slot, GL_CONSTANT_ATTENUATION, l.constant);
    glLightf(l.slot, GL_LINEAR_ATTENUATION, l.linear);
    glLightf(l.slot, GL_QUADRATIC_ATTENUATION, l.quadratic);
  }
}

// Enables and points one box's arrays (its buffer objects when buffers), draws its faces and
// disables the arrays again, unit 0 selected and no buffer left bound.
void DrawSameCallsArrays(const ztExtensionProcsD& gl, const PlainBox& b, bool buffers) {
  const ztTrianglesD* m = b.mesh;
  const bool colours = g_plain.vertexColours && m->colours != nullptr;
  if (m->texCoords != nullptr) gl.glActiveTextureARB(GL_TEXTURE0_ARB);  // no unit takes them
  if (colours) {
    glEnableClientState(GL_COLOR_ARRAY);
    if (buffers) gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, b.buffers[2]);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, buffers ? nullptr : m->colours);
  }
  glEnableClientState(GL_NORMAL_ARRAY);
  if (buffers) gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, b.buffers[1]);
  glNormalPointer(GL_FLOAT, 0, buffers ? nullptr : m->vertexNormals);
  glEnableClientState(GL_VERTEX_ARRAY);
  if (buffers) gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, b.buffers[0]);
  glVertexPointer(3, GL_FLOAT, 0, buffers ? nullptr : m->vertices);
  if (buffers) gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, b.buffers[3]);
  glDrawElements(GL_TRIANGLES, 3 * m->faceCount, GL_UNSIGNED_INT, buffers ? nullptr : m->faces);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (colours) glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  gl.glActiveTextureARB(GL_TEXTURE0_ARB);
  gl.glClientActiveTextureARB(GL_TEXTURE0_ARB);
  if (buffers) {
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  }
}

// A box's pass colours as the engine sends them (ambient and diffuse tracking the colour).
void SendColours(const ztColorBlockD& c) {
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c.emission);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &c.shininess);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c.specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c.diffuse);
  glColor4fv(c.diffuse);
}

// One box: its placement, its pass's colours (ambient and diffuse tracking), side state, blend
// function and texture unit around its arrays, then the undo.
void DrawSameCallsBox(const ztExtensionProcsD& gl, const PlainBox& b, bool buffers) {
  const ztTransformD& t = b.place;
  const bool blends = b.blendSource != 0 || b.blendDestination != 0;
  glPushMatrix();
    glTranslatef(t.translation.x, t.translation.y, t.translation.z);
    glRotatef(t.rotation.z, 0.0f, 0.0f, 1.0f);
    glRotatef(t.rotation.y, 0.0f, 1.0f, 0.0f);
    glRotatef(t.rotation.x, 1.0f, 0.0f, 0.0f);
    glScalef(t.scale.x, t.scale.y, t.scale.z);
    SendColours(b.colours);
    if (b.twoSided) {
      glDisable(GL_CULL_FACE);
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    }
    GLboolean depthMask = GL_TRUE;
    if (b.depthWrites) {
      glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
      glDepthMask(GL_TRUE);
    }
    if (blends) glBlendFunc(b.blendSource, b.blendDestination);
    if (b.blendEquation != 0) gl.glBlendEquation(b.blendEquation);
    gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    DrawSameCallsArrays(gl, b, buffers);
    if (b.depthWrites) glDepthMask(depthMask);
    if (blends) glBlendFunc(GL_ONE, GL_ZERO);
    if (b.blendEquation != 0) gl.glBlendEquation(GL_FUNC_ADD);
    gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    if (b.twoSided) {
      glEnable(GL_CULL_FACE);
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    }
  glPopMatrix();
}

// One frame pass over the world: the view, the lights, the boxes of that pass.
void DrawSameCallsPass(const ztExtensionProcsD& gl, bool blended, bool buffers, const std::vector<PlainBox>& boxes) {
  const ztVector3D& target = g_plain.target;
  const ztVector3D& navigation = g_plain.navigation;
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, g_plain.ambient);
  glPushMatrix();
    glTranslated(navigation.x, navigation.y, navigation.z);
    glMultMatrixd(g_plain.realLookAt);
    glTranslated(target.x, target.y, target.z);
    glMultMatrixd(g_plain.rotation);
    glTranslated(-target.x, -target.y, -target.z);
    SendSameCallsLights();
    for (const PlainBox& b : boxes) {
      if (b.blended == blended) DrawSameCallsBox(gl, b, buffers);
    }
    for (auto l = g_plain.lights.rbegin(); l != g_plain.lights.rend(); ++l) glDisable(l->slot);
  glPopMatrix();
}

// One frame of a same-calls program over the boxes (each box, or the boxes merged).
void SameCallsFrame(bool buffers, const std::vector<PlainBox>& boxes = g_plain.boxes) {
  const ztExtensionProcsD& gl = g_setup.context->GetCurrentControler()->extensionProcs;
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(g_plain.viewport[0], g_plain.viewport[1], g_plain.viewport[2], g_plain.viewport[3]);
  glClear(GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMultMatrixd(g_plain.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  DrawSameCallsPass(gl, false, buffers, boxes);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glDepthMask(GL_FALSE);
  DrawSameCallsPass(gl, true, buffers, boxes);
  glDepthMask(GL_TRUE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glFinish();
}

// ---- The same-picture floor -------------------------------------------------------------
// The batched engine's picture with the fewest calls a user would make for it: the engine's
// view and the world's lights set once a frame, the vertex and normal arrays enabled once,
// then per material its merged boxes' buffer objects drawn with one call in its state (its
// colours, two-sided lighting without culling for the blue boxes): the opaque materials
// first, then the blended ones with blending and the alpha test on and depth writes off
// (unless the material keeps them).

// One material's merged boxes.
void DrawFloorMaterial(const ztExtensionProcsD& gl, const PlainBox& b, bool blendedPass) {
  const bool blends = b.blendSource != 0 || b.blendDestination != 0;
  SendColours(b.colours);
  if (b.twoSided) {
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  }
  if (blendedPass && b.depthWrites) glDepthMask(GL_TRUE);
  if (blends) glBlendFunc(b.blendSource, b.blendDestination);
  if (b.blendEquation != 0) gl.glBlendEquation(b.blendEquation);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, b.buffers[1]);
  glNormalPointer(GL_FLOAT, 0, nullptr);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, b.buffers[0]);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, b.buffers[3]);
  glDrawElements(GL_TRIANGLES, 3 * b.mesh->faceCount, GL_UNSIGNED_INT, nullptr);
  if (b.blendEquation != 0) gl.glBlendEquation(GL_FUNC_ADD);
  if (blends) glBlendFunc(GL_ONE, GL_ZERO);
  if (blendedPass && b.depthWrites) glDepthMask(GL_FALSE);
  if (b.twoSided) {
    glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  }
}

// One frame of the same-picture floor.
void SamePictureFloorFrame() {
  const ztExtensionProcsD& gl = g_setup.context->GetCurrentControler()->extensionProcs;
  const ztVector3D& target = g_plain.target;
  const ztVector3D& navigation = g_plain.navigation;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(g_plain.viewport[0], g_plain.viewport[1], g_plain.viewport[2], g_plain.viewport[3]);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMultMatrixd(g_plain.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(navigation.x, navigation.y, navigation.z);
  glMultMatrixd(g_plain.realLookAt);
  glTranslated(target.x, target.y, target.z);
  glMultMatrixd(g_plain.rotation);
  glTranslated(-target.x, -target.y, -target.z);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, g_plain.ambient);
  SendSameCallsLights();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  for (const PlainBox& b : g_plain.merged) {
    if (!b.blended) DrawFloorMaterial(gl, b, false);
  }
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glDepthMask(GL_FALSE);
  for (const PlainBox& b : g_plain.merged) {
    if (b.blended) DrawFloorMaterial(gl, b, true);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  for (auto l = g_plain.lights.rbegin(); l != g_plain.lights.rend(); ++l) glDisable(l->slot);
  glFinish();
}

// One frame of any plain program.
void AnyPlainFrame(Plain plain) {
  if (plain == kSamePictureFloor) {
    SamePictureFloorFrame();
  } else if (plain == kSameCallsMerged) {
    SameCallsFrame(true, g_plain.merged);
  } else if (plain == kSameCallsArrays || plain == kSameCallsBuffers) {
    SameCallsFrame(plain == kSameCallsBuffers);
  } else {
    PlainFrame(plain);
  }
}

// Pixels of a same-calls program's frame whose colour differs from the engine's frame on the
// same path by more than a small tolerance in a channel.
long PixelsApartFromEngine(Plain plain) {
  constexpr int kTolerance = 2;
  ztZentraControlerD* controller = g_setup.context->GetCurrentControler();
  controller->caps.arbVertexBufferObject = plain == kSameCallsBuffers ? 1 : 0;
  ztRender(g_setup.engine, 0);
  glFinish();
  controller->caps.arbVertexBufferObject = 1;
  const std::vector<unsigned char> engine = orvex::bench::ReadFrame(kWidth, kHeight);
  AnyPlainFrame(plain);
  return orvex::bench::DifferingPixels(engine, orvex::bench::ReadFrame(kWidth, kHeight), kTolerance);
}

// The grid's object node: every box is one of its models.
ztObjectNodeD* GridObject() { return g_setup.engine->world->scenes.first->objects.first; }

// Pixels of a merged program's frame whose colour differs from the batched engine's frame by
// more than a small tolerance in a channel (the grid is batched for the engine's frame and
// released again); -1 when the grid cannot be batched.
long PixelsApartFromBatched(Plain plain) {
  constexpr int kTolerance = 2;
  if (ztBatchObjectNode(GridObject(), ZT_BATCH_DEFAULT) != ZT_OK) return -1;
  ztRender(g_setup.engine, 0);
  glFinish();
  ztUnbatchObjectNode(GridObject());
  const std::vector<unsigned char> engine = orvex::bench::ReadFrame(kWidth, kHeight);
  AnyPlainFrame(plain);
  return orvex::bench::DifferingPixels(engine, orvex::bench::ReadFrame(kWidth, kHeight), kTolerance);
}

// Frames of one plain program for one grid size, on the scene the engine's paths converted.
void BM_PlainFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Plain plain = static_cast<Plain>(state.range(1));
  if (g_setup.grid != n || !g_setup.converted || g_plain.box == nullptr) {
    state.SkipWithError("the mesh paths of this grid size did not run first");
    return;
  }
  // The minimal programs switch lighting and colour tracking off after their frames; the
  // engine's state (its shading mode) comes back for what runs next.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  for (int i = 0; i < kWarmUpFrames; ++i) AnyPlainFrame(plain);
  const long allocationsBefore = orvex::TotalAllocationCount();
  for (auto _ : state) AnyPlainFrame(plain);
  state.counters["allocs_per_frame"] =
      static_cast<double>(orvex::TotalAllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
  glPopClientAttrib();
  glPopAttrib();
  state.counters["boxes"] = static_cast<double>(g_plain.places.size());
  if (plain == kSameCallsArrays || plain == kSameCallsBuffers) {
    state.counters["pixels_apart"] = static_cast<double>(PixelsApartFromEngine(plain));
  } else if (plain == kSamePictureFloor || plain == kSameCallsMerged) {
    state.counters["pixels_apart"] = static_cast<double>(PixelsApartFromBatched(plain));
  }
  state.SetLabel(kPlainNames[plain - kPlainArrays]);
}

// One engine frame.
void Frame() {
  ztRender(g_setup.engine, 0);
  glFinish();
}

// Frames of one path for one grid size; the first path of a grid size builds its scene, the
// first mesh path converts it.
void BM_PathFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Path path = static_cast<Path>(state.range(1));
  if (g_setup.grid != n || (path == kImmediate && g_setup.converted)) {
    if (!BuildGrid(n)) {
      state.SkipWithError("cannot build the default scene");
      return;
    }
  }
  if (path != kImmediate && !g_setup.converted) {
    ztConvertWorld(g_setup.engine->world, kMeshKind, kConvertEveryKind, nullptr);
    g_setup.converted = true;
    Frame();  // the frame's counting walk tells the plain programs which boxes are blended
    if (!PreparePlain()) {
      state.SkipWithError("the boxes did not become meshes");
      return;
    }
  }
  ztZentraControlerD* controller = g_setup.context->GetCurrentControler();
  controller->caps.arbVertexBufferObject = path == kArrays ? 0 : 1;
  std::vector<unsigned char> unbatched;
  if (path == kBatched) {
    Frame();
    unbatched = orvex::bench::ReadFrame(kWidth, kHeight);
    if (ztBatchObjectNode(GridObject(), ZT_BATCH_DEFAULT) != ZT_OK) {
      state.SkipWithError("cannot batch the grid");
      return;
    }
  }
  for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  const long allocationsBefore = orvex::TotalAllocationCount();
  for (auto _ : state) Frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(orvex::TotalAllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
  state.counters["boxes"] = static_cast<double>((2 * n + 1) * (2 * n + 1) * (2 * n + 1));
  state.SetLabel(kPathNames[path]);
  controller->caps.arbVertexBufferObject = 1;
  if (path == kBatched) {
    // Pixels of the batched frame apart from the unbatched one on the buffer path.
    const std::vector<unsigned char> batchedFrame = orvex::bench::ReadFrame(kWidth, kHeight);
    state.counters["pixels_apart"] = static_cast<double>(orvex::bench::DifferingPixels(unbatched, batchedFrame, 2));
    // ... and from the programs that merge the boxes by hand.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    SameCallsFrame(true, g_plain.merged);
    state.counters["pixels_apart_merged"] = static_cast<double>(
        orvex::bench::DifferingPixels(batchedFrame, orvex::bench::ReadFrame(kWidth, kHeight), 2));
    SamePictureFloorFrame();
    state.counters["pixels_apart_floor"] = static_cast<double>(
        orvex::bench::DifferingPixels(batchedFrame, orvex::bench::ReadFrame(kWidth, kHeight), 2));
    glPopClientAttrib();
    glPopAttrib();
    ztUnbatchObjectNode(GridObject());
  }
}

// ---- Alternating pairs ---------------------------------------------------------------------
// A loaded machine drifts between runs; the ratios are taken from pairs of frames that
// alternate in every iteration: an engine path and the program it is held against.

enum Pair { kPairArrays = 0, kPairBuffers = 1, kPairSinglePass = 2, kPairBatched = 3, kPairBatchedMerged = 4 };
const char* const kPairNames[] = {"arrays / same calls arrays", "buffers / same calls buffers",
                                  "single pass / plain floor", "batched / same picture floor",
                                  "batched / same calls merged"};

// The engine's frame of a pair.
void PairEngineFrame(Pair pair) {
  if (pair == kPairSinglePass) {
    PlainFrame(kSinglePass);
    return;
  }
  ztZentraControlerD* controller = g_setup.context->GetCurrentControler();
  controller->caps.arbVertexBufferObject = pair == kPairArrays ? 0 : 1;
  Frame();
  controller->caps.arbVertexBufferObject = 1;
}

// The frame of the program a pair holds the engine against.
void PairPlainFrame(Pair pair) {
  if (pair == kPairBatchedMerged) {
    SameCallsFrame(true, g_plain.merged);
  } else if (pair == kPairBatched) {
    SamePictureFloorFrame();
  } else if (pair == kPairSinglePass) {
    PlainFrame(kPlainFloor);
  } else {
    SameCallsFrame(pair == kPairBuffers);
  }
}

// Milliseconds since a start.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Alternating frames of an engine path and its program; reports both times and their ratio.
void BM_PairFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Pair pair = static_cast<Pair>(state.range(1));
  if (g_setup.grid != n || !g_setup.converted || g_plain.box == nullptr) {
    state.SkipWithError("the mesh paths of this grid size did not run first");
    return;
  }
  const bool batched = pair == kPairBatched || pair == kPairBatchedMerged;
  if (batched && ztBatchObjectNode(GridObject(), ZT_BATCH_DEFAULT) != ZT_OK) {
    state.SkipWithError("cannot batch the grid");
    return;
  }
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  for (int i = 0; i < kWarmUpFrames; ++i) PairEngineFrame(pair), PairPlainFrame(pair);
  double engineMs = 0.0, plainMs = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    PairEngineFrame(pair);
    engineMs += MillisecondsSince(start);
    start = std::chrono::steady_clock::now();
    PairPlainFrame(pair);
    plainMs += MillisecondsSince(start);
  }
  glPopClientAttrib();
  glPopAttrib();
  if (batched) ztUnbatchObjectNode(GridObject());
  const double frames = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engineMs / frames;
  state.counters["plain_ms"] = plainMs / frames;
  state.counters["ratio"] = plainMs > 0.0 ? engineMs / plainMs : 0.0;
  state.SetLabel(kPairNames[pair]);
}

// Opens the offscreen window and its context.
bool OpenSetup() {
  return g_setup.OpenContext(kWidth, kHeight);
}

// Releases the engine instance, the context and the window.
void CloseSetup() {
  if (g_setup.context != nullptr) ReleasePlain();
  g_setup.Close();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!OpenSetup()) {
    std::fprintf(stderr, "bench_frame_paths: cannot open an offscreen context\n");
    CloseSetup();
    return 1;
  }
  for (int n : kGrids) {
    for (int path : {kImmediate, kArrays, kBuffers, kBatched}) {
      benchmark::RegisterBenchmark("BM_PathFrame", BM_PathFrame)
          ->Args({n, path})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    for (int plain : {kPlainArrays, kPlainBuffers, kPlainFloor, kSinglePass, kSameCallsArrays, kSameCallsBuffers,
                      kSameCallsMerged, kSamePictureFloor}) {
      benchmark::RegisterBenchmark("BM_PlainFrame", BM_PlainFrame)
          ->Args({n, plain})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    for (int pair : {kPairArrays, kPairBuffers, kPairSinglePass, kPairBatched, kPairBatchedMerged}) {
      benchmark::RegisterBenchmark("BM_PairFrame", BM_PairFrame)
          ->Args({n, pair})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseSetup();
  return 0;
}
