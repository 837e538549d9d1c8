# vantor_module(NAME SOURCE [DEFINE...]): builds ${VANTOR_MODULE_DIR}/NAME.mod from
# one C source (relative to the calling folder) with the project's toolchain.
# vantor_module_target(TARGET): an ALL target that builds the folder's modules.
set(VANTOR_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
set(VANTOR_BUILD_MODULE ${CMAKE_SOURCE_DIR}/tools/build-module)

function(vantor_module name source)
  set(defs "")
  foreach(d ${ARGN})
    string(APPEND defs " -D${d}")
  endforeach()
  set(out ${VANTOR_MODULE_DIR}/${name}.mod)
  get_filename_component(src ${source} ABSOLUTE)
  get_filename_component(srcdir ${src} DIRECTORY)
  file(GLOB headers ${srcdir}/*.h ${CMAKE_SOURCE_DIR}/tests/modules/*.h)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTOR_MODULE_DIR}
    COMMAND ${CMAKE_COMMAND} -E env VANTOR_BUILD=${CMAKE_BINARY_DIR}
            "VANTOR_CFLAGS=-I${CMAKE_SOURCE_DIR}/tests/modules${defs}"
            ${VANTOR_BUILD_MODULE} ${out} ${src}
    DEPENDS ${src} ${headers} ${VANTOR_HEADER} vantor-mkmod ${VANTOR_BUILD_MODULE}
    COMMENT "Module ${name}.mod")
  set_property(DIRECTORY APPEND PROPERTY VANTOR_DIR_MODULES ${out})
endfunction()

function(vantor_module_target target)
  get_property(mods DIRECTORY PROPERTY VANTOR_DIR_MODULES)
  add_custom_target(${target} ALL DEPENDS ${mods})
endfunction()
