# Geometry: brushes, surfaces, mesh data, primitives and textures, and the
# swept-sphere tests with the per-mesh triangle tree they search.
list(APPEND ENGINE3D_SOURCES
  brush.cpp
  surface.cpp
  mesh_geometry.cpp
  mesh_shaping.cpp
  mesh_primitives.cpp
  swept.cpp
  mesh_tree.cpp
  pick.cpp
  texture_filters.cpp
  texture_image.cpp
  texture.cpp
)
list(APPEND ENGINE3D_TESTS
  tests/brush_test.cpp
  tests/texture_test.cpp
  tests/mesh_primitives_test.cpp
  tests/mesh_geometry_test.cpp
  tests/swept_test.cpp
  tests/mesh_tree_test.cpp
  tests/pick_test.cpp
)
