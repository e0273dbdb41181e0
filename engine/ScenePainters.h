#pragma once
// How the scene renderer draws and pixel-tests each payload kind from its
// kind record. CSceneRenderer installs these itself.

#include "engine/SceneRenderer.h"

// Sets the painter of every drawn kind on the renderer.
void InstallScenePainters(CSceneRenderer& renderer);

// 1 when the sprite's pixel under the world point (turned back by the
// sprite's rotation) is not transparent: pictures through their source
// rectangle and stretch, planes by their own pixels; any other kind 0.
int PayloadPixelHit(int px, int py, const LayerEntry& entry);
