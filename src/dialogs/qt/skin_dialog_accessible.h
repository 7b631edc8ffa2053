#pragma once

class QWidget;

namespace gm {

// Makes the controls the skinned dialogs draw (the key dialog, the recoil dialog, the
// warning box) accessible objects with roles, names and a default action that clicks
// them as the mouse does (once per run).
void installSkinDialogAccessibility();

// Tells assistive technology what changed in a skinned dialog since the last call: the
// keyboard focus on another drawn control, a control checked or renamed.
void notifySkinDialog(QWidget* dialog);

}  // namespace gm
