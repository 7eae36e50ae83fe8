// Text crossing between the program and the desktop: the program keeps CR LF line
// ends, as Windows programs do, and Linux programs expect LF, showing a CR as "^M".
#pragma once

#include "platform/core/Types.h"

#include <optional>
#include <string>
#include <string_view>

class ClipboardText;

// Every CR LF becomes LF; a lone CR stays.
WideString ToDesktopLineEnds(const WideString& text);
// Every LF without a CR before it becomes CR LF.
WideString FromDesktopLineEnds(const WideString& text);

// The program's clipboard text as the desktop takes it: UTF-8 with LF line
// ends, in one pass from where it lies, as UTF8Encode(ToDesktopLineEnds(
// text.ToWide())) gives it.
std::string ToDesktopUtf8(const ClipboardText& text);
// Whether `utf8` is ToDesktopUtf8(text), compared as it is made, without
// making it.
bool IsDesktopFormOf(const ClipboardText& text, std::string_view utf8);
// A desktop text in UTF-8 as the program keeps it, decoded and given CR LF
// line ends in one go, as FromDesktopLineEnds(UTF8Decode(utf8)) gives it;
// nothing when it is not well-formed UTF-8.
std::optional<WideString> FromDesktopUtf8(std::string_view utf8);
