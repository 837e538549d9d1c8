// The 2D command modules: graphics (with images, console and movies), input
// and audio.
#pragma once

namespace vantor {

void graphics_link();
bool graphics_create();
void graphics_destroy();
void input_link();
bool input_create();
void input_destroy();
void audio_link();
bool audio_create();
void audio_destroy();

}  // namespace vantor
