# Writes OUT, a C++ fragment defining a byte array for each of FILES (a list of NAME=PATH):
#   cmake -DOUT=... -DFILES="a=x.bmp;b=y.bmp" -P EmbedFiles.cmake
set(text "// Generated from ${FILES} by cmake/EmbedFiles.cmake.\n")
foreach(item ${FILES})
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${item}")
  set(name ${CMAKE_MATCH_1})
  file(READ "${CMAKE_MATCH_2}" hex HEX)
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(([^,]+,){32})" "\\1\n" bytes "${bytes}")
  string(APPEND text "constexpr unsigned char ${name}[] = {\n${bytes}};\n")
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
