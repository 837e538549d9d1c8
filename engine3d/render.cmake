# Rendering: drawables and meshes, cameras, lights, the render queues and the
# world's capture and render passes.
list(APPEND ENGINE3D_SOURCES
  frustum.cpp
  render_queue.cpp
  render_batch.cpp
  device_upload.cpp
  drawable.cpp
  mesh.cpp
  md2.cpp
  skinning.cpp
  camera.cpp
  light.cpp
  sprite.cpp
  plane.cpp
  listener.cpp
  world.cpp
)
list(APPEND ENGINE3D_TESTS
  tests/render_world_test.cpp
  tests/render_camera_test.cpp
  tests/render_material_test.cpp
  tests/render_upload_test.cpp
  tests/render_recorded_test.cpp
  tests/render_batch_test.cpp
  tests/md2_test.cpp
  tests/sprite_plane_test.cpp
)
