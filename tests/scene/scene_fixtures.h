// scene_fixtures.h - a small hierarchy builder for the scene tests: worlds, scenes, objects and
// models made with ztNew (in no database), linked with ztLinkNodes, with independent-triangle
// or mesh content of given positions, all deleted with the builder; and a leak-checked fixture
// that holds one builder.
#pragma once

#include "core/core.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace scene_test {

using Positions = std::vector<ztVector3D>;

// Copies positions into a library-owned array.
inline ztVector3D* CopyPositions(const Positions& positions) {
  if (positions.empty()) return nullptr;
  auto* out = static_cast<ztVector3D*>(ztMalloc(static_cast<int>(positions.size() * sizeof(ztVector3D))));
  std::memcpy(out, positions.data(), positions.size() * sizeof(ztVector3D));
  return out;
}

// Owns every node it makes; deletes them (and the models' content) when destroyed.
class Hierarchy {
 public:
  Hierarchy() = default;
  Hierarchy(const Hierarchy&) = delete;
  Hierarchy& operator=(const Hierarchy&) = delete;
  ~Hierarchy() {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) ztDelete(it->first, it->second);
  }

  // A new world.
  ztWorldD* World() { return Make<ztWorldD>(ZT_TYPE_WORLD, nullptr); }
  // A new scene under w (unlinked for null).
  ztSceneNodeD* Scene(ztWorldD* w) { return Make<ztSceneNodeD>(ZT_TYPE_SCENE_NODE, w); }
  // A new object under a scene or an object (unlinked for null).
  ztObjectNodeD* Object(void* parent) { return Make<ztObjectNodeD>(ZT_TYPE_OBJECT_NODE, parent); }
  // A new model with no content under o.
  ztModelNodeD* Model(ztObjectNodeD* o) { return Make<ztModelNodeD>(ZT_TYPE_MODEL_NODE, o); }

  // A model under o holding independent triangles with these positions (no faces).
  ztModelNodeD* IndepModel(ztObjectNodeD* o, const Positions& positions) {
    ztModelNodeD* m = Model(o);
    ztTrianglesIndepD* r = ztAddTrianglesIndepToModel(&m->body, nullptr);
    r->vertices = CopyPositions(positions);
    r->vertexCount = static_cast<int>(positions.size());
    return m;
  }

  // A model under o holding a mesh with these positions (no faces).
  ztModelNodeD* MeshModel(ztObjectNodeD* o, const Positions& positions) {
    ztModelNodeD* m = Model(o);
    ztTrianglesD* mesh = ztAddTrianglesToModel(&m->body, nullptr);
    mesh->vertices = CopyPositions(positions);
    mesh->vertexCount = static_cast<int>(positions.size());
    return m;
  }

 private:
  template <class T>
  T* Make(int type, void* parent) {
    T* node = static_cast<T*>(ztNew(type));
    EXPECT_NE(node, nullptr);
    nodes_.emplace_back(type, node);
    if (parent != nullptr) {
      EXPECT_EQ(ztLinkNodes(parent, node), ZT_OK);
    }
    return node;
  }
  std::vector<std::pair<int, void*>> nodes_;
};

// The positions of a model's kind-100 or kind-200 content.
inline const ztVector3D* PositionsOf(const ztModelNodeD* m) {
  if (m->modelKind == ZT_MODEL_TRIANGLES) return static_cast<const ztTrianglesD*>(m->content)->vertices;
  return static_cast<const ztTrianglesIndepD*>(m->content)->vertices;
}

// Fixture with a hierarchy builder made on first use, deleted before the leak check.
class HierarchyTest : public orvex::test::LeakCheckedTest {
 protected:
  void TearDown() override {
    orvex::FailAllocationAfter(0);
    tree_.reset();
    LeakCheckedTest::TearDown();
  }
  // The test's builder.
  Hierarchy& Tree() {
    if (!tree_) tree_ = std::make_unique<Hierarchy>();
    return *tree_;
  }
  std::unique_ptr<Hierarchy> tree_;
};

}  // namespace scene_test

// Compares a vector with expected components (single-precision tolerance).
#define EXPECT_VEC3(v, ex, ey, ez) \
  do {                             \
    EXPECT_FLOAT_EQ((v).x, (ex));  \
    EXPECT_FLOAT_EQ((v).y, (ey));  \
    EXPECT_FLOAT_EQ((v).z, (ez));  \
  } while (0)
