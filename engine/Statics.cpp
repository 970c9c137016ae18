// The registry of process-wide statics by qualified name: typed pointers, set from text, dumped.
//
// Text forms accepted by Statics::Set (what a runner script's `set NAME VALUE` gives):
//   bool          "true" or "false"
//   int           an integer ("-3"), within its range when it was registered with one
//   float         any number ("0.5", "2", "1e-3", "inf", "nan"), likewise
//   string        the text as it is, spaces included
//   Vector2       "x y" (commas and brackets are read as spaces: "[x, y]" works too)
//   Rect          "x y width height", likewise
//   Object        an object id, or "null"
//   AudioSource   the id of the object carrying the player, or "null"
//   Material      a material resource path ("MAT_DROPPER"), or "null" for none
//   string list   JSON-ish ["a", "b"] or comma-separated a, b (items trimmed); "" or [] is empty
//   Vector2 list  [[x, y], [x, y]] or "x y, x y"
//   Object list   [1, 2] or "1, 2" ("null" items are null handles)
//   optional list "null" for absent, otherwise as its list
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/Float_Text.h"
#include "engine/Internal.h"

namespace {

using OptionalNames = std::optional<std::vector<std::string>>;
using Target = std::variant<bool*, int*, float*, std::string*, Vector2*, Rect*, Object*,
                            AudioSource*, Material*, std::vector<std::string>*,
                            std::vector<Vector2>*, std::vector<Object>*, OptionalNames*>;

struct Entry {
  std::string name;
  Target target;
  // The sane values of a number, both ends included; a number without one takes any.
  std::optional<std::pair<double, double>> range;
};

struct Registry {
  std::vector<Entry> entries;  // registration order
  std::unordered_map<std::string, size_t> index;
};

Registry& R() {
  static Registry registry;
  return registry;
}

void Add(const std::string& name, Target target,
         std::optional<std::pair<double, double>> range = std::nullopt) {
  Registry& r = R();
  auto it = r.index.find(name);
  if (it != r.index.end()) {
    // A second registration of a name points it elsewhere but keeps its place in the order.
    r.entries[it->second].target = target;
    r.entries[it->second].range = range;
    return;
  }
  r.index.emplace(name, r.entries.size());
  r.entries.push_back({name, target, range});
}

const Entry* Lookup(const std::string& name) {
  Registry& r = R();
  auto it = r.index.find(name);
  return it == r.index.end() ? nullptr : &r.entries[it->second];
}

// ---- Text parsing -----------------------------------------------------------------------------

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool ParseBool(const std::string& s, bool& out) {
  if (s == "true") {
    out = true;
    return true;
  }
  if (s == "false") {
    out = false;
    return true;
  }
  return false;
}

bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  // Infinities and NaN are no setting: the runner refuses them here as in its other commands.
  return floattext::Parse(b, e, out) && std::isfinite(out);
}

// Whitespace-separated numbers, with commas and brackets read as spaces.
bool ParseFloats(const std::string& s, std::vector<float>& out) {
  out.clear();
  std::string word;
  auto flush = [&]() {
    if (word.empty()) return true;
    float v;
    if (!ParseFloat(word, v)) return false;
    out.push_back(v);
    word.clear();
    return true;
  };
  for (char c : s) {
    if (IsSpace(c) || c == ',' || c == '[' || c == ']') {
      if (!flush()) return false;
    } else {
      word += c;
    }
  }
  return flush();
}

bool ParseVector2(const std::string& s, Vector2& out) {
  std::vector<float> v;
  if (!ParseFloats(s, v) || v.size() != 2) return false;
  out = {v[0], v[1]};
  return true;
}

bool ParseRect(const std::string& s, Rect& out) {
  std::vector<float> v;
  if (!ParseFloats(s, v) || v.size() != 4) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ParseObject(const std::string& s, Object& out) {
  if (s == "null") {
    out = Object();
    return true;
  }
  int id;
  if (!ParseInt(s, id) || id < 0) return false;
  out = Object(static_cast<uint32_t>(id));
  return true;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A JSON string starting at s[i] == '"'; leaves i after the closing quote.
bool ParseJsonString(const std::string& s, size_t& i, std::string& out) {
  out.clear();
  ++i;
  while (i < s.size()) {
    char c = s[i++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= s.size()) return false;
    char e = s[i++];
    switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u': {
        if (i + 4 > s.size()) return false;
        uint32_t cp = 0;
        auto [p, ec] = std::from_chars(s.data() + i, s.data() + i + 4, cp, 16);
        if (ec != std::errc() || p != s.data() + i + 4) return false;
        i += 4;
        AppendUtf8(out, cp);
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

// Splits a list into item texts: a bracketed JSON-ish list (strings unquoted, nested brackets
// kept whole) or a plain comma-separated one. Items come back trimmed.
bool SplitList(const std::string& text, std::vector<std::string>& items) {
  items.clear();
  std::string s = Trim(text);
  if (s.empty()) return true;
  if (s.front() != '[') {
    size_t start = 0;
    while (true) {
      size_t comma = s.find(',', start);
      items.push_back(Trim(s.substr(start, comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return true;
  }
  if (s.back() != ']') return false;
  s = Trim(s.substr(1, s.size() - 2));
  if (s.empty()) return true;
  size_t i = 0;
  while (true) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    std::string item;
    if (i < s.size() && s[i] == '"') {
      if (!ParseJsonString(s, i, item)) return false;
    } else {
      int depth = 0;
      size_t start = i;
      while (i < s.size() && (depth > 0 || s[i] != ',')) {
        if (s[i] == '[') ++depth;
        if (s[i] == ']' && --depth < 0) return false;
        ++i;
      }
      if (depth != 0) return false;
      item = Trim(s.substr(start, i - start));
      if (item.empty()) return false;
    }
    items.push_back(item);
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (i == s.size()) return true;
    if (s[i] != ',') return false;
    ++i;
  }
}

// Parses `text` for the target's type into `out` (a value of that type) or fails.
struct Parser {
  const std::string& text;

  bool operator()(bool*, bool& v) const { return ParseBool(Trim(text), v); }
  bool operator()(int*, int& v) const { return ParseInt(Trim(text), v); }
  bool operator()(float*, float& v) const { return ParseFloat(Trim(text), v); }
  bool operator()(std::string*, std::string& v) const {
    v = text;
    return true;
  }
  bool operator()(Vector2*, Vector2& v) const { return ParseVector2(text, v); }
  bool operator()(Rect*, Rect& v) const { return ParseRect(text, v); }
  bool operator()(Object*, Object& v) const { return ParseObject(Trim(text), v); }
  bool operator()(AudioSource*, AudioSource& v) const {
    Object o;
    if (!ParseObject(Trim(text), o)) return false;
    v = AudioSource(o);
    return true;
  }
  bool operator()(std::vector<std::string>*, std::vector<std::string>& v) const {
    return SplitList(text, v);
  }
  bool operator()(std::vector<Vector2>*, std::vector<Vector2>& v) const {
    v.clear();
    std::string s = Trim(text);
    if (!s.empty() && s.front() == '[') {
      // Bracketed: every pair of numbers is one vector.
      std::vector<float> f;
      if (!ParseFloats(s, f) || f.size() % 2 != 0) return false;
      for (size_t i = 0; i < f.size(); i += 2) v.push_back({f[i], f[i + 1]});
      return true;
    }
    std::vector<std::string> items;
    if (!SplitList(s, items)) return false;
    for (const std::string& item : items) {
      Vector2 p;
      if (!ParseVector2(item, p)) return false;
      v.push_back(p);
    }
    return true;
  }
  bool operator()(std::vector<Object>*, std::vector<Object>& v) const {
    v.clear();
    std::vector<std::string> items;
    if (!SplitList(text, items)) return false;
    for (const std::string& item : items) {
      Object o;
      if (!ParseObject(item, o)) return false;
      v.push_back(o);
    }
    return true;
  }
  bool operator()(OptionalNames*, OptionalNames& v) const {
    if (Trim(text) == "null") {
      v.reset();
      return true;
    }
    std::vector<std::string> items;
    if (!SplitList(text, items)) return false;
    v = std::move(items);
    return true;
  }
};

// Materials are loaded when set, so checking one only looks at its text.
bool ParseMaterial(const std::string& text, bool apply, Material* target) {
  std::string s = Trim(text);
  if (s.empty()) return false;
  if (apply) *target = s == "null" ? Material() : Resources::LoadMaterial(s);
  return true;
}

bool ParseInto(const Entry& e, const std::string& text, bool apply) {
  if (auto* const* m = std::get_if<Material*>(&e.target)) return ParseMaterial(text, apply, *m);
  return std::visit(
      [&](auto* target) {
        using T = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<T, Material>) {
          return false;  // handled above
        } else {
          T value{};
          if (!Parser{text}(target, value)) return false;
          if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) {
            const double v = static_cast<double>(value);
            if (e.range && !(v >= e.range->first && v <= e.range->second)) return false;
          }
          if (apply) *target = std::move(value);
          return true;
        }
      },
      e.target);
}

}  // namespace

void Statics::Register(const std::string& name, bool* v) { Add(name, v); }
void Statics::Register(const std::string& name, int* v) { Add(name, v); }
void Statics::Register(const std::string& name, float* v) { Add(name, v); }
void Statics::Register(const std::string& name, int* v, int low, int high) {
  Add(name, v, std::pair<double, double>(low, high));
}
void Statics::Register(const std::string& name, float* v, float low, float high) {
  Add(name, v, std::pair<double, double>(low, high));
}
void Statics::Register(const std::string& name, std::string* v) { Add(name, v); }
void Statics::Register(const std::string& name, Vector2* v) { Add(name, v); }
void Statics::Register(const std::string& name, Rect* v) { Add(name, v); }
void Statics::Register(const std::string& name, Object* v) { Add(name, v); }
void Statics::Register(const std::string& name, AudioSource* v) { Add(name, v); }
void Statics::Register(const std::string& name, Material* v) { Add(name, v); }
void Statics::Register(const std::string& name, std::vector<std::string>* v) { Add(name, v); }
void Statics::Register(const std::string& name, std::vector<Vector2>* v) { Add(name, v); }
void Statics::Register(const std::string& name, std::vector<Object>* v) { Add(name, v); }
void Statics::Register(const std::string& name, OptionalNames* v) { Add(name, v); }

bool Statics::Set(const std::string& name, const std::string& value) {
  const Entry* e = Lookup(name);
  return e && ParseInto(*e, value, true);
}

void Statics::WriteAll(FieldWriter& out) {
  for (const Entry& e : R().entries) {
    const char* n = e.name.c_str();
    std::visit(
        [&](auto* target) {
          using T = std::remove_pointer_t<decltype(target)>;
          if constexpr (std::is_same_v<T, OptionalNames>) {
            // An absent list is written as the null object reference: null in the dump.
            if (*target)
              out.Write(n, **target);
            else
              out.Write(n, Object());
          } else {
            out.Write(n, *target);
          }
        },
        e.target);
  }
}

namespace statics {

bool Known(const std::string& name) { return Lookup(name) != nullptr; }

bool Parses(const std::string& name, const std::string& value) {
  const Entry* e = Lookup(name);
  return e && ParseInto(*e, value, false);
}

std::string Range(const std::string& name) {
  const Entry* e = Lookup(name);
  if (!e || !e->range) return {};
  auto text = [](double v) {
    std::string t = std::to_string(v);
    t.erase(t.find_last_not_of('0') + 1);
    if (t.back() == '.') t.pop_back();
    return t;
  };
  return text(e->range->first) + " to " + text(e->range->second);
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Entry& e : R().entries) names.push_back(e.name);
  return names;
}

void Clear() {
  R().entries.clear();
  R().index.clear();
}

}  // namespace statics
