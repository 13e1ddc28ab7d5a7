# Every engine module and game subsystem is a static library whose public include
# directory is a staged folder holding only that module's own headers (a symlink
# engine/<name> -> the sources). A target therefore sees exactly the headers of the
# modules it links: an engine module cannot include game headers and a subsystem
# cannot include a higher-numbered one, because they are not on its include path.

set(STAGED_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/staged-include")

include("${CMAKE_CURRENT_LIST_DIR}/ModuleOrder.cmake")

function(_stage_headers target kind name)
  set(dir "${STAGED_INCLUDE_ROOT}/${kind}_${name}")
  file(MAKE_DIRECTORY "${dir}/${kind}")
  if(NOT EXISTS "${dir}/${kind}/${name}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${kind}/${name}" "${dir}/${kind}/${name}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${dir}")
endfunction()

# engine_module(NAME <name> SOURCES ... [DEPS engine_<x> ...] [EXTERNAL <targets>...])
function(engine_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  check_module_order(engine ${M_NAME} ${M_DEPS})
  set(target engine_${M_NAME})
  if(M_SOURCES)
    add_library(${target} STATIC ${M_SOURCES})
    _stage_headers(${target} engine ${M_NAME})
    target_link_libraries(${target} PUBLIC ${M_DEPS} ${M_EXTERNAL})
  else()
    add_library(${target} INTERFACE)
    set(dir "${STAGED_INCLUDE_ROOT}/engine_${M_NAME}")
    file(MAKE_DIRECTORY "${dir}/engine")
    if(NOT EXISTS "${dir}/engine/${M_NAME}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/engine/${M_NAME}" "${dir}/engine/${M_NAME}" SYMBOLIC)
    endif()
    target_include_directories(${target} INTERFACE "${dir}")
    target_link_libraries(${target} INTERFACE ${M_DEPS} ${M_EXTERNAL})
  endif()
  add_library(engine::${M_NAME} ALIAS ${target})
endfunction()

# game_subsystem(NAME <folder> SOURCES ... [DEPS ...])
function(game_subsystem)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  check_module_order(game ${M_NAME} ${M_DEPS})
  set(target game_${M_NAME})
  add_library(${target} STATIC ${M_SOURCES})
  _stage_headers(${target} game ${M_NAME})
  target_link_libraries(${target} PUBLIC ${M_DEPS})
  add_library(game::${M_NAME} ALIAS ${target})
endfunction()

# project_test(NAME <name> SOURCES ... DEPS ... [LABELS <label>]): one GoogleTest program,
# registered with CTest. Its tests carry the label, and the program joins the target
# tests_labelled_<label>, so that a build can make only the programs a label's tests need
# (`threads`: the programs whose tests use threads, run under ThreadSanitizer). One label:
# gtest_discover_tests hands its properties to the test discovery on a command line, which
# flattens a list.
function(project_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS;LABELS" ${ARGN})
  list(LENGTH T_LABELS label_count)
  if(label_count GREATER 1)
    message(FATAL_ERROR "project_test(${T_NAME}): give at most one label, got '${T_LABELS}'")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  set(properties ENVIRONMENT "ASSETS_DIR=${CMAKE_SOURCE_DIR}/assets")
  if(T_LABELS)
    list(APPEND properties LABELS ${T_LABELS})
    if(NOT TARGET tests_labelled_${T_LABELS})
      add_custom_target(tests_labelled_${T_LABELS})
    endif()
    add_dependencies(tests_labelled_${T_LABELS} ${T_NAME})
  endif()
  gtest_discover_tests(${T_NAME} WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
