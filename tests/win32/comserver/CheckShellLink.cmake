# Runs the Wine test that writes artifacts/vs-lnkinfo-check.lnk beside win32_tests.exe, then
# checks with lnkinfo that the file holds what the test put in.
#   cmake -DWINE_RUN=... -DPREFIX=... -DTESTS=.../win32_tests.exe -DLNKINFO=... -P CheckShellLink.cmake
if(NOT LNKINFO)
  message(FATAL_ERROR "lnkinfo is missing: run scripts/install-deps (Debian package liblnk-utils)")
endif()
get_filename_component(dir ${TESTS} DIRECTORY)
set(link ${dir}/artifacts/vs-lnkinfo-check.lnk)
file(REMOVE ${link})

execute_process(COMMAND ${WINE_RUN} --prefix ${PREFIX} ${TESTS} --gtest_filter=ShellLinks.WritesTheLinkForLnkinfo
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS ${link})
  message(FATAL_ERROR "the Wine test did not write ${link} (exit ${rc}):\n${out}")
endif()

execute_process(COMMAND ${LNKINFO} ${link} RESULT_VARIABLE rc OUTPUT_VARIABLE info ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lnkinfo could not read ${link} (exit ${rc}):\n${info}${err}")
endif()
# The values the test sets (tests/win32/ShellLinkTest.cpp).
foreach(expected
    "Description[ \t]*: Vell Setup lnkinfo check"
    "Command line arguments[ \t]*: --alpha \"beta gamma\""
    "Working directory[ \t]*: C:\\\\windows"
    "Icon location[ \t]*: C:\\\\windows\\\\system32\\\\shell32.dll"
    "notepad.exe")
  if(NOT info MATCHES "${expected}")
    message(FATAL_ERROR "lnkinfo shows no \"${expected}\":\n${info}")
  endif()
endforeach()
message(STATUS "lnkinfo read the link:\n${info}")
