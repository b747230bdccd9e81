# Test code stays out of what ships. A target made for the tests says so
# where it is made:
#   kstv_test_target(<kind> <target>...)
#     TEST     a test program (kstv_test marks its own)
#     FUZZ     a libFuzzer program
#     TOOL     a test tool: a program built from tests/ that the tests run
#              and the README lists as a test tool
#     BENCH    a benchmark program (bench/)
#     SUPPORT  a library that only tests, test tools and benchmarks link
#              (test doubles, stand-ins, test helpers)
# Every other target is shipped code: kstv_check_test_code(), called once
# all folders are added, fails the configure when one of them has a source
# or a resource file under a tests/ folder, or takes one through the
# static, object and interface libraries it links (transitively), or links
# a SUPPORT library. The message names the target and the source.

set(KSTV_TEST_TARGET_KINDS TEST FUZZ TOOL BENCH SUPPORT)

function(kstv_test_target kind)
  if(NOT kind IN_LIST KSTV_TEST_TARGET_KINDS)
    message(FATAL_ERROR "kstv_test_target(${kind} ...): the kind is one of ${KSTV_TEST_TARGET_KINDS}")
  endif()
  set_property(TARGET ${ARGN} PROPERTY KSTV_TEST_CODE ${kind})
endfunction()

# The path of a file as the tree names it ("schematic/tools/x.cpp"), or
# empty for a file outside the source and build trees.
function(_kstv_tree_path path out)
  set(tree "")
  foreach(root "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
    string(FIND "${path}" "${root}/" at)
    if(at EQUAL 0)
      string(LENGTH "${root}/" skip)
      string(SUBSTRING "${path}" ${skip} -1 tree)
      break()
    endif()
  endforeach()
  set(${out} "${tree}" PARENT_SCOPE)
endfunction()

# The values of the named properties of <target>, one list; a property
# that is not set adds nothing.
function(_kstv_property_values target out)
  set(values)
  foreach(property IN LISTS ARGN)
    get_target_property(more ${target} ${property})
    if(more)
      list(APPEND values ${more})
    endif()
  endforeach()
  set(${out} "${values}" PARENT_SCOPE)
endfunction()

# The first source or resource file of <target> itself that lies under a
# tests/ folder, as the tree names it; empty when none does. Memoised: a
# library is asked once however many programs link it.
function(_kstv_own_test_source target out)
  get_property(known TARGET ${target} PROPERTY _KSTV_OWN_TEST_SOURCE SET)
  if(known)
    get_property(found TARGET ${target} PROPERTY _KSTV_OWN_TEST_SOURCE)
    set(${out} "${found}" PARENT_SCOPE)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  set(properties INTERFACE_SOURCES KSTV_RESOURCE_FILES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(PREPEND properties SOURCES)
  endif()
  _kstv_property_values(${target} files ${properties})
  # Only a name with a tests/ folder in it can be one (a quick filter over
  # the thousands of sources), unless the target is made in a tests/
  # folder, whose files it names relative to it. Object files of other
  # targets ($<TARGET_OBJECTS:...>) are followed as links; other generator
  # expressions name no file of their own.
  get_target_property(base ${target} SOURCE_DIR)
  _kstv_tree_path("${base}/" folder)
  if(NOT folder MATCHES "(^|/)tests/")
    list(FILTER files INCLUDE REGEX "(^|/)tests/")
  endif()
  list(FILTER files EXCLUDE REGEX "\\$<")
  set(found "")
  foreach(file IN LISTS files)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE full)
    _kstv_tree_path("${full}" tree)
    if(tree MATCHES "(^|/)tests/")
      set(found "${tree}")
      break()
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY _KSTV_OWN_TEST_SOURCE "${found}")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The targets an entry of a link or source list names: plain names, and the
# names inside $<LINK_ONLY:...>, $<LINK_GROUP:...,a,b> or
# $<TARGET_OBJECTS:...>. Imported targets (GTest, benchmark) are not ours.
function(_kstv_named_targets entries out)
  string(REGEX REPLACE "[$<>,:]" ";" words "${entries}")
  # The generated resource tables of a library (kstv_resources names them
  # <library>_resources<n>) hold no source of their own: their resource
  # files are checked as the library's.
  list(FILTER words EXCLUDE REGEX "^(LINK_ONLY|LINK_GROUP|RESCAN|TARGET_OBJECTS|.*_resources[0-9]+)$|[@/]|^-")
  list(REMOVE_DUPLICATES words)
  set(found)
  foreach(word IN LISTS words)
    if(word AND TARGET "${word}")
      get_target_property(alias "${word}" ALIASED_TARGET)
      if(alias)
        set(word "${alias}")
      endif()
      get_target_property(imported "${word}" IMPORTED)
      if(NOT imported)
        list(APPEND found "${word}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The targets whose code <target> takes in when it is linked by another:
# what it hands on to its users, and for a static or object library also
# what it links itself. Memoised.
function(_kstv_handed_on target out)
  get_property(known TARGET ${target} PROPERTY _KSTV_HANDED_ON SET)
  if(known)
    get_property(found TARGET ${target} PROPERTY _KSTV_HANDED_ON)
    set(${out} "${found}" PARENT_SCOPE)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  set(properties INTERFACE_LINK_LIBRARIES INTERFACE_SOURCES)
  if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
    list(APPEND properties LINK_LIBRARIES SOURCES)
  endif()
  _kstv_property_values(${target} entries ${properties})
  _kstv_named_targets("${entries}" found)
  set_property(TARGET ${target} PROPERTY _KSTV_HANDED_ON "${found}")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# What a program or shared library takes in from the tests, one line for
# each source or library: empty when it is clean. The walk keeps a set of
# the libraries seen, so link cycles (the schematic objects and library)
# end.
function(_kstv_shipped_test_code target out)
  set(lines)
  _kstv_own_test_source(${target} own)
  if(own)
    list(APPEND lines "${target}: ${own}")
  endif()
  _kstv_property_values(${target} entries LINK_LIBRARIES SOURCES)
  _kstv_named_targets("${entries}" queue)
  set(seen ${target})
  while(queue)
    list(POP_FRONT queue library)
    if(library IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${library})
    get_target_property(kind ${library} KSTV_TEST_CODE)
    get_target_property(type ${library} TYPE)
    if(kind)
      _kstv_own_test_source(${library} source)
      if(NOT source)
        # A helper library outside tests/ (platform/testing): its folder.
        get_target_property(folder ${library} SOURCE_DIR)
        _kstv_tree_path("${folder}/" source)
        if(NOT source)
          set(source "./")
        endif()
      endif()
      list(APPEND lines "${target}: ${source} (through ${library}, a library for tests only)")
      continue()
    endif()
    # A shared library is a program's neighbour, not a part of it: it is
    # checked as a target of its own.
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      continue()
    endif()
    _kstv_own_test_source(${library} source)
    if(source)
      list(APPEND lines "${target}: ${source} (through ${library})")
    endif()
    _kstv_handed_on(${library} more)
    list(APPEND queue ${more})
  endwhile()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(_kstv_directory_targets directory out)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _kstv_directory_targets("${subdirectory}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# Walks every target of the tree; fails with one line for each shipped
# target that has test code, naming the target and the source.
function(kstv_check_test_code)
  _kstv_directory_targets("${CMAKE_SOURCE_DIR}" targets)
  set(problems)
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} KSTV_TEST_CODE)
    if(kind)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      _kstv_shipped_test_code(${target} lines)
      list(APPEND problems ${lines})
    elseif(NOT type STREQUAL "UTILITY")
      # A library of test code must say that it is one, so that what links
      # it is checked.
      _kstv_own_test_source(${target} source)
      if(source)
        list(APPEND problems "${target}: ${source} (a library not marked as test support)")
      endif()
    endif()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Shipped targets take test code (a source under a tests/ folder, or a library "
                        "for tests only); a target made for the tests says so with kstv_test_target() "
                        "(cmake/KstvTestCode.cmake):\n  ${text}")
  endif()
endfunction()
