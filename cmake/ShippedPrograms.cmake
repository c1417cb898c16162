# Programs and libraries that go to users' machines inside a setup (the setup program, the
# uninstaller, their helper DLLs) or with our own installer (the compiler and the debugger host).
# With debug information (the developers' default build) their debug information is moved into a
# NAME.debug file beside them, which gdb finds through the debug link: the setups the tree builds
# stay as small as a release build's. Release builds are stripped by the linker already.
function(vs_shipped target)
  # Single-configuration trees: the build type is known here.
  if(NOT WIN32 OR CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "no objcopy for ${target}'s debug information")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
