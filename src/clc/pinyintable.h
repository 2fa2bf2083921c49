#pragma once

// The readings of the Chinese characters, made at build time from the Unihan
// data (kMandarin) by tools/unihanpinyin.cpp.
namespace velmora::pinyintable {

struct Reading
{
    char16_t unit;           // a character of the basic plane
    unsigned short syllable; // its first reading: an index into kSyllables
};

// Toneless syllables in capitals ("ZHONG", "LV"), sorted.
extern const char *const kSyllables[];
extern const int kSyllableCount;
// Sorted by unit.
extern const Reading kReadings[];
extern const int kReadingCount;

} // namespace velmora::pinyintable
