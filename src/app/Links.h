#pragma once

#include "editor/Cartoline.h"

class TGroovarium;

// Wires the editor to the windows of the other layers and back to the start screen.
TEditorLinks editorLinks(TGroovarium& app);
