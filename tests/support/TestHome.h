#pragma once

#include <QString>

// The fresh folder that QUARNEL_HOME points at for this test process.
QString testHomePath();
