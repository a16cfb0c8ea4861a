#pragma once

// Exact arithmetic on OraNumber, for values a program works out itself (a sequence's
// next value, its steps and bounds): no rounding, however many digits.

#include "oradb/OraNumber.h"

#include <optional>

OraNumber operator+(const OraNumber &a, const OraNumber &b);
OraNumber operator-(const OraNumber &a, const OraNumber &b);
OraNumber operator*(const OraNumber &a, const OraNumber &b);
OraNumber operator-(const OraNumber &a);
// The whole part of a / b, truncated toward zero; nothing when b is zero.
std::optional<OraNumber> decimalQuotient(const OraNumber &a, const OraNumber &b);
// Whether the number has no fraction.
bool isWholeNumber(const OraNumber &n);
// How many digits its whole part has (0 below 1 in magnitude): 1E28 has 29.
int integerDigits(const OraNumber &n);
