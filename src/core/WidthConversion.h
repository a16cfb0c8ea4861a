#pragma once

#include <QString>

// The text up to its first NUL in full-width forms (toHalfWidth 0) or in half-width
// forms (any other value).
QString ConvertCharWidth(const QString &text, int toHalfWidth);
