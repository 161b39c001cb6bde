# What a whole build costs: unity builds on request (CI's sanitizer and fuzz
# builds ask for them).
#
# Nearly every file includes the same standard and Qt headers, and each file
# compiled on its own parses them again and generates again the inline code
# it uses from them: under the sanitizers that was most of a build's
# processor time.  TVO_UNITY_BUILD compiles a target's files in batches of
# TVO_UNITY_BUILD_BATCH_SIZE files (0: the whole target in one batch), one
# compiler run a batch, which costs about a third.  Files of one target
# therefore keep distinct names for their file-local helpers and constants
# (two anonymous namespaces of one batch are one namespace).  Off by default:
# an edit to one file recompiles its whole batch, which is slow while
# working.  (Precompiled headers for every file were tried: with GCC each
# file then reads a header image of about 170 MB, which costs as much as the
# parsing it saves.  In a unity build a test program is one compiler run:
# there one image of the test framework's and Qt's headers, made once for
# every test program, saves far more than reading it costs:
# TVO_TEST_PRECOMPILED_HEADERS.)

option(TVO_UNITY_BUILD "Compile each target's files in batches (a whole build costs far less; an edit costs more)" OFF)
set(TVO_UNITY_BUILD_BATCH_SIZE 0 CACHE STRING "Files a unity batch holds (0: a target's files in one batch)")

if(TVO_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TVO_UNITY_BUILD_BATCH_SIZE})
endif()
option(TVO_TEST_PRECOMPILED_HEADERS "Compile the test programs with one precompiled header of the test framework and Qt (on with TVO_UNITY_BUILD)"
       ${TVO_UNITY_BUILD})

# tvo_compile_alone(files...)
# Files whose file-local names repeat those of another file of their target
# (a table of catalogue text numbers, say, named as the sibling window names
# its own) are compiled on their own rather than in a unity batch.
function(tvo_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# tvo_unity_mocs(directory)
# In a unity build the meta-object code the moc writes for a target's
# headers (its mocs_compilation.cpp) joins the target's unity batch rather
# than being compiled on its own: it includes the same Qt and project headers
# as the target's own files, which a run of its own parsed again (some 10 to
# 20 s of processor time under the sanitizers for a library of windows).
# Called once for the whole tree, after every target is made; it walks the
# folders below directory.
function(tvo_unity_mocs directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR NOT automoc OR NOT unity)
      continue()
    endif()
    get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen)
      get_target_property(binary ${target} BINARY_DIR)
      set(autogen ${binary}/${target}_autogen)
    endif()
    get_target_property(binary ${target} BINARY_DIR)
    set(mocs ${autogen}/mocs_compilation.cpp)
    set(includer ${binary}/${target}_unity_mocs.cpp)
    set(content "// The moc's output of ${target}'s headers, compiled in its unity batch.\n#include \"${mocs}\"\n")
    if(EXISTS ${includer})
      file(READ ${includer} old)
    else()
      set(old "")
    endif()
    if(NOT old STREQUAL content)
      file(WRITE ${includer} "${content}")
    endif()
    target_sources(${target} PRIVATE ${includer})
    set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    tvo_unity_mocs(${child})
  endforeach()
endfunction()
