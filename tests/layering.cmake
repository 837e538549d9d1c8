# The layering holds: a library that includes a header of a folder above it
# does not compile. Each case builds a one-line probe against the library's
# include roots; the "allowed" cases prove that the probe itself builds.
set(layering_cases
  # library         header                       outcome
  vantor_core       language/basic.h             refused
  vantor_core       gx/gxruntime.h               refused
  vantor_language   gx/gxruntime.h               refused
  vantor_language   startup/modules.h            refused
  vantor_gx         startup/runtime.h            refused
  vantor_gx         io/stream.h                  refused
  vantor_gx         language/basic.h             refused
  vantor_io         commands2d/modules.h         refused
  vantor_commands2d engine3d/entity.h            refused
  vantor_engine3d   commands2d/graphics_module.h refused
  vantor_engine3d   loaders/model_loader.h       refused
  vantor_loaders    engine3d/mesh.h              allowed
  vantor_gx         core/registry.h              allowed
  vantor_io         gx/filesystem.h              allowed
)
set(n 0)
list(LENGTH layering_cases count)
while(n LESS count)
  list(SUBLIST layering_cases ${n} 3 row)
  list(GET row 0 library)
  list(GET row 1 header)
  list(GET row 2 outcome)
  math(EXPR n "${n} + 3")
  string(MAKE_C_IDENTIFIER "layering_${library}_${header}" probe)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/layering/${probe}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${probe} PRIVATE ${library})
  add_test(NAME ${probe} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
  # One build at a time in the build folder.
  set_tests_properties(${probe} PROPERTIES RESOURCE_LOCK build_folder LABELS layering)
  if(outcome STREQUAL "refused")
    set_tests_properties(${probe} PROPERTIES PASS_REGULAR_EXPRESSION "${header}: No such file or directory")
  endif()
endwhile()
