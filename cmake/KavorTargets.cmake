# Build settings shared by the executables that link the program library (tests, benchmarks).

# Reuses the library's precompiled header. The moc step runs only for a target whose sources
# declare Q_OBJECT-like classes: an empty generated moc unit still loads the precompiled header,
# seconds of work per target. The sources are configure dependencies, so the first Q_OBJECT added
# to a file turns the moc step on at the next build.
function(kd_reuse_program_pch target)
  target_precompile_headers(${target} REUSE_FROM kavor)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(needs_moc OFF)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} declared REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_INTERFACES|Q_PLUGIN_METADATA")
    if(declared)
      set(needs_moc ON)
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${needs_moc})
endfunction()
