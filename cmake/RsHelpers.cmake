# One-line helpers for the project's libraries, tests, fuzz targets and benchmarks.

# rs_add_library(name SOURCES...) : a static library whose includes name paths from the repository root,
# compiled with the options of the program's own code (RS_PROGRAM_OPTIONS, see the root CMakeLists.txt).
# Each is one of the program's libraries (the global property RS_PROGRAM_LIBRARIES), whose objects the
# check of the calls they take reads (tools/CMakeLists.txt).
function(rs_add_library name)
    add_library(${name} STATIC ${ARGN})
    set_property(GLOBAL APPEND PROPERTY RS_PROGRAM_LIBRARIES ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${RS_PROGRAM_OPTIONS})
endfunction()

# The part every test program shares: the test-support header, GoogleTest, the data folder and the
# build folder as definitions (rs_prepare_test_program); then registration with ctest and the
# offscreen platform for anything Qt (rs_register_test_program, whose further arguments are passed
# to the program when ctest runs it).
function(rs_prepare_test_program name data_dir)
    if(NOT data_dir)
        set(data_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
    endif()
    target_link_libraries(${name} PRIVATE rs_testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE RS_TEST_DATA_DIR="${data_dir}" RS_BUILD_DIR="${PROJECT_BINARY_DIR}"
                                                     RS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

function(rs_register_test_program name data_dir)
    rs_prepare_test_program(${name} "${data_dir}")
    add_test(NAME ${name} COMMAND ${name} ${ARGN})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# rs_add_gtest(name SOURCES... LIBS libs...) : a GoogleTest program registered with ctest.
# A program whose tests take long names a number of shards in a line "// ctest shards: N" of a
# source: it is then registered as N entries <name>.shard<K>, each running every N-th test
# (GoogleTest's own sharding), so that ctest runs the parts side by side.
function(rs_add_gtest name)
    cmake_parse_arguments(ARG "" "DATA_DIR" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
    set(shards 0)
    foreach(source ${ARG_SOURCES})
        file(STRINGS ${source} shard_line REGEX "^// ctest shards: [0-9]+$")
        if(shard_line)
            string(REGEX REPLACE "^// ctest shards: ([0-9]+)$" "\\1" shards "${shard_line}")
        endif()
    endforeach()
    if(shards GREATER 1)
        rs_prepare_test_program(${name} "${ARG_DATA_DIR}")
        math(EXPR last "${shards} - 1")
        foreach(shard RANGE ${last})
            add_test(NAME ${name}.shard${shard} COMMAND ${name})
            set_tests_properties(${name}.shard${shard} PROPERTIES ENVIRONMENT
                "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
        endforeach()
    else()
        rs_register_test_program(${name} "${ARG_DATA_DIR}")
    endif()
endfunction()

# rs_add_widget_test(name SOURCES... LIBS libs...) : a GoogleTest program with a QApplication, run offscreen.
# The tests whose names say "Screenshot" only draw pictures for a person to look at and check nothing,
# so where a program has them they run as a ctest entry of their own, <name>_screenshots, labelled
# "screenshots"; the program's own entry runs the rest and carries the label "widget".
function(rs_add_widget_test name)
    cmake_parse_arguments(ARG "" "DATA_DIR" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/widget_test_main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Widgets Qt6::Test)
    set(draws_screenshots FALSE)
    foreach(source ${ARG_SOURCES})
        file(STRINGS ${source} screenshot_tests REGEX "^ *TEST(_F)?\\(.*Screenshot")
        if(screenshot_tests)
            set(draws_screenshots TRUE)
        endif()
    endforeach()
    if(draws_screenshots)
        rs_register_test_program(${name} "${ARG_DATA_DIR}" --gtest_filter=-*Screenshot*)
        add_test(NAME ${name}_screenshots COMMAND ${name} --gtest_filter=*Screenshot*)
        set_tests_properties(${name}_screenshots PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS screenshots)
    else()
        rs_register_test_program(${name} "${ARG_DATA_DIR}")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS widget)
endfunction()

# rs_add_tests_in(dir LIBS libs...) : every dir/*_test.cpp becomes a GoogleTest program,
# every dir/*_widgettest.cpp a widget test, each named after its file.
function(rs_add_tests_in dir)
    cmake_parse_arguments(ARG "" "" "LIBS;WIDGET_LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    foreach(source ${tests})
        get_filename_component(name ${source} NAME_WE)
        rs_add_gtest(${name} SOURCES ${source} LIBS ${ARG_LIBS} DATA_DIR ${dir}/data)
    endforeach()
    file(GLOB widget_tests CONFIGURE_DEPENDS ${dir}/*_widgettest.cpp)
    foreach(source ${widget_tests})
        get_filename_component(name ${source} NAME_WE)
        rs_add_widget_test(${name} SOURCES ${source} LIBS ${ARG_LIBS} ${ARG_WIDGET_LIBS} DATA_DIR ${dir}/data)
    endforeach()
endfunction()

# rs_add_subsystem(name [LIBS public-deps...] [PRIVATE_LIBS deps...] [WIDGET_LIBS deps...]) : the
# subsystem folder's *.cpp as one static library, and its tests/ folder as test programs (widget tests
# also link WIDGET_LIBS). A folder without sources yet adds nothing.
function(rs_add_subsystem name)
    cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS;WIDGET_LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    rs_add_library(${name} ${sources})
    if(ARG_LIBS)
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    endif()
    if(ARG_PRIVATE_LIBS)
        target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
    endif()
    if(RS_BUILD_TESTS)
        rs_add_tests_in(${CMAKE_CURRENT_SOURCE_DIR}/tests LIBS ${name} WIDGET_LIBS ${ARG_WIDGET_LIBS})
    endif()
endfunction()

# A fuzzing build is one with clang and RS_BUILD_FUZZERS. Everything the project compiles from here on
# (every library, so every parser a fuzz target calls) then carries libFuzzer's coverage
# instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer, which stops at the first finding;
# without the instrumentation in the libraries libFuzzer would see the coverage of the targets' own
# files only. Line tables make the sanitizers' stack traces readable. The asserts stay on whatever the
# build type: a broken invariant is what fuzzing looks for, and -UNDEBUG comes after every -DNDEBUG on
# the command line (the definitions and the build type's flags come first). Qt and the other libraries
# from the system stay as they are and link unchanged. See "Fuzzing" in CONTRIBUTING.md. The other
# builds' check that clang compiles the same sources (fuzz/clang_compiles_check.py) adds these options too.
set(RS_FUZZ_COMPILE_OPTIONS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                            -fno-omit-frame-pointer -gline-tables-only -UNDEBUG)
if(RS_BUILD_FUZZERS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(${RS_FUZZ_COMPILE_OPTIONS})
    add_link_options(-fsanitize=address,undefined)
endif()

# rs_add_fuzzer(name SOURCE LIBS libs...) : with clang a libFuzzer target; with other compilers a
# replay program. Either way ctest runs it once over fuzz/corpus/<name>/ (libFuzzer with -runs=0 only
# executes the inputs given).
function(rs_add_fuzzer name)
    cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
    # The corpus folder may not exist yet; the replay then runs the empty input only.
    set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_executable(${name} ${ARG_SOURCE})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_test(NAME ${name}_replay COMMAND ${name} -runs=0 ${corpus})
    else()
        add_executable(${name} ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
        add_test(NAME ${name}_replay COMMAND ${name} ${corpus})
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# rs_add_benchmark(name SOURCES... LIBS libs...) : a Google Benchmark program.
function(rs_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    # What a benchmark inlines from the program's headers is compiled as the program compiles it.
    target_compile_options(${name} PRIVATE ${RS_PROGRAM_OPTIONS})
endfunction()
