#pragma once

// Bullet's side of a collider. Only the physics module's sources include this header, so the
// rest of the engine and the game never see Bullet's types.

#include <btBulletCollisionCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/math/Types.h"

namespace engine::physics {

// What a built shape was made from, so that a resize back to a recent size (a character
// crouching and standing) reuses it instead of allocating.
struct ShapeKey {
    int32_t kind = -1;
    std::array<float, 4> values{};
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

// The shape fields of a box, sphere or capsule (unused values stay 0).
struct ShapeFields {
    Vector3 center{0.0f, 0.0f, 0.0f};
    Vector3 extent{0.0f, 0.0f, 0.0f};
    int32_t direction = 0;
};

struct ColliderBody {
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    ShapeKey key;
    // The previous shape, kept for a quick swap back.
    std::unique_ptr<btCollisionShape> spare;
    ShapeKey spareKey;
    // Mesh storage Bullet's mesh interface points into.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    // The fields the shape and its offset were last built from: fields written directly, not
    // through the setters, are found by comparing with these.
    ShapeFields fields;
    std::vector<Vector3> sourceVertices;
    std::vector<int32_t> sourceTriangles;
    // The object scale the shape was built for.
    Vector3 scale{0.0f, 0.0f, 0.0f};
    // Whether the object is in Bullet's world (a collider without a valid shape is not).
    bool inBullet = false;
};

}  // namespace engine::physics
