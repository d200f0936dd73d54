#pragma once

class TfrmCartoline;

// The editor by keyboard alone: the Tab order in the window's visual order (the toolbar
// left to right, the photo buttons of the cover and then of the disc, the fields in
// their Return chain, the for-sale box) and the keys a Linux user expects, each shown in
// its button's hint: Ctrl+S saves, Ctrl+F searches, Ctrl+P prints, Page Up and Page
// Down go to the previous and the next card, Ctrl+Home and Ctrl+End to the first and
// the last. None of them is a key the fields use for themselves (in a one-line field
// Ctrl+Home and Ctrl+End do what Home and End do).
void collegaTastiera(TfrmCartoline& editor);
