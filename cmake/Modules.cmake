# One folder, one module: every *.cpp that is not a *_test.cpp is part of the
# module; every *_test.cpp goes into the module's test executable. Folders pick
# their files up by themselves, so adding a file never means editing a list.

set(OS2HOST_INCLUDE ${PROJECT_SOURCE_DIR}/host/include ${PROJECT_SOURCE_DIR}/host/include/os2)

# host_module(NAME [LIBS lib...])
#   An object library os2host_NAME from the folder's sources. LIBS are the
#   outside libraries it needs (they end up in libos2host.so).
function(host_module name)
  cmake_parse_arguments(M "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(os2host_${name} OBJECT ${srcs})
  target_include_directories(os2host_${name} PUBLIC ${OS2HOST_INCLUDE} ${PROJECT_SOURCE_DIR})
  target_link_libraries(os2host_${name} PUBLIC ${M_LIBS})
  # The host's own calls of its exported functions (a DosOpen finding its
  # file table, a call of the host view) are never taken over by another
  # library, so they may be inlined and called directly.
  target_compile_options(os2host_${name} PRIVATE -fno-semantic-interposition)
  set_property(GLOBAL APPEND PROPERTY OS2HOST_MODULES os2host_${name})
endfunction()

# module_tests(NAME LIBS lib...)
#   The folder's *_test.cpp files as one GoogleTest executable NAME_test,
#   registered with CTest.
function(module_tests name)
  cmake_parse_arguments(M "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_test ${tests})
  target_include_directories(${name}_test PRIVATE ${OS2HOST_INCLUDE} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_test PRIVATE ${M_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# program_module(NAME)
#   A static library from the folder's sources, written against the host's
#   public headers only.
function(program_module name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$|/main\\.cpp$")
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${OS2HOST_INCLUDE} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC os2host)
endfunction()
