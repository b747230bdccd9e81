# kstv_resources(<target> <file>...)
# Compiles the resource files (platform/resources/FORMAT.md) with kstv-rc into
# one generated source of the module <target> and adds it to the target; its
# tables are registered at start-up. Rebuilt when a file, an included file or
# a PNG changes. For a library target the generated object is handed on to
# whatever links the library, so a linker never drops it for being
# unreferenced.
function(kstv_resources target)
  if(NOT ARGN)
    message(FATAL_ERROR "kstv_resources(${target}): no resource file given")
  endif()
  get_property(count TARGET ${target} PROPERTY KSTV_RESOURCE_CALLS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR next "${count} + 1")
  set_property(TARGET ${target} PROPERTY KSTV_RESOURCE_CALLS ${next})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources${count}.cpp)
  set(files)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${abs})
  endforeach()
  # The files are sources of the target as well (the test code check reads them).
  set_property(TARGET ${target} APPEND PROPERTY KSTV_RESOURCE_FILES ${files})
  add_custom_command(
    OUTPUT ${out}
    COMMAND kstv-rc --module ${target} --tag ${count} --output ${out} --depfile ${out}.d ${files}
    DEPENDS kstv-rc ${files}
    DEPFILE ${out}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  # Each generated file defines its module's tables under fixed names: it is
  # never compiled together with other files.
  set_source_files_properties(${out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${out})
    target_link_libraries(${target} PRIVATE kstv_resources)
  else()
    set(objects ${target}_resources${count})
    add_library(${objects} OBJECT ${out})
    target_link_libraries(${objects} PRIVATE kstv_resources)
    target_link_libraries(${target} PUBLIC kstv_resources INTERFACE $<TARGET_OBJECTS:${objects}>)
  endif()
endfunction()
