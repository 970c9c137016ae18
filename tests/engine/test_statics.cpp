// The statics registry: setting each type from text, refusals, and the order of WriteAll.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Internal.h"

namespace {

// The registry is shared by the whole program and holds pointers to the tests' local variables.
// Clearing it around each test keeps a later Set or WriteAll from reaching a variable that no
// longer exists.
class StaticsTest : public ::testing::Test {
 protected:
  void SetUp() override { statics::Clear(); }
  void TearDown() override { statics::Clear(); }
};

// Records each field as "name=kind:value" so the order and the overload chosen both show.
struct Recorder : FieldWriter {
  std::vector<std::string> log;
  void Add(const char* n, const std::string& v) { log.push_back(std::string(n) + "=" + v); }
  void Write(const char* n, bool v) override { Add(n, v ? "bool:true" : "bool:false"); }
  void Write(const char* n, int v) override { Add(n, "int:" + std::to_string(v)); }
  void Write(const char* n, float v) override { Add(n, "float:" + std::to_string(v)); }
  // Without this overload a string literal would go to the bool one, since C++ prefers the
  // built-in pointer-to-bool conversion to building a std::string. Both text overloads log the
  // same "str:" kind.
  void Write(const char* n, const char* v) override { Add(n, std::string("str:") + v); }
  void Write(const char* n, const std::string& v) override { Add(n, "str:" + v); }
  // Kinds whose value no test here compares are logged by kind alone.
  void Write(const char* n, Vector2) override { Add(n, "vec2"); }
  void Write(const char* n, Vector3) override { Add(n, "vec3"); }
  void Write(const char* n, Rect) override { Add(n, "rect"); }
  void Write(const char* n, Color) override { Add(n, "color"); }
  // The id is logged so that a null reference shows up as "object:0".
  void Write(const char* n, Object v) override { Add(n, "object:" + std::to_string(v.Id())); }
  void Write(const char* n, const AudioSource&) override { Add(n, "audio"); }
  void Write(const char* n, const Material&) override { Add(n, "material"); }
  void Write(const char* n, const Sprite&) override { Add(n, "sprite"); }
  void Write(const char* n, const std::vector<int>&) override { Add(n, "ints"); }
  void Write(const char* n, const std::vector<float>&) override { Add(n, "floats"); }
  void Write(const char* n, const std::vector<std::string>& v) override {
    std::string s = "strings:";
    // The brackets mark where each element begins and ends, so an empty list ("strings:") differs
    // from a list of one empty string ("strings:<>").
    for (const std::string& x : v) s += "<" + x + ">";
    Add(n, s);
  }
  void Write(const char* n, const std::vector<Object>&) override { Add(n, "objects"); }
  void Write(const char* n, const std::vector<Sprite>&) override { Add(n, "sprites"); }
  void Write(const char* n, const std::vector<Vector2>&) override { Add(n, "vec2s"); }
};

TEST_F(StaticsTest, ScalarsParseByType) {
  bool b = false;
  int i = 7;
  float f = 0;
  std::string s;
  Statics::Register("T.b", &b);
  Statics::Register("T.i", &i);
  Statics::Register("T.f", &f);
  Statics::Register("T.s", &s);

  struct Case {
    const char* name;
    const char* text;
    bool ok;
  };
  // The rows run in order on the same four variables, so i goes from 7 to -12 to 3 and must then
  // survive four refusals. The whole text has to parse: "12abc" and "0.5x" fail on their tails,
  // and 99999999999 does not fit an int. Empty text is a value only for the string.
  const Case cases[] = {
      {"T.b", "true", true},  {"T.b", "1", false},        {"T.b", "True", false},
      {"T.i", "-12", true},   {"T.i", "+3", true},        {"T.i", "2.5", false},
      {"T.i", "", false},     {"T.i", "12abc", false},    {"T.i", "99999999999", false},
      {"T.f", "1e-3", true},  {"T.f", "2", true},         {"T.f", "fast", false},
      {"T.f", "0.5x", false}, {"T.s", "two words", true}, {"T.s", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Statics::Set(c.name, c.text), c.ok) << c.name << " " << c.text;

  // The last accepted text of each wins; refused texts changed nothing.
  EXPECT_TRUE(b);
  EXPECT_EQ(i, 3);
  EXPECT_FLOAT_EQ(f, 2.0f);
  EXPECT_EQ(s, "");
  ASSERT_TRUE(Statics::Set("T.s", "Box21 - Bomb"));
  EXPECT_EQ(s, "Box21 - Bomb");
}

TEST_F(StaticsTest, VectorsAndReferences) {
  Vector2 v;
  Rect r;
  // Starts with a non-zero id, so the change to 0 by "null" below can be seen.
  Object o(5);
  AudioSource a;
  Statics::Register("T.v", &v);
  Statics::Register("T.r", &r);
  Statics::Register("T.o", &o);
  Statics::Register("T.a", &a);

  EXPECT_TRUE(Statics::Set("T.v", "1.5 -2"));
  EXPECT_EQ(v, (Vector2{1.5f, -2}));
  // Bare numbers and a bracketed list are both accepted, but the count must match the type
  // exactly. After the two refusals below the vector still holds 3 and 4.
  EXPECT_TRUE(Statics::Set("T.v", "[3, 4]"));
  EXPECT_EQ(v, (Vector2{3, 4}));
  EXPECT_FALSE(Statics::Set("T.v", "1 2 3"));
  EXPECT_FALSE(Statics::Set("T.v", "1"));
  EXPECT_EQ(v, (Vector2{3, 4}));

  // A negative height is accepted as it stands; the sign is not checked.
  EXPECT_TRUE(Statics::Set("T.r", "0 0 1136 -640"));
  EXPECT_EQ(r.width, 1136);
  EXPECT_EQ(r.height, -640);
  EXPECT_FALSE(Statics::Set("T.r", "0 0 1136"));

  EXPECT_TRUE(Statics::Set("T.o", "null"));
  EXPECT_EQ(o.Id(), 0u);
  // The test creates no objects, so an id is stored without asking whether its object exists. Ids
  // are unsigned, which is why "-1" is refused.
  EXPECT_TRUE(Statics::Set("T.o", "42"));
  EXPECT_EQ(o.Id(), 42u);
  EXPECT_FALSE(Statics::Set("T.o", "-1"));
  // An audio source is set by the id of its object.
  EXPECT_TRUE(Statics::Set("T.a", "9"));
  EXPECT_EQ(a.GetObject().Id(), 9u);
}

TEST_F(StaticsTest, ListsTakeJsonOrCommaForms) {
  // Starts with an element, so the first case shows that Set replaces a list rather than adding to
  // it.
  std::vector<std::string> names{"x"};
  std::optional<std::vector<std::string>> maybe;
  std::vector<Vector2> points;
  std::vector<Object> objects;
  Statics::Register("T.names", &names);
  Statics::Register("T.maybe", &maybe);
  Statics::Register("T.points", &points);
  Statics::Register("T.objects", &objects);

  struct Case {
    const char* text;
    std::vector<std::string> want;
  };
  // Text in brackets is read as JSON; other text is split at commas and the blanks around each
  // part are dropped. An element that itself holds a comma, such as "a, b", therefore needs the
  // JSON form. Empty text gives an empty list, not a list of one empty string.
  const Case cases[] = {
      {R"(["Box21 - Bomb", "Box28 - Health"])", {"Box21 - Bomb", "Box28 - Health"}},
      {"Box21 - Bomb ,  Box28 - Health", {"Box21 - Bomb", "Box28 - Health"}},
      {R"(["a, b", "q\"uote"])", {"a, b", "q\"uote"}},
      {"[]", {}},
      {"", {}},
      {"single", {"single"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Statics::Set("T.names", c.text)) << c.text;
    EXPECT_EQ(names, c.want) << c.text;
  }
  // Broken JSON does not fall back to the comma form: an unclosed string and a missing comma are
  // both refused.
  EXPECT_FALSE(Statics::Set("T.names", R"(["open)"));
  EXPECT_FALSE(Statics::Set("T.names", R"(["a" "b"])"));

  EXPECT_TRUE(Statics::Set("T.maybe", R"(["Box19 - Fragile"])"));
  ASSERT_TRUE(maybe.has_value());
  EXPECT_EQ(*maybe, std::vector<std::string>{"Box19 - Fragile"});
  // An optional list tells empty from absent: "[]" leaves a list with no elements, while "null"
  // removes the list itself.
  EXPECT_TRUE(Statics::Set("T.maybe", "[]"));
  ASSERT_TRUE(maybe.has_value());
  EXPECT_TRUE(maybe->empty());
  EXPECT_TRUE(Statics::Set("T.maybe", "null"));
  EXPECT_FALSE(maybe.has_value());

  EXPECT_TRUE(Statics::Set("T.points", "[[8.5, -1.2], [8.65, -2.2]]"));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1], (Vector2{8.65f, -2.2f}));
  // Without brackets, commas separate the points and blanks separate the two numbers of a point.
  EXPECT_TRUE(Statics::Set("T.points", "1 2, 3 4, 5 6"));
  EXPECT_EQ(points.size(), 3u);
  // One bad element refuses the whole list. The three earlier points stay, and the valid [1, 2] is
  // not stored.
  EXPECT_FALSE(Statics::Set("T.points", "[[1, 2], [3]]"));
  EXPECT_EQ(points.size(), 3u);

  // A null inside the list keeps its place as id 0, so 4 is still found at index 2.
  EXPECT_TRUE(Statics::Set("T.objects", "[3, null, 4]"));
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[1].Id(), 0u);
  EXPECT_EQ(objects[2].Id(), 4u);
}

TEST_F(StaticsTest, UnknownNamesAndCheckingLeaveValuesAlone) {
  int i = 4;
  Statics::Register("T.i", &i);
  EXPECT_FALSE(Statics::Set("T.missing", "1"));
  EXPECT_FALSE(Statics::Set("t.i", "1"));  // names are case-sensitive
  EXPECT_FALSE(statics::Known("T.missing"));
  EXPECT_TRUE(statics::Known("T.i"));
  // Parses tries the text against the registered type without storing it, so i is still 4 at the
  // end although "10" was accepted. For an unknown name there is no type to try, and the answer is
  // false.
  EXPECT_TRUE(statics::Parses("T.i", "10"));
  EXPECT_FALSE(statics::Parses("T.i", "ten"));
  EXPECT_FALSE(statics::Parses("T.missing", "10"));
  EXPECT_EQ(i, 4);
}

TEST_F(StaticsTest, WriteAllKeepsRegistrationOrder) {
  float z = 1.5f;
  int a = 2;
  bool m = true;
  std::optional<std::vector<std::string>> absent;
  std::optional<std::vector<std::string>> present = std::vector<std::string>{"Box28 - Health"};
  int other = 9;
  // The names are registered out of alphabetical order, so a registry that sorted them would fail
  // the comparison.
  Statics::Register("Z.last", &z);
  Statics::Register("A.first", &a);
  Statics::Register("M.mid", &m);
  Statics::Register("O.absent", &absent);
  Statics::Register("O.present", &present);
  // A second registration of a name moves the pointer but not the place.
  Statics::Register("A.first", &other);

  Recorder rec;
  // A.first is written as 9, the value of other, and still comes second. The float shows six
  // decimals because std::to_string prints it that way.
  Statics::WriteAll(rec);
  const std::vector<std::string> want = {
      "Z.last=float:1.500000",
      "A.first=int:9",
      "M.mid=bool:true",
      "O.absent=object:0",  // an absent list is written as a null reference
      "O.present=strings:<Box28 - Health>",
  };
  EXPECT_EQ(rec.log, want);
  // The list of names follows the same order and includes the absent list.
  EXPECT_EQ(statics::Names(),
            (std::vector<std::string>{"Z.last", "A.first", "M.mid", "O.absent", "O.present"}));
}

}  // namespace
