#include "editor/Search.h"

int SearchTarget = 0;
bool SearchReplaceMode = false;

void openSearchDialog(EditorHost *host, bool replace)
{
    (void)host;
    (void)replace;
}

void searchAgainIn(EditorHost *host)
{
    (void)host;
}
