#pragma once
// The post-processor's messages: an English text passed through the
// translation lookup, then each "{}" filled with the next value. Never
// empty: a translation that comes back empty falls back to the English text.
#include <string>
#include <vector>

std::wstring PostMessage(const char* message, const std::vector<std::wstring>& values);

// A number for a message: at most decimals decimals, no trailing zeros, a
// point whatever the locale ("1.9685", "50").
std::wstring ShortNumberText(double value, int decimals);
