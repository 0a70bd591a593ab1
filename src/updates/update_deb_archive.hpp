#pragma once

#include <cstdint>
#include <vector>

#include "support/expected.hpp"
#include "updates/update_file_range.hpp"

namespace orvan {

// Where the origin signature of a signed Debian package and what it signs
// lie: the package's "_gpgorigin" member holds a detached OpenPGP signature
// over the members "debian-binary", "control.tar.*" and "data.tar.*"
// concatenated in that order.
struct DebSignatureLayout {
    std::vector<ByteRange> signed_members;
    ByteRange signature;
};

// Reads the ar headers of the package open at `fd`. Fails for anything that
// is not exactly a package of those three members, in that order, plus its
// signature members ("_gpg..."); an unsigned package fails too.
support::Expected<DebSignatureLayout> read_deb_signature_layout(int fd);

}  // namespace orvan
