# Scene tree: vector/quaternion/transform math and the entity classes.
list(APPEND ENGINE3D_SOURCES
  math.cpp
  scratch.cpp
  entity.cpp
  worldobject.cpp
  entity_ops.cpp
)
list(APPEND ENGINE3D_TESTS
  tests/entity_math_test.cpp
  tests/entity_tree_test.cpp
  tests/entity_ops_test.cpp
)
