// Rasterised texts kept a while after their text object lets them go, for the next object that
// shows the same text (every death screen's "ROUND TIME:" and "TOTAL SCORE:").
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>
#include <string>

struct TextComp;

namespace text_pool {

// Lets the component's rasterised text (its textures, sizes and key) go, leaving it empty: into
// the pool when `keep` (a text object going: the same text may come back), else destroyed (a
// text that changed: a clock's last second does not come back). The textures belong to the
// renderer of the component's generation.
void Release(TextComp& t, bool keep);

// Gives the component a pooled raster made under `key` (renderer generation included) and
// returns true, or returns false when the pool has none.
bool Take(const std::string& key, TextComp& t);

// Called once a frame with the renderer's frame count: rasters not taken for ten seconds go.
void Trim(uint64_t frame);

}  // namespace text_pool
