# Runs the Wine test FILTER, which writes the link file LINK (in artifacts/ beside win32_tests.exe)
# and beside it LINK.expected: one line per field lnkinfo must show, "Name : value". Then reads
# the link natively with lnkinfo, an independent reader, and checks every line.
#   cmake -DWINE_RUN=... -DPREFIX=... -DTESTS=.../win32_tests.exe -DLNKINFO=... -DFILTER=... -DLINK=... \
#         -P CheckLnkinfo.cmake
if(NOT LNKINFO)
  message(FATAL_ERROR "lnkinfo is missing: run scripts/install-deps (Debian package liblnk-utils)")
endif()
get_filename_component(dir ${TESTS} DIRECTORY)
set(link ${dir}/artifacts/${LINK})
file(REMOVE ${link} ${link}.expected)

execute_process(COMMAND ${WINE_RUN} --prefix ${PREFIX} ${TESTS} --gtest_filter=${FILTER}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS ${link} OR NOT EXISTS ${link}.expected)
  message(FATAL_ERROR "the Wine test did not write ${link} and its expectations (exit ${rc}):\n${out}")
endif()

execute_process(COMMAND ${LNKINFO} ${link} RESULT_VARIABLE rc OUTPUT_VARIABLE info ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lnkinfo could not read ${link} (exit ${rc}):\n${info}${err}")
endif()
# lnkinfo aligns its values with tabs: one space stands for any run of them.
string(REGEX REPLACE "[ \t]+:[ \t]*" " : " normalized "${info}")
file(STRINGS ${link}.expected expected_lines)
foreach(expected IN LISTS expected_lines)
  string(FIND "${normalized}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "lnkinfo shows no \"${expected}\":\n${info}")
  endif()
endforeach()
message(STATUS "lnkinfo read the link:\n${info}")
