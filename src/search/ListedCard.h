#pragma once

class TfrmCartoline;

// Opening a listed card: reads the card at record position `position` of the editor's
// archive (one seek, one read), shows it in the editor, sets the editor's position
// label and loads its photos, as navigation does. Throws EArchivioAccess; what was
// already shown in the editor before a failure stays.
void openListedCard(TfrmCartoline& editor, int position);
