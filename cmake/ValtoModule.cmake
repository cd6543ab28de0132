# valto_module(NAME FOLDERS f... [DEPS ...])
# One static library per core folder, its sources globbed, so that a folder
# builds and tests on its own.
function(valto_module name)
  cmake_parse_arguments(M "" "" "FOLDERS;DEPS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS M_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A folder with nothing built yet still links as its dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${VALTO_CORE_INCLUDE})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${VALTO_CORE_INCLUDE})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE valto_warnings)
endfunction()

# valto_test_folder(NAME FOLDER LIBS... [LABELS extra...] [POSTGRES]): one GoogleTest
# executable per test folder. With POSTGRES its tests share the throwaway
# PostgreSQL cluster of the fixture "postgres" (tests/CMakeLists.txt). Its tests carry the label of the layer they
# test, the first part of the folder under tests/ (core, cli), and the extra
# labels, so that `ctest -L core` runs one layer.
function(valto_test_folder name folder)
  cmake_parse_arguments(T "POSTGRES" "" "LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  # tests/TestMain.cpp runs them in the locale the environment names.
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${T_UNPARSED_ARGUMENTS} GTest::gtest valto_warnings)
  # The helpers the test folders share, such as core/TestPictures.h.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    VALTO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    VALTO_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/golden"
    VALTO_EE_DIR="${CMAKE_SOURCE_DIR}/data/ee"
    VALTO_DATASETS="${CMAKE_SOURCE_DIR}/../shared/datasets"
    VALTO_TEST_CLUSTER="${CMAKE_SOURCE_DIR}/tests/postgres/cluster.sh")
  file(RELATIVE_PATH layer ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  string(REGEX REPLACE "/.*" "" layer "${layer}")
  set(properties)
  if(T_POSTGRES)
    set(properties PROPERTIES FIXTURES_REQUIRED postgres ENVIRONMENT VALTO_TEST_POSTGRES=${VALTO_TEST_POSTGRES})
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60 ${properties})
  # The labels are set once the tests are discovered, from the list of names
  # the discovery leaves in ${name}_TESTS.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels_file}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${layer};${T_LABELS}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
