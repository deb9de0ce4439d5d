#pragma once
// UTF-8 for terminals that expect it: the PC's characters go out as their code points.

#include <string>

/// Appends the UTF-8 form of a code point of the Basic Multilingual Plane (every glyph of
/// code page 437 is one).
void AppendUtf8(std::string& out, char32_t code_point);
