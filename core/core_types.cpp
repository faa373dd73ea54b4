// core_types.cpp - type table of the value elements and the empty model contents, which
// belong to no subsystem of their own.
#include "core/core.h"

namespace {

// Scale 1, 1, 1 for a fresh transform.
void TransformDefaults(void* rec) {
  ztTransformD* t = static_cast<ztTransformD*>(rec);
  t->scale.x = t->scale.y = t->scale.z = 1.0f;
}

// Opaque alpha for a float colour.
void C4FDefaults(void* rec) { static_cast<ztC4FD*>(rec)->a = 1.0f; }

// Opaque alpha for a byte colour.
void C4UBDefaults(void* rec) { static_cast<ztC4UBD*>(rec)->a = 255; }

// Byte sizes of the plain word blocks.
constexpr unsigned kWords(unsigned n) { return n * 4u; }

// Model content of kind 1500: header and three zero words.
struct EmptyContent1500 {
  int slot;
  int type;
  int words[3];
};

// {code, size, header, nullWhenEmpty, releaseFlag, defaults, release, destroy}
const orvex::TypeInfo kEntries[] = {
    {ZT_TYPE_VECTOR4_A, sizeof(ztVector4D), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_VECTOR4_B, sizeof(ztVector4D), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_VECTOR3_A, sizeof(ztVector3D), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_VECTOR3_B, sizeof(ztVector3D), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_VECTOR3_C, sizeof(ztVector3D), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_VECTOR2_A, sizeof(ztVector2D), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_VECTOR2_B, sizeof(ztVector2D), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_WORDS6_A, kWords(6), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_NODE_RESERVED, kWords(27), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_TRANSFORM, sizeof(ztTransformD), false, false, false, TransformDefaults, nullptr, nullptr},
    {ZT_TYPE_C3UB, sizeof(ztC3UBD), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_C4F, sizeof(ztC4FD), false, false, false, C4FDefaults, nullptr, nullptr},
    {ZT_TYPE_C4UB, sizeof(ztC4UBD), false, false, false, C4UBDefaults, nullptr, nullptr},
    {ZT_TYPE_WORDS9, kWords(9), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_WORDS16, kWords(16), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_MODEL_CONTENT, kWords(2), true, true, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_EMPTY_CONTENT_1500, sizeof(EmptyContent1500), true, true, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_EMPTY_CONTENT_1100, kWords(1), false, true, false, nullptr, nullptr, nullptr},
    // No records: creation yields null, initialisation and destruction do nothing.
    {ZT_TYPE_RESERVED_200700, 0, false, true, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_RESERVED_200800, 0, false, true, false, nullptr, nullptr, nullptr},
};

}  // namespace

namespace orvex {

const TypeTable kCoreTypes = {kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0])};

}  // namespace orvex
