# Turns a binary file into a C++ header holding its bytes:
#   cmake -DINPUT=file -DOUTPUT=header -DNAME=identifier -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Made by the build from ${NAME}'s source file; do not edit.\n#pragma once\n#include <cstddef>\n#include <cstdint>\ninline constexpr std::uint8_t ${NAME}[] = {\n${bytes}\n};\ninline constexpr std::size_t ${NAME}_size = ${size};\n")
