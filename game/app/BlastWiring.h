#pragma once
// The blast and beam scenes of the shot records: "explosion" (Explosion),
// "explosion_animation" (ExplosionSprite) and "beam" (Beam), built with what they need of
// the App and the running game's tile world, and the effect warm-up that Collections runs
// at start.
namespace game {

class App;
struct ExplosionServices;
struct BeamServices;

void registerBlastScenes(App& app);
// What a blast or a beam reaches through the App (the tile world is looked up at each call).
ExplosionServices explosionServices(App& app);
BeamServices beamServices(App& app);
// Holds one full explosion, stopped, in a nearly transparent hidden layer.
void warmUpBlastEffects(App& app);

}  // namespace game
