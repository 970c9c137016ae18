// The headless runner's JSON: a FieldWriter writing JSON members and the one-line scene dump.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>
#include <string>

#include "engine/Engine.h"

namespace dump {

// Floats as the shortest text that reads back exactly (at most 9 significant digits), doubles
// with 9 significant digits; NaN and infinities become null so the line stays JSON.
void AppendNumber(std::string& out, float v);
void AppendNumber(std::string& out, double v);
void AppendInt(std::string& out, int64_t v);
// A quoted, escaped JSON string (control characters as \u00XX, UTF-8 passed through).
void AppendString(std::string& out, const std::string& s);

// Writes fields as the members of one JSON object: the constructor opens it, Close() ends it.
class JsonFieldWriter : public FieldWriter {
 public:
  explicit JsonFieldWriter(std::string& out);
  void Close();

  void Write(const char* name, bool v) override;
  void Write(const char* name, int v) override;
  void Write(const char* name, float v) override;
  void Write(const char* name, const char* v) override;
  void Write(const char* name, const std::string& v) override;
  void Write(const char* name, Vector2 v) override;
  void Write(const char* name, Vector3 v) override;
  void Write(const char* name, Rect v) override;
  void Write(const char* name, Color v) override;
  void Write(const char* name, Object v) override;
  void Write(const char* name, const AudioSource& v) override;
  void Write(const char* name, const Material& v) override;
  void Write(const char* name, const Sprite& v) override;
  void Write(const char* name, const std::vector<int>& v) override;
  void Write(const char* name, const std::vector<float>& v) override;
  void Write(const char* name, const std::vector<std::string>& v) override;
  void Write(const char* name, const std::vector<Object>& v) override;
  void Write(const char* name, const std::vector<Sprite>& v) override;
  void Write(const char* name, const std::vector<Vector2>& v) override;

 private:
  void Key(const char* name);
  std::string& out;
  bool first = true;
};

// One dump line of the scene as it stands, without the newline: frame, time, every object in
// creation order, the registered statics, the camera, the two audio players and the quit flag.
void AppendSceneLine(std::string& out, uint64_t frame, double time, bool quit);

}  // namespace dump
