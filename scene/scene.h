// scene.h - internal interface of the scene graph: the bounds and sphere arithmetic that the
// hierarchy operations, the camera placement and the diagnostic drawings share, the scene
// variant of real scale that the world one walks through.
#pragma once

#include "core/core.h"

namespace orvex {

// ---- Bounds and spheres -------------------------------------------------------------------

// Sets all ten floats of a bounds record to zero.
void ResetBounds(ztBoundsD* bounds);
// Grows parent's box by child's and raises parent's extent to the lengths of child's corners;
// the centres are left alone.
void MergeBounds(ztBoundsD* parent, const ztBoundsD* child);
// The sphere around a box: its middle, half its diagonal, and the box's centre as mean centre.
void SphereFromBounds(ztSphereD* sphere, const ztBoundsD* bounds);

// ---- Hierarchy helpers --------------------------------------------------------------------

// Multiplies every position below a scene node by the factors; nothing for null arguments.
void RealScaleSceneNode(ztSceneNodeD* scene, const ztVector3D* factors);

}  // namespace orvex
