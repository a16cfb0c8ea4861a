#pragma once

class EditorHost;

// The find dialog of every editor window. The window whose editor a search acts on
// is the one of SearchTarget (its code); SearchReplaceMode chooses the replace
// layout when a dialog opens.
extern int SearchTarget;
extern bool SearchReplaceMode;

// The find (replace false) or replace command of a window: sets SearchTarget to the
// window's code and opens a modal dialog on it.
void openSearchDialog(EditorHost *host, bool replace);
// F3 of a window: searches again in its main editor through the start-up instance.
void searchAgainIn(EditorHost *host);
