#pragma once

class QsciScintilla;
class QWidget;

// The SQL editor of the favourites and history windows, which works while no
// worksheet is open.
QsciScintilla *createSavedEditor(QWidget *parent);
// Tab stops, gutter and line numbers from Settings.
void applySavedEditorSettings(QsciScintilla *editor);
