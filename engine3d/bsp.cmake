# BSP level models: compiled level files drawn through their node tree and
# visibility rows, lit by their lightmaps, and solid for collisions and picks.
list(APPEND ENGINE3D_SOURCES
  bsp.cpp
  bsp_loader.cpp
  bsp_patch.cpp
)
list(APPEND ENGINE3D_TESTS
  tests/bsp_test.cpp
)
