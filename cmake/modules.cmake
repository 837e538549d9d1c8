# Module programs built with the project's toolchain (tools/build-module).
#
# vantor_module(NAME SOURCE... [DEFINES D...] [INCLUDES DIR...] [DEPENDS FILE...]):
#   builds ${VANTOR_MODULE_DIR}/NAME.mod from C sources (relative to the calling
#   folder); DEFINES become -D flags, INCLUDES -I flags besides tests/modules,
#   DEPENDS are further files whose change rebuilds the module.
# vantor_module_scenarios(SOURCE [VARIABLE V] [FIRST N] [DEFINES D...] NAMES NAME...):
#   one module per name from one source, the names numbered FIRST, FIRST+1, ...
#   (1 unless given) and each built with V (SCENARIO unless given) set to its
#   number. A name "-" only takes up its number: a scenario built elsewhere.
# vantor_module_target(TARGET): an ALL target that builds the folder's modules.
set(VANTOR_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
set(VANTOR_BUILD_MODULE ${CMAKE_SOURCE_DIR}/tools/build-module)

function(vantor_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEFINES;INCLUDES;DEPENDS")
  set(flags "-I${CMAKE_SOURCE_DIR}/tests/modules")
  foreach(dir ${arg_INCLUDES})
    string(APPEND flags " -I${dir}")
  endforeach()
  foreach(d ${arg_DEFINES})
    string(APPEND flags " -D${d}")
  endforeach()
  set(sources "")
  set(headers "")
  foreach(source ${arg_UNPARSED_ARGUMENTS})
    get_filename_component(src ${source} ABSOLUTE)
    get_filename_component(srcdir ${src} DIRECTORY)
    file(GLOB here ${srcdir}/*.h)
    list(APPEND sources ${src})
    list(APPEND headers ${here})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "vantor_module(${name}): no source")
  endif()
  list(REMOVE_DUPLICATES headers)
  file(GLOB shared ${CMAKE_SOURCE_DIR}/tests/modules/*.h)
  set(out ${VANTOR_MODULE_DIR}/${name}.mod)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTOR_MODULE_DIR}
    COMMAND ${CMAKE_COMMAND} -E env VANTOR_BUILD=${CMAKE_BINARY_DIR} "VANTOR_CFLAGS=${flags}"
            ${VANTOR_BUILD_MODULE} ${out} ${sources}
    DEPENDS ${sources} ${headers} ${shared} ${arg_DEPENDS} ${VANTOR_HEADER} vantor-mkmod ${VANTOR_BUILD_MODULE}
    COMMENT "Module ${name}.mod")
  set_property(DIRECTORY APPEND PROPERTY VANTOR_DIR_MODULES ${out})
endfunction()

function(vantor_module_scenarios source)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VARIABLE;FIRST" "DEFINES;NAMES")
  if(NOT arg_VARIABLE)
    set(arg_VARIABLE SCENARIO)
  endif()
  if(NOT DEFINED arg_FIRST)
    set(arg_FIRST 1)
  endif()
  list(LENGTH arg_NAMES count)
  if(count EQUAL 0)
    message(FATAL_ERROR "vantor_module_scenarios(${source}): no NAMES")
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET arg_NAMES ${i} name)
    math(EXPR number "${arg_FIRST} + ${i}")
    if(NOT name STREQUAL "-")
      vantor_module(${name} ${source} DEFINES ${arg_DEFINES} ${arg_VARIABLE}=${number})
    endif()
  endforeach()
endfunction()

function(vantor_module_target target)
  get_property(mods DIRECTORY PROPERTY VANTOR_DIR_MODULES)
  add_custom_target(${target} ALL DEPENDS ${mods})
endfunction()
