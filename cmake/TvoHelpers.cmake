# Helpers shared by every folder's CMakeLists.
include(${CMAKE_CURRENT_LIST_DIR}/TvoTestSuites.cmake)

# tvo_library(NAME [DIR dir] [EXTRA_DIRS dirs...] LINKS libs...)
# One static library per folder: every .cpp/.h directly in the folder (and in
# each of EXTRA_DIRS) belongs to it.  The library exports only its own
# headers (see tvo_export_headers), so including a header of a library that
# is not linked fails to build.
function(tvo_library name)
  cmake_parse_arguments(ARG "" "DIR" "LINKS;EXTRA_DIRS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(dirs ${ARG_DIR})
  foreach(extra IN LISTS ARG_EXTRA_DIRS)
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${extra})
  endforeach()
  set(sources)
  set(cpps)
  foreach(dir IN LISTS dirs)
    file(GLOB dirCpps CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB dirHeaders CONFIGURE_DEPENDS ${dir}/*.h)
    list(APPEND cpps ${dirCpps})
    list(APPEND sources ${dirCpps} ${dirHeaders})
  endforeach()
  if(NOT cpps)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no compiled sources yet\n")
    list(APPEND sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_compile_options(${name} PRIVATE ${TVO_WARNINGS})
  tvo_export_headers(${name} ${dirs})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# tvo_export_headers(TARGET dirs...)
# Gives TARGET a public include folder of its own in the build tree that holds
# only the headers directly in dirs, each under its path from the source root
# ("core/TvoAD.h"), as a link to the source.  No target exports the source
# root itself, so a header is visible only to the targets that link its
# library: an include against the layers fails to build.
function(tvo_export_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(dir IN LISTS ARGN)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${dir})
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    file(MAKE_DIRECTORY ${root}/${relative})
    foreach(header IN LISTS headers)
      get_filename_component(headerName ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${relative}/${headerName} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# tvo_export_folder(TARGET VISIBILITY folder)
# Test and benchmark code reaches its own support files by their path from the
# source root ("tests/engine/EngineTestSupport.h"): a link to that one folder.
function(tvo_export_folder target visibility folder)
  set(root ${CMAKE_BINARY_DIR}/include/folder-${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${visibility} ${root})
endfunction()

# tvo_embed(TARGET target NAME symbol FILE path)
# Compiles a data file into the target as `extern const std::string_view symbol;`
# (declared by the caller).  The file is read at build time; editing it rebuilds.
function(tvo_embed)
  cmake_parse_arguments(ARG "" "TARGET;NAME;FILE" "" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed_${ARG_NAME}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${ARG_FILE} -DOUT=${out} -DSYMBOL=${ARG_NAME}
            -P ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake
    DEPENDS ${ARG_FILE} ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake
    COMMENT "Embedding ${ARG_FILE}")
  target_sources(${ARG_TARGET} PRIVATE ${out})
endfunction()

# The suites' own code needs no optimisation, only line tables for the
# sanitizers' reports: under the sanitizers it compiles in about half the
# time of -O1, while the tests, whose work is mostly in the libraries under
# test (which keep the build type's flags), run only about a tenth slower.
# Empty it to debug a suite with its variables.
set(TVO_TEST_COMPILE_OPTIONS "-O0;-g1" CACHE STRING "Compile options of the test suites' own sources")

# tvo_test_settings(TARGET)
# The compile settings every test program shares (and the precompiled test
# headers are made with, tests/support/CMakeLists.txt).  Qt's test module
# defines the program's folders for QFINDTESTDATA, which no suite uses: they
# are left undefined, so that one precompiled header serves every folder.
function(tvo_test_settings name)
  target_compile_options(${name} PRIVATE ${TVO_WARNINGS} ${TVO_TEST_COMPILE_OPTIONS}
                         -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  target_compile_definitions(${name} PRIVATE
    TVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TVO_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
endfunction()

# tvo_test_headers(TARGET core|gui)
# A program of the suites' compile settings that is not a test program (a
# helper a suite starts, the locale digest, a benchmark or a development
# tool under the sanitizers) takes those settings and, in the unity builds,
# reads the test programs' precompiled header (the core or the GUI one) in
# place of parsing the same headers once more.  It takes the settings the
# image was made with: it links the test support (of whose code it takes
# only what it calls) and, with the GUI image, Qt's test module, some of
# whose inline code the image holds.  The image is made below tests/ and
# named here once every folder is read.
function(tvo_test_headers target kind)
  tvo_test_settings(${target})
  if(TVO_TEST_PRECOMPILED_HEADERS)
    # (A deferred call's arguments are read when it runs: these are fixed now.)
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL tvo_reuse_test_headers [[${target}]] [[${kind}]])")
  endif()
endfunction()

function(tvo_reuse_test_headers target kind)
  if(NOT TARGET test_headers_${kind})
    return()
  endif()
  target_link_libraries(${target} PRIVATE test_support)
  if(kind STREQUAL "gui")
    target_link_libraries(${target} PRIVATE Qt6::Test)
  endif()
  target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
  target_precompile_headers(${target} REUSE_FROM test_headers_${kind})
endfunction()

# tvo_test(NAME sources... LINKS libs... [GUI] [JPEG] [TIMEOUT seconds])
# JPEG: the program reads JPEG pictures through Qt's plugin (it shows the
# main window); see TVO_JPEG_SANITIZER_OPTION.  TIMEOUT: each suite's limit
# where 1,500 s is not three times what it takes on two loaded cores.
function(tvo_test name)
  cmake_parse_arguments(ARG "GUI;JPEG" "TIMEOUT" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE test_main_gui Qt6::Widgets Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE test_support)
  tvo_test_settings(${name})
  if(TVO_TEST_PRECOMPILED_HEADERS)
    # A header image that does not fit the program's settings is parsed as
    # text instead, with a warning (not an error) that says so.  Qt's moc
    # output of the program, mostly empty, reads no image: reading it costs
    # about a second.
    target_compile_options(${name} PRIVATE -Wno-error=invalid-pch)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    if(ARG_GUI)
      target_precompile_headers(${name} REUSE_FROM test_headers_gui)
    else()
      target_precompile_headers(${name} REUSE_FROM test_headers_core)
    endif()
  endif()
  set(modification "")
  if(ARG_JPEG)
    set(modification ${TVO_JPEG_SANITIZER_OPTION})
  endif()
  tvo_add_test_suites(${name} TIMEOUT "${ARG_TIMEOUT}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                      ENVIRONMENT_MODIFICATION ${modification})
endfunction()
