// The frame loop's side of the drawing: what the root object hands the views.
#pragma once
#include "render/SceneInput.h"

namespace rw {

class TForm1;

// The scene the game view draws this frame.
SceneInput GameScene(const TForm1& form);

}  // namespace rw
