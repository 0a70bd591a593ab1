# The program's three service settings are build settings: compiled in, never
# read at run time. Each lives in exactly one place, the cache variables below.
set(ORVAN_SERVICE_ORIGIN "https://app.orvan.ir" CACHE STRING "Web origin of the service")
set(ORVAN_SERVICE_DOMAIN "orvan.ir" CACHE STRING "Domain of the service")
set(ORVAN_MAKER_SITE_ORIGIN "https://www.orvan.ir" CACHE STRING "Origin of the maker's site")
# The publisher whose installers the shell accepts: an armored OpenPGP public
# key file, compiled in. Empty: the program accepts no installer at all.
set(ORVAN_INSTALLER_SIGNER_KEY "" CACHE FILEPATH "Armored OpenPGP public key of the accepted installer publisher")

# Values the test builds use: a local HTTPS service on loopback.
set(ORVAN_TEST_SERVICE_PORT 48443 CACHE STRING "Port of the tests' local HTTPS service")
set(ORVAN_TEST_SERVICE_ORIGIN "https://localhost:${ORVAN_TEST_SERVICE_PORT}")
set(ORVAN_TEST_SERVICE_DOMAIN "localhost")
set(ORVAN_TEST_MAKER_SITE_ORIGIN "https://maker.localhost")

# orvan_settings_library(<name> ORIGIN <o> DOMAIN <d> MAKER <m> [TLS_DIR <dir>]
#                        [INSTALLER_KEY <file>])
# A static library implementing support/build_settings.hpp with these values.
# TLS_DIR is only given by test builds: a folder with ca.pem and server.pem
# that such a build trusts beside the system store. INSTALLER_KEY is an
# armored OpenPGP public key file whose text is compiled in.
function(orvan_settings_library name)
  cmake_parse_arguments(S "" "ORIGIN;DOMAIN;MAKER;TLS_DIR;INSTALLER_KEY" "" ${ARGN})
  set(SETTING_INSTALLER_SIGNER_KEY "")
  if(S_INSTALLER_KEY)
    file(READ ${S_INSTALLER_KEY} SETTING_INSTALLER_SIGNER_KEY)
    if(SETTING_INSTALLER_SIGNER_KEY MATCHES "\\)orvan_signer_key\"")
      message(FATAL_ERROR "${S_INSTALLER_KEY} is not an armored public key")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${S_INSTALLER_KEY})
  endif()
  set(SETTING_SERVICE_ORIGIN ${S_ORIGIN})
  set(SETTING_SERVICE_DOMAIN ${S_DOMAIN})
  set(SETTING_MAKER_SITE_ORIGIN ${S_MAKER})
  set(SETTING_TEST_TLS_DIR "${S_TLS_DIR}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/settings/${name}.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/support/src/build_settings.cpp.in ${out} @ONLY)
  add_library(${name} STATIC ${out})
  target_link_libraries(${name} PUBLIC support_headers)
endfunction()
