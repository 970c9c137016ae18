// The JSON scene dump of the headless runner: objects, statics, camera and audio on one line.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "engine/Dump.h"

#include <charconv>
#include <cmath>

#include "engine/Float_Text.h"
#include "engine/Internal.h"
#include "engine/host/Devices.h"

namespace dump {

namespace {

// Writes the state of a scene as one JSON object by appending text straight to a string, with no
// tree in between. AppendSceneLine emits the parts in a fixed order: frame data, the objects, the
// statics, the camera and the audio. Behaviours and statics add their values through
// JsonFieldWriter, which handles keys and commas, while the rest places its punctuation by hand.
// The small Append functions at the bottom of both routes decide how a number, string or reference
// looks.
void AppendRaw(std::string& out, const char* s) { out += s; }

void AppendBool(std::string& out, bool v) { out += v ? "true" : "false"; }

// With n = 0 the loop does not run and the result is "[]", which the writer for float vectors
// relies on.
void AppendVector(std::string& out, const float* v, int n) {
  out += '[';
  for (int i = 0; i < n; ++i) {
    if (i) out += ',';
    AppendNumber(out, v[i]);
  }
  out += ']';
}

void AppendVector2(std::string& out, Vector2 v) {
  const float f[] = {v.x, v.y};
  AppendVector(out, f, 2);
}
void AppendVector3(std::string& out, Vector3 v) {
  const float f[] = {v.x, v.y, v.z};
  AppendVector(out, f, 3);
}
void AppendColor(std::string& out, Color c) {
  const float f[] = {c.r, c.g, c.b, c.a};
  AppendVector(out, f, 4);
}

// Object references name objects of the same dump, so a stale handle is null.
void AppendObjectRef(std::string& out, Object o) {
  // An id of 0 stands for no object. Any other id is looked up first, as the object may have been
  // destroyed while the handle lived on.
  if (o.Id() != 0 && scene::Get(o.Id()))
    AppendInt(out, o.Id());
  else
    AppendRaw(out, "null");
}

void AppendSpritePath(std::string& out, const Sprite& s) {
  if (s.Empty())
    AppendRaw(out, "null");
  else
    AppendString(out, s.Path());
}

// Some keys are present only when the object has the matching part, such as "color", "collider"
// and "text". "sprite" and "parent" are written either way, as null if there is none.
void AppendObject(std::string& out, const ObjectData& d) {
  out += "{\"id\":";
  AppendInt(out, d.id);
  out += ",\"name\":";
  AppendString(out, d.name);
  out += ",\"tag\":";
  AppendString(out, d.tag);
  out += ",\"active\":";
  AppendBool(out, d.activeSelf);
  out += ",\"visible\":";
  // "active" is the object's own switch; this one also takes its ancestors into account.
  AppendBool(out, scene::ActiveInHierarchy(d));
  out += ",\"parent\":";
  if (d.parent && scene::Get(d.parent))
    AppendInt(out, d.parent);
  else
    AppendRaw(out, "null");
  const Matrix& w = scene::WorldMatrix(d);
  out += ",\"position\":";
  // The world position is the translation in the matrix's last column.
  AppendVector3(out, {w.m[0][3], w.m[1][3], w.m[2][3]});
  out += ",\"localPosition\":";
  AppendVector3(out, d.localPosition);
  out += ",\"localScale\":";
  AppendVector3(out, d.localScale);
  out += ",\"euler\":";
  AppendVector3(out, d.localEuler);
  out += ",\"sprite\":";
  if (d.sprite)
    AppendSpritePath(out, d.sprite->sprite);
  else
    AppendRaw(out, "null");
  // The colour of whatever draws the object: sprite tint, else its plane's or fill's material.
  if (d.sprite) {
    out += ",\"color\":";
    AppendColor(out, d.sprite->color);
  } else if (d.plane) {
    out += ",\"color\":";
    AppendColor(out, d.plane->material.GetColor());
  } else if (d.fill) {
    out += ",\"color\":";
    AppendColor(out, d.fill->material.GetColor());
  }
  // The collider's exact world bounds, [x, y, width, height], for checks of who is inside what.
  if (d.collider && d.collider->kind != ColliderKind::None) {
    const Rect r = physics::ColliderBounds(d);
    const float f[] = {r.x, r.y, r.width, r.height};
    out += ",\"collider\":";
    AppendVector(out, f, 4);
  }
  if (d.text) {
    out += ",\"text\":";
    AppendString(out, d.text->text);
    out += ",\"textColor\":";
    AppendColor(out, d.text->color);
    // Left out for a fully transparent outline, so a missing key means that no outline is set.
    if (d.text->outline.a > 0) {
      out += ",\"textOutline\":";
      AppendColor(out, d.text->outline);
    }
  }
  out += ",\"behaviours\":[";
  for (size_t i = 0; i < d.behaviours.size(); ++i) {
    const Behaviour& b = *d.behaviours[i];
    if (i) out += ',';
    out += "{\"type\":";
    AppendString(out, b.TypeName());
    out += ",\"enabled\":";
    AppendBool(out, b.Enabled());
    out += ",\"fields\":";
    // The constructor opens the brace and Close ends it, so the behaviour's own fields must be
    // written between the two, and nothing else may go to `out` meanwhile.
    JsonFieldWriter fields(out);
    b.WriteFields(fields);
    fields.Close();
    out += '}';
  }
  out += "]}";
}

// The first match in the scene's order wins. With needAudio set, objects of that name without an
// audio part are passed over instead of ending the search.
const ObjectData* FirstNamed(const char* name, bool needAudio) {
  for (const ObjectData* d : scene::All())
    if (d->name == name && (!needAudio || d->audio)) return d;
  return nullptr;
}

// Writes null if no object of that name has an audio part. A player without a clip is still
// written, with only its clip as null.
void AppendPlayer(std::string& out, const char* objectName) {
  const ObjectData* d = FirstNamed(objectName, true);
  if (!d) {
    AppendRaw(out, "null");
    return;
  }
  const AudioComp& a = *d->audio;
  out += "{\"clip\":";
  if (a.clip.Empty())
    AppendRaw(out, "null");
  else
    AppendString(out, a.clip.Path());
  out += ",\"playing\":";
  AppendBool(out, a.playing);
  out += ",\"loop\":";
  AppendBool(out, a.loop);
  out += ",\"volume\":";
  AppendNumber(out, a.volume);
  out += ",\"time\":";
  AppendNumber(out, a.time);
  out += '}';
}

}  // namespace

// JSON has no notation for NaN or infinity, so both become null.
void AppendNumber(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // The shortest text that reads back as the same float: never more than 9 significant
  // digits, and 3.2f stays "3.2" rather than "3.20000005".
  char buf[32];
  out.append(buf, floattext::Shortest(buf, buf + sizeof buf, v));
}

// Ten steps of 0.1 add up to 0.9999999999999999 as a double; at 9 digits that is written as 1.
void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Sums of frame times: 9 significant digits hide the binary noise of the sum.
  char buf[40];
  out.append(buf, floattext::General(buf, buf + sizeof buf, v, 9));
}

// The longest value, the lowest 64-bit integer, takes 20 characters, so the buffer cannot run out
// and the error code needs no check.
void AppendInt(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Escapes what JSON forbids inside a string. Escaping line breaks is also what keeps the whole
// dump on one line.
void AppendString(std::string& out, const std::string& s) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : s) {
    // char may be signed, and then a byte from 0x80 up would be negative and pass for a control
    // character. Made unsigned, the bytes of UTF-8 text go through untouched.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out += kHex[u >> 4];
          out += kHex[u & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// ---- JsonFieldWriter ---------------------------------------------------------------------------

JsonFieldWriter::JsonFieldWriter(std::string& o) : out(o) { out += '{'; }

// To be called once, after the last field; a later Write would land behind the closing brace.
void JsonFieldWriter::Close() { out += '}'; }

// Puts the comma before each key but the first, so no caller needs to know which field comes last.
// Each Write starts here and then appends exactly one value.
void JsonFieldWriter::Key(const char* name) {
  if (!first) out += ',';
  first = false;
  AppendString(out, name);
  out += ':';
}

void JsonFieldWriter::Write(const char* name, bool v) {
  Key(name);
  AppendBool(out, v);
}
void JsonFieldWriter::Write(const char* name, int v) {
  Key(name);
  AppendInt(out, v);
}
void JsonFieldWriter::Write(const char* name, float v) {
  Key(name);
  AppendNumber(out, v);
}
void JsonFieldWriter::Write(const char* name, const char* v) {
  Key(name);
  // A null pointer is written as null, which keeps it distinct from an empty string.
  if (v)
    AppendString(out, v);
  else
    AppendRaw(out, "null");
}
void JsonFieldWriter::Write(const char* name, const std::string& v) {
  Key(name);
  AppendString(out, v);
}
void JsonFieldWriter::Write(const char* name, Vector2 v) {
  Key(name);
  AppendVector2(out, v);
}
void JsonFieldWriter::Write(const char* name, Vector3 v) {
  Key(name);
  AppendVector3(out, v);
}
void JsonFieldWriter::Write(const char* name, Rect v) {
  Key(name);
  const float f[] = {v.x, v.y, v.width, v.height};
  AppendVector(out, f, 4);
}
void JsonFieldWriter::Write(const char* name, Color v) {
  Key(name);
  AppendColor(out, v);
}
void JsonFieldWriter::Write(const char* name, Object v) {
  Key(name);
  AppendObjectRef(out, v);
}
// A source is identified by the object it sits on, so the reader can find it in the object list; a
// stale one becomes null.
void JsonFieldWriter::Write(const char* name, const AudioSource& v) {
  Key(name);
  AppendObjectRef(out, v.GetObject());
}
void JsonFieldWriter::Write(const char* name, const Material& v) {
  Key(name);
  // An empty material is null, while one with an empty name is "".
  if (v.Empty())
    AppendRaw(out, "null");
  else
    AppendString(out, v.Name());
}
void JsonFieldWriter::Write(const char* name, const Sprite& v) {
  Key(name);
  AppendSpritePath(out, v);
}
void JsonFieldWriter::Write(const char* name, const std::vector<int>& v) {
  Key(name);
  out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ',';
    AppendInt(out, v[i]);
  }
  out += ']';
}
void JsonFieldWriter::Write(const char* name, const std::vector<float>& v) {
  Key(name);
  AppendVector(out, v.data(), static_cast<int>(v.size()));
}
void JsonFieldWriter::Write(const char* name, const std::vector<std::string>& v) {
  Key(name);
  out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ',';
    AppendString(out, v[i]);
  }
  out += ']';
}
void JsonFieldWriter::Write(const char* name, const std::vector<Object>& v) {
  Key(name);
  out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ',';
    // A stale handle leaves a null in its place, so the other elements keep their index.
    AppendObjectRef(out, v[i]);
  }
  out += ']';
}
void JsonFieldWriter::Write(const char* name, const std::vector<Sprite>& v) {
  Key(name);
  out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ',';
    AppendSpritePath(out, v[i]);
  }
  out += ']';
}
void JsonFieldWriter::Write(const char* name, const std::vector<Vector2>& v) {
  Key(name);
  out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ',';
    AppendVector2(out, v[i]);
  }
  out += ']';
}

// ---- The scene line ----------------------------------------------------------------------------

void AppendSceneLine(std::string& out, uint64_t frame, double time, bool quit) {
  out += "{\"frame\":";
  AppendInt(out, static_cast<int64_t>(frame));
  out += ",\"time\":";
  AppendNumber(out, time);
  out += ",\"seed\":";
  AppendInt(out, static_cast<int64_t>(Random::LastSeed()));
  out += ",\"objects\":[";
  // A flag takes care of the commas because a range loop offers no index to test.
  bool firstObject = true;
  for (const ObjectData* d : scene::All()) {
    if (!firstObject) out += ',';
    firstObject = false;
    AppendObject(out, *d);
  }
  out += "],\"settings\":";
  JsonFieldWriter settings(out);
  Statics::WriteAll(settings);
  settings.Close();

  out += ",\"camera\":";
  // Found by its name and not through scene::MainCamera, so the object may lack a camera part; its
  // half height is then null.
  if (const ObjectData* cam = FirstNamed("Main Camera", false)) {
    const Matrix& w = scene::WorldMatrix(*cam);
    out += "{\"position\":";
    AppendVector3(out, {w.m[0][3], w.m[1][3], w.m[2][3]});
    out += ",\"halfHeight\":";
    if (cam->camera)
      AppendNumber(out, cam->camera->halfHeight);
    else
      AppendRaw(out, "null");
    out += '}';
  } else {
    AppendRaw(out, "null");
  }
  out += ",\"audio\":{\"music\":";
  // These are fixed object names, so renaming either object in the scene turns its entry into
  // null.
  AppendPlayer(out, "Music");
  out += ",\"soundfx\":";
  AppendPlayer(out, "SoundFX");
  out += ",\"muted\":";
  AppendBool(out, host::Muted());
  out += ",\"musicVolume\":";
  AppendNumber(out, Mixer::MusicVolume());
  out += ",\"effectsVolume\":";
  AppendNumber(out, Mixer::EffectsVolume());
  out += ",\"oneShots\":[";
  for (size_t i = 0; i < Audio::OneShotsThisFrame().size(); ++i) {
    if (i) out += ',';
    AppendString(out, Audio::OneShotsThisFrame()[i]);
  }
  out += "],\"started\":[";
  // Pairs of source and clip, unlike the one-shots above, which are plain names.
  for (size_t i = 0; i < Audio::AskedThisFrame().size(); ++i) {
    if (i) out += ',';
    out += "{\"source\":";
    AppendString(out, SoundSourceName(Audio::AskedThisFrame()[i].first));
    out += ",\"clip\":";
    AppendString(out, Audio::AskedThisFrame()[i].second);
    out += '}';
  }
  out += "],\"sounding\":[";
  bool firstVoice = true;
  // Voices being heard, with their own time and volume, apart from the two named players above.
  for (const Audio::Voice& v : Audio::Sounding()) {
    if (!firstVoice) out += ',';
    firstVoice = false;
    out += "{\"source\":";
    AppendString(out, SoundSourceName(v.source));
    out += ",\"clip\":";
    AppendString(out, v.clip);
    out += ",\"time\":";
    AppendNumber(out, v.time);
    out += ",\"volume\":";
    AppendNumber(out, v.volume);
    out += '}';
  }
  out += ']';
  out += "},\"quit\":";
  AppendBool(out, quit);
  // No line break is added here; whoever prints the line supplies it.
  out += '}';
}

}  // namespace dump
