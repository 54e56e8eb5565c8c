// The one place where CP932 bytes meet Unicode. Used only at the edge: where
// text goes to or comes from Qt, the user's typing, or the system's messages.
#pragma once

#include <string>

#include "System.h"

// The first byte of a CP932 double-byte character; the byte after it is its
// second half whatever its value (it may be a backslash or an ASCII letter).
constexpr bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// CP932 bytes to UTF-8. Bytes that are not valid CP932 become U+FFFD.
std::string Cp932ToUtf8(const std::string& bytes);
// UTF-8 to CP932. Characters CP932 cannot hold become '?', and so do those
// it would keep only as a look-alike that reads back as another character
// (the system's converter turns ¥ into '\', ‾ into '~', — into ―): what
// the user typed either comes back unchanged or is reported as '?'.
std::string Utf8ToCp932(const std::string& utf8);
// Text in the process locale's charset (as strerror or nl_langinfo give it)
// to CP932.
AnsiString LocaleTextToAnsi(const char* text);
