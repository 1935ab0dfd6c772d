#pragma once
// Records by system and name for linking tests (Records.h), and the round trip every record
// type's stored fields must survive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Records.h"

// Reading `stored` reports no problem and writes every given field back unchanged;
// writing, reading back and writing again gives the same stored record.
template <class R>
void expectRoundTrip(const engine::Json& stored) {
  R a;
  std::vector<std::string> problems;
  a.readFields(stored, &problems);
  EXPECT_TRUE(problems.empty()) << stored.dump();
  const engine::Json written = a.writeFields();
  for (auto it = stored.begin(); it != stored.end(); ++it) EXPECT_EQ(written[it.key()], it.value()) << it.key();
  R b;
  b.readFields(written);
  EXPECT_EQ(b.writeFields(), written);
}
