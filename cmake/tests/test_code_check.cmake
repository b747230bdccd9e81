# The test code check (cmake/KstvTestCode.cmake) on a small tree of its
# own, test_code_fixture/, configured twice:
#   cmake -DKSTV_SOURCE_DIR=<tree> -DWORK_DIR=<folder> -DGENERATOR=<g>
#         -DCXX_COMPILER=<c++> -P test_code_check.cmake
# The faulty case must fail with one line for each shipped target that
# takes test code; the expected lines follow from the fixture's
# CMakeLists.txt files (each target's own tests/ file, or the tests/ file of
# the library it reaches, or the folder of a helper library with none). The
# test targets there must not be named. The clean case must pass.
set(fixture ${KSTV_SOURCE_DIR}/cmake/tests/test_code_fixture)
file(REMOVE_RECURSE ${WORK_DIR})

function(configure_fixture case out_rc out_text)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${WORK_DIR}/${case} -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DKSTV_SOURCE_DIR=${KSTV_SOURCE_DIR} -DFIXTURE_CASE=${case}
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${output}${errors}" PARENT_SCOPE)
endfunction()

set(failures)
configure_fixture(faulty rc text)
if(rc EQUAL 0)
  list(APPEND failures "the faulty tree configured")
endif()
foreach(line
    "own: tests/double.cpp"
    "deep: tests/tainted.cpp (through fixture_cycle)"
    "fixture_cycle: tests/tainted.cpp (a library not marked as test support)"
    "shared_objects: tests/objects.cpp (through fixture_objects)"
    "fixture_objects: tests/objects.cpp (a library not marked as test support)"
    "doubled: tests/double.cpp (through fixture_support, a library for tests only)"
    "helped: lib/ (through fixture_helpers, a library for tests only)"
    "unmarked: tests/unmarked.cpp (a library not marked as test support)")
  string(FIND "${text}" "  ${line}\n" at)
  if(at LESS 0)
    list(APPEND failures "missing: ${line}")
  endif()
endforeach()
foreach(target fixture_tests fixture-tool fixture_fuzz fixture_support fixture_helpers fixture_clean fixture_front)
  string(FIND "${text}" "  ${target}: " at)
  if(NOT at LESS 0)
    list(APPEND failures "a target that may hold test code was named: ${target}")
  endif()
endforeach()

configure_fixture(clean rc clean_text)
if(NOT rc EQUAL 0)
  list(APPEND failures "the clean tree failed")
endif()

if(failures)
  list(JOIN failures "\n  " summary)
  message(FATAL_ERROR "${summary}\nfaulty tree:\n${text}\nclean tree:\n${clean_text}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
