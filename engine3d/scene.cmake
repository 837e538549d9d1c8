# Scene tree: vector/quaternion/transform math and the entity classes.
list(APPEND ENGINE3D_SOURCES
  math.cpp
  scratch.cpp
  entity.cpp
  worldobject.cpp
  animation.cpp
  entity_ops.cpp
)
list(APPEND ENGINE3D_TESTS
  tests/entity_math_test.cpp
  tests/entity_tree_test.cpp
  tests/entity_ops_test.cpp
  tests/animation_test.cpp
)
# Collisions: the rules, the update pass with its swept responses, and
# MeshesIntersect.
list(APPEND ENGINE3D_SOURCES
  collision.cpp
)
list(APPEND ENGINE3D_TESTS
  tests/collision_test.cpp
)
