# Compiler flags shared by every target, and helpers that give each layer
# the same shape: a static library from the sources found under src/, and
# one GoogleTest executable from tests/.

add_library(rivelto_options INTERFACE)
target_compile_options(rivelto_options INTERFACE -Wall -Wextra)
if(RIVELTO_WERROR)
  target_compile_options(rivelto_options INTERFACE -Werror)
endif()

# GCC 12's SLP vectorizer (at -O2 and -O3) drops the rounding of a double
# narrowed to float and widened back: Point(Pointf(p)) keeps x and y unrounded.
# The cutting surface and the moves rely on their float storage, so no build
# of ours lets it vectorize that way (the cost measured is within noise).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-tree-slp-vectorize)
endif()

# lld links the large test executables several times faster than ld.bfd.
find_program(RIVELTO_LLD ld.lld)
if(RIVELTO_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Every translation unit spends most of its compile time parsing the same
# standard headers: each library and test executable precompiles them once.
# A precompiled header holds its checkout's absolute paths, so a compiler cache
# shared between checkouts hits only with RIVELTO_PCH off.
set(RIVELTO_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstring> <functional> <limits> <map>
                        <memory> <mutex> <optional> <sstream> <string> <utility> <vector>)
# rivelto_precompile(TARGET HEADERS...): TARGET precompiles HEADERS, or reuses
# the precompiled headers of another target (REUSE_FROM OTHER).
function(rivelto_precompile target)
  if(RIVELTO_PCH)
    if(ARGV1 STREQUAL "REUSE_FROM")
      target_precompile_headers(${target} REUSE_FROM ${ARGV2})
    else()
      target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
  endif()
endfunction()

# rivelto_shared_precompile(TARGETS... HEADERS...): the small executables
# TARGETS (a file each: the fuzz targets, the benchmarks) share one
# precompiled header of HEADERS, made by the first. Clang reads it in a
# fraction of the time it takes to parse them, which is a third of such a
# file's compile time; GCC loads its larger image more slowly than it parses
# the headers of one small file, so its builds compile them without.
function(rivelto_shared_precompile)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "TARGETS;HEADERS")
  if(NOT arg_TARGETS OR NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR RIVELTO_TEST_CXX))
    return()
  endif()
  list(POP_FRONT arg_TARGETS first)
  rivelto_precompile(${first} ${arg_HEADERS})
  foreach(target IN LISTS arg_TARGETS)
    rivelto_precompile(${target} REUSE_FROM ${first})
  endforeach()
endfunction()

# rivelto_test_code(TARGET): TARGET is test code (tests, their support, the
# benchmarks). With RIVELTO_TEST_CXX set, it compiles with that compiler
# (cmake/compile-with) and the program's own files with the build's: the
# shipped build of scripts/test compiles the program with GCC, as users get
# it, and its tests with clang, in a third of GCC's time for the same files.
# Both compilers follow the same C++ ABI with the same standard library, and
# the program the tests call is GCC's.
if(RIVELTO_TEST_CXX)
  find_program(RIVELTO_TEST_CXX_PATH NAMES "${RIVELTO_TEST_CXX}" REQUIRED)
endif()
function(rivelto_test_code target)
  if(RIVELTO_TEST_CXX AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
                 "${PROJECT_SOURCE_DIR}/cmake/compile-with" "${RIVELTO_TEST_CXX_PATH}" ${CMAKE_CXX_COMPILER_LAUNCHER} --)
  endif()
endfunction()

# float-cast-overflow is named because GCC leaves it out of "undefined": a
# damaged number cast to an integer must fail the tests as it fails the fuzzers.
# object-size is left out: it checks an access against the size of the object
# the optimiser can see, where AddressSanitizer checks every access against the
# object's allocation byte by byte, and it took a tenth of the compile time of
# the libraries' files.
# Library-wide sweeps (every drawing of a library, every dialog at every
# scale) run in the shipped build only: under the sanitizers a test asks its
# support (rv::test::SanitizedBuild, compiled with RIVELTO_SANITIZED_BUILD)
# and keeps to its fixtures and a sample.
set(RIVELTO_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize=object-size
                            -fno-sanitize-recover=undefined,float-cast-overflow)
if(RIVELTO_SANITIZE)
  add_compile_options(${RIVELTO_SANITIZER_FLAGS} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
# The fuzz targets on their own (scripts/fuzz) instrument every library for
# coverage; beside the sanitizers (scripts/test) they are built from the
# sanitizer build's libraries, and only the targets' own files are
# instrumented: enough to run each target on its seeds.
if(RIVELTO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "RIVELTO_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  if(NOT RIVELTO_SANITIZE)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()
if(RIVELTO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# rivelto_add_layer(NAME DIR DEPS...)
# A static library of every .cpp under DIR/src, with DIR/include public.
# A layer that has no source yet is an interface target so that the layers
# above can already link it.
# Start-up self-checks (*_selfcheck.cpp) register themselves from static
# objects that nothing references, which a static archive would drop: they
# form the object library NAME_selfchecks, linked directly by the executable
# and the tests.
# Registrations (*_registration.cpp) are static objects that enter a kind into
# a registry (operation kinds by type key), equally unreferenced. Every user
# of the layer needs them, so they go to the object library
# NAME_registration_objects and NAME becomes an interface target that links
# those objects directly, ahead of the archive (NAME_archive) they call into.
function(rivelto_add_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/src/*.cpp")
  file(GLOB_RECURSE checks CONFIGURE_DEPENDS "${dir}/src/*_selfcheck.cpp")
  file(GLOB_RECURSE registrations CONFIGURE_DEPENDS "${dir}/src/*_registration.cpp")
  if(checks)
    list(REMOVE_ITEM sources ${checks})
  endif()
  if(registrations)
    list(REMOVE_ITEM sources ${registrations})
    set(lib ${name}_archive)
  else()
    set(lib ${name})
  endif()
  if(sources)
    add_library(${lib} STATIC ${sources})
    rivelto_program_archive(${lib})
    target_include_directories(${lib} PUBLIC "${dir}/include" PRIVATE "${dir}/src")
    target_link_libraries(${lib} PUBLIC ${ARGN} PRIVATE rivelto_options)
    rivelto_precompile(${lib} ${RIVELTO_PCH_HEADERS})
    rivelto_unity_library(${lib})
  else()
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE "${dir}/include")
    target_link_libraries(${lib} INTERFACE ${ARGN})
  endif()
  if(registrations)
    add_library(${name}_registration_objects OBJECT ${registrations})
    target_link_libraries(${name}_registration_objects PUBLIC ${lib} PRIVATE rivelto_options)
    target_include_directories(${name}_registration_objects PRIVATE "${dir}/src")
    rivelto_unity_library(${name}_registration_objects)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${name}_registration_objects
                          $<TARGET_OBJECTS:${name}_registration_objects>)
  endif()
  add_library(${name}_selfchecks INTERFACE)
  if(checks)
    add_library(${name}_selfcheck_objects OBJECT ${checks})
    target_link_libraries(${name}_selfcheck_objects PUBLIC ${name} PRIVATE rivelto_options)
    target_include_directories(${name}_selfcheck_objects PRIVATE "${dir}/src")
    rivelto_unity_library(${name}_selfcheck_objects)
    target_link_libraries(${name}_selfchecks INTERFACE ${name}_selfcheck_objects $<TARGET_OBJECTS:${name}_selfcheck_objects>)
  endif()
endfunction()

# rivelto_unreferenced_support(FILE OUT): OUT is true when the support file
# FILE holds what nothing calls: a test environment that registers itself, or
# a function the sanitizers' run time looks up (extern "C"). An archive would
# drop such a file, and a batch would share its registration with others.
function(rivelto_unreferenced_support file out)
  file(STRINGS "${file}" found REGEX "AddGlobalTestEnvironment|extern \"C\"")
  if(found)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# rivelto_unreferenced_support_alone(TARGET): the support files TARGET
# compiles itself (the fixtures and oracles, which do real work, are in its
# support library) are the window tests' own, which drive windows and read
# what they show, and those that nothing calls (a test environment, the
# suppressions LeakSanitizer looks up). They build as the tests do, with
# their precompiled headers; those that nothing calls stay out of the
# batches.
function(rivelto_unreferenced_support_alone target)
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    if(src MATCHES "/support/[^/]+\\.cpp$")
      rivelto_unreferenced_support("${src}" unreferenced)
      if(unreferenced)
        set_property(SOURCE "${src}" TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# rivelto_add_test_shards(TARGET FILES [PROPERTIES...]): CTest runs TARGET's
# tests in shards of about three test files each (GoogleTest's own sharding,
# which runs every test exactly once), one process per shard. A test process
# takes about half a second to start under the sanitizers and three seconds
# with a window; one process per test spent a third of the suite on that.
# A test that starts its own executable again clears GTEST_TOTAL_SHARDS.
# Test suites named *RealKeys press keys through the display server, whose
# keyboard follows the focus: when SOURCES name one and the processes share
# a display (RIVELTO_OWN_DISPLAYS off), those suites run in a run of their
# own while no other test runs.
# When the caller sets RIVELTO_TEST_LAUNCHER, each process runs through it
# (the window tests: each under an X server of its own), and
# RIVELTO_FILES_PER_SHARD, when set, takes the place of three. Tests matching
# the GoogleTest patterns of RIVELTO_TEST_EXCLUDE do not run.
function(rivelto_add_test_shards target files sources)
  set(command ${target})
  if(RIVELTO_TEST_LAUNCHER)
    set(command ${RIVELTO_TEST_LAUNCHER} $<TARGET_FILE:${target}>)
  endif()
  set(filter "")
  if(NOT RIVELTO_OWN_DISPLAYS)
    foreach(src IN LISTS sources)
      file(STRINGS "${src}" keys REGEX "^TEST(_F)?\\([A-Za-z0-9_]*RealKeys,")
      if(keys)
        set(filter "*RealKeys.*")
      endif()
    endforeach()
  endif()
  set(arguments "")
  list(JOIN RIVELTO_TEST_EXCLUDE ":" excluded)
  set(negative ${filter} ${RIVELTO_TEST_EXCLUDE})
  list(JOIN negative ":" negative)
  if(negative)
    set(arguments "--gtest_filter=-${negative}")
  endif()
  if(filter)
    set(realkeys "${filter}")
    if(excluded)
      set(realkeys "${filter}-${excluded}")
    endif()
    add_test(NAME ${target}.realkeys COMMAND ${command} "--gtest_filter=${realkeys}"
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${target}.realkeys PROPERTIES RUN_SERIAL TRUE TIMEOUT 1800 ${ARGN})
  endif()
  set(per_shard 3)
  if(RIVELTO_FILES_PER_SHARD)
    set(per_shard ${RIVELTO_FILES_PER_SHARD})
  endif()
  math(EXPR shards "(${files} + ${per_shard} - 1) / ${per_shard}")
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${target}.shard${i} COMMAND ${command} ${arguments} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${target}.shard${i} PROPERTIES
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}"
                         TIMEOUT 1800 ${ARGN})
  endforeach()
endfunction()

# rivelto_unity_tests(TARGET): TARGET's test files compile thirty-two to a
# translation unit, so the test headers are read, and the templates they
# share instantiated, once per batch (a quarter less compile time than
# sixteen; a batch takes well under a gigabyte). A test file
# therefore keeps its names in a namespace named after the file (file_test for
# file_test.cpp), tests included: names at file scope, anonymous namespaces
# and using-directives would otherwise meet those of the other files of its
# batch. Files with their own compile options stay alone, and so do files
# that define macros or include the X11 headers (which define None, Bool...),
# since a macro would reach the files after it.
function(rivelto_unity_tests target)
  if(RIVELTO_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL rivelto_unity_alone [[${target}]])")
  endif()
endfunction()

# rivelto_unity_alone(TARGET): the files of TARGET that define a macro or
# include X11 (through GL/glx.h too) or GTK compile alone.
function(rivelto_unity_alone target)
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\.cpp$" AND EXISTS "${src}")
      file(STRINGS "${src}" macros REGEX "^[ \t]*#[ \t]*(define|include[ \t]*<(X11/|GL/glx|gtk/))")
      if(macros)
        set_property(SOURCE "${src}" TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# rivelto_unity_library(TARGET): the library TARGET compiles its files in
# batches of sixteen, so that its headers are parsed once per batch. The files
# of a batch share one translation unit, where anonymous namespaces merge and
# file-scope using-declarations reach the files after them: the names a file
# declares for itself (in its anonymous namespace, or static) therefore belong
# to one file of the target, and a helper that two files need alike lives in a
# shared header. The build checks this before compiling the target
# (cmake/RiveltoUnityNames.cmake). Files that define macros or include X11
# compile alone, as the tests' do, and so do files with their own compile
# options.
function(rivelto_unity_library target)
  if(RIVELTO_UNITY_LIBS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL rivelto_unity_alone [[${target}]])")
    cmake_language(EVAL CODE "cmake_language(DEFER CALL rivelto_unity_names [[${target}]])")
  endif()
endfunction()

# rivelto_unity_names(TARGET): TARGET's build first checks that the files it
# batches declare distinct names.
function(rivelto_unity_names target)
  get_target_property(sources ${target} SOURCES)
  set(batched "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    set(own "")
    foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_property(value SOURCE "${src}" TARGET_DIRECTORY ${target} PROPERTY ${property})
      if(value)
        set(own ON)
      endif()
    endforeach()
    if(NOT own)
      list(APPEND batched "${src}")
    endif()
  endforeach()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_sources.txt")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_names.stamp")
  list(JOIN batched "\n" content)
  file(GENERATE OUTPUT "${list_file}" CONTENT "${content}\n")
  set(script "${PROJECT_SOURCE_DIR}/cmake/RiveltoUnityNames.cmake")
  add_custom_command(OUTPUT "${stamp}"
                     COMMAND "${CMAKE_COMMAND}" "-DLIST=${list_file}" "-DSTAMP=${stamp}" -P "${script}"
                     DEPENDS "${list_file}" "${script}" ${batched}
                     COMMENT "Checking the names of the files batched in ${target}"
                     VERBATIM)
  add_custom_target(${target}_unity_names DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_unity_names)
endfunction()

# rivelto_unoptimised_tests(TARGET): the test files themselves build
# unoptimised in every configuration, in half the time or less: their bodies
# set up cases and compare, while what they test, the libraries, and the
# tests' support keep the flags of the build type (after the caller has added
# its support files). Optimising the tests' own code would change no result
# the libraries give (the flags keep IEEE arithmetic), only how long the build
# takes.
# Under the sanitizers AddressSanitizer watches the test files too: a test
# file holds its own out-of-line copies of the inline functions and templates
# of the program's headers that it uses, and where such a copy runs (see
# rivelto_program_copies_first) a read past an array must not go unseen.
# So each build compiles its own test files: the sanitizer build's objects
# need its run time. UndefinedBehaviorSanitizer stays with the code under
# test, which keeps both: on the test files it took a third more compile
# time than AddressSanitizer alone (330 s of CPU against 249 s, and 205 s
# with neither, over the test files of the five largest test executables).
function(rivelto_unoptimised_tests target)
  target_compile_options(${target} PRIVATE -O0)
  if(RIVELTO_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined,float-cast-overflow)
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL rivelto_unreferenced_support_alone [[${target}]])")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL rivelto_program_copies_first [[${target}]])")
endfunction()

# rivelto_program_archive(TARGET): TARGET is a static library of the
# program's own code (a layer, the application, the windows).
function(rivelto_program_archive target)
  set_property(GLOBAL APPEND PROPERTY RIVELTO_PROGRAM_ARCHIVES ${target})
endfunction()

# rivelto_program_copies_first(TARGET): the test executable TARGET links the
# program's archives that it uses whole, ahead of its own objects.
# An inline function or a template instance of the program's headers is
# emitted by every object that calls it out of line, the test files' among
# them, and the linker keeps the first copy it meets: the objects on its
# command line in their order, an archive's member only once a symbol that
# is still undefined asks for it, so after every object. Without this the
# test files' copies (unoptimised, and in the shipped build clang's) ran
# wherever the program's code called those functions: 318 of the 1,425 that
# both held in the shipped app tests. With it, every function that an
# archive of the program emits out of line runs as that archive compiled it
# (in the shipped build GCC's, with the shipped flags), wherever it is
# called from (checks/inline_copies shows it). What no archive emits runs
# as the test file compiled it: an inline function that every caller in
# the library inlined, a template that only the tests instantiate (36 of
# the program's namespaces in the shipped app tests, most of them standard
# algorithms on its types), and a function that only the objects linked
# directly (the commands', the start-up checks') and a test file emit.
function(rivelto_program_copies_first target)
  get_property(program GLOBAL PROPERTY RIVELTO_PROGRAM_ARCHIVES)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen "")
  set(archives "")
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      list(APPEND queue "${aliased}")
      continue()
    endif()
    if(item IN_LIST program)
      list(APPEND archives "$<TARGET_FILE:${item}>")
    endif()
    get_target_property(links "${item}" INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  if(archives)
    list(JOIN archives "," joined)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive,${joined},--no-whole-archive")
  endif()
endfunction()

# rivelto_thread_test_support(TARGET): the thread tests (TARGET, NAME_mt)
# use a few of the support files that their folder and the folders they
# borrow from hold: TARGET compiles only the support files that its tests
# include ("support/NAME.h" takes every support/NAME.cpp among its sources),
# directly or through those files and the support headers, and those that
# nothing calls (a test environment, a function the sanitizers' run time
# looks up). The ThreadSanitizer build then compiles no fixture that none of
# its tests calls.
function(rivelto_thread_test_support target)
  get_target_property(sources ${target} SOURCES)
  set(support "")
  set(kept "")
  set(dirs "")
  foreach(src IN LISTS sources)
    if(src MATCHES "^(.*)/support/[^/]+\\.cpp$")
      list(APPEND support "${src}")
      list(APPEND dirs "${CMAKE_MATCH_1}")
    else()
      list(APPEND kept "${src}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(src IN LISTS support)
    rivelto_unreferenced_support("${src}" unreferenced)
    if(unreferenced)
      list(APPEND kept "${src}")
    endif()
  endforeach()
  set(queue ${kept})
  set(seen "")
  while(queue)
    list(POP_FRONT queue file)
    if(file IN_LIST seen OR NOT EXISTS "${file}")
      continue()
    endif()
    list(APPEND seen "${file}")
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"support/[^\"]+\\.h\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE ".*\"support/([^\"]+)\\.h\".*" "\\1" name "${line}")
      foreach(dir IN LISTS dirs)
        list(APPEND queue "${dir}/support/${name}.h")
      endforeach()
      foreach(candidate IN LISTS support)
        if(candidate MATCHES "/support/${name}\\.cpp$" AND NOT candidate IN_LIST kept)
          list(APPEND kept "${candidate}")
          list(APPEND queue "${candidate}")
        endif()
      endforeach()
    endforeach()
  endwhile()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
endfunction()

# rivelto_test_support_library(NAME SOURCES LIBS...): the static library
# NAME_support of the test executable NAME's support files (fixtures,
# oracles, runners of other programs), built with the build type's flags and
# sanitizers as the libraries are, since they do real work, and in batches
# as theirs are (a file alone spent most of its time on the common headers),
# with the include folders and definitions NAME has when the build is
# generated. Under the sanitizers they also see RIVELTO_SANITIZED_BUILD,
# which the test files do not: a test asks its support for the build's kind.
function(rivelto_test_support_library name sources)
  add_library(${name}_support STATIC ${sources})
  target_link_libraries(${name}_support PUBLIC ${ARGN} GTest::gtest GTest::gmock PRIVATE rivelto_options)
  target_include_directories(${name}_support PRIVATE "$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>")
  target_compile_definitions(${name}_support PRIVATE "$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>")
  if(RIVELTO_SANITIZE)
    target_compile_definitions(${name}_support PRIVATE RIVELTO_SANITIZED_BUILD=1)
  endif()
  rivelto_precompile(${name}_support ${RIVELTO_PCH_HEADERS} <gtest/gtest.h>)
  rivelto_unity_library(${name}_support)
  rivelto_test_code(${name}_support)
endfunction()

# rivelto_share_test_support(TARGET OTHER FILES...): the tests of TARGET use
# the support files FILES of the test executable OTHER. The shipped and
# sanitizer builds link OTHER's support library (which holds them), so each
# file is compiled once per build; the thread tests, which keep only the
# support files they include, compile them themselves.
function(rivelto_share_test_support target other)
  if(NOT TARGET ${target})
    return()
  endif()
  if(RIVELTO_TSAN)
    target_sources(${target} PRIVATE ${ARGN})
  else()
    target_link_libraries(${target} PRIVATE ${other}_support)
    if(TARGET ${target}_support)
      target_link_libraries(${target}_support PUBLIC ${other}_support)
    endif()
  endif()
endfunction()

# rivelto_add_tests(NAME DIR LIBS...)
# One test executable NAME from DIR/*_test.cpp, registered with CTest.
# Files named *_mt_test.cpp exercise threads: they also form NAME_mt, which
# the ThreadSanitizer build runs under the CTest label "threads".
function(rivelto_add_tests name dir)
  if(NOT RIVELTO_TESTS AND NOT RIVELTO_TSAN)
    return()
  endif()
  file(GLOB all_tests CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  file(GLOB mt_tests CONFIGURE_DEPENDS "${dir}/*_mt_test.cpp")
  file(GLOB helpers CONFIGURE_DEPENDS "${dir}/support/*.cpp")
  # DIR/shipped-only.txt lists, one GoogleTest pattern a line, the tests whose
  # worth lies in the program as users get it (whole jobs measured against
  # the part, sweeps, reference scripts): they are built everywhere but run
  # in the shipped build alone, not under the sanitizers.
  set(RIVELTO_TEST_EXCLUDE "")
  if(RIVELTO_SANITIZE AND EXISTS "${dir}/shipped-only.txt")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${dir}/shipped-only.txt")
    file(STRINGS "${dir}/shipped-only.txt" patterns REGEX "^[^#]")
    foreach(pattern IN LISTS patterns)
      string(STRIP "${pattern}" pattern)
      if(pattern)
        list(APPEND RIVELTO_TEST_EXCLUDE "${pattern}")
      endif()
    endforeach()
  endif()
  if(NOT RIVELTO_TSAN AND all_tests)
    # The support files go to a library of their own (NAME_support), compiled
    # once for every test executable that uses them, but those that nothing
    # calls (a test environment that registers itself, a function the
    # sanitizers' run time looks up), which an archive would drop, and the
    # window tests' own support, which shares their precompiled headers.
    set(own_helpers "")
    set(library_helpers "")
    foreach(src IN LISTS helpers)
      rivelto_unreferenced_support("${src}" unreferenced)
      if(unreferenced OR src MATCHES "/tests/window/support/")
        list(APPEND own_helpers "${src}")
      else()
        list(APPEND library_helpers "${src}")
      endif()
    endforeach()
    add_executable(${name} ${all_tests} ${own_helpers})
    if(library_helpers)
      rivelto_test_support_library(${name} "${library_helpers}" ${ARGN})
      target_link_libraries(${name} PRIVATE ${name}_support)
    endif()
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main rivelto_options)
    target_include_directories(${name} PRIVATE "${dir}")
    target_compile_definitions(${name} PRIVATE RIVELTO_TEST_DATA="${dir}/data")
    rivelto_precompile(${name} ${RIVELTO_PCH_HEADERS} <gtest/gtest.h>)
    rivelto_unity_tests(${name})
    rivelto_unoptimised_tests(${name})
    rivelto_test_code(${name})
    list(LENGTH all_tests files)
    rivelto_add_test_shards(${name} ${files} "${all_tests}")
  endif()
  if(RIVELTO_TSAN AND mt_tests)
    add_executable(${name}_mt ${mt_tests} ${helpers})
    target_link_libraries(${name}_mt PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main rivelto_options)
    target_include_directories(${name}_mt PRIVATE "${dir}")
    target_compile_definitions(${name}_mt PRIVATE RIVELTO_TEST_DATA="${dir}/data")
    rivelto_precompile(${name}_mt ${RIVELTO_PCH_HEADERS} <gtest/gtest.h>)
    # The thread tests keep the build's flags, so that the few support files
    # they use join their batches: unoptimised tests left each support file
    # alone, at its own optimisation and without the precompiled headers,
    # which took twice the compile time.
    # Eight to a batch: the ThreadSanitizer build ends on them, since ninja
    # starts the steps that are ready in the order of its build file, where
    # they come last; in smaller batches they end on several processors.
    rivelto_unity_tests(${name}_mt)
    set_target_properties(${name}_mt PROPERTIES UNITY_BUILD_BATCH_SIZE 8)
    list(LENGTH mt_tests files)
    rivelto_add_test_shards(${name}_mt ${files} "${mt_tests}" LABELS threads)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL rivelto_thread_test_support [[${name}_mt]])")
  endif()
endfunction()

# rivelto_link_lowest_layer(TARGET SOURCE): TARGET (a benchmark or fuzz target
# of one file) links the lowest layer whose headers SOURCE includes, not the
# whole program: most of them need the geometry or CAM library alone, and
# each executable that links every command also links Open CASCADE. The
# application's archive calls into its commands, so a file that includes an
# application header links the whole application library.
function(rivelto_link_lowest_layer target src)
  file(STRINGS "${src}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
  set(layer rv)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([a-z_]+)/.*" "\\1" folder "${line}")
    if(folder MATCHES "^(app|commands|output|step|ui|panel_logic|dialog_logic|view_core)$")
      set(layer rivelto_app)
      break()
    elseif(folder STREQUAL "rivelto")
      set(layer rivelto_doc)
    elseif(folder STREQUAL "camlib" AND layer STREQUAL "rv")
      set(layer camlib)
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${layer})
endfunction()
