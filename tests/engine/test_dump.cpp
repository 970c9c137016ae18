// The runner's JSON writing: number formats, escaping, null references and the field writer.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/Dump.h"
#include "engine/Internal.h"

namespace {

TEST(Dump, NumbersReadBackExactlyAndNullForNonFinite) {
  struct Case {
    float v;
    const char* want;
  };
  // Expected values are compared as text, so -0 stays distinct from 0, which a numeric comparison
  // would miss. 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already
  // 16777216 before the call.
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {2.0f, "2"},
      {0.1f, "0.1"},
      {-1.2f, "-1.2"},
      {3.20000005f, "3.2"},
      {1.0f / 3, "0.33333334"},
      {16777217.0f, "16777216"},
      {1e20f, "1e+20"},
      {std::nanf(""), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    std::string out;
    dump::AppendNumber(out, c.v);
    EXPECT_EQ(out, c.want);
  }
  std::string t;
  dump::AppendNumber(t, 0.02 * 3);  // accumulated time, a double
  EXPECT_EQ(t, "0.06");
}

TEST(Dump, StringsAreEscaped) {
  std::string out;
  dump::AppendString(out, "a\"b\\c\nd\te\x01 \xc3\xa9");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\nd\\te\\u0001 \xc3\xa9\"");
}

TEST(Dump, FieldWriterWritesOneObject) {
  scene::Clear();
  Object live = Scene::Create("live");
  std::string out;
  dump::JsonFieldWriter w(out);
  w.Write("n", 3);
  w.Write("f", 0.5f);
  w.Write("b", false);
  w.Write("v", Vector3{1, 2, 3});
  w.Write("live", live);
  // Only one object was created since the clear, so an id 100 higher refers to nothing here and
  // must be written as null, not as a number.
  w.Write("stale", Object(live.Id() + 100));
  w.Write("none", Object());
  w.Write("mat", Material());
  w.Write("list", std::vector<std::string>{"x", "y"});
  w.Write("pts", std::vector<Vector2>{{1, 2}});
  w.Close();
  // The whole text is compared, so the order of the writes and the closing brace count too. The
  // live object's id is read at run time, so the test assumes no particular number.
  EXPECT_EQ(out,
            "{\"n\":3,\"f\":0.5,\"b\":false,\"v\":[1,2,3],\"live\":" + std::to_string(live.Id()) +
                ",\"stale\":null,\"none\":null,\"mat\":null,\"list\":[\"x\",\"y\"],"
                "\"pts\":[[1,2]]}");
  scene::Clear();
}

}  // namespace
