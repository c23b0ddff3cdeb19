// The screen composer: every frame the whole picture is composed in a fixed order from the
// layers' graphs, and the shake, the zoom glide and the lag frames advance here.
#pragma once

namespace scene {

// Draws one frame into the back buffer; the caller presents it.
void ComposeScreen();
// Script objects of one layer: 1 behind the characters, 2 in front, 3 over the window.
void DrawObjectLayer(int layer);
// Starts a screen shake: kind 1 horizontal, 2 vertical, 3 both at random.
void StartShake(int kind, int amplitude, int steps);
// The SHAKE command: kind byte (0 horizontal), amplitude (0: 10), duration (0: 80, in tenths
// of frame steps, halved while skipping); sets the effect wait.
void ShakeCommand(int kind, int amplitude, int duration);

}  // namespace scene
