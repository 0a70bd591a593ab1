#pragma once

#include <string_view>

// Settings fixed when the program is built. The shipped build and the test
// builds link different implementations of these functions; nothing reads
// them from the environment or a file.
namespace support::build_settings {

// "https://" and the host of the service's web application, e.g. "https://app.orvan.ir".
std::string_view service_origin();
// The domain of which the service's hosts are subdomains, e.g. "orvan.ir".
std::string_view service_domain();
// "https://" and the host of the maker's site, e.g. "https://www.orvan.ir".
std::string_view maker_site_origin();
// Empty in the shipped build. A test build names a folder holding "ca.pem"
// (a CA that HTTPS clients trust) and "server.pem" (the local test server's
// certificate, which the web view trusts for the service's host).
std::string_view test_tls_dir();
// The armored OpenPGP public key of the one publisher whose installers the
// shell starts. Empty when the build was given none: then no installer is
// accepted.
std::string_view installer_signer_key();

}  // namespace support::build_settings
