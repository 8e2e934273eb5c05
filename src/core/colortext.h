#pragma once

#include <QString>

// Colours stored as text: a standard colour name ("clBlue") or "$00BBGGRR".
namespace ColorText {

// 0xRRGGBB; false when the text names no colour.
bool toRgb(const QString &text, unsigned *rgb);
QString fromRgb(unsigned rgb);
// What the colour is called in Chinese ("蓝色"); a colour of no name by its hex value.
QString displayName(const QString &text);

} // namespace ColorText
