# One library per folder; dependencies point down only. Each library's headers
# are linked into a folder of the build tree that holds only them, and that
# folder is the library's include path: a source finds the headers of its own
# library and of the libraries it links, and no others. CheckLayers.cmake
# catches what include paths cannot (a path relative to the including file,
# as "../x.h" or "sub/x.h").
set(GQ_HEADER_ROOT ${CMAKE_BINARY_DIR}/include)
set(GQ_PROJECT_ROOTS ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools)
set_property(GLOBAL PROPERTY GQ_LAYER_RULES "")
set_property(GLOBAL PROPERTY GQ_LAYER_SOURCES "")

# Links the headers into STAGE, removing links whose header has gone.
function(gq_stage_headers stage)
  file(MAKE_DIRECTORY ${stage})
  file(GLOB stale LIST_DIRECTORIES false ${stage}/*)
  foreach(header ${ARGN})
    get_filename_component(file ${header} NAME)
    set(link ${stage}/${file})
    set(target "")
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} target)
    endif()
    if(NOT target STREQUAL header)
      file(REMOVE ${link})
      file(CREATE_LINK ${header} ${link} SYMBOLIC)
    endif()
    list(REMOVE_ITEM stale ${link})
  endforeach()
  if(stale)
    file(REMOVE ${stale})
  endif()
endfunction()

# The folders whose headers the given targets may include: their own and
# those of everything they link.
function(gq_allowed_folders out)
  set(allowed "")
  foreach(dep ${ARGN})
    get_property(dep_allowed GLOBAL PROPERTY GQ_ALLOWED_${dep})
    list(APPEND allowed ${dep_allowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# Each file may include headers of the allowed folders only.
function(gq_layer_rule allowed_list)
  string(REPLACE ";" "," allowed_text "${allowed_list}")
  foreach(file ${ARGN})
    set_property(GLOBAL APPEND PROPERTY GQ_LAYER_RULES "${file}|${allowed_text}")
    set_property(GLOBAL APPEND PROPERTY GQ_LAYER_SOURCES ${file})
  endforeach()
endfunction()

# gq_library(NAME DIR [LINKED...] [EXCLUDE FILE...]): the .cpp and .h files of
# DIR (relative to the current source folder), less EXCLUDE, as library NAME.
function(gq_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  set(deps ${arg_UNPARSED_ARGUMENTS})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM srcs ${folder}/${excluded})
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  set(include_root ${GQ_HEADER_ROOT}/${name})
  gq_stage_headers(${include_root}/${dir} ${headers})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${include_root})
    target_link_libraries(${name} PUBLIC ${deps})
    add_dependencies(${name} gq_layers)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_root})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
  gq_allowed_folders(allowed ${deps})
  list(PREPEND allowed ${folder})
  set_property(GLOBAL PROPERTY GQ_ALLOWED_${name} ${allowed})
  gq_layer_rule("${allowed}" ${srcs} ${headers})
endfunction()

# gq_program(NAME SOURCE... LINKS LIBRARY...): an executable whose sources may
# include headers beside them and those of the libraries it links.
function(gq_program name)
  gq_linked_target(${name} EXECUTABLE ${ARGN})
endfunction()

# gq_module(NAME SOURCE... LINKS LIBRARY...): the same as a module that a
# program loads at run time (dlopen).
function(gq_module name)
  gq_linked_target(${name} MODULE ${ARGN})
endfunction()

function(gq_linked_target name kind)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS")
  set(srcs "")
  foreach(source ${arg_UNPARSED_ARGUMENTS})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND srcs ${source})
  endforeach()
  if(kind STREQUAL "MODULE")
    add_library(${name} MODULE ${srcs})
  else()
    add_executable(${name} ${srcs})
  endif()
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  add_dependencies(${name} gq_layers)
  gq_allowed_folders(allowed ${arg_LINKS})
  foreach(source ${srcs})
    get_filename_component(here ${source} DIRECTORY)
    set(source_allowed ${here} ${allowed})
    list(REMOVE_DUPLICATES source_allowed)
    gq_layer_rule("${source_allowed}" ${source})
  endforeach()
endfunction()

# The check of every rule, run before any library or program is compiled.
function(gq_layer_check)
  get_property(rules GLOBAL PROPERTY GQ_LAYER_RULES)
  get_property(sources GLOBAL PROPERTY GQ_LAYER_SOURCES)
  string(REPLACE ";" "\n" rules_text "${rules}")
  string(REPLACE ";" "," roots_text "${GQ_PROJECT_ROOTS}")
  file(WRITE ${CMAKE_BINARY_DIR}/layers.rules "${rules_text}\n")
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND ${CMAKE_COMMAND} "-DROOTS=${roots_text}" "-DRULES_FILE=${CMAKE_BINARY_DIR}/layers.rules"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layers.checked
    DEPENDS ${sources} ${CMAKE_BINARY_DIR}/layers.rules ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that each library includes only the layers it links")
  add_custom_target(gq_layers ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)
endfunction()
