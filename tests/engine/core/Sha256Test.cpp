/*
 * Checks hex digests against known values, and that feeding a text in pieces, an empty one
 * included, gives the digest of the whole.
 */
#include "engine/core/Sha256.h"

#include <gtest/gtest.h>

namespace {

// With no pieces update() is not called, which must give the digest of empty input.
std::string digestOf(std::initializer_list<std::string_view> pieces) {
  engine::Sha256 h;
  for (std::string_view p : pieces) h.update(p);
  return h.hexDigest();
}

TEST(Sha256, KnownDigestsAndPiecesHashLikeTheWhole) {
  EXPECT_EQ(digestOf({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(digestOf({"abc"}), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(digestOf({"a", "", "bc"}), digestOf({"abc"}));
  EXPECT_NE(digestOf({"abd"}), digestOf({"abc"}));
}

}  // namespace
