# qel_subsystem(NAME): the static library of one subsystem, built from every
# .cpp/.c/.S file of the calling folder and of the SUBDIRS given.
function(qel_subsystem name)
  cmake_parse_arguments(Q "" "" "SUBDIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.S)
  foreach(d ${Q_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.S)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QEL_SYSTEM_FLAGS}>)
endfunction()

# qel_unit_test(NAME SOURCES... [LIBS ...]): a GoogleTest program registered with CTest.
function(qel_unit_test name)
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE ${Q_LIBS} GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS unit
                       ENVIRONMENT "QEL_ZN_DIR=${QEL_ZN_DIR};QEL_IMAGE_DIR=${QEL_IMAGE_DIR}")
endfunction()
