# Geometry: brushes, surfaces, mesh data, primitives and textures.
list(APPEND ENGINE3D_SOURCES
  brush.cpp
  surface.cpp
  mesh_geometry.cpp
  mesh_shaping.cpp
  mesh_primitives.cpp
  texture_filters.cpp
  texture_image.cpp
  texture.cpp
)
list(APPEND ENGINE3D_TESTS
  tests/brush_test.cpp
  tests/texture_test.cpp
  tests/mesh_primitives_test.cpp
  tests/mesh_geometry_test.cpp
)
