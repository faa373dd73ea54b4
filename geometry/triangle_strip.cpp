// triangle_strip.cpp - the triangle strip (model kind 300): vertices in strip order, face i
// is (i, i + 1, i + 2). Holds the record's defaults and destructor and its attach function,
// which linking a strip to a model node calls.
#include "geometry/geometry.h"

namespace orvex {

// Attaches a strip to a model node as kind 300; a new strip when none is given.
ztTriangleStripD* AttachTriangleStrip(ztModelNodeD* model, ztTriangleStripD* strip) {
  return static_cast<ztTriangleStripD*>(
      AttachContent(model, strip, ZT_TYPE_TRIANGLE_STRIP, ZT_MODEL_TRIANGLE_STRIP, DoNothingRender));
}

// A fresh strip: empty, default normal parameters.
void TriangleStripDefaults(void* rec) { InitNormalParams(&static_cast<ztTriangleStripD*>(rec)->normalParams); }

// The arrays in the order texture coordinates, colours, vertex normals, positions, faces,
// face normals.
void TriangleStripRelease(void* rec) {
  ztTriangleStripD* strip = static_cast<ztTriangleStripD*>(rec);
  ztFree(strip->texCoords);
  strip->texCoords = nullptr;
  ztFree(strip->colours);
  strip->colours = nullptr;
  ztFree(strip->vertexNormals);
  strip->vertexNormals = nullptr;
  ztFree(strip->vertices);
  strip->vertices = nullptr;
  ztFree(strip->faces);
  strip->faces = nullptr;
  ztFree(strip->faceNormals);
  strip->faceNormals = nullptr;
}

}  // namespace orvex
