// The 3D command module's operations for the run frame.
#pragma once

namespace vantor {

void vantor3d_link();
bool vantor3d_create();
void vantor3d_destroy();

}  // namespace vantor
