#include "game/hud/HudLayer.h"
