// The round's best score: taken when the hero dies, and shown on the death screen under the
// total score, marked when it is a new best.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "round/Script_Game.h"
#include "settings/Best_Scores.h"
#include "settings/Menu_Statics.h"

namespace {

Object Named(const std::vector<Object>& objects, const char* name) {
  for (Object o : objects)
    if (o.Name() == name) return o;
  return {};
}

}  // namespace

void Script_Game::KeepBestScore() {
  bestKey = BestScoreKey(MenuStatics::customGame, MenuStatics::difficulty);
  if (bestKey.empty()) return;
  // Far beyond any round played; keeps the file's numbers in range.
  const int score = scoreTotal < 1e9f ? FloorToInt(scoreTotal) : 999999999;
  newBest = RecordScore(bestKey, score);
  bestScore = BestScore(bestKey);
}

void Script_Game::BuildBestScoreRow() {
  if (bestKey.empty()) return;
  const char* title = newBest ? "NEW BEST SCORE!" : "BEST SCORE:";
  const std::pair<const char*, std::string> texts[] = {
      {"textTitleBest", title}, {"textValueBest", std::to_string(bestScore)}};
  for (const auto& [name, text] : texts) {
    Object o = Scene::Create(name);
    o.SetTag("UI");
    o.AddText(text);
    o.SetFontSize(28);
    o.SetFontStyle(FontStyle::Bold);
    bestRow.push_back(o);
  }
  FollowBestScoreRow();
}

// Placed from the score row, wherever the death screen has put it, so the row keeps to the
// screen's layout on any window; it fades in with the rest of the screen.
void Script_Game::FollowBestScoreRow() {
  if (bestRow.size() != 2) return;
  const Object timeRow = Named(deathContent, "textTitleTime");
  const Object rows[] = {Named(deathContent, "textTitleScore"),
                         Named(deathContent, "textValueScore")};
  // Seven tenths of a row below the score, clear of the buttons.
  const Vector3 step = (rows[0].Position() - timeRow.Position()) * 0.7f;
  // A new best in the pages' highlight colour.
  const Color tint = newBest ? Color{1, 1, 0.7f, 1} : Color{1, 1, 1, 1};
  for (size_t i = 0; i < 2; ++i) {
    bestRow[i].SetPosition(rows[i].Position() + step);
    bestRow[i].SetLocalScale(rows[i].LocalScale());
    bestRow[i].SetTextAnchor(i == 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
    bestRow[i].SetTextAlignment(i == 0 ? TextAlignment::Left : TextAlignment::Right);
    bestRow[i].SetTextColor({tint.r, tint.g, tint.b, rows[i].TextColor().a});
  }
}
