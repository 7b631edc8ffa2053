#pragma once

namespace gm {

// Makes the controls the skinned dialogs draw (the key dialog, the recoil dialog, the
// warning box) accessible objects with roles, names and a default action that clicks
// them as the mouse does (once per run).
void installSkinDialogAccessibility();

}  // namespace gm
