# valto_module(NAME FOLDERS f... [DEPS ...] [EXCLUDE files...] [EXTRA files...])
# One static library per core folder, its sources globbed, so that a folder
# builds and tests on its own.
function(valto_module name)
  cmake_parse_arguments(M "" "" "FOLDERS;DEPS;EXCLUDE;EXTRA" ${ARGN})
  set(sources)
  foreach(folder IN LISTS M_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(ex IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  foreach(extra IN LISTS M_EXTRA)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${extra})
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

# valto_test_folder(NAME FOLDER LIBS...): one GoogleTest executable per test folder.
function(valto_test_folder name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  # tests/TestMain.cpp runs them in the locale the environment names.
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest valto_warnings)
  # The helpers the test folders share, such as core/TestPictures.h.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    VALTO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    VALTO_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/golden"
    VALTO_DATASETS="${CMAKE_SOURCE_DIR}/../shared/datasets")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()
