// The demo project's script pictures and its dusk sky, drawn by code.
// Script pictures are drawn on black, which the game shows see-through.
#pragma once
#include "demomaker/DemoGraphics.h"

namespace rw::demo {

// "picture/title_logo.bmp": the game's name on a framed banner, 320 x 96.
Canvas24 MakeTitleLogo();
// "picture/cloud.bmp": a soft white cloud, 96 x 48.
Canvas24 MakeCloud();
// "panorama/dusk_*.bmp": panorama n (as MakePanorama) in evening light.
Canvas24 MakeDuskPanorama(int n);

}  // namespace rw::demo
