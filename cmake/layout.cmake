# vantor_folder_headers(TARGET FOLDER [PRIVATE]): TARGET includes the headers of
# FOLDER as "FOLDER/name.h". Each folder gets an include root of its own that
# holds only that folder, so a library sees the folders of the libraries it
# links and nothing else: an include against the layering fails to compile.
# The root is public unless PRIVATE is given (INTERFACE for interface targets).
function(vantor_folder_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif("PRIVATE" IN_LIST ARGN OR type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
