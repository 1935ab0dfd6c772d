#pragma once
// The menus in the scenes: the menu scene (the backdrop world under the menu camera and
// the start menu over it), and in every game scene the pause layer and the touch sticks.
#include "game/menu/MenuContext.h"

namespace game {

class App;

// The menus' view of this App.
MenuContext menuContext(App& app);
// Registers the "menu" scene and adds the game scene's menu layers.
void wireMenus(App& app);

}  // namespace game
