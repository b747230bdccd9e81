# Libraries, test programs and fuzzers made from folders, for the programs
# whose sources are picked by folder (a new file needs no CMake edit). Every
# folder is a full path.

# The source files (*.cpp) and string tables (*.kres) of a folder.
function(kstv_folder_files dir out_sources out_tables)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB tables CONFIGURE_DEPENDS ${dir}/*.kres)
  set(${out_sources} ${sources} PARENT_SCOPE)
  set(${out_tables} ${tables} PARENT_SCOPE)
endfunction()

# kstv_folder_library(<target> <dir> [FOLDERS <more dirs...>] LIBS <libs...>):
# one static library of the folders' sources and string tables; nothing
# when they hold no source yet.
function(kstv_folder_library target dir)
  cmake_parse_arguments(L "" "" "LIBS;FOLDERS" ${ARGN})
  kstv_folder_files(${dir} sources tables)
  foreach(more ${L_FOLDERS})
    kstv_folder_files(${more} more_sources more_tables)
    list(APPEND sources ${more_sources})
    list(APPEND tables ${more_tables})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${L_LIBS})
  foreach(table ${tables})
    kstv_resources(${target} ${table})
  endforeach()
endfunction()

# kstv_folder_tests(<name> <label> <dir> LIBS <libs...>): one test program
# of a folder's tests/*_test.cpp, its fuzz entries tests/*_fuzz.cpp (whose
# corpora the tests replay) and its helpers under tests/support/; nothing
# while the first library does not exist.
function(kstv_folder_tests name label dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/tests/*_test.cpp ${dir}/tests/*_fuzz.cpp ${dir}/tests/support/*.cpp)
  list(GET T_LIBS 0 first)
  if(sources AND TARGET ${first})
    kstv_test(${name} ${label} ${sources} LIBS ${T_LIBS})
  endif()
endfunction()

# A libFuzzer program <prefix>_<entry> for each fuzz entry of a folder (Clang
# only): configure with cmake -DKSTV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++,
# then run build/bin/<prefix>_<entry> on its corpus folder. The entry's file
# defines LLVMFuzzerTestOneInput under KSTV_LIBFUZZER; the folder's test
# helpers are linked with it, as the tests have them, and LIBS after the
# library.
function(kstv_folder_fuzzers prefix dir library)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  if(NOT (KSTV_FUZZ AND KSTV_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND TARGET ${library}))
    return()
  endif()
  file(GLOB entries CONFIGURE_DEPENDS ${dir}/tests/*_fuzz.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${dir}/tests/support/*.cpp)
  foreach(entry ${entries})
    get_filename_component(stem ${entry} NAME_WE)
    set(target ${prefix}_${stem})
    add_executable(${target} ${entry} ${support})
    kstv_test_target(FUZZ ${target})
    target_compile_definitions(${target} PRIVATE KSTV_LIBFUZZER)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(${target} PRIVATE ${library} ${F_LIBS} kstv_testing)
  endforeach()
endfunction()
