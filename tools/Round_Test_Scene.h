// A minimal first scene that starts a round at once, for tests and for reproducing round bugs.
#pragma once

// Builds "Main Camera", "Background", "Music", "SoundFX", "Transition" and "Script_Game".
void BuildRoundScene();
