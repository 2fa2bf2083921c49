#pragma once

// The banner, compiled into the program at build time from
// resources/images/banner.png by tools/bannerpicture.cpp: its size, its colour
// table (0xAARRGGBB) and one colour number per pixel, row after row.
namespace velmora::bannerpicture {

extern const int kWidth;
extern const int kHeight;
extern const int kColourCount;
extern const unsigned int kColours[256];
extern const unsigned char kPixels[];

} // namespace velmora::bannerpicture
