#pragma once

#include <QString>

// The fresh folder that QUARNEL_HOME points at for this test process.
QString testHomePath();

// The program's data folder under that home (what the program and the command-line client
// use there), which holds the embedded databases a test opens by SID.
QString testDataFolder();
