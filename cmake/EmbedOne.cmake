# Script mode: writes OUT, a C++ file defining NS::SYMBOL() over the bytes of IN.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){32})" "\\1\n" body "${body}")
file(WRITE ${OUT}
"#include <string_view>\nnamespace ${NS} {\nnamespace {\nconstexpr char kBytes[${size} + 1] = {\n${body}'\\0'};\n}\nstd::string_view ${SYMBOL}() { return {kBytes, ${size}}; }\n}\n")
