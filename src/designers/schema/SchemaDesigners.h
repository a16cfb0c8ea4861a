#pragma once

// The index, cluster, synonym and database-link designers with the main window's
// commands that open them on the active worksheet.
void registerSchemaDesignerCommands();
