// The sub-menus over the main menu: Play and Custom lead to pages and to a round, Credits
// shows who made the game; Back returns to the main menu.
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#include "screens/Script_SubMenu.h"

#include "screens/Script_ContMenu.h"
#include "screens/Script_Menu.h"
#include "settings/Controls.h"
#include "ui/Menu_Input.h"
#include "ui/Menu_View.h"
#include "ui/Veil.h"

void Script_SubMenu::AddSpriteObject(const char* name, const char* sprite, float x, float y) {
  Object o = Scene::Create(name);
  o.SetPosition({x, y, 0});
  o.AddSprite(Resources::LoadSprite(sprite));
  content.push_back(o);
}

void Script_SubMenu::AddTextObject(const char* name, const char* text, float x, float y) {
  Object o = Scene::Create(name);
  o.SetPosition({x, y, 0});
  o.AddText(text);
  o.SetFontSize(28);
  o.SetFontStyle(FontStyle::Bold);
  o.SetTextAlignment(TextAlignment::Center);
  o.SetTextAnchor(TextAnchor::MiddleCenter);
  content.push_back(o);
}

void Script_SubMenu::Start() {
  content = {};
  const Object self = GetObject();

  backPanel = Scene::Create("MenuBack");
  backPanel.SetParent(self);
  backPanel.SetPosition(
      {kDesignHalfWidth, -kDesignHalfHeight, -0.4f});  // the centre of the menu view
  backPanel.AddSprite(Resources::LoadSprite("Menu/MenuBack"));
  backPanel.SetSpriteSlices(kPanelSlices);
  backPanel.SetSpriteColor(kBaseColor);
  CoverMenuView(backPanel);
  // Between the main menu (z -0.3 and nearer) and the panel: the menu fades back behind it.
  AddVeil(self, -0.35f);

  const std::string label =
      Script_Menu::menuCurr >= 0 &&
              Script_Menu::menuCurr < static_cast<int>(Script_Menu::buttonNames.size())
          ? Script_Menu::buttonNames[Script_Menu::menuCurr]
          : std::string();
  if (label == "Play") {
    AddSpriteObject("Title", "Menu/Play/TitlePlay", kDesignHalfWidth, -1);
    AddSpriteObject("buttonDifficulty", "Menu/Play/ButtonDifficulty", 3.98f, -3.5f);
    AddSpriteObject("buttonHelp", "Menu/Play/ButtonHelp", 7.38f, -3.5f);
    AddSpriteObject("buttonBack", "Menu/Play/ButtonBack", 3.98f, -5);
    AddSpriteObject("buttonStart", "Menu/Play/ButtonStart", 7.38f, -5);
  }
  if (label == "Custom") {
    AddSpriteObject("Title", "Menu/Custom/TitleCustom", kDesignHalfWidth, -1);
    AddSpriteObject("buttonDifficulty", "Menu/Play/ButtonDifficulty", 3.98f, -3);
    AddSpriteObject("buttonGameplay", "Menu/Custom/ButtonGameplay", 3.98f, -4);
    AddSpriteObject("buttonHazards", "Menu/Custom/ButtonHazards", 7.38f, -4);
    AddSpriteObject("buttonBack", "Menu/Play/ButtonBack", 3.98f, -5);
    AddSpriteObject("buttonStart", "Menu/Play/ButtonStart", 7.38f, -5);
  }
  if (label == "Credits") {
    AddSpriteObject("Title", "Menu/Credits/TitleCredits", kDesignHalfWidth, -1);
    // Kept short: a line has to fit the panel at this size.
    AddTextObject("textCredits", "Tavik the Ninja: a game by the Tavik team", kDesignHalfWidth,
                  -2.2f);
    AddTextObject("textCredits2", "Sad Tetris: slow Korobeiniki by the Tavik team",
                  kDesignHalfWidth, -3);
    AddTextObject("textCredits3", "Korobeiniki metal remix by the Tavik team", kDesignHalfWidth,
                  -3.8f);
    AddSpriteObject("buttonBack", "Menu/Play/ButtonBack", 3.98f, -5);
  }

  for (Object o : content) {
    o.SetParent(self);
    o.SetPosition(o.Position() + Vector3{0, 0, -0.5f});  // in front of the back panel
    if (Contains(o.Name(), "text")) {
      o.SetTextColor(kBaseColor);
      o.SetLocalScale({1 / 7.5f, 1 / 7.5f, 1 / 7.5f});
    } else {
      o.SetSpriteColor(kBaseColor);
    }
  }
}

void Script_SubMenu::Update() {
  CoverMenuView(backPanel);  // the view follows the window
  // An open page (it also hides this screen), no press, or doors on the move: nothing to do.
  if (Scene::Find("SubMenu") || Script_Menu::IsChanging) return;
  if (ActionPressed(Action::Back)) {
    // Esc is every sub-menu's Back.
    PlayClick();
    Scene::Destroy(GetObject());
    return;
  }
  if (!Input::PrimaryPressed()) return;
  const Vector2 p = Script_Menu::mousePosition;
  // Every object is tested, also after a hit; a "Back" takes effect at the end of the frame.
  for (size_t i = 0; i < content.size(); ++i) {
    const Object o = content[i];
    if (!InBounds(p, StandardArea(o.Position())) || !Contains(o.Name(), "button")) continue;
    PlayClick();
    if (Contains(o.Name(), "Start")) {
      Script_Menu::IsChanging = true;
    } else if (Contains(o.Name(), "Back")) {
      Scene::Destroy(GetObject());
    } else {
      subMenuCurr = static_cast<int>(i);
      Object page = Scene::Create("SubMenu");
      page.SetPosition({0, 0, -0.6f});
      page.AddBehaviour<Script_ContMenu>();
    }
  }
}

void Script_SubMenu::WriteFields(FieldWriter& out) const { out.Write("backPanel", backPanel); }
