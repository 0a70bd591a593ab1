# ORVAN_SANITIZE: sanitizers a test tree is built with, comma-separated, as
# clang and GCC spell them: "address,undefined" or "thread" (they do not mix
# with each other). Empty, the default, builds without any. With "fuzzer" in
# the list (clang only), every object is built with libFuzzer's coverage and
# the fuzz targets link libFuzzer itself.
#
# A sanitized tree stops at the first finding (no recovery), so a test that
# reaches undefined behaviour fails instead of printing and passing.
# scripts/test runs such trees with the suppression files in
# scripts/sanitizers/, which name findings inside dependencies.
set(ORVAN_SANITIZE "" CACHE STRING
  "Sanitizers for a test tree, comma-separated: address,undefined or thread (off when empty)")

set(ORVAN_FUZZ_ENGINE OFF)

if(ORVAN_SANITIZE)
  string(REPLACE "," ";" orvan_sanitizers "${ORVAN_SANITIZE}")
  set(orvan_known address undefined thread leak fuzzer)
  foreach(s ${orvan_sanitizers})
    if(NOT s IN_LIST orvan_known)
      message(FATAL_ERROR "ORVAN_SANITIZE: unknown sanitizer '${s}' (known: ${orvan_known})")
    endif()
  endforeach()
  if("thread" IN_LIST orvan_sanitizers AND "address" IN_LIST orvan_sanitizers)
    message(FATAL_ERROR "ORVAN_SANITIZE: thread and address cannot be combined")
  endif()
  if("fuzzer" IN_LIST orvan_sanitizers)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "ORVAN_SANITIZE: fuzzer needs clang (CMAKE_CXX_COMPILER=clang++-14)")
    endif()
    set(ORVAN_FUZZ_ENGINE ON)
    list(REMOVE_ITEM orvan_sanitizers fuzzer)
  endif()

  set(orvan_flags "")
  if(orvan_sanitizers)
    list(JOIN orvan_sanitizers "," orvan_list)
    set(orvan_flags -fsanitize=${orvan_list} -fno-sanitize-recover=all)
  endif()
  set(orvan_compile_flags ${orvan_flags} -fno-omit-frame-pointer)
  if(ORVAN_FUZZ_ENGINE)
    list(APPEND orvan_compile_flags -fsanitize=fuzzer-no-link)
  endif()
  # GCC's flow analysis sees the sanitizers' own checks and warns of values
  # "maybe used uninitialized" that are not (GCC's manual says so of
  # -fsanitize); with warnings as errors that would stop the tree.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND orvan_compile_flags -Wno-maybe-uninitialized)
  endif()
  add_compile_options(${orvan_compile_flags})
  add_link_options(${orvan_flags})
endif()
