/*
 * Raises SwipePad's static panelOpen flag while enabled, which SwipePad::Update checks before
 * tracking a press.
 */
#include "game/fx/PanelOpenCloseHandler.h"

#include "game/input/SwipePad.h"

namespace cb {

void PanelOpenCloseHandler::OnEnable() { SwipePad::panelOpen = true; }
void PanelOpenCloseHandler::OnDisable() { SwipePad::panelOpen = false; }

}  // namespace cb
