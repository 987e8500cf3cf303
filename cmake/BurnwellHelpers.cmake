# bw_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...]) : a static library of the project, one
# per layer folder (src/<layer>/ or boardsim/).
#
# A library's include path holds only its own folder and, through DEPS, those of the layers it
# links: each library publishes a directory in the build tree whose one entry is a link named after
# its folder, so "chipdb/chip_record.h" resolves only where chipdb is linked. PRIVATE_DEPS are
# linked but do not pass their folders on to the layers above.
function(bw_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(published ${CMAKE_BINARY_DIR}/layers/${layer})
    file(MAKE_DIRECTORY ${published})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${published}/${layer} SYMBOLIC)
    target_include_directories(${name} PUBLIC ${published})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# bw_test(NAME SOURCES ... [DEPS ...]) : a GoogleTest executable registered with CTest.
find_package(GTest REQUIRED)
include(GoogleTest)
function(bw_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}
                                               ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} bw_test_support GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        BW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BW_BIN_DIR="${BW_BIN_DIR}"
        BW_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
