# Terrain: height fields drawn with a view-dependent level of detail, and
# their collisions and picks.
list(APPEND ENGINE3D_SOURCES
  terrain.cpp
  terrain_tessellation.cpp
)
list(APPEND ENGINE3D_TESTS
  tests/terrain_test.cpp
)
