# One place for compiler flags every target of the project gets.
add_library(circuito_options INTERFACE)
target_compile_options(circuito_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CIRCUITO_WERROR)
  target_compile_options(circuito_options INTERFACE -Werror)
endif()
# GCC 12 reports -Wrestrict, -Wstringop-overflow and -Wmaybe-uninitialized false positives inside libstdc++'s inlined
# std::string code at -O2 and above; they stay visible as warnings but do not fail the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(circuito_options INTERFACE -Wno-error=restrict -Wno-error=stringop-overflow
                                                    -Wno-error=array-bounds -Wno-error=maybe-uninitialized)
endif()
if(CIRCUITO_SANITIZE)
  target_compile_options(circuito_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
  target_link_options(circuito_options INTERFACE -fsanitize=address,undefined)
endif()

# A library of the given sources linking what it uses PRIVATE, so a layer that includes what it
# does not link (SDL, OpenGL, a layer above it) fails to build:
#   circuito_library(NAME SOURCES a.cpp ... LIBS lib ...)
function(circuito_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC circuito_options PRIVATE ${L_LIBS})
  else()
    # Headers only, for now.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE circuito_options ${L_LIBS})
  endif()
endfunction()

# A module library made of every .cpp below its folder (new files are picked up on the next build).
function(circuito_module name dir)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  circuito_library(${name} SOURCES ${_sources} LIBS ${ARGN})
endfunction()

# Fails the configuration when a target links, directly or through its libraries, any of the
# forbidden ones: tools, rules tests and the web service must build without SDL or OpenGL.
#   circuito_forbid_links(TARGET lib ...)
function(_circuito_collect_links target out)
  set(_seen ${${out}})
  if(NOT TARGET ${target} OR target IN_LIST _seen)
    return()
  endif()
  list(APPEND _seen ${target})
  get_target_property(_type ${target} TYPE)
  set(_links)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_direct ${target} LINK_LIBRARIES)
    if(_direct)
      list(APPEND _links ${_direct})
    endif()
  endif()
  get_target_property(_iface ${target} INTERFACE_LINK_LIBRARIES)
  if(_iface)
    list(APPEND _links ${_iface})
  endif()
  foreach(_l IN LISTS _links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _l "${_l}")
    if(_l MATCHES "^\\$<")
      continue()
    endif()
    list(APPEND _seen ${_l})
    if(TARGET ${_l})
      _circuito_collect_links(${_l} _seen)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _seen)
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

function(circuito_forbid_links target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(_all)
  _circuito_collect_links(${target} _all)
  foreach(_forbidden IN LISTS ARGN)
    if(_forbidden IN_LIST _all)
      message(FATAL_ERROR "${target} must not link ${_forbidden} (it links: ${_all})")
    endif()
  endforeach()
endfunction()

# A test executable from the given sources, registered with CTest:
#   circuito_test_target(NAME SOURCES a.cpp ... LIBS lib ...)
function(circuito_test_target name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE circuito_options GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    CIRCUITO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CIRCUITO_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    CIRCUITO_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

# A test executable made of every .cpp below a tests/ folder.
function(circuito_test name dir)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  circuito_test_target(${name} SOURCES ${_sources} LIBS ${ARGN})
endfunction()
